// The list grid's pop-up menus on the window layer: items made from their
// states once, the owner's own items kept, and a menu shared by two grids.
#include "Menus.h"
#include "QVListaGridMenuPopup.h"
#include "UiTest.h"

#include <QAction>

namespace {

using qv::test::UiTest;

class MenuGrid : public TComponent, public qv::SpecGridModel, public qv::ListGridBehaviour {
public:
    MenuGrid() : ListGridBehaviour(static_cast<SpecGridModel&>(*this)) {}
    ~MenuGrid() override { ListGridModel::Destroying = true; }
};

class MenuPopupTest : public UiTest {};

TEST_F(MenuPopupTest, ItemsAreMadeOnceAndFollowTheirStates)
{
    TPopupMenu menu(nullptr);
    menu.SetName(u"mnuGrid"_qs);
    // The owner's own item and one it made beforehand.
    TMenuItem* wlasna = NewItem(&menu, u"Odśwież"_qs);
    menu.Items()->Add(wlasna);
    TMenuItem* kopiuj = NewItem(&menu, u"&Kopiuj do schowka ..."_qs);
    menu.Items()->Add(kopiuj);

    std::vector<QString> klikniete;
    auto wykonaj = [&](TMenuItem*, const QString& s) { klikniete.push_back(s); };
    qv::GridMenuInput in;
    in.LGOptions = lgRowSelecting;
    in.HasDisplayList = true;
    in.DisplayListEmpty = false;
    in.RecordCount = 3;
    const auto stany = qv::GridMenuState(in);
    qv::UstawPozycjeMenu(&menu, stany, wykonaj);
    const int ile = menu.Items()->Count();
    qv::UstawPozycjeMenu(&menu, stany, wykonaj);  // asked for again: nothing more is made
    EXPECT_EQ(menu.Items()->Count(), ile);
    EXPECT_EQ(menu.Items()->Items(0), wlasna);
    EXPECT_EQ(menu.Items()->Find(u"Kopiuj do schowka ..."_qs), kopiuj);

    TMenuItem* zazn = menu.Items()->Find(u"Zaznaczanie..."_qs);
    ASSERT_NE(zazn, nullptr);
    EXPECT_TRUE(zazn->GetVisible());
    TMenuItem* wszystkie = zazn->Find(u"Zaznacz wszystkie"_qs);
    ASSERT_NE(wszystkie, nullptr);
    EXPECT_EQ(wszystkie->GetName(), u"mnuGrid_ZaznaczWszyst"_qs);
    EXPECT_EQ(wszystkie->GetShortCut(), QKeySequence(u"Ctrl+A"_qs));
    EXPECT_TRUE(wszystkie->GetEnabled());
    EXPECT_FALSE(zazn->Find(u"Anuluj zaznaczenie"_qs)->GetEnabled());
    EXPECT_FALSE(zazn->Find(u"Zaznacz wiersze w grupie"_qs)->GetVisible());
    EXPECT_EQ(menu.Items()->Find(u"Grupy..."_qs)->Find(u"Zwiń bieżącą"_qs)->GetShortCut(),
              QKeySequence(u"Shift+Backspace"_qs));
    wszystkie->Click();
    EXPECT_EQ(klikniete, std::vector<QString>{u"ZaznaczWszyst"_qs});

    // Everything selected: the item is disabled.
    in.SelectedCount = 3;
    qv::UstawPozycjeMenu(&menu, qv::GridMenuState(in), wykonaj);
    EXPECT_FALSE(wszystkie->GetEnabled());
}

TEST(MenuSeparatorsTest, ASeparatorPartsTwoShownItemsOnly)
{
    // Lines: "-" a wanted separator, "a" a shown item, "." a hidden one;
    // the answer: which lines show.
    struct Case {
        const char* linie;
        const char* widoczne;
    };
    const Case cases[] = {
        {"-a.a", ".a.a"},        // none leads
        {"a-", "a."},            // none trails
        {"a--a", "a-.a"},        // none doubles: the first of a run stands
        {"a-.-.-a", "a-....a"},  // hidden items between make a run
        {"a-.", "a.."},          // the item after it hidden
        {"-.-", "..."},          // nothing shown
        {"a-a-a", "a-a-a"},      // each parts two items
    };
    for (const Case& c : cases) {
        std::vector<qv::LiniaMenu> linie;
        for (const char* z = c.linie; *z; ++z) linie.push_back({*z == '-', *z != '.'});
        const std::vector<bool> w = qv::WidoczneLinieMenu(linie);
        std::string wynik;
        for (std::size_t i = 0; i < w.size(); ++i) wynik += w[i] ? c.linie[i] : '.';
        EXPECT_EQ(wynik, c.widoczne) << c.linie;
    }
}

TEST_F(MenuPopupTest, AMenuSharedByTwoGridsActsOnTheOneItWasOpenedFor)
{
    MenuGrid a, b;
    TPopupMenu menu(nullptr);
    qv::FooterMenuInput in;
    in.ValidColumn = true;
    in.Kind = suSum;
    in.Available = SummaryBit(suSum) | SummaryBit(suMax);
    qv::UstawPozycjeMenu(&menu, qv::FooterMenuState(in), {});
    TMenuItem* suma = menu.Items()->Find(u"Suma"_qs);
    ASSERT_NE(suma, nullptr);
    EXPECT_TRUE(suma->Action()->font().bold());
    EXPECT_FALSE(menu.Items()->Find(u"Maksimum"_qs)->Action()->font().bold());
    EXPECT_FALSE(menu.Items()->Find(u"Mediana"_qs)->GetVisible());
    EXPECT_EQ(qv::GridDlaPozycjiMenu(suma, &a), &a);
    menu.SetPopupComponent(&b);
    EXPECT_EQ(qv::GridDlaPozycjiMenu(suma, &a), &b);
}

}  // namespace

// ---- the control's keys: space selects, Ctrl+C copies the cell, typed
// characters collect a search text that the timer ends.

#include "ListaGridTestowe.h"
#include "QVClipboard.h"
#include "QVListaGrid.h"

namespace {

using qv::test::FormUiTest;

class ListaGridKlawiszeTest : public FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        lista = qv::Utworz<TListaWierszy>();
        for (const char16_t* n : {u"Ala", u"Bolek", u"Cela"}) lista->Dodaj(QString::fromUtf16(n));
        grid = qv::Create<TQVListGrid>(form.get(), form.get());
        grid->SetBounds(0, 0, 300, 200);
        grid->Columns().Add()->SetFieldName(u"Nazwa"_qs);
        grid->RebuildColEnds();
        grid->LGOptions = lgRowSelecting | lgAutoSearch | lgInternalSorting;
        grid->SetListaGrida(lista.get());
        ShowActive(form.get());
        grid->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
    }
    void TearDown() override
    {
        grid->SetListaGrida(nullptr);
        FormUiTest::TearDown();
    }
    qv::Wlasny<TListaWierszy> lista;
    TQVListGrid* grid = nullptr;
};

TEST_F(ListaGridKlawiszeTest, SpaceSelectsCtrlCCopiesTypingSearches)
{
    grid->SetRow(2);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(grid->JestZaznaczony(lista->GetObiekty(1)));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->GetAsWideText(), u"Bolek"_qs);
    QTest::keyClick(grid, Qt::Key_C);
    EXPECT_EQ(grid->SearchBuf, u"c"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->SearchBuf.isEmpty(); }, 3000));
    EXPECT_EQ(grid->GetCurListItem(), lista->GetObiekty(2));
}

}  // namespace
