/*
 * Runs a window's life from construction to close: it restores bounds and state on show, saves
 * them on close, and translates keys, messages and window events in between. A limited maximise is
 * simulated: to Qt the window stays normal, while FOgraniczonaMaks makes GetWindowState answer
 * maximised, so code here must choose between that answer and the base's. FTrwaZamykanie blocks a
 * second close or a show while one is under way. Host requests go to the access handle first, if
 * there is one, then along the owner. The end of the file describes the control under a point.
 */
#include "QVForm.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "NakladkaObiekt.h"
#include "ObslugaOkienNiemodalnych.h"
#include "OknoKomunikat.h"
#include "QVClipboard.h"
#include "QVException.h"
#include "QVFormPolozenie.h"
#include "QVFrameBazowa.h"
#include "QVFunAutoFree.h"
#include "QVFunGUI.h"
#include "QVFunGUIParametry.h"
#include "QVFunGUISasiedzi.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"
#include "QVNaglowek.h"
#include "QVRichLabel.h"
#include "QVTrescDymku.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QTabBar>
#include <set>

namespace {

// Each modeless window under construction adds one and takes it back exactly once, in
// AfterConstruction, BeforeDestruction or the destructor, whichever first finds
// FLiczyTworzenieNiemodalnego set. It is a count, not a flag, because one window may build
// another.
int g_tworzoneNiemodalne = 0;
int g_updateActions = 0;
// True while UpdateActions or a state event of some window is minimising the program is not
// tracked here; it is set only around the Minimize call in HandleEvent.
bool g_minimalizacja = false;

std::vector<TMonitor> MonitoryEkranu()
{
    std::vector<TMonitor> m;
    for (int i = 0; i < Screen()->MonitorCount(); ++i) m.push_back(Screen()->Monitors(i));
    return m;
}

bool Rozciagalne(TFormBorderStyle b) { return b == bsSizeable || b == bsSizeToolWin; }

TButton* Przycisk(TComponent* form, const char* name)
{
    return dynamic_cast<TButton*>(form->FindComponent(QString::fromLatin1(name)));
}

void PodpowiedzPrzycisku(TButton* b, const QString& hint)
{
    // A null button is accepted, so callers can pass the result of a failed lookup straight in. A
    // hint the form already gave the button is kept; only its display is switched on.
    if (!b) return;
    if (b->GetHint().isEmpty()) b->SetHint(hint);
    b->SetShowHint(true);
}

// The controls walked for their own settings: one that keeps them is asked
// and not entered; the others are entered.
void DlaKonfigKontrolek(TControl* parent, const std::function<void(IKonfigKontrolki*, TControl*)>& call)
{
    for (TControl* c : parent->Controls()) {
        if (auto* k = dynamic_cast<IKonfigKontrolki*>(c))
            call(k, c);
        else
            DlaKonfigKontrolek(c, call);
    }
}

// typeid is applied to the object, not the pointer, so it names the window's actual class rather
// than TForm.
QString OpisFormy(TForm* f) { return f->GetName() + u':' + qv::Demangle(typeid(*f).name()); }

}  // namespace

// ======================================================================

TQVForm::TQVForm(TComponent* AOwner) : TQVFormBazowe(AOwner) {}

TQVForm::TQVForm(TComponent* AOwner, bool p_Niemodalne) : TQVFormBazowe(AOwner), FOknoNiemodalne(p_Niemodalne)
{
    if (p_Niemodalne) {
        ++g_tworzoneNiemodalne;
        FLiczyTworzenieNiemodalnego = true;
    }
}

TQVForm::TQVForm(TComponent* AOwner, std::shared_ptr<IQVDostep> p_UchwytDostep)
    : TQVFormBazowe(AOwner), FUchwytDostep(std::move(p_UchwytDostep))
{
}

TQVForm::TQVForm(TComponent* AOwner, TObiektBazowy* p_ObiektBazowy) : TQVFormBazowe(AOwner)
{
    // Without an object, or when its parent is no overlay, the handle stays empty and host
    // requests go through the owner.
    if (p_ObiektBazowy)
        if (auto* nakladka = dynamic_cast<TNakladkaObiekt*>(p_ObiektBazowy->GetRodzic()))
            FUchwytDostep = nakladka->QVDostep();
}

TQVForm::~TQVForm()
{
    // Covers a window whose later construction throws: neither hook runs then, and the count would
    // stay raised for the rest of the run.
    if (FLiczyTworzenieNiemodalnego) --g_tworzoneNiemodalne;
}

void TQVForm::AfterConstruction()
{
    // The window is made: the modeless mark ends here (the header band
    // made during the build has read it).
    if (FLiczyTworzenieNiemodalnego) {
        FLiczyTworzenieNiemodalnego = false;
        --g_tworzoneNiemodalne;
    }
    TQVFormBazowe::AfterConstruction();
}

void TQVForm::BeforeDestruction()
{
    if (FLiczyTworzenieNiemodalnego) {
        // The flag is cleared along with the count, so the destructor that follows does not
        // subtract a second time.
        FLiczyTworzenieNiemodalnego = false;
        --g_tworzoneNiemodalne;
    }
    if (FZarejestrowanoOknoNiemodalne) {
        FZarejestrowanoOknoNiemodalne = false;
        TObslugaOkienNiemodalnych::WyrejestrujOkno(this);
    }
    // The stored pointer is only compared with the live components and used after a match, so a
    // header band that is already gone is not touched.
    for (int i = 0; FNaglowek && i < ComponentCount(); ++i)
        if (Components(i) == FNaglowek) FNaglowek->OdepnijWndProc();
    FNaglowek = nullptr;
    if (FNakladkaObiekt) {
        TNakladkaObiekt* n = FNakladkaObiekt;
        // The field is emptied before Free, so code reached from the overlay's destruction does
        // not find a dying object through it.
        FNakladkaObiekt = nullptr;
        n->Free();
    }
    TQVFormBazowe::BeforeDestruction();
}

void TQVForm::Loaded()
{
    TQVFormBazowe::Loaded();
    // The form has to see keys before the focused control does, or Shift+Enter would not reach
    // KeyDown from within an edit.
    SetKeyPreview(true);
    TButton* ok = Przycisk(this, "butOk");
    PodpowiedzPrzycisku(ok ? ok : Przycisk(this, "butZamknij"), u"Shift+Enter"_qs);
    PodpowiedzPrzycisku(Przycisk(this, "butAnuluj"), u"Esc"_qs);
    if (!(GetComponentState() & csDesigning)) {
        TBorderIcons icons = GetBorderIcons() | biSystemMenu | biMinimize;
        // Only a window with a fixed border loses the maximise icon; a sizeable one keeps whatever
        // its form set, as the icon is not added here.
        if (!Rozciagalne(GetBorderStyle())) icons &= static_cast<TBorderIcons>(~biMaximize);
        SetBorderIcons(icons);
    }
}

void TQVForm::PrzypnijWndProc()
{
    // The header band hooks the window in place of the base (it gives the
    // same answers); without one the base hook.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* n = dynamic_cast<TQVNaglowek*>(Components(i))) {
            FNaglowek = n;
            n->PrzypnijWndProc();
            return;
        }
    TQVFormBazowe::PrzypnijWndProc();
}

void TQVForm::ZwolnijZasobyOkna()
{
    // The base releases the window's own resources first, then each frame the form owns directly
    // releases its own.
    TQVFormBazowe::ZwolnijZasobyOkna();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* ramka = dynamic_cast<TQVFrameBazowa*>(Components(i))) ramka->ZwolnijZasobyRamki();
}

void TQVForm::CreateParams(TCreateParams& Params) { TQVFormBazowe::CreateParams(Params); }

// ---- messages

void TQVForm::WndProc(TMessage& Message)
{
    const TQVMessages& m = qv::QVM();
    const UINT msg = Message.Msg;
    // The message numbers are read from qv::QVM() at run time, so they are compared in a chain
    // instead of a switch.
    if (msg == m.StartMaxMove) {
        // A repeated start during a move is ignored, so the rectangle tracked since the first
        // start is not overwritten.
        if (LimitedAndShort() && !FMaxMove) {
            FNormalPosition = TRect::FromQRect(normalGeometry());
            FMaxMove = true;
        }
    } else if (msg == m.MaxMove) {
        MaxMoveStep(static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
    } else if (msg == m.EndMaxMove) {
        FMaxMove = false;
    } else if (msg == m.InheritsFrom) {
        QVMInheritsFrom(Message);
    } else if (msg == m.ActivateForm) {
        TObslugaOkienNiemodalnych::AktywujOkno(this);
    } else if (msg == m.CloseForm) {
        Close();
    } else if (msg == m.EnableForm) {
        if (MoznaOdblokowac()) setEnabled(true);
    } else if (msg == m.AppMinimize) {
        Application()->Minimize();
    } else {
        TQVFormBazowe::WndProc(Message);
    }
}

void TQVForm::MaxMoveStep(int dx, int dy)
{
    if (FMaxMove) {
        // A work-area window dragged along passes the step to its own.
        FNormalPosition = {FNormalPosition.Left + dx, FNormalPosition.Top + dy, FNormalPosition.Right + dx,
                           FNormalPosition.Bottom + dy};
        // The test against this keeps a window that is its own work-area window from sending the
        // step to itself without end.
        if (FOknoRobocze && FOknoRobocze != this) SendMessage(FOknoRobocze, qv::QVM().MaxMove, dx, dy);
    }
    // The window moves even when no start message came before. A step of (5, -3) takes it from
    // (100, 100) to (105, 97) with its size unchanged.
    SetBounds(GetLeft() + dx, GetTop() + dy, GetWidth(), GetHeight());
}

bool TQVForm::LimitedAndShort() const
{
    if (GetWindowState() != wsMaximized || !FLimitedMax || !FOknoRobocze) return false;
    // The monitor is chosen by the frame, but the geometry without the frame is compared. A window
    // 1200 wide on a work area 1920 wide counts as short; one that fills the area exactly does
    // not.
    const TRect work = qv::NearestMonitor(MonitoryEkranu(), TRect::FromQRect(frameGeometry())).WorkareaRect;
    return TRect::FromQRect(geometry()) != work;
}

// ---- keys

void TQVForm::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The mask drops all other state bits, and of the three modifiers Shift must be the only one
    // held: Ctrl+Shift+Enter goes on to the base.
    if (Key == VK_RETURN && (Shift & (ssShift | ssCtrl | ssAlt)) == ssShift) {
        TComponent* cel = FindComponent(u"butOk"_qs);
        if (!cel) {
            auto* wybierz = dynamic_cast<TButton*>(FindComponent(u"butWybierz"_qs));
            // The order of choice is butOk, then butWybierz if it is a visible button, then
            // butZamknij.
            cel = wybierz && wybierz->GetVisible() ? wybierz : FindComponent(u"butZamknij"_qs);
        }
        if (cel) {
            // The key is consumed even if the button turns out to be disabled, so Enter does not
            // act on the focused control instead.
            Key = 0;
            if (auto* b = dynamic_cast<TButton*>(cel)) {
                if (b->GetEnabled()) {
                    // The focus goes to the button before the click, so the control being edited
                    // has been left by the time the click handler reads its data.
                    PrzejdzDoSasiada(b, 0);
                    b->Click();
                }
            } else {
                // A component with one of these names that is no TButton cannot be clicked, so the
                // window's result is set directly.
                SetModalResult(mrOk);
            }
            return;
        }
    }
    TQVFormBazowe::KeyDown(Key, Shift);
}

bool TQVForm::DialogKey(uint16_t Key, TShiftState Shift)
{
    if (Key == VK_TAB && !(Shift & (ssAlt | ssCtrl))) {
        TControl* poprzednia = GetActiveControl();
        const bool naprzod = !(Shift & ssShift);
        SelectNext(poprzednia, naprzod, true);
        // Never stop on a frame: go on from it while the focus moves.
        for (TControl* c = GetActiveControl(); c && dynamic_cast<TFrame*>(c);) {
            SelectNext(c, naprzod, true);
            TControl* nastepna = GetActiveControl();
            // When SelectNext leaves the focus where it was, this is what ends the loop, for
            // instance with a frame as the only stop.
            if (nastepna == c) break;
            c = nastepna;
        }
        if (FObslugaKeyDown && poprzednia && poprzednia != this) {
            // The control that was left gets a copy of the key. Whatever it does to the copy, Tab
            // has been handled and the answer stays true.
            uint16_t k = VK_TAB;
            poprzednia->KeyDown(k, Shift);
        }
        return true;
    }
    if (Key == VK_ESCAPE && FObslugaKeyDown) return false;
    return TQVFormBazowe::DialogKey(Key, Shift);
}

// ---- showing and closing

void TQVForm::DoShow()
{
    if (FTrwaZamykanie) return;
    // Placement comes before the base's part of showing, so what runs there meets the final bounds
    // and state.
    OdtworzPolozenieOkna();
    TQVFormBazowe::DoShow();
    if (IsShownModal()) TObslugaOkienNiemodalnych::OdblokujOknaNiemodalne();
}

void TQVForm::DoClose(TCloseAction& Action)
{
    if (FTrwaZamykanie) return;
    // Set before anything else, so a Close called from a handler during this one is refused by
    // CloseQuery.
    FTrwaZamykanie = true;
    if (FOknoNiemodalne) {
        Action = caFree;
        if (FZarejestrowanoOknoNiemodalne) {
            FZarejestrowanoOknoNiemodalne = false;
            TObslugaOkienNiemodalnych::WyrejestrujOkno(this);
        }
    }
    if ((FQVFormOptions & qvfAutoConfig) && (Action == caHide || Action == caFree) &&
        (GetPosition() == poDesigned || Rozciagalne(GetBorderStyle())))
        ZapiszPolozenieOkna();
    TQVFormBazowe::DoClose(Action);
    // With caNone or a value past caFree, such as caMinimize, the window lives on and must be
    // closable again. After caHide the flag is cleared by SetVisible; after caFree it stays set
    // until the window is gone.
    if (Action == caNone || Action > caFree) FTrwaZamykanie = false;
}

bool TQVForm::CloseQuery()
{
    if (FTrwaZamykanie) return false;
    return TQVFormBazowe::CloseQuery();
}

void TQVForm::SetVisible(bool v)
{
    // Hidden: the close that hid it is over.
    if (!v && isVisible()) FTrwaZamykanie = false;
    TQVFormBazowe::SetVisible(v);
}

// ---- placement

void TQVForm::UstalOgraniczonaMaksymalizacje()
{
    // GetWindowState answers maximised during a limited maximise, so the limit is not recomputed
    // while one is in force.
    if (GetWindowState() == wsNormal) FLimitedMax = !FOknoNiemodalne;
}

QString TQVForm::DajKluczKonfigOkna() { return GetName(); }

void TQVForm::WysrodkujWObszarze(int& p_Left, int& p_Top, int p_Width, int p_Height)
{
    const TRect r = DajObszarRoboczy(FOknoRobocze);
    p_Left = qv::CentredStart(r.Left, r.Width(), p_Width);
    p_Top = qv::CentredStart(r.Top, r.Height(), p_Height);
}

TRect TQVForm::DajNormalnePolozenie()
{
    // Qt takes a limited-maximised window for a normal one, so its own record would give the
    // enlarged bounds. The rectangle saved by SetWindowState is used instead.
    if (FOgraniczonaMaks) return FPrzedMaks;
    if (GetWindowState() == wsNormal || !normalGeometry().isValid()) return GetBoundsRect();
    return TRect::FromQRect(normalGeometry());
}

TWindowState TQVForm::GetWindowState() const
{
    const TWindowState s = TQVFormBazowe::GetWindowState();
    // Only a normal state is replaced: a limited-maximised window that has been minimised still
    // reports minimised.
    return FOgraniczonaMaks && s == wsNormal ? wsMaximized : s;
}

void TQVForm::SetWindowState(TWindowState v)
{
    // Resize and state events raised by the calls below arrive in HandleEvent, which would take
    // them for the user's doing without this flag. The rollback restores it on every return.
    QScopedValueRollback wlasna(FZmianaStanu, true);
    if (v == wsMaximized) {
        if (FOgraniczonaMaks) return;
        std::optional<TRect> okno;
        if (FOknoRobocze && FOknoRobocze != this) okno = TRect::FromQRect(FOknoRobocze->frameGeometry());
        // The frame covers the work-area window's frame.
        const int ramkaX = frameGeometry().width() - width();
        const int ramkaY = frameGeometry().height() - height();
        if (const std::optional<TRect> r = qv::LimitedMaximizeRect(FLimitedMax, okno, GetWidth() + ramkaX,
                                                                   GetHeight() + ramkaY)) {
            // Taken before the state or the flag changes: once FOgraniczonaMaks is set,
            // DajNormalnePolozenie would answer the old FPrzedMaks.
            const TRect przed = DajNormalnePolozenie();
            if (TQVFormBazowe::GetWindowState() != wsNormal) TQVFormBazowe::SetWindowState(wsNormal);
            FPrzedMaks = przed;
            FOgraniczonaMaks = true;
            SetBounds(r->Left, r->Top, r->Width() - ramkaX, r->Height() - ramkaY);
            // The size is read back rather than computed, since constraints may have altered it.
            // HandleEvent compares later sizes with this one to notice a resize by the user.
            FRozmiarMaks = size();
            return;
        }
    } else if (FOgraniczonaMaks) {
        // Cleared before the bounds are restored, so that UstalOgraniczonaMaksymalizacje sees a
        // normal window and can turn the limit back on.
        FOgraniczonaMaks = false;
        if (v == wsNormal) {
            SetBounds(FPrzedMaks.Left, FPrzedMaks.Top, FPrzedMaks.Width(), FPrzedMaks.Height());
            UstalOgraniczonaMaksymalizacje();
            return;
        }
    }
    TQVFormBazowe::SetWindowState(v);
}

void TQVForm::OdtworzPolozenieOkna()
{
    FOknoRobocze = DajOknoRobocze(this);
    const TRect area = DajObszarRoboczy(FOknoRobocze);
    const bool autoConfig = FQVFormOptions & qvfAutoConfig;
    TParameters entry;
    // Without qvfAutoConfig the entry stays empty, and the placement is worked out from the form's
    // own properties and the work area.
    if (autoConfig) qv::SplitEntry(qv::MagazynPolozenOkien().Values(DajKluczKonfigOkna()), entry);
    qv::TPlacementInput in;
    in.Current = {GetLeft(), GetTop(), GetWidth(), GetHeight()};
    in.Sizeable = Rozciagalne(GetBorderStyle());
    in.Designed = GetPosition() == poDesigned;
    in.MaximizeIcon = GetBorderIcons() & biMaximize;
    in.Modeless = FOknoNiemodalne;
    in.DefWindowState = FDefWindowState;
    in.AutoConfig = autoConfig;
    const qv::TPlacementResult out = qv::RestorePlacement(entry, area, in, MonitoryEkranu());
    // The position mode was copied into the input above and must be read before this line replaces
    // it.
    SetPosition(poDesigned);
    SetBounds(out.Bounds.Left, out.Bounds.Top, out.Bounds.Width, out.Bounds.Height);
    FLimitedMax = out.Limited;
    if (autoConfig) WczytajKonfigKontrolek(entry);
    // The state goes last: maximising records the current bounds as the ones to return to and
    // reads FLimitedMax, so both have to be in place.
    if (out.State) SetWindowState(*out.State);
}

void TQVForm::ZapiszPolozenieOkna()
{
    const TRect area = DajObszarRoboczy(FOknoRobocze);
    TStringList& store = qv::MagazynPolozenOkien();
    const QString key = DajKluczKonfigOkna();
    TParameters entry;
    // The stored entry is loaded first, so the placement and the controls write into what the
    // previous close left.
    qv::SplitEntry(store.Values(key), entry);
    qv::TPlacementState state;
    state.State = GetWindowState();
    // The restored rectangle is saved, not the current bounds, so a window closed while maximised
    // does not lose its normal size.
    state.Normal = DajNormalnePolozenie();
    state.Limited = FLimitedMax;
    qv::SavePlacement(state, area, MonitoryEkranu(), entry);
    ZapiszKonfigKontrolek(entry);
    store.SetValues(key, qv::JoinEntry(entry));
}

void TQVForm::WczytajKonfigKontrolek(TParameters& p_Parametry)
{
    DlaKonfigKontrolek(this,
                       [&](IKonfigKontrolki* k, TControl* c) { k->WczytajKonfig(p_Parametry, c->GetName() + u'.'); });
}

void TQVForm::ZapiszKonfigKontrolek(TParameters& p_Parametry)
{
    DlaKonfigKontrolek(this,
                       [&](IKonfigKontrolki* k, TControl* c) { k->ZapiszKonfig(p_Parametry, c->GetName() + u'.'); });
}

// ---- events of the window

bool TQVForm::HandleEvent(QEvent* e)
{
    // Activation, move and state change let the base handle the event first and then react, so
    // handlers see the updated window. Deactivation and resize only adjust fields and leave the
    // event to the base at the end.
    switch (e->type()) {
    case QEvent::WindowDeactivate:
        // A grid keeps its place in the window: the focus goes back to it.
        if (TControl* c = GetActiveControl(); c && dynamic_cast<IKursorSiatki*>(c)) FOldGridCtrl = c->Widget();
        break;
    case QEvent::WindowActivate: {
        const bool r = TQVFormBazowe::HandleEvent(e);
        if (FOldGridCtrl) {
            // The grid is held as a guarded widget pointer, which turns null if it is destroyed
            // meanwhile. The lookup also allows for a widget that no longer has a control.
            if (TControl* grid = FindControl(FOldGridCtrl.data())) PrzejdzDoSasiada(grid, 0);
            FOldGridCtrl = nullptr;
        }
        qv::Fire(OnEveryActivate, this);
        if (FOknoNiemodalne) TObslugaOkienNiemodalnych::ZaznaczOknoWMenu(this);
        return r;
    }
    case QEvent::Resize:
        // Resized by the user (the window manager allows it: the window is
        // a normal one for it), the window is no longer maximised.
        if (FOgraniczonaMaks && !FZmianaStanu && size() != FRozmiarMaks) FOgraniczonaMaks = false;
        break;
    case QEvent::Move: {
        const bool r = TQVFormBazowe::HandleEvent(e);
        qv::Fire(OnFormMove, this);
        return r;
    }
    case QEvent::WindowStateChange: {
        // The window manager's maximise is the maximise command: a full
        // maximise, the limit off.
        if (!FZmianaStanu && (windowState() & Qt::WindowMaximized)) {
            FOgraniczonaMaks = false;
            FLimitedMax = false;
        }
        const bool r = TQVFormBazowe::HandleEvent(e);
        UstalOgraniczonaMaksymalizacje();
        // Minimising a modal window or the main one minimises the program.
        if (isVisible() && GetWindowState() == wsMinimized && !g_minimalizacja &&
            (IsShownModal() || Application()->GetMainForm() == this)) {
            // Minimising the program can change the state of other windows, whose events would
            // come here again. The guard stops them from starting another minimise.
            QScopedValueRollback guard(g_minimalizacja, true);
            Application()->Minimize();
        }
        return r;
    }
    default: break;
    }
    return TQVFormBazowe::HandleEvent(e);
}

void TQVForm::UpdateActions()
{
    // The depth is restored on every way out, including an exception, so TrwaUpdateActions does
    // not stay true by mistake.
    QScopedValueRollback count(g_updateActions, g_updateActions + 1);
    if (!TrybDiagnostyczny) {
        TQVFormBazowe::UpdateActions();
        return;
    }
    std::set<QString> przed;
    const int ile = Screen()->FormCount();
    // Descriptions are kept as text because a window that disappears during the update can no
    // longer be asked for its name. Starting from A, B and C with A and C remaining, erasing
    // leaves B for the report.
    for (int i = 0; i < ile; ++i) przed.insert(OpisFormy(Screen()->Forms(i)));
    TQVFormBazowe::UpdateActions();
    if (Screen()->FormCount() == ile) return;
    for (int i = 0; i < Screen()->FormCount(); ++i) przed.erase(OpisFormy(Screen()->Forms(i)));
    QStringList brak(przed.begin(), przed.end());
    TStringList lista;
    for (const QString& s : brak) lista.Add(s);
    ZapiszWPlikuDiagnostycznym(OpisFormy(this) + u" - brak "_qs + lista.GetCommaText());
}

// ---- host access

bool TQVForm::DajInterfejs(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident)
{
    // A handle that does not know the interface is no final answer: the owner is asked next.
    if (FUchwytDostep && FUchwytDostep->DajInterfejs(p_Obj, p_IID, p_Ident)) return true;
    return TObslugaInterfejsow::DajInterfejsPrzez(p_Obj, p_IID, GetOwner(), p_Ident);
}

bool TQVForm::JestInterfejs(const QUuid& p_IID, const QString& p_Ident)
{
    if (FUchwytDostep && FUchwytDostep->JestInterfejs(p_IID, p_Ident)) return true;
    return TObslugaInterfejsow::JestInterfejsPrzez(p_IID, GetOwner(), p_Ident);
}

TObiekt* TQVForm::DajKonfigProg()
{
    // Here, unlike in DajInterfejs, an existing handle decides alone: a null from it is returned
    // without asking the owner. DajKonfigUzyt does the same.
    return FUchwytDostep ? FUchwytDostep->DajKonfigProg() : TObslugaInterfejsow::DajKonfigProgPrzez(GetOwner());
}

TObiekt* TQVForm::DajKonfigUzyt()
{
    return FUchwytDostep ? FUchwytDostep->DajKonfigUzyt() : TObslugaInterfejsow::DajKonfigUzytPrzez(GetOwner());
}

bool TQVForm::GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj)
{
    if (p_IID == IID_IQVDostep) {
        // The template argument fixes which base the pointer refers to before its type is lost in
        // void. The bases lie at different addresses, so the receiver must cast back to exactly
        // that interface. For other ids p_Obj is left as it was.
        p_Obj = qv::Niezliczany<IQVDostep>(this);
        return true;
    }
    if (p_IID == IID_IQVDostepBazowy) {
        p_Obj = qv::Niezliczany<IQVDostepBazowy>(this);
        return true;
    }
    return false;
}

TDateTime TQVForm::DajBiezacyCzas(bool p_BladGdyBrakSerwera)
{
    std::shared_ptr<void> obj;
    // The cast from void relies on the provider having stored a pointer to ISerwerCzasu itself for
    // this id.
    if (DajInterfejs(obj, IID_ISerwerCzasu, QString()))
        return std::static_pointer_cast<ISerwerCzasu>(obj)->BiezacyCzas();
    if (p_BladGdyBrakSerwera) ZglosBrakInterfejsu(IID_ISerwerCzasu);
    return Now();
}

TDateTime TQVForm::DajBiezacaDate(bool p_BladGdyBrakSerwera)
{
    std::shared_ptr<void> obj;
    if (DajInterfejs(obj, IID_ISerwerCzasu, QString()))
        return std::static_pointer_cast<ISerwerCzasu>(obj)->BiezacaData();
    if (p_BladGdyBrakSerwera) ZglosBrakInterfejsu(IID_ISerwerCzasu);
    return Date();
}

TNakladkaObiekt* TQVForm::DajNakladkeObiekt()
{
    // Made on first request and then shared by all objects created through QVCreateObject, until
    // BeforeDestruction frees it.
    if (!FNakladkaObiekt) FNakladkaObiekt = TNakladkaObiekt::Create(this);
    return FNakladkaObiekt;
}

TPole* TQVForm::QVCreateObject(const TKlasaPola& p_KlasaObiektu) { return p_KlasaObiektu.Create(DajNakladkeObiekt()); }

std::shared_ptr<IAutoFreePool> TQVForm::DajAutoFreePool()
{
    ZapewnijPuleAutoFree(FAutoFreePool);
    return FAutoFreePool;
}

std::shared_ptr<IAutoFree> TQVForm::NowyAutoFree() { return UtworzAutoFree(); }

// ======================================================================

namespace {

std::function<void(const qv::TOpisKontrolki&)> g_pokazOpisu;

QString TytulKontrolki(TControl* c, const QPoint& wOknie, QWidget* okno)
{
    QWidget* w = c->Widget();
    const QPoint p = w->mapFrom(okno, wOknie);
    if (auto* tv = dynamic_cast<TTreeView*>(c)) {
        QStringList teksty;
        // Walks from the node under the point up to the root, putting each text in front, so Child
        // below Root gives Root\Child. A point beside the nodes gives an empty title.
        for (TTreeNode* n = tv->GetNodeAt(p.x(), p.y()); n; n = n->GetParent()) teksty.prepend(n->GetText());
        return teksty.join(u'\\');
    }
    if (auto* pc = dynamic_cast<TPageControl*>(c))
        if (auto* bar = pc->findChild<QTabBar*>()) {
            // The tab bar is a child with coordinates of its own, so the point is mapped a second
            // time. Beside the tabs the index is -1 and the title empty.
            const int i = bar->tabAt(bar->mapFrom(w, p));
            return i >= 0 ? bar->tabText(i) : QString();
        }
    // The published properties of the controls that have them.
    for (const char* nazwa : {"OpisTekst", "Caption"})
        if (const QVariant v = w->property(nazwa); v.isValid()) return v.toString();
    return u"?"_qs;
}

void PokazOknoOpisu(const qv::TOpisKontrolki& o)
{
    // The message window with the report in its hint; each button copies one
    // part. The program's sources do not travel with it: no button opens them.
    const std::vector<TMsgDlgBtn> przyciski = {mbAbort, mbRetry, mbIgnore, mbAll};
    const QStringList napisy = {u"Do schowka ścieżka"_qs, u"Do schowka klasy"_qs, u"D&o schowka nazwa"_qs,
                                u"Do schowka tytuł"_qs};
    const TModalResult wynik = PokazOknoKomunikatu(tkInformacja, u"Wskazano kontrolkę:"_qs, QString(),
                                                   qv::TekstOpisuKontrolki(o), przyciski, napisy, mbAbort);
    const QString* schowek = nullptr;
    switch (wynik) {
    case mrAbort: schowek = &o.Sciezka; break;
    case mrRetry: schowek = &o.Klasy; break;
    case mrIgnore: schowek = &o.Nazwa; break;
    case mrAll: schowek = &o.Tytul; break;
    default: break;
    }
    if (schowek) Clipboard()->SetAsWideText(*schowek);
}

}  // namespace

namespace qv {

TOpisKontrolki OpiszKontrolke(QWidget* p_Okno, const QPoint& p_Punkt)
{
    TOpisKontrolki o;
    if (!p_Okno) return o;
    QWidget* w = p_Okno->childAt(p_Punkt);
    // Where no child lies under the point, the window itself is described. If no control is found
    // either, the result keeps its null Kontrolka and empty texts.
    TControl* c = FindControl(w ? w : p_Okno);
    if (!c) return o;
    o.Kontrolka = c->Widget();
    o.Nazwa = c->GetName();
    QStringList nazwy, klasy;
    // Climbs the owners and puts each name in front, so a button okno owns through ramka reads
    // okno.ramka.przycisk. The application itself is left out of the path.
    for (TComponent* x = c; x;) {
        nazwy.prepend(x->GetName());
        klasy.prepend(Demangle(typeid(*x).name()));
        TComponent* owner = x->GetOwner();
        if (owner && owner == Application()) {
            // Owned by the application on a tab sheet: on through the sheet.
            auto* ctl = dynamic_cast<TControl*>(x);
            if (auto* ts = ctl ? dynamic_cast<TTabSheet*>(ctl->GetParent()) : nullptr) {
                x = ts;
                continue;
            }
            break;
        }
        x = owner;
    }
    o.Sciezka = nazwy.join(u'.');
    o.Klasy = klasy.join(u'.');
    o.Tytul = UsunZnakiSkrotu(TytulKontrolki(c, p_Punkt, p_Okno));
    return o;
}

QString TekstOpisuKontrolki(const TOpisKontrolki& p_Opis)
{
    // The parts are escaped because a bracket in a caption would otherwise be read as mark-up and
    // spoil the rest of the text.
    return u"[clBlue]"_qs + EscapeMarkup(p_Opis.Sciezka) + u"\r[clGreen]"_qs + EscapeMarkup(p_Opis.Klasy) +
           u"[Size=4]\r[]\ro tytule \"[clGreen]"_qs + EscapeMarkup(p_Opis.Tytul) + u"[]\""_qs;
}

void PokazOpisKontrolki(QWidget* p_Okno, const QPoint& p_Punkt)
{
    const TOpisKontrolki o = OpiszKontrolke(p_Okno, p_Punkt);
    if (g_pokazOpisu)
        g_pokazOpisu(o);
    else
        PokazOknoOpisu(o);
}

void SetPokazOpisKontrolki(std::function<void(const TOpisKontrolki&)> p_Pokaz) { g_pokazOpisu = std::move(p_Pokaz); }

bool TworzoneOknoNiemodalne() { return g_tworzoneNiemodalne > 0; }

bool TrwaUpdateActions() { return g_updateActions > 0; }

TStringList& MagazynPolozenOkien()
{
    // Built on the first call and shared by all windows, so it exists whenever the first one asks,
    // regardless of the order in which globals are initialised.
    static TStringList store;
    return store;
}

}  // namespace qv
