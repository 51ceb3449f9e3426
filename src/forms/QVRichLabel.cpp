/*
 * Lays out a caption that may hold link mark-up, paints it and turns clicks on its links into
 * events or an opened address. Changes that affect the layout go through RozpakujTresc, which
 * either leaves FUklad empty for plain text that fits, so that Paint draws FTresc itself, or fills
 * FUklad.DispLista with placed pieces. The mouse methods look pieces up in that same list and keep
 * the hovered and the pressed one as indexes into it, with -1 for none. While the component is
 * loading nothing is laid out; Loaded does it at the end.
 */
#include "QVRichLabel.h"

#include "SysUtils.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <optional>

namespace {
// The layout width of a label that sizes itself: large, yet far from
// overflowing when pieces' widths are added to it.
constexpr int kBezLimitu = 1 << 24;

// The slot is made on first use and starts empty, so no QCursor is built during static
// initialisation, when the Qt application object that cursors need does not exist yet.
std::optional<QCursor>& LinkCursorSlot()
{
    static std::optional<QCursor> cursor;
    return cursor;
}
}  // namespace

namespace qv {
QCursor LinkCursor() { return LinkCursorSlot() ? *LinkCursorSlot() : QCursor(Qt::PointingHandCursor); }
// A label asks for the cursor at every mouse move over a link, so a change shows at the next such
// move and not before.
void SetLinkCursor(const QCursor& cursor) { LinkCursorSlot() = cursor; }
void ResetLinkCursor() { LinkCursorSlot().reset(); }
}  // namespace qv

TQVRichLabel::TQVRichLabel(TComponent* AOwner, TControl* AParent)
    : QWidget(AParent ? AParent->ClientWidget() : nullptr), TControl(AOwner, this)
{
    // Without tracking Qt reports moves only while a button is held, and links would not light up
    // under a passing pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void TQVRichLabel::SetText(const QString& v)
{
    if (v == FCaption) return;
    FCaption = v;
    // While loading, the caption is just stored: margins and the width limit may still change, and
    // Loaded lays it out with the final values.
    if (GetComponentState() & csLoading) return;
    RozpakujTresc();
    update();
}

void TQVRichLabel::SetHooverColor(TColor v)
{
    // Colours are read when painting and do not affect where the pieces lie, so a repaint is
    // enough.
    FHooverColor = v;
    update();
}

void TQVRichLabel::SetLinkColor(TColor v)
{
    FLinkColor = v;
    update();
}

void TQVRichLabel::SetLockedLinkColor(TColor v)
{
    FLockedLinkColor = v;
    update();
}

void TQVRichLabel::Uloz()
{
    RozpakujTresc();
    update();
}

void TQVRichLabel::SetLayout(TTextLayout v)
{
    FLayout = v;
    Uloz();
}

void TQVRichLabel::SetMarginesTresci(const TRect& v)
{
    FMarginesTresci = v;
    Uloz();
}

void TQVRichLabel::SetMaxSzerTresci(int v)
{
    FMaxSzerTresci = v;
    Uloz();
}

void TQVRichLabel::SetTekstDoPrawej(bool v)
{
    FTekstDoPrawej = v;
    Uloz();
}

void TQVRichLabel::SetAutoRozmiar(bool v)
{
    FAutoRozmiar = v;
    Uloz();
}

int TQVRichLabel::GetMaxSzerTresci() const
{
    // With width 200, margins 5 and 5 and a limit of 150 the result is min(190, 140) = 140. The
    // default limit of -1 gives min(190, -11) = -11, which callers read as no limit.
    const int margins = FMarginesTresci.Left + FMarginesTresci.Right;
    if (FAutoRozmiar) return FMaxSzerTresci - margins;
    return std::min(width() - margins, FMaxSzerTresci - margins);
}

QString TQVRichLabel::DajTresc(bool p_BezFormatowania) const
{
    if (p_BezFormatowania || FUklad.DispLista.empty()) return FTresc;
    return FUklad.TrescBezFormatowania();
}

void TQVRichLabel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Qt holds back the resize event of a hidden widget, so the layout is done here too, and the
    // size check keeps the later event from repeating it. FNieRozpakowuj is set while
    // RozpakujTresc itself resizes the label; without it the two would call each other.
    if (!FNieRozpakowuj && size() != FRozmiarUlozenia) Uloz();
}

void TQVRichLabel::Loaded()
{
    TControl::Loaded();
    Uloz();
}

bool TQVRichLabel::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Resize:
        if (!FNieRozpakowuj && size() != FRozmiarUlozenia) RozpakujTresc();
        break;
    case QEvent::Leave:
        // No mouse move follows once the pointer is outside, so hover, pressed link and cursor
        // have to be reset here.
        if (FUklad.AktywnyLink >= 0) {
            FUklad.AktywnyLink = -1;
            FUklad.KliknietyLink = -1;
            unsetCursor();
            update();
        }
        break;
    default: break;
    }
    return TControl::HandleEvent(e);
}

void TQVRichLabel::RozpakujTresc()
{
    if (GetComponentState() & csLoading) return;
    FObszarTresci = {};
    FUklad.Wyczysc();
    FTresc = TrimRight(FCaption);
    // Recorded before the early returns, so a size at which nothing could be laid out also counts
    // as handled, and SetBounds or a resize event tries again only at a different size.
    FRozmiarUlozenia = size();
    if (FTresc.isEmpty() || !parentWidget() || width() <= 0 || height() <= 0) return;

    const TRect& m = FMarginesTresci;
    int szer = GetMaxSzerTresci();
    // Without a limit, a label that sizes itself gets a practically endless line, and another one
    // the room between its margins.
    if (szer <= 0) szer = FAutoRozmiar ? kBezLimitu : width() - m.Left - m.Right;

    // Text without either mark-up character needs no pieces if it fits: DispLista stays empty,
    // which is the sign for Paint to draw FTresc directly.
    if (!FTresc.contains(u'{') && !FTresc.contains(u'[')) {
        TCanvas measure;
        measure.Font.Assign(Font());
        TRect r = Rect(0, 0, szer, 0);
        // Wrapping is measured only for tlTop, because Paint draws the other two layouts as a
        // single line. A text still wider than szer goes on to the full layout below.
        measure.DrawText(FTresc, r, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | (FLayout == tlTop ? DT_WORDBREAK : 0));
        if (r.Width() <= szer) {
            FObszarTresci = r;
            return;
        }
    }

    FUklad.Czcionka.Assign(Font());
    bool formatted = false;
    TRect extent;
    FUklad.UlozTresc(FTresc, szer, formatted, extent);
    FUklad.Tresc = FTresc;
    FUklad.Przesun(m.Left, m.Top);
    if (FUklad.DispLista.empty()) return;
    int topmost = INT_MAX, lowest = INT_MIN, rightmost = INT_MIN;
    for (const TElemDispListy& e : FUklad.DispLista) {
        topmost = std::min(topmost, e.YPocz);
        lowest = std::max(lowest, e.YKon);
        rightmost = std::max(rightmost, e.XKon);
    }
    // Taken before the shifts below, so the area describes the pieces as first laid out and not
    // where alignment moves them.
    FObszarTresci.Right = rightmost - m.Left;
    FObszarTresci.Bottom = lowest;

    // Bottom alignment brings the lowest edge to the label's own: with height 100 and lowest 60
    // the pieces move down by 40, and pieces taller than the label move up.
    if (FLayout == tlCenter)
        FUklad.Przesun(0, (height() + topmost - lowest) / 2);
    else if (FLayout == tlBottom)
        FUklad.Przesun(0, height() - lowest);

    if (FAutoRozmiar) {
        // The flag stops SetBounds and the resize event it may cause from starting another layout
        // in the middle of this one. The new size is then recorded, so an event delivered later
        // finds nothing to do.
        FNieRozpakowuj = true;
        SetBounds(GetLeft(), GetTop(), rightmost + m.Right, lowest + m.Bottom);
        FNieRozpakowuj = false;
        FRozmiarUlozenia = size();
    } else if (FTekstDoPrawej) {
        // With width 200, content 120 and margins 5 and 5, 70 pixels are free and the pieces move
        // right by that much. Content that is too wide stays at the left margin.
        const int wolne = width() - FObszarTresci.Width() - m.Left - m.Right;
        if (wolne > 0) FUklad.Przesun(wolne, 0);
    }
}

void TQVRichLabel::paintEvent(QPaintEvent*)
{
    qv::Guarded(this, [&] {
        QPainter p(this);
        Paint(p);
    });
}

void TQVRichLabel::Paint(QPainter& p)
{
    try {
        const TColor own = GetColor();
        const TColor tlo = own == clDefault ? clBtnFace : own;
        if (!FUklad.DispLista.empty()) {
            for (int i = 0; i < static_cast<int>(FUklad.DispLista.size()); ++i) {
                const TElemDispListy& e = FUklad.DispLista[i];
                TColor link = FLinkColor;
                if (e.NrLinku > 0) {
                    bool czynny = true;
                    // NrLinku counts from 1 for links and the handlers from 0, hence the
                    // subtraction. The handler is asked at every painting, so its answer may
                    // change without a new layout, given a repaint.
                    qv::Fire(OnLinkCzynny, this, e.NrLinku - 1, czynny);
                    link = !czynny ? FLockedLinkColor : i == FUklad.AktywnyLink ? FHooverColor : FLinkColor;
                }
                FUklad.RysujElement(p, e, tlo, link, false);
            }
            return;
        }
        if (FTresc.isEmpty()) return;
        TCanvas c(&p);
        c.Font.Assign(Font());
        c.Brush.Style = bsClear;
        const TRect& m = FMarginesTresci;
        const int offset = FTekstDoPrawej ? std::max(0, width() - FObszarTresci.Right - m.Left - m.Right) : 0;
        TRect r;
        r.Left = m.Left + offset;
        r.Top = m.Top;
        const int szer = GetMaxSzerTresci();
        // The offset moves both edges: in a label that does not size itself the rectangle stays as
        // wide as the one measured in RozpakujTresc, and lines break at the same places.
        r.Right = szer > 0 ? r.Left + szer : width() - m.Right + offset;
        r.Bottom = height();
        uint32_t flags = DT_NOPREFIX;
        if (FLayout == tlTop)
            flags |= DT_WORDBREAK;
        else if (FLayout == tlCenter)
            flags |= DT_VCENTER | DT_SINGLELINE;
        else
            flags |= DT_BOTTOM | DT_SINGLELINE;
        c.DrawText(FTresc, r, flags);
    } catch (const Exception& e) {
        // drawText takes the baseline, so the ascent is added to put the top of the message at 10.
        p.setPen(Qt::black);
        p.drawText(10, 10 + p.fontMetrics().ascent(), QStringLiteral("Error: ") + e.Message());
    } catch (const std::exception& e) {
        p.setPen(Qt::black);
        p.drawText(10, 10 + p.fontMetrics().ascent(), QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
}

bool TQVRichLabel::LinkDostepny(int piece)
{
    bool dostepny = true;
    qv::Fire(OnLinkDostepny, this, FUklad.DispLista[piece].NrLinku - 1, dostepny);
    return dostepny;
}

int TQVRichLabel::LinkPodMysza(int X, int Y)
{
    int piece = -1;
    // The owner is asked only after a piece was hit, so LinkDostepny gets a real index. An
    // unavailable link answers -1, just like empty space.
    if (!FUklad.LinkWPunkcie(Point(X, Y), piece) || !LinkDostepny(piece)) return -1;
    return piece;
}

void TQVRichLabel::MouseMove(TShiftState Shift, int X, int Y)
{
    TControl::MouseMove(Shift, X, Y);
    const int piece = LinkPodMysza(X, Y);
    if (piece >= 0)
        setCursor(qv::LinkCursor());
    else
        unsetCursor();
    // The cursor is set before this return because MouseDown may have changed it while the hovered
    // piece stayed the same.
    if (piece == FUklad.AktywnyLink) return;
    const int old = FUklad.AktywnyLink;
    FUklad.AktywnyLink = piece;
    // The old index may come from an earlier, longer list, so it is checked before use. Only the
    // rectangles of the two pieces that change colour are repainted.
    if (old >= 0 && old < static_cast<int>(FUklad.DispLista.size())) update(FUklad.DispLista[old].Obszar().ToQRect());
    if (piece >= 0) update(FUklad.DispLista[piece].Obszar().ToQRect());
}

void TQVRichLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TControl::MouseDown(Button, Shift, X, Y);
    FUklad.KliknietyLink = LinkPodMysza(X, Y);
    if (FUklad.KliknietyLink < 0) unsetCursor();
}

void TQVRichLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TControl::MouseUp(Button, Shift, X, Y);
    const int piece = LinkPodMysza(X, Y);
    const int clicked = FUklad.KliknietyLink;
    // Cleared before the link runs, so that no press is left pending while a handler is at work.
    // Pressing on piece 3 and releasing on piece 4 does nothing.
    FUklad.KliknietyLink = -1;
    if (piece >= 0 && piece == clicked) UruchomLink(piece);
}

void TQVRichLabel::UruchomLink(int piece)
{
    const TLink link = RozpoznajLink(FUklad.CelLinku(piece), QStringLiteral("custom"));
    switch (link.Rodzaj) {
    case TRodzajLinku::Pusty: break;
    case TRodzajLinku::Strona: qv::OpenUrl(QUrl(link.Cel, QUrl::StrictMode)); break;
    case TRodzajLinku::Poczta: {
        if (!OnSendEmail) {
            QApplication::beep();
            break;
        }
        const TListZLinku list = RozbierzMailto(link.Reszta);
        QString pliki;
        // Two files a and b give "a\rb\r"; no files give an empty string.
        for (const QString& f : list.Pliki) pliki += f + u'\r';
        OnSendEmail(this, list.Adres, list.Temat, list.Tresc, pliki);
        break;
    }
    case TRodzajLinku::CenWiad: {
        if (!OnCenWiadMsg) {
            QApplication::beep();
            break;
        }
        // The first bar splits the address from the data: "x|y|z" gives "x" and "y|z". Without a
        // bar the whole text is the address and the data is empty.
        const qsizetype bar = link.Reszta.indexOf(u'|');
        OnCenWiadMsg(this, bar < 0 ? link.Reszta : link.Reszta.left(bar),
                     bar < 0 ? QString() : link.Reszta.mid(bar + 1));
        break;
    }
    case TRodzajLinku::Procedura:
        if (OnCustomLink)
            OnCustomLink(this, link.Reszta);
        else
            QApplication::beep();
        break;
    case TRodzajLinku::Odrzucony:
        // A file, a program or another scheme from a text is never opened.
        QApplication::beep();
        break;
    }
}
