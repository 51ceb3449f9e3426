// Number lists as small sets: searching, sorting, flagged insertion,
// merging and removals.
#include "ListyTestowe.h"
#include "PomocTestowModelu.h"

#include <algorithm>
#include <random>

using qv::Wlasny;

using qv::test::Lista;
using qv::test::Wartosci;

namespace {

using VI = std::vector<int32_t>;

// Each row goes into a fresh list exactly as written and nothing sorts it first, so a new row must
// already stand in the order that its direction names.
TEST(ZbioryLiczb, BinarySearchGivesTheInsertionPoint)
{
    // When jest is true, gdzie is the first of the equal values: 5 in {1, 3, 5, 5, 7} gives 2, not
    // 3. Otherwise it is the place where inserting keeps the order: 4 in the descending {7, 5, 5,
    // 3} gives 3, just before the 3.
    const struct {
        VI lista;
        int32_t wartosc;
        TRodzajSortowania kierunek;
        bool jest;
        int32_t gdzie;
    } przypadki[] = {
        {{1, 3, 5, 5, 7}, 5, rsRosnaco, true, 2}, {{1, 3, 7}, 5, rsRosnaco, false, 2},
        {{1, 3, 7}, 0, rsRosnaco, false, 0},      {{1, 3, 7}, 9, rsRosnaco, false, 3},
        {{1, 3, 7}, 7, rsRosnaco, true, 2},       {{}, 1, rsRosnaco, false, 0},
        {{5, 5, 5}, 5, rsRosnaco, true, 0},       {{7, 5, 5, 3}, 5, rsMalejaco, true, 1},
        {{7, 5, 5, 3}, 9, rsMalejaco, false, 0},  {{7, 5, 5, 3}, 1, rsMalejaco, false, 4},
        {{7, 5, 5, 3}, 4, rsMalejaco, false, 3},
    };
    for (const auto& p : przypadki) {
        auto l = Lista({});
        l->KopiujZArrayOfInt(p.lista);
        // No row expects -7, so a search that leaves the output unwritten fails below. The empty
        // list must write 0 as well.
        int32_t gdzie = -7;
        EXPECT_EQ(l->WyszukajWartosc(p.wartosc, gdzie, p.kierunek), p.jest) << p.wartosc;
        EXPECT_EQ(gdzie, p.gdzie) << p.wartosc;
    }
    auto d = Lista<TPoleDoubleList>({1, 2});
    // NaN is neither less nor greater than 1 or 2, so a search that took "neither" for equality
    // would report a match here.
    EXPECT_FALSE(d->WyszukajWartosc(std::nan(""), rsRosnaco));
    EXPECT_TRUE(d->WyszukajWartosc(2, rsRosnaco));
}

TEST(ZbioryLiczb, LinearSearches)
{
    auto l = Lista({7, 3, 7});
    int32_t gdzie = -5;
    // The third argument is where a backward walk starts. From 1 it passes the 3 and stops at
    // index 0; without it the walk starts at the end and finds index 2.
    EXPECT_TRUE(l->JestWartosc(7, gdzie, 1));
    EXPECT_EQ(gdzie, 0);
    EXPECT_TRUE(l->JestWartosc(7, gdzie));
    EXPECT_EQ(gdzie, 2);
    EXPECT_FALSE(l->JestWartosc(4, gdzie));
    EXPECT_EQ(gdzie, -1);
    // A start before the first element finds nothing, even though 3 is in the list, and the output
    // is still set to -1.
    EXPECT_FALSE(l->JestWartosc(3, gdzie, -3));
    EXPECT_EQ(gdzie, -1);

    auto z = Lista({9, 3, 2});
    // Both 3 and 2 lie in the range 2..4, and the one nearer the front wins, unlike in
    // JestWartosc. A miss leaves the output as it was, hence the 42 below.
    EXPECT_TRUE(z->JestWartoscZZakresu(2, 4, gdzie));
    EXPECT_EQ(gdzie, 1);
    gdzie = 42;
    EXPECT_FALSE(Lista({9})->JestWartoscZZakresu(2, 4, gdzie));
    EXPECT_EQ(gdzie, 42);
    EXPECT_TRUE(Lista<TPoleExtendedList>({1.5L, 2.5L})->JestWartosc(2.5L));
}

template <class L>
void SortujJakStd(std::mt19937& los, int n)
{
    std::uniform_int_distribution<int> r(-50, 50);
    std::vector<typename L::TElement> wartosci;
    // The cast comes before the division, so integer lists truncate toward zero (-3 gives -1)
    // while floating ones keep the half (-1.5). With at most 101 distinct values, a run of 500
    // must contain duplicates.
    for (int i = 0; i < n; ++i) wartosci.push_back(static_cast<typename L::TElement>(r(los)) / 2);
    auto l = Lista<L>({});
    for (auto v : wartosci) l->DodajWartosc(v, INT32_MAX);
    l->PosortujWartosci(rsRosnaco);
    std::sort(wartosci.begin(), wartosci.end());
    EXPECT_EQ(Wartosci(*l), wartosci) << L::Klasa.ClassName().toStdString() << " " << n;
    l->PosortujWartosci(rsMalejaco);
    // Reversing the ascending result is enough for the descending check, because equal numbers
    // cannot be told apart.
    std::reverse(wartosci.begin(), wartosci.end());
    EXPECT_EQ(Wartosci(*l), wartosci) << L::Klasa.ClassName().toStdString() << " " << n;
}

TEST(ZbioryLiczb, SortingOrdersLikeTheStandardSort)
{
    std::mt19937 los(2026);
    for (int n : {0, 1, 2, 3, 17, 500}) {
        SortujJakStd<TPoleIntList>(los, n);
        SortujJakStd<TPoleInt64List>(los, n);
        SortujJakStd<TPoleDoubleList>(los, n);
        SortujJakStd<TPoleExtendedList>(los, n);
    }
    auto l = Lista({2, 9, 4});
    l->PosortujWartosci(rsMalejaco);
    EXPECT_EQ(Wartosci(*l), (VI{9, 4, 2}));
    // Values that order with nothing leave the sort in bounds.
    auto d = Lista<TPoleDoubleList>({3, std::nan(""), 1, std::nan(""), 2});
    d->PosortujWartosci(rsRosnaco);
    // Only the count is checked: with NaN among the values there is no defined order to compare
    // against.
    EXPECT_EQ(d->GetRozmiar(), 5);
}

TEST(ZbioryLiczb, InsertingUnderFlags)
{
    // With posortowana the value goes to its ordered place ({1, 5} and 3 give {1, 3, 5}); without
    // it, to the end ({5, 1} and 2 give {5, 1, 2}). When duplikatyOk is false, a value already
    // held leaves the list unchanged and the answer is false.
    const struct {
        VI lista;
        int32_t wartosc;
        bool duplikatyOk, posortowana;
        bool dodana;
        VI wynik;
    } przypadki[] = {
        {{1, 5, 7}, 5, true, true, true, {1, 5, 5, 7}}, {{5, 1}, 5, false, false, false, {5, 1}},
        {{5, 1}, 2, false, false, true, {5, 1, 2}},     {{5, 1}, 5, true, false, true, {5, 1, 5}},
        {{1, 5}, 3, false, true, true, {1, 3, 5}},      {{1, 5}, 5, false, true, false, {1, 5}},
    };
    for (const auto& p : przypadki) {
        auto l = Lista({});
        l->KopiujZArrayOfInt(p.lista);
        EXPECT_EQ(l->DodajWartosc(p.wartosc, p.duplikatyOk, p.posortowana), p.dodana) << p.wartosc;
        EXPECT_EQ(Wartosci(*l), p.wynik) << p.wartosc;
    }
    auto g = Lista({2, 4});
    EXPECT_TRUE(g->DodajWartoscGdyBrak(3));
    EXPECT_FALSE(g->DodajWartoscGdyBrak(4));
    EXPECT_EQ(Wartosci(*g), (VI{2, 3, 4}));
}

TEST(ZbioryLiczb, MergingLists)
{
    auto pusta = Lista({});
    auto trojki = Lista({3, 3});
    // Refusing duplicates also covers values added earlier in the same merge: the second 3 meets
    // the first one and is dropped.
    EXPECT_TRUE(pusta->DolaczDane(*trojki, false, false));
    EXPECT_EQ(Wartosci(*pusta), VI{3});
    EXPECT_FALSE(pusta->DolaczDane(*Lista({}), true, true));

    auto i = Lista({1, 3, 5});
    EXPECT_TRUE(i->DolaczDane(*Lista({4, 2}), true, true));
    EXPECT_EQ(Wartosci(*i), (VI{1, 2, 3, 4, 5}));
    EXPECT_EQ(i->GetPojemnosc(), 5);
    auto d = Lista<TPoleDoubleList>({1, 3, 5});
    EXPECT_TRUE(d->DolaczDane(*Lista<TPoleDoubleList>({2, 4}), true, true));
    // With the same flags the double list appends the values in source order, so its result is not
    // sorted and must not be given to a binary search.
    EXPECT_EQ(Wartosci(*d), (std::vector<double>{1, 3, 5, 2, 4}));
    auto s = Lista({1, 3});
    EXPECT_TRUE(s->DolaczDane(*Lista({3, 2, 0}), false, true));
    EXPECT_EQ(Wartosci(*s), (VI{0, 1, 2, 3}));
    EXPECT_FALSE(s->DolaczDane(*Lista({3, 2}), false, false));

    // A list merged with itself takes its values as they were.
    auto sam = Lista({1, 2});
    EXPECT_TRUE(sam->DolaczDane(*sam, true, true));
    EXPECT_EQ(Wartosci(*sam), (VI{1, 1, 2, 2}));
    EXPECT_FALSE(sam->DolaczDane(*sam, false, false));
}

TEST(ZbioryLiczb, Removals)
{
    auto l = Lista({4, 1, 4});
    EXPECT_TRUE(l->UsunWartosc(4, false));
    EXPECT_EQ(Wartosci(*l), (VI{4, 1}));
    l = Lista({4, 1, 4});
    EXPECT_TRUE(l->UsunWartosc(4, true));
    EXPECT_EQ(Wartosci(*l), VI{1});
    EXPECT_FALSE(l->UsunWartosc(9, true));

    l = Lista({4, 1, 4});
    // Unlike in UsunWartosc, false does not limit the removal to one occurrence here: both 4s go.
    // The double list further down loses only the last 0.5 in the same kind of call.
    EXPECT_TRUE(l->UsunWartosci(*Lista({4}), false));
    EXPECT_EQ(Wartosci(*l), VI{1});
    EXPECT_FALSE(l->UsunWartosci(*Lista({4}), false));
    l = Lista({1, 2, 3, 2, 5});
    EXPECT_TRUE(l->UsunWartosci(*Lista({2, 5}), true));
    EXPECT_EQ(Wartosci(*l), (VI{1, 3}));
    EXPECT_TRUE(l->UsunWartosci({3, 1}, false));
    EXPECT_EQ(l->GetRozmiar(), 0);
    l = Lista({1, 2});
    // The list is its own argument, so the values to remove must stay readable while the list
    // shrinks.
    EXPECT_TRUE(l->UsunWartosci(*l, true));
    EXPECT_EQ(l->GetRozmiar(), 0);

    auto d = Lista<TPoleDoubleList>({0.5, 1, 0.5});
    EXPECT_TRUE(d->UsunWartosci({0.5}, false));
    EXPECT_EQ(Wartosci(*d), (std::vector<double>{0.5, 1}));

    const struct {
        int32_t wartosc;
        bool duplikatyTez;
        bool wynik;
        VI lista;
    } wyszukaj[] = {{5, true, true, {1, 9}}, {5, false, true, {1, 5, 5, 9}}, {6, true, false, {1, 5, 5, 5, 9}}};
    for (const auto& w : wyszukaj) {
        auto s = Lista({1, 5, 5, 5, 9});
        EXPECT_EQ(s->WyszukajIUsun(w.wartosc, w.duplikatyTez), w.wynik);
        EXPECT_EQ(Wartosci(*s), w.lista);
    }
    auto s = Lista({1, 5, 5, 9, 9});
    // A value that is absent, here 4, does not stop the others: both 9s and the 1 go, and the
    // answer is true because something was removed.
    EXPECT_TRUE(s->WyszukajIUsun({9, 4, 1}, true));
    EXPECT_EQ(Wartosci(*s), (VI{5, 5}));
    auto s64 = Lista<TPoleInt64List>({1, 2, 3});
    EXPECT_TRUE(s64->WyszukajIUsun(*Lista<TPoleInt64List>({3, 1}), false));
    EXPECT_EQ(Wartosci(*s64), std::vector<int64_t>{2});
    EXPECT_TRUE(s64->WyszukajIUsun(*s64, false));
    EXPECT_EQ(s64->GetRozmiar(), 0);
}

TEST(ZbioryLiczb, DuplicatesAndPredicates)
{
    // The first occurrence of each value stays in its place, so {3, 1, 3, 2, 1} becomes {3, 1, 2}.
    // The call with true further down gets a list whose equal values stand together.
    auto l = Lista({3, 1, 3, 2, 1});
    EXPECT_TRUE(l->UsunDuplikaty(false));
    EXPECT_EQ(Wartosci(*l), (VI{3, 1, 2}));
    EXPECT_FALSE(l->UsunDuplikaty(false));
    l = Lista({1, 1, 2, 2, 2, 3});
    EXPECT_TRUE(l->UsunDuplikaty(true));
    EXPECT_EQ(Wartosci(*l), (VI{1, 2, 3}));
    EXPECT_FALSE(Lista({7})->UsunDuplikaty(true));

    l = Lista({10, 11, 12, 13, 14});
    VI pozycje;
    // The function gets positions, not values, once each and from the last to the first, so a
    // removal never shifts a position that is still to be asked about.
    EXPECT_TRUE(l->UsunElementyWgFun([&](int32_t p) {
        pozycje.push_back(p);
        return p % 2 == 0;
    }));
    EXPECT_EQ(Wartosci(*l), (VI{11, 13}));
    EXPECT_EQ(pozycje, (VI{4, 3, 2, 1, 0}));
    EXPECT_TRUE(l->UsunWartosciWgFun([](int32_t v) { return v > 12; }));
    EXPECT_EQ(Wartosci(*l), VI{11});
    EXPECT_FALSE(l->UsunWartosciWgFun([](int32_t) { return false; }));
}

TEST(ZbioryLiczb, CriterionHoldingAListIsComparedAsAList)
{
    auto l = Lista({1, 2});
    auto krotsza = Lista({5});
    // The sign says how the criterion stands to the list. {5} is shorter than {1, 2} and comes
    // first although 5 is larger; {1, 3} has the same length and is greater at its second value,
    // giving 1.
    EXPECT_EQ(l->PorownajZCecha(TVarRec(krotsza.get()), rlRozmLiterNiewazny, LOCALE_DOMYSLNY), -1);
    EXPECT_EQ(l->PorownajZCecha(TVarRec(l.get()), rlRozmLiterNiewazny, LOCALE_DOMYSLNY), 0);
    EXPECT_EQ(l->PorownajZCecha(TVarRec(Lista({1, 3}).get()), rlRozmLiterNiewazny, LOCALE_DOMYSLNY), 1);
    // Any other criterion is compared with the list's text.
    EXPECT_EQ(l->PorownajZCecha(TVarRec(u"1 2"_qs), rlRozmLiterNiewazny, LOCALE_DOMYSLNY), 0);
}

}  // namespace
