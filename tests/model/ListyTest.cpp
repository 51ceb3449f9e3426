// Object lists: the element array and its capacity, enumerators, insertion,
// removal and moves, ownership of the four list kinds, paths into elements,
// sorting and the binary search through a comparison function.
#include "KlasyForm.h"
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <functional>
#include <vector>

using qv::Utworz;
using qv::Wlasny;
using qv::test::Asercja;
using qv::test::MessageOf;
using qv::test::UstawPole;

// A record holding a list of records and a reference list into it.
#define TTestZListami_POLA(P, O) \
    O(0, Elementy, TListaTest)   \
    O(1, Wskazania, TListaRefObiektow)

// The reference list points at elements owned by the list beside it. That lets the tests check
// that a copied record refers to its own copied elements, and that cutting links empties the
// references but keeps the elements.
class TTestZListami : public TObiekt {
    QV_KLASA(TTestZListami, TObiekt)
public:
    QV_POLA(TTestZListami_POLA)
};
QV_DEFINICJA_KLASY(TTestZListami, "Testy", QV_TABELA_POL(TTestZListami_POLA));

// An integer field that orders its values the other way round.
class TPoleIntegerWspak : public TPoleInteger {
    QV_KLASA(TPoleIntegerWspak, TPoleInteger)
public:
    // Negation keeps ties at 0 and swaps the other two outcomes, so a sort that read the raw
    // integers instead of calling this method would place such fields differently. The cast is
    // needed because unary minus promotes int16_t to int.
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override
    {
        return static_cast<int16_t>(-TPoleInteger::Porownaj(p_Pole, p_Porownywacz));
    }
};
QV_DEFINICJA_KLASY(TPoleIntegerWspak, "Testy");

// A record whose criteria order the other way round: its own order, which
// a search must ask it for.
class TRekordWspak : public TTestObiekt {
    QV_KLASA(TRekordWspak, TTestObiekt)
public:
    // Only the comparison with a criterion is reversed, not the order a sort by field gives. A
    // descending list of these records is therefore ascending for a search that asks them.
    int16_t PorownajCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                            uint32_t p_LocaleID) const override
    {
        return static_cast<int16_t>(-TTestObiekt::PorownajCecheNr(p_NrPola, p_Cecha, p_RozmLiter, p_LocaleID));
    }
};
QV_DEFINICJA_KLASY(TRekordWspak, "Testy");

// Overriding PorownajCecheNr is what disqualifies TRekordWspak. If the check accepted it, a search
// could answer from plain integers and never call the override.
static_assert(qv::KryteriaJakTObiekt<TTestObiekt>() && !qv::KryteriaJakTObiekt<TRekordWspak>() &&
              !qv::KryteriaJakTObiekt<TPoleInteger>());

namespace {

// The object returned has no owner yet: hand it to an owning list or to a Wlasny at once. With an
// empty name the Nazwa field is not set at all, which differs from setting it to empty text.
TTestObiekt* Nowy(int32_t p_Nr, const QString& p_Nazwa = QString())
{
    auto* o = static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create());
    o->SetNr(p_Nr);
    if (!p_Nazwa.isEmpty()) o->SetNazwa(p_Nazwa);
    return o;
}

// A typed list holding new elements with these numbers.
Wlasny<TListaTest> Lista(std::initializer_list<int32_t> p_Numery)
{
    auto l = Utworz<TListaTest>();
    // Without an argument DodajObiekt creates the element itself, in the list's own class, and
    // keeps it as its owner.
    for (int32_t n : p_Numery) static_cast<TTestObiekt*>(l->DodajObiekt())->SetNr(n);
    return l;
}

std::vector<int32_t> Numery(const TListaBazowa& p_Lista)
{
    std::vector<int32_t> r;
    // A null entry shows as -999, while an element without a number reads as 0, so the two stay
    // distinct in the expected vectors. The cast requires that the entries be TObiekt.
    for (TObiektBazowy* e : p_Lista) r.push_back(e ? static_cast<TObiekt*>(e)->GetWartInteger(1) : -999);
    return r;
}

TEST(ListaBazowa, CapacityGrowsAndShrinksInTheFixedSteps)
{
    auto l = Utworz<TListaWskObiektow>();
    std::vector<int32_t> pojemnosci;
    for (int i = 0; i < 200; ++i) {
        // The list simply points at itself. A pointer list does not own its entries, so one
        // address can fill all 200 places.
        l->DodajObiekt(l.get());
        if (pojemnosci.empty() || pojemnosci.back() != l->GetPojemnoscListy())
            pojemnosci.push_back(l->GetPojemnoscListy());
    }
    // Growth goes by 4 up to 12, by 16 up to 140, and then by an eighth of the capacity rounded
    // down: 140 + 17 = 157, 157 + 19 = 176, 176 + 22 = 198, 198 + 24 = 222.
    EXPECT_EQ(pojemnosci, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 92, 108, 124, 140, 157, 176, 198, 222}));

    // Gives the table below a known start of 80 entries in 100 slots, whatever the growth steps
    // left behind.
    l->SkrocListe(80, false);
    l->SetPojemnoscListy(100);
    struct Krok {
        int32_t ile;
        int32_t pojemnosc;
    };
    // (count after the removal, capacity then)
    const Krok kroki[] = {{75, 100}, {74, 83}, {63, 83}, {62, 69}, {51, 57},
                          {42, 47},  {35, 39}, {29, 32}, {1, 32},  {0, 32}};
    // The array shrinks once fewer than three quarters of its slots are used, to the count plus an
    // eighth of it. At 75 of 100 nothing happens, at 74 the capacity becomes 74 + 9 = 83; 63 of 83
    // stays, 62 gives 62 + 7 = 69. At 32 slots the shrinking stops, even for an empty list.
    for (const Krok& k : kroki) {
        while (l->GetIleObiektow() > k.ile) l->UsunObiekt(l->GetIleObiektow() - 1, true, false);
        EXPECT_EQ(l->GetPojemnoscListy(), k.pojemnosc) << k.ile;
    }
    // The comma runs both calls in order: one entry is added first, so a capacity of 0 would no
    // longer hold the contents and the assertion fires.
    EXPECT_EQ(Asercja([&] { l->DodajObiekt(l.get()), l->SetPojemnoscListy(0); }), u"Błąd zmiany pojemności listy"_qs);
    l->ZerujDane();
    EXPECT_EQ(l->GetPojemnoscListy(), 0);
}

TEST(ListaBazowa, InsertsAtClampedPlacesAndSwapsWithinRange)
{
    auto l = Lista({1, 2, 3});
    // A negative place means the front and KONIEC_LISTY the end. The list is {0, 1, 2, 3, 9} when
    // the 5 goes in at index 2, in front of the 2.
    l->DodajObiekt(Nowy(0), -5);
    l->DodajObiekt(Nowy(9), KONIEC_LISTY);
    l->DodajObiekt(Nowy(5), 2);
    EXPECT_EQ(Numery(*l), (std::vector<int32_t>{0, 1, 5, 2, 3, 9}));
    // The target index counts in the list after the element was taken out. Moving 0 to 5 gives {1,
    // 5, 2, 3, 9, 0}; moving index 4 to 1 then gives {1, 9, 5, 2, 3, 0}. The same place or a
    // target past the end returns false and moves nothing.
    EXPECT_TRUE(l->PrzeniesObiekt(0, 5));
    EXPECT_TRUE(l->PrzeniesObiekt(4, 1));
    EXPECT_FALSE(l->PrzeniesObiekt(2, 2));
    EXPECT_FALSE(l->PrzeniesObiekt(0, 6));
    EXPECT_EQ(Numery(*l), (std::vector<int32_t>{1, 9, 5, 2, 3, 0}));
    l->ZamienObiekty(0, 5);
    EXPECT_EQ(Numery(*l), (std::vector<int32_t>{0, 9, 5, 2, 3, 1}));
    EXPECT_EQ(MessageOf<QVException>([&] { l->ZamienObiekty(0, 6); }),
              u"TListaTest.ZamienObiekty: indeks 6 poza zakresem 0..5"_qs);
    // Both indexes are out of range here and the message names the first argument. Reading with
    // GetObiekty outside the range gives null instead of an exception.
    EXPECT_EQ(MessageOf<QVException>([&] { l->ZamienObiekty(-1, 9); }),
              u"TListaTest.ZamienObiekty: indeks -1 poza zakresem 0..5"_qs);
    EXPECT_EQ(l->GetObiekty(6), nullptr);
    EXPECT_EQ(l->GetObiekty(-1), nullptr);
    EXPECT_EQ(static_cast<TObiekt*>(l->OstatniObiekt())->GetWartInteger(1), 1);
}

TEST(ListaBazowa, LoopsSeeTheListAsItChanges)
{
    auto l = Lista({1, 2, 3, 4});
    std::vector<int32_t> odwiedzone;
    for (TObiektBazowy* e : l->ListaOdKonca()) {
        odwiedzone.push_back(static_cast<TObiekt*>(e)->GetWartInteger(1));
        // This removal frees the current element, so its number is read beforehand and e must not
        // be used afterwards. The loop has to go on from its position, not from the dead element.
        l->UsunObiekt(l->ZnajdzObiekt(e));
    }
    EXPECT_EQ(odwiedzone, (std::vector<int32_t>{4, 3, 2, 1}));
    EXPECT_TRUE(l->ListaPusta());

    // Removing two behind the position resumes at the new last element.
    auto m = Lista({1, 2, 3, 4, 5});
    odwiedzone.clear();
    for (TObiektBazowy* e : m->ListaOdKonca()) {
        // Must be read before the cut: SkrocListe(2) frees the current element 4 together with 3
        // and 5.
        const int32_t nr = static_cast<TObiekt*>(e)->GetWartInteger(1);
        odwiedzone.push_back(nr);
        if (nr == 4) m->SkrocListe(2);
    }
    EXPECT_EQ(odwiedzone, (std::vector<int32_t>{5, 4, 2, 1}));

    auto f = Lista({1});
    odwiedzone.clear();
    for (TObiekt* e : *f) {
        odwiedzone.push_back(e->GetWartInteger(1));
        // The loop must look at the current count on each step, not one taken at the start. With
        // one element the new number is 11 + 1 - 1 = 11, with two it is 12, and at three the
        // adding stops, so the loop ends.
        if (f->GetIleObiektow() < 3) {
            const int32_t nr = 11 + f->GetIleObiektow() - 1;
            static_cast<TObiekt*>(f->DodajObiekt())->SetWartInteger(1, nr);
        }
    }
    EXPECT_EQ(odwiedzone, (std::vector<int32_t>{1, 11, 12}));
}

TEST(ListaBazowa, MovesKeepTheOrderAndCompactTheSource)
{
    auto cel = Lista({});
    auto zrodlo = Lista({0, 1, 2, 3, 4});
    // The function is asked about places in the source as they were before the move. If the places
    // shifted after taking index 1, the old index 3 would be asked about as 2 and stay behind.
    EXPECT_TRUE(cel->PrzeniesObiektyWgFun(zrodlo.get(), [](int32_t i) { return i == 1 || i == 3; }));
    EXPECT_EQ(Numery(*cel), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Numery(*zrodlo), (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(cel->GetObiekty(0)->GetRodzic(), cel.get());

    auto abc = Lista({10, 20, 30});
    // The whole source enters as one block in front of index 1, in its own order, and the emptied
    // source gives up its array too, so its capacity is 0.
    EXPECT_TRUE(abc->PrzeniesDane(zrodlo.get(), false, 1));
    EXPECT_EQ(Numery(*abc), (std::vector<int32_t>{10, 0, 2, 4, 20, 30}));
    EXPECT_EQ(zrodlo->GetIleObiektow(), 0);
    EXPECT_EQ(zrodlo->GetPojemnoscListy(), 0);
    for (TObiektBazowy* e : *abc) EXPECT_EQ(e->GetRodzic(), abc.get());

    // The address is kept so that the next check can show that PrzeniesZListy hands over the same
    // object and not a copy. Its parent must change along with the list.
    TObiektBazowy* e20 = abc->GetObiekty(4);
    EXPECT_EQ(cel->PrzeniesZListy(abc.get(), 4, 0), e20);
    EXPECT_EQ(e20->GetRodzic(), cel.get());
    EXPECT_EQ(Numery(*cel), (std::vector<int32_t>{20, 1, 3}));
    EXPECT_EQ(cel->PrzeniesZListy(abc.get(), 9, 0), nullptr);  // nothing there: nothing moves
    EXPECT_EQ(cel->GetIleObiektow(), 3);

    EXPECT_TRUE(abc->UsunObiektyWgFun([](int32_t) { return true; }, false));
    EXPECT_TRUE(abc->ListaPusta());
    EXPECT_EQ(abc->GetPojemnoscListy(), 0);
}

TEST(ListaBazowa, AListGivenAsItsOwnSourceLosesNothing)
{
    auto l = Lista({1, 2, 3});
    // A list cannot move into itself: both calls return false and leave the elements alone.
    // PrzepnijLubKopiuj returns no answer, so the order and the parents are checked afterwards.
    EXPECT_FALSE(l->PrzeniesDane(l.get()));
    EXPECT_FALSE(l->PrzeniesObiektyWgFun(l.get(), [](int32_t) { return true; }));
    l->PrzepnijLubKopiuj(l.get());
    EXPECT_EQ(Numery(*l), (std::vector<int32_t>{1, 2, 3}));
    for (TObiektBazowy* e : *l) EXPECT_EQ(e->GetRodzic(), l.get());

    // A typed list appended to itself doubles once, with copies.
    EXPECT_TRUE(l->DopiszDane(l.get()));
    EXPECT_EQ(Numery(*l), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
    // Index 3 is the copy of index 0. One shared pointer in both places would be an owning list
    // holding the same element twice.
    EXPECT_NE(l->GetObiekty(0), l->GetObiekty(3));

    auto w = Utworz<TListaWskObiektow>();
    w->DodajObiekt(l->GetObiekty(0));
    EXPECT_TRUE(w->DopiszDane(w.get()));
    EXPECT_EQ(w->GetIleObiektow(), 2);
}

TEST(ListaBazowa, AnswersForTheWholeListAndItsElements)
{
    auto l = Utworz<TListaTest>();
    for (int i = 0; i < 12; ++i) l->DodajObiekt();
    // The mask * gives the bare count. The other mask tried falls back to the same text as
    // OpisTekstowy.
    EXPECT_EQ(l->WartWgMaski(u"*"_qs, nullptr), u"12"_qs);
    EXPECT_EQ(l->WartWgMaski(u"x"_qs, nullptr), u"12 elem."_qs);
    EXPECT_EQ(l->OpisTekstowy(), u"12 elem."_qs);
    l->SkrocListe(3);
    EXPECT_TRUE(l->MaWartoscNr(-1));
    EXPECT_FALSE(l->MaDaneNr(5));
    EXPECT_FALSE(l->MaWartoscNr(5));
    // The two questions read their number differently. MaWartoscNr(5) asks whether an element
    // holds field 5, and MaDaneNr(2) whether the element at index 2 has data. Filling field 5 of
    // element 2 makes both true, while element 1 stays empty.
    l->Element(2)->SetTekstowo(5, u"1.5"_qs);
    EXPECT_TRUE(l->MaWartoscNr(5));
    EXPECT_TRUE(l->MaDaneNr(2));
    EXPECT_FALSE(l->MaDaneNr(1));
    l->UstawMaWartoscNr(1, true);  // setting the mark does nothing
    EXPECT_EQ(l->GetIleObiektow(), 3);
    l->UstawMaWartoscNr(1, false);  // clearing it removes that element
    EXPECT_EQ(l->GetIleObiektow(), 2);
    // The number -1 stands for the list as a whole, so clearing that mark removes all elements
    // instead of one.
    l->UstawMaWartoscNr(-1, false);
    EXPECT_TRUE(l->ListaPusta());
    EXPECT_FALSE(l->MaWartoscNr(-1));
}

TEST(ListaBazowa, PathsChooseElementsByIndexAndLast)
{
    auto l = Lista({1, 2});
    int16_t id = -2;
    // Index 2 is one past the end of two elements. Without permission to create, the path gives
    // null and the list stays at two; with true, one element is appended and returned.
    EXPECT_EQ(l->ObiektIPole(u"[2].Nazwa"_qs, id, false), nullptr);
    EXPECT_EQ(l->GetIleObiektow(), 2);
    TObiektBazowy* nowy = l->ObiektIPole(u"[2].Nazwa"_qs, id, true);
    EXPECT_EQ(nowy, l->GetObiekty(2));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(l->GetIleObiektow(), 3);
    EXPECT_EQ(l->ObiektIPole(u"[max]"_qs, id, false), l->GetObiekty(2));
    // A field number of -1 means that the path ended at the object itself. When it names a field,
    // the object that holds the field is returned and the number tells which one it is.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(l->ObiektIPole(u"self"_qs, id, false), l.get());
    EXPECT_EQ(l->ObiektIPole(u"[0].Nr"_qs, id, false), l->GetObiekty(0));
    EXPECT_EQ(id, 1);
    // The sign ^ steps up to the parent, and this list has none, so the path leads nowhere and
    // gives null without an exception.
    EXPECT_EQ(l->ObiektIPole(u"^"_qs, id, false), nullptr);

    // The element's path names the list's place.
    auto r = Utworz<TTestZListami>();
    r->GetElementy()->DodajObiekt();
    auto* e = static_cast<TTestObiekt*>(r->GetElementy()->DodajObiekt());
    EXPECT_EQ(e->DajSciezkeDoSiebie(), u"Elementy[1]"_qs);
    EXPECT_EQ(r->ObiektIPole(u"Elementy[1].Pod.Ile"_qs, id, true), e->GetPod());
    EXPECT_EQ(id, 1);
    // From the element ^ leads to the list that holds it, and [0] then picks the first element
    // there, which is a sibling of the starting one.
    EXPECT_EQ(e->ObiektIPole(u"^[0]"_qs, id, false), r->GetElementy()->GetObiekty(0));

    // KlasaIPole follows the path through classes alone, so no list or element has to exist. A
    // pointer list's class names no element class, and the same [0] fails for it further down.
    EXPECT_EQ(TListaTest::Klasa.KlasaIPole(u"[0].Pod.Ile"_qs, id), &TTestPod::Klasa);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(TListaTest::Klasa.KlasaIPole(u"[0]"_qs, id), &TTestObiekt::Klasa);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(r->KlasaIPole(u"Elementy[0].Pod.Kod"_qs, id), &TTestPod::Klasa);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(MessageOf<QVException>([&] { TListaTest::Klasa.KlasaIPole(u"^Nazwa"_qs, id); }),
              u"TListaTest.KIP: Błędna ścieżka : ^Nazwa"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { TListaWskObiektow::Klasa.KlasaIPole(u"[0]"_qs, id); }),
              u"TListaWskObiektow.KIP: Błędna ścieżka : [0]"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { l->MaCecheWgSciezki(u"Nazwa"_qs, TVarRec(1), rlRozmLiterWazny, 4096); }),
              u"PMC: Błędna ścieżka : Nazwa"_qs);
}

TEST(ListaBazowa, ALockedListLocksItsHolder)
{
    auto ts = Utworz<TTestObiektTS>();
    auto l = Utworz<TListaTest>();
    l->UstawRodzica(ts.get());
    // The list answers with its holder as the object to lock. Once the parent is cleared it has
    // nothing to lock and gives null.
    EXPECT_EQ(l->ObiektBlokady(), ts.get());
    l->DodajObiekt();
    EXPECT_EQ(l->GetObiekty(0)->ObiektBlokady(), nullptr);  // a plain element locks nothing
    l->UstawRodzica(nullptr);
    EXPECT_EQ(l->ObiektBlokady(), nullptr);
}

// ---- ownership

TEST(ListyObiektow, TypedListsMakeAndCheckTheirElements)
{
    qv::test::RejestrujObiektyTestowe();
    auto l = Utworz<TListaTest>();
    TObiektBazowy* e = l->DodajObiekt();
    EXPECT_EQ(e->ClassType(), &TTestObiekt::Klasa);
    EXPECT_EQ(e->GetRodzic(), l.get());
    // Ownership sets the parent only. The list is not entered in the element's register of
    // references, which reference lists do use.
    EXPECT_FALSE(l->MaRefOd(e));
    EXPECT_EQ(l->TypObiektowListy(), &TTestObiekt::Klasa);
    EXPECT_EQ(TListaObiektow::TypObiektowListy(&TListaTest2::Klasa), &TTestObiekt2::Klasa);
    EXPECT_EQ(DajJadroKlas()->TypObiektowListy(&TListaTest::Klasa), &TTestObiekt::Klasa);
    EXPECT_EQ(DajJadroKlas()->TypObiektowListy(&TTestObiekt::Klasa), nullptr);

    Wlasny<TTestObiekt2> obcy(static_cast<TTestObiekt2*>(TTestObiekt2::Klasa.Create()));
    obcy->SetNazwa(u"abc"_qs);
    obcy->SetExtra(u"x"_qs);
    // DodajObiekt takes the given object itself and so insists on the list's own class.
    // DopiszObiekt instead makes a new TTestObiekt and copies the name into it; obcy remains with
    // its Wlasny, without a parent.
    EXPECT_EQ(Asercja([&] { l->DodajObiekt(obcy.get()); }), u"TListaTest.DodajObiekt: błędna klasa TTestObiekt2"_qs);
    auto* kopia = static_cast<TTestObiekt*>(l->DopiszObiekt(obcy.get()));
    EXPECT_EQ(kopia->ClassType(), &TTestObiekt::Klasa);
    EXPECT_EQ(kopia->GetNazwa(), u"abc"_qs);
    EXPECT_EQ(obcy->GetRodzic(), nullptr);
    EXPECT_EQ(Asercja([&] { l->DopiszObiekt(nullptr); }), u"TListaTest: dodano pusty obiekt!"_qs);
    Wlasny<TTestPod> pod(static_cast<TTestPod*>(TTestPod::Klasa.Create()));
    EXPECT_EQ(Asercja([&] { l->DopiszObiekt(pod.get()); }), u"TListaTest.DopiszObiekt: błędna klasa TTestPod"_qs);

    // An element still in a list cannot enter another owning list.
    auto m = Utworz<TListaTest>();
    // The element still has a parent, so neither a second list nor the same one accepts it; two
    // owning entries made this way could free it twice.
    EXPECT_EQ(Asercja([&] { m->DodajObiekt(e); }), u"Assertion failure"_qs);
    EXPECT_EQ(Asercja([&] { l->DodajObiekt(e); }), u"Assertion failure"_qs);
    // With false the element is taken out alive and its parent cleared. From here until m takes
    // it, nothing owns it.
    TObiektBazowy* wyjety = l->UsunObiekt(0, false);
    EXPECT_EQ(wyjety, e);
    EXPECT_EQ(e->GetRodzic(), nullptr);
    m->DodajObiekt(e);
    EXPECT_EQ(e->GetRodzic(), m.get());

    // An element made with the list as its registered parent leaves the register on insertion.
    TObiektBazowy* zRodzicem = l->TworzElemListy(true);
    EXPECT_TRUE(l->MaRefOd(zRodzicem));
    l->DodajObiekt(zRodzicem);
    EXPECT_FALSE(l->MaRefOd(zRodzicem));

    EXPECT_TRUE(TListaObiektow::MoznaKopiowacZListy(&TListaTest::Klasa, &TListaTest2::Klasa));
    EXPECT_FALSE(TListaObiektow::MoznaKopiowacZListy(&TListaTest::Klasa, &TListaPod::Klasa));
    // The type name matches with or without the leading T and in any letter case. The element
    // class must be one the list can copy from: TTestObiekt2 passes, TTestPod does not.
    EXPECT_TRUE(l->MoznaCzytacDaneTypu(u"TArrayOfTTestObiekt"_qs));
    EXPECT_TRUE(l->MoznaCzytacDaneTypu(u"arrayofttestobiekt2"_qs));
    EXPECT_FALSE(l->MoznaCzytacDaneTypu(u"ArrayOfTTestPod"_qs));
    EXPECT_TRUE(l->MoznaCzytacDaneTypu(u"TListaTest"_qs));
}

TEST(ListyObiektow, MovesBetweenListsCheckTheClasses)
{
    auto l = Lista({1});
    auto obca = Utworz<TListaPod>();
    obca->DodajObiekt();
    auto w = Utworz<TListaWskObiektow>();
    // The index is checked before the classes: the source holds elements of the wrong class as
    // well, yet the message speaks of -1. The pointer list below keeps the same order of checks.
    EXPECT_EQ(Asercja([&] { l->PrzeniesDane(obca.get(), false, -1); }),
              u"Błąd przenoszenia w TListaTest.PrzeniesDane:\rbłędny indeks = -1"_qs);
    EXPECT_EQ(
        Asercja([&] { l->PrzeniesDane(obca.get()); }),
        u"Błąd przenoszenia w TListaTest.PrzeniesDane:\rpróba przeniesienia obiektu typu TTestPod z TListaPod"_qs);
    EXPECT_EQ(Asercja([&] { l->PrzeniesZListy(nullptr, 0); }),
              u"Błąd przenoszenia w TListaTest.PrzeniesZListy:\rbrak danych do przeniesienia"_qs);
    // An owning list refuses a pointer list as a source, because the objects there belong to
    // somebody else. The opposite direction is refused too, since a pointer list could not own
    // what it took.
    EXPECT_EQ(Asercja([&] { l->PrzeniesZListy(w.get(), 0); }),
              u"Błąd przenoszenia w TListaTest.PrzeniesZListy:\rźródło danych jest typu TListaWskObiektow"_qs);
    EXPECT_EQ(
        Asercja([&] { l->PrzeniesZListy(obca.get(), 0); }),
        u"Błąd przenoszenia w TListaTest.PrzeniesZListy:\rpróba przeniesienia obiektu typu TTestPod z TListaPod"_qs);
    EXPECT_EQ(Asercja([&] { w->PrzeniesDane(l.get()); }),
              u"Błąd przenoszenia w TListaWskObiektow.PrzeniesDane:\rźródło danych jest typu TListaTest"_qs);
    EXPECT_EQ(Asercja([&] { w->PrzeniesDane(l.get(), false, -1); }),
              u"Błąd przenoszenia w TListaWskObiektow.PrzeniesDane:\rbłędny indeks = -1"_qs);
    // The refused moves left both lists whole, so the checks must come before the first element is
    // moved.
    EXPECT_EQ(l->GetIleObiektow(), 1);
    EXPECT_EQ(obca->GetIleObiektow(), 1);
    // The qualified name calls the base version and bypasses the virtual one, which works for this
    // class elsewhere.
    EXPECT_EQ(MessageOf<QVException>([&] { w->TListaBazowa::WyrownajDoListy(l.get()); }),
              u"Brak wyrównania do listy w TListaWskObiektow"_qs);
}

TEST(ListyObiektow, ReHookTakesTheElementsOrCopiesThem)
{
    auto l1 = Lista({1});
    auto l2 = Lista({7, 8, 9});
    std::vector<TObiektBazowy*> przed;
    // The addresses are kept to prove afterwards that the very same objects changed lists; equal
    // numbers alone would also fit copies.
    for (TObiektBazowy* e : *l2) przed.push_back(e);
    l1->PrzepnijLubKopiuj(l2.get());
    EXPECT_EQ(l2->GetIleObiektow(), 0);
    EXPECT_EQ(l2->GetPojemnoscListy(), 0);
    std::vector<TObiektBazowy*> po;
    for (TObiektBazowy* e : *l1) po.push_back(e);
    EXPECT_EQ(po, przed);

    auto l3 = Utworz<TListaTest2>();
    l3->DodajObiekt();
    static_cast<TTestObiekt2*>(l3->GetObiekty(0))->SetNr(4);
    // The source list is of another class, so its elements are copied: the source keeps its one
    // element and the target gets a TTestObiekt. The 7, 8 and 9 held before are replaced.
    l1->PrzepnijLubKopiuj(l3.get());
    EXPECT_EQ(Numery(*l1), (std::vector<int32_t>{4}));
    EXPECT_EQ(l3->GetIleObiektow(), 1);
    EXPECT_EQ(l1->GetObiekty(0)->ClassType(), &TTestObiekt::Klasa);

    // Aligning lengths: new empty elements, or the extra ones freed.
    auto d = Lista({1, 2, 3, 4});
    // Only the length is aligned, not the contents: the 4 stays and the three new elements read as
    // 0. A pointer list has nothing to create and gets null entries instead.
    l1->WyrownajDoListy(d.get());
    EXPECT_EQ(Numery(*l1), (std::vector<int32_t>{4, 0, 0, 0}));
    d->WyrownajDoListy(l3.get());
    EXPECT_EQ(Numery(*d), (std::vector<int32_t>{1}));
    auto w = Utworz<TListaWskObiektow>();
    w->WyrownajDoListy(l1.get());
    EXPECT_EQ(w->GetIleObiektow(), 4);
    EXPECT_EQ(w->GetObiekty(3), nullptr);
}

TEST(ListyObiektow, ObjectsFromTwoListsMoveInTheGivenOrder)
{
    auto a = Lista({1, 2, 3});
    auto b = Lista({4, 5});
    auto cel = Lista({0, 9});
    auto wybrane = Utworz<TListaWskObiektow>();
    // The order of this selection decides the order in the target, not the order in the source
    // lists: 5, 1, 3 enter as a block from index 1. The skipped 0 keeps its place and does not
    // shift the block.
    wybrane->DodajObiekt(b->GetObiekty(1));
    wybrane->DodajObiekt(a->GetObiekty(0));
    wybrane->DodajObiekt(cel->GetObiekty(0));  // already here: skipped
    wybrane->DodajObiekt(a->GetObiekty(2));
    EXPECT_TRUE(cel->PrzeniesTeObiekty(wybrane.get(), false, 1));
    EXPECT_EQ(Numery(*cel), (std::vector<int32_t>{0, 5, 1, 3, 9}));
    EXPECT_EQ(Numery(*a), (std::vector<int32_t>{2}));
    EXPECT_EQ(Numery(*b), (std::vector<int32_t>{4}));
    for (TObiektBazowy* e : *cel) EXPECT_EQ(e->GetRodzic(), cel.get());
}

TEST(ListyObiektow, AnOwningListHoldingAnObjectTwiceFreesItOnce)
{
    auto l = Utworz<TListaZObiektami>();
    TTestObiekt* x = Nowy(1);
    l->WepnijObiekt(x);
    l->WepnijObiekt(x);
    l->WepnijObiekt(Nowy(2));
    // One entry goes, the object stays for the other.
    EXPECT_EQ(l->UsunObiekt(0, true), nullptr);
    // UsunObiekt returned null as if the object had been freed, yet x lives on through its second
    // entry. The null answer thus does not tell whether the object is gone.
    EXPECT_TRUE(qv::JestZywymObiektem(x));
    EXPECT_EQ(l->GetObiekty(0), x);
    l->WepnijObiekt(x);
    // The list is now x, 2, x. Cutting it to one entry frees the 2, but x must survive because
    // index 0 still holds it.
    l->SkrocListe(1);
    EXPECT_TRUE(qv::JestZywymObiektem(x));
    l->WepnijObiekt(x);
    l.reset();  // frees x once (ASan watches)
    // After the reset x is only an address. It may be passed to this check but must not be
    // dereferenced.
    EXPECT_FALSE(qv::JestZywymObiektem(x));
}

TEST(ListyObiektow, PluggedElementsGoBackToTheirOwner)
{
    auto wlasciciel = Lista({1, 2});
    auto l = Utworz<TListaTest>();
    // Plugging makes the elements' parent this list while the owner still lists them. They must be
    // unplugged before the lists are destroyed, or two owning lists would hold the same objects.
    l->WepnijObiekty(wlasciciel.get());
    EXPECT_EQ(l->GetObiekty(1)->GetRodzic(), l.get());
    // The second argument is the parent the elements get back. The later form with 0 and
    // KONIEC_LISTY names a range of places instead.
    l->WypnijObiekty(wlasciciel.get(), wlasciciel.get());
    EXPECT_TRUE(l->ListaPusta());
    EXPECT_EQ(wlasciciel->GetObiekty(1)->GetRodzic(), wlasciciel.get());
    l->WepnijObiekty(wlasciciel.get());
    l->WypnijObiekty(wlasciciel.get(), 0, KONIEC_LISTY);
    EXPECT_TRUE(l->ListaPusta());
}

// ---- pointer and reference lists

TEST(ListyWskaznikow, AddressSetKeepsOrderAndOneCopy)
{
    auto l = Lista({1, 2, 3, 4});
    auto w = Utworz<TListaWskObiektow>();
    int32_t gdzie = -1;
    EXPECT_FALSE(w->WyszukajTenObiekt(l->GetObiekty(0), gdzie));
    EXPECT_EQ(gdzie, 0);
    // The addresses arrive out of order and index 2 comes twice. Four entries afterwards show that
    // the repeated one was refused; null is refused in the same way.
    for (int i : {2, 0, 3, 1, 2}) w->DolaczObiektGdyBrak(l->GetObiekty(i));
    EXPECT_FALSE(w->DolaczObiektGdyBrak(l->GetObiekty(3)));
    EXPECT_FALSE(w->DolaczObiektGdyBrak(nullptr));
    ASSERT_EQ(w->GetIleObiektow(), 4);
    // The standard guarantees a total order of unrelated pointers for std::less, but not for a
    // plain comparison with the operator.
    for (int32_t i = 0; i + 1 < 4; ++i) EXPECT_TRUE(std::less<>()(w->GetObiekty(i), w->GetObiekty(i + 1)));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(w->WyszukajTenObiekt(l->GetObiekty(i), gdzie));
        EXPECT_EQ(w->GetObiekty(gdzie), l->GetObiekty(i));
    }

    // Every occurrence goes; a pointer list never frees.
    w->DodajObiekt(l->GetObiekty(1), 0);
    auto usun = Utworz<TListaWskObiektow>();
    usun->DodajObiekt(l->GetObiekty(1));
    // The extra entry at the front breaks the address order and doubles one object, so finding a
    // single place by binary search would not be enough here.
    EXPECT_TRUE(w->UsunTeObiekty(usun.get()));
    EXPECT_EQ(w->GetIleObiektow(), 3);
    EXPECT_EQ(w->ZnajdzObiekt(l->GetObiekty(1)), -1);
    TObiektBazowy* p0 = w->GetObiekty(0);
    // Although the second argument asks for freeing, the object comes back to the caller and its
    // real owner still holds four elements.
    EXPECT_EQ(w->UsunObiekt(0, true), p0);
    EXPECT_EQ(l->GetIleObiektow(), 4);
}

TEST(ListyWskaznikow, OwningListFreesOnlyTheFirstEntryOfEachGivenObject)
{
    auto l = Lista({1, 2, 3});
    auto usun = Utworz<TListaRefObiektow>();
    usun->DodajObiekt(l->GetObiekty(0));
    usun->DodajObiekt(l->GetObiekty(2));
    // Freeing an element also drops it from the list given as the argument, so the removal must
    // cope with that list shrinking while it works.
    EXPECT_TRUE(l->UsunTeObiekty(usun.get()));
    EXPECT_EQ(Numery(*l), (std::vector<int32_t>{2}));
    EXPECT_TRUE(usun->ListaPusta());  // the freed objects left the reference list
}

TEST(ListyWskaznikow, ReferenceListsRegisterAndForgetDyingTargets)
{
    auto l = Lista({1, 2});
    TObiektBazowy* x = l->GetObiekty(0);
    TObiektBazowy* y = l->GetObiekty(1);
    auto r = Utworz<TListaRefObiektow>();
    r->DodajObiekt(x);
    // The target keeps a register of the lists that refer to it. This is how a dying object can
    // have its entries removed.
    EXPECT_TRUE(x->MaRefOd(r.get()));
    r->UsunObiekt(0);
    EXPECT_FALSE(x->MaRefOd(r.get()));

    r->DodajObiekt(x);
    r->DodajObiekt(y);
    r->DodajObiekt(x);
    r->UsunObiekt(2);
    // The entry at index 0 still refers to x, so the registration may go only with the last entry.
    // Dropped earlier, it would leave that entry dangling when x dies.
    EXPECT_TRUE(x->MaRefOd(r.get()));
    r->DodajObiekt(x);
    l->UsunObiekt(0);  // x dies: both entries go
    EXPECT_EQ(r->GetIleObiektow(), 1);
    EXPECT_EQ(r->GetObiekty(0), y);

    // Replacing an entry lets the old target go; cutting and clearing unregister.
    auto z = Lista({5});
    TObiektBazowy* v = z->GetObiekty(0);
    r->UstawObiekt(0, v);
    EXPECT_FALSE(y->MaRefOd(r.get()));
    EXPECT_TRUE(v->MaRefOd(r.get()));
    r->DodajObiekt(y);
    r->DodajObiekt(v);
    // The list is v, y, v before the cut. Its last two entries go, so y is unregistered while v
    // stays registered through index 0.
    r->SkrocListe(1);
    EXPECT_FALSE(y->MaRefOd(r.get()));
    EXPECT_TRUE(v->MaRefOd(r.get()));
    r.reset();  // the dying list leaves its targets' registers
    EXPECT_FALSE(v->MaJakiesRef());
    z.reset();
}

TEST(ListyWskaznikow, MovingOutOfAReferenceListUnregistersIt)
{
    auto l = Lista({1, 2, 3});
    auto r = Utworz<TListaRefObiektow>();
    for (TObiektBazowy* e : *l) r->DodajObiekt(e);
    auto w = Utworz<TListaWskObiektow>();
    // Entries 0 and 2 go to a pointer list, which does not need registering, so those targets
    // forget the source. The target left at index 1 must stay registered.
    EXPECT_TRUE(w->PrzeniesObiektyWgFun(r.get(), [](int32_t i) { return i != 1; }));
    EXPECT_FALSE(l->GetObiekty(0)->MaRefOd(r.get()));
    EXPECT_TRUE(l->GetObiekty(1)->MaRefOd(r.get()));
    auto r2 = Utworz<TListaRefObiektow>();
    EXPECT_TRUE(r2->PrzeniesDane(r.get()));
    EXPECT_FALSE(l->GetObiekty(1)->MaRefOd(r.get()));
    EXPECT_TRUE(l->GetObiekty(1)->MaRefOd(r2.get()));
    // Coming from a pointer list the entry has no registration, so the reference list must add one
    // when it takes the entry over.
    EXPECT_EQ(r2->PrzeniesZListy(w.get(), 0), l->GetObiekty(0));
    EXPECT_TRUE(l->GetObiekty(0)->MaRefOd(r2.get()));
    r.reset();
    r2.reset();
    l.reset();  // no target keeps a dead list in its register (ASan watches)
}

TEST(ListyWskaznikow, ACopiedTreePointsItsReferenceListAtTheCopies)
{
    auto a = Utworz<TTestZListami>();
    a->GetElementy()->DodajObiekt();
    a->GetElementy()->DodajObiekt();
    static_cast<TTestObiekt*>(a->GetElementy()->GetObiekty(1))->SetNr(7);
    a->GetWskazania()->DodajObiekt(a->GetElementy()->GetObiekty(1));
    auto b = Utworz<TTestZListami>();
    b->KopiujDane(a.get(), nullptr);
    ASSERT_EQ(b->GetWskazania()->GetIleObiektow(), 1);
    TObiektBazowy* cel = b->GetWskazania()->GetObiekty(0);
    // The reference was to element 1 of the source tree and must become element 1 of the copy.
    // Copying the plain address would tie the new record to objects that a owns.
    EXPECT_EQ(cel, b->GetElementy()->GetObiekty(1));
    EXPECT_TRUE(cel->MaRefOd(b->GetWskazania()));
    EXPECT_FALSE(a->GetElementy()->GetObiekty(1)->MaRefOd(b->GetWskazania()));
    // The two reference lists hold different addresses, yet the records compare equal, because
    // each points at the matching element of its own tree.
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
    static_cast<TTestObiekt*>(b->GetElementy()->GetObiekty(0))->SetNr(1);
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), -1);
    b->GetElementy()->DodajObiekt();
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), -1);
    a.reset();
    b.reset();
}

TEST(ListyWskaznikow, CuttingLinksEmptiesPointerListsAndReachesElements)
{
    auto a = Utworz<TTestZListami>();
    auto* e = static_cast<TTestObiekt*>(a->GetElementy()->DodajObiekt());
    auto* f = static_cast<TTestObiekt*>(a->GetElementy()->DodajObiekt());
    e->SetWsk(f);
    a->GetWskazania()->DodajObiekt(f);
    // The cut goes through the owned list into its elements: the Wsk field of the first one loses
    // its value as well. Owned elements are not links, so both remain.
    TJadroKlas::ZwolnijLinki(a.get());
    EXPECT_TRUE(a->GetWskazania()->ListaPusta());
    EXPECT_FALSE(f->MaRefOd(a->GetWskazania()));
    EXPECT_FALSE(e->MaWartoscNr(4));
    EXPECT_EQ(a->GetElementy()->GetIleObiektow(), 2);
}

// ---- sorting and the search by a function

int16_t PoNr(const TObiektBazowy* a, const TObiektBazowy* b)
{
    const int32_t x = static_cast<const TObiekt*>(a)->GetWartInteger(1);
    const int32_t y = static_cast<const TObiekt*>(b)->GetWartInteger(1);
    // Comparing avoids x - y, which can overflow int32_t and may not fit the int16_t result.
    return x < y ? -1 : (x > y ? 1 : 0);
}

TEST(SortowanieList, SortsReportWhetherElementsMoved)
{
    auto l = Lista({1, 2, 3});
    // The list is in order and has no ties, so nothing moves and the answer is false. The answer
    // reports movement, not whether the list is sorted now.
    EXPECT_FALSE(l->PosortujWgFun(PoNr));
    auto dwa = Lista({5, 5});
    TObiektBazowy* pierwszy = dwa->GetObiekty(0);
    EXPECT_TRUE(dwa->PosortujWgFun(PoNr));  // equal elements swap
    EXPECT_EQ(dwa->GetObiekty(1), pierwszy);
    auto m = Lista({3, 1, 4, 1, 5, 9, 2, 6});
    EXPECT_TRUE(m->PosortujWgFun(PoNr));
    EXPECT_EQ(Numery(*m), (std::vector<int32_t>{1, 1, 2, 3, 4, 5, 6, 9}));
    EXPECT_TRUE(m->ListaMaPosortowanie({1}, {rsRosnaco}));
    EXPECT_FALSE(m->ListaMaPosortowanie({1}, {rsMalejaco}));
    // A single element has no neighbour to be out of order with, so it counts as sorted in either
    // direction.
    EXPECT_TRUE(Lista({7})->ListaMaPosortowanie({1}, {rsMalejaco}));
}

TEST(SortowanieList, SortsByFieldsWithDirectionsAndEmptyValues)
{
    auto l = Lista({3, 1, 2});
    l->GetObiekty(0)->UstawMaWartoscNr(-1, false);
    static_cast<TTestObiekt*>(l->GetObiekty(0))->SetNazwa(u"pusty"_qs);  // no Nr at all
    l->DodajObiekt(Nowy(0, u"zero"_qs));                                 // Nr holds its default
    EXPECT_TRUE(l->PosortujWgPol({1}, rsRosnaco));
    EXPECT_EQ(Numery(*l), (std::vector<int32_t>{0, 0, 1, 2}));
    // The empty one and the default one compare equal: both come first.
    const QStringList pierwsze{l->Element(0)->GetWartString(0), l->Element(1)->GetWartString(0)};
    EXPECT_TRUE(pierwsze.contains(u"pusty"_qs) && pierwsze.contains(u"zero"_qs));

    // One descending entry applies to every listed field.
    auto m = Utworz<TListaTest>();
    for (auto [nazwa, nr] : {std::pair{u"b"_qs, 1}, {u"a"_qs, 2}, {u"b"_qs, 3}, {u"a"_qs, 1}})
        m->DodajObiekt(Nowy(nr, nazwa));
    // The input is b1, a2, b3, a1. With both fields descending it becomes b3, b1, a2, a1; with the
    // name ascending and the number descending, as in the next sort, a2, a1, b3, b1.
    EXPECT_TRUE(m->PosortujWgPol({0, 1}, TListaSortowan{rsMalejaco}, rlRozmLiterWazny));
    EXPECT_EQ(Numery(*m), (std::vector<int32_t>{3, 1, 2, 1}));
    EXPECT_TRUE(m->PosortujWgPol({u"Nazwa"_qs, 1}, TListaSortowan{rsRosnaco, rsMalejaco}, rlRozmLiterWazny));
    EXPECT_EQ(Numery(*m), (std::vector<int32_t>{2, 1, 3, 1}));
    EXPECT_TRUE(m->ListaMaPosortowanie({u"Nazwa"_qs, 1}, {rsRosnaco, rsMalejaco}));
    // A field may be given by an integer or by text, mixed in one list as above. A fraction is
    // neither and is refused.
    EXPECT_EQ(MessageOf<QVException>([&] { m->PosortujWgPol({1.5}, rsRosnaco); }), u"PWP: Błędny typ indeksu"_qs);
}

TEST(SortowanieList, FieldValuesReadOnceSortAsTheFieldsCompare)
{
    // A field number sorts on values read once; a path compares the fields
    // themselves. The same values must end in the same places, ties included.
    for (const TVarRec& pole : {TVarRec(1), TVarRec(0)}) {
        // The text takes the other route to the same field, so the two lists differ only in how
        // the values are obtained.
        const TVarRec sciezka = pole.AsInteger() == 1 ? TVarRec(u"Nr"_qs) : TVarRec(u"Nazwa"_qs);
        auto a = Utworz<TListaTest>();
        auto b = Utworz<TListaTest>();
        uint32_t los = 7;
        for (int i = 0; i < 300; ++i) {
            // Unsigned arithmetic wraps without undefined behaviour, and the fixed start gives the
            // same numbers in each run. The lower bits of such a generator repeat quickly, hence
            // the shift by 16 before the remainder.
            los = los * 1103515245u + 12345u;
            const int32_t nr = 1 + static_cast<int32_t>((los >> 16) % 20);
            for (TListaTest* l : {a.get(), b.get()}) {
                auto* e = static_cast<TTestObiekt*>(l->DodajObiekt());
                e->SetNr(nr);
                // The numbers 1 to 20 map to twenty different texts from 10 to 29, because 7 and
                // 20 share no factor. Having two digits, they order as text just as they do as
                // numbers.
                e->SetNazwa(QString::number(nr * 7 % 20 + 10));
                // The running number is unique and is read back as field 8, so a difference in the
                // order of tied elements shows up too.
                e->SetMoje_Pole(QString::number(i));
            }
        }
        EXPECT_TRUE(a->PosortujWgPol({pole}, rsMalejaco));
        EXPECT_TRUE(b->PosortujWgPol({sciezka}, rsMalejaco));
        for (int32_t i = 0; i < 300; ++i)
            ASSERT_EQ(a->Element(i)->GetWartString(8), b->Element(i)->GetWartString(8)) << i;
    }
}

TEST(SortowanieList, AMillionEqualOrSortedElementsSortWithoutDeepRecursion)
{
    auto w = Utworz<TListaWskObiektow>();
    auto jeden = Lista({1});
    constexpr int32_t N = 1000000;
    // Reserving the slots first avoids regrowing the array on the way to a million entries.
    w->SetPojemnoscListy(N);
    for (int32_t i = 0; i < N; ++i) w->DodajObiekt(jeden->GetObiekty(0));
    int64_t porownania = 0;
    EXPECT_TRUE(w->PosortujWgFun([&](const TObiektBazowy*, const TObiektBazowy*) -> int16_t {
        ++porownania;
        return 0;
    }));
    // A sort that splits evenly needs about 20 comparisons per element here, since a million is
    // about 2 to the 20th. A quadratic one would need hundreds of billions, so the limit of 64
    // separates the two widely.
    EXPECT_LT(porownania, int64_t(N) * 64);
    EXPECT_EQ(w->GetIleObiektow(), N);

    // Sorted and all-equal values through the field values read once.
    auto l = Utworz<TListaTest>();
    l->SetPojemnoscListy(N / 5);
    // The first 100000 elements all hold 5 and the rest rise from 100000 to 199999, so one run of
    // equal values and one sorted run meet in a single list.
    for (int32_t i = 0; i < N / 5; ++i) static_cast<TTestObiekt*>(l->DodajObiekt())->SetNr(i < N / 10 ? 5 : i);
    EXPECT_TRUE(l->PosortujWgPol({1}, rsRosnaco));
    EXPECT_TRUE(l->ListaMaPosortowanie({1}, {rsRosnaco}));
}

// Two pointer lists over the same records, for sorting one by a field
// number and the other by the field's name (which compares the fields).
struct DwieListy {
    // Owns the records that both lists only point at. Members are destroyed in reverse order, so
    // being declared first keeps the records alive until the lists are gone.
    std::vector<Wlasny<TTestWszystko>> Rekordy;
    Wlasny<TListaWskObiektow> PoNumerze = Utworz<TListaWskObiektow>();
    Wlasny<TListaWskObiektow> PoNazwie = Utworz<TListaWskObiektow>();

    // The pointer returned stays good as more records are added: when Rekordy grows, it moves the
    // owning handles and not the records.
    TTestWszystko* Dodaj()
    {
        Rekordy.push_back(Utworz<TTestWszystko>());
        TTestWszystko* r = Rekordy.back().get();
        r->SetTekst(QString::number(Rekordy.size()));  // tells equal values apart
        PoNumerze->DodajObiekt(r);
        PoNazwie->DodajObiekt(r);
        return r;
    }

    // Sorts the first list by the field number and the second as p_Sortuj
    // does; they must agree on the answer and on every place.
    void SortujIPorownaj(int16_t p_Nr, TRodzajSortowania p_Kierunek,
                         const std::function<bool(TListaWskObiektow&)>& p_Sortuj)
    {
        const bool a = PoNumerze->PosortujWgPol({p_Nr}, p_Kierunek);
        EXPECT_EQ(a, p_Sortuj(*PoNazwie));
        // Addresses are compared, not values, so tied records must also end in the same places. A
        // failed ASSERT leaves only this method, and the calling test goes on with its next case.
        for (int32_t i = 0; i < PoNumerze->GetIleObiektow(); ++i)
            ASSERT_EQ(PoNumerze->GetObiekty(i), PoNazwie->GetObiekty(i)) << "field " << p_Nr << " at " << i;
    }
    void SortujIPorownaj(int16_t p_Nr, const QString& p_Nazwa, TRodzajSortowania p_Kierunek)
    {
        SortujIPorownaj(p_Nr, p_Kierunek, [&](TListaWskObiektow& l) { return l.PosortujWgPol({p_Nazwa}, p_Kierunek); });
    }
};

TEST(SortowanieList, IntegersOfEveryWidthSortAsTheirFieldsCompare)
{
    // Many ties; values past 32 bits, negative and unsigned ones.
    const struct {
        // Each ustaw folds the same raw number into a range that suits its type. Kardynal lies
        // above INT32_MAX, so reading it as signed 32 bits would turn it negative. Duzy shifts by
        // 40 bits, so its lower 32 bits are all zero and a key cut to 32 bits would make its
        // values equal.
        int16_t nr;
        QString nazwa;
        void (*ustaw)(TTestWszystko*, int64_t);
    } pola[] = {
        {4, u"Bajt"_qs, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleByte>(r, 4, v % 200); }},
        {5, u"Maly"_qs, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleSmallint>(r, 5, v % 40 - 20); }},
        {6, u"Slowo"_qs, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleWord>(r, 6, 60000 + v % 30); }},
        {7, u"Calk"_qs, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleInteger>(r, 7, v % 50 - 25); }},
        {8, u"Kardynal"_qs, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleCardinal>(r, 8, 4294967000u + v % 30); }},
        {9, u"Duzy"_qs, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleInt64>(r, 9, (v % 40 - 20) << 40); }},
    };
    for (const auto& p : pola)
        for (TRodzajSortowania kierunek : {rsRosnaco, rsMalejaco}) {
            DwieListy l;
            uint32_t los = 11;
            for (int i = 0; i < 400; ++i) {
                los = los * 1103515245u + 12345u;
                p.ustaw(l.Dodaj(), (los >> 8) % 1000);
            }
            l.SortujIPorownaj(p.nr, p.nazwa, kierunek);
        }

    // Equal neighbours swap, as the quicksort over the fields swaps them; a
    // list in order without ties stays.
    auto dwa = Lista({5, 5});
    TObiektBazowy* pierwszy = dwa->GetObiekty(0);
    EXPECT_TRUE(dwa->PosortujWgPol({1}, rsRosnaco));
    EXPECT_EQ(dwa->GetObiekty(1), pierwszy);
    // Strictly falling values are already in order for a descending sort and have no ties to swap,
    // so the answer is false.
    EXPECT_FALSE(Lista({3, 2, 1})->PosortujWgPol({1}, rsMalejaco));
}

TEST(SortowanieList, MissingValuesAndOtherFieldClassesKeepTheFieldsOwnOrder)
{
    // From the given place on, every third record lacks the value or holds
    // it in a field class with its own order; the rest hold plain values
    // (zeros among them, which a missing value equals, while it comes
    // before any other value: no consistent order, so every move counts).
    enum Inny { BrakWartosci, PoleWspak };
    // The od field sets where the first unusual record stands. At 0 a sort meets it at once; at 2
    // or 150 plain values come first, so having read some integers must not commit the sort to
    // using them for the whole list.
    const struct {
        Inny rodzaj;
        int od;
    } przypadki[] = {
        {BrakWartosci, 0},
        {BrakWartosci, 150},
        {PoleWspak, 0},
        {PoleWspak, 2},
    };
    for (const auto& p : przypadki)
        for (TRodzajSortowania kierunek : {rsRosnaco, rsMalejaco}) {
            DwieListy l;
            uint32_t los = 5;
            for (int i = 0; i < 300; ++i) {
                los = los * 1103515245u + 12345u;
                const auto v = static_cast<int32_t>((los >> 8) % 21) - 10;
                TTestWszystko* r = l.Dodaj();
                if (i < p.od || (i - p.od) % 3 != 0) {
                    UstawPole<TPoleInteger>(r, 7, v);
                } else if (p.rodzaj == PoleWspak) {
                    auto* pole = static_cast<TPoleIntegerWspak*>(TPoleIntegerWspak::Klasa.Create());
                    pole->Wartosc = v;
                    // The record takes the field over and frees it later. Wartosc was written
                    // before the field belonged to the record, so the record's has-value mark is
                    // set separately on the next line.
                    r->WstawPole(7, pole, true);
                    r->UstawMaWartoscNr(7, true);
                }
            }
            if (p.rodzaj == PoleWspak) {
                l.SortujIPorownaj(7, u"Calk"_qs, kierunek);
                continue;
            }
            // A field name treats a missing value differently: the rule of
            // field numbers, written out.
            l.SortujIPorownaj(7, kierunek, [&](TListaWskObiektow& w) {
                return w.PosortujWgFun([&](const TObiektBazowy* A, const TObiektBazowy* B) -> int16_t {
                    const auto* a = static_cast<const TObiekt*>(A);
                    const auto* b = static_cast<const TObiekt*>(B);
                    const int32_t x = a->GetWartInteger(7), y = b->GetWartInteger(7);
                    int16_t r;
                    // A missing value equals 0 and comes before -3, yet -3 comes before 0, so
                    // these three have no consistent order. The final places then depend on the
                    // exact sequence of comparisons and swaps, which both sorts must share.
                    if (!a->MaWartoscNr(7))
                        r = b->MaWartoscNr(7) && y != 0 ? -1 : 0;
                    else if (!b->MaWartoscNr(7))
                        r = x != 0 ? 1 : 0;
                    else
                        r = x < y ? -1 : (x > y ? 1 : 0);
                    return kierunek == rsMalejaco ? static_cast<int16_t>(-r) : r;
                });
            });
        }
}

TEST(SzukanieWListach, BinarySearchGivesTheFirstMatchOrTheInsertionPlace)
{
    auto l = Lista({10, 20, 20, 30});
    struct Przypadek {
        int32_t szukana;
        bool jest;
        int32_t gdzie;
    };
    // A found value gives its first place, so 20 gives 1 and not 2. A miss gives the place to
    // insert at: 25 goes to 3, in front of 30, and 35 to 4, which equals the count.
    const Przypadek przypadki[] = {{20, true, 1},  {25, false, 3}, {5, false, 0},
                                   {35, false, 4}, {10, true, 0},  {30, true, 3}};
    for (const Przypadek& p : przypadki) {
        // The pattern is an ordinary element that stays outside the list. The search only reads
        // it, and the Wlasny frees it after each round.
        Wlasny<TTestObiekt> wzor(Nowy(p.szukana));
        int32_t gdzie = -1;
        EXPECT_EQ(l->WyszukajWgFun(wzor.get(), PoNr, gdzie), p.jest) << p.szukana;
        EXPECT_EQ(gdzie, p.gdzie) << p.szukana;
    }
    Wlasny<TTestObiekt> wzor(Nowy(1));
    int32_t gdzie = -1;
    EXPECT_FALSE(Lista({})->WyszukajWgFun(wzor.get(), PoNr, gdzie));
    EXPECT_EQ(gdzie, 0);
    EXPECT_FALSE(Lista({0})->WyszukajWgFun(wzor.get(), PoNr, gdzie));
    EXPECT_EQ(gdzie, 1);
    EXPECT_EQ(Asercja([&] { l->WyszukajWgFun(wzor.get(), nullptr, gdzie); }), u"brak funkcji porównującej"_qs);
}

// After a sort by one integer field the searches by that field run over the
// sort's keys. The same elements in a list that was never sorted (searched
// element by element) must give the same answers and places, also after
// values, places and the list's length change behind the keys' back.
TEST(SzukanieWListach, SearchesAfterAnIntegerSortAnswerAsTheElementsDo)
{
    const struct {
        int16_t nr;
        void (*ustaw)(TTestWszystko*, int64_t);
    } pola[] = {
        {4, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleByte>(r, 4, v % 200); }},
        {5, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleSmallint>(r, 5, v % 40 - 20); }},
        {6, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleWord>(r, 6, 60000 + v % 30); }},
        {7, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleInteger>(r, 7, v % 50 - 25); }},
        {8, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleCardinal>(r, 8, 4294967000u + v % 30); }},
        {9, [](TTestWszystko* r, int64_t v) { UstawPole<TPoleInt64>(r, 9, (v % 40 - 20) << 40); }},
    };
    for (const auto& p : pola)
        for (TRodzajSortowania kierunek : {rsRosnaco, rsMalejaco}) {
            std::vector<Wlasny<TTestWszystko>> rekordy;
            auto posortowana = Utworz<TListaWskObiektow>();
            uint32_t los = 7;
            for (int i = 0; i < 300; ++i) {
                rekordy.push_back(Utworz<TTestWszystko>());
                los = los * 1103515245u + 12345u;
                p.ustaw(rekordy.back().get(), (los >> 8) % 1000);
                posortowana->DodajObiekt(rekordy.back().get());
            }
            posortowana->PosortujWgPol({p.nr}, kierunek);
            // Filled from the sorted list, this one has the same elements in the same places but
            // was never sorted itself, so it has no sort keys to answer from.
            auto wprost = Utworz<TListaWskObiektow>();
            for (TObiektBazowy* e : *posortowana) wprost->DodajObiekt(e);
            // Every value held, its neighbours and the far ends of the type.
            std::vector<int64_t> szukane = {INT64_MIN, -1, 0, 4294967295LL, 4294967296LL, INT64_MAX};
            for (TObiektBazowy* e : *posortowana) {
                const int64_t v = static_cast<TObiekt*>(e)->DajPoleNr(p.nr)->GetJakoVariant().AsInt64();
                // The neighbours probe the gaps and edges between the values held. Taking one away
                // or adding one cannot overflow, as the largest values are around 20 times 2 to
                // the 40th.
                szukane.insert(szukane.end(), {v - 1, v, v + 1});
            }
            // Both search directions are tried although the list is sorted in one only. Against
            // the order a binary search may miss values that are present, but both lists must
            // still give the same answer and the same place.
            const auto porownaj = [&](const char* etap) {
                for (int64_t x : szukane)
                    for (TRodzajSortowania jak : {rsRosnaco, rsMalejaco}) {
                        int32_t a = -7, b = -7;
                        ASSERT_EQ(posortowana->WyszukajWgPol({p.nr}, {x}, a, jak),
                                  wprost->WyszukajWgPol({p.nr}, {x}, b, jak))
                            << etap << ": field " << p.nr << ", " << x;
                        ASSERT_EQ(a, b) << etap << ": field " << p.nr << ", " << x;
                    }
            };
            porownaj("sorted");
            // A value changed in place, elements swapped, one taken out of
            // the field's class, one removed.
            auto* srodek = static_cast<TTestWszystko*>(posortowana->GetObiekty(150));
            // The lists share their elements, so one edit reaches both. For field 9 the new value,
            // 2 to the 50th, lies above all the others held, which clearly breaks the order at
            // index 150.
            srodek->DajPoleNr(p.nr)->SetJakoVariant(Variant(int64_t(p.nr == 9 ? int64_t(1) << 50 : 1)));
            porownaj("value changed");
            // Places, unlike values, are not shared, so the swap, and later the removal, must be
            // made in both lists to keep them comparable.
            posortowana->ZamienObiekty(10, 290);
            wprost->ZamienObiekty(10, 290);
            porownaj("swapped");
            static_cast<TObiekt*>(posortowana->GetObiekty(75))->UstawMaWartoscNr(p.nr, false);
            porownaj("value removed");
            posortowana->UsunObiekt(200, false, false);
            wprost->UsunObiekt(200, false, false);
            porownaj("element removed");
        }

    // Elements with their own order of criteria are always asked.
    std::vector<Wlasny<TRekordWspak>> wspak;
    auto l = Utworz<TListaWskObiektow>();
    for (int32_t n : {30, 10, 20}) {
        wspak.push_back(Utworz<TRekordWspak>());
        wspak.back()->SetNr(n);
        l->DodajObiekt(wspak.back().get());
    }
    l->PosortujWgPol({1}, rsMalejaco);
    EXPECT_EQ(Numery(*l), (std::vector<int32_t>{30, 20, 10}));
    int32_t gdzie = -1;
    // Compared by their own reversed criterion, 30, 20, 10 stand in ascending order, so an
    // ascending search finds 20 at index 1 and places 25 at 1, between 30 and 20. Keys of plain
    // integers would not follow this rule.
    EXPECT_TRUE(l->WyszukajWgPol({1}, {20}, gdzie, rsRosnaco));
    EXPECT_EQ(gdzie, 1);
    EXPECT_FALSE(l->WyszukajWgPol({1}, {25}, gdzie, rsRosnaco));
    EXPECT_EQ(gdzie, 1);
}

// Searches over the sort's keys skip the elements while no integer value,
// has-value mark, field slot or list entry has changed since the sort. Each
// kind of change, made right after a fresh sort, must send the searches back
// to the elements: the answers then equal those of an unsorted copy.
TEST(SzukanieWListach, EveryKindOfChangeAfterASortReachesTheSearches)
{
    // The wpisz functions assign Wartosc directly, without SetJakoVariant or SetJakoString. Such a
    // plain assignment must be noticed as a change too.
    const struct {
        int16_t nr;
        const TKlasaPola* klasa;
        void (*wpisz)(TPole*, int64_t);
    } pola[] = {
        {7, &TPoleInteger::Klasa,
         [](TPole* f, int64_t v) { static_cast<TPoleInteger*>(f)->Wartosc = static_cast<int32_t>(v); }},
        {9, &TPoleInt64::Klasa, [](TPole* f, int64_t v) { static_cast<TPoleInt64*>(f)->Wartosc = v; }},
    };
    for (const auto& p : pola)
        for (TRodzajSortowania kierunek : {rsRosnaco, rsMalejaco}) {
            std::vector<Wlasny<TTestWszystko>> rekordy;
            auto posortowana = Utworz<TListaWskObiektow>();
            auto wprost = Utworz<TListaWskObiektow>();
            const auto nowy = [&](int64_t v) {
                rekordy.push_back(Utworz<TTestWszystko>());
                p.wpisz(rekordy.back()->DajPoleNr(p.nr), v);
                // The direct write fills only the field, so the record is told separately that it
                // holds a value.
                rekordy.back()->UstawMaWartoscNr(p.nr, true);
                return rekordy.back().get();
            };
            // As 7 and 200 share no factor, the even numbers from 0 to 398 each occur once, in
            // mixed order. There are no ties at first, and an odd number in that range is a
            // certain miss.
            for (int i = 0; i < 200; ++i) posortowana->DodajObiekt(nowy(i * 7 % 200 * 2));
            // Looks the element up by its current place, so the same index means another record
            // after each sort or change of direction.
            const auto element = [&](int32_t i) { return static_cast<TTestWszystko*>(posortowana->GetObiekty(i)); };
            // A field of the same class made and valued before the sort,
            // for the changes that put it into an element.
            TPole* zapas = nullptr;
            // Every value the changes give or the elements hold, and the
            // neighbours of each.
            std::vector<int64_t> szukane = {-1000, -999, -998, -301, -300, -299, -6, -5, -4, 999, 1000, 1001};
            // Covers the even values from 0 to 398, the odd gaps between them and one step beyond
            // either end.
            for (int64_t x = -1; x <= 400; ++x) szukane.push_back(x);
            const auto porownaj = [&](const std::string& etap) {
                for (int64_t x : szukane)
                    for (TRodzajSortowania jak : {rsRosnaco, rsMalejaco}) {
                        int32_t a = -7, b = -7;
                        ASSERT_EQ(posortowana->WyszukajWgPol({p.nr}, {x}, a, jak),
                                  wprost->WyszukajWgPol({p.nr}, {x}, b, jak))
                            << etap << ": field " << p.nr << ", " << x;
                        ASSERT_EQ(a, b) << etap << ": field " << p.nr << ", " << x;
                    }
            };
            // The comparison list is refilled after each sort, so both lists start a change with
            // equal contents in equal places. Clearing it drops only pointers, as the records
            // belong to rekordy.
            const auto sortuj = [&] {
                posortowana->PosortujWgPol({p.nr}, kierunek);
                wprost->ZerujDane();
                for (TObiektBazowy* e : *posortowana) wprost->DodajObiekt(e);
            };
            // The changes run one at a time, each right after a fresh sort, so an earlier one
            // cannot hide that a later one went unnoticed. Edits inside an element are shared by
            // both lists; changes of places are repeated on the second.
            const struct {
                const char* nazwa;
                std::function<void()> zmien;
            } zmiany[] = {
                {"value set", [&] { element(50)->DajPoleNr(p.nr)->SetJakoVariant(Variant(int64_t(-5))); }},
                {"value written directly", [&] { p.wpisz(element(60)->DajPoleNr(p.nr), 1000); }},
                {"value zeroed", [&] { element(199)->DajPoleNr(p.nr)->ZerujDane(); }},
                {"value set as text", [&] { element(70)->DajPoleNr(p.nr)->SetJakoString(u"-300"_qs); }},
                {"has-value mark cleared", [&] { element(80)->UstawMaWartoscNr(p.nr, false); }},
                {"object cleared", [&] { element(90)->ZerujDane(); }},
                {"field replaced",
                 [&] {
                     // No integer is written at this moment: zapas got its -999 before the sort.
                     // Only the slot changes, so replacing a field must itself send the searches
                     // back to the elements.
                     element(100)->WstawPole(p.nr, zapas, true);
                     zapas = nullptr;  // the element owns it now
                 }},
                {"field plugged in",
                 [&] {
                     // The field sits in the element only while the function runs. A sort made
                     // inside it sees -999, and after the return the element has its former field
                     // again, which the comparison following the change checks. The element does
                     // not keep zapas, so it is freed at the end of the round.
                     element(110)->WykonajPoWpieciu(p.nr, zapas, [&] {
                         porownaj("plugged, before the sort");
                         sortuj();
                         porownaj("plugged, sorted");
                     });
                 }},
                {"entries swapped",
                 [&] {
                     posortowana->ZamienObiekty(10, 150);
                     wprost->ZamienObiekty(10, 150);
                 }},
                {"entry moved",
                 [&] {
                     posortowana->PrzeniesObiekt(5, 180);
                     wprost->PrzeniesObiekt(5, 180);
                 }},
                {"entry put in place of another",
                 [&] {
                     // One entry leaves and another enters at the same index, so the count is 200
                     // again. Comparing lengths alone would not reveal this change.
                     auto* z = nowy(1);
                     posortowana->UsunObiekt(120, false, false);
                     posortowana->DodajObiekt(z, 120);
                     wprost->UsunObiekt(120, false, false);
                     wprost->DodajObiekt(z, 120);
                 }},
            };
            for (const auto& z : zmiany) {
                // Every element holds a value again.
                for (TObiektBazowy* e : *posortowana)
                    if (!e->MaWartoscNr(p.nr)) {
                        // Changes add up from round to round, and some leave an element without a
                        // value. Giving it 3 again makes the next sort start with a value in each
                        // element.
                        p.wpisz(static_cast<TObiekt*>(e)->DajPoleNr(p.nr), 3);
                        e->UstawMaWartoscNr(p.nr, true);
                    }
                // Created and filled before the sort, so that in the rounds that use it the
                // writing of -999 is not the change being noticed.
                zapas = p.klasa->Create();
                p.wpisz(zapas, -999);
                sortuj();
                porownaj(std::string(z.nazwa) + ", sorted");
                z.zmien();
                porownaj(z.nazwa);
                // Still set when no element took the field over, so it is freed here. After the
                // replacement it is null, because the element owns it and a second release would
                // be wrong.
                if (zapas) zapas->Free();
            }
        }
}

TEST(SzukanieWListach, IdentitySearchesWalkEitherWay)
{
    auto l = Lista({1, 2, 3});
    auto w = Utworz<TListaWskObiektow>();
    for (int i : {0, 1, 0, 2}) w->DodajObiekt(l->GetObiekty(i));
    // The entries are elements 0, 1, 0, 2. The default walk starts at the end and finds index 2, a
    // walk from the front finds 0. Started at index 1, the backward walk finds 0 and the forward
    // one 2.
    EXPECT_EQ(w->ZnajdzObiekt(l->GetObiekty(0)), 2);
    EXPECT_EQ(w->ZnajdzObiekt(l->GetObiekty(0), rwOdPoczatku, KONIEC_LISTY), 0);
    EXPECT_EQ(w->ZnajdzObiekt(l->GetObiekty(0), rwOdKonca, 1), 0);
    EXPECT_EQ(w->ZnajdzObiekt(l->GetObiekty(0), rwOdPoczatku, 1), 2);
    EXPECT_EQ(w->ZnajdzObiekt(nullptr), -1);
    int32_t gdzie = 0;
    // On a miss the output is where the walk ended: -1 before the front when going backward, 0
    // when going forward through an empty list.
    EXPECT_FALSE(Lista({})->JestObiektWgFun([](int32_t) { return true; }, gdzie, rwOdKonca));
    EXPECT_EQ(gdzie, -1);
    EXPECT_FALSE(Lista({})->JestObiektWgFun([](int32_t) { return true; }, gdzie, rwOdPoczatku));
    EXPECT_EQ(gdzie, 0);
    // A function that takes an object instead of an int32_t gets the element itself. From the end,
    // 3 fails the test and 2 passes, so the answer is index 1.
    EXPECT_TRUE(l->JestObiektWgFun([](TObiektBazowy* e) { return static_cast<TObiekt*>(e)->GetWartInteger(1) < 3; },
                                   gdzie, rwOdKonca));
    EXPECT_EQ(gdzie, 1);
    // The value 7 is cast into the enumeration to get a direction the search does not know; it
    // asserts instead of picking a default.
    EXPECT_EQ(Asercja([&] { l->JestObiektWgFun([](int32_t) { return true; }, gdzie, TRodzajWyszukiwania(7)); }),
              u"Assertion failure"_qs);
    int32_t od = KONIEC_LISTY, d = 0, krok = 0;
    // The end marker becomes the last real index, 2. With the other end at 0 the range runs
    // downward, so the step is -1.
    EXPECT_TRUE(l->UstalZakres(od, d, krok));
    EXPECT_EQ(od, 2);
    EXPECT_EQ(krok, -1);
}

}  // namespace
