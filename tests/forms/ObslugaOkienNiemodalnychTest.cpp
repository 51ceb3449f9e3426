/*
 * Exercises the registry of modeless windows through its static calls, against a real menu item
 * and real windows. Test windows append each enable, close and activate message they receive to
 * one shared list, and the fixture turns the menu into strings, so a test compares what was sent
 * and what the user would see. The registry's state outlives a single test, so it has to be
 * released between tests, before the windows and the menu go. Windows are closed or deleted in the
 * middle of tests, which is why the fixture holds them through pointers that clear themselves.
 */
#include "ObslugaOkienNiemodalnych.h"

#include "Menus.h"
#include "QVFormBazowe.h"
#include "UiTest.h"

#include <QPointer>
#include <typeinfo>

namespace {

using Rejestr = TObslugaOkienNiemodalnych;

// Records the framework's commands it receives.
class TOknoZapisujace : public TQVFormBazowe {
public:
    using TQVFormBazowe::TQVFormBazowe;
    // The entry is written before the base handles the message, so it is there even when the
    // handling closes the window.
    void WndProc(TMessage& m) override
    {
        if (m.Msg == qv::QVM().EnableForm) odebrane.push_back(u"enable:"_qs + GetName());
        if (m.Msg == qv::QVM().CloseForm) odebrane.push_back(u"close:"_qs + GetName());
        if (m.Msg == qv::QVM().ActivateForm) odebrane.push_back(u"activate:"_qs + GetName());
        TQVFormBazowe::WndProc(m);
    }
    // Shared by all test windows, so one comparison shows both which windows got a message and in
    // what order.
    static inline QStringList odebrane;
};

// A modeless window as the window base makes it: closing frees it and takes
// it out of the registry; one that refuses stays open.
class TOknoNiemodalne : public TOknoZapisujace {
public:
    using TOknoZapisujace::TOknoZapisujace;
    // The refusal is tested first, so a window that refuses never asks its base.
    bool CloseQuery() override { return !odmawia && TOknoZapisujace::CloseQuery(); }
    // The base runs first and caFree is set after it, so the base's choice of action can't win.
    // The window doesn't know how it was registered and leaves both the list and the class
    // registry; a test that uses just one of them relies on the other call doing nothing.
    void DoClose(TCloseAction& a) override
    {
        TOknoZapisujace::DoClose(a);
        a = caFree;
        Rejestr::WyrejestrujOkno(this);
        Rejestr::WyrejestrujOknoWgKlasy(this);
        if (!ramka.isEmpty()) Rejestr::WyrejestrujRamke(ramka);
    }
    bool odmawia = false;
    QString ramka;
};

// Adds nothing but a second type: the class registry is looked up by the demangled type name, so
// two windows need different classes to be told apart there.
class TInneOkno : public TOknoNiemodalne {
public:
    using TOknoNiemodalne::TOknoNiemodalne;
};

class ObslugaOkienNiemodalnychTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The list is static and would otherwise still hold the previous test's messages.
        TOknoZapisujace::odebrane.clear();
        glowne.reset(qv::Create<TForm>(nullptr));
        menu = qv::Create<TMainMenu>(glowne.get());
        okna = qv::Create<TMenuItem>(glowne.get());
        okna->SetCaption(u"&Okna"_qs);
        // Hidden at first, so that a test can see the first registration show it.
        okna->SetVisible(false);
        menu->Items()->Add(okna);
    }
    void TearDown() override
    {
        // Goes first, while the menu item and the windows the registry may refer to still exist.
        Rejestr::Zwolnij();
        // The windows have no owner, so the fixture deletes what is left. A window already freed
        // reads as null here, and deleting null does nothing.
        for (QPointer<QWidget>& o : otwarte) delete o.data();
        glowne.reset();
        UiTest::TearDown();
    }
    TOknoNiemodalne* Nowe(const QString& nazwa, bool innaKlasa = false)
    {
        TOknoNiemodalne* o = innaKlasa ? qv::Create<TInneOkno>(nullptr) : qv::Create<TOknoNiemodalne>(nullptr);
        o->SetName(nazwa);
        o->SetCaption(u"Okno "_qs + nazwa);
        otwarte.emplace_back(o);
        return o;
    }
    // Delivers the pending events by hand, as no event loop runs between the steps of a test.
    // Deferred deletions need the second call, which asks for them by type; without it a closed
    // window would still be alive when checked.
    static void Zwolnione()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Captions in menu order, with " *" after a checked one. Callers that care about windows alone
    // skip the first two entries, the closing command and the separator.
    QStringList Pozycje() const
    {
        QStringList p;
        for (int i = 0; i < okna->Count(); ++i)
            p << okna->Items(i)->GetCaption() + (okna->Items(i)->GetChecked() ? u" *"_qs : QString());
        return p;
    }

    qv::Owned<TForm> glowne;
    TMainMenu* menu = nullptr;
    TMenuItem* okna = nullptr;
    std::vector<QPointer<QWidget>> otwarte;
};

TEST_F(ObslugaOkienNiemodalnychTest, TheWindowMenuListsTheWindowsAndClosesThemAll)
{
    Rejestr::SetPozycjaMenuOkien(okna);
    TOknoNiemodalne* a = Nowe(u"A"_qs);
    TOknoNiemodalne* b = Nowe(u"B"_qs, true);
    Rejestr::RejestrujOkno(a);
    EXPECT_TRUE(okna->GetVisible());
    EXPECT_TRUE(okna->GetEnabled());
    Rejestr::RejestrujOknoWgKlasy(b);
    // B is checked without a call to ZaznaczOknoWMenu: the window registered last gets the mark.
    EXPECT_EQ(Pozycje(), (QStringList{u"Zamknij wszystkie otwarte okna"_qs, u"-"_qs, u"Okno A"_qs, u"Okno B *"_qs}));

    // An activation checks the window's entry alone.
    Rejestr::ZaznaczOknoWMenu(a);
    EXPECT_EQ(Pozycje().mid(2), (QStringList{u"Okno A *"_qs, u"Okno B"_qs}));
    EXPECT_EQ(Rejestr::OstatnioZaznaczone(), a);

    TForm* znalezione = nullptr;
    EXPECT_TRUE(Rejestr::ZarejestrowanoOknoWgKlasy(qv::Demangle(typeid(TInneOkno).name()), znalezione));
    EXPECT_EQ(znalezione, b);
    EXPECT_TRUE(Rejestr::ZarejestrowanoOkno(a));
    EXPECT_THROW(
        {
            try {
                Rejestr::RejestrujOkno(a);
            } catch (const EAssertionFailed& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
                    u"nie można zarejestrować ponownie tego samego okna niemodalnego"_qs));
                // Thrown on so that EXPECT_THROW sees it; the inner catch is there just to read
                // the message.
                throw;
            }
        },
        EAssertionFailed);

    // The first item closes every window; the menu keeps its first two
    // items, disabled.
    okna->Items(0)->Click();
    Zwolnione();
    EXPECT_EQ(Pozycje(), (QStringList{u"Zamknij wszystkie otwarte okna"_qs, u"-"_qs}));
    EXPECT_FALSE(okna->GetEnabled());
    EXPECT_TRUE(std::all_of(otwarte.begin(), otwarte.end(), [](const QPointer<QWidget>& o) { return !o; }));
    EXPECT_FALSE(Rejestr::ZarejestrowanoOknoWgKlasy(qv::Demangle(typeid(TInneOkno).name()), znalezione));
    // A failed search also clears the output, which still held b's address from the search above.
    EXPECT_EQ(znalezione, nullptr);
}

// In each round the stubborn window must be reached before the ordinary one. That fixes the order
// of closing: frames before classes, classes before the plain list, and within the list the order
// of registration.
TEST_F(ObslugaOkienNiemodalnychTest, AWindowThatRefusesToCloseStopsTheRunAndStaysRegistered)
{
    enum Gdzie { lista, klasa, ramka };
    for (const Gdzie gdzie : {lista, klasa, ramka}) {
        SCOPED_TRACE(int(gdzie));
        // The rounds share one fixture, so each starts from an emptied registry and sets the menu
        // item again.
        Rejestr::Zwolnij();
        Rejestr::SetPozycjaMenuOkien(okna);
        TOknoNiemodalne* uparte = Nowe(u"U"_qs);
        uparte->odmawia = true;
        TOknoNiemodalne* zwykle = Nowe(u"Z"_qs, true);
        TForm* znalezione = nullptr;
        switch (gdzie) {
        case lista:
            Rejestr::RejestrujOkno(uparte);
            Rejestr::RejestrujOkno(zwykle);
            break;
        case klasa:
            Rejestr::RejestrujOknoWgKlasy(uparte);
            Rejestr::RejestrujOkno(zwykle);
            break;
        case ramka:
            uparte->ramka = u"TRamkaU"_qs;
            Rejestr::RejestrujRamke(uparte->ramka, uparte);
            Rejestr::RejestrujOknoWgKlasy(zwykle);
            break;
        }
        EXPECT_FALSE(Rejestr::ZamknijOkna());
        Zwolnione();
        const bool zarejestrowane = gdzie == lista   ? Rejestr::ZarejestrowanoOkno(uparte)
                                    : gdzie == klasa ? Rejestr::ZarejestrowanoOknoWgKlasy(
                                                           qv::Demangle(typeid(TOknoNiemodalne).name()), znalezione)
                                                     : Rejestr::ZarejestrowanoRamke(u"TRamkaU"_qs, znalezione);
        EXPECT_TRUE(zarejestrowane);
        // The ordinary window was created last, so it is the last element, and a non-null pointer
        // means it was not closed.
        EXPECT_TRUE(otwarte[otwarte.size() - 1]) << "the run stopped before the next window";
        EXPECT_TRUE(Pozycje().contains(u"Okno U"_qs) || Pozycje().contains(u"Okno U *"_qs));

        // Once it gives in, the next run closes everything.
        uparte->odmawia = false;
        EXPECT_TRUE(Rejestr::ZamknijOkna());
        Zwolnione();
        EXPECT_EQ(Pozycje().size(), 2);
    }
}

TEST_F(ObslugaOkienNiemodalnychTest, AFreedWindowLeavesTheRegistryAndTheMenu)
{
    Rejestr::SetPozycjaMenuOkien(okna);
    TOknoNiemodalne* a = Nowe(u"A"_qs);
    TOknoNiemodalne* b = Nowe(u"B"_qs);
    a->ramka = u"TRamkaA"_qs;
    Rejestr::RejestrujOkno(a);
    Rejestr::RejestrujRamke(a->ramka, a);
    Rejestr::RejestrujOkno(b);
    Rejestr::ZaznaczOknoWMenu(a);
    // Deleted without being closed. A base destructor can't reach the DoClose override above, so
    // its unregistering calls play no part and the registry has to notice the destruction itself.
    delete a;
    TForm* znalezione = nullptr;
    EXPECT_FALSE(Rejestr::ZarejestrowanoRamke(u"TRamkaA"_qs, znalezione));
    // The mark is not handed on to B, whose entry is expected without a star below.
    EXPECT_EQ(Rejestr::OstatnioZaznaczone(), nullptr);
    EXPECT_EQ(Pozycje().mid(2), QStringList{u"Okno B"_qs});
    // Nothing of it is reached again.
    Rejestr::OdblokujOknaNiemodalne();
    EXPECT_EQ(TOknoZapisujace::odebrane, QStringList{u"enable:B"_qs});
    EXPECT_TRUE(Rejestr::ZamknijOkna());
}

// A host of plug-ins that records what it is asked to run.
class THost : public IQVDostep, public IHostPluginow {
public:
    bool DajInterfejs(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString&) override
    {
        if (p_IID != IID_IHostPluginow) return false;
        // The template argument matters: THost has two bases at possibly different addresses, and
        // a pointer to void no longer knows which one it holds.
        p_Obj = qv::Niezliczany<IHostPluginow>(this);
        return true;
    }
    bool DajInterfejsGdyBrak(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident) override
    {
        // An object already present is kept and counts as success; the host is asked only when
        // there is none.
        return p_Obj || DajInterfejs(p_Obj, p_IID, p_Ident);
    }
    void DajInterfejsLubBlad(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident,
                             const QString&) override
    {
        DajInterfejs(p_Obj, p_IID, p_Ident);
    }
    bool JestInterfejs(const QUuid& p_IID, const QString&) override { return p_IID == IID_IHostPluginow; }
    TObiekt* DajKonfigProg() override { return nullptr; }
    TObiekt* DajKonfigUzyt() override { return nullptr; }
    void WykonajProcedure(const QString& p_Nazwa) override { wykonane << p_Nazwa; }
    QStringList wykonane;
};

TEST_F(ObslugaOkienNiemodalnychTest, PluginWindowsAreReachedByHandleOnly)
{
    // Nothing registered: nothing is sent.
    Rejestr::OdblokujOknaNiemodalne();
    EXPECT_TRUE(TOknoZapisujace::odebrane.isEmpty());

    Rejestr::SetPozycjaMenuOkien(okna);
    TOknoNiemodalne* zwykle = Nowe(u"N"_qs);
    Rejestr::RejestrujOkno(zwykle);
    TOknoNiemodalne* pluginu = Nowe(u"P"_qs);
    // The plug-in window is an ordinary test window here, known to the registry by this number
    // alone, so messages sent to the handle end up in the same recorded list.
    const int64_t uchwyt = Rejestr::UchwytOkna(pluginu);
    Rejestr::RejestrujOknoPluginu(uchwyt, u"Kasa"_qs, u"id1"_qs, u"Okno kasy"_qs, u"fKasa"_qs, u"TKasa"_qs);
    // A handle that names no live window: its messages go nowhere.
    Rejestr::RejestrujOknoPluginu(0x7fff'0000'1234, u"Stary"_qs, u"id2"_qs, u"Stare"_qs, u"fS"_qs, u"TStare"_qs);
    // A plug-in's entry shows the title passed at registration, not the caption of its window,
    // which is "Okno P".
    EXPECT_EQ(Pozycje().mid(2), (QStringList{u"Okno N"_qs, u"Okno kasy"_qs, u"Stare *"_qs}));
    QString ident;
    EXPECT_TRUE(Rejestr::ZarejestrowanoOknoPluginuWgKlasy(u"TKasa"_qs, ident));
    EXPECT_EQ(ident, u"id1"_qs);

    Rejestr::OdblokujOknaNiemodalne();
    EXPECT_EQ(TOknoZapisujace::odebrane, (QStringList{u"enable:N"_qs, u"enable:P"_qs}));
    Rejestr::AktywneOknoPluginu(uchwyt);
    EXPECT_EQ(Pozycje().mid(2), (QStringList{u"Okno N"_qs, u"Okno kasy *"_qs, u"Stare"_qs}));
    TOknoZapisujace::odebrane.clear();
    // Index 3 is "Okno kasy": 0 closes all, 1 is the separator and 2 is window N.
    okna->Items(3)->Click();
    EXPECT_EQ(TOknoZapisujace::odebrane, QStringList{u"activate:P"_qs});

    // Idle: each plug-in's procedure through the host.
    THost host;
    // The empty owner makes a pointer that never deletes: the host lives on the stack.
    qv::SetHostAccess(std::shared_ptr<IQVDostep>(std::shared_ptr<void>(), &host));
    Rejestr::ObsluzOnIdle();
    EXPECT_EQ(host.wykonane, (QStringList{u"Kasa.OnIdle"_qs, u"Stary.OnIdle"_qs}));

    // Leaving: handlers hear the entry; an unknown handle calls none.
    QStringList slyszane;
    const TQVHandlerId klucz = qv::NewHandlerKey();
    // The handler reads the plug-in's name from the entry, so the entry must still exist while
    // handlers run.
    Rejestr::WyrejestrujOknoPluginuEvent()->Add(
        TQVHandler<TWyrejestrujOknoPluginuEvent>(klucz, [&](TOknoPluginu* o) { slyszane << o->GetPlugin(); }));
    Rejestr::WyrejestrujOknoPluginu(42);
    EXPECT_TRUE(slyszane.isEmpty());
    Rejestr::WyrejestrujOknoPluginu(uchwyt);
    EXPECT_EQ(slyszane, QStringList{u"Kasa"_qs});
    EXPECT_FALSE(Rejestr::ZarejestrowanoOknoPluginuWgKlasy(u"TKasa"_qs, ident));
    EXPECT_EQ(Pozycje().mid(2), (QStringList{u"Okno N"_qs, u"Stare"_qs}));

    // Closing all: the list's windows, then QVM_CLOSEFORM to the plug-ins'.
    TOknoZapisujace::odebrane.clear();
    Rejestr::RejestrujOknoPluginu(uchwyt, u"Kasa"_qs, u"id1"_qs, u"Okno kasy"_qs, u"fKasa"_qs, u"TKasa"_qs);
    EXPECT_TRUE(Rejestr::ZamknijOkna());
    // No "close:N" appears, because the registry closes its own windows directly and sends the
    // message only to plug-in handles. The dead handle doesn't make the run fail.
    EXPECT_EQ(TOknoZapisujace::odebrane, QStringList{u"close:P"_qs});
    // Must come before the end of the test, when the host on the stack disappears and the stored
    // pointer would dangle.
    qv::SetHostAccess(nullptr);
}

}  // namespace
