/*
 * Checks a page control whose layout (page order, hidden pages, active page) can be written as a
 * line of text, applied again and kept from one window to the next. The first half calls the text
 * functions directly, without a window: writing and applying a layout, merging it with a stored
 * one, the store's key, numbered captions and tab hints. The second half opens a window with three
 * pages and drives the control through its methods, keys, mouse and menu. Its fixture closes the
 * window before it empties the layout store, because closing is what saves a layout.
 */
#include "QVPageControl.h"

#include "LinkedControls.h"
#include "QVUnicodeCtrls.h"
#include "UiTest.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>

namespace {

using qv::StronaUkladu;
using qv::UkladZakladek;
using qv::test::TLinkedEdit;

// Pages written short: "A", "+B" (active), "-C" (hidden).
UkladZakladek Uklad(std::initializer_list<const char*> strony)
{
    UkladZakladek u;
    for (const char* s : strony) {
        QString t = QString::fromUtf8(s);
        StronaUkladu p;
        if (t.startsWith(u'+')) p.Aktywna = true;
        if (t.startsWith(u'-')) p.Widoczna = false;
        // The mark is stripped only after both checks have seen it. Names must therefore start
        // with a letter, and a page can be written as hidden or active here, not both.
        if (!t[0].isLetter()) t.remove(0, 1);
        p.Nazwa = t;
        u.push_back(p);
    }
    return u;
}

// ---- the layout text, without a display

TEST(UkladZakladekTest, TheTextListsPagesInOrderWithHiddenAndActiveMarks)
{
    // The number is the page's place counted from 0, and the sign in front of it says hidden
    // (minus) or active (plus).
    EXPECT_EQ(qv::TabsConfigZUkladu(Uklad({"A", "+B", "-C"})), u"A=0|B=+1|C=-2"_qs);
    EXPECT_EQ(qv::TabsConfigZUkladu(Uklad({"tsOpcjeLogowania", "tsPobieranie", "-tsWysylanie"})),
              u"tsOpcjeLogowania=0|tsPobieranie=1|tsWysylanie=-2"_qs);
    EXPECT_EQ(qv::TabsConfigZUkladu({}), QString());
}

TEST(UkladZakladekTest, WritingTheTextMovesShowsHidesAndActivatesPages)
{
    // A number without a minus shows its page. The sign has to be taken from the text, because
    // "-0" read as a number is plain 0 and would lose it.
    struct Przypadek {
        const char* Co;
        const char* Tekst;
        UkladZakladek Wynik;
    };
    // From A, +B, -C.
    const Przypadek przypadki[] = {
        {"C to the front and shown, A to the end", "C=0|A=2", Uklad({"C", "+B", "A"})},
        {"the sign is read from the text", "A=-0", Uklad({"-A", "+B", "-C"})},
        {"a plus activates and shows", "C=+0", Uklad({"+C", "A", "B"})},
        {"its own text gives the same layout", "A=0|B=+1|C=-2", Uklad({"A", "+B", "-C"})},
        {"names of no page are skipped, names are exact", "X=0|a=2|C=1", Uklad({"A", "C", "+B"})},
        {"an entry without = is skipped", "C|B=0", Uklad({"+B", "A", "-C"})},
        {"an index outside the pages leaves the page in place", "A=-7", Uklad({"-A", "+B", "-C"})},
        {"line breaks separate entries too", "C=0\r\nA=2", Uklad({"C", "+B", "A"})},
        {"nothing changes nothing", "", Uklad({"A", "+B", "-C"})},
    };
    for (const Przypadek& p : przypadki) {
        UkladZakladek u = Uklad({"A", "+B", "-C"});
        // Entries act one after another on the order reached so far. For "C=0|A=2", C to 0 gives
        // C, A, B, then A to 2 gives C, B, A. B is not named, so it stays active.
        qv::ZastosujTabsConfig(u, QString::fromUtf8(p.Tekst));
        EXPECT_EQ(u, p.Wynik) << p.Co;
    }
    // The result of "C=+0": C first and the only active page.
    UkladZakladek u = Uklad({"A", "+B", "-C"});
    qv::ZastosujTabsConfig(u, u"C=+0"_qs);
    EXPECT_EQ(qv::TabsConfigZUkladu(u), u"C=+0|A=1|B=2"_qs);
}

TEST(UkladZakladekTest, APageIndexThatIsNoNumberRaisesTheConversionError)
{
    // A lone sign and an empty value count as no number too. In the last text the first entry is
    // valid, so the error has to come from the second. What u holds after the throw is not
    // checked.
    for (const char* tekst : {"A=x", "B=+", "C=", "A=1|B=1.5"}) {
        UkladZakladek u = Uklad({"A", "+B", "-C"});
        EXPECT_THROW(qv::ZastosujTabsConfig(u, QString::fromUtf8(tekst)), EConvertError) << tekst;
    }
}

TEST(UkladZakladekTest, MergingAddsThePagesTheStoredTextLacks)
{
    struct Przypadek {
        const char* Zapisany;
        const char* Wynik;
    };
    // Pages A, +B, -C.
    const Przypadek przypadki[] = {
        {"", "A=0|B=+1|C=-2"},
        {"C=0", "A=0|B=+1|C=0"},
        {"B=2|C=0|A=-1", "B=2|C=0|A=-1"},
        {"X=0|Y=1|Z=2|W=3", "A=0|B=+1|C=-2|X=0|Y=1|Z=2|W=3"},
        {"A=1", "A=1|B=+1|C=-2"},
    };
    // A missing page goes in at its own place in the current layout: for "C=0", A enters at 0 and
    // B at 1, ahead of C. Stored entries keep their text, even X to W, which name no page.
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(qv::ScalTabsConfig(QString::fromUtf8(p.Zapisany), Uklad({"A", "+B", "-C"})),
                  QString::fromUtf8(p.Wynik))
            << p.Zapisany;
}

TEST(UkladZakladekTest, TheKeyOfTheStore)
{
    struct Przypadek {
        const char* Guid;
        bool Pelna;
        QStringList Wlasciciele;
        const char* Klucz;
    };
    const Przypadek przypadki[] = {
        {"", false, {u"frmKonfig"_qs}, "frmKonfig\\pcStrony"},
        {"", false, {}, "nil\\pcStrony"},
        {"", false, {u""_qs}, "nil\\pcStrony"},
        {"", true, {u"frmGlowne"_qs, u"frKonfig"_qs}, "frmGlowne.frKonfig\\pcStrony"},
        {"", true, {}, "nil\\pcStrony"},
        {"{1234}", true, {u"frmGlowne"_qs}, "{1234}\\pcStrony"},
    };
    // A GUID takes the place of the owners' names. Without one, the full form joins the owners
    // with a dot, and a missing or unnamed owner gives "nil".
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(qv::KluczUkladuZakladek(QString::fromUtf8(p.Guid), p.Pelna, p.Wlasciciele, u"pcStrony"_qs),
                  QString::fromUtf8(p.Klucz));
}

TEST(UkladZakladekTest, RenumberedCaptions)
{
    struct Przypadek {
        const char* Przed;
        int Numer;
        const char* Po;
    };
    const Przypadek przypadki[] = {
        {"1. Ogólne", 1, "1. Ogólne"},      {"7. Pobieranie", 2, "2. Pobieranie"},
        {"12. Archiwum", 3, "3. Archiwum"}, {"Krok 4. Koniec", 5, "Krok 5. Koniec"},
        {"9. Dziewiąty", 10, " Dziewiąty"}, {"Bez numeru", 4, "Bez numeru"},
        {"Opcje. Inne", 2, "Opcje. Inne"},  {"3.1. Ogólne", 2, "2.1. Ogólne"},
    };
    // Only the first number with a dot after it changes, so "3.1." becomes "2.1.". A dot without
    // digits before it leaves the caption alone. With 10 the number and its dot go, while the
    // space behind them stays.
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(qv::PrzenumerowanyNaglowek(QString::fromUtf8(p.Przed), p.Numer), QString::fromUtf8(p.Po)) << p.Przed;
}

TEST(UkladZakladekTest, TheHintOfATab)
{
    const QStringList trzy{u"pierwsza"_qs, u"  "_qs, u"trzecia"_qs};
    struct Przypadek {
        QStringList Hints;
        int Zakladka;
        const char* Wynik;
    };
    const Przypadek przypadki[] = {
        {trzy, 0, "pierwsza"}, {trzy, 1, "domyślna"}, {trzy, 2, "trzecia"},
        {trzy, 3, ""},         {{}, 0, "domyślna"},   {{}, 7, "domyślna"},
    };
    // A blank entry, even one of spaces, falls back to the default, but tab 3 is past the end of a
    // filled list and gets nothing. An empty list gives the default even for tab 7.
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(qv::PodpowiedzZakladki(p.Hints, u"domyślna"_qs, p.Zakladka), QString::fromUtf8(p.Wynik))
            << p.Zakladka;
}

// ---- the control

// A window with a page control of three pages A, B, C, an edit on each
// and an edit above the control.
class TOknoZakladek : public TForm {
public:
    TOknoZakladek(TComponent* AOwner, TQVPCOptions Opcje) : TForm(AOwner), FOpcje(Opcje) {}
    void Build() override
    {
        SetName(u"frmKonfig"_qs);
        SetBounds(0, 0, 400, 300);
        gora = qv::Create<TLinkedEdit>(this, this);
        gora->SetName(u"edGora"_qs);
        gora->SetBounds(10, 5, 100, 20);
        pc = qv::Create<TQVPageControl>(this, this);
        pc->SetName(u"pcStrony"_qs);
        pc->SetBounds(10, 40, 380, 250);
        // Build takes no arguments, so the options reach this line through the constructor.
        pc->SetPCOptions(FOpcje);
        for (const char* n : {"A", "B", "C"}) {
            // The window owns the pages and the fields, which is why its FindComponent can find
            // them; the page control is only the parent.
            auto* s = qv::Create<TTabSheet>(this, pc);
            s->SetName(u"ts"_qs + QString::fromLatin1(n));
            s->SetText(QString::fromLatin1(n));
            auto* e = qv::Create<TLinkedEdit>(this, s);
            e->SetName(u"ed"_qs + QString::fromLatin1(n));
            e->SetBounds(10, 10, 100, 20);
            // Kept in order of creation: edity[1] stays the field on tsB even after the pages have
            // changed places.
            edity.push_back(e);
        }
        // The control that gets the focus when Up is pressed on the tabs.
        pc->SetGora(gora);
    }
    TQVPCOptions FOpcje;
    TLinkedEdit* gora = nullptr;
    TQVPageControl* pc = nullptr;
    std::vector<TLinkedEdit*> edity;
};

class QVPageControlTest : public qv::test::UiTest {
protected:
    void TearDown() override
    {
        // Closing a window with pcAutoConfig writes its layout to the store, so the store is
        // emptied afterwards. The other way round, the layout would reach the next test.
        okno.reset();
        qv::WyczyscUkladyZakladek();
        UiTest::TearDown();
    }
    TQVPageControl* Otworz(TQVPCOptions opcje = 0)
    {
        // The new window is built before the old one goes, because the argument is evaluated
        // first. A test that reopens the window to read a saved layout has to reset okno itself
        // beforehand.
        okno.reset(qv::Create<TOknoZakladek>(nullptr, opcje));
        return okno->pc;
    }
    static QStringList Nazwy(TQVPageControl* pc)
    {
        QStringList n;
        for (int i = 0; i < pc->PageCount(); ++i) n << pc->Pages(i)->GetName();
        return n;
    }
    qv::Owned<TOknoZakladek> okno;
};

TEST_F(QVPageControlTest, TheLayoutTextReadsAndWritesThePages)
{
    TQVPageControl* pc = Otworz();
    pc->SetActivePageIndex(1);
    pc->Pages(2)->SetTabVisible(false);
    // The text uses the pages' component names, "tsA", and not their captions, "A".
    EXPECT_EQ(pc->GetTabsConfig(), u"tsA=0|tsB=+1|tsC=-2"_qs);
    pc->SetTabsConfig(u"tsC=0|tsA=2"_qs);
    EXPECT_EQ(Nazwy(pc), (QStringList{u"tsC"_qs, u"tsB"_qs, u"tsA"_qs}));
    EXPECT_TRUE(pc->Pages(0)->GetTabVisible());
    EXPECT_EQ(pc->GetActivePage()->GetName(), u"tsB"_qs);
    EXPECT_EQ(pc->GetTabsConfig(), u"tsC=0|tsB=+1|tsA=2"_qs);
    EXPECT_THROW(pc->SetTabsConfig(u"tsA=x"_qs), EConvertError);
}

TEST_F(QVPageControlTest, AutoConfigRestoresTheLayoutWithinTheProcess)
{
    TQVPageControl* pc = Otworz(pcAutoConfig);
    EXPECT_EQ(pc->KluczKonfiguracji(), u"frmKonfig\\pcStrony"_qs);
    // C to 0 gives C, A, B; then B to 1, hidden, gives C, B, A. The store is expected to hold that
    // full order, with tsA at 2 although it is not named here.
    pc->SetTabsConfig(u"tsC=+0|tsB=-1"_qs);
    okno.reset();  // closing the window saves its layout
    EXPECT_EQ(qv::DajZapisanyUkladZakladek(u"frmKonfig\\pcStrony"_qs), u"tsC=+0|tsB=-1|tsA=2"_qs);

    pc = Otworz(pcAutoConfig);
    EXPECT_EQ(Nazwy(pc), (QStringList{u"tsC"_qs, u"tsB"_qs, u"tsA"_qs}));
    EXPECT_FALSE(pc->Pages(1)->GetTabVisible());
    EXPECT_EQ(pc->GetActivePage()->GetName(), u"tsC"_qs);

    // Another process starts from the window as built.
    okno.reset();
    qv::WyczyscUkladyZakladek();
    pc = Otworz(pcAutoConfig);
    EXPECT_EQ(pc->GetTabsConfig(), u"tsA=+0|tsB=1|tsC=2"_qs);

    // Without the option nothing is remembered.
    okno.reset();
    qv::WyczyscUkladyZakladek();
    pc = Otworz();
    pc->SetTabsConfig(u"tsC=0"_qs);
    okno.reset();
    EXPECT_EQ(qv::DajZapisanyUkladZakladek(u"frmKonfig\\pcStrony"_qs), QString());
}

TEST_F(QVPageControlTest, VisiblePagesAndRenumbering)
{
    TQVPageControl* pc = Otworz();
    pc->Pages(0)->SetText(u"1. Ogólne"_qs);
    pc->Pages(1)->SetText(u"5. Ukryta"_qs);
    pc->Pages(2)->SetText(u"7. Pobieranie"_qs);
    pc->Pages(1)->SetTabVisible(false);
    // The argument counts visible tabs only: with page 1 hidden, visible tab 1 is page 2, and
    // there is no visible tab 2.
    EXPECT_EQ(pc->GetVisiblePage(0), pc->Pages(0));
    EXPECT_EQ(pc->GetVisiblePage(1), pc->Pages(2));
    EXPECT_EQ(pc->GetVisiblePage(2), nullptr);
    // The hidden page uses up no number and keeps its 5, so the third page becomes 2.
    pc->RenumerujZakladki();
    EXPECT_EQ(pc->Pages(0)->GetText(), u"1. Ogólne"_qs);
    EXPECT_EQ(pc->Pages(1)->GetText(), u"5. Ukryta"_qs);
    EXPECT_EQ(pc->Pages(2)->GetText(), u"2. Pobieranie"_qs);
    EXPECT_EQ(pc->tabText(2), u"2. Pobieranie"_qs);

    pc->SetTabIndex(1);
    EXPECT_EQ(pc->GetActivePage(), pc->Pages(2));
    pc->Pages(0)->SetEnabled(false);
    // Again an index among the visible tabs: 0 is the page just disabled, 1 is page 2, and 2 is
    // past the end.
    EXPECT_FALSE(pc->CanShowTab(0));
    EXPECT_TRUE(pc->CanShowTab(1));
    EXPECT_FALSE(pc->CanShowTab(2));

    int zmiany = 0;
    pc->OnChange = [&](TObject*) { ++zmiany; };
    EXPECT_FALSE(pc->UstawZakladke(pc->Pages(2)));  // active already
    // Page 0 is still disabled, yet this call may switch to it. OnChange fires here and not for
    // the refused call above, which makes the count 1.
    EXPECT_TRUE(pc->UstawZakladke(pc->Pages(0)));
    EXPECT_EQ(zmiany, 1);
    // The handler refers to a local of this test, while the window lives on until TearDown, so it
    // has to be removed here.
    pc->OnChange = nullptr;
}

TEST_F(QVPageControlTest, KeysOnTheTabs)
{
    TQVPageControl* pc = Otworz();
    ShowActive(okno.get());
    pc->SetFocus();
    ASSERT_TRUE(pc->Focused());

    // A tab is visible: the tabs take the key, and the new page's first
    // field gets the focus.
    Key(Qt::Key_Right);
    EXPECT_EQ(pc->GetActivePageIndex(), 1);
    EXPECT_TRUE(okno->edity[1]->Focused());
    // The key before moved the focus into the page, so the tabs have to get it back before the
    // next one.
    pc->SetFocus();
    Key(Qt::Key_Left);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    pc->SetFocus();
    Key(Qt::Key_Down);  // into the page
    EXPECT_TRUE(okno->edity[0]->Focused());
    Key(Qt::Key_Tab, Qt::ControlModifier);  // from a page's field
    EXPECT_EQ(pc->GetActivePageIndex(), 1);
    Key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);

    pc->SetFocus();
    Key(Qt::Key_Up);
    EXPECT_TRUE(okno->gora->Focused());
}

TEST_F(QVPageControlTest, CtrlTabCanBeLeftAlone)
{
    TQVPageControl* pc = Otworz(pcDontUseCtrlTab);
    ShowActive(okno.get());
    okno->edity[0]->SetFocus();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    // The key can arrive from a field on a page or from the tabs themselves, and the option has to
    // hold for both.
    pc->SetFocus();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
}

TEST_F(QVPageControlTest, ChangingThePageFocusesItsFirstField)
{
    TQVPageControl* pc = Otworz();
    // A field without links is passed over for one with them.
    auto* bezLinkow = qv::Create<TEdit>(okno.get(), pc->Pages(1));
    bezLinkow->SetBounds(10, 40, 100, 20);
    // Puts the plain edit first in the page's tab order, so the linked one cannot win by order
    // alone.
    bezLinkow->SetTabOrder(0);
    ShowActive(okno.get());
    pc->SetActivePageIndex(1);
    EXPECT_TRUE(okno->edity[1]->Focused());
    okno->edity[1]->SetEnabled(false);
    // The field is chosen at the moment the page changes, so the test has to leave the page and
    // come back. With the linked field disabled, the plain one gets the focus.
    pc->SetActivePageIndex(0);
    pc->SetActivePageIndex(1);
    EXPECT_TRUE(bezLinkow->Focused());
}

TEST_F(QVPageControlTest, TheTabMenuShowsAndHidesTabsButNeverTheLastOne)
{
    TQVPageControl* pc = Otworz(pcTabOnOff);
    ASSERT_NE(pc->MenuZakladek(), nullptr);
    pc->Pages(2)->SetTabVisible(false);
    // The menu is refreshed by hand after the pages change, before the state of its items is read.
    pc->OdswiezMenuZakladek();
    TMenuItem* menu = pc->MenuZakladek()->Items();
    // There is one item per page, hidden pages included; Tag holds the page's index and the check
    // mark tells whether its tab is visible.
    ASSERT_EQ(menu->Count(), 3);
    EXPECT_EQ(menu->Items(0)->GetCaption(), u"A"_qs);
    EXPECT_EQ(menu->Items(2)->GetTag(), 2);
    EXPECT_TRUE(menu->Items(0)->GetChecked());
    EXPECT_FALSE(menu->Items(2)->GetChecked());
    EXPECT_TRUE(menu->Items(0)->GetEnabled());

    menu->Items(1)->Click();  // hides B: A is the only visible tab
    EXPECT_FALSE(pc->Pages(1)->GetTabVisible());
    pc->OdswiezMenuZakladek();
    EXPECT_FALSE(menu->Items(0)->GetEnabled());
    // A click sent to the disabled item must still leave the last tab visible.
    menu->Items(0)->Click();
    EXPECT_TRUE(pc->Pages(0)->GetTabVisible());
    menu->Items(2)->Click();
    EXPECT_TRUE(pc->Pages(2)->GetTabVisible());

    // A page less: its item goes.
    okno->FindComponent(u"tsC"_qs)->Free();
    pc->OdswiezMenuZakladek();
    EXPECT_EQ(menu->Count(), 2);

    // A right click on the tabs opens it.
    QTabBar* bar = pc->tabBar();
    const QPoint p = bar->tabRect(0).center();
    QContextMenuEvent prawy(QContextMenuEvent::Mouse, p, bar->mapToGlobal(p));
    QApplication::sendEvent(bar, &prawy);
    EXPECT_EQ(pc->GetPopupMenu(), pc->MenuZakladek());
    EXPECT_TRUE(pc->MenuZakladek()->Menu()->isVisible());
    // Closed before the option is switched off below, which takes the menu away from the control.
    // The local menu pointer should not be used after that.
    pc->MenuZakladek()->Menu()->hide();

    pc->SetPCOptions(0);
    EXPECT_EQ(pc->MenuZakladek(), nullptr);
    EXPECT_EQ(pc->GetPopupMenu(), nullptr);
    pc->SetPCOptions(pcTabOnOff);
    EXPECT_NE(pc->MenuZakladek(), nullptr);
}

TEST_F(QVPageControlTest, ShiftDragMovesTheActivePage)
{
    TQVPageControl* pc = Otworz();
    ShowActive(okno.get());
    QTabBar* bar = pc->tabBar();
    // Both points are read before the drag, because the tabs' rectangles belong to the old order.
    const QPoint naA = bar->tabRect(0).center(), naC = bar->tabRect(2).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::ShiftModifier, naA);
    // No move event is sent in between, so the place of the release alone decides where the page
    // goes.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::ShiftModifier, naC);
    EXPECT_EQ(Nazwy(pc), (QStringList{u"tsB"_qs, u"tsC"_qs, u"tsA"_qs}));
    EXPECT_EQ(pc->GetActivePage()->GetName(), u"tsA"_qs);
    // Without Shift a click only selects.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_EQ(Nazwy(pc), (QStringList{u"tsB"_qs, u"tsC"_qs, u"tsA"_qs}));
    EXPECT_EQ(pc->GetActivePage()->GetName(), u"tsB"_qs);
}

TEST_F(QVPageControlTest, TheHintFollowsTheTabUnderTheMouse)
{
    TQVPageControl* pc = Otworz();
    pc->SetHint(u"własna"_qs);
    pc->SetShowHint(true);
    // Two hints for three tabs: the first tab has its own, the second has a blank one and takes
    // the default, and the third is past the end of the list and shows none.
    pc->SetTabHints({u"o A"_qs, u""_qs});
    pc->SetDefaultTabsHint(u"domyślna"_qs);
    ShowActive(okno.get());
    QTabBar* bar = pc->tabBar();
    QTest::mouseMove(bar, bar->tabRect(0).center());
    EXPECT_EQ(pc->GetHint(), u"o A"_qs);
    QTest::mouseMove(bar, bar->tabRect(1).center());
    EXPECT_EQ(pc->GetHint(), u"domyślna"_qs);
    QTest::mouseMove(bar, bar->tabRect(2).center());
    EXPECT_EQ(pc->GetHint(), QString());
    // Leaving the tabs has to bring back the control's own hint, which the tab hints had replaced.
    QEvent wyjscie(QEvent::Leave);
    QApplication::sendEvent(bar, &wyjscie);
    EXPECT_EQ(pc->GetHint(), u"własna"_qs);
}

}  // namespace
