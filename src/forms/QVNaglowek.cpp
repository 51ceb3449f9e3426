/*
 * Paints a window's title band and lets it act for the window: dragging it, taking dropped files
 * and following activation and closing. The free functions hold the decisions on colours, height,
 * caption fitting and layout, and the controls feed them with their state. The base band paints
 * background, watermark and caption and returns where the caption ends; the header places its code
 * and extras around that. The header also hooks the parent's window procedure and events, and must
 * unhook before it changes parent or is destroyed.
 */
#include "QVNaglowek.h"

#include "Buttons.h"
#include "ExtCtrls.h"
#include "QVForm.h"
#include "QVFormBazowe.h"
#include "QVFunGUI.h"
#include "QVFunIO.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace {

// Both stay empty until first read or set, so a value set early spares the default from being
// worked out.
std::optional<int> g_domyslneTlo;
std::optional<bool> g_niskaGrafika;

}  // namespace

namespace qv {

bool NiskaGrafika()
{
    if (!g_niskaGrafika) g_niskaGrafika = JestParametr(QStringLiteral("v"));
    return *g_niskaGrafika;
}

void SetNiskaGrafika(bool v) { g_niskaGrafika = v; }

int DomyslneTloNaglowka()
{
    // The default is fixed at the first read; a later SetNiskaGrafika does not alter it.
    // HeaderGlass takes 2 as glass and 0 as glass on the active window only, so 1 means a
    // gradient.
    if (!g_domyslneTlo) g_domyslneTlo = NiskaGrafika() ? 1 : 2;
    return *g_domyslneTlo;
}

void SetDomyslneTloNaglowka(int v) { g_domyslneTlo = v; }

bool HeaderGlass(TTloNaglowka tlo, int moduleDefault, bool watermark, bool active)
{
    // A watermark rules out glass even when the header asks for ttSzklo.
    if (watermark) return false;
    switch (tlo) {
    case ttSzklo: return true;
    case ttGradient: return false;
    default: return moduleDefault == 2 || (moduleDefault == 0 && active);
    }
}

bool HeaderGreys(bool active, bool nieWyszarzaj, bool lowGraphics, bool designing)
{
    return !active && !nieWyszarzaj && !lowGraphics && !designing;
}

THeaderColours HeaderColours(TColor color, TColor endColor, bool glass, bool greyed)
{
    THeaderColours c{color, endColor};
    // The glass pair replaces the colours only if both are still the defaults, so one colour of
    // the user's own keeps both. Greying comes afterwards and so dims whichever pair was chosen.
    if (glass && color == KolorNaglowkaDomyslny && endColor == KolorKoncowyNaglowkaDomyslny) c = {0x601000, 0xFF8000};
    if (greyed) c = {MieszajKolory(c.Start, KolorWyszarzenia, 50), MieszajKolory(c.End, KolorWyszarzenia, 50)};
    return c;
}

int HeaderHeight(bool substituteFont, const TFont& font, int mgHeight, bool logoOrContact)
{
    int h = mgHeight + 5;
    if (substituteFont || (font.GetName().compare(u"Impact"_qs, Qt::CaseInsensitive) == 0 && font.GetSize() == 20))
        h = 38;
    return logoOrContact ? std::max(h, 38) : h;
}

QString FitCaption(const std::function<int(const QString&)>& width, const QString& caption, int x, int bandWidth)
{
    // Keeps 15 pixels free on the right: a band of 200 with the caption at 10 leaves 175.
    const int room = bandWidth - x - 15;
    if (width(caption) <= room) return caption;
    const QString dots = u" ..."_qs;
    if (width(dots) > room) return QString();
    // Binary search for the longest beginning that fits with the dots. Length 0 is known to fit
    // and the full length is known not to, hence size - 1. Rounding mid up lets lo advance when hi
    // is lo + 1; rounding down would loop forever.
    qsizetype lo = 0, hi = caption.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (width(caption.left(mid) + dots) <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    return caption.left(lo) + dots;
}

// Rows overlap by 5 pixels; the lower bound of 1 keeps the loop in WatermarkPositions moving for
// very small text.
int WatermarkStep(int textHeight) { return std::max(1, textHeight - 5); }

std::vector<TPoint> WatermarkPositions(int captionX, int textWidth, int textHeight, int bandWidth, int bandHeight)
{
    std::vector<TPoint> out;
    const int step = WatermarkStep(textHeight);
    const int across = std::max(1, textWidth);
    for (int y = -2; y < bandHeight; y += step)
        for (int x = captionX + y - textWidth; x < bandWidth; x += across) out.push_back({x, y});
    return out;
}

THeaderLayout HeaderLayout(int width, int height, int captionEnd, bool wantContact, bool wantLogo, bool wantSquares,
                           QSize logoSize)
{
    THeaderLayout l;
    // Space is handed out from the right, and limit is the left edge of what is taken. With width
    // 600, caption end 150 and a 34-pixel logo, contact starts at 396, the logo at 356 and the
    // squares at 302, 320 and 338. A part that would touch the caption is left out and its space
    // goes to the next one.
    int limit = width;
    if (wantContact && captionEnd <= width - 204) {
        l.Contact = true;
        l.ContactRect = Rect(width - 204, 0, width, height);
        limit = width - 204;
    }
    if (wantLogo) {
        const int x = limit - 6 - logoSize.width();
        if (x >= captionEnd) {
            l.Logo = true;
            l.LogoPos = {x, 2};
            limit = x;
        }
    }
    if (wantSquares && limit - captionEnd >= 54) {
        l.Squares = true;
        for (int i = 0; i < 3; ++i) {
            const int x = limit - 54 + 18 * i;
            l.SquareRects[static_cast<size_t>(i)] = Rect(x, 7, x + 15, height - 7);
        }
    }
    return l;
}

QImage LogoFirmy(bool biale)
{
    // A rounded square holding a "T" over three rising bars.
    QImage img(34, 34, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = biale ? QColor(Qt::white) : QColor(Qt::black);
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1, 1, 32, 32), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(8, 7, 18, 4));
    p.drawRect(QRectF(15, 7, 4, 12));
    // The bars share a bottom edge at 30: they start at 27, 24 and 21 with heights 3, 6 and 9.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(8 + 7 * i, 27 - 3 * i, 4, 3 + 3 * i));
    return img;
}

QStringList DaneFirmy() { return {u"Tobra Software"_qs, u"pomoc@tobrasoftware.pl"_qs}; }

}  // namespace qv

// ======================================================================
// TQVGradientBazowy

TQVGradientBazowy::TQVGradientBazowy(TComponent* AOwner, TControl* AParent) : TCustomControl(AOwner, AParent)
{
    setFocusPolicy(Qt::NoFocus);
    SetColor(KolorNaglowkaDomyslny);
    TFont& f = Font();
    if (QFontDatabase::families().contains(u"Impact"_qs)) {
        f.SetName(u"Impact"_qs);
        f.SetHeight(-27);
    } else {
        // Heavy italic sans ("Arial Black", drawn with its Debian stand-in).
        f.SetName(u"Arial Black"_qs);
        f.SetHeight(-29);
        FFontZastepczy = true;
    }
    f.SetStyle(fsItalic);
    f.SetCharset(EASTEUROPE_CHARSET);
    f.SetColor(clWhite);
    SetBounds(0, 0, 200, 38);
}

void TQVGradientBazowy::SetText(const QString& v)
{
    if (v == FCaption) return;
    FCaption = v;
    FOldSzer = SzerNapisu() + 25;
    Invalidate();
}

void TQVGradientBazowy::SetEndColor(TColor v)
{
    FEndColor = v;
    Invalidate();
}

void TQVGradientBazowy::SetNieWyszarzaj(bool v)
{
    FNieWyszarzaj = v;
    Invalidate();
}

void TQVGradientBazowy::SetTloNaglowka(TTloNaglowka v)
{
    FTloNaglowka = v;
    Invalidate();
}

int TQVGradientBazowy::SzerNapisu()
{
    TCanvas& c = Canvas();
    // The canvas may still hold the font of the last painting step, so the band's font is put back
    // before measuring.
    c.Font.Assign(Font());
    return c.TextWidth(FCaption);
}

bool TQVGradientBazowy::CzyRysowacSzklo(bool p_OknoAktywne)
{
    return qv::HeaderGlass(FTloNaglowka, qv::DomyslneTloNaglowka(), !NapisTla().isEmpty(), p_OknoAktywne);
}

int TQVGradientBazowy::DajWysokosc()
{
    TCanvas& c = Canvas();
    c.Font.Assign(Font());
    return qv::HeaderHeight(FFontZastepczy, Font(), c.TextHeight(u"Mg"_qs), false);
}

bool TQVGradientBazowy::OknoAktywne() const
{
    // Low graphics counts as active all the time, so the band's look does not follow the focus.
    if (qv::NiskaGrafika()) return true;
    const TForm* f = GetParentForm(this);
    return f && f->isActiveWindow();
}

void TQVGradientBazowy::FontChanged()
{
    // The height is only marked as stale here; RysujPasek works it out at the next painting.
    FZmianaWys = true;
    Invalidate();
}

bool TQVGradientBazowy::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) FontChanged();
    return TCustomControl::HandleEvent(e);
}

void TQVGradientBazowy::Paint() { RysujPasek(10); }

// Paints from back to front: background, watermark, shadow, caption. Returns the x where the shown
// caption ends, which the header uses to place its extras.
int TQVGradientBazowy::RysujPasek(int p_X)
{
    if (FZmianaWys) {
        // Cleared before SetHeight, so a repaint caused by the new height does not measure again.
        FZmianaWys = false;
        if (const int h = DajWysokosc(); h != GetHeight()) SetHeight(h);
    }
    TCanvas& c = Canvas();
    const int w = GetWidth(), h = GetHeight();
    const bool active = OknoAktywne();
    const bool glass = CzyRysowacSzklo(active);
    const bool greys = qv::HeaderGreys(active, FNieWyszarzaj, qv::NiskaGrafika(), GetComponentState() & csDesigning);
    const qv::THeaderColours col = qv::HeaderColours(GetColor(), FEndColor, glass, greys);
    const TRect r = Rect(0, 0, w, h);
    if (glass)
        RysujTloSzklane(c, r, col.Start, col.End);
    else
        RysujGradient(c, r, col.Start, col.End, CzyPionowy());

    // A clear brush lets the text leave the background visible around its letters.
    c.Brush.Style = bsClear;
    const QString tlo = NapisTla();
    if (!tlo.isEmpty()) {
        TFont f;
        f.SetName(u"Arial Black"_qs);
        f.SetSize(9);
        f.SetStyle(fsBold | fsItalic);
        f.SetColor(col.End);
        c.Font.Assign(f);
        const QString tekst = tlo + u"  "_qs;
        const TPoint ext = c.TextExtent(tekst);
        for (const TPoint& p : qv::WatermarkPositions(p_X, ext.X, ext.Y, w, h)) c.TextOut(p.X, p.Y, tekst);
    }

    c.Font.Assign(Font());
    // The width function measures with the canvas font, so this must follow the Assign above.
    FNapisNaPasku = qv::FitCaption([&c](const QString& s) { return c.TextWidth(s); }, FCaption, p_X, w);
    const int y = (h - c.TextHeight(u"Mg"_qs)) / 2 - (FFontZastepczy ? 2 : 0);
    const TColor kolor = ColorToRGB(Font().GetColor());
    // Glass gets one shadow to the lower right, a watermark gets copies at all four corners to
    // form an outline. A caption in the start colour gets none, as the shadow would have the same
    // colour.
    if ((glass || !tlo.isEmpty()) && kolor != ColorToRGB(col.Start)) {
        c.Font.SetColor(col.Start);
        c.TextOut(p_X + 1, y + 1, FNapisNaPasku);
        if (!tlo.isEmpty()) {
            c.TextOut(p_X - 1, y - 1, FNapisNaPasku);
            c.TextOut(p_X - 1, y + 1, FNapisNaPasku);
            c.TextOut(p_X + 1, y - 1, FNapisNaPasku);
        }
        c.Font.SetColor(kolor);
    }
    c.TextOut(p_X, y, FNapisNaPasku);
    return p_X + c.TextWidth(FNapisNaPasku);
}

// ======================================================================
// TQVNaglowek

TQVNaglowek::TQVNaglowek(TComponent* AOwner, TControl* AParent) : TQVGradientBazowy(AOwner, AParent)
{
    SetText(u"Nagłówek"_qs);
    FOldSzer = 135;
    SetAlign(alTop);
}

TQVNaglowek::~TQVNaglowek() = default;

void TQVNaglowek::AfterConstruction()
{
    TQVGradientBazowy::AfterConstruction();
    Podlacz();
}

void TQVNaglowek::BeforeDestruction()
{
    // Unhooked while the object is still whole, since the hook and the event filter call into it.
    OdepnijWndProc();
    TQVGradientBazowy::BeforeDestruction();
}

TForm* TQVNaglowek::Okno() const { return GetParentForm(this); }

void TQVNaglowek::SetOpcje(TOpcjeNaglowkaSAD v)
{
    FOpcje = v;
    // The logo and contact options raise the minimum height to 38, so the height must be measured
    // again.
    FZmianaWys = true;
    Invalidate();
}

void TQVNaglowek::SetOnDropFiles(TDropFilesEvent v)
{
    FOnDropFiles = std::move(v);
    // The parent accepts drops only while a handler is set; PrzypnijWndProc repeats this for a
    // handler set before hooking.
    if (TControl* p = GetParent()) p->Widget()->setAcceptDrops(static_cast<bool>(FOnDropFiles));
}

bool TQVNaglowek::CzyRysowacSzklo(bool p_OknoAktywne)
{
    return qv::HeaderGlass(FTloNaglowka, qv::DomyslneTloNaglowka(), !FNapisTla.isEmpty(), p_OknoAktywne);
}

int TQVNaglowek::DajWysokosc()
{
    TCanvas& c = Canvas();
    c.Font.Assign(Font());
    return qv::HeaderHeight(FFontZastepczy, Font(), c.TextHeight(u"Mg"_qs), FOpcje & (LogoFirmy | DaneFirmy));
}

// Adds 22 with a code and 22 - 12 = 10 without, the same offsets at which Paint starts the
// caption.
int TQVNaglowek::SzerNapisuZKodem() { return SzerNapisu() + 22 - (DajKodNaglowka().isEmpty() ? 12 : 0); }

QString TQVNaglowek::DajKodNaglowka()
{
    QString kod;
    if (OnKodNaglowka) OnKodNaglowka(this, kod);
    return kod;
}

void TQVNaglowek::DefaultHitTest(const TPoint& Punkt, bool& Pomin)
{
    Pomin = false;
    TForm* f = Okno();
    if (!f) return;
    // The control under the point, the band itself left out.
    const QPoint p = mapTo(f, QPoint(Punkt.X, Punkt.Y));
    // Climbs from the deepest widget to the nearest control other than the band. The class name
    // must match exactly, so a class derived from TSpeedButton does not stop the drag.
    for (QWidget* w = f->childAt(p); w && w != f; w = w->parentWidget())
        if (TControl* c = FindControl(w); c && c != this) {
            Pomin = qv::Demangle(typeid(*c).name()) == u"TSpeedButton"_qs;
            return;
        }
}

// ---- the window's procedure and events

void TQVNaglowek::PrzypnijWndProc()
{
    TControl* p = GetParent();
    // Hooking twice would store the header's own hook as the old procedure, and messages would
    // then go round in a circle.
    if (!p || FPodpiete) return;
    FPodpiete = p->Widget();
    FOldWndProc = p->GetWindowProc();
    // The hook outlives nothing: a header gone leaves the old procedure.
    p->SetWindowProc([self = QPointer<TQVNaglowek>(this), old = FOldWndProc](TMessage& m) {
        if (self)
            self->NaglowekWndProc(m);
        else if (old)
            old(m);
    });
    FPodpiete->installEventFilter(this);
    FPodpiete->setAcceptDrops(static_cast<bool>(FOnDropFiles));
}

void TQVNaglowek::OdepnijWndProc()
{
    if (!FPodpiete) return;
    // The procedure is put back only on a parent that still exists and is not being destroyed; the
    // state is cleared in either case, so a second call does nothing.
    if (TControl* p = FindControl(FPodpiete.data()); p && !p->IsDestroying()) p->SetWindowProc(FOldWndProc);
    FPodpiete->removeEventFilter(this);
    FPodpiete = nullptr;
    FOldWndProc = nullptr;
}

void TQVNaglowek::NaglowekWndProc(TMessage& Message)
{
    if (Message.Msg == qv::QVM().CzyOknoPodpowiedzi) {
        // The answer of the window base, for the window the header stands on.
        TForm* f = Okno();
        // For a modal window or the main form the message ends here with Result untouched, and the
        // old procedure does not see it.
        if (f && (f->IsShownModal() || Application()->GetMainForm() == f)) return;
        Message.Result = qv::HintWindowAnswer;
        return;
    }
    if (FOldWndProc) FOldWndProc(Message);
}

void TQVNaglowek::Podlacz()
{
    // On a window of the framework the window base hooks its header itself.
    TControl* p = GetParent();
    if (p && !dynamic_cast<TQVFormBazowe*>(p)) PrzypnijWndProc();
}

bool TQVNaglowek::HandleEvent(QEvent* e)
{
    // The old parent is released before the change and the new one hooked after it. A parent given
    // during loading is not hooked from here.
    if (e->type() == QEvent::ParentAboutToChange) OdepnijWndProc();
    if (e->type() == QEvent::ParentChange && !IsLoading()) Podlacz();
    return TQVGradientBazowy::HandleEvent(e);
}

bool TQVNaglowek::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != FPodpiete) return TQVGradientBazowy::eventFilter(watched, e);
    // Stays false except for an accepted drag or drop, so the window still receives its other
    // events.
    bool taken = false;
    qv::Guarded(this, [&] {
        switch (e->type()) {
        case QEvent::WindowActivate:
            Invalidate();
            if (!FPluginyOk) {
                // Set before the event is fired, so an activation during the handler does not fire
                // it again.
                FPluginyOk = true;
                qv::Fire(AfterPlugLoad, this);
            }
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            if (e->type() == QEvent::WindowDeactivate) Invalidate();
            // A modal window closing: its timers stop, and OnWindowClose
            // is heard once.
            if (TForm* f = Okno(); f && f->IsShownModal() && f->GetModalResult() != mrNone) {
                for (int i = 0; i < f->ComponentCount(); ++i)
                    if (auto* t = dynamic_cast<TTimer*>(f->Components(i))) t->SetEnabled(false);
                if (OnWindowClose) {
                    // Moved out and cleared before the call: a closing window can send both
                    // WindowDeactivate and Hide, and the second must find no handler.
                    const TNotifyEvent ev = std::move(OnWindowClose);
                    OnWindowClose = nullptr;
                    ev(this);
                }
            }
            break;
        case QEvent::DragEnter: {
            auto* d = static_cast<QDragEnterEvent*>(e);
            // Drags without URLs are left to the window.
            if (FOnDropFiles && d->mimeData()->hasUrls()) {
                d->acceptProposedAction();
                taken = true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!FOnDropFiles) break;
            TStringList pliki;
            // Addresses that are not local files are dropped; if none remain, the drop is taken
            // but the handler is not called.
            for (const QUrl& u : d->mimeData()->urls())
                if (u.isLocalFile()) pliki.Add(u.toLocalFile());
            const QPoint p = d->position().toPoint();
            // Stored before the handler runs, so the handler can read where the files landed.
            FMouseDropPos = {p.x(), p.y()};
            d->acceptProposedAction();
            taken = true;
            if (pliki.Count() > 0) FOnDropFiles(pliki);
            break;
        }
        default: break;
        }
    });
    return taken;
}

// ---- the mouse: dragging the window, the crosshair

void TQVNaglowek::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        TForm* f = Okno();
        // Shift and Ctrl on the top left 8 by 8 pixels start the crosshair instead of a drag. The
        // window's caption is kept, as MouseMove overwrites it.
        if (X >= 0 && X < 8 && Y >= 0 && Y < 8 && (Shift & ssShift) && (Shift & ssCtrl)) {
            FCelownik = true;
            FOldCaption = f ? f->GetCaption() : QString();
        } else if (f) {
            bool pomin = false;
            if (OnHitTest)
                OnHitTest({X, Y}, pomin);
            else
                DefaultHitTest({X, Y}, pomin);
            if (!pomin) {
                // The window system moves the window when it can; else the
                // band moves it by the mouse's steps.
                QWindow* wh = f->windowHandle();
                if (!wh || !wh->startSystemMove()) {
                    FPrzeciaganie = true;
                    // Kept in screen coordinates, since the band moves along with the window.
                    FStartMyszy = mapToGlobal(QPoint(X, Y));
                    FStartOkna = f->pos();
                }
            }
        }
    }
    TQVGradientBazowy::MouseDown(Button, Shift, X, Y);
}

void TQVNaglowek::MouseMove(TShiftState Shift, int X, int Y)
{
    TForm* f = Okno();
    if (f && FCelownik) {
        const QPoint p = mapTo(f, QPoint(X, Y));
        const qv::TOpisKontrolki o = qv::OpiszKontrolke(f, p);
        QString napis = o.Sciezka;
        if (o.Kontrolka == f) napis += f->GetFormStyle() == fsStayOnTop ? u" fsStayOnTop"_qs : u" fsNormal"_qs;
        f->SetCaption(napis);
    } else if (f && FPrzeciaganie) {
        const QPoint d = mapToGlobal(QPoint(X, Y)) - FStartMyszy;
        // Start position plus the whole distance, so rounding or lost steps do not add up: a mouse
        // going from 500 to 530 takes a window from 100 to 130.
        f->move(FStartOkna + d);
    }
    TQVGradientBazowy::MouseMove(Shift, X, Y);
}

void TQVNaglowek::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FPrzeciaganie = false;
    if (FCelownik && Button == mbLeft) {
        FCelownik = false;
        TForm* f = Okno();
        // A release in the same corner switches between glass and gradient, judged by what is
        // drawn now rather than by the property. Released elsewhere, it restores the caption and
        // describes the control under the mouse.
        if (X >= 0 && X < 8 && Y >= 0 && Y < 8) {
            SetTloNaglowka(CzyRysowacSzklo(OknoAktywne()) ? ttGradient : ttSzklo);
        } else if (f) {
            f->SetCaption(FOldCaption);
            qv::PokazOpisKontrolki(f, mapTo(f, QPoint(X, Y)));
        }
    }
    TQVGradientBazowy::MouseUp(Button, Shift, X, Y);
}

// ---- painting

void TQVNaglowek::Paint()
{
    const QString kod = DajKodNaglowka();
    // The code's strip ends at the line at x = 16, so a caption beside it starts at 22 instead of
    // 10.
    const int koniec = RysujPasek(kod.isEmpty() ? 10 : 22);
    const bool active = OknoAktywne();
    const bool glass = CzyRysowacSzklo(active);
    const bool greys = qv::HeaderGreys(active, FNieWyszarzaj, qv::NiskaGrafika(), GetComponentState() & csDesigning);
    if (!kod.isEmpty()) RysujKod(kod, qv::HeaderColours(GetColor(), FEndColor, glass, greys));
    RysujDodatki(koniec, glass, greys);
}

void TQVNaglowek::RysujKod(const QString& kod, const qv::THeaderColours& kolory)
{
    TCanvas& c = Canvas();
    const TColor kolor = MieszajKolory(kolory.Start, clWhite, 20);
    TFont f;
    f.SetName(u"Tahoma"_qs);
    f.SetSize(8);
    f.SetColor(kolor);
    c.Font.Assign(f);
    const int dl = c.TextWidth(kod), h = GetHeight();
    if (QPainter* p = c.Painter()) {
        // Read bottom-up along the strip, centred on the band's height.
        p->save();
        p->setFont(f.ToQFont());
        p->setPen(ColorToQColor(kolor));
        // The origin goes to the lower end of the text before the turn: with height 38 and text 20
        // long it is 29, and the text runs up to 9. The ascent then shifts the baseline right, so
        // the letters stay inside the strip.
        p->translate(2, (h + dl) / 2);
        p->rotate(-90);
        p->drawText(0, qv::TextMeasurer().Ascent(f), kod);
        p->restore();
    }
    c.Pen.Color = kolor;
    c.MoveTo(16, 0);
    c.LineTo(16, h);
}

void TQVNaglowek::RysujDodatki(int koniecNapisu, bool szklo, bool szare)
{
    const QImage logo = qv::LogoFirmy(FBialeLogo);
    const int w = GetWidth(), h = GetHeight();
    const qv::THeaderLayout l = qv::HeaderLayout(w, h, koniecNapisu, FOpcje & DaneFirmy, FOpcje & LogoFirmy,
                                                 FOpcje & Prostokaty, logo.size());
    TCanvas& c = Canvas();
    if (l.Contact) {
        TFont f;
        f.SetName(u"Tahoma"_qs);
        f.SetSize(8);
        f.SetColor(FDaneColor);
        c.Font.Assign(f);
        c.Brush.Style = bsClear;
        const QStringList linie = qv::DaneFirmy();
        const int lh = c.TextHeight(u"Mg"_qs);
        // Centres the lines as a block: two lines of 13 in a band of 38 start at 6.
        int y = (h - lh * static_cast<int>(linie.size())) / 2;
        for (const QString& s : linie) {
            c.TextOut(l.ContactRect.Left + 4, y, s);
            y += lh;
        }
    }
    if (l.Logo) c.Draw(l.LogoPos.X, l.LogoPos.Y, logo);
    if (l.Squares) {
        const qv::THeaderColours pas = qv::HeaderColours(GetColor(), FEndColor, szklo, szare);
        const TColor kolory[3] = {FColor1, FColor2, FColor3};
        // The lower edge of the light upper part on glass. With height 38 it is 36 * 10 / 28 + 2 =
        // 14 in whole numbers, so a square from 7 to 31 is lightened from 7 to 14.
        const int podzial = (h - 2) * 10 / 28 + 2;
        for (int i = 0; i < 3; ++i) {
            TColor k = ColorToRGB(kolory[i]);
            // Uses the same grey mix as the band, so the squares dim together with it.
            if (szare) k = MieszajKolory(k, KolorWyszarzenia, 50);
            const TRect& r = l.SquareRects[static_cast<size_t>(i)];
            c.Brush.Style = bsSolid;
            c.Brush.Color = k;
            c.FillRect(r);
            if (szklo) {
                c.Brush.Color = ZmienJasnoscKoloru(k, 32);
                c.FillRect(Rect(r.Left, r.Top, r.Right, std::min(r.Bottom, podzial)));
                c.Pen.Color = pas.Start;
                c.Brush.Style = bsClear;
                c.Rectangle(r);
            }
        }
    }
}
