// The JSON form: the document's exact text, what a standard JSON parser
// makes of it, reading back, skipping and refusals.
#include "FormaJSON.h"

#include "CodePages.h"
#include "KlasyForm.h"
#include "KonfiguracjaTestowa.h"
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using qv::Utworz;
using qv::Wlasny;
using qv::test::DT;
using qv::test::MessageOf;
using qv::test::TeSameDane;

namespace {

// Fixes the exact JSON text that objects, lists and configurations are written as, and checks what
// comes back. Documents usually go three ways: comparison with the expected text, parsing by Qt
// through JSONQt to show they are valid JSON for others, and reading into a new object compared by
// TeSameDane. Later tests feed hand-written documents to the reader, first those it tolerates,
// then those it must refuse with a given message. The fixture registers the configuration classes
// once, before its first test.
class FormaJSON : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::test::RejestrujKonfiguracjeTestowa(); }
};

// Qt's parser takes the whole document; its object.
QJsonObject JSONQt(const QByteArray& p_Dokument)
{
    QJsonParseError blad{};
    const QJsonDocument d = QJsonDocument::fromJson(p_Dokument, &blad);
    // A failed parse is recorded without stopping the test, and the function then returns an empty
    // object. Calls that ignore the result still make this check.
    EXPECT_EQ(blad.error, QJsonParseError::NoError)
        << blad.errorString().toStdString() << " in " << p_Dokument.constData();
    return d.object();
}

TEST_F(FormaJSON, DocumentText)
{
    auto p = Utworz<TTestPod>();
    p->SetIle(1);
    p->SetKod(QStringLiteral("x"));
    // Members follow field numbers, not the order of the setters: Ile was set first but comes
    // second. The type name opens the document unless the second argument is true, as in the next
    // check.
    EXPECT_EQ(p->ZapiszWStringuJSON(), "{\"_type_\":\"TTestPod\",\r\n\"Kod\":\"x\",\r\n\"Ile\":1\r\n}");
    EXPECT_EQ(p->ZapiszWStringuJSON(false, true), "{\r\n\"Kod\":\"x\",\r\n\"Ile\":1\r\n}");

    auto pusty = Utworz<TTestPod>();
    EXPECT_EQ(pusty->ZapiszWStringuJSON(), "{\"_type_\":\"TTestPod\"\r\n}");
    pusty->DajPoleNr(1);  // made, without a value
    // The function passed last picks fields by number. Field 1 exists without a value, and being
    // picked gets it written as null, while the plain call above wrote no member for this object.
    EXPECT_EQ(pusty->ZapiszWStringuJSON(false, false, [](const TObiektBazowy*, int16_t n) { return n == 1; }),
              "{\"_type_\":\"TTestPod\",\r\n\"Ile\":null\r\n}");

    p->SetKod(QStringLiteral("a\tb\"c\\/ż\x01"));
    const QByteArray dokument = p->ZapiszWStringuJSON();
    EXPECT_TRUE(dokument.contains("\"Kod\":\"a\\tb\\\"c\\\\/\xC5\xBC\\u0001\"")) << dokument.constData();
    EXPECT_EQ(JSONQt(dokument).value(QStringLiteral("Kod")).toString(), QStringLiteral("a\tb\"c\\/ż\x01"));
}

TEST_F(FormaJSON, EveryKindOfValueReadsBackAndParses)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNazwa(QStringLiteral("ab"));
    o->SetNr(-5);
    o->SetFlaga(true);
    o->GetPod()->SetKod(QStringLiteral("k"));
    // Both links lead to the nested object. That is why Pod gets an "ID" member in the text below
    // and each link is written as that number.
    o->SetWsk(o->GetPod());
    o->SetRef(o->GetPod());
    static_cast<TPoleDouble*>(o->DajPoleNr(5))->Wartosc = 0.1;
    // Assigning Wartosc directly bypasses the setter, so the field has to be marked by hand as
    // holding a value.
    o->UstawMaWartoscNr(5, true);
    o->SetData(DT(2024, 3, 15));
    o->SetBajt(uint8_t(7));
    o->SetSzeroki(QStringLiteral("zażółć"));
    const QByteArray dokument = o->ZapiszWStringuJSON();
    EXPECT_EQ(dokument,
              "{\"_type_\":\"TTestObiekt\",\r\n\"Nazwa\":\"ab\",\r\n\"Nr\":-5,\r\n\"Flaga\":true,\r\n"
              "\"Pod\":{\"ID\":1,\r\n\"Kod\":\"k\"\r\n},\r\n\"Wsk\":1,\r\n\"Kwota\":0.1,\r\n"
              "\"Data\":\"2024-03-15T00:00:00\",\r\n\"Bajt\":7,\r\n\"Szeroki\":\"zażółć\",\r\n\"Ref\":1\r\n}");
    const QJsonObject qt = JSONQt(dokument);
    EXPECT_EQ(qt.value(QStringLiteral("Kwota")).toDouble(), 0.1);
    EXPECT_EQ(qt.value(QStringLiteral("Pod")).toObject().value(QStringLiteral("ID")).toInt(), 1);

    auto w = Utworz<TTestObiekt>();
    EXPECT_TRUE(w->WczytajZeStringuJSON(dokument));
    EXPECT_TRUE(TeSameDane(*w, *o));
    EXPECT_EQ(w->GetWsk(), w->GetPod());
    // The reference must register with the new tree's nested object, not merely point to it.
    EXPECT_TRUE(w->GetPod()->MaRefOd(w->DajPoleNr(12)));

    // A target outside the tree, and a number JSON cannot hold.
    auto obcy = Utworz<TTestPod>();
    o->SetWsk(obcy.get());
    static_cast<TPoleDouble*>(o->DajPoleNr(5))->Wartosc = std::nan("");
    // Two different outcomes: a link to an object outside the tree loses its whole member, while a
    // NaN keeps its member and is written as null.
    const QByteArray bezCelu = o->ZapiszWStringuJSON(false, true);
    EXPECT_FALSE(bezCelu.contains("\"Wsk\"")) << bezCelu.constData();
    EXPECT_TRUE(bezCelu.contains("\"Kwota\":null")) << bezCelu.constData();
    EXPECT_FALSE(JSONQt(bezCelu).isEmpty());
}

TEST_F(FormaJSON, ConfigurationRoundTrip)
{
    auto k = Utworz<TKonfigDalkom>();
    // Quotes, a line break and a non-ASCII letter in the name, with a port and a type at the ends
    // of their 16-bit ranges, are the values most easily damaged on the way.
    k->SetNazwaKonf(QStringLiteral("Sklep \"Ząb\"\r\n"));
    k->SetPobUruchom(true);
    k->GetOpcjeLogowFTP()->GetProxy()->SetPort(uint16_t(65535));
    k->GetOpcjeLogowFTP()->GetProxy()->SetTyp(int16_t(-32768));
    const QByteArray dokument = k->ZapiszWStringuJSON();
    EXPECT_FALSE(JSONQt(dokument).isEmpty());
    auto w = Utworz<TKonfigDalkom>();
    EXPECT_TRUE(w->WczytajZeStringuJSON(dokument));
    EXPECT_TRUE(TeSameDane(*w, *k));

    // The directory is deleted with its contents when this object goes out of scope, so it must
    // outlive both the write and the read.
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("k.json"));
    k->ZapiszWPlikuJSON(plik);
    auto zPliku = Utworz<TKonfigDalkom>();
    EXPECT_TRUE(zPliku->WczytajZPlikuJSON(plik));
    EXPECT_TRUE(TeSameDane(*zPliku, *k));
}

TEST_F(FormaJSON, ListsOfObjects)
{
    auto g = Utworz<TOpcjeGlowneDalkom>();
    g->SetCoIlePolaczZFTP(60);
    for (const char* nazwa : {"A", "B"})
        static_cast<TKonfigDalkom*>(g->GetListaKonfDalkom()->DodajObiekt(nullptr))
            ->SetNazwaKonf(QString::fromLatin1(nazwa));
    const QByteArray dokument = g->ZapiszWStringuJSON();
    // A list held in a field is written as a plain array, and its elements carry no type name.
    EXPECT_EQ(dokument,
              "{\"_type_\":\"TOpcjeGlowneDalkom\",\r\n\"CoIlePolaczZFTP\":60,\r\n\"ListaKonfDalkom\":[\r\n"
              "{\r\n\"NazwaKonf\":\"A\"\r\n},\r\n{\r\n\"NazwaKonf\":\"B\"\r\n}\r\n]\r\n}");
    EXPECT_FALSE(JSONQt(dokument).isEmpty());
    auto w = Utworz<TOpcjeGlowneDalkom>();
    EXPECT_TRUE(w->WczytajZeStringuJSON(dokument));
    EXPECT_TRUE(TeSameDane(*w, *g));

    const TListaKonfigDalkom& lista = *g->GetListaKonfDalkom();
    const QByteArray korzen = lista.ZapiszWStringuJSON();
    // As the root, a list needs room for its type name, so it becomes an object with the array
    // under "value".
    EXPECT_TRUE(korzen.startsWith("{\"_type_\":\"TListaKonfigDalkom\",\r\n\"value\":[")) << korzen.constData();
    EXPECT_FALSE(JSONQt(korzen).isEmpty());
    auto l = Utworz<TListaKonfigDalkom>();
    EXPECT_TRUE(l->WczytajZeStringuJSON(korzen));
    EXPECT_TRUE(TeSameDane(*l, lista));
    // l still holds the two elements read above, so an empty array must clear the list and not
    // just add nothing. Below, a single object in place of an array is read as a list of one.
    EXPECT_TRUE(l->WczytajZeStringuJSON("{\"_type_\":\"TListaKonfigDalkom\",\"value\":[]}"));
    EXPECT_EQ(l->GetIleObiektow(), 0);
    EXPECT_TRUE(l->WczytajZeStringuJSON("{\"value\":{\"NazwaKonf\":\"X\"}}"));
    EXPECT_EQ(l->GetIleObiektow(), 1);
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    l->WczytajZeStringuJSON("{\"inna\":[]}");
                }).contains(QStringLiteral("Spodziewany symbol value")));
}

TEST_F(FormaJSON, ReadingIsForgivingWhereItMayBe)
{
    auto p = Utworz<TTestPod>();
    // The unknown member holds an object with nested arrays, so skipping it has to follow the
    // brackets to the right end.
    EXPECT_TRUE(p->WczytajZeStringuJSON("{\"_type_\":\"TTestPod\",\"Ile\":5,\"Nieznane\":{\"q\":[1,{\"r\":[]}]}}"));
    EXPECT_EQ(p->GetIle(), 5);
    // Member names match regardless of letter case, and an array given to a single-value field
    // leaves its last element, "b".
    EXPECT_TRUE(p->WczytajZeStringuJSON("{\"kod\":[\"a\",\"b\"],\"ILE\":12}"));
    EXPECT_EQ(p->GetKod(), QStringLiteral("b"));
    EXPECT_EQ(p->GetIle(), 12);
    // A number is accepted for a text field as its digits, and null takes away the 12 that Ile
    // held from the previous document.
    EXPECT_TRUE(p->WczytajZeStringuJSON("{\"Kod\":12,\"Ile\":null}"));
    EXPECT_EQ(p->GetKod(), QStringLiteral("12"));
    EXPECT_FALSE(p->MaWartoscNr(1));
    // The last two escapes are a surrogate pair and must join into one character, U+1F600.
    EXPECT_TRUE(p->WczytajZeStringuJSON("{\"Kod\":\"\\u0105\\ud83d\\ude00\"}"));
    EXPECT_EQ(p->GetKod(), QStringLiteral("ą😀"));

    auto o = Utworz<TTestObiekt>();
    EXPECT_TRUE(
        o->WczytajZeStringuJSON("{\"Wsk\":2,\"Pod\":{\"ID\":2,\"Ile\":1},\"Ref\":9,\"Data\":\"2024-03-15T14:05:09\"}"));
    EXPECT_EQ(o->GetWsk(), o->GetPod());
    EXPECT_EQ(o->GetRef(), nullptr);
    EXPECT_FALSE(o->MaWartoscNr(12));
    EXPECT_EQ(o->GetData(), DT(2024, 3, 15, 14, 5, 9));
}

TEST_F(FormaJSON, TextsDecodeAsUTF8OrCodePage1250)
{
    // Raw bytes of a string member and the text read; bytes that are no
    // well-formed UTF-8 are code page 1250, escapes apply either way.
    const auto cp1250 = [](const char* b) { return qv::DecodeCodePage(QByteArray(b), qv::CP_POLISH); };
    // The choice of encoding is made for the string as a whole: one malformed sequence, even a cut
    // one after a plain "a", turns all its bytes into code page 1250. Overlong forms, encoded
    // surrogates and values above U+10FFFF count as malformed.
    const struct {
        QByteArray bajty;
        QString tekst;
    } przypadki[] = {
        {"abc", QStringLiteral("abc")},
        {"", QString()},
        {"za\\u017C\xC3\xB3\xC5\x82\xC4\x87", QStringLiteral("zażółć")},
        {"\xE2\x82\xAC 5", QStringLiteral("€ 5")},
        {"\xF0\x9F\x98\x80!", QStringLiteral("😀!")},
        {"\xF4\x8F\xBF\xBD", QString::fromUcs4(U"\U0010FFFD")},  // the last code point
        {"\xEF\xBB\xBFx", QStringLiteral("\uFEFFx")},
        {"\xC5\xBC\\n\\u0041\\\"\\/\\\\\\t\\u00e9\\u00C9", QStringLiteral("ż\nA\"/\\\té\u00C9")},
        {"\xB9\xE6", QStringLiteral("ąć")},                // code page 1250
        {"\xB9\\n", QStringLiteral("ą\n")},                // code page 1250 with an escape
        {"\xC0\xAF", QStringLiteral("ŔŻ")},                // an overlong "/"
        {"\xED\xA0\x80", cp1250("\xED\xA0\x80")},          // an encoded surrogate
        {"a\xC5", QStringLiteral("aĹ")},                   // cut short
        {"\xF4\x90\x80\x80", cp1250("\xF4\x90\x80\x80")},  // beyond U+10FFFF
    };
    // One object serves all rows, so the empty string must also replace the text left by the row
    // before it.
    auto p = Utworz<TTestPod>();
    for (const auto& c : przypadki) {
        const QByteArray dokument = "{\"Kod\":\"" + c.bajty + "\",\"Ile\":1}";
        ASSERT_TRUE(p->WczytajZeStringuJSON(dokument)) << dokument.toHex().constData();
        EXPECT_EQ(p->GetKod(), c.tekst) << dokument.toHex().constData();
        // Ile comes after the tested text, so reading it proves that the reader found the string's
        // true end.
        EXPECT_EQ(p->GetIle(), 1);
    }
}

TEST_F(FormaJSON, NumbersAndBooleans)
{
    // Each row gives all three members, so reusing one object cannot hide a value left from the
    // row before.
    auto o = Utworz<TTestObiekt>();
    const struct {
        QByteArray czlon;
        int32_t nr;
        double kwota;
        bool flaga;
    } przypadki[] = {
        {"\"Nr\":0,\"Kwota\":0,\"Flaga\":false", 0, 0, false},
        {"\"Nr\":-0,\"Kwota\":-2.5,\"Flaga\":true", 0, -2.5, true},
        {"\"Nr\":007,\"Kwota\":2.5e3,\"Flaga\":\"Tak\"", 7, 2500, true},
        {"\"Nr\":2147483647,\"Kwota\":-1.25E-2,\"Flaga\":1", 2147483647, -0.0125, true},
        {"\"Nr\":-2147483648,\"Kwota\":0.1,\"Flaga\":\"false\"", -2147483647 - 1, double(0.1L), false},
        {"\"Nr\":\"12\",\"Kwota\":1E+2,\"Flaga\":0", 12, 100, false},
    };
    for (const auto& c : przypadki) {
        ASSERT_TRUE(o->WczytajZeStringuJSON("{" + c.czlon + "}")) << c.czlon.constData();
        EXPECT_EQ(o->GetNr(), c.nr) << c.czlon.constData();
        EXPECT_EQ(o->GetKwota(), c.kwota) << c.czlon.constData();
        EXPECT_EQ(o->GetFlaga(), c.flaga) << c.czlon.constData();
    }
    const struct {
        QByteArray czlon;
        QString blad;
    } bledne[] = {
        {"\"Nr\":2147483648", QStringLiteral("wartość poza zakresem = 2147483648")},
        {"\"Nr\":99999999999999999999", QStringLiteral("Spodziewana liczba całkowita")},
        {"\"Kwota\":1e5000", QStringLiteral("Spodziewana liczba ułamkowa")},
        {"\"Kwota\":\"1.5\"", QStringLiteral("Spodziewana liczba ułamkowa")},
        {"\"Flaga\":nic", QStringLiteral("błędna wartość boolean = \"nic\"")},
    };
    for (const auto& c : bledne) {
        const QString m = MessageOf<Exception>([&] { o->WczytajZeStringuJSON("{" + c.czlon + "}"); });
        EXPECT_TRUE(m.contains(c.blad)) << c.czlon.constData() << ": " << m.toStdString();
    }
}

TEST_F(FormaJSON, NumbersBeyondDoublesGoAsTheirText)
{
    // Parsers hold JSON numbers in doubles and refuse one beyond them: such
    // a value (the largest double too, its 15 digits rounded up) is written
    // as its text in quotes, which this reader takes back.
    const struct {
        // Selects the field under test: 11 for the extended type, 10 for the double.
        bool rozszerzona;
        long double wartosc;
        QByteArray czlon;
    } przypadki[] = {
        {true, 1.5e340L, "\"Rozsz\":\"1.5E340\""},
        {true, -1e-400L, "\"Rozsz\":\"-1E-400\""},
        {true, 1.5L, "\"Rozsz\":1.5"},
        {false, std::numeric_limits<double>::max(), "\"Podw\":\"1.79769313486232E308\""},
        {false, std::numeric_limits<double>::denorm_min(), "\"Podw\":4.94065645841247E-324"},
    };
    for (const auto& c : przypadki) {
        auto o = Utworz<TTestWszystko>();
        if (c.rozszerzona)
            static_cast<TPoleExtended*>(o->DajPoleNr(11))->Wartosc = c.wartosc;
        else
            static_cast<TPoleDouble*>(o->DajPoleNr(10))->Wartosc = double(c.wartosc);
        // Wartosc was assigned directly, so without this mark the field would count as holding no
        // value.
        o->UstawMaWartoscNr(c.rozszerzona ? 11 : 10, true);
        const QByteArray dokument = o->ZapiszWStringuJSON();
        EXPECT_TRUE(dokument.contains(c.czlon)) << dokument.constData();
        // Called only for its check that Qt accepts the document.
        JSONQt(dokument);
        auto w = Utworz<TTestWszystko>();
        ASSERT_TRUE(w->WczytajZeStringuJSON(dokument)) << dokument.constData();
        const auto* rozsz = static_cast<TPoleExtended*>(w->DajPoleNr(11));
        // The comparisons below are exact. The text 1.79769313486232E308 lies above the largest
        // double, yet reading it has to give that double and not infinity.
        const auto* podw = static_cast<TPoleDouble*>(w->DajPoleNr(10));
        if (c.rozszerzona)
            EXPECT_EQ(rozsz->Wartosc, c.wartosc) << dokument.constData();
        else
            EXPECT_EQ(podw->Wartosc, double(c.wartosc)) << dokument.constData();
    }
    // A number a parser reads stays refused in quotes (see NumbersAndBooleans).
    auto o = Utworz<TTestWszystko>();
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    o->WczytajZeStringuJSON("{\"Rozsz\":\"1.5\"}");
                }).contains(u"Spodziewana liczba ułamkowa"_qs));
}

TEST_F(FormaJSON, Refusals)
{
    auto p = Utworz<TTestPod>();
    // poczatek is the start of the message after the common first line about a JSON reading error.
    // The numbers in it are character codes: 123 is the opening brace and 58 the colon.
    const struct {
        QByteArray dokument;
        QString poczatek;
    } przypadki[] = {
        {"{\"_type_\":\"TInna\"}", "Obcy typ TInna, spodziewany TTestPod"},
        {"[ ]", "Spodziewany znak #123 ('{')"},
        {"{\"Ile\":\"x\"}", "Spodziewana liczba całkowita"},
        {"{\"Ile\":1,\"Kod\":\"\\q\"}", "Nieprawidłowa stała tekstowa podczas odczytu pola \"Kod\""},
        {"{\"Ile\":", "Nieoczekiwany koniec pliku"},
        {"{\"x\":{\"y\":[1,2}", "Nieoczekiwany koniec pliku"},
        {"{\"ID\":1,\"Ile\":2", "Nieoczekiwany koniec pliku"},
        {"{\"ID\" 1}", "Spodziewany znak #58"},
    };
    for (const auto& c : przypadki) {
        const QString m = MessageOf<Exception>([&] { p->WczytajZeStringuJSON(c.dokument); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Błąd odczytu napisu JSON:\r") + c.poczatek)) << m.toStdString();
    }
    auto o = Utworz<TTestObiekt>();
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    o->WczytajZeStringuJSON("{\"Bajt\":256}");
                }).contains(QStringLiteral("TPoleByte: wartość poza zakresem = 256")));
}

TEST_F(FormaJSON, EveryPrefixOfADocumentEndsCleanly)
{
    auto o = Utworz<TTestObiekt>();
    // The two-byte letter and the escaped quote make some cuts fall inside a character or just
    // after a backslash.
    o->SetNazwa(QStringLiteral("ą\"b"));
    o->GetPod()->SetIle(5);
    o->SetWsk(o->GetPod());
    QByteArray dokument = o->ZapiszWStringuJSON();
    // Adds a member the class does not know, with nested brackets and several kinds of value, so
    // that cuts also fall while the reader is skipping.
    dokument.insert(dokument.indexOf("\"Pod\""), "\"Obce\":[{\"a\":[1,2.5e3,null,true]}],");
    for (qsizetype n = 0; n < dokument.size(); ++n) {
        auto w = Utworz<TTestObiekt>();
        // Unlike the binary test, no error is demanded: a prefix may be read or refused. Only an
        // exception of a type outside Exception, a crash or an endless loop would count against
        // the reader.
        try {
            w->WczytajZeStringuJSON(dokument.left(n));
        } catch (const Exception&) {
        }
    }
}

}  // namespace
