// List-grid columns: field kinds and cell texts, comparisons, property
// refusals, the source link, the selection and the icon list.
#include "ListaGridTestowe.h"

#include "QVException.h"
#include "QVListaGridPanel.h"
#include "TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using qv::test::TestGrid;

namespace {

// Each test starts from two rows bound to one grid: w ("Ala") with its fields, address and
// positions filled in, and "Ola" with just a name. Expected texts such as "2,50", "007" and "3"
// come from these values, so a change in SetUp moves many tests.
class KolumnyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lista = qv::Utworz<TListaWierszy>();
        w = lista->Dodaj(u"Ala"_qs, u"2,5"_qs);
        w->SetIlosc(7);
        w->SetOpis(u"Zażółć\ngęślą"_qs);
        w->GetAdres()->SetMiasto(u"Kraków"_qs);
        // Three entries, which is the count the "Pozycje.*" cases expect.
        for (int i = 0; i < 3; ++i) w->GetPozycje()->DodajObiekt(nullptr);
        // The positions of this row are not touched here. That is what leaves it without a list in
        // the count column test.
        lista->Dodaj(u"Ola"_qs);
        grid.SetLista(lista.get());
    }
    // Declared before the grid, so it is destroyed after it: when a test ends with the list still
    // bound, the grid goes first.
    qv::Wlasny<TListaWierszy> lista;
    TWierszTest* w = nullptr;
    TestGrid grid;
};

TEST_F(KolumnyTest, CellTextByFieldKindAndMask)
{
    struct Case {
        const char* field;
        const char* mask;
        int lp;
        TQVFieldType type;
        QString text;
    };
    // The row number comes from lp: 5 gives "5.", 7 with mask "000" gives "007", and 0 gives an
    // empty cell. "#" ignores lp: with lp 9 it still gives "1.", the place of w in the list. A
    // path that does not resolve gives an empty text and ftVolatile, not an error.
    const Case cases[] = {
        {"Nazwa", "", 1, ftNormal, u"Ala"_qs},
        {"nazwa", "", 1, ftNormal, u"Ala"_qs},
        {"Kwota", "0.00", 1, ftNormal, u"2,50"_qs},
        {"Ilosc", "000", 1, ftNormal, u"007"_qs},
        {"Adres.Miasto", "", 1, ftVolatile, u"Kraków"_qs},
        {"Pozycje.*", "", 1, ftCount, u"3"_qs},
        {"Brak.Pola", "", 1, ftVolatile, u""_qs},
        {"*", "", 5, ftRowNumber, u"5."_qs},
        {"*", "000", 7, ftRowNumber, u"007"_qs},
        {"*", "", 0, ftRowNumber, u""_qs},
        {"#", "", 9, ftObjNumber, u"1."_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new column for every case, because a column caches the field type it has resolved.
        TQVLGColumn* k = grid.AddColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.mask));
        EXPECT_EQ(k->GetTextForObj(w, c.lp), c.text);
        EXPECT_EQ(k->CheckFieldType(&TWierszTest::Klasa), c.type);
        // Without a row every kind gives an empty text, the row number included, whatever lp is.
        EXPECT_EQ(k->GetTextForObj(nullptr, c.lp), u""_qs);
    }
}

TEST_F(KolumnyTest, CountColumnOfARowWithoutTheListIsEmpty)
{
    TQVLGColumn* k = grid.AddColumn(u"Pozycje.*"_qs);
    EXPECT_EQ(k->GetTextForObj(lista->Element(1), 1), u""_qs);
    // No list is Null and shows as an empty cell, so it can be told apart from a number.
    EXPECT_TRUE(k->GetCountForObj(lista->Element(1)).IsNull());
    EXPECT_EQ(k->GetCountForObj(w).AsInteger(), 3);
}

TEST_F(KolumnyTest, WideTextTakesNoMask)
{
    TQVLGColumn* k = grid.AddColumn(u"Ilosc"_qs, u"000"_qs);
    // The mask "000" would make this "007"; the wide text gives the bare value.
    EXPECT_EQ(k->GetTextForObjWide(w, 1), u"7"_qs);
    TQVLGColumn* m = grid.AddColumn(u"Adres.Miasto"_qs);
    EXPECT_EQ(m->GetTextForObjWide(w, 1), u"Kraków"_qs);
    TQVLGColumn* o = grid.AddColumn(u"Opis"_qs);
    EXPECT_EQ(o->GetTextForObjWide(w, 1), u"Zażółć\ngęślą"_qs);
    // The type is asked after the text on purpose: fetching the text is what resolves it.
    EXPECT_EQ(o->GetFieldType(), ftWideString);
}

TEST_F(KolumnyTest, FieldTypeIsCachedUnlessTheGridSaysNot)
{
    TQVLGColumn* k = grid.AddColumn(u"Nazwa"_qs);
    EXPECT_EQ(k->CheckFieldType(&TWierszTest::Klasa), ftNormal);
    // Cached: another class is answered from the cache.
    EXPECT_EQ(k->CheckFieldType(&TAdresTest::Klasa), ftNormal);

    // Drops the type cached above, so the checks with the option on start from an unresolved
    // column.
    grid.Columns().ZerujTypyPol();
    grid.LGOptions |= lgNoCacheFldID;
    EXPECT_EQ(k->CheckFieldType(&TWierszTest::Klasa), ftNormal);
    // TAdresTest has no "Nazwa", so a fresh lookup gives ftVolatile where the cache answered
    // ftNormal.
    EXPECT_EQ(k->CheckFieldType(&TAdresTest::Klasa), ftVolatile);
}

TEST_F(KolumnyTest, RowOfAnotherClassWithoutTheCachedField)
{
    TQVLGColumn* k = grid.AddColumn(u"Kod"_qs);
    w->SetKod(u"X"_qs);
    // Resolves and caches "Kod" against TWierszTest before a row of another class arrives.
    EXPECT_EQ(k->GetTextForObj(w, 1), u"X"_qs);
    auto a = qv::Utworz<TAdresTest>();
    a->SetMiasto(u"Kraków"_qs);
    // The cached type must not be used to read a field this class does not have. The cell is
    // empty, and in the comparison below such a row sorts before one with a value.
    EXPECT_EQ(k->GetTextForObj(a.get(), 1), u""_qs);
    EXPECT_EQ(k->GetTextForObjWide(a.get(), 1), u""_qs);
    EXPECT_EQ(k->CompareObjs(a.get(), w), -1);
}

TEST_F(KolumnyTest, RebindingResetsFieldTypes)
{
    TQVLGColumn* k = grid.AddColumn(u"Miasto"_qs);
    // TWierszTest reaches the town through "Adres.Miasto" and has no "Miasto" of its own, so the
    // column resolves to ftVolatile.
    EXPECT_EQ(k->GetTextForObj(w, 1), u""_qs);
    EXPECT_EQ(k->GetFieldType(), ftVolatile);

    auto adresy = qv::Utworz<TListaAdresow>();
    auto* a = static_cast<TAdresTest*>(adresy->DodajObiekt(nullptr));
    a->SetMiasto(u"Gdańsk"_qs);
    grid.SetLista(adresy.get());
    // Binding another list forgets the type at once; the next text fetched resolves it against the
    // new class.
    EXPECT_EQ(k->GetFieldType(), ftUnknown);
    EXPECT_EQ(k->GetTextForObj(a, 1), u"Gdańsk"_qs);
    EXPECT_EQ(k->GetFieldType(), ftNormal);
    // adresy is a local and is freed before the grid of the fixture, so the link is taken off
    // first.
    grid.SetLista(nullptr);
}

TEST(PorownajWariantyTest, OrderOfValues)
{
    struct Case {
        Variant a, b;
        int expected;
    };
    // Null and an unset Variant sort before a value. Numbers of different kinds compare by value,
    // 7.5 after 7, and texts ignore case, so "Ala" equals "ala". "Ł" is a letter of its own after
    // "L", which puts "Łódź" after "Lublin".
    const Case cases[] = {
        {Variant::Null(), Variant::Null(), 0},
        {Variant::Null(), Variant(5), -1},
        {Variant(5), Variant::Null(), 1},
        {Variant(), Variant(5), -1},
        {Variant(3), Variant(7), -1},
        {Variant(7.5), Variant(7), 1},
        {Variant(u"Ala"_qs), Variant(u"ala"_qs), 0},
        // Polish collation: "ą" sorts between "a" and "b" (byte order would
        // put it after "b").
        {Variant(u"ąb"_qs), Variant(u"b"_qs), -1},
        {Variant(u"Łódź"_qs), Variant(u"Lublin"_qs), 1},
        // Kinds that do not compare still give a total order.
        {Variant(u"abc"_qs), Variant(5), 1},
        {Variant(5), Variant(u"abc"_qs), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((VarToStrDef(c.a, u"Null"_qs) + u" ? "_qs + VarToStrDef(c.b, u"Null"_qs)).toStdString());
        // The sign alone is not enough: the result must be exactly -1, 0 or 1.
        EXPECT_EQ(PorownajWarianty(c.a, c.b), c.expected);
    }
}

TEST_F(KolumnyTest, CompareObjsFollowsTheSortDirectionAndTheGridsHandler)
{
    auto* b = static_cast<TWierszTest*>(lista->Element(1));
    b->SetTekstowo(1, u"1"_qs);
    TQVLGColumn* k = grid.AddColumn(u"Kwota"_qs);
    // An unsorted column compares as ascending; descending turns the same pair to -1.
    EXPECT_EQ(k->CompareObjs(w, b), 1);
    k->SetSortType(stDescending);
    EXPECT_EQ(k->CompareObjs(w, b), -1);

    TQVLGColumn* nr = grid.AddColumn(u"#"_qs);
    // "#" compares places in the source list, where w stands before b. "*" numbers the rows as
    // shown and has nothing to compare, hence 0 below.
    EXPECT_EQ(nr->DefCompareFields(w, b), -1);
    TQVLGColumn* lp = grid.AddColumn(u"*"_qs);
    EXPECT_EQ(lp->DefCompareFields(w, b), 0);

    grid.OnCompareFields = [](TQVLGColumn*, TObiektBazowy*, TObiektBazowy*) -> int16_t { return 1; };
    EXPECT_EQ(k->CompareObjs(w, b), -1);
}

TEST_F(KolumnyTest, TitlesAndDisplayNames)
{
    TQVLGColumn* k = grid.AddColumn(u"Kwota"_qs);
    EXPECT_EQ(k->GetDisplayName(), u"Kwota"_qs);
    // The part before "|" is the title. ColTitle trims its spaces, while GetDisplayName keeps
    // them.
    k->SetColName(u"  Kwota brutto |Kw"_qs);
    EXPECT_EQ(k->ColTitle(), u"Kwota brutto"_qs);
    EXPECT_EQ(k->GetDisplayName(), u"  Kwota brutto "_qs);
    k->CycleSortType();
    EXPECT_EQ(k->GetSortType(), stAscending);
    // Two more steps complete the cycle of three: not sorted, ascending, descending, and not
    // sorted again.
    k->CycleSortType();
    k->CycleSortType();
    EXPECT_EQ(k->GetSortType(), stNotSorted);
}

TEST_F(KolumnyTest, RefusedHideLeavesTheColumnVisibleAndNotHidden)
{
    TQVLGColumn* k = grid.AddColumn(u"Nazwa"_qs);
    k->NonRemovable = true;
    try {
        k->SetHidden(true);
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_EQ(e.Message(), u"błędne wywołanie"_qs);
    }
    // The refusal has to come before any change: flag, visibility and grid width must all be as
    // they were.
    EXPECT_FALSE(k->GetHidden());
    EXPECT_TRUE(k->GetVisible());
    EXPECT_EQ(grid.GetColWidths(0), k->GetWidth());

    TQVLGColumn* m = grid.AddColumn(u"Kwota"_qs);
    // Leaves out what adding the columns logged, so the log below holds the hiding alone.
    grid.log.clear();
    m->SetHidden(true);
    EXPECT_TRUE(m->GetHidden());
    EXPECT_FALSE(m->GetVisible());
    // A hidden column keeps its place in the grid with width 0, so the indexes of the others do
    // not shift.
    EXPECT_EQ(grid.GetColWidths(1), 0);
    EXPECT_EQ(grid.log, std::vector<std::string>{"onoff 1"});
}

TEST_F(KolumnyTest, SpecialColumnsRefuseSortingGroupingAndSummaries)
{
    TQVLGColumn* lp = grid.AddColumn(u"*"_qs);
    TQVLGColumn* nr = grid.AddColumn(u"#"_qs);
    // These setters refuse silently and leave the old value, unlike SetHidden on a non-removable
    // column, which throws.
    lp->SetSortType(stAscending);
    nr->SetGrouping(true);
    nr->SetSummaryType(suSum);
    lp->SetJoinToPrev(true);
    EXPECT_EQ(lp->GetSortType(), stNotSorted);
    EXPECT_FALSE(nr->GetGrouping());
    EXPECT_EQ(nr->GetSummaryType(), suNone);
    EXPECT_FALSE(lp->GetJoinToPrev());
    EXPECT_TRUE(grid.SortedCols().empty());
    EXPECT_FALSE(grid.Grupuje());
    // "#" still sorts.
    nr->SetSortType(stAscending);
    EXPECT_EQ(grid.SortedCols(), std::vector<TQVLGColumn*>{nr});
}

TEST_F(KolumnyTest, SettersKeepTheGridsListsInStep)
{
    TQVLGColumn* a = grid.AddColumn(u"Nazwa"_qs);
    TQVLGColumn* b = grid.AddColumn(u"Kwota"_qs);
    grid.log.clear();
    a->SetSortType(stAscending);
    b->SetSortType(stDescending);
    // Changing the direction keeps the place in the sort order: a was sorted first and stays ahead
    // of b.
    a->SetSortType(stDescending);
    EXPECT_EQ(grid.SortedCols(), (std::vector<TQVLGColumn*>{a, b}));
    // "*" cannot be sorted, so taking that field name also takes the column off the sort list.
    a->SetFieldName(u"*"_qs);
    EXPECT_EQ(grid.SortedCols(), std::vector<TQVLGColumn*>{b});
    EXPECT_EQ(a->GetSortType(), stNotSorted);

    b->SetGrouping(true);
    EXPECT_TRUE(grid.DaneGrupow().JestKolGrida(b));
    b->SetSummaryType(suSum);
    EXPECT_TRUE(grid.DaneAgregow().JestKolGrida(b));
    grid.log.clear();
    b->SetSummaryType(suMax);
    // Going from one summary to another recounts the sums and refits, with no "view" entry for a
    // rebuild.
    EXPECT_EQ(grid.log, (std::vector<std::string>{"sums", "fit"}));
    b->SetSummaryType(suNone);
    EXPECT_FALSE(grid.DaneAgregow().JestKolGrida(b));

    // A column that goes leaves grouping, summaries and sorting.
    b->SetSummaryType(suSum);
    // b is still grouped, summed and sorted here, so this one deletion has to clear all three
    // lists.
    grid.Columns().Delete(1);
    EXPECT_FALSE(grid.Grupuje());
    EXPECT_FALSE(grid.DaneAgregow().JestKolGrida(b));
    EXPECT_TRUE(grid.SortedCols().empty());
}

TEST_F(KolumnyTest, NothingReachesTheGridWhileItLoadsOrUpdates)
{
    TQVLGColumn* k = grid.AddColumn(u"Nazwa"_qs);
    grid.Loading = true;
    // The column stores the value but the grid is not told, and the end of loading does not replay
    // it: the sort list is still empty afterwards.
    k->SetSortType(stAscending);
    k->SetWidth(100);
    grid.Loading = false;
    EXPECT_TRUE(grid.SortedCols().empty());
    EXPECT_NE(grid.GetColWidths(0), 100);

    grid.Columns().BeginUpdate();
    TQVLGColumn* m = grid.Columns().Add();
    m->Assign(*k);
    // The new column reaches the grid at EndUpdate, already with the field name and the width of
    // 100 copied from k.
    EXPECT_EQ(grid.GetColCount(), 1);
    grid.Columns().EndUpdate();
    EXPECT_EQ(grid.GetColCount(), 2);
    EXPECT_EQ(m->GetFieldName(), u"Nazwa"_qs);
    EXPECT_EQ(grid.GetColWidths(1), 100);
}

TEST_F(KolumnyTest, ColumnsAreFoundByFieldNameFromTheLast)
{
    grid.AddColumn(u"Nazwa"_qs);
    grid.AddColumn(u"Kwota"_qs);
    TQVLGColumn* druga = grid.AddColumn(u"NAZWA"_qs);
    int16_t i = -1;
    EXPECT_TRUE(grid.Columns().JestKolONazPola(u"nazwa"_qs, i));
    // Columns 0 and 2 both match, as case is ignored; the search runs from the end, so 2 wins.
    EXPECT_EQ(i, 2);
    EXPECT_EQ(grid.Columns().DajKolONazPola(u"Nazwa"_qs), druga);
    EXPECT_EQ(grid.Columns().DajKolONazPola(u"Brak"_qs), nullptr);
}

// ---- source link

TEST_F(KolumnyTest, FreedSourceListClearsTheLinkAndTheSelection)
{
    grid.SelectedRows().DolaczObiektGdyBrak(w);
    grid.log.clear();
    // The list owns the selected row, so both the link and the selection have to go with it,
    // followed by one rebuild of the view.
    lista.reset();
    EXPECT_EQ(grid.GetLista(), nullptr);
    EXPECT_FALSE(grid.SaZaznaczone());
    EXPECT_EQ(grid.log, std::vector<std::string>{"view"});
}

TEST_F(KolumnyTest, FreedSourceListOfAClosingFormDoesNotRebuildTheView)
{
    // The link is still cleared, but a form that is no longer active gets no view rebuild.
    grid.formActive = false;
    grid.log.clear();
    lista.reset();
    EXPECT_EQ(grid.GetLista(), nullptr);
    EXPECT_TRUE(grid.log.empty());
}

// ---- selection

TEST_F(KolumnyTest, SelectionIsASetOrderedByAddress)
{
    TQVLGSelectedRows& s = grid.SelectedRows();
    auto* b = static_cast<TWierszTest*>(lista->Element(1));
    EXPECT_TRUE(s.DolaczObiektGdyBrak(b));
    EXPECT_TRUE(s.DolaczObiektGdyBrak(w));
    EXPECT_FALSE(s.DolaczObiektGdyBrak(w));
    EXPECT_FALSE(s.DolaczObiektGdyBrak(nullptr));
    // Adding a row already selected returns that row and ignores the index; the count stays 2.
    EXPECT_EQ(s.DodajObiekt(b, 0), b);
    ASSERT_EQ(s.GetIleObiektow(), 2);
    // std::less gives a total order for pointers to unrelated objects, which the plain operator
    // does not promise.
    EXPECT_TRUE(std::less<>()(s.GetObiekty(0), s.GetObiekty(1)));

    EXPECT_EQ(s.UsunTenObiekt(b), b);
    EXPECT_EQ(s.UsunTenObiekt(b), nullptr);
    EXPECT_TRUE(grid.JestZaznaczony(w));
    // The reference the selection held on the row must go with the removal.
    EXPECT_FALSE(b->MaRefOd(&s));

    const int przed = grid.selectionChanges;
    s.ZerujDane();
    EXPECT_EQ(grid.selectionChanges, przed + 1);
    // Clearing an empty selection is no change, so no second notification is sent.
    s.ZerujDane();
    EXPECT_EQ(grid.selectionChanges, przed + 1);
}

TEST_F(KolumnyTest, SelectionCopiesAListOnce)
{
    auto zrodlo = qv::Utworz<TListaWskObiektow>();
    zrodlo->DodajObiekt(w);
    zrodlo->DodajObiekt(lista->Element(1));
    // w comes twice: three entries in the source become two selected rows.
    zrodlo->DodajObiekt(w);
    grid.SelectedRows().KopiujDane(zrodlo.get(), nullptr);
    EXPECT_EQ(grid.SelectedRows().GetIleObiektow(), 2);
}

TEST_F(KolumnyTest, NaturalOrderFollowsTheDisplayList)
{
    lista->Dodaj(u"Ewa"_qs);
    TListaRefObiektow& disp = grid.UtworzIndeksListy();
    // The rows are shown as Ewa, Ala, Ola, while they are selected in list order. The result can
    // match only if it follows the display list.
    for (int i : {2, 0, 1}) disp.DodajObiekt(lista->Element(i));
    TQVLGSelectedRows& s = grid.SelectedRows();
    for (int i : {0, 1, 2}) s.DolaczObiektGdyBrak(lista->Element(i));

    std::vector<QString> kolejnosc;
    for (TObiektBazowy* o : s.NaturalOrder()) kolejnosc.push_back(static_cast<TWierszTest*>(o)->GetNazwa());
    EXPECT_EQ(kolejnosc, (std::vector<QString>{u"Ewa"_qs, u"Ala"_qs, u"Ola"_qs}));
    EXPECT_EQ(s.FirstSelected(), lista->Element(2));

    // Removing the current row from the display list skips nothing.
    kolejnosc.clear();
    TEnumNaturalOrder e(&s);
    while (e.MoveNext()) {
        kolejnosc.push_back(static_cast<TWierszTest*>(e.Current())->GetNazwa());
        // The next row moves into the place of the removed one, so an enumerator that simply
        // stepped its index would skip "Ala".
        disp.UsunTenObiekt(e.Current(), false);
    }
    EXPECT_EQ(kolejnosc, (std::vector<QString>{u"Ewa"_qs, u"Ala"_qs, u"Ola"_qs}));
}

// ASan: a row freed by its owner while it is selected and shown leaves no
// pointer to it behind.
TEST_F(KolumnyTest, RowFreedWhileShownAndSelected)
{
    TQVLGColumn* k = grid.AddColumn(u"Nazwa"_qs);
    // One header row and two for the list; the second of these has nothing to show once the row is
    // freed.
    grid.SetRowCount(3);
    TListaRefObiektow& disp = grid.UtworzIndeksListy();
    disp.DodajObiekt(w);
    disp.DodajObiekt(lista->Element(1));
    grid.SelectedRows().DolaczObiektGdyBrak(w);
    const int przed = grid.selectionChanges;

    // From here on w points to freed memory and must not be used.
    lista->UsunObiekt(0);  // frees the row

    EXPECT_EQ(disp.GetIleObiektow(), 1);
    EXPECT_FALSE(grid.SaZaznaczone());
    EXPECT_EQ(grid.selectionChanges, przed + 1);
    // "Ola" moves up to the first row, and the row past the end of the display list gives an empty
    // text instead of a stale one.
    EXPECT_EQ(grid.DefGetText(0, 1), u"Ola"_qs);
    EXPECT_EQ(grid.DefGetText(0, 2), u""_qs);
    EXPECT_EQ(grid.SelectedRows().FirstSelected(), nullptr);
    (void)k;
}

TEST(IkonyTest, RemoveNullIcons)
{
    // The images stay empty: the list holds pointers, so distinct addresses are all the cases
    // need.
    const QImage i1, i2, r;
    struct Case {
        std::vector<const QImage*> in;
        const QImage* replace;
        std::vector<const QImage*> out;
    };
    // Nulls before the last real icon become the replacement, which keeps the places in line;
    // those after it are dropped. So {null, i1, null, null} gives {r, i1}. Without a replacement
    // all nulls go, and a list of nulls alone ends empty.
    const Case cases[] = {
        {{nullptr, &i1, nullptr, nullptr}, &r, {&r, &i1}},
        {{nullptr, &i1, nullptr, nullptr}, nullptr, {&i1}},
        {{&i1, nullptr, &i2}, &r, {&i1, &r, &i2}},
        // The replacement itself counts as an icon only at the first place.
        {{&r, &r, &i1, &r}, &r, {&r, &r, &i1}},
        {{nullptr, nullptr}, &r, {}},
    };
    for (const Case& c : cases) {
        TQVListGridIconList l;
        for (const QImage* i : c.in) l.Add(i);
        l.RemoveNullIcons(c.replace);
        std::vector<const QImage*> out;
        for (int i = 0; i < l.Count(); ++i) out.push_back(l[i]);
        EXPECT_EQ(out, c.out);
    }
}

// ---- status panel

TEST_F(KolumnyTest, StatusPanelLabelsAndAreas)
{
    // At 6 pixels a character the positions below can be worked out by hand.
    qv::FixedTextMeasurer miara(6);
    qv::SetTextMeasurer(&miara);
    qv::StatusPanelModel p(grid);
    using P = qv::StatusPanelModel;
    p.Labels[P::OdswiezIleRek].Text = u"12"_qs;
    p.UstawNapisy();
    // Margin 4, a caption of 13 characters at 6 pixels, gap 4: 86. "12" takes 12 more, so the
    // status area starts at 98.
    EXPECT_EQ(p.Labels[P::OdswiezIleRek].Left, 4 + 78 + 4);
    EXPECT_EQ(p.DajObszarStatusu(500), Rect(86 + 12, 0, 500, 18));

    p.Labels[P::Sortowanie].Visible = true;
    p.Labels[P::SortKolumny].Visible = true;
    p.Labels[P::SortKolumny].Text = u"Kwota"_qs;
    // Positions are worked out here, so it has to run again after a label's text or visibility
    // changes.
    p.UstawNapisy();
    EXPECT_EQ(p.Labels[P::Sortowanie].Left, 98 + 10);
    EXPECT_EQ(p.Labels[P::SortKolumny].Left, 108 + 66 + 4);
    // The sort caption starts at 108 and is 66 wide; after a gap of 4, "Kwota" starts at 178 and
    // takes 30, which moves the status area to 208.
    EXPECT_EQ(p.DajObszarStatusu(500).Left, 178 + 30);
    EXPECT_EQ(p.ObszarPodpowiedzi(40, TFont()), Rect(10, 18, 10 + 6 * 66, 40));
    EXPECT_EQ(p.LabelFont(P::PokazWszystkie).GetStyle(), fsUnderline);
    // The measurer is a local, so the global pointer to it must be cleared before the test
    // returns.
    qv::SetTextMeasurer(nullptr);
}

TEST_F(KolumnyTest, StatusPanelColumnAndFooterUnderThePointer)
{
    // With 100 pixels each, x 150 falls in the second column and x 350 past the last.
    for (const char* n : {"Nazwa", "Kwota", "Ilosc"}) grid.AddColumn(QString::fromUtf8(n))->SetWidth(100);
    qv::StatusPanelModel p(grid);
    int col = 0;
    qv::PanelFooter f{};
    // No footer shown: nothing is under the pointer.
    EXPECT_FALSE(p.KolumnaPodKursorem(150, 30, 40, 18, col, f));
    grid.Footer = true;
    // The panel is 40 high and its top 18 pixels are the status line, so y 5 hits no footer. Below
    // that line, y 20 is the footer of the selected rows and y 30 that of all rows.
    EXPECT_FALSE(p.KolumnaPodKursorem(150, 5, 40, 18, col, f));
    EXPECT_TRUE(p.KolumnaPodKursorem(150, 30, 40, 18, col, f));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(f, qv::PanelFooter::AllRows);
    grid.DefMoveCol(2, 1);
    EXPECT_TRUE(p.KolumnaPodKursorem(150, 20, 40, 18, col, f));
    // The answer is the column's own index, not its place on screen: column 2 now stands second.
    EXPECT_EQ(col, 2);
    EXPECT_EQ(f, qv::PanelFooter::SelectedRows);
    EXPECT_FALSE(p.KolumnaPodKursorem(350, 30, 40, 18, col, f));

    grid.Footer = false;
    grid.SetOptions(grid.GetOptions() | goRowSelect);
    EXPECT_FALSE(p.SaStopki());
    // With row selection on, one selected row brings the footers up even though Footer is off;
    // lgNoSumaryForSelRows holds them back.
    grid.SelectedRows().DolaczObiektGdyBrak(w);
    EXPECT_TRUE(p.SaStopki());
    grid.LGOptions |= lgNoSumaryForSelRows;
    EXPECT_FALSE(p.SaStopki());
    grid.LGOptions &= ~lgNoSumaryForSelRows;
    // True means the column under the pointer has changed: x 50 enters column 0, and x 60 is still
    // in it.
    EXPECT_TRUE(p.Ruch(50, 30, 40, 18));
    EXPECT_FALSE(p.Ruch(60, 30, 40, 18));
    EXPECT_EQ(p.KolumnaPodKursorem(), 0);
    p.UkryjRamke();
    EXPECT_EQ(p.KolumnaPodKursorem(), -1);
}

}  // namespace
