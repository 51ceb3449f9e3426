// Plugged and unplugged fields, descriptions, partial texts and fingerprints.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"
#include "QVFunUTF8.h"

using qv::Utworz;
using qv::test::Asercja;
using qv::test::MessageOf;

namespace {

// WykonajPoWpieciu lends a field to a slot of another object for the length of one action.
// Afterwards the host must have its own field back, and the lent one its former parent and slot
// number.
TEST(WpinaniePol, APluggedObjectIsSeenDuringTheActionAndEverythingIsRestoredAfter)
{
    auto o = Utworz<TTestObiekt>();
    o->GetPod()->SetKod(u"własny"_qs);
    TPole* wlasny = o->DajPoleNr(3);
    auto obcyRodzic = Utworz<TTestObiekt>();
    // This pointer is borrowed: obcyRodzic still owns the field, so the test must not free it. The
    // text field made below has no parent and has to be freed by hand.
    auto* obcy = static_cast<TTestPod*>(obcyRodzic->DajPoleNr(3));
    obcy->SetKod(u"obcy"_qs);

    QString widziany;
    o->WykonajPoWpieciu(3, obcy, [&] { widziany = o->GetPod()->GetKod(); });
    EXPECT_EQ(widziany, u"obcy"_qs);
    EXPECT_EQ(o->NrTegoPola(wlasny), 3);
    EXPECT_TRUE(o->MaWartoscNr(3));
    EXPECT_EQ(obcy->GetRodzic(), obcyRodzic.get());
    EXPECT_EQ(obcyRodzic->NrTegoPola(obcy), 3);

    // A simple field plugged into a slot that had none: empty and unmarked after.
    auto* tekst = TPoleString::Klasa.Create(nullptr);
    static_cast<TPoleString*>(tekst)->Wartosc = u"t"_qs;
    o->WykonajPoWpieciu(0, tekst, [&] { widziany = o->GetNazwa(); });
    EXPECT_EQ(widziany, u"t"_qs);
    // Two things are undone separately: the field object in the slot and the mark that the slot
    // has a value. Either one left behind would make the object look filled.
    EXPECT_FALSE(o->JestPoleNr(0, nullptr, false));
    EXPECT_FALSE(o->MaWartoscNr(0));
    // An error of the action passes on after the field is back.
    o->SetNazwa(u"n"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { o->WykonajPoWpieciu(0, tekst, [] { throw QVException(u"x"_qs); }); }),
              u"x"_qs);
    EXPECT_EQ(o->GetNazwa(), u"n"_qs);
    tekst->Free();

    // Several at once; the lists must be as long.
    auto* t2 = TPoleString::Klasa.Create(nullptr);
    static_cast<TPoleString*>(t2)->Wartosc = u"u"_qs;
    // Numbers and fields are paired by position, 3 with obcy and 8 with t2, so the action reads
    // "obcy" and "u" together.
    o->WykonajPoWpieciu({3, 8}, {obcy, t2}, [&] { widziany = o->GetPod()->GetKod() + o->GetMoje_Pole(); });
    EXPECT_EQ(widziany, u"obcyu"_qs);
    EXPECT_EQ(o->NrTegoPola(wlasny), 3);
    EXPECT_FALSE(o->MaWartoscNr(8));
    // Two numbers against one field end in an assertion.
    EXPECT_EQ(Asercja([&] {
                  o->WykonajPoWpieciu({3, 8}, {obcy}, [] {});
              }),
              u"Błąd JakoStringPoWpieciu w TTestObiekt:\rróżna liczba pól"_qs);
    t2->Free();
}

// Each row pairs the plain writer with its plugged counterpart, so one loop can check that the
// format shows the lent value and that the object writes the same bytes before and after.
TEST(WpinaniePol, XMLAndJSONTextsShowThePluggedFieldAndLeaveTheObjectAsItWas)
{
    struct Przypadek {
        const char* nazwa;
        // Both members take the object as a parameter, because each row of the loop works on a new
        // one.
        std::function<QByteArray(TTestObiekt&)> zwykly;
        std::function<QByteArray(TTestObiekt&, TPole*)> poWpieciu;
    };
    const Przypadek przypadki[] = {
        {"XML", [](TTestObiekt& o) { return o.ZapiszWStringuXML(); },
         [](TTestObiekt& o, TPole* p) { return o.ZapiszWStringuXMLPoWpieciu(0, p); }},
        {"JSON", [](TTestObiekt& o) { return o.ZapiszWStringuJSON(); },
         [](TTestObiekt& o, TPole* p) { return o.ZapiszWStringuJSONPoWpieciu(0, p); }},
        {"XML, list form", [](TTestObiekt& o) { return o.ZapiszWStringuXML(); },
         [](TTestObiekt& o, TPole* p) { return o.ZapiszWStringuXMLPoWpieciu(std::vector<int16_t>{0}, {p}); }},
        {"JSON, list form", [](TTestObiekt& o) { return o.ZapiszWStringuJSON(); },
         [](TTestObiekt& o, TPole* p) { return o.ZapiszWStringuJSONPoWpieciu(std::vector<int16_t>{0}, {p}); }},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        auto o = Utworz<TTestObiekt>();
        o->SetNazwa(u"swojaNazwa"_qs);
        TPole* swoje = o->DajPoleNr(0);
        const QByteArray przed = p.zwykly(*o);
        auto* obce = static_cast<TPoleString*>(TPoleString::Klasa.Create(nullptr));
        obce->Wartosc = u"wpietaNazwa"_qs;

        const QByteArray tekst = p.poWpieciu(*o, obce);
        EXPECT_TRUE(tekst.contains("wpietaNazwa")) << tekst.constData();
        // The lent value has to replace the object's own, so finding the new name alone would not
        // be enough.
        EXPECT_FALSE(tekst.contains("swojaNazwa")) << tekst.constData();
        EXPECT_EQ(o->DajPoleNr(0), swoje);
        EXPECT_EQ(o->GetNazwa(), u"swojaNazwa"_qs);
        EXPECT_EQ(p.zwykly(*o), przed);
        obce->Free();
    }
}

// A reference field must also tell its target who holds it. If the holder were not set back after
// the action, freeing the target would clear the mark in the wrong object and leave wlasciciel
// claiming a value that is gone.
TEST(WpinaniePol, AReferencePluggedGetsItsOwnerAndMarkBack)
{
    auto o = Utworz<TTestObiekt>();
    auto wlasciciel = Utworz<TTestObiekt>();
    auto cel = Utworz<TTestObiekt>();
    wlasciciel->SetRef(static_cast<TObiektBazowy*>(cel.get()));
    auto* ref = static_cast<TPoleRefObiektu*>(wlasciciel->DajPoleNr(12));
    o->WykonajPoWpieciu(12, ref, [&] { EXPECT_TRUE(o->MaWartoscNr(12)); });
    EXPECT_EQ(ref->GetRodzic(), wlasciciel.get());
    EXPECT_TRUE(wlasciciel->MaWartoscNr(12));
    EXPECT_FALSE(o->MaWartoscNr(12));
    // Freeing the target afterwards clears the mark in the right holder.
    cel.reset();
    EXPECT_FALSE(wlasciciel->MaWartoscNr(12));
}

// Registration follows the parent: the host holds the child only while the action runs, then the
// original parent has it again. The child is freed before both objects, so a stale entry in the
// host would be reached when the host is destroyed.
TEST(WpinaniePol, APluggedRegisteredChildFreedFirstLeavesNoRegistrationBehind)
{
    auto rodzic = Utworz<TTestObiekt>();
    // Made with its parent, the child is in the parent's register.
    auto* dziecko = static_cast<TTestPod*>(TTestPod::Klasa.Create(rodzic.get()));
    ASSERT_TRUE(rodzic->MaRefOd(dziecko));
    auto gospodarz = Utworz<TTestObiekt>();
    gospodarz->WykonajPoWpieciu(3, dziecko, [&] { EXPECT_TRUE(gospodarz->MaRefOd(dziecko)); });
    EXPECT_FALSE(gospodarz->MaRefOd(dziecko));
    EXPECT_TRUE(rodzic->MaRefOd(dziecko));
    EXPECT_EQ(dziecko->GetRodzic(), rodzic.get());
    dziecko->Free();
    gospodarz.reset();  // under ASan: nothing left to touch the freed child
    EXPECT_FALSE(rodzic->MaJakiesRef());
}

TEST(WpinaniePol, AnActionThatFreesTheObject)
{
    // Raw creation is needed here, since the action frees the object itself and a smart pointer
    // would free it a second time. After the call neither o nor obcy may be touched.
    auto* o = static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create(nullptr));
    o->GetPod()->SetKod(u"k"_qs);
    auto* obcy = static_cast<TTestPod*>(TTestPod::Klasa.Create(nullptr));
    EXPECT_EQ(MessageOf<QVException>([&] { o->WykonajPoWpieciu(3, obcy, [&] { o->Free(); }); }),
              u"Błędne użycie WykonajPoWpieciu: zwolniono obiekt "_qs);
    // The plugged object went with the object; the field taken out was freed too (ASan).

    auto* o2 = static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create(nullptr));
    o2->GetPod()->SetKod(u"k"_qs);
    o2->SetNazwa(u"n"_qs);
    // When the action both frees the object and throws, the error about the freed object wins and
    // the action's own text is lost.
    EXPECT_EQ(MessageOf<QVException>([&] {
                  o2->WykonajPoWypieciu({0, 3}, [&] {
                      o2->Free();
                      throw QVException(u"zastąpiony"_qs);
                  });
              }),
              u"Błędne użycie WykonajPoWypieciu: zwolniono obiekt "_qs);
}

TEST(WpinaniePol, UnpluggedFields)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNr(4);
    TPole* nr = o->DajPoleNr(1);
    bool widzialPuste = false;
    EXPECT_EQ(MessageOf<QVException>([&] {
                  // During the action slot 1 has neither a field nor a mark, so SetNr(9) makes a
                  // new field there. The original comes back even though the action throws, and
                  // the number reads 4 again.
                  o->WykonajPoWypieciu(1, [&] {
                      widzialPuste = !o->MaWartoscNr(1) && !o->JestPoleNr(1, nullptr, false);
                      o->SetNr(9);  // made meanwhile: freed when the field goes back
                      throw QVException(u"błąd"_qs);
                  });
              }),
              u"błąd"_qs);
    EXPECT_TRUE(widzialPuste);
    EXPECT_EQ(o->DajPoleNr(1), nr);
    EXPECT_EQ(o->GetNr(), 4);
    EXPECT_TRUE(o->MaWartoscNr(1));

    // A field that does not exist: the action just runs and what it sets stays.
    o->WykonajPoWypieciu(5, [&] { o->SetTekstowo(5, u"1,5"_qs); });
    EXPECT_TRUE(o->MaWartoscNr(5));
    // In the list form it does not.
    o->WykonajPoWypieciu({1, 0}, [&] { o->SetNazwa(u"x"_qs); });
    EXPECT_FALSE(o->MaWartoscNr(0));
    EXPECT_EQ(o->GetNr(), 4);
}

TEST(WpinaniePol, PrimitivesReturnWhatTheSlotHeld)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNazwa(u"a"_qs);
    TPole* stare = o->DajPoleNr(0);
    auto* nowe = TPoleString::Klasa.Create(nullptr);
    // The address 1 is never followed. It only shows that WepnijPole overwrites the parent with
    // null when the new field had none.
    TObiektBazowy* rodzic = reinterpret_cast<TObiektBazowy*>(1);
    EXPECT_EQ(o->WepnijPole(0, nowe, false, rodzic), stare);
    EXPECT_EQ(rodzic, nullptr);
    // The last argument goes back into the slot and the field taken out is returned, so this call
    // reverses the one above.
    EXPECT_EQ(o->WypnijPole(0, nullptr, true, stare), nowe);
    EXPECT_EQ(o->GetNazwa(), u"a"_qs);
    // A number without a slot gives null and no error.
    EXPECT_EQ(o->WypnijPole(40, nullptr, false, nullptr), nullptr);
    // With p_ZwolnijCel the old field is freed.
    EXPECT_EQ(o->WepnijPole(0, nowe, true, rodzic), nullptr);
    EXPECT_EQ(o->DajPoleNr(0), nowe);
}

// The default description leaves out the nested object even when it is filled; it appears only
// when its number is listed. The listed form follows the order of the list, so 8 comes before 3,
// and slot 2 is skipped because it has no value.
TEST(WpinaniePol, Descriptions)
{
    auto o = Utworz<TTestObiekt>();
    EXPECT_EQ(o->OpisTekstowy(), QString());
    o->SetNazwa(u"abc"_qs);
    o->SetNr(5);
    o->GetPod()->SetKod(u"k"_qs);
    o->SetMoje_Pole(u"z"_qs);
    EXPECT_EQ(o->OpisTekstowy(), u"Nazwa: abc; Nr: 5; Moje  pole: z"_qs);
    EXPECT_EQ(o->OpisTekstowyPol({8, 3, 2}), u"Moje  pole: z; Pod: Kod: k"_qs);
    EXPECT_EQ(o->OpisTekstowyOprocz({0, 8}), u"Nr: 5"_qs);
    EXPECT_EQ(o->OpisTekstowyWide(), o->OpisTekstowy());
}

TEST(WpinaniePol, PartialTextsAndFingerprintsKeepOnlyTheChosenFields)
{
    auto o = Utworz<TTestObiekt>();
    EXPECT_EQ(o->JakoStringPol({0}), QString());  // no value: no text
    // Fields are chosen by integer numbers only. A name or a floating-point number is refused with
    // an exception and not converted.
    EXPECT_EQ(MessageOf<QVException>([&] { o->JakoStringPol({u"Nazwa"_qs}); }), u"OBW: Błędny typ indeksu"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { o->DajWyroznikOprocz({1.0}); }), u"OBW: Błędny typ indeksu"_qs);

    // The same filling is used for all the objects below, so a difference in text or fingerprint
    // can come only from the change under test.
    auto wypelnij = [](TTestObiekt& t) {
        t.SetNazwa(u"abc"_qs);
        t.SetNr(5);
        t.SetChwilowe(u"chwila"_qs);
        t.GetPod()->SetKod(u"k"_qs);
    };
    wypelnij(*o);

    // All but none is the whole stored text; nothing listed keeps only the frame.
    EXPECT_EQ(o->JakoStringOprocz({}), o->GetJakoString());
    EXPECT_EQ(o->JakoStringPol({7}), o->JakoStringPol({}));  // a field without a value counts as unlisted
    EXPECT_EQ(o->JakoQVAnsiStringPol({0, 3}), KonwertujNaPolskiAnsi(o->JakoStringPol({0, 3})));
    const QString pol = o->JakoStringPol({0, 3, 10});
    EXPECT_TRUE(pol.contains(u"Nazwa=\"abc\""_qs)) << pol.toStdString();
    EXPECT_TRUE(pol.contains(u"Kod="_qs)) << pol.toStdString();  // nested objects go whole
    EXPECT_FALSE(pol.contains(u"Nr="_qs)) << pol.toStdString();
    EXPECT_FALSE(pol.contains(u"chwila"_qs)) << pol.toStdString();  // transient fields never
    const QString oprocz = o->JakoStringOprocz({0, 3});
    EXPECT_TRUE(oprocz.contains(u"Nr=5"_qs)) << oprocz.toStdString();
    EXPECT_FALSE(oprocz.contains(u"Nazwa="_qs) || oprocz.contains(u"Kod="_qs) || oprocz.contains(u"chwila"_qs))
        << oprocz.toStdString();
    EXPECT_EQ(o->DajWyroznikOprocz({}), o->DajWyroznikObiektu());

    // A change outside the chosen fields changes nothing; a chosen one does.
    struct Zmiana {
        const char* opis;
        std::function<void(TTestObiekt&)> zmien;
        bool wNazwie;  // changes the text/fingerprint of field 0 alone
    };
    const Zmiana zmiany[] = {
        {"listed field", [](TTestObiekt& t) { t.SetNazwa(u"inna"_qs); }, true},
        {"unlisted field", [](TTestObiekt& t) { t.SetNr(6); }, false},
        {"transient field", [](TTestObiekt& t) { t.SetChwilowe(u"inne"_qs); }, false},
        {"nested object", [](TTestObiekt& t) { t.GetPod()->SetKod(u"m"_qs); }, false},
    };
    for (const Zmiana& z : zmiany) {
        SCOPED_TRACE(z.opis);
        auto t = Utworz<TTestObiekt>();
        wypelnij(*t);
        const QString tekst = t->JakoStringPol({0});
        const uint32_t wyr = t->DajWyroznikPol({0});
        // Leaving out slots 0 and 10 leaves the number and the nested object among the filled
        // fields. This fingerprint must therefore react to exactly the changes that the one for
        // field 0 ignores, apart from the transient field, which counts in neither.
        const uint32_t wyrOprocz = t->DajWyroznikOprocz({0, 10});
        z.zmien(*t);
        EXPECT_EQ(t->JakoStringPol({0}) != tekst, z.wNazwie);
        EXPECT_EQ(t->DajWyroznikPol({0}) != wyr, z.wNazwie);
        // The description is wrapped in std::string because comparing two char pointers would
        // compare addresses and not the texts.
        EXPECT_EQ(t->DajWyroznikOprocz({0, 10}) != wyrOprocz, !z.wNazwie && std::string(z.opis) != "transient field");
    }
}

}  // namespace
