// Objects with numbered fields: declarations, creation on first access,
// has-value marks, lookups by number, name, alias and path, field insertion.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::Wlasny;
using qv::test::Asercja;
using qv::test::MessageOf;

namespace {

// Not a pure getter: it makes the nested object when slot 3 is empty. A nested object made this
// way does not yet count as a value of its owner.
TTestPod* PodObiektu(TObiekt* o) { return static_cast<TTestPod*>(o->DajPoleNr(3)); }

TEST(Obiekt, DeclarationsComeFromTheClassTable)
{
    const TTestObiekt::TKlasa& k = TTestObiekt::Klasa;
    struct Przypadek {
        int16_t nr;
        const char* nazwa;
        const TKlasaPola* klasa;
    };
    // The last three rows are a gap in the numbering, a number past the last field and a negative
    // one. Each gives an empty name and a null class instead of an error.
    const Przypadek przypadki[] = {
        {0, "Nazwa", &TPoleString::Klasa},
        {1, "Nr", &TPoleInteger::Klasa},
        {3, "Pod", &TTestPod::Klasa},
        {4, "Wsk", &TPoleWskObiektu::Klasa},
        {6, "Data", &TPoleDateTime::Klasa},
        {9, "Bajt", &TPoleByte::Klasa},
        {11, "Szeroki", &TPoleWideString::Klasa},
        {12, "Ref", &TPoleRefObiektu::Klasa},
        {7, "", nullptr},
        {14, "", nullptr},
        {-2, "", nullptr},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(k.NazwaPolaNr(p.nr), QString::fromLatin1(p.nazwa)) << p.nr;
        EXPECT_EQ(k.TypPolaNr(p.nr), p.klasa) << p.nr;
        if (p.klasa) {
            // The upper-case name must lead back to the same number, so the lookup ignores letter
            // case.
            EXPECT_EQ(k.NrPolaONazwie(QString::fromLatin1(p.nazwa).toUpper()), p.nr);
        }
    }
    // Number -1 stands for the object itself, whose name is the class name without its leading T.
    EXPECT_EQ(k.NazwaPolaNr(-1), u"TestObiekt"_qs);
    EXPECT_EQ(k.NrPolaONazwie(u"Brak"_qs), -1);
    // The descendant answers its own field and every inherited one.
    EXPECT_EQ(TTestObiekt2::Klasa.NrPolaONazwie(u"extra"_qs), 13);
    EXPECT_EQ(TTestObiekt2::Klasa.NrPolaONazwie(u"Nazwa"_qs), 0);
    EXPECT_EQ(TTestObiekt2::Klasa.RozmPolaNr(0), 5);  // the parent's special rule holds
    // For -1 the size is the number of the last declared field, inherited ones included: 12 here,
    // 13 in the descendant, and -1 for TObiekt, which declares none.
    EXPECT_EQ(k.RozmPolaNr(-1), 12);
    EXPECT_EQ(TTestObiekt2::Klasa.RozmPolaNr(-1), 13);
    EXPECT_EQ(TObiekt::Klasa.RozmPolaNr(-1), -1);
    EXPECT_EQ(k.RozmPolaNr(1), 0);

    EXPECT_TRUE(k.PoleNrJestTypu(9, &TPoleCalkowitoliczbowe::Klasa));
    EXPECT_FALSE(k.PoleNrJestTypu(9, &TPoleString::Klasa));
    // An undeclared field has a null class, so asking for null matches it.
    EXPECT_TRUE(k.PoleNrJestTypu(7, nullptr));
    // The answer is the last field number both classes share and does not depend on which side
    // asks: 12 either way round.
    EXPECT_EQ(TTestObiekt2::Klasa.OstPoleWspolPrzodka(&TTestObiekt::Klasa), 12);
    EXPECT_EQ(k.OstPoleWspolPrzodka(&TTestObiekt2::Klasa), 12);
    // The two classes have only field-less ancestors in common, so no number is shared.
    EXPECT_EQ(k.OstPoleWspolPrzodka(&TTestPod::Klasa), -1);
    EXPECT_EQ(k.OstPoleWspolPrzodka(&TPoleString::Klasa), -1);

    // The answer concerns an earlier type and not the present one: field 9 is a TPoleByte now and
    // gives true, while field 0 is a TPoleString and gives false.
    EXPECT_TRUE(k.PoleByloTekstowe(11, false));
    EXPECT_TRUE(k.PoleByloTekstowe(9, false));  // was a list of lines
    EXPECT_FALSE(k.PoleByloTekstowe(0, false));
    EXPECT_FALSE(k.PoleByloTekstowe(1, true));
}

TEST(Obiekt, FieldsAreMadeOnFirstWrite)
{
    auto o = Utworz<TTestObiekt>();
    // Reading a field that was not made returns an empty value and makes nothing, as the -1 below
    // confirms.
    EXPECT_EQ(o->GetTekstowo(5), QString());
    EXPECT_TRUE(o->GetVariantowo(5).IsEmpty());
    EXPECT_EQ(o->OstUzywanePole(), -1);

    o->SetVariantowo(5, Variant(1.5));
    EXPECT_EQ(o->OstUzywanePole(), 5);
    // Writing field 5 fills its own slot only; the lower slots stay empty. Passing false makes the
    // check answer instead of throwing.
    for (int16_t n = 0; n < 5; ++n) EXPECT_FALSE(o->JestPoleNr(n, nullptr, false)) << n;
    EXPECT_TRUE(o->JestPoleNr(5, &TPoleZmiennoprzecinkowe::Klasa, false));
    EXPECT_EQ(o->GetVariantowo(5).AsDouble(), 1.5);

    // An undeclared number stores nothing through the generic setters.
    o->SetTekstowo(7, u"x"_qs);
    // The write to 7 was dropped without an error, so the last used field is still 5.
    EXPECT_EQ(o->OstUzywanePole(), 5);
}

TEST(Obiekt, UndeclaredAndMismatchedFieldsAreRefused)
{
    auto o = Utworz<TTestObiekt>();
    // The message ends with the object's path. It is empty here because the object is a root, and
    // it is Pod for the nested object below.
    EXPECT_EQ(MessageOf<QVException>([&] { o->JestPoleNr(7, nullptr, true); }),
              u"TTestObiekt: Błędny nr pola = 7 w "_qs);
    EXPECT_FALSE(o->JestPoleNr(7, nullptr, false));
    EXPECT_EQ(MessageOf<QVException>([&] { PodObiektu(o.get())->DajPoleNr(7); }),
              u"TTestPod: Błędny nr pola = 7 w Pod"_qs);
    // -1 means the object itself, which is no field of its own, so the result is null and nothing
    // is thrown.
    EXPECT_EQ(o->DajPoleNr(-1), nullptr);

    // The field has to exist first, because the class check below looks at the field made.
    o->DajPoleNr(5);
    // A wrong class is an assertion even with false as the last argument; that argument only
    // silences undeclared numbers.
    EXPECT_EQ(Asercja([&] { o->JestPoleNr(5, &TPoleString::Klasa, false); }),
              u"TTestObiekt: pole 5 jest typu TPoleDouble, a nie TPoleString"_qs);
}

TEST(Obiekt, HasValueMarksFollowTheRules)
{
    auto o = Utworz<TTestObiekt>();
    // This makes field 4, yet the first step still expects the object to have no value: a field
    // made is not a field with a value.
    auto* wsk = static_cast<TPoleWskObiektu*>(o->DajPoleNr(4));
    auto cel = Utworz<TTestPod>();
    struct Krok {
        const char* opis;
        std::function<void()> zrob;
        int16_t pole;
        bool maPole;
        bool maObiekt;
        bool maDane;
    };
    // The steps share one object and run in this order. Each one that sets a value is undone by
    // the next, so the whole-object answers speak for that step's field alone. The transient field
    // 10 separates the last two columns: it gives the object a value but no data. Zero and False
    // count as values, while empty text and an empty Variant clear the field.
    const Krok kroki[] = {
        {"fresh", [] {}, 3, false, false, false},
        {"zero in a nested object", [&] { PodObiektu(o.get())->SetVariantowo(1, Variant(0)); }, 3, true, true, true},
        {"nested object cleared", [&] { o->UstawMaWartoscNr(3, false); }, 3, false, false, false},
        {"transient field", [&] { o->SetTekstowo(10, u"t"_qs); }, 10, true, true, false},
        {"empty text clears", [&] { o->SetTekstowo(10, QString()); }, 10, false, false, false},
        {"False is a value", [&] { o->SetVariantowo(2, Variant(false)); }, 2, true, true, true},
        {"empty Variant clears", [&] { o->SetVariantowo(2, Variant()); }, 2, false, false, false},
        {"pointer inserted with a target",
         [&] {
             wsk->UstawWartosc(cel.get());
             // The field is already in slot 4. Inserting it again makes the owner set the mark
             // anew from whether the pointer has a target, so no separate marking call is needed.
             o->WstawPole(4, wsk, false);
         },
         4, true, true, true},
        {"pointer inserted without one",
         [&] {
             wsk->UstawWartosc(nullptr);
             o->WstawPole(4, wsk, false);
         },
         4, false, false, false},
        {"whole object cleared",
         [&] {
             o->SetVariantowo(0, Variant(u"a"_qs));
             // Number -1 addresses the whole object, so the mark of field 0 goes with it.
             o->UstawMaWartoscNr(-1, false);
         },
         0, false, false, false},
    };
    for (const auto& k : kroki) {
        k.zrob();
        EXPECT_EQ(o->GetMaWartosc(k.pole), k.maPole) << k.opis;
        EXPECT_EQ(o->GetMaWartosc(-1), k.maObiekt) << k.opis;
        EXPECT_EQ(o->SaJakiesDane(-1), k.maDane) << k.opis;
    }
    EXPECT_EQ(o->OstUzywanePole(), -1);
}

TEST(Obiekt, ClearingANestedObjectKeepsItInItsSlot)
{
    auto o = Utworz<TTestObiekt>();
    TTestPod* pod = PodObiektu(o.get());
    pod->SetTekstowo(0, u"k"_qs);
    o->UstawMaWartoscNr(3, false);
    // Clearing empties the nested object but does not free it, so pointers such as pod stay valid
    // and its parent link is kept.
    EXPECT_EQ(o->NrTegoPola(pod), 3);
    EXPECT_FALSE(pod->MaWartoscNr(-1));
    EXPECT_EQ(pod->GetRodzic(), o.get());

    auto obcy = Utworz<TPoleString>();
    EXPECT_EQ(o->NrTegoPola(obcy.get()), -1);
    // Marking a field that was never made is a range error.
    EXPECT_THROW(o->UstawMaWartoscNr(20, true), ERangeError);
    o->UstawMaWartoscNr(-5, false);  // addresses nothing
}

TEST(Obiekt, FieldsAreFoundByNameAliasAndFormerName)
{
    auto o = Utworz<TTestObiekt>();
    struct Przypadek {
        const char16_t* alias;
        bool znaleziony;
        int16_t nr;
        bool przezPoprzNazwe;
    };
    // A prefix up to the colon is dropped, a hyphen matches an underscore and letter case is
    // ignored. Numer is a former name of field 1, now Nr, and is reported as such in the last
    // column.
    const Przypadek przypadki[] = {
        {u"Moje_Pole", true, 8, false}, {u"x:Moje-Pole", true, 8, false}, {u"MOJE-POLE", true, 8, false},
        {u"Numer", true, 1, true},      {u"ns:Numer", true, 1, true},     {u"Nieznane", false, -1, false},
    };
    for (const auto& p : przypadki) {
        const QString alias = QString::fromUtf16(p.alias);
        // Starts as the opposite of the expected answer, so a call that leaves the flag alone
        // fails the test.
        bool przez = !p.przezPoprzNazwe;
        // No row expects 99, so a miss has to write -1 itself.
        int16_t id = 99;
        EXPECT_EQ(o->JestPoleWgAliasuXML(alias, przez, true, id), p.znaleziony) << alias.toStdString();
        EXPECT_EQ(id, p.nr) << alias.toStdString();
        EXPECT_EQ(przez, p.przezPoprzNazwe) << alias.toStdString();
        przez = !p.przezPoprzNazwe;
        EXPECT_EQ(o->JestPoleWgAliasuJSON(alias, przez, false, id), p.znaleziony) << alias.toStdString();
        EXPECT_EQ(przez, p.przezPoprzNazwe) << alias.toStdString();
    }
    int16_t id = -1;
    // The answer is false for a field that has not been made, but the number is filled in all the
    // same.
    EXPECT_FALSE(o->JestPoleWgNazwy(u"kwota"_qs, id, false));
    EXPECT_EQ(id, 5);
    EXPECT_TRUE(o->JestPoleWgNazwy(u"kwota"_qs, id, true));
    // Nr is the present name of the field, so the search among former names does not find it.
    EXPECT_FALSE(o->JestPoleWgPoprzNazwy(u"Nr"_qs, id, true));
    EXPECT_TRUE(o->JestPoleWgPoprzNazwy(u"numer"_qs, id, false));
    EXPECT_EQ(id, 1);
}

TEST(Obiekt, PathsNameTheObjectAndTheField)
{
    auto o = Utworz<TTestObiekt>();
    auto cel = Utworz<TTestObiekt>();
    TTestPod* pod = PodObiektu(o.get());
    o->SetTekstowo(0, u"n"_qs);
    struct Przypadek {
        const char16_t* sciezka;
        TObiektBazowy* skad;
        bool tworz;
        TObiektBazowy* obiekt;
        int16_t nr;
    };
    // With tworz set, missing fields along the path are made, but a pointer without a target still
    // ends the search, as no target is made for it. After a simple field the rest of the path is
    // ignored: Nazwa.cokolwiek gives field 0. A failed search is marked by the null object alone,
    // and the number in such rows is not checked.
    const Przypadek przed[] = {
        {u"sELF", o.get(), false, o.get(), -1},
        {u"^", o.get(), false, nullptr, 0},
        {u"Pod.Ile", o.get(), false, nullptr, 0},  // no value there yet
        {u"Pod.Ile", o.get(), true, pod, 1},
        {u"Wsk.Nazwa", o.get(), true, nullptr, 0},  // a pointer without a target
        {u"Nazwa.cokolwiek", o.get(), false, o.get(), 0},
        {u"Brak.Nazwa", o.get(), true, nullptr, 0},
        {u"^Nazwa", pod, false, o.get(), 0},
        {u"^", pod, false, o.get(), -1},
    };
    for (const auto& p : przed) {
        // No row expects -7, so a number the call failed to write would show up.
        int16_t id = -7;
        EXPECT_EQ(p.skad->ObiektIPole(QString::fromUtf16(p.sciezka), id, p.tworz), p.obiekt)
            << QString::fromUtf16(p.sciezka).toStdString();
        if (p.obiekt) {
            EXPECT_EQ(id, p.nr) << QString::fromUtf16(p.sciezka).toStdString();
        }
    }
    pod->SetVariantowo(1, Variant(4));
    auto* wsk = static_cast<TPoleWskObiektu*>(o->DajPoleNr(4));
    wsk->UstawWartosc(cel.get());
    // The target was set on the field itself, so the owner has to be told that field 4 has a value
    // now.
    o->UstawMaWartoscNr(4, true);
    // A path ending at a nested object gives that object with -1, not its owner and slot number. A
    // pointer is followed in the same way, so Wsk gives the target and Wsk.Nr the target's field
    // 1.
    const Przypadek po[] = {
        {u"Pod.Ile", o.get(), false, pod, 1},
        {u"Pod", o.get(), false, pod, -1},
        {u"Wsk.Nr", o.get(), true, cel.get(), 1},
        {u"Wsk", o.get(), false, cel.get(), -1},
    };
    for (const auto& p : po) {
        int16_t id = -7;
        EXPECT_EQ(p.skad->ObiektIPole(QString::fromUtf16(p.sciezka), id, p.tworz), p.obiekt)
            << QString::fromUtf16(p.sciezka).toStdString();
        EXPECT_EQ(id, p.nr) << QString::fromUtf16(p.sciezka).toStdString();
    }
}

TEST(Obiekt, ClassPathsResolveWithoutAnInstance)
{
    struct Przypadek {
        const char16_t* sciezka;
        const TKlasaPola* klasa;
        int16_t nr;
        const char16_t* blad;
    };
    // With no instance there is no target to follow, so a path through a pointer finds nothing,
    // and no parent, so ^ throws. Going on past a simple field throws too, where the instance
    // lookup ignores the rest.
    const Przypadek przypadki[] = {
        {u"Self", &TTestObiekt::Klasa, -1, nullptr},
        {u"Nazwa", &TTestObiekt::Klasa, 0, nullptr},
        {u"Pod.Kod", &TTestPod::Klasa, 0, nullptr},
        {u"Brak", nullptr, 0, nullptr},
        {u"Wsk.Nazwa", nullptr, 0, nullptr},
        {u"^Nazwa", nullptr, 0, u"TTestObiekt.KIP: Błędna ścieżka : ^Nazwa"},
        {u"Nazwa.Dalej", nullptr, 0, u"KIP: Błędna ścieżka : Nazwa.Dalej"},
    };
    for (const auto& p : przypadki) {
        const QString s = QString::fromUtf16(p.sciezka);
        int16_t id = -7;
        if (p.blad) {
            EXPECT_EQ(MessageOf<QVException>([&] { TTestObiekt::Klasa.KlasaIPole(s, id); }),
                      QString::fromUtf16(p.blad));
            continue;
        }
        EXPECT_EQ(TTestObiekt::Klasa.KlasaIPole(s, id), p.klasa) << s.toStdString();
        if (p.klasa) {
            EXPECT_EQ(id, p.nr) << s.toStdString();
        }
    }
}

TEST(Obiekt, SelectorElementsAreNumbersOrPaths)
{
    auto o = Utworz<TTestObiekt>();
    TObiektBazowy* obj = nullptr;
    int16_t id = -1;
    // A number selects a field of the object itself.
    EXPECT_TRUE(o->DajObiektIPoleWg(obj, id, false, TVarRec(9)));
    EXPECT_EQ(obj, o.get());
    EXPECT_EQ(id, 9);
    // Text is taken as a path, so the object returned may be a nested one, with the number counted
    // in that object.
    EXPECT_TRUE(o->DajObiektIPoleWg(obj, id, true, TVarRec(u"Pod.Kod"_qs)));
    EXPECT_EQ(obj, PodObiektu(o.get()));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(o->DajObiektIPoleWg(obj, id, true, TVarRec(QByteArray("Nazwa"))));
    EXPECT_EQ(obj, o.get());
    // The flag decides how an unknown path is reported: false as the result here, an exception
    // below.
    EXPECT_FALSE(o->DajObiektIPoleWg(obj, id, false, TVarRec(u"Brak"_qs)));
    EXPECT_EQ(MessageOf<QVException>([&] { o->DajObiektIPoleWg(obj, id, true, TVarRec(u"Brak"_qs)); }),
              u"DajObiektIPoleWg: Błędne podpole = \"Brak\""_qs);
    // A Boolean is neither a number nor a path, so it is refused with a message of its own.
    EXPECT_EQ(MessageOf<QVException>([&] { o->DajObiektIPoleWg(obj, id, true, TVarRec(true)); }),
              u"DajObiektIPoleWg: Błędny typ indeksu"_qs);
}

TEST(Obiekt, InsertingAFieldKeepsOwnershipSound)
{
    auto o = Utworz<TTestObiekt>();
    TTestPod* pod = PodObiektu(o.get());
    pod->SetTekstowo(0, u"k"_qs);

    // The field already in the slot stays alive (it was freed and kept).
    o->WstawPole(3, pod, true);
    EXPECT_EQ(PodObiektu(o.get())->GetTekstowo(0), u"k"_qs);

    // An object cannot become its own field or its ancestor's.
    EXPECT_EQ(Asercja([&] { o->WstawPole(3, o.get(), true); }),
              u"Błąd wstawienia pola 3 w TTestObiekt: obiekt nie może zawierać siebie"_qs);
    auto w = Utworz<TTestObiekt>();
    TTestPod* wPod = PodObiektu(w.get());
    // The longer loop is caught as well: w already holds wPod, so it cannot become a field of
    // wPod. The check must climb the parents, not just compare the two objects.
    EXPECT_EQ(Asercja([&] { wPod->WstawPole(0, w.get(), false); }),
              u"Błąd wstawienia pola 0 w TTestPod: obiekt nie może zawierać siebie"_qs);
    // The refused insertion left the old nested object in its slot.
    EXPECT_EQ(PodObiektu(o.get()), pod);

    // A child made under another parent moves over with its registration.
    auto inny = Utworz<TTestObiekt>();
    auto* dziecko = static_cast<TTestPod*>(TTestPod::Klasa.Create(inny.get()));
    EXPECT_TRUE(inny->MaRefOd(dziecko));
    // From here on pod is dangling and must not be used; dziecko has taken its place.
    o->WstawPole(3, dziecko, true);  // the old nested object is freed
    EXPECT_FALSE(inny->MaRefOd(dziecko));
    EXPECT_EQ(dziecko->GetRodzic(), o.get());
    // Now that the child sits in a slot, its path uses the field name Pod and not its class name.
    EXPECT_EQ(dziecko->DajSciezkeDoSiebie(), u"Pod"_qs);

    // A simple field is marked; an empty slot is not.
    auto* tekst = static_cast<TPoleString*>(TPoleString::Klasa.Create());
    // Written straight to the field while it has no owner, so no has-value mark exists yet; the
    // insertion below has to set it.
    tekst->Wartosc = u"w"_qs;
    o->WstawPole(8, tekst, true);
    EXPECT_TRUE(o->MaWartoscNr(8));
    // Inserting null empties the slot, so both the mark and the field are gone. The object owned
    // tekst, which must not be used afterwards.
    o->WstawPole(8, nullptr, true);
    EXPECT_FALSE(o->MaWartoscNr(8));
    EXPECT_FALSE(o->JestPoleNr(8, nullptr, false));
}

TEST(Obiekt, SizeCountsTheFieldsMade)
{
    auto o = Utworz<TTestObiekt>();
    // Taken as a baseline, since exact sizes depend on the platform; the test compares only
    // growth.
    const int64_t pusty = o->ZajmowanaPamiec();
    o->SetTekstowo(0, u"abc"_qs);
    const int64_t zPolem = o->ZajmowanaPamiec();
    EXPECT_GT(zPolem, pusty);
    PodObiektu(o.get())->SetTekstowo(0, u"abc"_qs);
    // The nested object's memory is counted in its owner's size, so a field made one level down
    // raises the total too.
    EXPECT_GT(o->ZajmowanaPamiec(), zPolem);
}

}  // namespace
