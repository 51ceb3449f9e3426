// Value access of objects with numbered fields: typed accessors, generic
// access by number, lines, masks, and initialisation from lists.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::Wlasny;
using qv::test::Asercja;
using qv::test::MessageOf;

namespace {

// Checks reading and writing of an object's numbered fields by several routes: typed getters and
// setters, text and Variant access by number, single lines, masks, dotted name paths, and parallel
// lists of selectors and values. Two questions run through the tests: whether a field exists
// (JestPoleNr) and whether it holds a value (MaWartoscNr); a field can exist without a value.
// Refused calls are pinned down by their message, caught as an exception through MessageOf or as
// an assertion through Asercja. Objects are made inside each test, so the order of calls matters
// only within one test.
TEST(DostepDoPol, TypedAccessorsStoreMarkAndRead)
{
    auto cel = Utworz<TTestPod>();
    const TDateTime data = qv::test::DT(2024, 5, 6, 7, 8, 9);
    // utworzone is the expected answer of JestPoleNr for pole, oznaczone that of MaWartoscNr. They
    // are separate because an empty wide text creates field 11 without giving it a value, while an
    // empty text in field 0 creates nothing.
    struct Przypadek {
        const char* opis;
        std::function<void(TTestObiekt&)> ustaw;
        std::function<bool(TTestObiekt&)> odczyt;
        int16_t pole;
        bool utworzone;
        bool oznaczone;
    };
    const Przypadek przypadki[] = {
        {"text", [](TTestObiekt& o) { o.SetNazwa(u"abc"_qs); },
         [](TTestObiekt& o) { return o.GetNazwa() == u"abc"_qs; }, 0, true, true},
        {"empty text makes nothing", [](TTestObiekt& o) { o.SetNazwa(QString()); },
         [](TTestObiekt& o) { return o.GetNazwa().isEmpty(); }, 0, false, false},
        {"zero is a value", [](TTestObiekt& o) { o.SetNr(0); }, [](TTestObiekt& o) { return o.GetNr() == 0; }, 1, true,
         true},
        {"False is a value", [](TTestObiekt& o) { o.SetFlaga(false); }, [](TTestObiekt& o) { return !o.GetFlaga(); }, 2,
         true, true},
        {"byte", [](TTestObiekt& o) { o.SetBajt(uint8_t(255)); }, [](TTestObiekt& o) { return o.GetBajt() == 255; }, 9,
         true, true},
        {"date and time", [&](TTestObiekt& o) { o.SetData(data); }, [&](TTestObiekt& o) { return o.GetData() == data; },
         6, true, true},
        {"empty wide text makes the field", [](TTestObiekt& o) { o.SetSzeroki(QString()); },
         [](TTestObiekt& o) { return o.GetSzeroki().isEmpty(); }, 11, true, false},
        {"wide text", [](TTestObiekt& o) { o.SetSzeroki(u"ż"_qs); },
         [](TTestObiekt& o) { return o.GetSzeroki() == u"ż"_qs; }, 11, true, true},
        {"pointer", [&](TTestObiekt& o) { o.SetWsk(cel.get()); },
         [&](TTestObiekt& o) { return o.GetWsk() == cel.get() && !cel->MaRefOd(o.GetPola(4)); }, 4, true, true},
        {"no pointer", [](TTestObiekt& o) { o.SetWsk(static_cast<TObiektBazowy*>(nullptr)); },
         [](TTestObiekt& o) { return o.GetWsk() == nullptr; }, 4, false, false},
        {"reference registers", [&](TTestObiekt& o) { o.SetRef(cel.get()); },
         [&](TTestObiekt& o) { return o.GetRef() == cel.get() && cel->MaRefOd(o.GetPola(12)); }, 12, true, true},
        {"a getter makes nothing", [](TTestObiekt&) {}, [](TTestObiekt& o) { return o.GetKwota() == 0.0; }, 5, false,
         false},
    };
    for (const auto& p : przypadki) {
        // A new object per row, since a field left by an earlier row would spoil the check that
        // nothing was created.
        auto o = Utworz<TTestObiekt>();
        p.ustaw(*o);
        // The getter runs before the existence check on purpose: a getter that created its field
        // would then show up in the rows expecting none.
        EXPECT_TRUE(p.odczyt(*o)) << p.opis;
        EXPECT_EQ(o->JestPoleNr(p.pole, nullptr, false), p.utworzone) << p.opis;
        EXPECT_EQ(o->MaWartoscNr(p.pole), p.oznaczone) << p.opis;
    }
}

TEST(DostepDoPol, TypedAccessorsRefuseWrongCalls)
{
    auto o = Utworz<TTestObiekt>();
    // Starting from true makes the check after the refused write meaningful, because a flag that
    // was never set also reads as false.
    o->SetFlaga(true);
    EXPECT_EQ(MessageOf<QVException>([&] { o->SetWartBoolean(2, 2); }), u"błędna wartość boolean = 2"_qs);
    EXPECT_TRUE(o->GetFlaga());
    EXPECT_EQ(MessageOf<QVException>([&] { o->SetWartInteger(7, 1); }), u"TTestObiekt: Błędny nr pola = 7 w "_qs);
    // A declared field of another type ends in an assertion naming both types, whereas the
    // undeclared number 7 above raises a QVException.
    EXPECT_EQ(Asercja([&] { o->GetWartInteger(2); }),
              u"TTestObiekt: pole 2 jest typu TPoleBoolean, a nie TPoleInteger"_qs);
    EXPECT_EQ(Asercja([&] { o->SetWartInteger(0, 1); }),
              u"TTestObiekt: pole 0 jest typu TPoleString, a nie TPoleInteger"_qs);
    // Passes both when field 0 was never created and when it exists without a value; only a stored
    // value would fail.
    EXPECT_FALSE(o->JestPoleNr(0, nullptr, false) && o->MaWartoscNr(0));
}

TEST(DostepDoPol, EverySetterReportsTheChange)
{
    auto o = Utworz<TTestObiektTS>();
    std::vector<int16_t> zmiany;
    o->PoZmianie = [&](int16_t n) { zmiany.push_back(n); };
    o->SetNazwa(u"a"_qs);
    o->SetNr(3);
    o->SetTekstowo(7, u"x"_qs);  // undeclared: nothing stored, still reported
    // An empty Variant takes the value away from field 1, and this is reported like a write. Hence
    // 1 appears twice in the expected list, and the field ends without a value.
    o->SetVariantowo(1, Variant());
    EXPECT_EQ(zmiany, (std::vector<int16_t>{0, 1, 7, 1}));
    EXPECT_FALSE(o->MaWartoscNr(1));
}

TEST(DostepDoPol, GenericAccessParsesAndFormats)
{
    struct Przypadek {
        int16_t pole;
        const char16_t* wpisany;
        const char16_t* odczytany;
    };
    // Text in and text out may differ: the boolean field accepts "Tak" but gives back "T". 255 is
    // the upper limit of the byte field.
    const Przypadek przypadki[] = {
        {0, u"Łódź", u"Łódź"},
        {1, u"-12", u"-12"},
        {2, u"Tak", u"T"},
        {9, u"255", u"255"},
    };
    for (const auto& p : przypadki) {
        auto o = Utworz<TTestObiekt>();
        o->SetTekstowo(p.pole, QString::fromUtf16(p.wpisany));
        EXPECT_EQ(o->GetTekstowo(p.pole), QString::fromUtf16(p.odczytany)) << p.pole;
        EXPECT_EQ(o->GetTekstowoWide(p.pole), QString::fromUtf16(p.odczytany)) << p.pole;
        EXPECT_TRUE(o->MaWartoscNr(p.pole)) << p.pole;
    }
    auto o = Utworz<TTestObiekt>();
    // Field 1 of a new object has no value, and generic access shows that as an empty Variant,
    // where the typed getter would give 0.
    EXPECT_TRUE(o->GetVariantowo(1).IsEmpty());
    o->SetTekstowoAnsi(0, QByteArray("\xbf\xf3\xb3w"));  // "żółw" in code page 1250
    EXPECT_EQ(o->GetNazwa(), u"żółw"_qs);
    EXPECT_EQ(o->GetTekstowoAnsi(0), QByteArray("\xbf\xf3\xb3w"));
    o->SetTekstowoWide(1, u"5"_qs);
    EXPECT_EQ(o->GetNr(), 5);
    // Field 7 is not declared, so the text is dropped without an error and the last used field
    // stays 1.
    o->SetTekstowoWide(7, u"x"_qs);
    EXPECT_EQ(o->OstUzywanePole(), 1);

    // A value the field refuses: the error passes, or the field is cleared.
    EXPECT_THROW(o->SetTekstowo(9, u"256"_qs), Exception);
    // Gives field 9 a value first, so that the next lines prove the refused "256" cleared it and
    // did not merely leave an empty field empty.
    o->SetBajt(uint8_t(1));
    EXPECT_FALSE(o->WpiszLubZeruj(9, u"256"_qs));
    EXPECT_FALSE(o->MaWartoscNr(9));
    EXPECT_TRUE(o->WpiszLubZeruj(9, u"7"_qs));
    EXPECT_EQ(o->GetBajt(), 7);

    o->WpiszTrueLubZeruj(2, true);
    EXPECT_TRUE(o->GetFlaga());
    // False here removes the value, unlike SetFlaga(false), which stores false as a value of its
    // own.
    o->WpiszTrueLubZeruj(2, false);
    EXPECT_FALSE(o->MaWartoscNr(2));
    EXPECT_EQ(Asercja([&] { o->WpiszTrueLubZeruj(1, true); }), u"TTestObiekt: pole 1 nie jest typu TPoleBoolean"_qs);
}

TEST(DostepDoPol, LinesOfATextField)
{
    auto o = Utworz<TTestObiekt>();
    // Mixes both line endings on purpose: CR LF and a bare LF each end a line. Lines count from 1,
    // and numbers outside 1 to 3 read as empty text.
    o->SetNazwa(u"a\r\nb\nc"_qs);
    struct Przypadek {
        int nr;
        const char16_t* linia;
    };
    const Przypadek przypadki[] = {{0, u""}, {1, u"a"}, {2, u"b"}, {3, u"c"}, {4, u""}};
    for (const auto& p : przypadki) EXPECT_EQ(o->GetLiniaPola(0, p.nr), QString::fromUtf16(p.linia)) << p.nr;

    o->SetLiniaPola(8, 3, u"c"_qs);
    EXPECT_EQ(o->GetTekstowo(8), u"\r\n\r\nc\r\n"_qs);
    EXPECT_TRUE(o->MaWartoscNr(8));
    o->SetLiniaPola(8, 1, u"a"_qs);
    EXPECT_EQ(o->GetTekstowo(8), u"a\r\n\r\nc\r\n"_qs);
    // Line number 0 is ignored before the field is touched, so field 11 is not even created.
    o->SetLiniaPolaWide(11, 0, u"x"_qs);
    EXPECT_FALSE(o->JestPoleNr(11, nullptr, false));
    o->SetLiniaPolaWide(11, 2, u"x"_qs);
    EXPECT_EQ(o->GetLiniaPolaWide(11, 2), u"x"_qs);
    o->SetLiniaPolaWide(11, 1, u"żółw"_qs);
    EXPECT_EQ(o->GetSzeroki(), u"żółw\r\nx\r\n"_qs);
    // Unlike SetTekstowo, which drops a text for field 7, writing a line to an undeclared field
    // raises an exception.
    EXPECT_EQ(MessageOf<QVException>([&] { o->SetLiniaPola(7, 1, u"x"_qs); }),
              u"TTestObiekt: Błędny nr pola = 7 w "_qs);
}

TEST(DostepDoPol, MasksAndPaths)
{
    auto o = Utworz<TTestObiekt>();
    // The parts of a boolean's mask stand for true, false and no value. With the flag unset the
    // third part is used, unless the third argument supplies a text, which then wins over "brak".
    EXPECT_EQ(o->WgMaski(2, u"Tak;Nie;brak"_qs, QString(), nullptr), u"brak"_qs);
    EXPECT_EQ(o->WgMaski(2, u"?Tak;Nie"_qs, QString(), nullptr), QString());
    EXPECT_EQ(o->WgMaski(2, u"Tak;Nie;brak"_qs, u"-"_qs, nullptr), u"-"_qs);
    EXPECT_EQ(o->WgMaski(1, u"0"_qs, QString(), nullptr), QString());
    o->SetFlaga(true);
    // Once the flag has a value, the replacement text "-" no longer plays a part.
    EXPECT_EQ(o->WgMaski(2, u"Tak;Nie;brak"_qs, u"-"_qs, nullptr), u"Tak"_qs);

    o->GetPod()->SetIle(4);
    // A path goes by field names joined with dots. A path ending at an object gives that object's
    // text, and an unknown name gives an empty Variant, not an error.
    EXPECT_EQ(o->DajJakoVariant(u"Pod.Ile"_qs).AsInteger(), 4);
    EXPECT_EQ(o->DajJakoVariant(u"Pod"_qs).AsString(), u"Ile: 4"_qs);
    EXPECT_TRUE(o->DajJakoVariant(u"Brak"_qs).IsEmpty());
}

TEST(DostepDoPol, ObjectsAreFilledFromListsOfFieldsAndValues)
{
    auto cel = Utworz<TTestPod>();
    cel->SetKod(u"k"_qs);
    // Selectors and values pair up by position; a selector is a field number or a name path. The
    // same cel is stored as a pointer in fields 4 and 12 but copied into field 3, the nested
    // object.
    Wlasny<TTestObiekt> o(static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create(
        {TVarRec(0), TVarRec(u"Pod.Ile"_qs), TVarRec(2), TVarRec(4), TVarRec(12), TVarRec(13 - 10)},
        {TVarRec(u"nazwa"_qs), TVarRec(5), TVarRec(true), TVarRec(cel.get()), TVarRec(cel.get()),
         TVarRec(cel.get())})));
    EXPECT_EQ(o->GetNazwa(), u"nazwa"_qs);
    EXPECT_EQ(o->GetPod()->GetKod(), u"k"_qs);  // the object copied into the nested one
    // Pairs are applied in order: 5 first went to Pod.Ile, then the copy of cel, which has no Ile,
    // replaced the nested object's contents.
    EXPECT_EQ(o->GetPod()->GetIle(), 0);
    EXPECT_TRUE(o->GetFlaga());
    EXPECT_EQ(o->GetWsk(), cel.get());
    EXPECT_EQ(o->GetRef(), cel.get());

    // An error names the class and the selector; what was stored stays.
    EXPECT_EQ(MessageOf<Exception>([&] {
                  // Field 1 takes 8 before "300" is refused by the byte field, and that first
                  // write is not undone. The 17 characters compared are exactly the class, the
                  // field name and the colon.
                  o->WpiszDane({TVarRec(1), TVarRec(u"Bajt"_qs)}, {TVarRec(8), TVarRec(u"300"_qs)});
              }).left(17),
              u"TTestObiekt.Bajt:"_qs);
    EXPECT_EQ(o->GetNr(), 8);

    struct Przypadek {
        TVarRec wartosc;
        const char16_t* blad;
    };
    auto tekst = Utworz<TPoleString>();
    const int gdziekolwiek = 0;
    const Przypadek bledy[] = {
        {TVarRec::Pointer(&gdziekolwiek), u"Błąd inicjalizacji w TTestObiekt:\rźródło danych jest typu Pointer"},
        {TVarRec(static_cast<TObject*>(tekst.get())),
         u"Błąd inicjalizacji w TTestObiekt:\rpróba wpisania wartości typu TPoleString do pola Nr"},
        {TVarRec::Class(&TTestPod::Klasa), u"WD: Błędny typ wartości 8"},
    };
    for (const auto& p : bledy)
        EXPECT_EQ(MessageOf<QVException>([&] { o->WpiszDaneDoPola(1, p.wartosc); }), QString::fromUtf16(p.blad));
    // A null pointer is accepted where a non-null one is refused, and it leaves field 1 without a
    // value.
    o->WpiszDaneDoPola(1, TVarRec::Pointer(nullptr));
    EXPECT_FALSE(o->MaWartoscNr(1));

    // Inicjuj drops the earlier contents before filling, unlike WpiszDane, which adds to them:
    // field 0 held "nazwa" and is now without a value.
    o->Inicjuj({TVarRec(9)}, {TVarRec(3)});
    EXPECT_EQ(o->GetBajt(), 3);
    EXPECT_FALSE(o->MaWartoscNr(0));
    EXPECT_EQ(o->OstUzywanePole(), 9);
}

}  // namespace
