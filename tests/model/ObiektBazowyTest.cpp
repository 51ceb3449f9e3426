// The composite object base: parent and reference register, paths, type
// checks, compare, copy and clone entry points, the tree walk.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <set>
#include <vector>

using qv::Utworz;
using qv::Wlasny;
using qv::test::Asercja;
using qv::test::MessageOf;

// Clearing its data fails while the flag is set.
class TPodZBledem : public TTestPod {
    QV_KLASA(TPodZBledem, TTestPod)
public:
    // Shared by the whole class, so a test that sets it must reset it before its objects are
    // freed, or their clearing would throw as well.
    static bool Blad;
    void ZerujDane() override
    {
        // Thrown before the inherited clearing runs, so the object still has its data when the
        // error reaches the caller.
        if (Blad) throw QVException(QStringLiteral("dysk pełny"));
        TTestPod::ZerujDane();
    }
};
bool TPodZBledem::Blad = false;
QV_DEFINICJA_KLASY(TPodZBledem, "Testy");

namespace {

// DajPoleNr makes the nested object when slot 3 is still empty, so the result can be used at once
// even on a fresh parent. The cast is unchecked and relies on field 3 being declared as TTestPod.
TTestPod* Pod(TObiekt* o) { return static_cast<TTestPod*>(o->DajPoleNr(3)); }

// The pointer field is written directly and not through a setter of its owner, so the owner's
// has-value mark is set here to match: on for a target, off for null.
void UstawWsk(TObiekt* o, int16_t n, TObiektBazowy* cel)
{
    static_cast<TPoleWskObiektu*>(o->DajPoleNr(n))->UstawWartosc(cel);
    o->UstawMaWartoscNr(n, cel != nullptr);
}

TEST(ObiektBazowy, ChildrenRegisterWithTheirParent)
{
    // The parent goes first: the child forgets it.
    auto* rodzic = static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create());
    // Held by its own owner because a parent does not free a child that sits in none of its
    // fields; it only keeps it in its register.
    Wlasny<TTestPod> dziecko(static_cast<TTestPod*>(TTestPod::Klasa.Create(rodzic)));
    EXPECT_TRUE(rodzic->MaRefOd(dziecko.get()));
    EXPECT_EQ(dziecko->DajKorzen(), rodzic);
    // Freeing the parent must walk its register and clear the link in the child, otherwise
    // GetRodzic below would return a dangling pointer.
    rodzic->Free();
    EXPECT_EQ(dziecko->GetRodzic(), nullptr);
    EXPECT_EQ(dziecko->DajKorzen(), dziecko.get());

    // The child goes first: it leaves the parent's register.
    auto r = Utworz<TTestObiekt>();
    // A raw pointer, since the test frees the child itself while the parent is still alive.
    auto* d = static_cast<TTestPod*>(TTestPod::Klasa.Create(r.get()));
    EXPECT_TRUE(r->MaJakiesRef());
    d->Free();
    EXPECT_FALSE(r->MaJakiesRef());
}

TEST(ObiektBazowy, TheRegisterIsASortedSet)
{
    auto cel = Utworz<TTestObiekt>();
    // Declared after the target, so the references are destroyed first and can still leave its
    // register.
    std::vector<Wlasny<TPoleRefObiektu>> refy;
    for (int i = 0; i < 5; ++i) {
        refy.push_back(Utworz<TPoleRefObiektu>());
        refy.back()->UstawWartosc(cel.get());
    }
    // Never pointed at the target, so it gives the lookup a real address that is not in the
    // register.
    auto nizej = Utworz<TPoleRefObiektu>();
    for (const auto& r : refy) {
        EXPECT_TRUE(cel->MaRefOd(r.get()));
        cel->DodajReferencje(r.get());  // a second registration is ignored
    }
    EXPECT_FALSE(cel->MaRefOd(nizej.get()));
    EXPECT_FALSE(cel->MaRefOd(nullptr));
    // A made-up address with every bit but the highest set. It may only be compared, never
    // followed, so the lookup has to work on addresses alone.
    EXPECT_FALSE(cel->MaRefOd(reinterpret_cast<TPole*>(~uintptr_t(0) >> 1)));
    // The first removal succeeds and the second fails, which shows that the repeated registration
    // above left a single entry for each reference.
    for (const auto& r : refy) {
        EXPECT_TRUE(cel->UsunReferencje(r.get()));
        EXPECT_FALSE(cel->UsunReferencje(r.get()));
    }
    EXPECT_FALSE(cel->MaJakiesRef());
}

TEST(ObiektBazowy, LiveObjectsAreKnownThroughChurn)
{
    // Enough objects for the register to grow several times and for freed
    // entries to sit among colliding ones; freed in a scattered order, each
    // step checked against the whole set.
    constexpr int Ile = 3000;
    // Entries keep their old address after Free. Only the flag of the same index in zywy tells
    // whether the pointer may still be followed.
    std::vector<TTestPod*> obiekty;
    for (int i = 0; i < Ile; ++i) obiekty.push_back(static_cast<TTestPod*>(TTestPod::Klasa.Create(nullptr)));
    std::vector<bool> zywy(Ile, true);
    // A freed address may be taken by a new object: the live set decides.
    const auto sprawdz = [&] {
        std::set<const void*> adresy;
        for (int i = 0; i < Ile; ++i)
            if (zywy[i]) adresy.insert(obiekty[i]);
        // Gives the first index where the register and the live set disagree, or -1 when they
        // agree everywhere. Freed pointers are compared here but not dereferenced.
        for (int i = 0; i < Ile; ++i)
            if (qv::JestZywymObiektem(obiekty[i]) != (adresy.count(obiekty[i]) != 0)) return i;
        return -1;
    };
    // Step 3 frees 0, 3, 6 and so on, then refills 0, 15, 30. Step 7 next skips an index such as
    // 21, which is already dead. The last step, 1, frees everything left and refills each fifth
    // index, so 600 objects remain for the final loop.
    for (const int krok : {3, 7, 2, 1}) {
        for (int i = 0; i < Ile; i += krok) {
            if (!zywy[i]) continue;
            obiekty[i]->Free();
            zywy[i] = false;
        }
        EXPECT_EQ(sprawdz(), -1) << "after freeing every " << krok;
        // New objects may take freed addresses: they count as live again.
        for (int i = 0; i < Ile; i += krok * 5) {
            // The index is a multiple of the step just freed, so the entry is dead by now and
            // overwriting its pointer leaks nothing.
            obiekty[i] = static_cast<TTestPod*>(TTestPod::Klasa.Create(nullptr));
            zywy[i] = true;
        }
        EXPECT_EQ(sprawdz(), -1) << "after making new ones, step " << krok;
    }
    for (int i = 0; i < Ile; ++i)
        if (zywy[i]) obiekty[i]->Free();
    EXPECT_FALSE(qv::JestZywymObiektem(nullptr));
}

TEST(ObiektBazowy, ParentsAreFoundByClass)
{
    auto o = Utworz<TTestObiekt>();
    TTestPod* pod = Pod(o.get());
    // The class asked for may be an ancestor of the parent's own class: a TTestObiekt answers to
    // TObiekt.
    EXPECT_EQ(pod->DajRodzica(&TObiekt::Klasa), o.get());
    // The reverse does not hold. TTestObiekt2 descends from TTestObiekt, so a plain TTestObiekt
    // parent is no match.
    EXPECT_EQ(pod->DajRodzica(&TTestObiekt2::Klasa), nullptr);
    TObiektBazowy* r = nullptr;
    EXPECT_TRUE(pod->DajRodzica(r, &TTestObiekt::Klasa));
    EXPECT_EQ(r, o.get());
    EXPECT_EQ(pod->DajRodzicaTypu<TTestObiekt>(), o.get());
    // The search starts at the parent and not at the object itself. This one is a TObiekt but has
    // no parent, so the answer is null.
    EXPECT_EQ(o->DajRodzica(&TObiekt::Klasa), nullptr);
}

TEST(ObiektBazowy, ReferencesAreHandedOver)
{
    auto stary = Utworz<TTestObiekt>();
    auto nowy = Utworz<TTestObiekt>();
    auto trzymacz = Utworz<TTestObiekt>();
    auto* ref = static_cast<TPoleRefObiektu*>(trzymacz->DajPoleNr(12));
    ref->UstawWartosc(stary.get());
    // The register of the old object now holds two kinds of entry, a reference field and a child.
    // The hand-over has to redirect the target of the first and the parent link of the second.
    auto* dziecko = static_cast<TTestPod*>(TTestPod::Klasa.Create(stary.get()));

    stary->PrzepnijRefNa(nowy.get());
    EXPECT_FALSE(stary->MaJakiesRef());
    EXPECT_EQ(ref->GetWartosc(), nowy.get());
    EXPECT_TRUE(nowy->MaRefOd(ref));
    EXPECT_EQ(dziecko->GetRodzic(), nowy.get());
    EXPECT_TRUE(nowy->MaRefOd(dziecko));

    // Handing them to itself changes nothing (and ends).
    nowy->PrzepnijRefNa(nowy.get());
    EXPECT_TRUE(nowy->MaRefOd(ref));
    // The child is in no field of its new parent, so nobody else would free it.
    dziecko->Free();
}

TEST(ObiektBazowy, FailuresOnFreeNameTheObject)
{
    auto o = Utworz<TTestObiekt>();
    auto* pod = static_cast<TPodZBledem*>(TPodZBledem::Klasa.Create());
    // Slot 3 is declared as TTestPod and takes the descendant too. Once inserted, the object has a
    // path, which is where "(Pod)" in the message below comes from.
    o->WstawPole(3, pod, true);
    pod->SetTekstowo(0, u"k"_qs);
    TPodZBledem::Blad = true;
    EXPECT_EQ(MessageOf<QVException>([&] { pod->Free(); }),
              u"Wyjątek w ZerujDane w TPodZBledem.Destroy (Pod): dysk pełny"_qs);
    // Must come before the end of the test, where the parent frees this field again. A failed
    // EXPECT above does not skip it, as EXPECT macros let the test go on.
    TPodZBledem::Blad = false;
    EXPECT_EQ(Pod(o.get()), pod);  // still alive and held
}

TEST(ObiektBazowy, ValuesAreReadAndWrittenByPath)
{
    auto o = Utworz<TTestObiekt>();
    TTestPod* pod = Pod(o.get());
    o->SetTekstowo(0, u"h"_qs);
    // Writing by path reaches into the nested object: the 5 lands in its field 1, which is read
    // back directly through pod below.
    o->SetVariantowoWgSciezki(u"Pod.Ile"_qs, Variant(5));
    o->SetTekstowoWgSciezki(u"Kwota"_qs, u"2,5"_qs);
    EXPECT_EQ(pod->GetVariantowo(1).AsInteger(), 5);

    struct Przypadek {
        TObiektBazowy* skad;
        const char16_t* sciezka;
        const char16_t* tekst;
    };
    // A leading ^ climbs to the parent, so from the nested object ^Nazwa reads the "h" of the
    // outer one. Pod.Kod has no value and Brak does not exist, yet both read as empty text: this
    // getter does not tell the two apart.
    const Przypadek przypadki[] = {
        {pod, u"^Nazwa", u"h"},      {o.get(), u"Pod.Ile", u"5"}, {o.get(), u"Nazwa", u"h"},
        {o.get(), u"Kwota", u"2,5"}, {o.get(), u"Pod.Kod", u""},  {o.get(), u"Brak", u""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(p.skad->GetTekstowoWgSciezki(QString::fromUtf16(p.sciezka)), QString::fromUtf16(p.tekst))
            << QString::fromUtf16(p.sciezka).toStdString();
    EXPECT_EQ(o->GetVariantowoWgSciezki(u"Pod.Ile"_qs).AsInteger(), 5);
    // A declared field not made yet reads as empty text under the path check,
    // an unknown path as Null; without the check a missing parameter.
    EXPECT_EQ(VarToStr(o->DajTrescWgSciezki(u"Data"_qs, false, true)), QString());
    EXPECT_TRUE(o->DajTrescWgSciezki(u"Brak"_qs, false, true).IsNull());
    EXPECT_FALSE(o->DajTrescWgSciezki(u"Brak"_qs, false, false).IsNull());

    // Unlike reading, writing to an unknown path throws, so a value cannot get lost unnoticed.
    EXPECT_EQ(MessageOf<QVException>([&] { o->SetVariantowoWgSciezki(u"Nieznane"_qs, Variant(1)); }),
              u"VWS: Błędna ścieżka : Nieznane"_qs);
    // The object is a root, so there is no parent for ^ to climb to.
    EXPECT_EQ(MessageOf<QVException>([&] { o->SetVariantowoWgSciezki(u"^Nazwa"_qs, Variant(1)); }),
              u"VWS: Błędna ścieżka : ^Nazwa"_qs);
    EXPECT_TRUE(o->SciezkaIstnieje(u"Pod.Ile"_qs));
    EXPECT_FALSE(o->SciezkaIstnieje(u"Pod.Brak"_qs));

    TPole* pole = nullptr;
    EXPECT_TRUE(o->DajPoleONazwie(u"Pod.Ile"_qs, pole, &TPoleInteger::Klasa));
    // The same path fails when the field found is not of the class asked for.
    EXPECT_FALSE(o->DajPoleONazwie(u"Pod.Ile"_qs, pole, &TPoleString::Klasa));
    // Self yields the object itself, which fits a TPole pointer because objects are fields too.
    EXPECT_TRUE(o->DajPoleONazwie(u"Self"_qs, pole, false));
    EXPECT_EQ(pole, o.get());
}

TEST(ObiektBazowy, PathsToAnObject)
{
    auto o = Utworz<TTestObiekt>();
    TTestPod* pod = Pod(o.get());
    auto obcy = Utworz<TTestObiekt>();
    EXPECT_EQ(o->DajSciezkeDoSiebie(), QString());
    EXPECT_EQ(pod->DajSciezkeDoSiebie(), u"Pod"_qs);
    EXPECT_EQ(pod->DajSciezkeDoSiebie(o.get()), u"Pod"_qs);
    EXPECT_EQ(pod->DajSciezkeDoSiebie(pod), QString());
    // The start given is not an ancestor, so there is no path from it and the text is empty.
    EXPECT_EQ(pod->DajSciezkeDoSiebie(obcy.get()), QString());
    // A null start means the path from the root, and the last number adds the name of a field of
    // this object: Pod, then field 1, gives Pod.Ile.
    EXPECT_EQ(pod->DajSciezkeDoSiebie(nullptr, false, 1), u"Pod.Ile"_qs);
    EXPECT_EQ(pod->DajSciezkeDoSiebie(nullptr, true, 1, true), u"Pod -> Ile"_qs);
    // The root adds no part of its own, so the field name stands alone without a leading dot.
    EXPECT_EQ(o->DajSciezkeDoSiebie(nullptr, false, 0), u"Nazwa"_qs);

    // A child outside the fields is named by its parent's class.
    auto* dziecko = static_cast<TTestPod*>(TTestPod::Klasa.Create(pod));
    EXPECT_EQ(dziecko->DajSciezkeDoSiebie(), u"Pod.TestPod"_qs);
    dziecko->Free();

    EXPECT_EQ(o->SciezkaNaEkran(u"Pod.Ile"_qs), u"Pod -> Ile"_qs);
    // Names are not checked against the declared fields: Brak and X pass through and only the
    // separators change.
    EXPECT_EQ(o->SciezkaNaEkran(u"Pod.Brak.X"_qs), u"Pod -> Brak -> X"_qs);
    // Indexes count from 0 in a path and from 1 on the screen, so [2] is shown as (3).
    EXPECT_EQ(o->SciezkaNaEkran(u"Lista[2].Nazwa"_qs), u"Lista (3) -> Nazwa"_qs);
}

TEST(ObiektBazowy, TextsOfAnEmptyObject)
{
    auto o = Utworz<TTestObiekt>();
    EXPECT_EQ(o->GetJakoString(), QString());
    // With the flag on, even an empty object is written with its frame; with it off, the text is
    // empty.
    EXPECT_EQ(o->JakoStringZChwilowymi(true), u"object TTestObiekt end"_qs);
    EXPECT_EQ(o->JakoStringZChwilowymi(false), QString());
    EXPECT_EQ(o->DrzewoObiektu(0, 3), u"błędne użycie metody"_qs);
    EXPECT_EQ(o->WartWgMaski(QString(), nullptr), QString());  // its description
    // Two empty objects are equal by any fields.
    auto inny = Utworz<TTestObiekt>();
    EXPECT_EQ(Pod(o.get())->PorownajWgPol(Pod(inny.get()), {0}, rlRozmLiterWazny, 0), 0);
    // The list names the fields to leave out, so an empty list compares all of them.
    EXPECT_EQ(o->PorownajOproczPol(inny.get(), {}, rlRozmLiterWazny, 0), 0);
}

TEST(ObiektBazowy, DataOfATypeNameMayBeRead)
{
    qv::test::RejestrujObiektyTestowe();
    auto o = Utworz<TTestObiekt>();
    struct Przypadek {
        const char16_t* nazwa;
        bool moze;
    };
    // Letter case, the leading T and leading underscores do not matter. Ancestors and descendants
    // of the object's class pass, while TTestPod, which is on neither line, does not. A name of
    // underscores alone is refused.
    const Przypadek przypadki[] = {
        {u"TTESTOBIEKT", true}, {u"TestObiekt", true},   {u"__TTestObiekt", true},
        {u"TObiekt", true},     {u"TTestObiekt2", true}, {u"TPole", true},
        {u"TTestPod", false},   {u"Cokolwiek", false},   {u"_", false},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(o->MoznaCzytacDaneTypu(QString::fromUtf16(p.nazwa)), p.moze)
            << QString::fromUtf16(p.nazwa).toStdString();
}

TEST(ObiektBazowy, CompareCopyAndClone)
{
    auto a = Utworz<TTestObiekt>();
    auto b = Utworz<TTestObiekt>();
    a->SetTekstowo(0, u"abc"_qs);
    Pod(a.get())->SetTekstowo(0, u"k"_qs);
    EXPECT_EQ(a->Porownaj(a.get(), nullptr), 0);
    // A field with a value ranks above the same field without one, so swapping the sides flips the
    // sign.
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 1);
    EXPECT_EQ(b->Porownaj(a.get(), nullptr), -1);

    b->KopiujDane(a.get(), nullptr);
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
    EXPECT_EQ(Pod(b.get())->GetTekstowo(0), u"k"_qs);
    // The copy is deep: the target gets the nested text in a nested object of its own, not a
    // shared pointer.
    EXPECT_NE(Pod(b.get()), Pod(a.get()));

    // A default value counts as no value; letter case is ignored by default.
    b->SetVariantowo(1, Variant(0));
    b->SetTekstowo(0, u"ABC"_qs);
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
    EXPECT_NE(a->PorownajZObiektem(b.get(), rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY, tprRefJakoWskazn), 0);
    // Transient fields may be left out.
    b->SetTekstowo(10, u"t"_qs);
    EXPECT_EQ(a->PorownajZObiektem(b.get(), rpBezChwilowych, rlRozmLiterNiewazny, 0, tprRefJakoWskazn), 0);
    EXPECT_EQ(a->PorownajZObiektem(b.get(), rpWszystkiePola, rlRozmLiterNiewazny, 0, tprRefJakoWskazn), -1);

    // A copy leaves nothing of the target's own data.
    b->KopiujDane(a.get(), nullptr);
    EXPECT_FALSE(b->MaWartoscNr(10));

    Wlasny<TObiektBazowy> klon(a->KlonujObiekt(false));
    EXPECT_EQ(klon->ClassType(), &TTestObiekt::Klasa);
    EXPECT_EQ(klon->GetRodzic(), nullptr);
    EXPECT_EQ(a->Porownaj(klon.get(), nullptr), 0);
    // With true, the clone is registered under the parent of the original but is still owned here.
    // Declared after a, it is destroyed before it.
    Wlasny<TObiektBazowy> klonPod(Pod(a.get())->KlonujObiekt(true));
    EXPECT_EQ(klonPod->GetRodzic(), a.get());
    EXPECT_TRUE(a->MaRefOd(klonPod.get()));

    auto tekst = Utworz<TPoleString>();
    EXPECT_EQ(Asercja([&] { a->Porownaj(tekst.get(), nullptr); }),
              u"Błąd porównania w TTestObiekt.Porownaj:\rporównywane dane są typu TPoleString"_qs);
    EXPECT_EQ(Asercja([&] { a->KopiujDane(tekst.get(), nullptr); }),
              u"Błąd kopiowania w TTestObiekt:\rźródło danych jest typu TPoleString"_qs);
    EXPECT_EQ(Asercja([&] { a->KopiujDane(nullptr, nullptr); }),
              u"Błąd kopiowania w TTestObiekt:\rbrak danych do skopiowania"_qs);
}

TEST(ObiektBazowy, AncestorFieldsCompareAndCopyAcrossClasses)
{
    auto a = Utworz<TTestObiekt>();
    auto b = Utworz<TTestObiekt2>();
    a->SetTekstowo(0, u"x"_qs);
    b->SetTekstowo(0, u"x"_qs);
    // Field 13 is declared only in the descendant. The ancestor compare covers the fields both
    // classes share, up to 12, so this value does not disturb it.
    b->SetTekstowo(13, u"extra"_qs);
    EXPECT_EQ(a->PorownajDanePrzodkow(b.get(), nullptr), 0);
    // The plain compare finds a field the common class does not declare.
    EXPECT_EQ(Asercja([&] { a->Porownaj(b.get(), nullptr); }),
              u"Błąd porównania w TTestObiekt.WykonajPorownanie:\rporównywane dane są typu TTestObiekt2"_qs);

    b->SetTekstowo(0, u"y"_qs);
    b->KopiujDanePrzodkow(a.get(), nullptr);
    EXPECT_EQ(b->GetTekstowo(0), u"x"_qs);
    // The copy clears the target's own fields too, not just the shared ones: field 13 has no
    // source and ends up empty.
    EXPECT_EQ(b->GetTekstowo(13), QString());
}

TEST(ObiektBazowy, TheTreeWalkVisitsObjectsOnce)
{
    auto a = Utworz<TTestObiekt>();
    auto b = Utworz<TTestObiekt>();
    Pod(a.get())->SetTekstowo(0, u"a"_qs);
    Pod(b.get())->SetTekstowo(0, u"b"_qs);
    UstawWsk(a.get(), 4, b.get());
    UstawWsk(b.get(), 4, a.get());  // a cycle through pointers

    std::vector<QString> odwiedzone;
    // Returning true lets the walk go on. The cast holds because both walks using this callback
    // ask for TTestPod objects only.
    const TFunWykonaj zbierz = [&](TObiektBazowy* o) {
        odwiedzone.push_back(static_cast<TObiekt*>(o)->GetTekstowo(0));
        return true;
    };
    // With false, pointers are not followed, so only the nested object of a is met.
    EXPECT_TRUE(a->WykonajWDrzewie(zbierz, &TTestPod::Klasa, false));
    EXPECT_EQ(odwiedzone, (std::vector<QString>{u"a"_qs}));
    odwiedzone.clear();
    // With true, the walk goes through field 4 to b and from there back to a. Objects already
    // visited are skipped, so it ends with one visit each.
    EXPECT_TRUE(a->WykonajWDrzewie(zbierz, &TTestPod::Klasa, true));
    EXPECT_EQ(odwiedzone, (std::vector<QString>{u"a"_qs, u"b"_qs}));

    int ile = 0;
    // The first call raises ile to 1, and 1 > 1 is false, so the walk stops there and passes the
    // false on. A second call would leave ile at 2.
    EXPECT_FALSE(a->WykonajWDrzewie([&](TObiektBazowy*) { return ++ile > 1; }, nullptr, true));
    EXPECT_EQ(ile, 1);
    EXPECT_TRUE(a->WykonajFun([](TObiektBazowy* o) { return o != nullptr; }));
}

}  // namespace
