// Object lists by field values: linear and binary searches, ranges,
// duplicates, appending, moving and removing by features, the name=value
// path selector and the element-wise copies of typed lists.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <vector>

using qv::Utworz;
using qv::Wlasny;
using qv::test::Asercja;
using qv::test::MessageOf;

namespace {

// An empty name or a negative number leaves that field unset instead of storing it, which is how
// the tests get elements without a value.
Wlasny<TListaTest> Lista(std::initializer_list<std::pair<const char*, int32_t>> p_Elementy)
{
    auto l = Utworz<TListaTest>();
    for (auto [nazwa, nr] : p_Elementy) {
        auto* e = static_cast<TTestObiekt*>(l->DodajObiekt());
        if (*nazwa) e->SetNazwa(QString::fromUtf8(nazwa));
        if (nr >= 0) e->SetNr(nr);
    }
    return l;
}

// Fills field 1 alone and keeps the given order. The binary searches need a sorted list, so the
// caller has to give the numbers in order.
Wlasny<TListaTest> Numery(std::initializer_list<int32_t> p_Numery)
{
    auto l = Utworz<TListaTest>();
    for (int32_t n : p_Numery) static_cast<TTestObiekt*>(l->DodajObiekt())->SetNr(n);
    return l;
}

// Reads field 1 of the elements in list order, so one compare checks both which elements are there
// and where.
std::vector<int32_t> NumeryZ(const TListaBazowa& p_Lista)
{
    std::vector<int32_t> r;
    for (TObiektBazowy* e : p_Lista) r.push_back(static_cast<TObiekt*>(e)->GetWartInteger(1));
    return r;
}

TEST(ListyWgCech, BinarySearchByValuesBothWays)
{
    struct Przypadek {
        TRodzajSortowania kierunek;
        int32_t szukana;
        bool jest;
        int32_t gdzie;
    };
    // The place is the first of equal elements or, for a missing value, where it would have to be
    // inserted. In 10, 20, 20, 30 the value 20 gives 1, 25 gives 3 and 35 gives 4, one past the
    // end. In the falling list 25 gives 1, just behind the 30.
    const Przypadek przypadki[] = {
        {rsRosnaco, 20, true, 1},   {rsRosnaco, 25, false, 3},  {rsRosnaco, 5, false, 0},
        {rsRosnaco, 35, false, 4},  {rsRosnaco, 30, true, 3},   {rsMalejaco, 20, true, 1},
        {rsMalejaco, 25, false, 1}, {rsMalejaco, 35, false, 0}, {rsMalejaco, 5, false, 4},
    };
    auto rosnaca = Numery({10, 20, 20, 30});
    auto malejaca = Numery({30, 20, 20, 10});
    for (const Przypadek& p : przypadki) {
        // The direction passed to the search must be the one the list is sorted in.
        const TListaTest& l = p.kierunek == rsRosnaco ? *rosnaca : *malejaca;
        int32_t gdzie = -1;
        EXPECT_EQ(l.WyszukajWgPol({1}, {p.szukana}, gdzie, p.kierunek), p.jest) << p.kierunek << " " << p.szukana;
        EXPECT_EQ(gdzie, p.gdzie) << p.kierunek << " " << p.szukana;
        // The same search with an example object in place of values; just the field that is
        // searched by has to be set in it.
        Wlasny<TTestObiekt> wzor(static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create()));
        wzor->SetNr(p.szukana);
        EXPECT_EQ(l.WyszukajWgPol(wzor.get(), {1}, gdzie, p.kierunek), p.jest) << "obiekt " << p.szukana;
        EXPECT_EQ(gdzie, p.gdzie) << "obiekt " << p.szukana;
    }
    int32_t gdzie = -1;
    // An empty list finds nothing and gives 0 as the place to insert.
    EXPECT_FALSE(Numery({})->WyszukajWgPol({1}, {1}, gdzie));
    EXPECT_EQ(gdzie, 0);
    EXPECT_FALSE(Numery({4})->WyszukajWgPol({1}, {5}, gdzie));
    EXPECT_EQ(gdzie, 1);
    EXPECT_TRUE(Numery({4})->WyszukajWgPol({1}, {4}, gdzie));
    EXPECT_EQ(gdzie, 0);

    int32_t pocz = -1, kon = -1;
    // Both ends belong to the range: the two 20s are at 1 and 2.
    EXPECT_TRUE(rosnaca->WyszukajZakres({1}, {20}, pocz, kon));
    EXPECT_EQ(pocz, 1);
    EXPECT_EQ(kon, 2);
    // When nothing matches, both ends are set to the place for inserting, 3, so the result must be
    // checked before the range is used.
    EXPECT_FALSE(rosnaca->WyszukajZakres({1}, {25}, pocz, kon));
    EXPECT_EQ(pocz, 3);
    EXPECT_EQ(kon, 3);
    // The whole range of equal elements goes, not just the first one found.
    EXPECT_TRUE(rosnaca->WyszukajIUsun({1}, {20}));
    EXPECT_EQ(NumeryZ(*rosnaca), (std::vector<int32_t>{10, 30}));
    EXPECT_FALSE(rosnaca->WyszukajIUsun({1}, {20}));
}

TEST(ListyWgCech, LinearSearchesAndCounts)
{
    auto l = Lista({{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}});
    int32_t gdzie = 0;
    // Without a direction the search goes from the end, so it finds the later a, at 2.
    EXPECT_TRUE(l->JestObiekt({0}, {u"a"_qs}, gdzie));
    EXPECT_EQ(gdzie, 2);
    EXPECT_TRUE(l->JestObiekt({0}, {u"A"_qs}, gdzie, rlRozmLiterNiewazny, rwOdPoczatku));
    EXPECT_EQ(gdzie, 0);
    EXPECT_FALSE(l->JestObiekt({0}, {u"A"_qs}, gdzie, rlRozmLiterWazny, rwOdPoczatku));
    // A failed search from the start leaves the place one past the last element, here 4; from the
    // end it leaves -1, as shown below.
    EXPECT_EQ(gdzie, 4);
    // Both fields must match. The last argument is where the search starts, and going backwards
    // from 1 it reaches element 0.
    EXPECT_TRUE(l->JestObiekt({0, 1}, {u"a"_qs, 1}, gdzie, rlRozmLiterWazny, rwOdKonca, 1));
    EXPECT_EQ(gdzie, 0);
    EXPECT_FALSE(Numery({})->JestObiekt({1}, {1}, gdzie, rlRozmLiterWazny, rwOdKonca));
    EXPECT_EQ(gdzie, -1);
    EXPECT_FALSE(Numery({})->JestObiekt({1}, {1}, gdzie, rlRozmLiterWazny, rwOdPoczatku));
    EXPECT_EQ(gdzie, 0);
    // Looks for an element that does not match the values; from the end the first such one is c.
    EXPECT_TRUE(l->JestInnyObiekt({0}, {u"a"_qs}, gdzie));
    EXPECT_EQ(gdzie, 3);
    EXPECT_FALSE(Lista({{"x", 1}, {"x", 2}})->JestInnyObiekt({0}, {u"x"_qs}));

    Wlasny<TTestObiekt> wzor(static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create()));
    wzor->SetNazwa(u"b"_qs);
    wzor->SetNr(99);
    // Just field 0 is compared, so the number 99 in the example does not matter. JestTakiObiekt
    // compares the whole object and fails until the number is 2.
    EXPECT_TRUE(l->JestObiektTakiJak(wzor.get(), {0}, gdzie));
    EXPECT_EQ(gdzie, 1);
    EXPECT_FALSE(l->JestTakiObiekt(wzor.get(), gdzie));
    wzor->SetNr(2);
    EXPECT_TRUE(l->JestTakiObiekt(wzor.get(), gdzie));
    EXPECT_EQ(gdzie, 1);

    EXPECT_EQ(l->IleJestObiektow({0}, {u"a"_qs}), 2);
    // Both bounds are included: elements 1 to 3 hold a single a, at 2.
    EXPECT_EQ(l->IleJestObiektow({0}, {u"a"_qs}, rlRozmLiterWazny, 1, 3), 1);
    // The bounds may be given in reverse order.
    EXPECT_EQ(l->IleJestObiektow({0}, {u"a"_qs}, rlRozmLiterWazny, KONIEC_LISTY, 0), 2);
    // A range that lies beyond the end counts nothing and is not an error.
    EXPECT_EQ(l->IleJestObiektow({0}, {u"a"_qs}, rlRozmLiterWazny, 5, 9), 0);

    // The per-field answers of the list.
    EXPECT_TRUE(l->MaCecheNr(0, u"c"_qs, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    EXPECT_FALSE(l->MaCecheNr(0, u"d"_qs, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // In a path [?] is satisfied by any element, while [max] means the last one.
    EXPECT_TRUE(l->MaCecheWgSciezki(u"[?].Nazwa"_qs, u"b"_qs, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    EXPECT_TRUE(l->MaCecheWgSciezki(u"[max].Nr"_qs, 4, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // Without the dot after the bracket the path does not match; like an index past the end, this
    // gives false and no exception.
    EXPECT_FALSE(l->MaCecheWgSciezki(u"[1]Nr"_qs, 1, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    EXPECT_FALSE(l->MaCecheWgSciezki(u"[7].Nr"_qs, 1, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // Element 0 holds 1 and is compared with 5, and the result is 1, so a positive result does not
    // mean that the stored value is the greater one.
    EXPECT_EQ(l->PorownajCecheWgSciezki(u"[0].Nr"_qs, 5, rlRozmLiterWazny, LOCALE_DOMYSLNY), 1);
    // An index that is not a number raises an exception, unlike one that is merely out of range.
    EXPECT_EQ(MessageOf<EConvertError>([&] { l->MaCecheWgSciezki(u"[x].Nr"_qs, 1, rlRozmLiterWazny, 4096); }),
              u"'x' is not a valid integer value"_qs);
    // A list has no field of its own to clear, so a path without a selector in brackets is
    // refused.
    EXPECT_EQ(MessageOf<QVException>([&] { l->ZerujPoleWgSciezki(u"Nr"_qs); }), u"ZP: Błędna ścieżka : Nr"_qs);
    l->ZerujPoleWgSciezki(u"[?].Nr"_qs);
    EXPECT_FALSE(l->MaWartoscNr(1));
}

TEST(ListyWgCech, DuplicatesAreFoundAndDropped)
{
    auto l = Lista({{"A", 1}, {"B", 2}, {"A", 3}});
    int32_t gdzie = 0;
    EXPECT_TRUE(l->SaDuplikaty({0}, gdzie));
    // The place is that of the later element of the pair; when there are no duplicates it is -1.
    EXPECT_EQ(gdzie, 2);
    EXPECT_FALSE(l->SaDuplikaty({1}, gdzie));
    EXPECT_EQ(gdzie, -1);
    // Two elements without a name are equal in field 0, so they count as duplicates unless the
    // last argument tells the search to pass over empty values.
    auto puste = Lista({{"", 1}, {"x", 2}, {"", 3}});
    EXPECT_TRUE(puste->SaDuplikaty({0}, gdzie));
    EXPECT_FALSE(puste->SaDuplikaty({0}, gdzie, rlRozmLiterWazny, true));

    // Deep-equal A' goes, A and B stay in their places.
    auto d = Lista({{"A", 1}, {"B", 2}, {"A", 1}});
    TObiektBazowy* a = d->GetObiekty(0);
    TObiektBazowy* b = d->GetObiekty(1);
    // An empty set of fields means that whole objects are compared.
    EXPECT_TRUE(d->UsunDuplikaty({}));
    ASSERT_EQ(d->GetIleObiektow(), 2);
    // Comparing pointers shows that the original objects stayed, and not equal ones put in their
    // place.
    EXPECT_EQ(d->GetObiekty(0), a);
    EXPECT_EQ(d->GetObiekty(1), b);
    EXPECT_FALSE(d->UsunDuplikaty({}));

    // A reference list keeps the first entry and its registration.
    auto r = Utworz<TListaRefObiektow>();
    r->DodajObiekt(a);
    r->DodajObiekt(a);
    EXPECT_TRUE(r->UsunDuplikaty({0}));
    EXPECT_EQ(r->GetIleObiektow(), 1);
    EXPECT_TRUE(a->MaRefOd(r.get()));

    // Elements something refers to stay with p_TylkoBezRef.
    auto e = Lista({{"A", 1}, {"A", 1}});
    // The reference points to the later A, the very one that would be removed.
    r->DodajObiekt(e->GetObiekty(1));
    EXPECT_FALSE(e->UsunDuplikaty({0}, rlRozmLiterWazny, true));
    EXPECT_TRUE(e->UsunDuplikaty({0}));
    // Freeing an element has to take it out of the lists that refer to it, or r would keep a
    // pointer to a destroyed object.
    EXPECT_EQ(r->GetIleObiektow(), 1);  // the freed element left the reference list
}

TEST(ListyWgCech, AppendMoveAndRemoveByFeatures)
{
    auto zrodlo = Lista({{"a", 1}, {"b", 2}, {"a", 3}});
    auto cel = Utworz<TListaTest>();
    EXPECT_TRUE(cel->DopiszObiektyOCechach(zrodlo.get(), {0}, {u"a"_qs}));
    EXPECT_EQ(NumeryZ(*cel), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(zrodlo->GetIleObiektow(), 3);
    EXPECT_NE(cel->GetObiekty(0), zrodlo->GetObiekty(0));  // copies
    // Takes the elements that do not match, so just b with the number 2 is added, at the end.
    EXPECT_TRUE(cel->DopiszObiektyOprocz(zrodlo.get(), {0}, {u"a"_qs}));
    EXPECT_EQ(NumeryZ(*cel), (std::vector<int32_t>{1, 3, 2}));
    // By number 1, 2 and 3 are already in the target, so nothing is added and the result is false.
    EXPECT_FALSE(cel->DopiszObiektyGdyBrak(zrodlo.get(), {1}));
    // Copying replaces the old contents, where appending keeps them.
    EXPECT_TRUE(cel->KopiujObiektyOCechach(zrodlo.get(), {0}, {u"b"_qs}));
    EXPECT_EQ(NumeryZ(*cel), (std::vector<int32_t>{2}));
    // Compared by name, b is there already and the first a is added. The second a then has an
    // equal in the target, so its number 3 does not come in.
    EXPECT_TRUE(cel->DopiszObiektyGdyBrak(zrodlo.get(), {0}));
    EXPECT_EQ(NumeryZ(*cel), (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(cel->KopiujObiektyOCechach(cel.get(), {0}, {u"a"_qs}));  // itself: keeps the matching
    EXPECT_EQ(NumeryZ(*cel), (std::vector<int32_t>{1}));

    auto przeniesione = Utworz<TListaTest>();
    EXPECT_TRUE(przeniesione->PrzeniesObiektyOCechach(zrodlo.get(), {0}, {u"a"_qs}));
    EXPECT_EQ(NumeryZ(*przeniesione), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(NumeryZ(*zrodlo), (std::vector<int32_t>{2}));
    // A moved element is the same object under a new parent, so the parent link has to change with
    // it.
    EXPECT_EQ(przeniesione->GetObiekty(1)->GetRodzic(), przeniesione.get());
    EXPECT_TRUE(przeniesione->PrzeniesObiektyOprocz(zrodlo.get(), {0}, {u"a"_qs}));
    EXPECT_TRUE(zrodlo->ListaPusta());
    // Two fields need two values; a call with one raises an exception, naming the method that does
    // the work.
    EXPECT_EQ(MessageOf<QVException>([&] {
                  przeniesione->PrzeniesObiektyOCechach(zrodlo.get(), {0, 1}, {u"a"_qs});
              }),
              u"Błędne wywołanie TListaTest.PrzeniesObiektyWgCech"_qs);

    // Moving what is missing: into the sorted place, and a later equal one stays.
    auto posortowana = Numery({10, 30});
    auto nowe = Numery({20, 30, 5, 20});
    // The elements are taken in turn: 20 goes between 10 and 30, 30 is there already, 5 goes to
    // the front, and the second 20 now meets the first. Those left behind keep their order, 30 and
    // 20.
    EXPECT_TRUE(posortowana->PrzeniesObiektyGdyBrak(nowe.get(), {1}, rlRozmLiterWazny, true));
    EXPECT_EQ(NumeryZ(*posortowana), (std::vector<int32_t>{5, 10, 20, 30}));
    EXPECT_EQ(NumeryZ(*nowe), (std::vector<int32_t>{30, 20}));
    // With no fields named, whole objects are compared. Both remaining elements have equals in the
    // target, so nothing moves even though the function passed in accepts them.
    EXPECT_TRUE(posortowana->PrzeniesObiektyGdyBrak(nowe.get(), {}, rlRozmLiterWazny, false,
                                                    [](TObiektBazowy*) { return true; }) == false);

    EXPECT_TRUE(posortowana->UsunObiekty({1}, {10}));
    EXPECT_EQ(NumeryZ(*posortowana), (std::vector<int32_t>{5, 20, 30}));
    EXPECT_TRUE(posortowana->UsunObiektyOprocz({1}, {20}));
    EXPECT_EQ(NumeryZ(*posortowana), (std::vector<int32_t>{20}));
    auto obca = Utworz<TListaPod>();
    // The element types must agree; the message names the type that was offered and the list it
    // came from.
    EXPECT_EQ(
        Asercja([&] { posortowana->DopiszObiektyOCechach(obca.get(), {0}, {u"a"_qs}); }),
        u"Błąd dopisywania w TListaTest.DopiszObiektyWgCech:\rpróba dopisania obiektu typu TTestPod z TListaPod"_qs);
}

TEST(ListyWgCech, AddIfMissingFindsOrMakesTheElement)
{
    auto l = Numery({10, 30});
    // Set to the opposite of what is expected, so that the check shows the call really wrote it.
    bool dodano = true;
    int32_t gdzie = -1;
    // A match returns the list's own element and changes nothing.
    TObiekt* e = l->DopiszObiektGdyBrak({1}, {10}, gdzie, dodano);
    EXPECT_FALSE(dodano);
    EXPECT_EQ(e, l->GetObiekty(0));
    EXPECT_EQ(l->GetIleObiektow(), 2);
    e = l->DopiszObiektGdyBrak({1}, {20}, gdzie, dodano);
    EXPECT_TRUE(dodano);
    // The new element goes to the end even though this breaks the order, so a binary search on the
    // list is no longer possible.
    EXPECT_EQ(gdzie, 2);
    EXPECT_EQ(e->GetWartInteger(1), 20);
    // The element that comes back is already in the list and has the searched value filled in.
    EXPECT_EQ(e, l->GetObiekty(2));

    auto s = Numery({10, 30});
    // This variant inserts at the sorted place instead, so the list has to be sorted by the same
    // field beforehand.
    e = s->DodajObiektGdyBrak({1}, {20}, gdzie, dodano);
    EXPECT_TRUE(dodano);
    EXPECT_EQ(gdzie, 1);
    EXPECT_EQ(NumeryZ(*s), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(s->DodajObiektGdyBrak({1}, {30}, dodano), s->GetObiekty(2));
    EXPECT_FALSE(dodano);

    Wlasny<TTestObiekt> wzor(static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create()));
    wzor->SetNr(10);
    // The qualified name calls the TListaBazowa version directly, here with an example object. A
    // match exists, so the example is not needed and stays with its owner.
    EXPECT_EQ(s->TListaBazowa::DopiszObiektGdyBrak(wzor.get(), {1}, dodano), s->GetObiekty(0));
    EXPECT_FALSE(dodano);
}

TEST(ListyWgCech, PairSelectorChoosesTheLastMatchingElement)
{
    auto l = Lista({{"a;b", 3}, {"a;b", 4}, {"a;b", 3}, {"x", 3}});
    // None of the checks expects -2, so an index that was not written would show up.
    int16_t id = -2;
    // Elements 0 and 2 both match, and the last one wins. The apostrophes keep the semicolon in
    // a;b from ending the pair.
    EXPECT_EQ(l->ObiektIPole(u"[Nazwa='a;b';Nr=3]"_qs, id, false), l->GetObiekty(2));
    // The path ends at the element itself, so there is no field to give and the index is -1. With
    // .Nr behind the bracket it is 1.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(l->ObiektIPole(u"[Nazwa=x].Nr"_qs, id, false), l->GetObiekty(3));
    EXPECT_EQ(id, 1);
    // A part without an equals sign is ignored as long as a proper pair comes before it.
    EXPECT_EQ(l->ObiektIPole(u"[Nazwa=x;reszta bez znaku]"_qs, id, false), l->GetObiekty(3));
    // A missing name, a missing value, an open apostrophe, text after the closing one and no pair
    // at all each give null. The last selector is well formed but matches no element.
    for (const char16_t* zly : {u"[=x]", u"[Nazwa=]", u"[Nazwa='x]", u"[Nazwa='x'y]", u"[bez pary]", u"[Nazwa=y]"})
        EXPECT_EQ(l->ObiektIPole(QString::fromUtf16(zly), id, false), nullptr) << QString::fromUtf16(zly).toStdString();
    // With the last argument true a missing element is created, and the pairs of the selector
    // become its field values.
    TObiektBazowy* nowy = l->ObiektIPole(u"[Nazwa=y;Nr=7]"_qs, id, true);
    ASSERT_NE(nowy, nullptr);
    EXPECT_EQ(l->GetIleObiektow(), 5);
    EXPECT_EQ(static_cast<TTestObiekt*>(nowy)->GetNazwa(), u"y"_qs);
    EXPECT_EQ(static_cast<TTestObiekt*>(nowy)->GetNr(), 7);
}

TEST(ListyWgCech, ElementWiseCopiesOfChosenFields)
{
    auto zrodlo = Lista({{"a", 1}, {"b", 2}});
    auto cel = Lista({{"x", 9}, {"y", 8}, {"z", 7}});
    cel->KopiujDanePol(zrodlo.get(), {0}, false);
    // The target is first brought to the length of the source, so its third element is gone.
    ASSERT_EQ(cel->GetIleObiektow(), 2);
    EXPECT_EQ(cel->Element(1)->GetWartString(0), u"b"_qs);
    // With false the fields that were not chosen keep their old values, here 8.
    EXPECT_EQ(cel->Element(1)->GetWartInteger(1), 8);
    // With true the fields that were not chosen are cleared, so the number disappears.
    cel->KopiujDanePol(zrodlo.get(), {0}, true);
    EXPECT_FALSE(cel->Element(1)->MaWartoscNr(1));
    // The reverse choice: everything but the name is copied, which brings the numbers back.
    cel->KopiujDaneOprocz(zrodlo.get(), {0});
    EXPECT_EQ(cel->Element(0)->GetWartInteger(1), 1);
    // Copying from itself must do nothing; clearing the other fields first would destroy the
    // number checked below.
    cel->KopiujDanePol(cel.get(), {0}, true);  // itself: nothing
    EXPECT_EQ(cel->Element(0)->GetWartInteger(1), 1);
    auto pod = Utworz<TListaPod>();
    // The element types are compared and not the elements, so even an empty list of another type
    // is refused.
    EXPECT_EQ(Asercja([&] { cel->KopiujDanePol(pod.get(), {0}, false); }),
              u"Błąd kopiowania w TListaTest:\rniezgodne typy danych TTestObiekt i TTestPod"_qs);
    auto w = Utworz<TListaWskObiektow>();
    // A list of pointers is not accepted as a source, whatever it points to.
    EXPECT_EQ(Asercja([&] { cel->KopiujDaneOprocz(w.get(), {0}); }),
              u"Błąd kopiowania w TListaTest:\rźródło danych jest typu TListaWskObiektow"_qs);
    EXPECT_EQ(Asercja([&] { cel->KopiujDanePol(nullptr, {0}, false); }),
              u"Błąd kopiowania w TListaTest:\rbrak danych do skopiowania"_qs);
}

TEST(ListyWgCech, ReferenceListsMovedByFeaturesUnregister)
{
    auto l = Lista({{"a", 1}, {"b", 2}, {"a", 3}});
    auto r = Utworz<TListaRefObiektow>();
    // Adding an element to r also registers r with that element, which MaRefOd asks about below.
    for (TObiektBazowy* e : *l) r->DodajObiekt(e);
    auto w = Utworz<TListaWskObiektow>();
    // Moving takes the entries out of r, so the two elements must drop their registration while b
    // keeps its own. The objects themselves stay in l.
    EXPECT_TRUE(w->PrzeniesObiektyOCechach(r.get(), {0}, {u"a"_qs}));
    EXPECT_EQ(w->GetIleObiektow(), 2);
    EXPECT_FALSE(l->GetObiekty(0)->MaRefOd(r.get()));
    EXPECT_TRUE(l->GetObiekty(1)->MaRefOd(r.get()));
    // Removing from a reference list ends the registration but does not free the object, so it can
    // still be asked through l.
    EXPECT_TRUE(r->UsunObiekty({0}, {u"b"_qs}));
    EXPECT_FALSE(l->GetObiekty(1)->MaRefOd(r.get()));
    // The pointer list could take entries from a reference list, but not from the list that holds
    // the objects themselves; the message names that list's type.
    EXPECT_EQ(Asercja([&] { w->PrzeniesObiektyOCechach(l.get(), {0}, {u"a"_qs}); }),
              u"Błąd przenoszenia w TListaWskObiektow.PrzeniesObiektyWgCech:\rźródło danych jest typu TListaTest"_qs);
}

}  // namespace
