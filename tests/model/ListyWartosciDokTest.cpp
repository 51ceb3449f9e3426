// String lists in the XML and JSON documents: the shapes by dialect and line
// count, escapes both ways, damaged input, and round trips with a deep compare.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "ListyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;

namespace {

// The body of a document: what follows the declaration line.
QByteArray Cialo(const QByteArray& p_Dokument)
{
    return p_Dokument.mid(p_Dokument.indexOf("?>") + 2).replace("\r\n", "\n");
}

int16_t Porownaj(const TTestListy& a, const TTestListy& b)
{
    return a.PorownajZObiektem(&b, rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY, tprRefJakoWskazn);
}

}  // namespace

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
        ASSERT_TRUE(o2->WczytajZeStringuXML(dokument, p.typ));
        EXPECT_EQ(o2->GetMaski()->GetText(), o->GetMaski()->GetText());
        EXPECT_EQ(Porownaj(*o, *o2), 0);
    }
}

TEST(ListyWartosciDok, XmlEmptyListWritesNothing)
{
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
    const Przypadek przypadki[] = {
        {{QStringLiteral("x")}, "\"Maski\":[\"x\"]"},
        {{QStringLiteral("a\"b"), QStringLiteral("Łódź")}, "\"Maski\":[\n\"a\\\"b\",\n\"Łódź\"\n]"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.fragment);
        auto o = Utworz<TTestListy>();
        for (const QString& l : p.linie) o->GetMaski()->Add(l);
        const QByteArray dokument = o->ZapiszWStringuJSON();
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
    EXPECT_NE(qv::test::MessageOf<Exception>([] {
                  Utworz<TTestListy>()->WczytajZeStringuJSON(R"({"_type_":"TTestListy","Maski":["a",1]})");
              }),
              QStringLiteral("(no exception)"));
}
