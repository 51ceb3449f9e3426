/*
 * A frameless, rounded hint balloon: it shows formatted text with links or plain text, an optional
 * icon, an OK button and a box for not showing the hint again. RozpakujDane must run before the
 * window is shown: it gathers sizes and screen areas, takes the geometry from UlozPodpowiedz,
 * places the controls and creates the state machine FAutomat. The first Show event starts that
 * machine; timer ticks, OK and close requests are passed to it, and it acts back on the window
 * through methods such as UstawWarstwe, UstawZegar and Zamknij. FUklad and FGeometria are shared
 * by layout, painting and the mouse handlers. DoClose stores the box's state and has the window
 * freed, unless a letter started from a link is still being written.
 */
#include "QVOknoPodpowiedzi.h"

#include "CrashReport.h"
#include "GuardedConnect.h"
#include "InsertTipWnd.h"
#include "QVClipboard.h"
#include "QVForm.h"
#include "QVFunGUI.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStyle>
#include <QWindow>
#include <initializer_list>

namespace {

// After SetBalloonFading it holds 0 or 1, and nothing here puts -1 back.
int g_zanikanie = -1;  // -1: by the platform

class TFabrykaOkien final : public IFabrykaOkienPodpowiedzi {
public:
    IOknoPodpowiedzi* UtworzOkno(bool naWierzchu) override
    {
        // Owned by the application object, so the balloon does not go away with the form that was
        // active when it was made. It has no text or state machine until RozpakujDane.
        TOknoPodpowiedzi* o = qv::Create<TOknoPodpowiedzi>(Application());
        o->UstawNaWierzchu(naWierzchu);
        return o;
    }
};

// Numbers other than 1 and 2 give the information icon; 0 does not get here, because Rysuj paints
// no icon for it.
QStyle::StandardPixmap IkonaSystemowa(int ikona)
{
    switch (ikona) {
    case 1: return QStyle::SP_MessageBoxWarning;
    case 2: return QStyle::SP_MessageBoxCritical;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

namespace qv {

// One factory for the whole program, made at the first call.
IFabrykaOkienPodpowiedzi& FabrykaOkienPodpowiedzi()
{
    static TFabrykaOkien fabryka;
    return fabryka;
}

bool BalloonFading()
{
    // An explicit choice wins over the platform. With -1 the answer is true on "xcb" and false on
    // "offscreen"; after SetBalloonFading(false) it is false on both.
    if (g_zanikanie >= 0) return g_zanikanie != 0;
    const QString platforma = QGuiApplication::platformName();
    return platforma != u"offscreen" && platforma != u"minimal";
}

void SetBalloonFading(bool on) { g_zanikanie = on ? 1 : 0; }

}  // namespace qv

TOknoPodpowiedzi::TOknoPodpowiedzi(TComponent* AOwner) : TQVFormBazowe(AOwner) {}

void TOknoPodpowiedzi::Build()
{
    TQVFormBazowe::Build();
    SetBorderStyle(bsNone);
    SetColor(RGB(253, 254, 197));
    Font().SetName(u"Arial"_qs);
    Font().SetSize(8);
    Font().SetCharset(EASTEUROPE_CHARSET);
    SetKeyPreview(true);
    // The hourglass until the mouse moves over it.
    setCursor(Qt::WaitCursor);

    // Both labels start hidden; RozpakujDane shows them once the layout says whether the box is
    // wanted.
    auto napis = [this](const QString& nazwa, const QString& tekst) {
        TQVLabel* l = qv::Create<TQVLabel>(this, this);
        l->SetName(nazwa);
        l->SetText(tekst);
        l->Font().SetName(u"Arial"_qs);
        // The balloon's own size: smaller does not read on the coloured ground.
        l->Font().SetSize(8);
        l->Font().SetColor(clBlue);
        l->SetVisible(false);
        // The labels stand in for the box's own caption. The box is created further down, which is
        // fine because the pointer is read at the click, not here.
        l->OnClick = [this](TObject*) { chbNiePokazujWiecej->SetChecked(!chbNiePokazujWiecej->GetChecked()); };
        return l;
    };
    labTegoKomunikatu = napis(u"labTegoKomunikatu"_qs, u"tego komunikatu"_qs);
    labNiePokazujWiecej = napis(u"labNiePokazujWiecej"_qs, u"Nie pokazuj więcej "_qs);

    butOk = qv::Create<TPrzyciskPodpowiedzi>(this, this);
    butOk->SetName(u"butOk"_qs);
    butOk->SetText(u"&Ok"_qs);
    // RozpakujDane reads this size back for the layout, as it does the box's, so a change here
    // moves everything placed around the button.
    butOk->SetBounds(0, 0, 60, 20);
    butOk->SetCancel(true);
    // The click decides the result itself: a balloon fading out ignores it.
    butOk->SetModalResult(mrNone);
    // OnClick carries no key state, so the keys held at the press are kept for it.
    butOk->OnMouseDown = [this](TObject*, TMouseButton, TShiftState Shift, int, int) { FShiftPrzycisku = Shift; };
    butOk->OnClick = [this](TObject*) {
        TShiftState shift = FShiftPrzycisku;
        // Cleared at once, so that a later click from the keyboard does not inherit the keys of
        // this one.
        FShiftPrzycisku = 0;
        // Keys held at the press or at the click both count: Shift+Ctrl let go before the mouse
        // button still reaches PrzyciskOk.
        if (CzyWcisnietyShift()) shift |= ssShift;
        if (CzyWcisnietyCtrl()) shift |= ssCtrl;
        PrzyciskOk(shift);
    };

    chbNiePokazujWiecej = qv::Create<TPolePodpowiedzi>(this, this);
    chbNiePokazujWiecej->SetName(u"chbNiePokazujWiecej"_qs);
    chbNiePokazujWiecej->SetBounds(0, 0, 17, 13);
    chbNiePokazujWiecej->SetVisible(false);
    chbNiePokazujWiecej->OnClick = [this](TObject*) { RestartCzasu(); };

    Zegar = qv::Create<TTimer>(this);
    Zegar->SetName(u"Zegar"_qs);
    // Off until UstawZegar gets a positive interval.
    Zegar->SetEnabled(false);
    Zegar->OnTimer = [this](TObject*) { ZegarTick(); };

    pmMenu = qv::Create<TQVPopupMenu>(this);
    pmMenu->SetName(u"pmMenu"_qs);
    opcDoSchowkaJakoTekst = NewItem(this, u"kopiuj do schowka jako tekst"_qs, [this](TObject*) {
        // The keys are read when the item is chosen, not when the menu opens.
        KopiujJakoTekst((CzyWcisnietyShift() ? ssShift : 0) | (CzyWcisnietyCtrl() ? ssCtrl : 0));
    });
    opcDoSchowkaJakoTekst->SetName(u"opcDoSchowkaJakoTekst"_qs);
    opcDoSchowkaJakoObrazek = NewItem(this, u"kopiuj do schowka jako obrazek"_qs,
                                      [this](TObject*) { KopiujJakoObrazek(); });
    opcDoSchowkaJakoObrazek->SetName(u"opcDoSchowkaJakoObrazek"_qs);
    pmMenu->Items()->Add(opcDoSchowkaJakoTekst);
    pmMenu->Items()->Add(opcDoSchowkaJakoObrazek);
}

void TOknoPodpowiedzi::BeforeDestruction()
{
    // The timer is missing if the window is destroyed before Build has run.
    if (Zegar) Zegar->SetEnabled(false);
    // Needed here too, because a window can be destroyed without passing through DoClose. After a
    // normal close this is the second call for the same window.
    qv::BalloonClosed(this);
    TQVFormBazowe::BeforeDestruction();
}

void TOknoPodpowiedzi::CreateParams(TCreateParams& Params)
{
    TQVFormBazowe::CreateParams(Params);
    Qt::WindowFlags f = (IsShownModal() ? Qt::Dialog : Qt::Tool) | Qt::FramelessWindowHint;
    if (FNaWierzchu) f |= Qt::WindowStaysOnTopHint;
    // Replaces whatever flags the base class set, so any flag the balloon needs must be in f.
    Params.WindowFlags = f;
    // A balloon never takes the keys from the window being worked in; a
    // modal one waits for its OK.
    Params.ShowWithoutActivating = !IsShownModal();
}

// ---- laying out

void TOknoPodpowiedzi::RozpakujDane(const QString& p_Podpowiedz, int p_MaxSzerOkna, const QString& p_KodGUIDPodp,
                                    int p_PozX, int p_PozY, int p_MaxCzasWSek, int32_t p_Flagi,
                                    const TProcLinkOnClickRef& p_Proc)
{
    FProcLinkOnClick = p_Proc;
    FKodGUID = p_KodGUIDPodp;
    FFlagiOkna = FlagiPodpowiedzi(p_Flagi);
    const TWygladPodpowiedzi wyglad = WygladPodpowiedzi(RodzajOkna());
    SetColor(wyglad.Tlo);
    // The text starts from the form's own font; clDefault in the look means that its colour stays
    // as well.
    FUklad.Czcionka.Assign(Font());
    if (wyglad.Tekst != clDefault) FUklad.Czcionka.SetColor(wyglad.Tekst);
    for (TQVLabel* l : {labTegoKomunikatu, labNiePokazujWiecej}) l->Font().SetColor(wyglad.Napisy);
    // The box and the button keep the platform's faces on the balloon's
    // colour (the box would be drawn in it, invisible on red).
    for (QWidget* w : std::initializer_list<QWidget*>{chbNiePokazujWiecej, butOk}) {
        // Every role set, so that none is inherited from the balloon.
        const QPalette platformy = QApplication::palette(w);
        QPalette paleta;
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto grupa = static_cast<QPalette::ColorGroup>(g);
                const auto rola = static_cast<QPalette::ColorRole>(r);
                if (rola != QPalette::NoRole) paleta.setBrush(grupa, rola, platformy.brush(grupa, rola));
            }
        // Must follow the loop, which has just copied the platform's Window colour into this role.
        paleta.setColor(QPalette::Window, ColorToQColor(wyglad.Tlo));
        w->setPalette(paleta);
    }

    // Everything the layout depends on is collected in d, so UlozPodpowiedz can decide the
    // geometry without touching the window.
    TDaneUkladu d;
    d.Flagi = p_Flagi;
    d.MaxSzerOkna = p_MaxSzerOkna;
    d.MaGUID = !p_KodGUIDPodp.isEmpty();
    d.PozX = p_PozX;
    d.PozY = p_PozY;
    TForm* forma = Screen()->GetActiveForm();
    // A balloon is no anchor for another one: if this or another balloon is the active form, the
    // layout proceeds as if there were none.
    if (forma && (forma == this || dynamic_cast<IOknoPodpowiedzi*>(forma))) forma = nullptr;
    if (forma) {
        d.JestAktywnaForma = true;
        d.AktywnaForma = TRect::FromQRect(forma->frameGeometry());
        // The monitor of the active form counts, so the balloon stays on the screen being worked
        // on.
        d.ObszarRoboczy = Screen()->MonitorFromRect(d.AktywnaForma).WorkareaRect;
    } else {
        d.ObszarRoboczy = Screen()->GetWorkAreaRect();
    }
    d.SzerPrzycisku = butOk->GetWidth();
    d.WysPrzycisku = butOk->GetHeight();
    d.SzerPola = chbNiePokazujWiecej->GetWidth();
    d.WysPola = chbNiePokazujWiecej->GetHeight();
    ITextMeasurer& miara = qv::TextMeasurer();
    d.SzerNapisuNiePokazuj = miara.TextWidth(labNiePokazujWiecej->Font(), labNiePokazujWiecej->GetText());
    d.SzerNapisuTego = miara.TextWidth(labTegoKomunikatu->Font(), labTegoKomunikatu->GetText());
    for (IOknoPodpowiedzi* o : qv::OpenBalloons()) {
        auto* inne = dynamic_cast<TOknoPodpowiedzi*>(o);
        // Balloons created but not yet shown take up no room and are left out.
        if (!inne || inne == this || !inne->isVisible()) continue;
        TRect r = TRect::FromQRect(inne->geometry());
        // Relative to the work area's corner: with a work area starting at x = 1920, a balloon at
        // 3420 is entered with Left 1500.
        d.InneOkna.push_back(Rect(r.Left - d.ObszarRoboczy.Left, r.Top - d.ObszarRoboczy.Top,
                                  r.Right - d.ObszarRoboczy.Left, r.Bottom - d.ObszarRoboczy.Top));
    }
    // Lays the text out for the width asked for. Each call works on FUklad itself, so afterwards
    // FUklad holds the pieces of the latest call. The text is captured by reference, so the
    // function is good only during RozpakujDane.
    d.UlozTekst = [this, &p_Podpowiedz](int szer) {
        bool sformatowany = false;
        TRect zasieg;
        FUklad.UlozTresc(p_Podpowiedz, szer, sformatowany, zasieg);
        TTekstPodpowiedzi t;
        t.Szer = zasieg.Right;
        t.Wys = zasieg.Bottom;
        t.Sformatowany = sformatowany;
        for (const TElemDispListy& e : FUklad.DispLista) t.Elementy.push_back(e.Obszar());
        return t;
    };
    FGeometria = UlozPodpowiedz(d);
    const TUkladPodpowiedzi& u = FGeometria;
    // Formatted pieces are shifted to their final place, so that painting and the link test can
    // use window coordinates directly. Plain text has no pieces to keep; Rysuj draws it as one
    // block.
    if (u.Sformatowany)
        FUklad.Przesun(u.PrzesunX, u.PrzesunY);
    else
        FUklad.Wyczysc();

    SetBounds(u.Okno.Left, u.Okno.Top, u.Okno.Width(), u.Okno.Height());
    butOk->SetVisible(u.KlawiszOk);
    butOk->SetBounds(u.Przycisk.Left, u.Przycisk.Top, u.Przycisk.Width(), u.Przycisk.Height());
    chbNiePokazujWiecej->SetVisible(u.PoleNiePokazuj);
    labNiePokazujWiecej->SetVisible(u.PoleNiePokazuj);
    labTegoKomunikatu->SetVisible(u.PoleNiePokazuj && !u.JednaLinia);
    if (u.PoleNiePokazuj) {
        chbNiePokazujWiecej->SetBounds(u.Pole.Left, u.Pole.Top, u.Pole.Width(), u.Pole.Height());
        // On one line the first label carries both texts and the second stays hidden, which is why
        // the width is measured anew below instead of taken from d.
        if (u.JednaLinia) labNiePokazujWiecej->SetText(u"Nie pokazuj więcej "_qs + labTegoKomunikatu->GetText());
        const int wys = miara.LineHeight(labNiePokazujWiecej->Font());
        labNiePokazujWiecej->SetBounds(u.NapisNiePokazuj.X, u.NapisNiePokazuj.Y,
                                       miara.TextWidth(labNiePokazujWiecej->Font(), labNiePokazujWiecej->GetText()),
                                       wys);
        labTegoKomunikatu->SetBounds(u.NapisTego.X, u.NapisTego.Y, d.SzerNapisuTego, wys);
    }
    // 18. The rounded shape (a corner ellipse of 19 × 19).
    QPainterPath ksztalt;
    ksztalt.addRoundedRect(QRectF(0, 0, u.Okno.Width(), u.Okno.Height()), 9.5, 9.5);
    // The mask is cut for the size just set and does not follow later size changes.
    setMask(QRegion(ksztalt.toFillPolygon().toPolygon()));
    // 19. Transparent until it fades in.
    const bool zanikanie = qv::BalloonFading();
    // Has to happen before the window is shown, or it would flash at full opacity before fading
    // in.
    if (zanikanie && CzasPojawiania != 0 && !(FFlagiOkna & PP_BEZ_ZANIKANIA)) UstawWarstwe(true, 0);
    // 20.
    IWykonawcaPodpowiedzi& wykonawca = *this;
    // Created last, when the geometry and the controls are ready. Until then timer ticks and OK do
    // nothing, and ZamknijOkno closes the window directly.
    FAutomat.reset(new TAutomatPodpowiedzi(wykonawca, p_Flagi, MaxCzasPodpowiedzi(p_MaxCzasWSek), zanikanie));
}

// ---- showing

void TOknoPodpowiedzi::Pokaz(bool naWierzchu)
{
    // Set before Show, so that CreateParams can find it when the window is created.
    FNaWierzchu = naWierzchu;
    Show();
    raise();
    // Paints at once instead of waiting for the event loop, so the balloon is readable even if the
    // caller goes on working.
    repaint();
}

void TOknoPodpowiedzi::PokazModalnie() { ShowModal(); }

void TOknoPodpowiedzi::UstawNaWierzchu(bool naWierzchu)
{
    // For a hidden window remembering the value is enough; CreateParams applies it later.
    FNaWierzchu = naWierzchu;
    // On a shown window the flag goes to the window itself, which keeps it
    // shown (the widget's would hide it).
    if (isVisible())
        if (QWindow* w = windowHandle()) w->setFlag(Qt::WindowStaysOnTopHint, naWierzchu);
}

void TOknoPodpowiedzi::Odblokuj() { setEnabled(true); }

void TOknoPodpowiedzi::SetFocus()
{
    // A hidden or disabled balloon ignores the request.
    if (isVisible() && isEnabled()) TQVFormBazowe::SetFocus();
}

// ---- the state machine's hands

void TOknoPodpowiedzi::UstawWarstwe(bool warstwa, int alfa)
{
    FWarstwa = warstwa;
    // alfa counts only with warstwa: (true, 128) gives an opacity of about 0.5, (false, 0) gives
    // 1.
    FAlfa = warstwa ? alfa : 255;
    setWindowOpacity(FAlfa / 255.0);
}

void TOknoPodpowiedzi::UstawZegar(int interwal)
{
    // Zero or less means stop, not a timer firing without pause.
    if (interwal <= 0) {
        Zegar->SetEnabled(false);
        return;
    }
    Zegar->SetInterval(interwal);
    // Off and on: the full interval again.
    Zegar->SetEnabled(false);
    Zegar->SetEnabled(true);
}

bool TOknoPodpowiedzi::ZegarDziala() const { return Zegar->GetEnabled() && Zegar->GetInterval() > 0; }

// mrNone would not end the modal loop, so a balloon closed without a result answers mrCancel.
void TOknoPodpowiedzi::ZakonczPetleModalna() { SetModalResult(FWynik != mrNone ? FWynik : mrCancel); }

void TOknoPodpowiedzi::Ukryj()
{
    // Neither branch sets a modal result; ending the modal loop is left to ZakonczPetleModalna.
    if (!IsShownModal())
        SetVisible(false);
    else
        hide();
}

void TOknoPodpowiedzi::Zamknij()
{
    if (IsShownModal())
        SetModalResult(FWynik != mrNone ? FWynik : mrCancel);
    else
        Close();
}

// A balloon's close waits while a framework window updates its actions.
bool TOknoPodpowiedzi::TrwaAktualizacjaAkcji() const { return qv::TrwaUpdateActions(); }

void TOknoPodpowiedzi::ZapiszStos()
{
    // The condition keeps repeated calls from each writing a stack to the diagnostic file.
    if (CzyMinelyPolSekundy()) ZapiszWPlikuDiagnostycznym(qv::FormatCallStack(qv::CaptureCallStack()));
}

void TOknoPodpowiedzi::ZegarTick()
{
    if (FAutomat) FAutomat->Zegar();
}

void TOknoPodpowiedzi::RestartCzasu()
{
    if (FAutomat) FAutomat->RestartCzasu();
}

void TOknoPodpowiedzi::ZamknijOkno()
{
    // The state machine decides when the close takes place, so the window may still be there when
    // this returns.
    if (FAutomat)
        FAutomat->ZamknijOkno();
    else
        Close();
}

void TOknoPodpowiedzi::ZamknijZWynikiemOk()
{
    // Stored before the request, because Zamknij and ZakonczPetleModalna read it when they set the
    // modal result.
    FWynik = mrOk;
    ZamknijOkno();
}

void TOknoPodpowiedzi::PrzyciskOk(TShiftState Shift)
{
    // Both keys are required; with Shift or Ctrl alone the click is an ordinary OK.
    if ((Shift & ssShift) && (Shift & ssCtrl)) {
        UkryjPodpowiedz(QString(), QString());
        return;
    }
    if (FAutomat) FAutomat->Ok();
}

bool TOknoPodpowiedzi::CloseQuery()
{
    // The machine can refuse the close; the base class is then not asked at all.
    if (FAutomat && !FAutomat->ZapytanieOZamkniecie()) return false;
    return TQVFormBazowe::CloseQuery();
}

void TOknoPodpowiedzi::DoClose(TCloseAction& Action)
{
    // Called first, so that the Action set below has the last word over the base class.
    TQVFormBazowe::DoClose(Action);
    Zegar->SetEnabled(false);
    // The letter being written keeps the window; it closes afterwards.
    if (FTrwaWysMaila) {
        // Leaves before the box's state is stored and the balloon is reported closed; both wait
        // for the later close that PoLiscie asks for.
        Action = caHide;
        return;
    }
    // The box is read at the close, so ticking and unticking it before then leaves no trace.
    qv::SetBalloonSuppressed(FKodGUID, chbNiePokazujWiecej->GetChecked());
    qv::BalloonClosed(this);
    Action = caFree;
    OnClose = nullptr;
}

// ---- events

bool TOknoPodpowiedzi::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        // Only the undecided state starts the machine; showing the window again in a later state
        // does not restart it.
        if (FAutomat && FAutomat->Stan() == sopNieustalony) FAutomat->PierwszaAktywacja();
        break;
    case QEvent::Move:
        // The user drags it: the time starts again.
        if (FPrzeciaganie && isVisible()) RestartCzasu();
        break;
    case QEvent::ContextMenu: {
        auto* m = static_cast<QContextMenuEvent*>(e);
        pmMenu->SetPopupComponent(this);
        pmMenu->Popup(m->globalPos().x(), m->globalPos().y());
        // Handled here, so the base class does not see the event.
        return true;
    }
    default: break;
    }
    return TQVFormBazowe::HandleEvent(e);
}

void TOknoPodpowiedzi::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TQVFormBazowe::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    int piece = -1;
    // A press on a link does not start a drag; the link itself runs in MouseUp.
    if (FUklad.LinkWPunkcie(Point(X, Y), piece)) {
        FUklad.KliknietyLink = piece;
        return;
    }
    FUklad.KliknietyLink = -1;
    setCursor(qv::LibraryCursor(qv::crChwyt));
    FPrzeciaganie = true;
    // The distance from the window's corner to the mouse, in screen coordinates. A window at (300,
    // 200) gripped at (310, 215) keeps (10, 15); with the mouse at (350, 240) MouseMove puts it at
    // (340, 225).
    FPunktChwytu = mapToGlobal(QPoint(X, Y)) - pos();
    // The window manager moves it where it can; otherwise the mouse does.
    FPrzeciaganieSystemowe = windowHandle() && windowHandle()->startSystemMove();
}

void TOknoPodpowiedzi::MouseMove(TShiftState Shift, int X, int Y)
{
    TQVFormBazowe::MouseMove(Shift, X, Y);
    // Moves the window only when the window system has not taken the drag over, and only while the
    // left button is down.
    if (FPrzeciaganie && !FPrzeciaganieSystemowe && (Shift & ssLeft)) {
        move(mapToGlobal(QPoint(X, Y)) - FPunktChwytu);
        return;
    }
    int piece = -1;
    const bool link = FUklad.LinkWPunkcie(Point(X, Y), piece);
    // This also replaces the hourglass set in Build.
    setCursor(qv::LibraryCursor(link ? qv::crPalec : qv::crRaczka));
    // Repaints only when the mouse enters another piece, not at every move.
    if (piece != FUklad.AktywnyLink) {
        FUklad.AktywnyLink = piece;
        update();
    }
}

void TOknoPodpowiedzi::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TQVFormBazowe::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const bool przeciaganie = FPrzeciaganie;
    FPrzeciaganie = false;
    FPrzeciaganieSystemowe = false;
    if (przeciaganie) setCursor(qv::LibraryCursor(qv::crRaczka));
    // Taken over and cleared before the link runs, so no old press is left behind for a later
    // release.
    const int klikniety = FUklad.KliknietyLink;
    FUklad.KliknietyLink = -1;
    int piece = -1;
    // Numbers of links are compared, not pieces, since a link can consist of several. Pressed on
    // piece 3 and released on piece 4, both of link 2, it runs; released on another link, it does
    // not.
    if (klikniety >= 0 && FUklad.LinkWPunkcie(Point(X, Y), piece) &&
        FUklad.DispLista[piece].NrLinku == FUklad.DispLista[klikniety].NrLinku)
        UruchomLink(piece);
}

TAkcjeLinkuDymku TOknoPodpowiedzi::AkcjeLinku()
{
    TAkcjeLinkuDymku a;
    if (FProcLinkOnClick) {
        // The lambda holds its own copy, so it does not depend on the window's field. Without a
        // procedure a.Procedura stays empty.
        TProcLinkOnClickRef proc = FProcLinkOnClick;
        a.Procedura = [proc](const QString& link) { proc->Invoke(link); };
    }
    // The window may be destroyed while the letter is being written; PoLiscie checks this pointer
    // before touching any member.
    QPointer<TOknoPodpowiedzi> self(this);
    // Stops the display time and lowers the balloon, so that it does not cover the letter.
    // FNaWierzchu is left alone because PoLiscie restores the flag from it.
    a.PrzedListem = [this] {
        FTrwaWysMaila = true;
        Zegar->SetEnabled(false);
        if (isVisible())
            if (QWindow* w = windowHandle()) w->setFlag(Qt::WindowStaysOnTopHint, false);
    };
    a.PoLiscie = [this, self] {
        if (!self) return;
        FTrwaWysMaila = false;
        // A close asked for meanwhile takes place now.
        if (Stan() == sopZamkniete) {
            ZamknijOkno();
            return;
        }
        UstawNaWierzchu(FNaWierzchu);
        // The time was stopped for the letter, so a visible balloon gets its full time again.
        if (Stan() == sopWidoczne) UstawZegar(MaxCzas());
    };
    return a;
}

void TOknoPodpowiedzi::UruchomLink(int piece) { WykonajLinkDymku(FUklad.CelLinku(piece), AkcjeLinku()); }

void TOknoPodpowiedzi::KopiujJakoTekst(TShiftState Shift)
{
    const bool surowy = (Shift & ssShift) && (Shift & ssCtrl);
    Clipboard()->SetAsText(surowy ? Tresc() : TrescBezFormatowania());
}

void TOknoPodpowiedzi::KopiujJakoObrazek()
{
    QPixmap obraz(size());
    // A new pixmap has undefined contents; white fills the corners that the rounded mask keeps
    // render from painting.
    obraz.fill(Qt::white);
    render(&obraz);
    QGuiApplication::clipboard()->setPixmap(obraz);
}

// ---- painting

void TOknoPodpowiedzi::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An exception must not escape into Qt's event handling, so its message is painted in the
    // balloon instead.
    try {
        Rysuj(p);
    } catch (const std::exception& e) {
        const QString blad = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                                : QString::fromUtf8(e.what());
        p.setPen(Qt::black);
        // drawText takes the baseline; adding the ascent puts the top of the text 10 pixels down.
        p.drawText(10, 10 + p.fontMetrics().ascent(), u"Error: "_qs + blad);
    }
}

void TOknoPodpowiedzi::Rysuj(QPainter& p)
{
    const TWygladPodpowiedzi wyglad = WygladPodpowiedzi(RodzajOkna());
    const TColor tlo = GetColor();
    p.fillRect(rect(), ColorToQColor(tlo));
    if (FGeometria.Ikona) {
        const QIcon ikona = style()->standardIcon(IkonaSystemowa(FGeometria.Ikona));
        ikona.paint(&p, FGeometria.Obrazek.ToQRect());
    }
    if (FGeometria.Sformatowany) {
        // 0 stands for no active link. Pieces outside links carry NrLinku 0 too, so the loop also
        // tests that the number is not zero; otherwise all plain text would be coloured as active.
        const int aktywny = FUklad.AktywnyLink >= 0 ? FUklad.DispLista[FUklad.AktywnyLink].NrLinku : 0;
        for (const TElemDispListy& e : FUklad.DispLista)
            FUklad.RysujElement(p, e, tlo, KolorLinkuDymku(RodzajOkna(), e.NrLinku && e.NrLinku == aktywny), false);
    } else {
        TCanvas c(&p);
        c.Font.Assign(FUklad.Czcionka);
        c.Brush.Style = bsClear;
        // A copy, so that DrawText cannot change the stored geometry between paintings.
        TRect r = FGeometria.ObszarTekstu;
        c.DrawText(FUklad.Tresc, r, DT_WORDBREAK | DT_NOPREFIX);
    }
    // The frame line, a corner ellipse of 20 × 20.
    TCanvas c(&p);
    c.Pen.Color = wyglad.Ramka;
    c.Brush.Style = bsClear;
    // Drawn last, over the background and the text, and one pixel short of the width and height so
    // that the right and bottom lines stay inside the window.
    c.RoundRect(Rect(0, 0, width() - 1, height() - 1), 20, 20);
}
