/*
 * Keeps the registry of open modeless windows and mirrors it in a menu. One state, made on first
 * use, holds a plain list, two dictionaries keyed by class name, and the plug-in windows known by
 * a handle number. Registering adds to one of these and makes a menu entry; a form's destruction
 * is watched too, so that its death undoes both just as unregistering does. Enabling and closing
 * walk the same lists, and since a window may unregister while it answers, they work on copies or
 * look entries up again.
 */
#include "ObslugaOkienNiemodalnych.h"

#include "Forms.h"
#include "GuardedConnect.h"
#include "Menus.h"
#include "Messages.h"
#include "Object.h"
#include "QVFormBazowe.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <typeinfo>
#include <vector>

QV_DEFINICJA_KLASY(TOknoPluginu, "ObslugaOkienNiemodalnych", QV_TABELA_POL(TOknoPluginu_POLA));
QV_DEFINICJA_KLASY(TListaOknoPluginu, "ObslugaOkienNiemodalnych", &TOknoPluginu::Klasa);

TOknoPluginu* TListaOknoPluginu::DodajOknoPluginu(TOknoPluginu* p_NowyElem, int32_t p_Gdzie)
{
    return static_cast<TOknoPluginu*>(DodajObiekt(p_NowyElem, p_Gdzie < 0 ? KONIEC_LISTY : p_Gdzie));
}

namespace {

const QString kZamknijWszystkie = QStringLiteral("Zamknij wszystkie otwarte okna");

struct TWpisKlasy {
    QString Klasa;
    QPointer<QWidget> Okno;
};

// A menu entry: the window it stands for, or the plug-in window's handle.
struct TWpisMenu {
    QPointer<TMenuItem> Pozycja;
    QPointer<QWidget> Okno;
    // Tells the two kinds apart: 0 for a form's entry, the plug-in window's number otherwise, and
    // then Okno is null.
    int64_t Handle = 0;
};

// Owns none of the windows or menu items. Straznik stands last so that it is destroyed first,
// which cuts the signal connections before the lists go.
struct TStan {
    std::vector<QPointer<QWidget>> Okna;
    std::vector<TWpisKlasy> WgKlasy;
    std::vector<TWpisKlasy> Ramki;
    qv::Wlasny<TListaOknoPluginu> Pluginy;
    TQVDelegate<TWyrejestrujOknoPluginuEvent> ZdarzenieWyrejestrowania;
    std::shared_ptr<IHostPluginow> Host;
    QPointer<TMenuItem> PozycjaMenuOkien;
    QPointer<QWidget> OstatnioZaznaczone;
    std::vector<TWpisMenu> Menu;
    // Receives the windows' destroyed signals; freed with the state.
    std::unique_ptr<QObject> Straznik = std::make_unique<QObject>();
};

TStan*& StanPtr()
{
    static TStan* stan = nullptr;
    return stan;
}

TStan& Stan()
{
    TStan*& s = StanPtr();
    if (!s) s = new TStan;
    return *s;
}

TListaOknoPluginu& Pluginy()
{
    TStan& s = Stan();
    // Only registration comes through here; the other methods test s.Pluginy, so that asking makes
    // no list.
    if (!s.Pluginy) s.Pluginy = qv::Utworz<TListaOknoPluginu>();
    return *s.Pluginy;
}

// Held as widgets: a window being destroyed is no longer a form, and only
// live ones are seen as forms again.
TForm* Forma(const QPointer<QWidget>& p_Okno) { return static_cast<TForm*>(p_Okno.data()); }

// The name of the most derived class, read from the live object: the pointer must not be null, and
// during a base constructor the name would still be that of the base.
QString KlasaOkna(const TForm* p_Okno) { return qv::Demangle(typeid(*p_Okno).name()); }

int IndeksPluginu(int64_t p_Handle)
{
    TStan& s = Stan();
    if (!s.Pluginy) return -1;
    for (int32_t i = 0; i < s.Pluginy->GetIleObiektow(); ++i)
        if (s.Pluginy->GetOknaPluginow(i)->GetHandle() == p_Handle) return i;
    return -1;
}

// ---- the window menu

void ZamknijWszystkieZMenu(TObject*)
{
    TObslugaOkienNiemodalnych::ZamknijOkna();
    if (TMenuItem* pozycja = Stan().PozycjaMenuOkien) pozycja->SetEnabled(false);
}

// A menu item freed together with its owner leaves a null Pozycja here. Code that dereferences
// Pozycja runs this first.
void UsunPusteWpisyMenu()
{
    std::erase_if(Stan().Menu, [](const TWpisMenu& w) { return !w.Pozycja; });
}

void DodajWpisMenu(TForm* p_Okno, TOknoPluginu* p_Plugin)
{
    TStan& s = Stan();
    TMenuItem* pozycja = s.PozycjaMenuOkien;
    if (!pozycja) return;
    TComponent* wlasciciel = pozycja->GetOwner() ? pozycja->GetOwner() : pozycja;
    // Visibility doubles as the sign that the two fixed entries exist, so the item has to start
    // hidden; the first window then brings in the close-all entry and the separator.
    if (!pozycja->GetVisible()) {
        auto* zamknij = new TMenuItem(wlasciciel);
        zamknij->SetCaption(kZamknijWszystkie);
        zamknij->OnClick = ZamknijWszystkieZMenu;
        pozycja->Add(zamknij);
        auto* linia = new TMenuItem(wlasciciel);
        linia->SetCaption(QStringLiteral("-"));
        pozycja->Add(linia);
        pozycja->SetVisible(true);
    }
    pozycja->SetEnabled(true);

    auto* wpis = new TMenuItem(wlasciciel);
    wpis->SetCaption(p_Okno ? p_Okno->GetCaption() : p_Plugin ? p_Plugin->GetTytulOkna() : QStringLiteral("?"));
    wpis->SetRadioItem(true);
    const int64_t handle = p_Plugin ? p_Plugin->GetHandle() : 0;
    // The click handler holds a weak pointer and a copy of the number, not the p_Plugin object,
    // which may be freed before the click.
    const QPointer<QWidget> okno = p_Okno;
    wpis->OnClick = [okno, handle](TObject*) {
        if (okno)
            TObslugaOkienNiemodalnych::AktywujOkno(Forma(okno));
        else if (handle)
            SendMessage(TObslugaOkienNiemodalnych::OknoUchwytu(handle), qv::QVM().ActivateForm);
    };
    pozycja->Add(wpis);
    wpis->SetChecked(true);
    s.Menu.push_back({wpis, p_Okno, handle});
}

void UsunWpisMenu(const std::function<bool(const TWpisMenu&)>& p_Czyj)
{
    TStan& s = Stan();
    UsunPusteWpisyMenu();
    const auto it = std::find_if(s.Menu.begin(), s.Menu.end(), p_Czyj);
    if (it == s.Menu.end()) return;
    delete it->Pozycja.data();
    s.Menu.erase(it);
    // Two children are the fixed entries alone: with one window open the count falls from 3 to 2,
    // and the item is disabled but stays visible.
    if (TMenuItem* pozycja = s.PozycjaMenuOkien; pozycja && pozycja->Count() <= 2) pozycja->SetEnabled(false);
}

void UsunWpisOkna(const TForm* p_Okno)
{
    UsunWpisMenu([p_Okno](const TWpisMenu& w) { return w.Okno == p_Okno; });
}

// A window freed while registered leaves every list and the menu. The
// signal comes from the widget's destructor, before the weak pointers
// clear: entries are matched by address.
void PilnujOkna(TForm* p_Okno)
{
    TStan& s = Stan();
    qv::Connect(p_Okno, &QObject::destroyed, s.Straznik.get(), [](QObject* p_Obiekt) {
        TStan& st = Stan();
        const auto jego = [p_Obiekt](const QPointer<QWidget>& o) { return o.isNull() || o.get() == p_Obiekt; };
        std::erase_if(st.Okna, jego);
        std::erase_if(st.WgKlasy, [&](const TWpisKlasy& w) { return jego(w.Okno); });
        std::erase_if(st.Ramki, [&](const TWpisKlasy& w) { return jego(w.Okno); });
        if (jego(st.OstatnioZaznaczone)) st.OstatnioZaznaczone = nullptr;
        // Only entries with handle 0 are marked, because a plug-in entry has a null Okno by nature
        // and would match as well.
        for (TWpisMenu& w : st.Menu)
            if (w.Handle == 0 && jego(w.Okno)) w.Okno = nullptr;
        // UsunWpisMenu takes one entry per call, and a window registered in two lists has two, so
        // this repeats until none is left. Testing Pozycja too makes sure that each round removes
        // something.
        while (std::any_of(st.Menu.begin(), st.Menu.end(),
                           [](const TWpisMenu& w) { return w.Pozycja && !w.Okno && w.Handle == 0; }))
            UsunWpisMenu([](const TWpisMenu& w) { return w.Pozycja && !w.Okno && w.Handle == 0; });
    });
}

bool WLiscie(const TForm* p_Okno)
{
    const auto& okna = Stan().Okna;
    return std::find(okna.begin(), okna.end(), p_Okno) != okna.end();
}

TWpisKlasy* Wpis(std::vector<TWpisKlasy>& p_Wpisy, const QString& p_Klasa)
{
    for (TWpisKlasy& w : p_Wpisy)
        if (w.Okno && w.Klasa == p_Klasa) return &w;
    return nullptr;
}

// The window under the class; one registered there before leaves the menu.
void RejestrujWSlowniku(std::vector<TWpisKlasy>& p_Wpisy, const QString& p_Klasa, TForm* p_Okno)
{
    if (TWpisKlasy* w = Wpis(p_Wpisy, p_Klasa)) {
        // A second window of the same class takes over the entry; the first stays open but is no
        // longer known under this class. UsunWpisOkna changes the menu list alone, so w stays
        // valid.
        UsunWpisOkna(Forma(w->Okno));
        w->Okno = p_Okno;
    } else {
        p_Wpisy.push_back({p_Klasa, p_Okno});
    }
    PilnujOkna(p_Okno);
    DodajWpisMenu(p_Okno, nullptr);
}

// Closes the windows of a dictionary; false when one stayed registered.
bool ZamknijSlownik(std::vector<TWpisKlasy>& p_Wpisy)
{
    std::erase_if(p_Wpisy, [](const TWpisKlasy& w) { return !w.Okno; });
    // Copied because Close can make a window unregister and so change p_Wpisy during the walk.
    std::vector<QPointer<QWidget>> okna;
    for (const TWpisKlasy& w : p_Wpisy) okna.push_back(w.Okno);
    for (const QPointer<QWidget>& okno : okna) {
        if (!okno) continue;
        Forma(okno)->Close();
        // A window counts as closed when it was freed or taken off the list; one merely hidden but
        // still registered counts as a refusal and stops the run.
        const bool zostalo = okno && std::any_of(p_Wpisy.begin(), p_Wpisy.end(),
                                                 [&](const TWpisKlasy& w) { return w.Okno == okno; });
        if (zostalo) return false;
    }
    return true;
}

}  // namespace

// ---- registration

void TObslugaOkienNiemodalnych::RejestrujOkno(TForm* p_Okno, const QString&)
{
    QV_ASSERT(!WLiscie(p_Okno), QStringLiteral("nie można zarejestrować ponownie tego samego okna niemodalnego"));
    Stan().Okna.emplace_back(p_Okno);
    PilnujOkna(p_Okno);
    DodajWpisMenu(p_Okno, nullptr);
}

void TObslugaOkienNiemodalnych::RejestrujOknoWgKlasy(TForm* p_Okno, const QString&)
{
    RejestrujWSlowniku(Stan().WgKlasy, KlasaOkna(p_Okno), p_Okno);
}

void TObslugaOkienNiemodalnych::RejestrujRamke(const QString& p_KlasaRamki, TForm* p_Okno, const QString&)
{
    RejestrujWSlowniku(Stan().Ramki, p_KlasaRamki, p_Okno);
}

void TObslugaOkienNiemodalnych::RejestrujOknoPluginu(int64_t p_Handle, const QString& p_Plugin,
                                                     const QString& p_IdentOkna, const QString& p_TytulOkna,
                                                     const QString& p_NazwaOkna, const QString& p_KlasaOkna)
{
    TOknoPluginu* okno = Pluginy().DodajOknoPluginu();
    // The model has no setter of 64-bit fields: the value goes in directly.
    static_cast<TPoleInt64*>(okno->DajPoleNr(0))->Wartosc = p_Handle;
    // The direct write bypasses the model, so field 0 has to be marked as filled separately.
    okno->UstawMaWartoscNr(0, true);
    okno->SetPlugin(p_Plugin);
    okno->SetIdentOkna(p_IdentOkna);
    okno->SetTytulOkna(p_TytulOkna);
    okno->SetNazwaOkna(p_NazwaOkna);
    okno->SetKlasaOkna(p_KlasaOkna);
    // Last, since the entry copies the title and the handle set above.
    DodajWpisMenu(nullptr, okno);
}

void TObslugaOkienNiemodalnych::WyrejestrujOkno(TForm* p_Okno)
{
    std::erase(Stan().Okna, p_Okno);
    UsunWpisOkna(p_Okno);
}

void TObslugaOkienNiemodalnych::WyrejestrujOknoWgKlasy(TForm* p_Okno)
{
    std::erase_if(Stan().WgKlasy, [p_Okno](const TWpisKlasy& w) { return w.Okno == p_Okno; });
    UsunWpisOkna(p_Okno);
}

void TObslugaOkienNiemodalnych::WyrejestrujRamke(const QString& p_KlasaRamki)
{
    auto& ramki = Stan().Ramki;
    const auto it = std::find_if(ramki.begin(), ramki.end(),
                                 [&](const TWpisKlasy& w) { return w.Klasa == p_KlasaRamki; });
    if (it == ramki.end()) return;
    const QPointer<QWidget> okno = it->Okno;
    ramki.erase(it);
    UsunWpisOkna(Forma(okno));
}

// The order counts: the menu entry goes first, then the handlers run while the plug-in window's
// object still exists, then the object is removed. An unknown handle is ignored.
void TObslugaOkienNiemodalnych::WyrejestrujOknoPluginu(int64_t p_Handle)
{
    const int i = IndeksPluginu(p_Handle);
    if (i < 0) return;
    TStan& s = Stan();
    UsunWpisMenu([p_Handle](const TWpisMenu& w) { return !w.Okno && w.Handle == p_Handle; });
    if (s.ZdarzenieWyrejestrowania.Hooked())
        for (const auto& h : s.ZdarzenieWyrejestrowania) {
            // A handler may have removed the entry already.
            const int j = IndeksPluginu(p_Handle);
            if (j < 0) break;
            h.Call(s.Pluginy->GetOknaPluginow(j));
        }
    // Looked up again, since a handler may have removed this entry or shifted it.
    if (const int j = IndeksPluginu(p_Handle); j >= 0) s.Pluginy->UsunObiekt(j);
    // With the last plug-in window the host is let go; ObsluzOnIdle fetches it anew when needed.
    if (s.Pluginy->GetIleObiektow() == 0) s.Host.reset();
}

std::shared_ptr<IQVDelegate<TWyrejestrujOknoPluginuEvent>> TObslugaOkienNiemodalnych::WyrejestrujOknoPluginuEvent()
{
    return Stan().ZdarzenieWyrejestrowania;
}

// ---- queries

bool TObslugaOkienNiemodalnych::ZarejestrowanoOkno(TForm* p_Okno) { return p_Okno && WLiscie(p_Okno); }

bool TObslugaOkienNiemodalnych::ZarejestrowanoOknoWgKlasy(const QString& p_KlasaOkna, TForm*& p_Okno)
{
    const TWpisKlasy* w = Wpis(Stan().WgKlasy, p_KlasaOkna);
    p_Okno = w ? Forma(w->Okno) : nullptr;
    return p_Okno != nullptr;
}

bool TObslugaOkienNiemodalnych::ZarejestrowanoRamke(const QString& p_KlasaRamki, TForm*& p_Okno)
{
    const TWpisKlasy* w = Wpis(Stan().Ramki, p_KlasaRamki);
    p_Okno = w ? Forma(w->Okno) : nullptr;
    return p_Okno != nullptr;
}

// The first plug-in window of the class answers. Go by the result, not by p_IdentOkna, which can
// be empty for a window that was found.
bool TObslugaOkienNiemodalnych::ZarejestrowanoOknoPluginuWgKlasy(const QString& p_KlasaOkna, QString& p_IdentOkna)
{
    p_IdentOkna.clear();
    TStan& s = Stan();
    if (!s.Pluginy) return false;
    for (int32_t i = 0; i < s.Pluginy->GetIleObiektow(); ++i) {
        const TOknoPluginu* o = s.Pluginy->GetOknaPluginow(i);
        if (o->GetKlasaOkna() == p_KlasaOkna) {
            p_IdentOkna = o->GetIdentOkna();
            return true;
        }
    }
    return false;
}

// ---- activation, enabling, closing

void TObslugaOkienNiemodalnych::AktywujOkno(TForm* p_Okno)
{
    if (!p_Okno) return;
    if (p_Okno->GetWindowState() == wsMinimized || p_Okno->isMinimized()) p_Okno->SetWindowState(wsNormal);
    p_Okno->raise();
    p_Okno->activateWindow();
}

void TObslugaOkienNiemodalnych::AktywneOknoPluginu(int64_t p_Handle)
{
    TStan& s = Stan();
    UsunPusteWpisyMenu();
    for (const TWpisMenu& w : s.Menu)
        if (!w.Okno && w.Handle == p_Handle) {
            w.Pozycja->SetChecked(true);
            break;
        }
    // Cleared even when no entry matched: with a plug-in window active, no form is the last marked
    // one.
    s.OstatnioZaznaczone = nullptr;
}

void TObslugaOkienNiemodalnych::ZaznaczOknoWMenu(TForm* p_Okno)
{
    TStan& s = Stan();
    UsunPusteWpisyMenu();
    for (const TWpisMenu& w : s.Menu)
        if (w.Okno == p_Okno) {
            w.Pozycja->SetChecked(true);
            s.OstatnioZaznaczone = p_Okno;
            break;
        }
}

void TObslugaOkienNiemodalnych::OdblokujOknaNiemodalne()
{
    // A copy of each list: a window may leave the registry as it answers.
    TStan& s = Stan();
    const UINT msg = qv::QVM().EnableForm;
    // Weak copies turn null for windows freed by an earlier answer. A window held in two lists
    // gets the message twice.
    std::vector<QPointer<QWidget>> okna;
    for (const TWpisKlasy& w : s.Ramki) okna.push_back(w.Okno);
    okna.insert(okna.end(), s.Okna.begin(), s.Okna.end());
    for (const TWpisKlasy& w : s.WgKlasy) okna.push_back(w.Okno);
    for (const QPointer<QWidget>& o : okna)
        if (o) SendMessage(o, msg);
    if (!s.Pluginy) return;
    std::vector<int64_t> uchwyty;
    for (int32_t i = 0; i < s.Pluginy->GetIleObiektow(); ++i)
        uchwyty.push_back(s.Pluginy->GetOknaPluginow(i)->GetHandle());
    for (const int64_t h : uchwyty) SendMessage(OknoUchwytu(h), msg);
}

bool TObslugaOkienNiemodalnych::ZamknijOkna()
{
    TStan& s = Stan();
    // A window that refuses to close stays registered and ends the run:
    // closing it again would only loop.
    if (!ZamknijSlownik(s.Ramki)) return false;
    if (!ZamknijSlownik(s.WgKlasy)) return false;
    for (;;) {
        std::erase_if(s.Okna, [](const QPointer<QWidget>& o) { return !o; });
        if (s.Okna.empty()) break;
        const QPointer<QWidget> pierwsze = s.Okna.front();
        Forma(pierwsze)->Close();
        if (pierwsze && !s.Okna.empty() && s.Okna.front() == pierwsze) return false;
    }
    if (s.Pluginy) {
        const UINT msg = qv::QVM().CloseForm;
        // Backwards, so that removing the current entry does not shift those still to come. If
        // closing entry 2 of three also removes entry 1, the count is 1: index 1 is skipped and
        // index 0 gets its message.
        for (int32_t i = s.Pluginy->GetIleObiektow() - 1; i >= 0; --i) {
            if (i >= s.Pluginy->GetIleObiektow()) continue;  // closing removed entries
            SendMessage(OknoUchwytu(s.Pluginy->GetOknaPluginow(i)->GetHandle()), msg);
        }
    }
    // Plug-in windows are only sent the message; the result does not say whether they closed.
    return true;
}

void TObslugaOkienNiemodalnych::ObsluzOnIdle()
{
    TStan& s = Stan();
    if (!s.Pluginy || s.Pluginy->GetIleObiektow() == 0) return;
    if (!s.Host) {
        std::shared_ptr<void> host;
        // With no component to ask, only the process's host access and the class kernel can
        // answer. A failure is not remembered, so the next call tries again.
        if (!TObslugaInterfejsow::DajInterfejsPrzez(host, IID_IHostPluginow, nullptr, QString())) return;
        s.Host = std::static_pointer_cast<IHostPluginow>(host);
    }
    // Names and host are copied before the first call, since a procedure may unregister plug-in
    // windows and so release s.Host. A plug-in with two windows is called twice.
    QStringList nazwy;
    for (int32_t i = 0; i < s.Pluginy->GetIleObiektow(); ++i)
        nazwy << s.Pluginy->GetOknaPluginow(i)->GetPlugin() + QStringLiteral(".OnIdle");
    const std::shared_ptr<IHostPluginow> host = s.Host;
    for (const QString& n : nazwy) host->WykonajProcedure(n);
}

// ---- the menu item, handles, finalisation

void TObslugaOkienNiemodalnych::SetPozycjaMenuOkien(TMenuItem* p_Pozycja) { Stan().PozycjaMenuOkien = p_Pozycja; }

TMenuItem* TObslugaOkienNiemodalnych::GetPozycjaMenuOkien() { return Stan().PozycjaMenuOkien; }

TForm* TObslugaOkienNiemodalnych::OstatnioZaznaczone() { return Forma(Stan().OstatnioZaznaczone); }

// The handle is the widget's address as a number, not a handle of the window system; null gives 0,
// which OknoUchwytu takes as no window.
int64_t TObslugaOkienNiemodalnych::UchwytOkna(const QWidget* p_Okno)
{
    return static_cast<int64_t>(reinterpret_cast<quintptr>(p_Okno));
}

QWidget* TObslugaOkienNiemodalnych::OknoUchwytu(int64_t p_Handle)
{
    // Compared, never dereferenced: a stale number finds nothing.
    if (p_Handle == 0) return nullptr;
    const QWidgetList okna = QApplication::allWidgets();
    const auto it = std::find_if(okna.begin(), okna.end(), [&](QWidget* w) { return UchwytOkna(w) == p_Handle; });
    return it == okna.end() ? nullptr : *it;
}

// Forgets the windows without closing them. Straznik goes with the state, so a window destroyed
// later does not reach the handler, which would call Stan and make a new state.
void TObslugaOkienNiemodalnych::Zwolnij()
{
    delete StanPtr();
    StanPtr() = nullptr;
}
