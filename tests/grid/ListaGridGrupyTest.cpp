// Row groups: levels, the tree, counts, opening, the display list with its
// row numbers and sum rows, and rows freed while grouped.
#include "ListaGridTestowe.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using qv::test::TestGrid;

namespace {

// A grid over a list of test rows, each added with its name, amount and code. A test adds rows and
// marks columns for grouping, then Grupuj builds the tree of groups, Lista lays it out as display
// lines, and Numery reads the row number of each of those lines.
class GrupyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lista = qv::Utworz<TListaWierszy>();
        grid.SetLista(lista.get());
        kod = grid.AddColumn(u"Kod"_qs);
        kwota = grid.AddColumn(u"Kwota"_qs);
    }
    // The grid lets go of the list while both still exist.
    void TearDown() override { grid.SetLista(nullptr); }

    // Groups the rows by the grouping columns, every group open.
    TDaneGrupowania& Grupuj(bool otwarte = true)
    {
        // The order matters. PrzedGrupowaniem drops the old tree, the rows are then added one by
        // one together with their selected state, and only a complete tree can be sorted and
        // counted. The display list is not rebuilt here, that is left to Lista. Pointers to groups
        // taken before this call are no longer valid after it.
        TDaneGrupowania& dg = grid.DaneGrupow();
        dg.PrzedGrupowaniem();
        for (TObiektBazowy* o : *lista) dg.DodajDoGrupowania(o, grid.JestZaznaczony(o));
        dg.PosortujGrupy();
        dg.OdswiezIleWierszy();
        dg.OtworzZamknijPodgrupy(otwarte);
        return dg;
    }
    // The display list as tokens: "G<key>" a header, "S" a sum row, else the
    // row's name.
    std::vector<QString> Lista(bool ciagla, bool sumy = false, bool stopki = false, bool zamkniete = false)
    {
        // This is the grid's own display list, so the grid's texts and row numbers follow what is
        // built here. With ciagla the numbers run on through the groups, without it they start
        // again in each. stopki lists the sum rows of open groups, zamkniete those of closed ones;
        // both need sumy, since otherwise no sums are passed.
        TListaRefObiektow& disp = grid.UtworzIndeksListy();
        grid.DaneGrupow().OdswiezDispListe(&disp, ciagla, sumy ? &grid.DaneAgregow() : nullptr, stopki, zamkniete);
        return Tokeny(&disp);
    }
    static std::vector<QString> Tokeny(const TListaBazowa* l)
    {
        std::vector<QString> t;
        for (TObiektBazowy* o : *l) {
            // A header has no key of its own to print, so the code of the row that stands for its
            // group is used. The token therefore shows the code even when another column does the
            // grouping. Whatever is neither a header nor a sum row must be a test row, as the last
            // cast is unchecked.
            if (auto* g = dynamic_cast<TGrupaWierszy*>(o))
                t.push_back(u"G"_qs + static_cast<TWierszTest*>(g->DajObiektGrupy())->GetKod());
            else if (dynamic_cast<TWierszSum*>(o))
                t.push_back(u"S"_qs);
            else
                t.push_back(static_cast<TWierszTest*>(o)->GetNazwa());
        }
        return t;
    }
    std::vector<int32_t> Numery()
    {
        auto s = grid.DaneGrupow().GetNumWierszy()->Wartosci();
        return {s.begin(), s.end()};
    }
    // A top-level group by its place in the current sorted order, so sorting again can change
    // which group an index means.
    TGrupaWierszy* Grupa(int i) { return grid.DaneGrupow().GetPodgrupy()->Element(i); }

    qv::Wlasny<TListaWierszy> lista;
    TestGrid grid;
    // The columns belong to the grid; these are only pointers to them.
    TQVLGColumn* kod = nullptr;
    TQVLGColumn* kwota = nullptr;
};

using T = std::vector<QString>;
using N = std::vector<int32_t>;

TEST_F(GrupyTest, DisplayListAndRowNumbers)
{
    // B is added first, so that the order of the groups can only come from sorting.
    lista->Dodaj(u"B1"_qs, u"5"_qs, u"B"_qs);
    lista->Dodaj(u"A1"_qs, u"1"_qs, u"A"_qs);
    lista->Dodaj(u"A2"_qs, u"2"_qs, u"a"_qs);  // equal to "A" in the column order
    kod->SetGrouping(true);
    Grupuj();
    EXPECT_EQ(Lista(true), (T{u"GA"_qs, u"A1"_qs, u"A2"_qs, u"GB"_qs, u"B1"_qs}));
    // An open group's header carries the last number before its rows: 0 for A, and 2 for B, whose
    // only row is 3.
    EXPECT_EQ(Numery(), (N{0, 1, 2, 2, 3}));
    EXPECT_EQ(Lista(false), (T{u"GA"_qs, u"A1"_qs, u"A2"_qs, u"GB"_qs, u"B1"_qs}));
    EXPECT_EQ(Numery(), (N{0, 1, 2, 0, 1}));
    EXPECT_EQ(grid.NumerWiersza(1 + 4), 1);

    // A closed group's rows still count: its header carries its last number
    // and the next group goes on from there.
    Grupa(0)->SetOtwarta(false);
    EXPECT_EQ(Lista(true), (T{u"GA"_qs, u"GB"_qs, u"B1"_qs}));
    EXPECT_EQ(Numery(), (N{2, 2, 3}));
    // Header lines show their number in the row-number column and nothing
    // of the rows' fields; the columns learn no field kind from them.
    TQVLGColumn* lp = grid.AddColumn(u"*"_qs);
    // Forgets the field kinds learned so far, so that the next checks show which line teaches
    // them.
    grid.Columns().ZerujTypyPol();
    EXPECT_EQ(grid.DefGetText(2, 1), u"2."_qs);
    EXPECT_EQ(grid.DefGetText(0, 1), u""_qs);
    EXPECT_EQ(kod->GetFieldType(), ftUnknown);
    EXPECT_EQ(grid.DefGetText(0, 3), u"B"_qs);
    EXPECT_EQ(kod->GetFieldType(), ftNormal);
    grid.Columns().Delete(lp->Index());

    // A new direction needs only the groups sorted again, not the rows grouped again. A1 stays
    // before A2, so the rows inside a group keep their order.
    kod->SetSortType(stDescending);
    grid.DaneGrupow().PosortujGrupy();
    grid.DaneGrupow().OtworzZamknijPodgrupy(true);
    EXPECT_EQ(Lista(true), (T{u"GB"_qs, u"B1"_qs, u"GA"_qs, u"A1"_qs, u"A2"_qs}));
}

TEST_F(GrupyTest, LevelsFromJoinedColumns)
{
    TQVLGColumn* nazwa = grid.AddColumn(u"Nazwa"_qs);
    kwota->SetJoinToPrev(true);  // the first grouping column cannot join
    kwota->SetGrouping(true);
    kod->SetGrouping(true);
    nazwa->SetJoinToPrev(true);
    nazwa->SetGrouping(true);
    // Three grouping columns give two levels: the amount alone, then code and name joined. The
    // amount comes first because it was marked first, though it stands after the code in the grid.
    TListaSekcjiGrupow* s = grid.DaneGrupow().GetSekcjeGrupow();
    ASSERT_EQ(s->GetIleObiektow(), 2);
    EXPECT_EQ(s->Element(0)->GetKolGrupuj()->GetIleObiektow(), 1);
    EXPECT_EQ(s->Element(1)->GetKolGrupuj()->GetIleObiektow(), 2);
    EXPECT_EQ(s->Element(1)->GetNrSekcji(), 1);
    EXPECT_EQ(grid.DaneGrupow().GetKolumnyGrupuj()->Element(2)->Sekcja(), s->Element(1));

    // Two levels: amount, then code and name together.
    lista->Dodaj(u"x"_qs, u"1"_qs, u"A"_qs);
    lista->Dodaj(u"y"_qs, u"1"_qs, u"A"_qs);
    lista->Dodaj(u"x"_qs, u"1"_qs, u"A"_qs);
    lista->Dodaj(u"x"_qs, u"2"_qs, u"B"_qs);
    TDaneGrupowania& dg = Grupuj();
    ASSERT_EQ(dg.GetPodgrupy()->GetIleObiektow(), 2);
    // Three rows have the amount 1. Two of them share code A and name x, the third has name y, so
    // there are two subgroups, of two rows and of one.
    EXPECT_EQ(Grupa(0)->GetPodgrupy()->GetIleObiektow(), 2);
    EXPECT_EQ(Grupa(0)->GetIleWierszy(), 3);
    EXPECT_EQ(Grupa(0)->OpisTekstowy(), u"podgrupy=2, wiersze=3"_qs);
    EXPECT_EQ(Grupa(0)->GetPodgrupy()->Element(0)->OpisTekstowy(), u"wiersze=2"_qs);
    EXPECT_EQ(Grupa(0)->IleWierszyWidac(), 3);
    Grupa(0)->GetPodgrupy()->Element(1)->SetOtwarta(false);
    EXPECT_EQ(Grupa(0)->IleWierszyWidac(), 3);
    // The only closed group lies on the second level, so the check has to look below the top
    // groups.
    EXPECT_TRUE(dg.SaZamknieteGrupy());
}

TEST_F(GrupyTest, SumRowsOfGroups)
{
    lista->Dodaj(u"A1"_qs, u"1"_qs, u"A"_qs);
    lista->Dodaj(u"A2"_qs, u"2"_qs, u"A"_qs);
    lista->Dodaj(u"B1"_qs, u"5"_qs, u"B"_qs);
    kod->SetGrouping(true);
    kwota->SetSummaryType(suSum);
    Grupuj();
    EXPECT_EQ(Lista(true, true, true), (T{u"GA"_qs, u"A1"_qs, u"A2"_qs, u"S"_qs, u"GB"_qs, u"B1"_qs, u"S"_qs}));
    // Sum rows carry 0 and do not use up a number: B's header goes on with 2 after A's sum row.
    EXPECT_EQ(Numery(), (N{0, 1, 2, 0, 2, 3, 0}));
    TDaneAgregowania& d = grid.DaneAgregow();
    EXPECT_EQ(d.DajTrescAgregatu(Grupa(0)->GetWierszSum(), kwota), u"3"_qs);
    EXPECT_EQ(d.DajTrescAgregatu(Grupa(1)->GetWierszSum(), kwota), u"5"_qs);
    EXPECT_EQ(d.DajTrescAgregatu(d.GetSumyWierszy(), kwota), u"8"_qs);
    // The table's sums are the sum row of the tree's root, the same object and not a copy.
    EXPECT_EQ(d.GetSumyWierszy(), grid.DaneGrupow().GetWierszSum());

    // Closed groups: sums without listing the rows; their sum rows only
    // with the closed-group footers.
    Grupuj(false);
    // Every group is closed and only the footers of open groups are asked for, so no sum row
    // appears. The sums are worked out all the same.
    EXPECT_EQ(Lista(true, true, true), (T{u"GA"_qs, u"GB"_qs}));
    EXPECT_EQ(d.DajTrescAgregatu(d.GetSumyWierszy(), kwota), u"8"_qs);
    EXPECT_EQ(Lista(true, true, false, true), (T{u"GA"_qs, u"S"_qs, u"GB"_qs, u"S"_qs}));
    EXPECT_EQ(d.DajTrescAgregatu(Grupa(0)->GetWierszSum(), kwota), u"3"_qs);
}

TEST_F(GrupyTest, TheOnlyGroupOfItsParentListsNoSumRow)
{
    lista->Dodaj(u"A1"_qs, u"1"_qs, u"A"_qs);
    lista->Dodaj(u"A2"_qs, u"2"_qs, u"A"_qs);
    kod->SetGrouping(true);
    kwota->SetSummaryType(suAvg);
    Grupuj();
    // The table's sums already say the same as those of a single group, so its open footer is left
    // out.
    EXPECT_EQ(Lista(true, true, true), (T{u"GA"_qs, u"A1"_qs, u"A2"_qs}));
    // The average of 1 and 2, written with a decimal comma. It is there although no sum row is
    // listed.
    EXPECT_EQ(grid.DaneAgregow().DajTrescAgregatu(grid.DaneAgregow().GetSumyWierszy(), kwota), u"1,5"_qs);
    // Closed and the only one, but under the root: listed.
    Grupuj(false);
    EXPECT_EQ(Lista(true, true, false, true), (T{u"GA"_qs, u"S"_qs}));
}

TEST_F(GrupyTest, SelectedRowsCountedAndCollected)
{
    TWierszTest* a1 = lista->Dodaj(u"A1"_qs, {}, u"A"_qs);
    TWierszTest* a2 = lista->Dodaj(u"A2"_qs, {}, u"A"_qs);
    TWierszTest* b1 = lista->Dodaj(u"B1"_qs, {}, u"B"_qs);
    kod->SetGrouping(true);
    // Selected before grouping, so the count comes from the state handed over with each row as it
    // is added.
    grid.SelectedRows().DolaczObiektGdyBrak(a2);
    TDaneGrupowania& dg = Grupuj();
    EXPECT_EQ(Grupa(0)->GetIleWybranych(), 1);
    grid.SelectedRows().DolaczObiektGdyBrak(b1);
    // Selected after grouping: the groups' counts are checked only once the selection has
    // announced its change.
    grid.SelectedRows().OdswiezPoZmianie();
    EXPECT_EQ(Grupa(1)->GetIleWybranych(), 1);
    EXPECT_EQ(Grupa(1)->OpisTekstowy(), u"wiersze=1, wybrano=1"_qs);

    auto zebrane = qv::Utworz<TListaWskObiektow>();
    auto num = qv::Utworz<TPoleIntList>();
    // Collects only selected rows, with the headers of their groups. The numbers still count the
    // rows passed over: A2 is the second row of its group and keeps 2 though A1 is not collected.
    EXPECT_TRUE(dg.DajGrupowaneObiekty(zebrane.get(), num.get(), false, &grid.SelectedRows(), true, 0));
    EXPECT_EQ(Tokeny(zebrane.get()), (T{u"GA"_qs, u"A2"_qs, u"GB"_qs, u"B1"_qs}));
    auto n = num->Wartosci();
    EXPECT_EQ(N(n.begin(), n.end()), (N{0, 2, 0, 1}));

    // Emptied so that the second call's numbers stand alone: all rows, no headers, numbered
    // through the groups as 1, 2, 3.
    zebrane->ZerujDane();
    num->SetRozmiar(0);
    dg.DajGrupowaneObiekty(zebrane.get(), num.get(), true, nullptr, false, 0);
    n = num->Wartosci();
    EXPECT_EQ(N(n.begin(), n.end()), (N{1, 2, 3}));
    (void)a1;
}

TEST_F(GrupyTest, OpeningTheGroupsOfRows)
{
    lista->Dodaj(u"A1"_qs, {}, u"A"_qs);
    TWierszTest* b1 = lista->Dodaj(u"B1"_qs, {}, u"B"_qs);
    TWierszTest* c1 = lista->Dodaj(u"C1"_qs, {}, u"C"_qs);
    kod->SetGrouping(true);
    TDaneGrupowania& dg = Grupuj(false);
    // The result tells whether anything was opened, so the same call on a group already open
    // returns false.
    EXPECT_TRUE(dg.OtworzGrupyObiektu(b1));
    EXPECT_FALSE(dg.OtworzGrupyObiektu(b1));
    EXPECT_TRUE(Grupa(1)->GetOtwarta());
    EXPECT_FALSE(Grupa(0)->GetOtwarta());

    auto ktore = qv::Utworz<TListaRefObiektow>();
    ktore->DodajObiekt(c1);
    EXPECT_TRUE(dg.OtworzGrupyObiektow(ktore.get()));
    EXPECT_TRUE(Grupa(2)->GetOtwarta());
    EXPECT_FALSE(Grupa(0)->GetOtwarta());
    EXPECT_TRUE(dg.ZawieraObiekty(ktore.get()));
}

TEST_F(GrupyTest, DropPositionAmongGroupingButtons)
{
    TQVLGColumn* nazwa = grid.AddColumn(u"Nazwa"_qs);
    kod->SetGrouping(true);
    nazwa->SetGrouping(true);
    TListaKolumnGrupujacych* k = grid.DaneGrupow().GetKolumnyGrupuj();
    // Nothing is painted in this test, so the buttons' places are set by hand.
    k->Element(0)->BtnRect = Rect(10, 2, 50, 20);
    k->Element(1)->BtnRect = Rect(70, 2, 110, 20);
    // 20 is in the left half of the first button and means before it, 60 is in the gap between the
    // two, and 100 is in the right half of the second and means after it.
    EXPECT_EQ(k->GdzieWstawicWgPoz(20), 0);
    EXPECT_EQ(k->GdzieWstawicWgPoz(60), 1);
    EXPECT_EQ(k->GdzieWstawicWgPoz(100), 2);
    TKolumnaGrupujaca* trafiona = nullptr;
    // A hit must lie inside a button; the gap at 60, which is a valid place for a drop, hits no
    // column.
    EXPECT_TRUE(grid.DaneGrupow().DajKolumne(trafiona, 75, 5));
    EXPECT_EQ(trafiona, k->Element(1));
    EXPECT_FALSE(grid.DaneGrupow().DajKolumne(trafiona, 60, 5));
}

// ASan: a row freed while it is grouped and shown leaves no pointer behind;
// the row numbers stay in step with the lines.
TEST_F(GrupyTest, RowFreedWhileGroupedAndShown)
{
    lista->Dodaj(u"A1"_qs, {}, u"A"_qs);
    lista->Dodaj(u"A2"_qs, {}, u"A"_qs);
    lista->Dodaj(u"B1"_qs, {}, u"B"_qs);
    kod->SetGrouping(true);
    Grupuj();
    // Called to fill the grid's display list; the checks below read that list without building it
    // again.
    Lista(true);
    lista->UsunObiekt(0);
    // The freed row was the first of its group, yet the header still gives its key through a row
    // that is alive.
    EXPECT_EQ(Tokeny(grid.GetIndeksListy()), (T{u"GA"_qs, u"A2"_qs, u"GB"_qs, u"B1"_qs}));
    // The numbers were 0, 1, 2, 2, 3 and only the freed row's entry goes. The rest keep their
    // values, so A2 stays 2 until the list is built again.
    EXPECT_EQ(Numery(), (N{0, 2, 2, 3}));
    EXPECT_EQ(Grupa(0)->GetWiersze()->GetIleObiektow(), 1);
    EXPECT_EQ(grid.DefGetText(0, 1 + 1), u"A"_qs);
    // Regrouping drops the tree: its headers leave the display list too.
    grid.DaneGrupow().PrzedGrupowaniem();
    // Just the rows stay, in their order, although the display list was not rebuilt.
    EXPECT_EQ(Tokeny(grid.GetIndeksListy()), (T{u"A2"_qs, u"B1"_qs}));
}

}  // namespace
