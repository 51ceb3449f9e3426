// The list grid's core bound to a fixture list: the display list with
// filter, sort and groups, re-locating the current row, finding rows, the
// summaries and the status panel's texts.
#include "ListaGridTestowe.h"
#include "Parametry.h"
#include "QVListaGridSumy.h"
#include "TestSupport.h"
#include "UiTest.h"

#include <gtest/gtest.h>

using qv::test::TestCoreGrid;

namespace {

// Fixture around a TestCoreGrid held as a member. Three columns are added in a fixed order, Nazwa
// 0, Kwota 1 and Kod 2, and the list starts empty, so each test fills and binds it in the order it
// needs. Tests then change the settings and compare the display list with the names expected.
class RdzenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status panel measures its labels: fonts need the application.
        qv::test::EnsureQApplication();
        // The measurer is handed over as a raw pointer to a member, before the columns are made;
        // TearDown takes it away again before the member is destroyed.
        qv::SetTextMeasurer(&miara);
        lista = qv::Utworz<TListaWierszy>();
        nazwa = grid.AddColumn(u"Nazwa"_qs);
        kwota = grid.AddColumn(u"Kwota"_qs);
        kod = grid.AddColumn(u"Kod"_qs);
        grid.RebuildColEnds();
    }
    void TearDown() override
    {
        grid.SetListaGrida(nullptr);
        qv::SetTextMeasurer(nullptr);
    }
    // Rows of (name, amount, code).
    void Wiersze(std::initializer_list<std::tuple<const char16_t*, const char16_t*, const char16_t*>> w)
    {
        for (const auto& [n, k, c] : w)
            lista->Dodaj(QString::fromUtf16(n), QString::fromUtf16(k), QString::fromUtf16(c));
    }
    void Bind() { grid.SetListaGrida(lista.get()); }
    // The names on the display lines (headers as "[code]", sum rows as "=").
    QStringList Widok() const
    {
        QStringList w;
        TListaBazowa* d = grid.DispLista();
        // A null display list gives an empty result. Group headers and sum rows are recognised by
        // dynamic_cast first; whatever is left is taken for a TWierszTest without a check.
        for (int32_t i = 0; d && i < d->GetIleObiektow(); ++i) {
            TObiektBazowy* o = d->GetObiekty(i);
            if (auto* g = dynamic_cast<TGrupaWierszy*>(o))
                w << u'[' + static_cast<TWierszTest*>(g->DajObiektGrupy())->GetKod() + u']';
            else if (dynamic_cast<TStopka*>(o))
                w << u"="_qs;
            else
                w << static_cast<TWierszTest*>(o)->GetNazwa();
        }
        return w;
    }
    TWierszTest* Biezacy() const { return dynamic_cast<TWierszTest*>(grid.GetCurListItem()); }

    qv::FixedTextMeasurer miara{6, 13, 10};
    qv::Wlasny<TListaWierszy> lista;
    TestCoreGrid grid;
    TQVLGColumn* nazwa = nullptr;
    TQVLGColumn* kwota = nullptr;
    TQVLGColumn* kod = nullptr;
};

TEST_F(RdzenTest, NewGridAndAGridWithoutAList)
{
    EXPECT_EQ(grid.GetLGOptions(), lgInternalSorting | lgContinuousNumbering);
    EXPECT_EQ(grid.GetFixedRows(), 1);
    EXPECT_TRUE(grid.GetShowSumTitles());
    grid.RefreshView(false, false);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetCurGridItem(), nullptr);
    EXPECT_EQ(grid.IleRekordow(), 0);
    // An empty list shows one empty row too; five rows without sort,
    // filter or footer are shown as the source list itself.
    Bind();
    EXPECT_EQ(grid.GetRowCount(), 2);
    Wiersze({{u"a", u"", u""}, {u"b", u"", u""}, {u"c", u"", u""}, {u"d", u"", u""}, {u"e", u"", u""}});
    grid.RefreshView(false, false);
    EXPECT_EQ(grid.GetRowCount(), 6);
    // No index is built when nothing has to be reordered or left out, and the display list is the
    // very same object as the source.
    EXPECT_EQ(grid.GetIndeksListy(), nullptr);
    EXPECT_EQ(grid.DispLista(), lista.get());
    // The list freed elsewhere: no list, one empty row.
    grid.SelectedRows().DolaczObiektGdyBrak(lista->GetObiekty(0));
    // A row of this list is still selected when the list is freed. The grid has to drop the list
    // and the selection together, or the selection would keep a pointer to a destroyed row.
    lista.reset();
    EXPECT_EQ(grid.GetListaGrida(), nullptr);
    EXPECT_FALSE(grid.SaZaznaczone());
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST_F(RdzenTest, FilterAndSortAsTables)
{
    // b and z share the amount 2. They stay in the order b, z in both directions, so the
    // descending result is not the ascending one read backwards.
    Wiersze({{u"c", u"3", u""}, {u"n", u"", u""}, {u"a", u"1", u""}, {u"b", u"2", u""}, {u"z", u"2", u""}});
    Bind();
    struct Case {
        TQVLGSortType kierunek;
        bool filtr;
        QStringList widok;
    } cases[] = {
        // Empty first ascending, last descending; equal amounts keep their order.
        {stAscending, false, {u"n"_qs, u"a"_qs, u"b"_qs, u"z"_qs, u"c"_qs}},
        {stDescending, false, {u"c"_qs, u"b"_qs, u"z"_qs, u"a"_qs, u"n"_qs}},
        // Rows at odd source positions only.
        {stAscending, true, {u"n"_qs, u"b"_qs}},
        {stNotSorted, true, {u"n"_qs, u"b"_qs}},
    };
    grid.OnFilterRows = [](TObject*, int i) { return i % 2 == 1; };
    for (const Case& c : cases) {
        grid.SetFiltered(c.filtr);
        kwota->SetSortType(c.kierunek);
        grid.RefreshView(false, false);
        EXPECT_EQ(Widok(), c.widok) << c.kierunek << c.filtr;
        EXPECT_EQ(grid.GetRowCount(), c.widok.size() + 1);
    }
    // Sort marks without the grid's own sort: the source order stays.
    grid.SetFiltered(false);
    kwota->SetSortType(stAscending);
    // Taking the sorting option away rebuilds the view by itself; no RefreshView follows here.
    grid.SetLGOptions(lgContinuousNumbering);
    EXPECT_EQ(Widok(), (QStringList{u"c"_qs, u"n"_qs, u"a"_qs, u"b"_qs, u"z"_qs}));
}

TEST_F(RdzenTest, AFilterHandlerAloneBuildsAnIndexButFiltersNothing)
{
    Wiersze({{u"a", u"", u""}, {u"b", u"", u""}});
    Bind();
    int asked = 0;
    // Until SetFiltered is called the handler is not asked, though its presence makes the grid
    // build an index instead of showing the source list. Once filtering is on it rejects both
    // rows, and the row count of 2 is the fixed row plus the empty one.
    grid.FilterRowsEvent()->Add({qv::NewHandlerKey(), [&](TObject*, int) {
                                     ++asked;
                                     return false;
                                 }});
    grid.RefreshView(false, false);
    EXPECT_NE(grid.GetIndeksListy(), nullptr);
    EXPECT_EQ(Widok(), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_EQ(asked, 0);
    grid.SetFiltered(true);
    EXPECT_TRUE(Widok().isEmpty());
    EXPECT_EQ(grid.GetRowCount(), 2);
}

// The keys read once per sort order the rows as the columns' own
// comparison does (Polish letters, case ignored, empty first); a handler
// that replaces the comparison is asked instead.
TEST_F(RdzenTest, KeyedSortFollowsTheColumnsComparison)
{
    // Letters that differ only in case are entered in a mixed order: A before a, but ą before Ą
    // and b before B. They count as equal, so each pair comes out as entered, and Ź goes after z
    // as in the Polish alphabet.
    Wiersze({{u"b", u"", u""},
             {u"Ź", u"", u""},
             {u"ą", u"", u""},
             {u"", u"", u""},
             {u"A", u"", u""},
             {u"z", u"", u""},
             {u"a", u"", u""},
             {u"Ą", u"", u""},
             {u"B", u"", u""}});
    Bind();
    nazwa->SetSortType(stAscending);
    EXPECT_EQ(Widok(), (QStringList{u""_qs, u"A"_qs, u"a"_qs, u"ą"_qs, u"Ą"_qs, u"b"_qs, u"B"_qs, u"z"_qs, u"Ź"_qs}));
    TListaBazowa* d = grid.DispLista();
    for (int32_t i = 0; i + 1 < d->GetIleObiektow(); ++i)
        EXPECT_LE(nazwa->CompareObjs(d->GetObiekty(i), d->GetObiekty(i + 1)), 0) << i;
    int pytania = 0;
    grid.OnCompareFields = [&](TQVLGColumn* k, TObiektBazowy* a, TObiektBazowy* b) {
        ++pytania;
        // Negating the default result turns the order round, so Ź comes first. Unary minus gives
        // an int, hence the cast back to int16_t.
        return static_cast<int16_t>(-k->DefCompareFields(a, b));
    };
    grid.RefreshView(false, false);
    EXPECT_GT(pytania, 0);
    EXPECT_EQ(Widok().first(), u"Ź"_qs);
}

// A million rows with one key: the sort is stable and no recursion grows
// with the list.
TEST_F(RdzenTest, AMillionEqualKeysSortStably)
{
    constexpr int n = 1000000;
    lista->SetPojemnoscListy(n);
    // Each row remembers its source position in Ilosc, while Kod is left as it was created, so all
    // million sort keys are equal.
    for (int i = 0; i < n; ++i) static_cast<TWierszTest*>(lista->DodajObiekt(nullptr))->SetIlosc(i);
    Bind();
    grid.AddColumn(u"Kod"_qs)->SetSortType(stAscending);
    TListaBazowa* d = grid.DispLista();
    ASSERT_EQ(d->GetIleObiektow(), n);
    bool wKolejnosci = true;
    for (int i = 0; i < n && wKolejnosci; ++i)
        wKolejnosci = static_cast<TWierszTest*>(d->GetObiekty(i))->GetIlosc() == i;
    EXPECT_TRUE(wKolejnosci);
}

// A handler that refreshes the view while the view is being built does not
// build into the list being built: the refresh runs once more after it.
TEST_F(RdzenTest, ARefreshFromInsideARefreshRunsAfterIt)
{
    Wiersze({{u"b", u"2", u""}, {u"a", u"1", u""}, {u"c", u"3", u""}});
    Bind();
    kwota->SetSortType(stAscending);
    int wRefreshu = 0;
    grid.OnCompareFields = [&](TQVLGColumn* k, TObiektBazowy* a, TObiektBazowy* b) -> int16_t {
        // Only the very first comparison asks for a refresh, in the middle of the sort. The
        // counter then rises by two: the pass under way and the one put off until it ends.
        if (wRefreshu++ == 0) grid.RefreshView(false, false);
        return k->DefCompareFields(a, b);
    };
    const int przed = grid.LicznikOdswiezen();
    grid.RefreshView(false, false);
    EXPECT_EQ(grid.LicznikOdswiezen(), przed + 2);
    EXPECT_EQ(Widok(), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    // One that asks in every pass still ends.
    grid.OnRefreshView = [&](TObject*) { grid.RefreshView(false, false); };
    // OnRefreshView asks again on each pass, so without a limit on the repeats this call would not
    // return.
    grid.RefreshView(false, false);
    EXPECT_EQ(Widok(), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
}

TEST_F(RdzenTest, ReSortKeepsTheCurrentRowAtItsPlace)
{
    // Names run from 100 to 139 and amounts from 0 to 39. Row 30 holds index 29, so name 129 and
    // amount 29; in descending order ten larger amounts come before it, which puts it in row 11.
    for (int i = 0; i < 40; ++i) lista->Dodaj(QString::number(100 + i), QString::number(i));
    Bind();
    grid.SetRow(30);  // row "129"
    const int top = grid.CellRect(0, 30).Top;
    kwota->SetSortType(stDescending);
    ASSERT_NE(Biezacy(), nullptr);
    EXPECT_EQ(Biezacy()->GetNazwa(), u"129"_qs);
    EXPECT_EQ(grid.GetRow(), 1 + 10);
    EXPECT_EQ(grid.CellRect(0, grid.GetRow()).Top, top);
    // Without re-locating the row number stays.
    grid.SetLGOptions(grid.GetLGOptions() | lgNoLocateAfterSort);
    kwota->SetSortType(stAscending);
    // Ascending, index 10 holds amount 10: the cursor keeps row 11 and now stands on a different
    // record.
    EXPECT_EQ(grid.GetRow(), 11);
    EXPECT_EQ(Biezacy()->GetNazwa(), u"110"_qs);
}

TEST_F(RdzenTest, GroupingKeepsOpenGroupsAndMovesColumns)
{
    Wiersze({{u"a1", u"1", u"A"}, {u"b1", u"2", u"B"}, {u"a2", u"3", u"A"}, {u"c1", u"4", u"C"}});
    Bind();
    kod->SetGrouping(true);
    EXPECT_TRUE(grid.SaKolumnyGrupuj());
    // The current row keeps its place: its group opens.
    EXPECT_EQ(Widok(), (QStringList{u"[A]"_qs, u"a1"_qs, u"a2"_qs, u"[B]"_qs, u"[C]"_qs}));
    EXPECT_EQ(Biezacy()->GetNazwa(), u"a1"_qs);
    EXPECT_EQ(grid.IleRekordow(), 4);
    // A row found in a closed group opens it.
    EXPECT_TRUE(grid.FindValue(u"c1"_qs, nazwa->Index(), false, nullptr));
    EXPECT_EQ(Widok(), (QStringList{u"[A]"_qs, u"a1"_qs, u"a2"_qs, u"[B]"_qs, u"[C]"_qs, u"c1"_qs}));
    EXPECT_EQ(Biezacy()->GetNazwa(), u"c1"_qs);
    EXPECT_GE(nazwa->GetWidth(), 15 + 32);
    // Regrouped by amount as well: the groups that held the first rows of
    // the open groups open again (a1's), and the current row's.
    kwota->SetGrouping(true);
    // All amounts differ, so under each code every row now has an inner group of its own. a1 led
    // the open group A and c1 is current, so their groups open; a2 also belongs to A, but its
    // inner group stays closed.
    EXPECT_EQ(Biezacy()->GetNazwa(), u"c1"_qs);
    const QStringList w = Widok();
    EXPECT_TRUE(w.contains(u"a1"_qs));
    EXPECT_TRUE(w.contains(u"c1"_qs));
    EXPECT_FALSE(w.contains(u"a2"_qs));
    EXPECT_FALSE(w.contains(u"b1"_qs));
    int gdzie = -1;
    ASSERT_TRUE(grid.FindGroupingCol(kod, gdzie));
    EXPECT_EQ(gdzie, 0);
    // A target past the end is cut to the last place, here 1.
    grid.MoveGroupingCol(0, 99);
    ASSERT_TRUE(grid.FindGroupingCol(kod, gdzie));
    EXPECT_EQ(gdzie, 1);
    kwota->SetGrouping(false);
    kod->SetGrouping(false);
    EXPECT_FALSE(grid.SaKolumnyGrupuj());
    EXPECT_EQ(Widok(), (QStringList{u"a1"_qs, u"b1"_qs, u"a2"_qs, u"c1"_qs}));
}

TEST_F(RdzenTest, GroupingHidesTheColumnWhenANeighbourCanTakeItsPlace)
{
    grid.SetLGOptions(grid.GetLGOptions() | lgHideGroupingCols);
    Wiersze({{u"a", u"1", u"A"}});
    Bind();
    grid.SetCol(2);  // the code column is current
    kod->SetGrouping(true);
    // The current column may not be a hidden one, so the cursor moves to its neighbour, column 1.
    // HiddenByGrouping records that grouping hid the column, and ungrouping shows it again.
    EXPECT_FALSE(kod->GetVisible());
    EXPECT_TRUE(kod->HiddenByGrouping);
    EXPECT_EQ(grid.GetCol(), 1);
    kod->SetGrouping(false);
    EXPECT_TRUE(kod->GetVisible());
    // The only visible column stays visible, marked.
    nazwa->SetVisible(false);
    kwota->SetVisible(false);
    grid.SetCol(2);
    kod->SetGrouping(true);
    // Hiding Kod would leave no column to show. It is only marked, and ungrouping ends with it
    // still visible.
    EXPECT_TRUE(kod->GetVisible());
    EXPECT_TRUE(kod->HiddenByGrouping);
    kod->SetGrouping(false);
    EXPECT_TRUE(kod->GetVisible());
}

TEST_F(RdzenTest, FindValueAsATable)
{
    Wiersze({{u"Alfa", u"10", u""}, {u"beta", u"20", u""}, {u"Beta2", u"30", u""}});
    Bind();
    grid.AddColumn(u"*"_qs);
    struct Case {
        QString value;
        int col;
        bool anywhere;
        bool found;
        int row;  // grid row afterwards
        int beeps;
    } cases[] = {
        {u"beta"_qs, 0, false, true, 2, 0}, {u"Be"_qs, 0, false, false, 3, 0},  // the case-sensitive prefix
        {u"BE"_qs, 0, false, false, 2, 0},                                      // the first prefix ignoring case
        {u"ta2"_qs, 0, true, true, 3, 0},   {u"LF"_qs, 0, true, false, 1, 0},   // contained, ignoring case
        {u"24"_qs, 1, false, false, 2, 0},                                      // the nearest number
        {u"30"_qs, 1, false, true, 3, 0},   {u"x"_qs, 1, false, false, 3, 1},   // no number: raised inside, a beep
        {u"2"_qs, 3, false, true, 2, 0},                                        // row number
        {u"0"_qs, 3, false, false, 2, 1},   {u"abc"_qs, 3, false, false, 2, 1},
        {u"9"_qs, 3, false, false, 3, 0},  // clamped to the last row
    };
    // The cases run in order on one grid and the cursor carries over: "x" is no number and leaves
    // it on row 3, where "30" had put it. "24" goes to 20, four away, rather than to 30, six away.
    // A false result does not mean that the cursor stood still: "Be" moves it to Beta2.
    for (const Case& c : cases) {
        grid.beeps = 0;
        EXPECT_EQ(grid.FindValue(c.value, c.col, c.anywhere, nullptr), c.found) << c.value.toStdString();
        EXPECT_EQ(grid.GetRow(), c.row) << c.value.toStdString();
        EXPECT_EQ(grid.beeps, c.beeps) << c.value.toStdString();
    }
}

// Bisection only over a list the grid really sorted by that column.
TEST_F(RdzenTest, FindInASortedColumn)
{
    TQVLGColumn* ilosc = grid.AddColumn(u"Ilosc"_qs);
    for (int v : {50, 10, 40, 20, 30}) lista->Dodaj(QString::number(v))->SetIlosc(v);
    Bind();
    ilosc->SetSortType(stAscending);
    EXPECT_TRUE(grid.FindValue(u"40"_qs, ilosc->Index(), false, nullptr));
    EXPECT_EQ(Biezacy()->GetIlosc(), 40);
    // A missing value moves the cursor to a close row and returns false: 24 ends on 20, and 99,
    // beyond the largest, on 50.
    EXPECT_FALSE(grid.FindValue(u"24"_qs, ilosc->Index(), false, nullptr));
    EXPECT_EQ(Biezacy()->GetIlosc(), 20);
    EXPECT_FALSE(grid.FindValue(u"99"_qs, ilosc->Index(), false, nullptr));
    EXPECT_EQ(Biezacy()->GetIlosc(), 50);
    // Marks only: the rows keep the source order and are searched one by one.
    grid.SetLGOptions(grid.GetLGOptions() & ~lgInternalSorting);
    // The sort mark is still set on the column, but the rows are back in the order 50, 10, 40, 20,
    // 30. Bisection there could miss a value that exists, so the answer has to be false.
    EXPECT_FALSE(grid.PosortowanyWgKolumny(ilosc));
    EXPECT_TRUE(grid.FindValue(u"20"_qs, ilosc->Index(), false, nullptr));
    EXPECT_EQ(Biezacy()->GetIlosc(), 20);
    EXPECT_TRUE(grid.ZnajdzNaLiscieWgID(u"Ilosc"_qs, 30, 0));
    EXPECT_EQ(Biezacy()->GetIlosc(), 30);
    grid.SetLGOptions(grid.GetLGOptions() | lgInternalSorting);
    EXPECT_TRUE(grid.ZnajdzNaLiscieWgID(int16_t{2}, 10, qv::SpecGridModel::NoOffset));
    EXPECT_EQ(Biezacy()->GetIlosc(), 10);
    EXPECT_FALSE(grid.ZnajdzNaLiscieWgID(int16_t{2}, 11, qv::SpecGridModel::NoOffset));
}

TEST_F(RdzenTest, RowNumbersInGroups)
{
    Wiersze({{u"a1", u"", u"A"}, {u"b1", u"", u"B"}, {u"a2", u"", u"A"}, {u"b2", u"", u"B"}, {u"b3", u"", u"B"}});
    Bind();
    grid.AddColumn(u"*"_qs);
    kod->SetGrouping(true);
    EXPECT_TRUE(grid.FindValue(u"4"_qs, 3, false, nullptr));  // continuous: the fourth row
    EXPECT_EQ(Biezacy()->GetNazwa(), u"b2"_qs);
    grid.SetLGOptions(grid.GetLGOptions() & ~lgContinuousNumbering);
    EXPECT_TRUE(grid.FindValue(u"3"_qs, 3, false, nullptr));  // the third of the current group
    EXPECT_EQ(Biezacy()->GetNazwa(), u"b3"_qs);
    // Group B has only three rows. A number past its end is refused with a beep, and the count of
    // 1 shows that the earlier searches made none.
    EXPECT_FALSE(grid.FindValue(u"4"_qs, 3, false, nullptr));
    EXPECT_EQ(grid.beeps, 1);
}

TEST_F(RdzenTest, AvailableSummaryKinds)
{
    TQVLGColumn* opis = grid.AddColumn(u"Opis"_qs);
    TQVLGColumn* lp = grid.AddColumn(u"*"_qs);
    TQVLGColumn* adres = grid.AddColumn(u"Adres"_qs);
    TQVLGColumn* pozycje = grid.AddColumn(u"Pozycje"_qs);
    EXPECT_EQ(grid.DajDostepneAgregaty(kwota), SummaryBit(suNone));  // no list
    Bind();
    const TQVLGSummaryTypes tekstowe = SummaryBit(suNotNull) | SummaryBit(suNull) | SummaryBit(suVariety) |
                                       SummaryBit(suMostFreq) | SummaryBit(suLeastFreq) | SummaryBit(suMedian);
    const TQVLGSummaryTypes wszystkie = tekstowe | SummaryBit(suSum) | SummaryBit(suMin) | SummaryBit(suMax) |
                                        SummaryBit(suAvg);
    EXPECT_EQ(grid.DajDostepneAgregaty(nazwa), tekstowe);
    EXPECT_EQ(grid.DajDostepneAgregaty(opis), tekstowe);
    EXPECT_EQ(grid.DajDostepneAgregaty(kwota), wszystkie);
    EXPECT_EQ(grid.DajDostepneAgregaty(lp), SummaryBit(suNone));
    EXPECT_EQ(grid.DajDostepneAgregaty(adres), SummaryBit(suNotNull) | SummaryBit(suNull));
    EXPECT_EQ(grid.DajDostepneAgregaty(pozycje), wszystkie);
    grid.OnCanAggregateCol = [](TObject*, int, TQVLGSummaryTypes& t) { t |= SummaryBit(suMax); };
    // With a handler the grid's own choice for the column is left out: the handler adds to a set
    // that holds suNone, and the text kinds above do not come back.
    EXPECT_EQ(grid.DajDostepneAgregaty(nazwa), SummaryBit(suNone) | SummaryBit(suMax));
}

TEST_F(RdzenTest, SumsAndTheStatusPanel)
{
    // Only the first two rows have an amount, written with a decimal comma. Their sum, 2,5, is
    // therefore the same for the selection of three rows and for all 120.
    for (int i = 0; i < 120; ++i) lista->Dodaj(u"r"_qs + QString::number(i), i < 2 ? u"1,25"_qs : u""_qs);
    Bind();
    EXPECT_EQ(grid.panelHeight, 0);
    EXPECT_EQ(grid.PanelModel(), nullptr);
    // Selecting rows of a grid that never had summaries sums its numbers.
    grid.SetOptions(grid.GetOptions() | goRowSelect);
    grid.SelectedRows().DolaczObiektGdyBrak(lista->GetObiekty(0));
    grid.SelectedRows().DolaczObiektGdyBrak(lista->GetObiekty(1));
    grid.SelectedRows().DolaczObiektGdyBrak(lista->GetObiekty(2));
    grid.SelectedRows().OdswiezPoZmianie();
    EXPECT_TRUE(grid.BylyDefAgregaty());
    EXPECT_EQ(kwota->GetSummaryType(), suSum);
    EXPECT_EQ(nazwa->GetSummaryType(), suNone);
    ASSERT_NE(grid.PanelModel(), nullptr);
    // The height adds up from parts: 18 for the line of texts and 35 for a sum row with a title.
    // The table footer adds another 35 below, and without titles a sum row takes 22.
    EXPECT_EQ(grid.panelHeight, 18 + 35);
    EXPECT_EQ(grid.PanelModel()->Labels[qv::StatusPanelModel::OdswiezIleRek].Text, u"3 / 120"_qs);
    EXPECT_EQ(grid.DajTrescAgregatu(kwota, grid.DaneAgregow().GetSumyZaznacz()), u"2,5"_qs);
    EXPECT_EQ(grid.DajTrescAgregatu(nazwa, grid.DaneAgregow().GetSumyZaznacz()), u"???"_qs);
    // The table footer below.
    grid.SetFooter(true);
    EXPECT_EQ(grid.panelHeight, 18 + 35 + 35);
    EXPECT_EQ(grid.DajTrescAgregatu(kwota, grid.DaneAgregow().GetSumyWierszy()), u"2,5"_qs);
    // Without titles the sum rows are lower.
    grid.SetShowSumTitles(false);
    EXPECT_EQ(grid.panelHeight, 18 + 22 + 22);
    // Without row select no selection sums.
    grid.SetOptions(grid.GetOptions() & ~goRowSelect);
    grid.OdswiezSumyZaznaczonych();
    // The selection's sum row is gone and the footer's remains. With the footer off as well there
    // is nothing to show, not even the line of texts, and the height drops to 0.
    EXPECT_EQ(grid.panelHeight, 18 + 22);
    grid.SetFooter(false);
    EXPECT_EQ(grid.panelHeight, 0);
    // Removing the last summary lowers the sum rows: a resize.
    grid.SetShowSumTitles(true);
    const int resizes = grid.resizes;
    kwota->SetSummaryType(suNone);
    EXPECT_FALSE(grid.SaKolumnyAgreguj());
    EXPECT_GT(grid.resizes, resizes);
}

TEST_F(RdzenTest, StatusTextsAsATable)
{
    Wiersze({{u"a", u"", u""}});
    Bind();
    nazwa->SetSortType(stAscending);
    kwota->SetSortType(stDescending);
    kwota->SetColName(u"Kwota"_qs);
    nazwa->SetColName(u"Nazwa"_qs);
    ASSERT_NE(grid.PanelModel(), nullptr);
    // Columns appear in the order of sorting, with a thin space before each arrow and two ordinary
    // spaces between the columns. The sort alone is enough to bring up the panel, at the height of
    // its text line.
    EXPECT_EQ(grid.OpisSortowania(), u"Nazwa\u2009↑  Kwota\u2009↓"_qs);
    EXPECT_EQ(grid.panelHeight, 18);
    struct Case {
        bool cut, noAll;
        QString text;
        bool allShown;
    } cases[] = {
        {true, false, u"Ograniczono liczbę wierszy do 500. Aby wyświetlić wszystkie wiersze, kliknij"_qs, true},
        {true, true, u"Ograniczono liczbę wierszy do 500."_qs, false},
        {false, false, u"Ograniczono liczbę wierszy do 500."_qs, false},
    };
    for (const Case& c : cases) {
        // The handler stays in the grid after this pass, so it holds its own copy of the case.
        // czego and co supply two forms of the noun, used in the first and the second sentence of
        // the text.
        grid.OnOgraniczLiczbeRek = [c](bool& cut, int& lim, QString& czego, QString& co, bool& noAll) {
            cut = c.cut;
            lim = 500;
            czego = u"wierszy"_qs;
            co = u"wiersze"_qs;
            noAll = c.noAll;
        };
        grid.SetPokazIleRekordow(true);
        const auto& l = grid.PanelModel()->Labels;
        // The text about the limit and the cut are separate: the third case shows the text
        // although cut is false. The label for showing everything appears only when cut is set and
        // noAll is not.
        EXPECT_EQ(grid.OgraniczonoLiczbeRek(), c.cut);
        EXPECT_EQ(l[qv::StatusPanelModel::PokazInfoOWiecej].Text, c.text);
        EXPECT_EQ(l[qv::StatusPanelModel::PokazWszystkie].Visible, c.allShown);
    }
    int klik = 0;
    grid.OnPokazWszystkie = [&](TObject*) { ++klik; };
    grid.PokazWszystkieKlik();
    EXPECT_EQ(klik, 1);
}

TEST_F(RdzenTest, QueriesAndTheColumnsFieldReferences)
{
    grid.AddColumn(u"*"_qs);
    grid.AddColumn(u"Adres.Miasto"_qs);
    grid.AddColumn(u"Pozycje.*"_qs);
    grid.AddColumn(u"nazwa"_qs);
    Bind();
    EXPECT_EQ(grid.ColIndexByFieldName(u"KWOTA"_qs), 1);
    EXPECT_EQ(grid.ColIndexByFieldName(&TWierszTest::Klasa, int16_t{6}), 2);
    EXPECT_EQ(grid.ColByFieldName(u"brak"_qs), nullptr);
    auto bag = qv::Utworz<TQVParam>();
    grid.WpiszKolumny(bag.get(), false);
    // Seven columns give four entries: fields 0, 1 and 6 and the path Adres.Miasto. The second
    // name column, written in lower case, repeats a field already entered, and the two columns
    // with a star add no entry of their own.
    EXPECT_EQ(bag->IleParam(), 4);
    for (int nr : {0, 1, 6}) EXPECT_TRUE(bag->JestTakiParam(nr)) << nr;
    EXPECT_TRUE(bag->JestTakiParam(u"Adres.Miasto"_qs));
    kod->SetSortType(stAscending);
    int i = -1;
    EXPECT_TRUE(grid.SortedByColName(u"KOD"_qs, i));
    // i receives the place in the sort order, 0, not the column's index, which is 2.
    EXPECT_EQ(i, 0);
    EXPECT_EQ(grid.SortingByColName(u"kod"_qs), stAscending);
    EXPECT_TRUE(grid.JestSortowaniePo(QStringList{u"x"_qs, u"Kod"_qs}));
    EXPECT_FALSE(grid.JestGrupowaniePo(u"Kod"_qs));
    kwota->SetVisible(false);
    EXPECT_TRUE(grid.SaUkryteKolumny());
    EXPECT_EQ(grid.VisbleColCount(), 6);
    EXPECT_EQ(grid.FirstVisibleCol(), 0);
}

TEST_F(RdzenTest, OptionsWhileLoadingAndAfter)
{
    Wiersze({{u"a", u"", u""}});
    Bind();
    grid.BeginLoad();
    // The counter is the measure here: while loading, changes of options and filter are only
    // stored, and the number must not move.
    const int n = grid.LicznikOdswiezen();
    grid.SetLGOptions(lgContinuousNumbering);
    grid.SetFiltered(true);
    EXPECT_EQ(grid.LicznikOdswiezen(), n);
    kwota->SetWidth(50);
    nazwa->SetWidth(40);
    nazwa->SetVisible(false);
    kod->SetWidth(30);
    kwota->SetSortType(stAscending);
    grid.EndLoad();
    // The end of loading builds the view once, with all of it.
    EXPECT_EQ(grid.LicznikOdswiezen(), n + 1);
    EXPECT_EQ(grid.GetColCount(), 3);
    // Column ends add up the visible widths only. Nazwa is hidden, so its 40 counts as nothing: 0,
    // then 50, then 50 + 30 = 80.
    EXPECT_EQ(grid.GetColEnds(0), 0);
    EXPECT_EQ(grid.GetColEnds(1), 50);
    EXPECT_EQ(grid.GetColEnds(2), 80);
    EXPECT_EQ(grid.SortedCols(), std::vector<TQVLGColumn*>{kwota});
    grid.SetLGOptions(lgContinuousNumbering | lgInternalSorting);
    EXPECT_EQ(grid.LicznikOdswiezen(), n + 2);
    int zmiany = 0;
    grid.OnGroupBarChange = [&](TObject*) { ++zmiany; };
    grid.SetGroupBarVisible(true);
    EXPECT_EQ(grid.GetTopMargin(), 30);
    EXPECT_EQ(zmiany, 1);
}

}  // namespace
