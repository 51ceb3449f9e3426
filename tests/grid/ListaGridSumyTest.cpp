// Summaries: each kind over a list, empty values, the "###" mark, folding
// group results into their parent's, the texts with and without masks.
#include "ListaGridTestowe.h"

#include "QVFunUzytkowe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using qv::test::TestGrid;

namespace {

// Rows with the given codes (texts; "" leaves the field empty).
qv::Wlasny<TListaWierszy> WierszeZKodami(std::initializer_list<const char*> kody)
{
    // The name is the same "x" in every row, so the rows differ in Kod alone and a wrong sum can't
    // come from another field.
    auto l = qv::Utworz<TListaWierszy>();
    for (const char* k : kody) l->Dodaj(u"x"_qs, {}, QString::fromUtf8(k));
    return l;
}

// The all-rows summary text of one column over the list.
QString Suma(TListaBazowa* lista, const QString& pole, TQVLGSummaryType typ, const QString& maska = {},
             const TCanAggregObjEvent& filtr = {})
{
    // A grid of its own for each call means that no summary type, filter or total carries over
    // from an earlier case.
    TestGrid g;
    g.SetLista(lista);
    g.OnCanAggregateObj = filtr;
    TQVLGColumn* k = g.AddColumn(pole, maska);
    k->SetSummaryType(typ);
    TDaneAgregowania& d = g.DaneAgregow();
    // The order matters: the column has its summary type first, then the totals are prepared, then
    // the rows are fed in, and the text is read last, while the grid still holds the list.
    d.PrzedAgregowaniem();
    d.GetWierszSum()->AgregujDane(lista, &d, nullptr);
    const QString t = d.DajTrescAgregatu(d.GetSumyWierszy(), k);
    // The list belongs to the caller, so it is detached before the grid leaves scope; the text is
    // already a copy by then.
    g.SetLista(nullptr);
    return t;
}

TEST(SumyTest, EachKindOverTextValues)
{
    // The codes sit in an initializer_list, whose backing array lives as long as the table because
    // the braces initialise it in place. A Case copied out of this function would point to a dead
    // array.
    struct Case {
        std::initializer_list<const char*> kody;
        TQVLGSummaryType typ;
        QString tekst;
    };
    const Case cases[] = {
        {{"1", "2,5", ""}, suSum, u"3,5"_qs},
        {{"1", "2", ""}, suSum, u"3"_qs},
        {{"1", "abc", "5"}, suSum, u"###"_qs},
        {{"7", "abc"}, suMin, u"###"_qs},
        {{"7", "3", "9"}, suMin, u"3"_qs},
        {{"7", "3", "9"}, suMax, u"9"_qs},
        {{"4", "6", "", "5"}, suAvg, u"5"_qs},
        {{"1", "2"}, suAvg, u"1,5"_qs},
        {{"", ""}, suSum, u""_qs},
        {{"", ""}, suMin, u""_qs},
        {{"", ""}, suMax, u""_qs},
        {{"", ""}, suAvg, u""_qs},
        {{"1", "", "3"}, suNotNull, u"2"_qs},
        {{"1", "", "3"}, suNull, u"1"_qs},
        {{"", "", ""}, suNotNull, u"0"_qs},
        {{"", "", ""}, suNull, u"3"_qs},
        {{"", ""}, suVariety, u"0"_qs},
        {{"", ""}, suMostFreq, u""_qs},
        {{"b", "a", "b", "c", "c"}, suVariety, u"3"_qs},
        // Equal counts: the text that sorts first.
        {{"b", "a", "b", "c", "c"}, suMostFreq, u"b"_qs},
        {{"b", "a", "b", "c", "c", "a"}, suLeastFreq, u"a"_qs},
        {{"B", "b", "b", "B"}, suMostFreq, u"b"_qs},
        // The median: the distinct texts by their counts, ascending, and
        // the one at count div 2 (x:1, z:2, y:3 gives z; of two texts the
        // more frequent one).
        {{"y", "x", "y", "z", "y", "z"}, suMedian, u"z"_qs},
        {{"b", "a", "b"}, suMedian, u"b"_qs},
        {{"a"}, suMedian, u"a"_qs},
    };
    for (const Case& c : cases) {
        auto l = WierszeZKodami(c.kody);
        // The 6 is the number of Kod in TWierszTest_POLA; the trace names the kind and the codes,
        // so a failing case can be told from its message.
        SCOPED_TRACE((qv::NazwaAgregatu(c.typ) + u" of "_qs + l->DajListeWartPola(6, u","_qs)).toStdString());
        EXPECT_EQ(Suma(l.get(), u"Kod"_qs, c.typ), c.tekst);
    }
}

// Two rows carry the numbers: amounts 1 and 1,5, Ilosc 4 and 6, and lists of 3 and 2 elements.
// Hence 2,5 and 10 for the sums, 5 for the average of Ilosc and 5 for the elements together.
TEST(SumyTest, NumbersMasksAndElementCounts)
{
    auto l = qv::Utworz<TListaWierszy>();
    TWierszTest* a = l->Dodaj(u"a"_qs, u"1"_qs);
    a->SetIlosc(4);
    for (int i = 0; i < 3; ++i) a->GetPozycje()->DodajObiekt(nullptr);
    TWierszTest* b = l->Dodaj(u"b"_qs, u"1,5"_qs);
    b->SetIlosc(6);
    b->GetPozycje()->DodajObiekt(nullptr);
    b->GetPozycje()->DodajObiekt(nullptr);

    EXPECT_EQ(Suma(l.get(), u"Kwota"_qs, suSum), u"2,5"_qs);
    // The mask is written with a point, yet the text comes out with a comma; in the next check
    // "000" pads 10 to 010.
    EXPECT_EQ(Suma(l.get(), u"Kwota"_qs, suSum, u"0.00"_qs), u"2,50"_qs);
    EXPECT_EQ(Suma(l.get(), u"Ilosc"_qs, suSum, u"000"_qs), u"010"_qs);
    EXPECT_EQ(Suma(l.get(), u"Ilosc"_qs, suAvg), u"5"_qs);
    // The mask does not apply to counts.
    EXPECT_EQ(Suma(l.get(), u"Ilosc"_qs, suNotNull, u"000"_qs), u"2"_qs);
    // Summing a list field adds its element counts, 3 + 2, and marks the unit; the path
    // "Pozycje.*" below gives the count as a bare number, so the larger one reads 3.
    EXPECT_EQ(Suma(l.get(), u"Pozycje"_qs, suSum), u"5 elem."_qs);
    EXPECT_EQ(Suma(l.get(), u"Pozycje.*"_qs, suMax), u"3"_qs);
    // A nested object's value is the text "?", which is no number.
    EXPECT_EQ(Suma(l.get(), u"Adres"_qs, suSum), u"###"_qs);
    // The filter turns away row b, which leaves the 1 of row a out of the 2,5 above.
    EXPECT_EQ(Suma(l.get(), u"Kwota"_qs, suSum, {}, [b](TObject*, TObiektBazowy* o) { return o != b; }), u"1"_qs);
}

// Totals of all rows and of the selected ones are kept side by side for one column: 1 + 2 + 4
// gives 7, while the selected first and third rows give 5.
TEST(SumyTest, SumsOfTheSelectedRows)
{
    TestGrid g;
    auto l = WierszeZKodami({"1", "2", "4"});
    g.SetLista(l.get());
    TQVLGColumn* k = g.AddColumn(u"Kod"_qs);
    k->SetSummaryType(suSum);
    g.SelectedRows().DolaczObiektGdyBrak(l->Element(0));
    g.SelectedRows().DolaczObiektGdyBrak(l->Element(2));
    TDaneAgregowania& d = g.DaneAgregow();
    d.PrzedAgregowaniem();
    d.GetWierszSum()->AgregujDane(l.get(), &d, nullptr);
    // The selected rows' totals get their own preparation here, against the same aggregation data,
    // before the selection is fed in.
    d.GetSumyZaznacz()->PrzedAgregowaniem(&d);
    d.GetSumyZaznacz()->AgregujDane(&g.SelectedRows(), &d, nullptr);
    EXPECT_EQ(d.DajTrescAgregatu(d.GetSumyWierszy(), k), u"7"_qs);
    EXPECT_EQ(d.DajTrescAgregatu(d.GetSumyZaznacz(), k), u"5"_qs);
    // A freed selected row leaves the selection before the next sums.
    l->UsunObiekt(0);
    // The preparation is repeated before the second run, so the text is 4, from the one selected
    // row left, and not 9 from adding it to the earlier 5.
    d.GetSumyZaznacz()->PrzedAgregowaniem(&d);
    d.GetSumyZaznacz()->AgregujDane(&g.SelectedRows(), &d, nullptr);
    EXPECT_EQ(d.DajTrescAgregatu(d.GetSumyZaznacz(), k), u"4"_qs);
    g.SetLista(nullptr);
}

TEST(SumyTest, ColumnNotSummarisedHasNoText)
{
    TestGrid g;
    TQVLGColumn* k = g.AddColumn(u"Kwota"_qs);
    EXPECT_EQ(g.DaneAgregow().DajTrescAgregatu(g.DaneAgregow().GetWierszSum(), k), u"???"_qs);
}

// Group results fold into the parent's: sums of sums, the total over the
// total count for averages, the error mark all the way up, counts added.
TEST(SumyTest, FoldingIntoTheParent)
{
    // Builds one aggregate for each group and one for their parent, and returns the groups' texts
    // in order with the parent's text last.
    auto zloz = [](TQVLGSummaryType typ, std::vector<std::vector<Variant>> grupy) {
        auto rodzic = qv::Utworz<TAgregatPola>();
        rodzic->ZerujDane();
        std::vector<QString> teksty;
        for (const auto& g : grupy) {
            auto a = qv::Utworz<TAgregatPola>();
            a->ZerujDane();
            for (const Variant& v : g) {
                // This comparison leans on the order of the enum: the kinds from suVariety on work
                // on a list of distinct texts with counts, so the values go there instead of
                // through Agreguj.
                if (typ >= suVariety) {
                    a->TworzWartosciGdyBrak();
                    DodajKodDoListy(v.AsString(), *a->Wartosci, 1);
                } else if (typ == suNotNull) {
                    if (!v.IsNull()) ++a->IleWierszy;
                } else {
                    a->Agreguj(v, typ, 1);
                }
            }
            // Closing a group both sets its own result and passes its data to the parent, so it
            // must come before the text is read and before the parent is closed.
            a->PoAgregowaniu(typ, rodzic.get());
            teksty.push_back(qv::TekstAgregatu(a->WartAgregatu, typ, {}, false));
        }
        // The parent closes after all its groups, with nullptr because nothing stands above it.
        rodzic->PoAgregowaniu(typ, nullptr);
        teksty.push_back(qv::TekstAgregatu(rodzic->WartAgregatu, typ, {}, false));
        return teksty;
    };
    using V = std::vector<QString>;
    // The parent's average is 30 / 5 = 6; averaging the two group averages, 5 and 6,66667, would
    // give about 5,83.
    EXPECT_EQ(zloz(suAvg, {{4, 6}, {5, 7, 8}}), (V{u"5"_qs, u"6,66667"_qs, u"6"_qs}));
    EXPECT_EQ(zloz(suSum, {{1, 2}, {u"abc"_qs}, {4}}), (V{u"3"_qs, u"###"_qs, u"4"_qs, u"###"_qs}));
    EXPECT_EQ(zloz(suMax, {{1, 9}, {4}}), (V{u"9"_qs, u"4"_qs, u"9"_qs}));
    EXPECT_EQ(zloz(suNotNull, {{1, Variant::Null()}, {2, 3}}), (V{u"1"_qs, u"2"_qs, u"3"_qs}));
    // In the first group a and b tie, so a wins by sorting first. Merged, the counts are a:1, b:2,
    // c:2, and b wins the tie with c although it led in neither group.
    EXPECT_EQ(zloz(suMostFreq, {{u"b"_qs, u"a"_qs}, {u"c"_qs, u"c"_qs, u"b"_qs}}), (V{u"a"_qs, u"c"_qs, u"b"_qs}));
    // The code b occurs in both groups, so the parent has 3 distinct texts, not 2 + 2.
    EXPECT_EQ(zloz(suVariety, {{u"b"_qs, u"a"_qs}, {u"c"_qs, u"b"_qs}}), (V{u"2"_qs, u"2"_qs, u"3"_qs}));
}

// Ilosc is never set in these rows, so its count of nulls is 2. That text must survive the removal
// of the other column's aggregate with no new aggregation in between.
TEST(SumyTest, RemovingASummarisedColumnTakesItsSummariesAlong)
{
    TestGrid g;
    auto l = WierszeZKodami({"1", "2"});
    g.SetLista(l.get());
    TQVLGColumn* a = g.AddColumn(u"Kod"_qs);
    TQVLGColumn* b = g.AddColumn(u"Ilosc"_qs);
    a->SetSummaryType(suSum);
    b->SetSummaryType(suNull);
    TDaneAgregowania& d = g.DaneAgregow();
    d.PrzedAgregowaniem();
    d.GetWierszSum()->AgregujDane(l.get(), &d, nullptr);
    EXPECT_EQ(d.DajTrescAgregatu(d.GetWierszSum(), b), u"2"_qs);
    a->SetSummaryType(suNone);
    // One aggregate is left, and the check after it shows that column b still finds its own and
    // not a neighbour's.
    EXPECT_EQ(d.GetWierszSum()->GetAgregaty()->GetIleObiektow(), 1);
    EXPECT_EQ(d.DajTrescAgregatu(d.GetWierszSum(), b), u"2"_qs);
    g.SetLista(nullptr);
}

}  // namespace
