// Number value lists: storage, growth, bounds, bulk operations, aggregates,
// enumerators, compare and copy, appending from objects.
#include "ListyTestowe.h"
#include "PomocTestowModelu.h"
#include "QVFunAutoFree.h"

#include <random>

using qv::Utworz;
using qv::Wlasny;
using qv::test::Asercja;
using qv::test::MessageOf;

using qv::test::Lista;
using qv::test::Wartosci;

namespace {

using VI = std::vector<int32_t>;

TEST(ListyLiczb, GrowthRuleForSingleInserts)
{
    // From empty: +4 up to 8, +16 up to 128, then an eighth.
    const std::vector<int32_t> oczekiwane = {4, 8, 12, 28, 44, 60, 76, 92, 108, 124, 140, 157, 176, 198};
    std::vector<int32_t> pojemnosci;
    auto l = Lista<TPoleIntList>({});
    auto e = Lista<TPoleExtendedList>({});
    for (int32_t i = 0; i < 190; ++i) {
        l->DodajWartosc(i, INT32_MAX);
        // This list is filled at the front while the other is filled at the end, to show that the
        // insert position has no effect on growth. The last value, 189, therefore ends up at
        // position 0.
        e->DodajWartosc(i, 0);
        // A capacity is recorded just when it changes, which reduces 190 inserts to the 14 steps
        // expected above.
        if (pojemnosci.empty() || pojemnosci.back() != l->GetPojemnosc()) pojemnosci.push_back(l->GetPojemnosc());
        // The thirteenth insert finds all 12 slots taken and is the first to use the step of 16.
        if (i == 12) {
            EXPECT_EQ(l->GetPojemnosc(), 28);
        }
        // The 141st insert finds 140 slots taken and is the first to grow by an eighth.
        if (i == 140) {
            EXPECT_EQ(l->GetPojemnosc(), 157);
        }
    }
    EXPECT_EQ(pojemnosci, oczekiwane);
    EXPECT_EQ(e->GetPojemnosc(), l->GetPojemnosc());
    EXPECT_EQ(e->GetWartosci(0), 189.0L);
    EXPECT_EQ(l->GetWartosci(189), 189);
}

TEST(ListyLiczb, PositionsOutsideTheListReadZeroAndRefuseWrites)
{
    auto l = Lista<TPoleIntList>({1, 2, 3});
    EXPECT_EQ(l->GetWartosci(-1), 0);
    EXPECT_EQ(l->GetWartosci(3), 0);
    EXPECT_EQ(Asercja([&] { l->SetWartosci(3, 9); }), u"PIL: Błąd zapisu poz. 3 (rozmiar = 3)"_qs);
    EXPECT_EQ(Asercja([&] { l->SetWartosci(-1, 9); }), u"PIL: Błąd zapisu poz. -1 (rozmiar = 3)"_qs);
    auto pusta = Lista<TPoleDoubleList>({});
    EXPECT_EQ(Asercja([&] { pusta->UsunElement(0); }), u"PIL: Błąd usuniecia poz. 0 (rozmiar = 0)"_qs);
    EXPECT_EQ(Asercja([&] { l->UstawRozmiar(-1, true); }), u"PIL: Błąd zmiany rozmiaru -1 (rozmiar = 3)"_qs);

    auto p = Lista<TPoleInt64List>({1, 2, 3, 4, 5});
    // The capacity may not drop below the size, since that would cut off values; the refused call
    // leaves all five in place.
    EXPECT_EQ(Asercja([&] { p->SetPojemnosc(2); }), u"PIL: Błąd zmiany pojemn. 2 (rozmiar = 5)"_qs);
    EXPECT_EQ(Wartosci(*p), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    // A capacity equal to the size is the lowest one allowed, and it is set exactly, without the
    // rounding of the growth rule.
    p->SetPojemnosc(5);
    EXPECT_EQ(p->GetPojemnosc(), 5);
    p->SetPojemnosc(9);
    EXPECT_EQ(p->GetPojemnosc(), 9);
    // Removal returns the value taken out and moves the rest down, but keeps the storage for later
    // inserts.
    EXPECT_EQ(p->UsunElement(0), 1);
    EXPECT_EQ(p->GetPojemnosc(), 9);
    EXPECT_EQ(Wartosci(*p), (std::vector<int64_t>{2, 3, 4, 5}));
}

TEST(ListyLiczb, SizeZeroesNewPositionsAndKeepsTheCapacity)
{
    auto l = Lista<TPoleIntList>({});
    l->SetRozmiar(5);
    EXPECT_EQ(Wartosci(*l), (VI{0, 0, 0, 0, 0}));
    l->SetWartosci(3, 7);
    // Shrinking leaves the 7 at position 3 outside the size but inside the capacity of 5. The next
    // enlargement must not bring it back.
    l->UstawRozmiar(2, false);
    EXPECT_EQ(l->GetPojemnosc(), 5);
    // Positions given back are zero again, whatever the flag.
    l->UstawRozmiar(4, false);
    EXPECT_EQ(Wartosci(*l), (VI{0, 0, 0, 0}));
    // Unlike a change of size, this releases the storage as well.
    l->ZerujDane();
    EXPECT_EQ(l->GetPojemnosc(), 0);
    EXPECT_EQ(l->GetRozmiar(), 0);
}

TEST(ListyLiczb, InsertingClampsThePosition)
{
    auto l = Lista<TPoleIntList>({1, 2, 3});
    // A position before the start means the front, and one past the end means the end. The 9 then
    // goes to position 2 of {7, 1, 2, 3, 8}, before the 2.
    l->DodajWartosc(7, -5);
    l->DodajWartosc(8, 1000);
    l->DodajWartosc(9, 2);
    EXPECT_EQ(Wartosci(*l), (VI{7, 1, 9, 2, 3, 8}));
}

TEST(ListyLiczb, RangesAndArrays)
{
    const struct {
        int32_t od, do_;
        // Both ends belong to the range and a reversed one adds nothing. The row ending at
        // 2147483647 guards the loop's end: a 32-bit counter compared with <= would have to step
        // past the largest value to stop.
        VI wynik;
    } zakresy[] = {
        {5, 3, {}}, {-2, 2, {-2, -1, 0, 1, 2}}, {0, 0, {0}}, {2147483646, 2147483647, {2147483646, 2147483647}}};
    for (const auto& z : zakresy) {
        auto l = Lista<TPoleIntList>({});
        l->DodajZakres(z.od, z.do_);
        EXPECT_EQ(Wartosci(*l), z.wynik) << z.od << ".." << z.do_;
        // Room is made for the whole range at once, so the capacity equals the count and does not
        // follow the steps for single inserts.
        EXPECT_EQ(l->GetPojemnosc(), l->GetRozmiar());
    }
    // A run longer than a list can hold is refused, in both widths.
    auto l = Lista<TPoleIntList>({1});
    // This range has 2^32 values, more than a 32-bit size can express. The check has to come
    // before anything is added, as the list must still be {1} afterwards.
    EXPECT_THROW(l->DodajZakres(INT32_MIN, INT32_MAX), ERangeError);
    auto d = Lista<TPoleInt64List>({});
    EXPECT_THROW(d->DodajZakres(0, int64_t(1) << 40), ERangeError);
    d->DodajZakres(INT64_MAX - 1, INT64_MAX);
    EXPECT_EQ(Wartosci(*d), (std::vector<int64_t>{INT64_MAX - 1, INT64_MAX}));
    EXPECT_EQ(Wartosci(*l), VI{1});

    const int32_t tablica[] = {4, 5};
    // The appending call returns the list, so calls can be chained; an empty array changes
    // nothing.
    l->DodajZArrayOfInt(tablica)->DodajZArrayOfInt(VI{});
    EXPECT_EQ(Wartosci(*l), (VI{1, 4, 5}));
    EXPECT_EQ(l->GetPojemnosc(), 3);
    // The source is the list's own contents, and its capacity of 3 is already full. The append
    // must still read the old values correctly although the storage has to grow for them.
    l->DodajZArrayOfInt(l->Wartosci());
    EXPECT_EQ(Wartosci(*l), (VI{1, 4, 5, 1, 4, 5}));
    // The Kopiuj forms replace the contents where the Dodaj forms append, so copying an empty
    // array, as below, empties the list.
    l->KopiujZArrayOfInt(tablica);
    EXPECT_EQ(Wartosci(*l), (VI{4, 5}));

    auto e = Lista<TPoleExtendedList>({1.5L});
    const long double ext[] = {2.25L, -0.1L};
    e->DodajZArrayOfExtended(ext);
    EXPECT_EQ(Wartosci(*e), (std::vector<long double>{1.5L, 2.25L, -0.1L}));
    e->KopiujZArrayOfExtended(std::vector<long double>{});
    EXPECT_EQ(e->GetRozmiar(), 0);
}

TEST(ListyLiczb, ArraysOfConstantsByElementKind)
{
    auto d = Lista<TPoleDoubleList>({});
    // A raw Currency counts ten-thousandths, so 125000 is 12.5. The double list takes Currency,
    // integer and floating elements side by side.
    d->KopiujZArrayOfConst({TVarRec(Currency::FromRaw(125000)), TVarRec(3), TVarRec(0.25)});
    EXPECT_EQ(Wartosci(*d), (std::vector<double>{12.5, 3, 0.25}));
    // The new array is as long as the old contents. The 7 is written first, then the boolean stops
    // the copy, so positions 1 and 2 keep 3 and 0.25. The 1 in the message is the kind of the
    // refused element.
    EXPECT_EQ(MessageOf<QVException>([&] {
                  d->KopiujZArrayOfConst({TVarRec(7), TVarRec(true), TVarRec(8)});
              }),
              u"Błąd kopiowania w TPoleDoubleList:\rźródło danych jest typu 1"_qs);
    // The positions written before the failure hold the new values.
    EXPECT_EQ(Wartosci(*d), (std::vector<double>{7, 3, 0.25}));

    auto i = Lista<TPoleIntList>({});
    i->KopiujZArrayOfConst({TVarRec(1), TVarRec(2)});
    EXPECT_EQ(Wartosci(*i), (VI{1, 2}));
    // The element's kind decides, not its value: 5 would fit in 32 bits, but an int64 element is
    // refused all the same. The 64-bit list below takes both integer kinds.
    EXPECT_EQ(Asercja([&] { i->KopiujZArrayOfConst({TVarRec(int64_t(5))}); }), u"Assertion failure"_qs);

    auto d64 = Lista<TPoleInt64List>({});
    d64->KopiujZArrayOfConst({TVarRec(-1), TVarRec(int64_t(1) << 40)});
    EXPECT_EQ(Wartosci(*d64), (std::vector<int64_t>{-1, int64_t(1) << 40}));
    std::vector<int16_t> krotkie;
    EXPECT_EQ(Asercja([&] { d64->KopiujDoArrayOfSmallint(krotkie); }), u"Assertion failure"_qs);
    EXPECT_EQ(Asercja([&] { d64->KopiujZArrayOfConst({TVarRec(1.5)}); }), u"Assertion failure"_qs);

    auto e = Lista<TPoleExtendedList>({});
    e->KopiujZArrayOfConst({TVarRec(0.1L)});
    EXPECT_EQ(e->GetWartosci(0), 0.1L);

    std::vector<int16_t> male;
    i->KopiujZArrayOfInt(VI{-32768, 32767})->KopiujDoArrayOfSmallint(male);
    EXPECT_EQ(male, (std::vector<int16_t>{-32768, 32767}));
    i->KopiujZArrayOfInt(VI{1, 32768});
    // 32768 is one more than a 16-bit integer holds. Values are checked as they are copied, so the
    // 1 before it has already reached the target.
    EXPECT_EQ(Asercja([&] { i->KopiujDoArrayOfSmallint(male); }), u"Assertion failure"_qs);
    EXPECT_EQ(male[0], 1);

    // The temporary list dies at the end of this statement, so the constants must hold their
    // values themselves and not refer to its storage.
    const TArrayOfConst stale = Lista<TPoleIntList>({3, -4})->JakoArrayOfConst();
    ASSERT_EQ(stale.size(), 2u);
    EXPECT_EQ(stale[1].Kind(), vtInteger);
    EXPECT_EQ(stale[1].AsInteger(), -4);
}

TEST(ListyLiczb, TakingOverStorage)
{
    auto a = Lista<TPoleIntList>({1, 2});
    auto b = Lista<TPoleIntList>({7, 8, 9});
    // The storage changes hands: the target's old values go, and the source is left with neither
    // size nor capacity.
    a->PrzepnijDane(*b);
    EXPECT_EQ(Wartosci(*a), (VI{7, 8, 9}));
    EXPECT_EQ(b->GetRozmiar(), 0);
    EXPECT_EQ(b->GetPojemnosc(), 0);
    // The source remains a working list and grows again from nothing.
    b->DodajWartosc(5, INT32_MAX);
    EXPECT_EQ(Wartosci(*b), VI{5});
    // Onto itself: nothing is lost.
    a->PrzepnijDane(*a);
    EXPECT_EQ(Wartosci(*a), (VI{7, 8, 9}));
}

TEST(ListyLiczb, Aggregates)
{
    int32_t gdzie = -1;
    auto l = Lista<TPoleIntList>({3, 7, 7, 1});
    EXPECT_EQ(l->WartoscMax(gdzie), 7);
    // Of equal maxima the last position is reported, here 2 and not 1.
    EXPECT_EQ(gdzie, 2);
    EXPECT_EQ(l->WartoscMin(gdzie), 1);
    EXPECT_EQ(gdzie, 3);
    auto pusta = Lista<TPoleIntList>({});
    // An empty list gives the starting value of the search, the largest integer for a minimum and
    // the smallest for a maximum. The position is set to 0 even though no element is there, so a
    // caller must check the size first.
    EXPECT_EQ(pusta->WartoscMin(gdzie), INT32_MAX);
    EXPECT_EQ(gdzie, 0);
    EXPECT_EQ(pusta->WartoscMax(), INT32_MIN);
    EXPECT_EQ(pusta->SumaWartosci(), 0);

    // The integer sums wrap, as their type does.
    EXPECT_EQ(Lista<TPoleIntList>({2147483647, 1})->SumaWartosci(), INT32_MIN);
    // INT64_MAX + 1 wraps to INT64_MIN, and the second unit makes it INT64_MIN + 1.
    EXPECT_EQ(Lista<TPoleInt64List>({INT64_MAX, 2})->SumaWartosci(), INT64_MIN + 1);
    EXPECT_EQ(Lista<TPoleDoubleList>({0.5, 0.25})->SumaWartosci(), 0.75);
    EXPECT_EQ(Lista<TPoleExtendedList>({1e-20L, 1.0L})->SumaWartosci(), 1.0L + 1e-20L);
}

TEST(ListyLiczb, EnumeratorRereadsTheCount)
{
    auto l = Lista<TPoleIntList>({1, 2, 3});
    VI widziane;
    TEnumPoleIntList e = l->GetEnumerator();
    // The enumerator goes by position and asks for the size at each step. At 1 the list becomes
    // {1, 2, 3, 4}; at 2 the element at position 2 goes, giving {1, 2, 4}, so the next step reads
    // 4 and 3 is not seen.
    while (e.MoveNext()) {
        widziane.push_back(e.GetCurrent());
        if (e.GetCurrent() == 1) l->DodajWartosc(4, INT32_MAX);
        if (e.GetCurrent() == 2) l->UsunElement(2);  // 3 goes, 4 moves down
    }
    EXPECT_EQ(widziane, (VI{1, 2, 4}));
    // A finished enumerator stays finished when asked again.
    EXPECT_FALSE(e.MoveNext());

    std::vector<double> petla;
    auto d = Lista<TPoleDoubleList>({0.5, 1.5});
    for (double v : *d) petla.push_back(v);
    EXPECT_EQ(petla, (std::vector<double>{0.5, 1.5}));
    auto pusta = Lista<TPoleInt64List>({});
    // The loop body must not run at all, so reaching it is itself the failure.
    for (int64_t v : *pusta) ADD_FAILURE() << v;
}

TEST(ListyLiczb, CompareCountsFirstAndCopyIsExact)
{
    auto porownaj = [](const TObiektBazowy& a, const TObiektBazowy& b) {
        return a.PorownajZObiektem(&b, rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY, tprRefJakoWskazn);
    };
    EXPECT_EQ(porownaj(*Lista<TPoleIntList>({1, 2}), *Lista<TPoleIntList>({1, 2, 0})), -1);
    EXPECT_EQ(porownaj(*Lista<TPoleIntList>({1, 3}), *Lista<TPoleIntList>({1, 2})), 1);
    // The count decides before any value is looked at, so {9} sorts before {1, 2}. This is not the
    // lexicographic order that std::vector has.
    EXPECT_EQ(porownaj(*Lista<TPoleIntList>({9}), *Lista<TPoleIntList>({1, 2})), -1);
    EXPECT_EQ(porownaj(*Lista<TPoleExtendedList>({1, 2}), *Lista<TPoleExtendedList>({1, 2})), 0);
    EXPECT_EQ(porownaj(*Lista<TPoleDoubleList>({-1}), *Lista<TPoleDoubleList>({2})), -1);

    auto zrodlo = Lista<TPoleInt64List>({});
    for (int i = 0; i < 5; ++i) zrodlo->DodajWartosc(i, INT32_MAX);
    // Five single inserts leave three spare slots, which the copy must not take over.
    ASSERT_EQ(zrodlo->GetPojemnosc(), 8);
    auto cel = Lista<TPoleInt64List>({9, 9, 9, 9, 9, 9, 9, 9, 9});
    cel->KopiujDane(zrodlo.get(), nullptr);
    EXPECT_EQ(Wartosci(*cel), (std::vector<int64_t>{0, 1, 2, 3, 4}));
    // The capacity is fitted to the values copied, and is neither the 8 of the source nor the 9
    // the target had.
    EXPECT_EQ(cel->GetPojemnosc(), 5);
    // The caller owns the clone, hence the holder. Its source is a temporary that is gone after
    // this statement, so the clone needs its own copy of the values.
    Wlasny<TPoleIntList> klon(Lista<TPoleIntList>({4, 5})->KlonujObiekt(false));
    EXPECT_EQ(Wartosci(*klon), (VI{4, 5}));
}

TEST(ListyLiczb, MarksElementsAndMemory)
{
    auto l = Lista<TPoleIntList>({5, -3});
    // The answer is for the list as a whole: position 3 does not exist, yet the result is true
    // because the list has values.
    EXPECT_TRUE(l->GetMaWartosc(3));
    // Setting the mark to true adds nothing and keeps the contents; setting it to false, further
    // down, clears the list along with its storage.
    l->SetMaWartosc(0, true);
    EXPECT_EQ(l->GetRozmiar(), 2);
    EXPECT_EQ(l->TekstowoElemNr(1), u"-3"_qs);
    // Positions outside the list are not an error for reading: they give an empty text or a null
    // variant.
    EXPECT_TRUE(l->TekstowoElemNr(2).isEmpty());
    EXPECT_TRUE(l->VariantowoElemNr(-1).IsNull());
    EXPECT_EQ(l->VariantowoElemNr(0).VarType(), varInteger);
    EXPECT_EQ(Lista<TPoleInt64List>({1})->VariantowoElemNr(0).VarType(), varInt64);
    // A variant has no kind for extended values, so the long double is handed over as a double.
    EXPECT_EQ(Lista<TPoleExtendedList>({1})->VariantowoElemNr(0).VarType(), varDouble);
    // Element texts follow the process-wide (Polish) settings.
    EXPECT_EQ(Lista<TPoleDoubleList>({1.5})->TekstowoElemNr(0), u"1,5"_qs);
    EXPECT_EQ(Lista<TPoleExtendedList>({0.1L})->TekstowoElemNr(0), u"0,1"_qs);
    l->SetMaWartosc(0, false);
    EXPECT_EQ(l->GetPojemnosc(), 0);
    EXPECT_FALSE(l->GetMaWartosc(-1));

    auto i = Lista<TPoleIntList>({});
    auto e = Lista<TPoleExtendedList>({});
    // The memory of the empty lists is taken off below, so that what remains is the storage of the
    // values alone.
    const int64_t pustaI = i->ZajmowanaPamiec(), pustaE = e->ZajmowanaPamiec();
    i->SetPojemnosc(1000);
    e->SetPojemnosc(1000);
    EXPECT_GE(i->ZajmowanaPamiec() - pustaI, 3950);
    EXPECT_LT(i->ZajmowanaPamiec() - pustaI, 4100);
    // A thousand values take about 10000 bytes, so an extended is stored in 10 bytes and not in
    // the 16 that a long double commonly occupies in memory. The integer list above needs 4 bytes
    // each.
    EXPECT_GE(e->ZajmowanaPamiec() - pustaE, 9950);
    EXPECT_LT(e->ZajmowanaPamiec() - pustaE, 10100);
}

TEST(ListyLiczb, AppendingFromFieldsAndLists)
{
    auto o = Utworz<TTestListy>();
    o->SetNr(5);
    o->SetNazwa(u"tekst"_qs);
    o->SetTekstowo(5, u"2.5"_qs);
    // Fields 7 and 8 get numbers above INT32_MAX, to tell the lists that can hold them from the
    // 32-bit one.
    o->SetTekstowo(7, u"9000000000"_qs);
    o->SetTekstowo(8, u"3000000000"_qs);

    auto i = Lista<TPoleIntList>({1});
    EXPECT_TRUE(i->DolaczWartosc(o.get(), 3, false, true));
    // With false as the third argument, a value already in the list is not added again and the
    // call returns false.
    EXPECT_FALSE(i->DolaczWartosc(o.get(), 3, false, true));
    EXPECT_EQ(MessageOf<QVException>([&] { i->DolaczWartosc(o.get(), 2, true, false); }), u"błędne użycie metody"_qs);
    // A value the list cannot hold is refused, not cut.
    EXPECT_THROW(i->DolaczWartosc(o.get(), 8, true, false), EAssertionFailed);
    EXPECT_EQ(Wartosci(*i), (VI{1, 5}));

    auto d = Lista<TPoleDoubleList>({});
    // Which fields are accepted depends on the list's type: the double list refuses field 5, from
    // which the extended list below takes 2.5.
    EXPECT_EQ(MessageOf<QVException>([&] { d->DolaczWartosc(o.get(), 5, true, false); }), u"błędne użycie metody"_qs);
    EXPECT_TRUE(d->DolaczWartosc(o.get(), 7, true, false));
    // With -1 as the field number the source is itself a list, and all its values are appended in
    // order.
    EXPECT_TRUE(d->DolaczWartosc(i.get(), -1, true, true));
    EXPECT_EQ(Wartosci(*d), (std::vector<double>{9e9, 1, 5}));

    auto e = Lista<TPoleExtendedList>({});
    EXPECT_TRUE(e->DolaczWartosc(o.get(), 5, true, false));
    EXPECT_TRUE(e->DolaczWartosc(d.get(), -1, false, false));
    EXPECT_EQ(Wartosci(*e), (std::vector<long double>{2.5L, 9e9L, 1, 5}));

    auto d64 = Lista<TPoleInt64List>({5});
    // The source holds 1 and 5. The 5 is already here and the third argument is false, so just the
    // 1 is added, and the call still returns true.
    EXPECT_TRUE(d64->DolaczWartosc(i.get(), -1, false, false));
    EXPECT_TRUE(d64->DolaczWartosc(o.get(), 7, false, false));
    // The integer list refuses a floating list as a whole, even though the values 9e9, 1 and 5 are
    // all integral.
    EXPECT_EQ(MessageOf<QVException>([&] { d64->DolaczWartosc(d.get(), -1, true, false); }),
              u"błędne użycie metody"_qs);
    EXPECT_EQ(Wartosci(*d64), (std::vector<int64_t>{5, 1, 9000000000}));

    // Several fields at once; a path and a number, a field without a value skipped.
    auto z = Lista<TPoleIntList>({});
    o->GetPod()->SetIle(4);
    // Field 3 gives 5 and the path Pod.Ile gives 4. Field 1 has no value and is passed over, so no
    // zero is appended for it.
    EXPECT_TRUE(z->DolaczZObiektu(o.get(), {TVarRec(3), TVarRec(u"Pod.Ile"_qs), TVarRec(1)}, true, false));
    EXPECT_EQ(Wartosci(*z), (VI{5, 4}));
    EXPECT_THROW(z->DolaczZObiektu(o.get(), {TVarRec(2)}, true, false), QVException);
    // A field is named by an integer or by a text path; any floating index is refused, with the
    // class and method in the message.
    EXPECT_EQ(MessageOf<QVException>([&] { z->DolaczZObiektu(o.get(), {TVarRec(1.5)}, true, false); }),
              u"TPoleIntList.DolaczZObiektu: Błędny typ indeksu"_qs);
}

TEST(ListyLiczb, AccessorsOfIntegerListFields)
{
    auto o = Utworz<TTestListy>();
    TPoleIntList* numery = o->GetNumery();
    ASSERT_TRUE(numery);
    EXPECT_EQ(numery, o->GetPola(6));
    // The list object exists from the start, but the field counts as having a value once the list
    // holds elements.
    EXPECT_FALSE(o->MaWartoscNr(6));
    auto nowe = Lista<TPoleIntList>({3, 4});
    o->SetNumery(static_cast<const TPoleIntList*>(nowe.get()));
    EXPECT_EQ(Wartosci(*o->GetNumery()), (VI{3, 4}));
    EXPECT_TRUE(o->MaWartoscNr(6));
    EXPECT_EQ(o->GetTekstowo(6), u"3 4"_qs);
    // Null is accepted and clears the field. The cast gives the bare nullptr a definite pointer
    // type for the call.
    o->SetNumery(static_cast<const TPoleIntList*>(nullptr));
    EXPECT_FALSE(o->MaWartoscNr(6));
    // Field 3 is not an integer list; asking for it as one fails an assertion instead of returning
    // null.
    EXPECT_THROW(o->GetWartIntList(3), EAssertionFailed);
}

TEST(ListyLiczb, ColumnOfAListOfObjects)
{
    auto lista = Utworz<TListaTest>();
    for (int i = 0; i < 3; ++i) lista->DodajObiekt();
    static_cast<TTestObiekt*>(lista->GetObiekty(0))->SetNr(4);
    static_cast<TTestObiekt*>(lista->GetObiekty(2))->SetNr(6);
    static_cast<TTestObiekt*>(lista->GetObiekty(2))->SetBajt(uint8_t(200));
    static_cast<TTestObiekt*>(lista->GetObiekty(1))->GetPod()->SetIle(9);
    static_cast<TTestObiekt*>(lista->GetObiekty(0))->SetTekstowo(5, u"1.25"_qs);

    // Five sevens against three objects show that the target is cut to the source's count and that
    // no old value survives. The middle object has no value in field 1 and must read as 0, not 7.
    auto l = Lista<TPoleIntList>({7, 7, 7, 7, 7});
    l->KopiujZPola(lista.get(), 1);
    EXPECT_EQ(Wartosci(*l), (VI{4, 0, 6}));
    EXPECT_EQ(l->GetPojemnosc(), 3);
    l->KopiujZPola(lista.get(), u"Bajt"_qs);
    // The byte is widened as unsigned; read as signed, 200 would turn into -56.
    EXPECT_EQ(Wartosci(*l), (VI{0, 0, 200}));
    l->KopiujZPola(lista.get(), u"Pod.Ile"_qs);
    EXPECT_EQ(Wartosci(*l), (VI{0, 9, 0}));
    // A field the list cannot take is refused before any value is read.
    EXPECT_EQ(MessageOf<QVException>([&] { l->KopiujZPola(lista.get(), 5); }),
              u"Błąd kopiowania w TPoleIntList:\rźródło danych jest typu TPoleDouble"_qs);
    // A path may lead through an object field but has to end at a value; Pod itself is an object
    // and is refused.
    EXPECT_EQ(MessageOf<QVException>([&] { l->KopiujZPola(lista.get(), u"Pod"_qs); }),
              u"Błąd kopiowania w TPoleIntList:\rźródło danych jest typu TTestPod"_qs);

    auto d = Lista<TPoleDoubleList>({});
    d->KopiujZPola(lista.get(), u"Kwota"_qs);
    EXPECT_EQ(Wartosci(*d), (std::vector<double>{1.25, 0, 0}));
    auto e = Lista<TPoleExtendedList>({});
    e->KopiujZPola(lista.get(), 1);
    EXPECT_EQ(Wartosci(*e), (std::vector<long double>{4, 0, 6}));

    // Any other list: each object's field through the element copy.
    auto wsk = Utworz<TListaWskObiektow>();
    // The objects are added in reverse, so the 6, 4 expected below shows that the column follows
    // this list's order.
    wsk->DodajObiekt(lista->GetObiekty(2));
    wsk->DodajObiekt(lista->GetObiekty(0));
    auto d64 = Lista<TPoleInt64List>({});
    d64->KopiujZPola(wsk.get(), 1);
    EXPECT_EQ(Wartosci(*d64), (std::vector<int64_t>{6, 4}));
    d64->KopiujZPola(wsk.get(), 0);  // no object has a value there
    EXPECT_EQ(Wartosci(*d64), (std::vector<int64_t>{0, 0}));
    // Here the type is noticed when an object has a value to copy. The text field gave zeros while
    // it was empty, and the same call fails once one object has a name.
    static_cast<TTestObiekt*>(lista->GetObiekty(0))->SetNazwa(u"x"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { d64->KopiujZPola(wsk.get(), 0); }),
              u"Błąd kopiowania w TPoleInt64List:\rźródło danych jest typu TPoleString"_qs);

    auto pusta = Utworz<TListaTest>();
    // A source without objects empties the target and releases its storage.
    l->KopiujZPola(pusta.get(), 1);
    EXPECT_EQ(l->GetRozmiar(), 0);
    EXPECT_EQ(l->GetPojemnosc(), 0);
}

TEST(ListyLiczb, ListsHeldByAHandleOrAPool)
{
    const int32_t calk[] = {3, -1, 7};
    const int64_t dlugie[] = {int64_t(1) << 40, -2};
    const double rzecz[] = {0.5, -1.25};
    // The integer lists need a fourth argument, the amount added to each value, and the floating
    // ones do without it. The choice is made at compile time from whichever call is valid.
    const auto tekst = [](const auto* l) {
        if constexpr (requires { l->ListaWartosci(u";"_qs, 0, INT32_MAX); })
            return l->ListaWartosci(u";"_qs, 0, INT32_MAX);
        else
            return l->ListaWartosci(u";"_qs, 0, INT32_MAX, 0);
    };
    // The text is taken here, while the handle still keeps the list alive; the pointer is returned
    // as the base type so that one table can serve every kind of list.
    const auto wynik = [&](auto* l) { return std::pair{static_cast<TObiektBazowy*>(l), tekst(l)}; };
    // The variable forms also check that the variable gets the list.
    const auto zmienna = [](auto*& p_Zmienna, auto* p_Lista) {
        EXPECT_EQ(p_Zmienna, p_Lista);
        return p_Lista;
    };
    struct Przypadek {
        const char* nazwa;
        std::function<std::pair<TObiektBazowy*, QString>(IAutoFree&)> zrob;
        QString oczekiwane;
    };
    const Przypadek przypadki[] = {
        {"int", [&](IAutoFree& af) { return wynik(PoleIntList(af, calk)); }, u"3;-1;7"_qs},
        {"int empty", [&](IAutoFree& af) { return wynik(PoleIntList(af)); }, QString()},
        {"int variable",
         [&](IAutoFree& af) {
             TPoleIntList* z = nullptr;
             return wynik(zmienna(z, PoleIntList(af, z, calk)));
         },
         u"3;-1;7"_qs},
        {"int64", [&](IAutoFree& af) { return wynik(PoleInt64List(af, dlugie)); }, u"1099511627776;-2"_qs},
        {"int64 variable",
         [&](IAutoFree& af) {
             TPoleInt64List* z = nullptr;
             return wynik(zmienna(z, PoleInt64List(af, z, dlugie)));
         },
         u"1099511627776;-2"_qs},
        {"double", [&](IAutoFree& af) { return wynik(PoleDoubleList(af, rzecz)); }, u"0,5;-1,25"_qs},
        {"double variable",
         [&](IAutoFree& af) {
             TPoleDoubleList* z = nullptr;
             return wynik(zmienna(z, PoleDoubleList(af, z, rzecz)));
         },
         u"0,5;-1,25"_qs},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Each row gets a new handle, because a handle takes one object and refuses a second.
        std::shared_ptr<IAutoFree> af = UtworzAutoFree();
        const auto [lista, wartosci] = p.zrob(*af);
        EXPECT_EQ(wartosci, p.oczekiwane);
        // The list belongs to the handle and not to a parent object, so nothing else would free
        // it.
        EXPECT_EQ(lista->GetRodzic(), nullptr);
        EXPECT_EQ(af->AutoFreeObj(), static_cast<TObject*>(lista));
        // Dropping the last reference frees the list. From here on lista is a mere address, fit
        // for the liveness check but not for reading.
        af.reset();
        EXPECT_FALSE(qv::JestZywymObiektem(lista));
    }

    // A handle that owns an object already refuses; the new list is freed
    // (the leak check sees it) and the variable stays empty.
    std::shared_ptr<IAutoFree> zajety = UtworzAutoFree();
    // The string list takes the handle's one place, so the next request has to fail.
    zajety->StringList();
    TPoleIntList* z = nullptr;
    EXPECT_EQ(MessageOf<Exception>([&] { PoleIntList(*zajety, z, calk); }), u"obiekt został już zainicjowany!"_qs);
    EXPECT_EQ(z, nullptr);

    std::shared_ptr<IAutoFreePool> pula;
    // The pool pointer is still empty, and this call creates the pool in it. Unlike a handle, a
    // pool takes several objects, each tied to the variable passed with it.
    ZapewnijPuleAutoFree(pula);
    TPoleIntList* l = nullptr;
    TPoleDoubleList* d = nullptr;
    EXPECT_EQ(AddPoleIntList(*pula, l, calk), l);
    EXPECT_EQ(AddPoleDoubleList(*pula, d, rzecz), d);
    EXPECT_EQ(tekst(l), u"3;-1;7"_qs);
    EXPECT_EQ(tekst(d), u"0,5;-1,25"_qs);
    // The address is kept for two checks: the refused second call must leave l as it was, and
    // after the release l itself is null.
    TPoleIntList* przed = l;
    EXPECT_EQ(MessageOf<Exception>([&] { AddPoleIntList(*pula, l, calk); }),
              u"TAutoFreePool: obiekt jest już zainicjowany!"_qs);
    EXPECT_EQ(l, przed);
    // Frees this one object and nulls its variable; the double list stays in the pool until the
    // pool is cleared.
    pula->FreeAutoFreeObject(l);
    EXPECT_EQ(l, nullptr);
    EXPECT_FALSE(qv::JestZywymObiektem(przed));
    const TPoleDoubleList* dPrzed = d;
    pula->ClearAutoFreeObjects();
    EXPECT_FALSE(qv::JestZywymObiektem(dPrzed));
}

}  // namespace
