// String lists in the XML and JSON documents: the shapes by dialect and line
// count, escapes both ways, damaged input, and round trips with a deep compare.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "ListyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;

// Value lists declared as attributes: those with an attribute form (the
// integer list, the string lists) are written as one attribute each, the
// others stay elements.
#define TTestAtrybuty_POLA(P, O)   \
    P(0, Numery, IntList)          \
    P(1, Maski, StrList)           \
    O(2, Liczby64, TPoleInt64List) \
    P(3, Nazwa, String)

class TTestAtrybuty : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        // Fields 0 to 2 are the three lists. Liczby64 is number 2 and so gets true here, yet it is
        // still written as elements, since its type has no attribute form. Nazwa, number 3, is
        // left to the rule of the dialect. Renumbering the table means changing this limit too.
        bool JestAtrybutem(int16_t NrPola) const override { return NrPola <= 2; }
    };
    QV_KLASA(TTestAtrybuty, TObiekt)
public:
    QV_POLA(TTestAtrybuty_POLA)
};
QV_DEFINICJA_KLASY(TTestAtrybuty, "Testy", QV_TABELA_POL(TTestAtrybuty_POLA));

namespace {

// The body of a document: what follows the declaration line.
QByteArray Cialo(const QByteArray& p_Dokument)
{
    // The document must hold a declaration: without "?>" indexOf gives -1, and the cut would start
    // at byte 1. Line ends become "\n" so that they match the literals; breaks escaped as
    // &#13;&#10; are plain characters here and stay.
    return p_Dokument.mid(p_Dokument.indexOf("?>") + 2).replace("\r\n", "\n");
}

int16_t Porownaj(const TTestListy& a, const TTestListy& b)
{
    return a.PorownajZObiektem(&b, rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY, tprRefJakoWskazn);
}

}  // namespace

// An empty line inside a list must survive as an item of its own, in the standard form as
// <Maski/>. In tzxCelina PozId counts from 1 separately for each list, so Linie starts at 1 again;
// tzxECS writes no number and leaves the order of elements to carry the position.
TEST(ListyWartosciDok, XmlShapesByDialectReadBack)
{
    struct Przypadek {
        TTypZapisuXML typ;
        const char* cialo;
    };
    const Przypadek przypadki[] = {
        {tzxStandard,
         "\n<TestListy>\n<Maski>*.xml</Maski>\n<Maski>a&amp;b &lt;c&gt;</Maski>\n<Maski/>\n<Maski>Łódź</Maski>\n"
         "<Linie>zażółć</Linie>\n</TestListy>"},
        {tzxCelina,
         "\n<TestListy>\n<Maski PozId=\"1\" Txt=\"*.xml\"/>\n<Maski PozId=\"2\" Txt=\"a&amp;b &lt;c&gt;\"/>\n"
         "<Maski PozId=\"3\" Txt=\"\"/>\n<Maski PozId=\"4\" Txt=\"Łódź\"/>\n<Linie PozId=\"1\" Txt=\"zażółć\"/>\n"
         "</TestListy>"},
        {tzxECS,
         "\n<TestListy>\n<Maski Txt=\"*.xml\"/>\n<Maski Txt=\"a&amp;b &lt;c&gt;\"/>\n<Maski Txt=\"\"/>\n"
         "<Maski Txt=\"Łódź\"/>\n<Linie Txt=\"zażółć\"/>\n</TestListy>"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(static_cast<int>(p.typ));
        auto o = Utworz<TTestListy>();
        for (const char* m : {"*.xml", "a&b <c>", "", "Łódź"}) o->GetMaski()->Add(QString::fromUtf8(m));
        o->GetLinie()->Add(QStringLiteral("zażółć"));
        const QByteArray dokument = o->ZapiszWStringuXML(p.typ);
        EXPECT_EQ(Cialo(dokument), QByteArray(p.cialo));
        auto o2 = Utworz<TTestListy>();
        // ASSERT ends the whole test, so a failed read also skips the remaining dialects; the
        // EXPECT checks let the loop go on.
        ASSERT_TRUE(o2->WczytajZeStringuXML(dokument, p.typ));
        // Comparing the text first makes a failure readable, as the deep compare yields only a
        // number.
        EXPECT_EQ(o2->GetMaski()->GetText(), o->GetMaski()->GetText());
        EXPECT_EQ(Porownaj(*o, *o2), 0);
    }
}

TEST(ListyWartosciDok, XmlEmptyListWritesNothing)
{
    // Nazwa is set so that the root has something to show: the expected root closes itself, with
    // no trace of either string list.
    auto o = Utworz<TTestListy>();
    o->SetNazwa(QStringLiteral("x"));
    EXPECT_EQ(Cialo(o->ZapiszWStringuXML()), QByteArray("\n<TestListy Nazwa=\"x\"/>"));
}

TEST(ListyWartosciDok, JsonShapesByLineCountReadBack)
{
    struct Przypadek {
        QStringList linie;
        const char* fragment;
    };
    // A single line stays beside its brackets, while two lines are put on rows of their own. The
    // quote in a"b has to come out as \" in the document.
    const Przypadek przypadki[] = {
        {{QStringLiteral("x")}, "\"Maski\":[\"x\"]"},
        {{QStringLiteral("a\"b"), QStringLiteral("Łódź")}, "\"Maski\":[\n\"a\\\"b\",\n\"Łódź\"\n]"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.fragment);
        auto o = Utworz<TTestListy>();
        for (const QString& l : p.linie) o->GetMaski()->Add(l);
        const QByteArray dokument = o->ZapiszWStringuJSON();
        // The replacement works on a copy because replace changes its object in place, and the
        // untouched bytes are what gets read back below.
        EXPECT_TRUE(QByteArray(dokument).replace("\r\n", "\n").contains(p.fragment)) << dokument.toStdString();
        auto o2 = Utworz<TTestListy>();
        ASSERT_TRUE(o2->WczytajZeStringuJSON(dokument));
        EXPECT_EQ(Porownaj(*o, *o2), 0);
    }
}

TEST(ListyWartosciDok, JsonReadEscapesAndRefusals)
{
    auto o = Utworz<TTestListy>();
    ASSERT_TRUE(o->WczytajZeStringuJSON(R"({"_type_":"TTestListy","Maski":["\u0041\/b", "c"],"Linie":[]})"));
    EXPECT_EQ(o->GetMaski()->GetText(), QStringLiteral("A/b\r\nc\r\n"));
    EXPECT_EQ(o->GetLinie()->Count(), 0);
    EXPECT_TRUE(qv::test::MessageOf<Exception>([] {
                    Utworz<TTestListy>()->WczytajZeStringuJSON(R"({"_type_":"TTestListy","Maski":["\x"]})");
                }).contains(QStringLiteral("Nieprawidłowa stała tekstowa")));
    // Only the fact of an exception is required here, not its wording: a number among the strings
    // must not be accepted.
    EXPECT_NE(qv::test::MessageOf<Exception>(
                  [] { Utworz<TTestListy>()->WczytajZeStringuJSON(R"({"_type_":"TTestListy","Maski":["a",1]})"); }),
              QStringLiteral("(no exception)"));
}

TEST(ListyWartosciDok, ListsDeclaredAsAttributesWriteAndReadBack)
{
    struct Przypadek {
        TTypZapisuXML typ;
        const char* cialo;
    };
    // Each line of Maski ends with a break, the last one included: a and b&c give
    // a&#13;&#10;b&amp;c&#13;&#10;, or &#10; alone in tzxCelina. The breaks must be character
    // references, since an XML parser turns raw ones in an attribute into spaces. tzxWierszowy
    // moves Nazwa to an element but keeps the declared lists as attributes.
    const Przypadek przypadki[] = {
        {tzxStandard,
         "\n<TestAtrybuty Numery=\"1,-2,3\" Maski=\"a&#13;&#10;b&amp;c&#13;&#10;\" Nazwa=\"x\">\n"
         "<Liczby64>5</Liczby64>\n</TestAtrybuty>"},
        {tzxWierszowy,
         "\n<TestAtrybuty Numery=\"1,-2,3\" Maski=\"a&#13;&#10;b&amp;c&#13;&#10;\">\n<Liczby64>5</Liczby64>\n"
         "<Nazwa>x</Nazwa>\n</TestAtrybuty>"},
        {tzxCelina,
         "\n<TestAtrybuty Numery=\"1,-2,3\" Maski=\"a&#10;b&amp;c&#10;\" Nazwa=\"x\">\n"
         "<Liczby64 PozId=\"1\" Txt=\"5\"/>\n</TestAtrybuty>"},
    };
    // One object serves all the dialects, so writing it must not change it.
    auto o = Utworz<TTestAtrybuty>();
    o->GetNumery()->KopiujZArrayOfInt(std::vector<int32_t>{1, -2, 3});
    o->GetMaski()->Add(QStringLiteral("a"));
    o->GetMaski()->Add(QStringLiteral("b&c"));
    o->GetLiczby64()->DodajWartosc(5, INT32_MAX);
    o->SetNazwa(QStringLiteral("x"));
    for (const auto& p : przypadki) {
        SCOPED_TRACE(static_cast<int>(p.typ));
        const QByteArray dokument = o->ZapiszWStringuXML(p.typ);
        EXPECT_EQ(Cialo(dokument), QByteArray(p.cialo));
        auto o2 = Utworz<TTestAtrybuty>();
        ASSERT_TRUE(o2->WczytajZeStringuXML(dokument, p.typ));
        EXPECT_EQ(o2->PorownajZObiektem(o.get(), rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY, tprRefJakoWskazn),
                  0);
    }
}

TEST(ListyWartosciDok, ListGivenAsAnAttributeValue)
{
    struct Przypadek {
        QByteArray dokument;
        const char* maski;  // the lines of Maski, then of Linie, as text
        const char* linie;
        const char* blad;  // a part of the message when it fails
    };
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
    // A closing break is optional on reading, and &#10; alone also splits lines. PozId sets the
    // place: 3 on its own yields two empty lines before "c", while 0 and 5000 are refused. In
    // windows-1250 the bytes BF and F3 are ż and ó, so the declared encoding must reach attribute
    // values too.
    const Przypadek przypadki[] = {
        {utf8 + "<TestListy Maski=\"a&#13;&#10;b\"/>", "a\r\nb\r\n", "", nullptr},
        {utf8 + "<TestListy Maski='x' Linie=\"zażółć&#10;Ł\"/>", "x\r\n", "zażółć\r\nŁ\r\n", nullptr},
        {utf8 + "<TestListy Maski=\"\"/>", "", "", nullptr},
        {"<?xml version=\"1.0\" encoding=\"windows-1250\" ?><TestListy Maski=\"\xBF\" Linie=\"\xBF\xF3\"/>", "ż\r\n",
         "żó\r\n", nullptr},
        // Line elements placed by their item number.
        {utf8 + "<TestListy><Maski PozId=\"2\" Txt=\"b\"/><Maski PozId=\"1\" Txt=\"a\"/></TestListy>", "a\r\nb\r\n", "",
         nullptr},
        {utf8 + "<TestListy><Maski PozId=\"3\" Txt=\"c\"/></TestListy>", "\r\n\r\nc\r\n", "", nullptr},
        {utf8 + "<TestListy><Maski PozId=\"0\" Txt=\"c\"/></TestListy>", "", "",
         "Nieprawidłowa pozycja elementu listy = 0"},
        {utf8 + "<TestListy><Maski PozId=\"5000\" Txt=\"c\"/></TestListy>", "", "",
         "Nieprawidłowa pozycja elementu listy = 5000"},
        {utf8 + "<TestListy Liczby64=\"1\"/>", "", "", "Błędna treść \"1\", spodziewany typ TPoleInt64List"},
        {utf8 + "<TestListy Numery=\"1-2\"/>", "", "", "minus w środku liczby"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.dokument.toStdString());
        auto o = Utworz<TTestListy>();
        // The old line proves that reading replaces the content: even Maski="" has to leave the
        // list empty.
        o->GetMaski()->Add(QStringLiteral("stara"));
        if (p.blad) {
            const QString m = qv::test::MessageOf<Exception>([&] { o->WczytajZeStringuXML(p.dokument, tzxCelina); });
            EXPECT_TRUE(m.contains(QString::fromUtf8(p.blad))) << m.toStdString();
            // After a refused read the state of the object is not checked, so maski and linie are
            // unused in those rows.
            continue;
        }
        ASSERT_TRUE(o->WczytajZeStringuXML(p.dokument, tzxCelina));
        EXPECT_EQ(o->GetMaski()->GetText(), QString::fromUtf8(p.maski));
        EXPECT_EQ(o->GetLinie()->GetText(), QString::fromUtf8(p.linie));
    }
    auto o = Utworz<TTestListy>();
    // Spaces around the numbers are skipped, and this document is read without any declaration.
    ASSERT_TRUE(o->WczytajZeStringuXML("<TestListy Numery=\" 1, 2,3\"/>"));
    EXPECT_EQ(qv::test::Wartosci(*o->GetNumery()), (std::vector<int32_t>{1, 2, 3}));
}
