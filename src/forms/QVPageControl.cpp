/*
 * Tab layout code in two layers: free functions in qv that turn a layout into text and back, and a
 * page control that uses them on its real tabs. Loading merges the stored text with the present
 * pages, applies it to a snapshot and then moves, hides and activates tabs to match; saving runs
 * the other way into a map held in memory. Mouse events of the tab bar arrive through an event
 * filter, which drives per-tab hints, Shift-dragging and the menu that shows or hides tabs. Two
 * numberings are in use: positions in the tab bar, and positions among visible tabs only.
 */
#include "QVPageControl.h"

#include "Forms.h"
#include "Hints.h"
#include "QVUnicodeCtrls.h"
#include "SysUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolTip>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace qv {

// Joins one entry per page with '|'. Pages A (active), B (hidden) and C give "A=+0|B=-1|C=2".
// Hidden outranks active, so a page that is both is written with '-'.
QString TabsConfigZUkladu(const UkladZakladek& Strony)
{
    QStringList wpisy;
    for (size_t i = 0; i < Strony.size(); ++i) {
        const StronaUkladu& s = Strony[i];
        const QString znak = !s.Widoczna ? u"-"_qs : s.Aktywna ? u"+"_qs : QString();
        wpisy << s.Nazwa + u'=' + znak + QString::number(i);
    }
    return wpisy.join(u'|');
}

namespace {

// The entries of a layout text, as lines of name=value.
QStringList Wpisy(const QString& Tekst)
{
    // Entries may be separated by '|' or by any kind of line end. CR LF is folded before the lone
    // CR, or each such pair would yield an extra empty entry. One empty entry at the end is
    // dropped, so an empty text gives an empty list.
    QString t = Tekst;
    t.replace(u'|', u'\n');
    t.replace(u"\r\n"_qs, u"\n"_qs);
    t.replace(u'\r', u'\n');
    QStringList linie = t.split(u'\n');
    if (!linie.isEmpty() && linie.last().isEmpty()) linie.removeLast();
    return linie;
}

// An entry without '=' gives an empty name, which ZastosujTabsConfig skips.
QString NazwaWpisu(const QString& Wpis)
{
    const qsizetype r = Wpis.indexOf(u'=');
    return r < 0 ? QString() : Wpis.left(r);
}

}  // namespace

// Applies the entries in text order, each moving its page to the given index, so a later move can
// shift pages placed earlier. Pages the text doesn't name keep their flags.
void ZastosujTabsConfig(UkladZakladek& Strony, const QString& Tekst)
{
    for (const QString& wpis : Wpisy(Tekst)) {
        const QString nazwa = NazwaWpisu(wpis);
        if (nazwa.isEmpty()) continue;
        auto it = std::find_if(Strony.begin(), Strony.end(), [&](const StronaUkladu& s) { return s.Nazwa == nazwa; });
        if (it == Strony.end()) continue;
        const QString wartosc = wpis.mid(nazwa.size() + 1);
        // The sign is a flag, not part of the index: "-2" means hidden at 2. Visibility is read
        // from the text below because "-0" as a number has no sign left.
        const int64_t indeks = std::abs(static_cast<int64_t>(StrToInt(wartosc)));
        StronaUkladu strona = *it;
        strona.Widoczna = !wartosc.startsWith(u'-');
        // Only one page may be active, so '+' first clears the flag on all the others. Without a
        // sign the page keeps the active flag it had.
        if (wartosc.startsWith(u'+'))
            for (StronaUkladu& s : Strony) s.Aktywna = false;
        if (wartosc.startsWith(u'+')) strona.Aktywna = true;
        const auto skad = it - Strony.begin();
        // The index is checked against the size before the erase, so afterwards it is at most the
        // end position, which insert accepts. With a larger index the page takes its new flags but
        // stays where it is.
        if (indeks < static_cast<int64_t>(Strony.size())) {
            Strony.erase(it);
            Strony.insert(Strony.begin() + indeks, strona);
        } else {
            Strony[static_cast<size_t>(skad)] = strona;
        }
    }
}

// Adds an entry for each page the saved text lacks, at that page's present index, and leaves saved
// entries as they are. Saved "A=+0|C=1" with an inactive, visible B at index 1 becomes
// "A=+0|B=1|C=1". An empty saved text yields the whole present layout.
QString ScalTabsConfig(const QString& Zapisany, const UkladZakladek& Strony)
{
    QStringList wpisy = Wpisy(Zapisany);
    for (size_t i = 0; i < Strony.size(); ++i) {
        const StronaUkladu& s = Strony[i];
        const bool jest = std::any_of(wpisy.begin(), wpisy.end(),
                                      [&](const QString& w) { return NazwaWpisu(w) == s.Nazwa; });
        if (jest) continue;
        const QString wpis = s.Nazwa + u'=' +
                             (!s.Widoczna ? u"-"_qs
                              : s.Aktywna ? u"+"_qs
                                          : QString()) +
                             QString::number(i);
        if (static_cast<qsizetype>(i) < wpisy.size())
            wpisy.insert(static_cast<qsizetype>(i), wpis);
        else
            wpisy.append(wpis);
    }
    return wpisy.join(u'|');
}

// Owners come outermost first. For owners Form1 and Frame2 and the name pc, the full path gives
// "Form1.Frame2\pc" and the short form "Frame2\pc"; with no owner it is "nil\pc". A ConfigGUID
// replaces the owner part in both forms.
QString KluczUkladuZakladek(const QString& ConfigGUID, bool PelnaSciezka, const QStringList& WlascicieleOdZewnatrz,
                            const QString& Nazwa)
{
    QString klucz = ConfigGUID;
    if (klucz.isEmpty())
        klucz = PelnaSciezka ? WlascicieleOdZewnatrz.join(u'.')
                             : (WlascicieleOdZewnatrz.isEmpty() ? QString() : WlascicieleOdZewnatrz.last());
    if (klucz.isEmpty()) klucz = u"nil"_qs;
    return klucz + u'\\' + Nazwa;
}

// Replaces the ASCII digits right before the first dot: "3. Opis" with 2 becomes "2. Opis". From
// 10 on, digits and dot are both left out, giving " Opis". A caption with no dot, or no digit
// before it, comes back unchanged.
QString PrzenumerowanyNaglowek(const QString& Naglowek, int Numer)
{
    const qsizetype kropka = Naglowek.indexOf(u'.');
    if (kropka < 0) return Naglowek;
    qsizetype start = kropka;
    while (start > 0 && Naglowek[start - 1].isDigit() && Naglowek[start - 1].unicode() < 128) --start;
    if (start == kropka) return Naglowek;
    if (Numer >= 10) return Naglowek.left(start) + Naglowek.mid(kropka + 1);
    return Naglowek.left(start) + QString::number(Numer) + Naglowek.mid(kropka);
}

// With no list every tab gets the default. With a list, a blank entry falls back to the default,
// but an index outside the list gives an empty hint.
QString PodpowiedzZakladki(const QStringList& TabHints, const QString& Domyslna, int Zakladka)
{
    if (TabHints.isEmpty()) return Domyslna;
    if (Zakladka < 0 || Zakladka >= TabHints.size()) return QString();
    const QString p = TabHints[Zakladka];
    return p.trimmed().isEmpty() ? Domyslna : p;
}

namespace {
std::map<QString, QString>& Uklady()
{
    // Built on first use and kept for the life of the process, so a layout outlasts the control
    // that saved it.
    static std::map<QString, QString> uklady;
    return uklady;
}
}  // namespace

// An unknown key gives an empty text, which ScalTabsConfig then fills from the present pages.
QString DajZapisanyUkladZakladek(const QString& Klucz)
{
    auto it = Uklady().find(Klucz);
    return it == Uklady().end() ? QString() : it->second;
}

void ZapiszUkladZakladek(const QString& Klucz, const QString& Uklad) { Uklady()[Klucz] = Uklad; }

void WyczyscUkladyZakladek() { Uklady().clear(); }

}  // namespace qv

// ---- TQVPageControl

TQVPageControl::TQVPageControl(TComponent* AOwner, TControl* AParent) : TPageControl(AOwner, AParent)
{
    // The tab bar is a child widget with mouse events of its own, so they are caught by a filter.
    // Tracking is needed for moves without a pressed button, on which the tab hints depend.
    tabBar()->installEventFilter(this);
    tabBar()->setMouseTracking(true);
}

TQVPageControl::~TQVPageControl() = default;

TControl* TQVPageControl::GetSasiad(int Index) const
{
    return DajSasiada(const_cast<TQVPageControl*>(this), FSasiedzi, Index);
}

void TQVPageControl::SetSasiad(int Index, TControl* Value) { UstawSasiada(this, FSasiedzi, Value, Index); }

void TQVPageControl::SetPCOptions(TQVPCOptions v)
{
    // Only a change of pcTabOnOff creates or frees the menu. While loading nothing is done here,
    // as Loaded creates the menu from the final options.
    const bool menu = (v & pcTabOnOff) != (FPCOptions & pcTabOnOff);
    FPCOptions = v;
    if (!menu || IsLoading()) return;
    if (v & pcTabOnOff)
        UtworzMenuZakladek();
    else
        ZwolnijMenuZakladek();
}

qv::UkladZakladek TQVPageControl::Uklad() const
{
    qv::UkladZakladek uklad;
    for (int i = 0; i < PageCount(); ++i) uklad.push_back({Pages(i)->GetName(), isTabVisible(i), i == currentIndex()});
    return uklad;
}

// Expects a layout made from this control's own pages, as SetTabsConfig supplies: the visibility
// loop matches entries to tabs by position, not by name.
void TQVPageControl::UstawUklad(const qv::UkladZakladek& Uklad)
{
    TTabSheet* aktywna = nullptr;
    for (size_t cel = 0; cel < Uklad.size(); ++cel) {
        int skad = -1;
        for (int i = 0; i < PageCount(); ++i)
            if (Pages(i)->GetName() == Uklad[cel].Nazwa) skad = i;
        if (skad < 0) continue;
        // Positions are filled from the left, so a page still to be placed comes from further
        // right and the ones already set stay put.
        if (skad != static_cast<int>(cel)) tabBar()->moveTab(skad, static_cast<int>(cel));
        TTabSheet* strona = Pages(static_cast<int>(cel));
        if (Uklad[cel].Aktywna) aktywna = strona;
    }
    for (size_t i = 0; i < Uklad.size() && static_cast<int>(i) < PageCount(); ++i)
        setTabVisible(static_cast<int>(i), Uklad[i].Widoczna);
    // Activated last, because hiding the current tab makes Qt choose another one.
    if (aktywna && aktywna != GetActivePage()) SetActivePage(aktywna);
}

QString TQVPageControl::GetTabsConfig() const { return qv::TabsConfigZUkladu(Uklad()); }

void TQVPageControl::SetTabsConfig(const QString& v)
{
    // The text edits a snapshot of the present layout, so it may name just some of the pages.
    qv::UkladZakladek uklad = Uklad();
    qv::ZastosujTabsConfig(uklad, v);
    UstawUklad(uklad);
}

QString TQVPageControl::KluczKonfiguracji() const
{
    QStringList wlasciciele;
    // Prepending while walking up puts the outermost owner first; the application itself is left
    // out. The key rests on component names, so renaming an owner or this control loses sight of a
    // layout saved earlier.
    for (TComponent* o = GetOwner(); o && !dynamic_cast<TApplication*>(o); o = o->GetOwner())
        wlasciciele.prepend(o->GetName());
    if (!(FPCOptions & pcFullPathConfig) && !wlasciciele.isEmpty()) wlasciciele = QStringList{wlasciciele.last()};
    return qv::KluczUkladuZakladek(FConfigGUID, FPCOptions & pcFullPathConfig, wlasciciele, GetName());
}

void TQVPageControl::LoadTabConfig()
{
    QString tekst = qv::DajZapisanyUkladZakladek(KluczKonfiguracji());
    try {
        tekst = qv::ScalTabsConfig(tekst, Uklad());
    } catch (const std::exception&) {
        // A broken stored text is applied as it is.
    }
    SetTabsConfig(tekst);
}

void TQVPageControl::SaveTabConfig() { qv::ZapiszUkladZakladek(KluczKonfiguracji(), GetTabsConfig()); }

// Walks the active page in tab order and prefers the first control that implements IQVKontrolka,
// falling back on the first control found.
void TQVPageControl::FokusNaPierwszaWgTaborder()
{
    TTabSheet* strona = GetActivePage();
    if (!strona) return;
    TControl* pierwsza = nullptr;
    TControl* zSasiadami = nullptr;
    for (TControl* c = strona->FindNextControl(nullptr, true, false); c;) {
        if (!pierwsza) pierwsza = c;
        if (dynamic_cast<IQVKontrolka*>(c)) {
            zSasiadami = c;
            break;
        }
        c = strona->FindNextControl(c, true, false);
        // The search wraps round at the end of the page, so meeting the first control again ends
        // the loop.
        if (c == pierwsza) break;
    }
    TControl* cel = zSasiadami ? zSasiadami : pierwsza;
    if (!cel || !PrzejdzDoSasiada(cel, qv::sasSam)) return;
    // When the text is wider than the box, the cursor goes to the start so that the beginning is
    // what shows.
    if (auto* edit = dynamic_cast<QLineEdit*>(cel->Widget());
        edit && edit->fontMetrics().horizontalAdvance(edit->text()) > edit->contentsRect().width())
        edit->setCursorPosition(0);
}

void TQVPageControl::RenumerujZakladki()
{
    int numer = 0;
    for (int i = 0; i < PageCount(); ++i) {
        // Hidden tabs use up no number: "1. A", hidden "2. B" and "3. C" leave A as 1 and make C
        // "2. C".
        if (!isTabVisible(i)) continue;
        TTabSheet* strona = Pages(i);
        strona->SetText(qv::PrzenumerowanyNaglowek(strona->GetText(), ++numer));
    }
}

// True only if the page really became active through this call; null, the page already active and
// a page of another control give false.
bool TQVPageControl::UstawZakladke(TTabSheet* p_Zakladka)
{
    if (!p_Zakladka || p_Zakladka == GetActivePage() || p_Zakladka->GetPageControl() != this) return false;
    SetActivePage(p_Zakladka);
    return GetActivePage() == p_Zakladka;
}

// Counts visible tabs only: with A, a hidden B and C, index 1 is C. A negative or too large index
// gives null.
TTabSheet* TQVPageControl::GetVisiblePage(int p_Index) const
{
    int n = -1;
    for (int i = 0; i < PageCount(); ++i)
        if (isTabVisible(i) && ++n == p_Index) return Pages(i);
    return nullptr;
}

bool TQVPageControl::CanShowTab(int TabIndex) const
{
    TTabSheet* strona = GetVisiblePage(TabIndex);
    return strona && strona->GetEnabled();
}

void TQVPageControl::SetTabIndex(int TabIndex)
{
    // Blocks a nested call made while the page is changing. The flag is also reset when the change
    // throws, or no later call would get through.
    if (TrwaZmiana) return;
    TTabSheet* strona = GetVisiblePage(TabIndex);
    if (!strona || IsDestroying()) return;
    TrwaZmiana = true;
    try {
        SetActivePage(strona);
    } catch (...) {
        TrwaZmiana = false;
        throw;
    }
    TrwaZmiana = false;
}

// The reverse of GetVisiblePage: with A, a hidden B and C, bar index 2 gives 1. A hidden tab or a
// point off the tabs (-1) gives -1.
int TQVPageControl::ZakladkaWidoczna(int IndeksTabBar) const
{
    if (IndeksTabBar < 0 || !isTabVisible(IndeksTabBar)) return -1;
    int n = 0;
    for (int i = 0; i < IndeksTabBar; ++i)
        if (isTabVisible(i)) ++n;
    return n;
}

TPopupMenu* TQVPageControl::GetPopupMenu() const
{
    // FKlikNaglowka tells whether the last click was a right click on the tab bar; only then does
    // the tab menu replace the assigned one.
    if (FKlikNaglowka && (FPCOptions & pcTabOnOff) && FMenuZakladek) return FMenuZakladek;
    return FPopupMenu;
}

void TQVPageControl::SetPopupMenu(TPopupMenu* v)
{
    // The notification is moved from the old menu to the new one, so that Notification can clear
    // the pointer when the menu is freed first.
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = v;
    if (v) v->FreeNotification(this);
}

void TQVPageControl::UtworzMenuZakladek()
{
    if (FMenuZakladek || (GetComponentState() & csDesigning)) return;
    FMenuZakladek = qv::Create<TQVPopupMenu>(this);
    // The items are filled in at each popup, so page changes in between need no upkeep of the
    // menu.
    FMenuZakladek->OnPopup = [this](TObject*) { OdswiezMenuZakladek(); };
}

void TQVPageControl::ZwolnijMenuZakladek()
{
    if (!FMenuZakladek) return;
    TQVPopupMenu* menu = FMenuZakladek;
    // Cleared before Free, so code that runs during the freeing finds no menu.
    FMenuZakladek = nullptr;
    menu->Free();
}

void TQVPageControl::OdswiezMenuZakladek()
{
    if (!FMenuZakladek) return;
    TMenuItem* korzen = FMenuZakladek->Items();
    const int n = PageCount();
    int widoczne = 0;
    for (int i = 0; i < n; ++i)
        if (isTabVisible(i)) ++widoczne;
    // Existing items are reused by position and surplus ones removed from the end. The tag holds
    // the page index for KliknietoPozycjeMenu. With a single visible tab its item is disabled, so
    // that it can't be hidden.
    for (int i = 0; i < n; ++i) {
        TMenuItem* pozycja = i < korzen->Count() ? korzen->Items(i) : nullptr;
        if (!pozycja) {
            pozycja = qv::Create<TMenuItem>(FMenuZakladek);
            pozycja->OnClick = [this](TObject* s) { KliknietoPozycjeMenu(s); };
            korzen->Add(pozycja);
        }
        pozycja->SetCaption(Pages(i)->GetText());
        pozycja->SetTag(i);
        pozycja->SetChecked(isTabVisible(i));
        pozycja->SetEnabled(!(isTabVisible(i) && widoczne == 1));
    }
    while (korzen->Count() > n) {
        TMenuItem* zbedna = korzen->Items(korzen->Count() - 1);
        korzen->Remove(zbedna);
        zbedna->Free();
    }
}

void TQVPageControl::KliknietoPozycjeMenu(TObject* Sender)
{
    auto* pozycja = dynamic_cast<TMenuItem*>(Sender);
    if (!pozycja) return;
    const int i = static_cast<int>(pozycja->GetTag());
    // The tag dates from the last popup, so it is checked against the present number of pages.
    if (i < 0 || i >= PageCount()) return;
    const bool pokaz = !isTabVisible(i);
    if (!pokaz) {
        int widoczne = 0;
        for (int j = 0; j < PageCount(); ++j)
            if (isTabVisible(j)) ++widoczne;
        if (widoczne <= 1) return;  // the last visible tab stays
    }
    Pages(i)->SetTabVisible(pokaz);
}

void TQVPageControl::Loaded()
{
    TPageControl::Loaded();
    if (FPCOptions & pcAutoConfig) LoadTabConfig();
    if (FPCOptions & pcTabOnOff) UtworzMenuZakladek();
}

void TQVPageControl::BeforeDestruction()
{
    if (!(GetComponentState() & csDesigning) && (FPCOptions & pcAutoConfig) && !FUkladZapisany) {
        // Set before saving, so that the removal of pages that follows doesn't store a shorter
        // layout over this one.
        FUkladZapisany = true;
        qv::Guarded(this, [this] { SaveTabConfig(); });
    }
    TPageControl::BeforeDestruction();
}

void TQVPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TPageControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    ZerujUsunietegoSasiada(AComponent, Operation, FSasiedzi);
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (AComponent == FMenuZakladek) FMenuZakladek = nullptr;
    // The window goes: its pages are freed before this control, so the
    // layout is saved while the first of them is still in place.
    if (auto* strona = dynamic_cast<TTabSheet*>(AComponent); strona && strona->GetPageControl() == this &&
                                                             IsDestroying() && (FPCOptions & pcAutoConfig) &&
                                                             !FUkladZapisany) {
        FUkladZapisany = true;
        SaveTabConfig();
    }
}

void TQVPageControl::tabInserted(int index)
{
    TPageControl::tabInserted(index);
    // Asks for a notice when the page is freed, whoever owns it; Notification uses it to save the
    // layout in time.
    if (auto* strona = dynamic_cast<TTabSheet*>(widget(index))) strona->FreeNotification(this);
}

void TQVPageControl::Change()
{
    TPageControl::Change();
    if (!IsDestroying()) FokusNaPierwszaWgTaborder();
}

// A key press clears FKlikNaglowka, so a menu called from the keyboard is the assigned one.
// Setting Key to 0 marks the key as used.
void TQVPageControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    FKlikNaglowka = false;
    TPageControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
        // Left and Right go to a neighbour only when no tab is visible.
        if (GetVisiblePage(0)) return;  // the tabs take it
        PrzejdzDoSasiada(this, Key == VK_LEFT ? qv::sasLewo : qv::sasPrawo);
        Key = 0;
        break;
    case VK_UP:
        PrzejdzDoSasiada(this, qv::sasGora);
        Key = 0;
        break;
    case VK_DOWN:
        if (GetActivePage()) {
            FokusNaPierwszaWgTaborder();
            Key = 0;
        }
        break;
    default: break;
    }
}

bool TQVPageControl::DialogKey(uint16_t Key, TShiftState Shift)
{
    // Calls TControl directly, stepping over the page control's own handling of Ctrl+Tab.
    if (Key == VK_TAB && (Shift & ssCtrl) && (FPCOptions & pcDontUseCtrlTab)) return TControl::DialogKey(Key, Shift);
    return TPageControl::DialogKey(Key, Shift);
}

void TQVPageControl::keyPressEvent(QKeyEvent* e)
{
    // The tab widget turns pages on Ctrl+Tab itself.
    const bool ctrlTab = (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
                         (e->modifiers() & Qt::ControlModifier);
    if (ctrlTab && (FPCOptions & pcDontUseCtrlTab)) {
        // An ignored key event travels on to the parent widget, which can then use Ctrl+Tab
        // itself.
        e->ignore();
        return;
    }
    TPageControl::keyPressEvent(e);
}

void TQVPageControl::UstawPodpowiedzZakladki(int Zakladka)
{
    // The control's own hint is kept once, at the first tab entered; later tabs must not overwrite
    // it with a tab's hint.
    if (!FOldHintInitiated) {
        FOldHint = GetHint();
        FOldHintInitiated = true;
    }
    const QString podpowiedz = qv::PodpowiedzZakladki(FTabHints, FDefaultTabsHint, Zakladka);
    if (podpowiedz == GetHint()) return;
    // Must be worked out before SetHint, as it compares the hint on show with the old text. A hint
    // on show is cancelled because its text no longer fits the tab.
    const bool pokazana = qv::HintOf(this) == GetHint() && !GetHint().isEmpty() && qv::HintShown();
    SetHint(podpowiedz);
    if (pokazana) qv::CancelHint();
}

void TQVPageControl::PrzywrocPodpowiedz()
{
    if (!FOldHintInitiated) return;
    // Resetting the flag makes the next hover read the control's hint afresh, including one set in
    // the meantime.
    FOldHintInitiated = false;
    if (GetHint() != FOldHint) SetHint(FOldHint);
}

bool TQVPageControl::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Leave: PrzywrocPodpowiedz(); break;
    case QEvent::ToolTip:
        // Taking the event keeps Qt from passing it on to the parent, whose hint would otherwise
        // appear.
        if (FNoParentHint && GetHint().isEmpty()) return true;
        break;
    default: break;
    }
    return TPageControl::HandleEvent(e);
}

bool TQVPageControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tabBar()) return TPageControl::eventFilter(watched, event);
    bool wynik = false;
    qv::Guarded(this, [&] { wynik = TabBarEvent(event); });
    return wynik;
}

bool TQVPageControl::TabBarEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        FKlikNaglowka = m->button() == Qt::RightButton;
        if (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ShiftModifier)) {
            FPrzeciaganie = true;
            return true;  // no tab change while dragging
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) return false;
        // Ends a Shift-drag: the active page moves to the tab under the cursor, whichever tab was
        // pressed. With A active, A, B, C dropped on C becomes B, C, A. A drop outside the tabs
        // changes nothing.
        if (FPrzeciaganie) {
            FPrzeciaganie = false;
            const int cel = tabBar()->tabAt(m->position().toPoint());
            const int skad = GetActivePageIndex();
            if (cel >= 0 && skad >= 0 && cel != skad) tabBar()->moveTab(skad, cel);
            return true;
        }
        // A click on the tab already active causes no page change, so the focus is moved into the
        // page from here too.
        FokusNaPierwszaWgTaborder();
        return false;
    }
    case QEvent::Leave: PrzywrocPodpowiedz(); return false;
    case QEvent::MouseMove: {
        if (!GetShowHint()) return false;
        // Hints are looked up by position among visible tabs, so a hidden tab takes no entry of
        // FTabHints.
        const int zakladka = ZakladkaWidoczna(tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        if (zakladka >= 0)
            UstawPodpowiedzZakladki(zakladka);
        else
            PrzywrocPodpowiedz();
        return false;
    }
    case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(event);
        FKlikNaglowka = true;
        // Without the tab menu the event goes on to the usual handling.
        if (!(FPCOptions & pcTabOnOff) || !FMenuZakladek) return false;
        const QPoint p = c->globalPos();
        FMenuZakladek->Popup(p.x(), p.y());
        return true;
    }
    default: return false;
    }
}
