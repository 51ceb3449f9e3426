// Text and Boolean fields.
#include "TestSupport.h"
#include "TypyPolBazowe.h"

using qv::test::MessageOf;

namespace {

TEST(TPoleBoolean, ReadsBooleanWordsAndIntegers)
{
    struct Przypadek {
        const char16_t* tekst;
        bool wartosc;
    };
    // Words are read in small, capital or mixed letters, but the single letters count only as
    // capitals: "T" is true, while "t" is refused further down. Any integer other than 0 is true,
    // including -1, and an empty text is false.
    const Przypadek przypadki[] = {
        {u"tak", true}, {u"TAK", true}, {u"Tak", true}, {u"yes", true}, {u"YES", true}, {u"true", true},
        {u"1", true},   {u"T", true},   {u"Y", true},   {u"2", true},   {u"-1", true},  {u"nie", false},
        {u"No", false}, {u"0", false},  {u"N", false},  {u"F", false},  {u"", false},   {u"FALSE", false},
    };
    auto b = qv::Utworz<TPoleBoolean>();
    for (const auto& p : przypadki) {
        // The field first gets the opposite value, so a write that did nothing would fail the
        // check.
        b->Wartosc = !p.wartosc;
        b->SetJakoString(QString::fromUtf16(p.tekst));
        EXPECT_EQ(b->Wartosc, p.wartosc) << QString::fromUtf16(p.tekst).toStdString();
    }
    b->Wartosc = true;
    EXPECT_EQ(MessageOf<QVException>([&] { b->SetJakoString(u"t"_qs); }), u"błędna wartość boolean = \"t\""_qs);
    // The refused "t" leaves the earlier value in place.
    EXPECT_TRUE(b->Wartosc);
}

TEST(TPoleBoolean, GivesItsLetterAndBooleanVariant)
{
    auto b = qv::Utworz<TPoleBoolean>();
    // A new field is false, shown as "N", and this is also its default value.
    EXPECT_EQ(b->GetJakoString(), u"N"_qs);
    EXPECT_TRUE(b->MaDefWartosc());
    b->SetJakoVariant(Variant(true));
    EXPECT_EQ(b->GetJakoString(), u"T"_qs);
    EXPECT_EQ(b->GetJakoVariant().VarType(), varBoolean);
    b->SetJakoVariant(Variant(u"Nie"_qs));
    EXPECT_FALSE(b->Wartosc);
    b->SetJakoVariant(Variant(3));
    EXPECT_TRUE(b->Wartosc);
    // The first part of the mask stands for true and the second for false. Neither value reaches
    // the third part, and a mask without a second part gives false an empty text.
    EXPECT_EQ(b->WartWgMaski(u"tak;nie;brak"_qs, nullptr), u"tak"_qs);
    b->Wartosc = false;
    EXPECT_EQ(b->WartWgMaski(u"tak;nie;brak"_qs, nullptr), u"nie"_qs);
    EXPECT_EQ(b->WartWgMaski(u"X"_qs, nullptr), QString());
    auto t = qv::Utworz<TPoleBoolean>();
    t->Wartosc = true;
    // False sorts before true.
    EXPECT_EQ(b->Porownaj(t.get(), nullptr), -1);
    EXPECT_EQ(t->Porownaj(b.get(), nullptr), 1);
}

TEST(TPoleString, ComparesInTheCodePage1250Order)
{
    struct Przypadek {
        const char16_t* a;
        const char16_t* b;
        int wynik;
    };
    // Case is ignored for the plain Latin letters only. The Polish letters sort by their code page
    // 1250 bytes: Z is 5A, "Ą" A5, "Ż" AF and "ą" B9, so "Ą" comes after Z and "ą" does not equal
    // "Ą". A text that is the start of another sorts before it.
    const Przypadek przypadki[] = {
        {u"ala", u"ALA", 0}, {u"Ą", u"Z", 1}, {u"Ą", u"Ż", -1}, {u"ą", u"Ą", 1}, {u"ab", u"abc", -1},
    };
    auto a = qv::Utworz<TPoleString>();
    auto b = qv::Utworz<TPoleString>();
    for (const auto& p : przypadki) {
        a->Wartosc = QString::fromUtf16(p.a);
        b->Wartosc = QString::fromUtf16(p.b);
        EXPECT_EQ(a->Porownaj(b.get(), nullptr), p.wynik)
            << a->Wartosc.toStdString() << " " << b->Wartosc.toStdString();
    }
    // A comparer brings its own case rule and locale.
    a->Wartosc = u"ala"_qs;
    b->Wartosc = u"ALA"_qs;
    TPorownywaczDanych wazny(nullptr, nullptr, rpWszystkiePola, rlRozmLiterWazny, 0, tprRefJakoWskazn);
    // The same pair was equal without a comparer. With case significant, the small "a" sorts after
    // the capital.
    EXPECT_EQ(a->Porownaj(b.get(), &wazny), 1);
}

TEST(TPoleString, TakesVariantsAndFormatsByATextPattern)
{
    auto s = qv::Utworz<TPoleString>();
    s->SetJakoVariant(Variant(12));
    EXPECT_EQ(s->Wartosc, u"12"_qs);
    EXPECT_EQ(s->GetJakoVariant().VarType(), varUString);
    EXPECT_FALSE(s->MaDefWartosc());
    EXPECT_EQ(s->WartWgMaski(QString(), nullptr), u"12"_qs);
    EXPECT_EQ(s->WartWgMaski(u"[%s]"_qs, nullptr), u"[12]"_qs);
    // The width pads on the left: three spaces and "12" make five characters, and the bar shows
    // where the field ends.
    EXPECT_EQ(s->WartWgMaski(u"%5s|"_qs, nullptr), u"   12|"_qs);
    s->ZerujDane();
    EXPECT_TRUE(s->MaDefWartosc());
}

TEST(TPoleRawByteString, KeepsBytesAndReplacesMissingCharacters)
{
    auto r = qv::Utworz<TPoleRawByteString>();
    // The euro sign is the single byte 80 in code page 1250. The Cyrillic letter has no place
    // there and becomes a question mark, so the loss is silent and no exception is thrown.
    r->SetJakoString(u"€Ж"_qs);
    EXPECT_EQ(r->Wartosc, QByteArray("\x80?"));
    r->SetJakoQVAnsiString(QByteArray("\x81\xFF"));
    EXPECT_EQ(r->Wartosc, QByteArray("\x81\xFF"));
    EXPECT_EQ(r->GetJakoQVAnsiString(), QByteArray("\x81\xFF"));
    // Byte 81 has no character in code page 1250 and is shown as the control character of the same
    // number, while FF is the dot above, U+02D9. The stored bytes themselves stay as given.
    EXPECT_EQ(r->GetJakoString(), u"\u0081\u02D9"_qs);
    EXPECT_EQ(r->GetJakoVariant().VarType(), varString);

    auto a = qv::Utworz<TPoleRawByteString>();
    auto b = qv::Utworz<TPoleRawByteString>();
    a->Wartosc = "abc";
    b->Wartosc = "ABC";
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
    TPorownywaczDanych wazny(nullptr, nullptr, rpWszystkiePola, rlRozmLiterWazny, 0, tprRefJakoWskazn);
    EXPECT_EQ(a->Porownaj(b.get(), &wazny), 1);
    b->Wartosc = "ab";
    // With the common start equal, the longer value is the greater one.
    EXPECT_EQ(a->Porownaj(b.get(), &wazny), 1);
}

TEST(TPoleWideString, ShowsItsUtf8BytesAsText)
{
    auto w = qv::Utworz<TPoleWideString>();
    w->Wartosc = u"ą€"_qs;
    // UTF-8 C4 85 E2 82 AC, each byte a code-page-1250 character.
    EXPECT_EQ(w->GetJakoQVAnsiString(), QByteArray("\xC4\x85\xE2\x82\xAC"));
    EXPECT_EQ(w->GetJakoString(), u"Ä…â‚¬"_qs);
    // Writing back the text the field gave must decode it again. Storing the five shown characters
    // as they are would not bring back the two original ones.
    w->SetJakoString(w->GetJakoString());
    EXPECT_EQ(w->Wartosc, u"ą€"_qs);
    EXPECT_EQ(w->GetJakoVariant().VarType(), varOleStr);
    // Ordinal order, case ignored without a comparer.
    auto v = qv::Utworz<TPoleWideString>();
    v->Wartosc = u"Z"_qs;
    w->Wartosc = u"ą"_qs;
    // U+0105 is greater than U+005A, so "ą" sorts after "Z".
    EXPECT_EQ(w->Porownaj(v.get(), nullptr), 1);
    v->Wartosc = u"Ą"_qs;
    // "ą" is U+0105 and "Ą" U+0104, and they still differ, so ignoring case does not reach this
    // pair.
    EXPECT_EQ(w->Porownaj(v.get(), nullptr), 1);
}

TEST(PolaTekstowe, MaskTheirTextFaceAndClear)
{
    struct Przypadek {
        const TKlasaPola* klasa;
        const char16_t* tekst;
        const char16_t* wgMaski;
    };
    // The wide kind's text face is its UTF-8 bytes, not its characters.
    for (const auto& p :
         {Przypadek{&TPoleString::Klasa, u"ą", u"[ą]"}, Przypadek{&TPoleRawByteString::Klasa, u"ąЖ", u"[ą?]"},
          Przypadek{&TPoleWideString::Klasa, u"Ä…", u"[Ä…]"}}) {
        const std::string nazwa = p.klasa->ClassName().toStdString();
        qv::Wlasny<TPole> t(p.klasa->Create());
        // Each kind gets its text in the form it shows. The wide field takes "Ä…", the bytes C4 85
        // that stand for "ą", and the byte field turns the letter missing from code page 1250 into
        // "?".
        t->SetJakoString(QString::fromUtf16(p.tekst));
        EXPECT_EQ(t->WartWgMaski(u"[%s]"_qs, nullptr), QString::fromUtf16(p.wgMaski)) << nazwa;
        EXPECT_FALSE(t->MaDefWartosc()) << nazwa;
        t->ZerujDane();
        EXPECT_TRUE(t->MaDefWartosc()) << nazwa;
        // A cleared field still goes through the mask, so the brackets remain around an empty
        // text.
        EXPECT_EQ(t->WartWgMaski(u"[%s]"_qs, nullptr), u"[]"_qs) << nazwa;
    }
}

TEST(PolaTekstowe, CopyTheirValues)
{
    auto s = qv::Utworz<TPoleString>();
    auto t = qv::Utworz<TPoleString>();
    s->Wartosc = u"źdźbło"_qs;
    t->KopiujDane(s.get(), nullptr);
    EXPECT_EQ(t->Wartosc, s->Wartosc);
    EXPECT_EQ(t->Porownaj(s.get(), nullptr), 0);
    auto w = qv::Utworz<TPoleWideString>();
    // Copying needs a source of the same kind. A String field does not fit a WideString field,
    // although both hold text, and the call ends in an assertion.
    EXPECT_THROW(w->KopiujDane(s.get(), nullptr), EAssertionFailed);
}

}  // namespace
