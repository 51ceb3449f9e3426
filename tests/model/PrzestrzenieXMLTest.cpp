// XML namespaces of the documents, and the writer and reader classes that a
// class or a caller chooses.
#include "FormaXML.h"

#include "FormyTestowe.h"
#include "KonfiguracjaTestowa.h"
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"
#include "ZapisDanych.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

using qv::Utworz;
using qv::Wlasny;
using qv::test::TeSameDane;

// A writer whose declaration says the document stands alone.
class TZapisywaczSamodzielny : public TZapisywaczXML {
public:
    using TZapisywaczXML::TZapisywaczXML;
    // The result is a format, not finished text: the encoding name takes the place of %s when a
    // document is written, so an override has to keep the placeholder and the closing line break.
    // With UTF-8 the first line becomes the one the writer test below expects, encoding="utf-8"
    // standalone="yes".
    QByteArray DajNaglowekXML() const override
    {
        return "<?xml version=\"1.0\" encoding=\"%s\" standalone=\"yes\" ?>\r\n";
    }
};

// A reader that reads texts in capitals.
class TOdczytywaczWielkimi : public TOdczytywaczXML {
public:
    using TOdczytywaczXML::TOdczytywaczXML;
    // Attribute values pass through here as well as element content: the reader test gives
    // Kod="abc" as an attribute and expects ABC.
    QString WczytajTekst() override { return TOdczytywaczXML::WczytajTekst().toUpper(); }
};

// Adds no fields to TTestPod, so apart from the element name a difference in the output comes from
// the writer class.
class TTestPodSamodzielny : public TTestPod {
    QV_KLASA(TTestPodSamodzielny, TTestPod)
public:
    // Hands out the address of a creating function instantiated for the writer class, not a writer
    // object.
    TKlasaZapisywaczaXML DefKlasaZapisywaczaXML() const override
    {
        return &qv::UtworzZapisywaczXML<TZapisywaczSamodzielny>;
    }
};
QV_DEFINICJA_KLASY(TTestPodSamodzielny, "Testy");

namespace {

class PrzestrzenieXML : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the tests can create registered objects
    // without registering them again.
    static void SetUpTestSuite()
    {
        qv::test::RejestrujKonfiguracjeTestowa();
        qv::test::RejestrujFormyTestowe();
    }
};

// What a namespace-aware parser makes of the names: each element as
// "ns:name(ns:attribute ...)", the namespaces abbreviated (T, P, X; none
// empty); the parser's error when it refuses the document.
QString RozwiazaneNazwy(const QByteArray& p_Dokument)
{
    // An unknown namespace comes back in full, so it shows up in a failed comparison; no namespace
    // gives an empty text, and the name then prints as ":Nazwa".
    auto skrot = [](QStringView uri) -> QString {
        if (uri == u"urn:dalkom:test") return QStringLiteral("T");
        if (uri == u"urn:dalkom:pod") return QStringLiteral("P");
        if (uri == u"urn:x") return QStringLiteral("X");
        return uri.toString();
    };
    QXmlStreamReader czytnik(p_Dokument);
    // Prefixes are resolved to their namespaces in this mode, and an undeclared prefix is an error
    // instead of a part of the name.
    czytnik.setNamespaceProcessing(true);
    QStringList elementy;
    while (!czytnik.atEnd()) {
        // A parse error arrives as another token type and is skipped here too; atEnd() is then
        // true, so the loop still ends.
        if (czytnik.readNext() != QXmlStreamReader::StartElement) continue;
        QStringList atrybuty;
        // Namespace declarations are not among the attributes. An attribute without a prefix has
        // no namespace even under a default one, hence ":ID" next to "T:TestNs".
        for (const QXmlStreamAttribute& a : czytnik.attributes())
            atrybuty << skrot(a.namespaceUri()) + u':' + a.name().toString();
        elementy << skrot(czytnik.namespaceUri()) + u':' + czytnik.name().toString() + u'(' + atrybuty.join(u' ') +
                        u')';
    }
    // An error replaces all the names gathered so far, so a broken document cannot match an
    // expected list by its good beginning.
    if (czytnik.hasError()) return czytnik.errorString();
    return elementy.join(u' ');
}

TEST_F(PrzestrzenieXML, DeclaredNamespacesQualifyTheNamesTheClassesAskFor)
{
    const QByteArray deklaracja = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";
    // Children shared by the standard-form cases. Only objects that something refers to carry an
    // ID: Pod is 1 (Wsk="1" in the root), the second Pody is 2 and the root itself is 3, which the
    // two Ref values point at. The first Pody is referred to by nothing and has none.
    const QByteArray srodek =
        "<Pod p:ID=\"1\" p:Kod=\"k\" p:Ile=\"2\"/>\r\n<Pody p:Ile=\"0\"/>\r\n"
        "<Pody p:ID=\"2\" p:Ile=\"1\"/>\r\n<Maski>*.txt</Maski>\r\n<Wskazania Ref=\"2\"/>\r\n"
        "<Wskazania Ref=\"3\"/>\r\n";
    // The same for each standard-form case: the prefixes change, what they resolve to does not.
    const QString srodekNazw = QStringLiteral(
        "T:Pod(P:ID P:Kod P:Ile) T:Pody(P:Ile) T:Pody(P:ID P:Ile) T:Maski() "
        "T:Wskazania(:Ref) T:Wskazania(:Ref)");
    auto prefiksy = [](const QByteArray& p) { return "urn:" + QString::fromLatin1(p); };
    struct Przypadek {
        const char* Opis;
        // Kept as a function so that the writing happens inside the loop, under the trace of its
        // case.
        std::function<QByteArray()> Zapisz;
        QByteArray Dokument;
        QString Nazwy;
    };
    const Przypadek przypadki[] = {
        {"qualified elements: the root's namespace is the default one",
         [] { return qv::test::ObiektZPrzestrzenia<TTestNs>()->ZapiszWStringuXML(); },
         deklaracja +
             "<TestNs xmlns=\"urn:dalkom:test\" xmlns:p=\"urn:dalkom:pod\" ID=\"3\" Nazwa=\"Zażółć\" Wsk=\"1\">\r\n" +
             srodek + "</TestNs>",
         u"T:TestNs(:ID :Nazwa :Wsk) "_qs + srodekNazw},
        {"unqualified root: its namespace gets a generated prefix",
         [] { return qv::test::ObiektZPrzestrzenia<TTestNsLuzny>()->ZapiszWStringuXML(); },
         deklaracja +
             "<qv1:TestNsLuzny xmlns:p=\"urn:dalkom:pod\" xmlns:qv1=\"urn:dalkom:test\" ID=\"3\" Nazwa=\"Zażółć\" "
             "Wsk=\"1\">\r\n" +
             QByteArray(srodek)
                 .replace("<Pod", "<qv1:Pod")
                 .replace("<Pody", "<qv1:Pody")
                 .replace("<Maski>*.txt</Maski>", "<qv1:Maski>*.txt</qv1:Maski>")
                 .replace("<Wskazania", "<qv1:Wskazania") +
             "</qv1:TestNsLuzny>",
         u"T:TestNsLuzny(:ID :Nazwa :Wsk) "_qs + srodekNazw},
        {"qualified attributes in the default namespace: a prefix of their own",
         [] { return qv::test::ObiektZPrzestrzenia<TTestNsPelny>()->ZapiszWStringuXML(); },
         deklaracja +
             "<TestNsPelny xmlns=\"urn:dalkom:test\" xmlns:p=\"urn:dalkom:pod\" xmlns:qv1=\"urn:dalkom:test\" "
             "qv1:ID=\"3\" qv1:Nazwa=\"Zażółć\" qv1:Wsk=\"1\">\r\n" +
             srodek + "</TestNsPelny>",
         u"T:TestNsPelny(T:ID T:Nazwa T:Wsk) "_qs + srodekNazw},
        {"an alias prefix: declared through the writer's callback",
         [&] {
             // The callback turns a prefix into its namespace, "x" into "urn:x". It is not used
             // for p, which would otherwise come out as "urn:p" and not as "urn:dalkom:pod".
             TZapisywaczXML z(tzxStandard, tkxUTF8, false, false, {}, prefiksy);
             return qv::test::ObiektZPrzestrzenia<TTestNsAlias>()->ZapiszWStringuXML(z);
         },
         deklaracja +
             "<TestNsAlias xmlns=\"urn:dalkom:test\" xmlns:p=\"urn:dalkom:pod\" xmlns:x=\"urn:x\" ID=\"3\" "
             "x:Nazwa=\"Zażółć\" Wsk=\"1\">\r\n" +
             srodek + "</TestNsAlias>",
         u"T:TestNsAlias(:ID X:Nazwa :Wsk) "_qs + srodekNazw},
        {"line-wise: simple fields become unqualified child elements",
         [] { return qv::test::ObiektZPrzestrzenia<TTestNsLuzny>()->ZapiszWStringuXML(tzxWierszowy); },
         deklaracja +
             "<qv1:TestNsLuzny xmlns:qv1=\"urn:dalkom:test\" ID=\"3\">\r\n<Nazwa>Zażółć</Nazwa>\r\n"
             "<qv1:Pod ID=\"1\">\r\n<Kod>k</Kod>\r\n<Ile>2</Ile>\r\n</qv1:Pod>\r\n"
             "<qv1:Pody>\r\n<Ile>0</Ile>\r\n</qv1:Pody>\r\n<qv1:Pody ID=\"2\">\r\n<Ile>1</Ile>\r\n</qv1:Pody>\r\n"
             "<qv1:Maski>*.txt</qv1:Maski>\r\n<Wsk>1</Wsk>\r\n<qv1:Wskazania Ref=\"2\"/>\r\n"
             "<qv1:Wskazania Ref=\"3\"/>\r\n</qv1:TestNsLuzny>",
         u"T:TestNsLuzny(:ID) :Nazwa() T:Pod(:ID) :Kod() :Ile() T:Pody() :Ile() T:Pody(:ID) :Ile() T:Maski() :Wsk() "
         "T:Wskazania(:Ref) T:Wskazania(:Ref)"_qs},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        const QByteArray dokument = p.Zapisz();
        // The bytes fix prefixes, attribute order and line breaks; the second check shows that an
        // independent parser understands the same names.
        EXPECT_EQ(dokument, p.Dokument);
        EXPECT_EQ(RozwiazaneNazwy(dokument), p.Nazwy);
    }
}

TEST_F(PrzestrzenieXML, PrefixedDocumentsReadBackWhole)
{
    // The pattern is passed as a pointer only to carry its class: the object read is of the class
    // that *wzor has, and both are then compared field by field.
    auto sprawdz = [](auto wzor, const QByteArray& p_Dokument) {
        auto wczytany = Utworz<std::remove_reference_t<decltype(*wzor)>>();
        EXPECT_TRUE(wczytany->WczytajZeStringuXML(p_Dokument)) << p_Dokument.constData();  // nothing skipped
        EXPECT_TRUE(TeSameDane(*wczytany, *wzor));
        // References must lead to the objects inside the document just read, so identity is
        // checked and not equal content: Ref="2" is the second Pody itself.
        EXPECT_EQ(wczytany->GetWskazania()->GetObiekty(0), wczytany->GetPody()->GetObiekty(1));
        EXPECT_EQ(wczytany->GetWsk(), wczytany->GetPod());
    };
    auto ns = qv::test::ObiektZPrzestrzenia<TTestNs>();
    sprawdz(ns.get(), ns->ZapiszWStringuXML());
    auto luzny = qv::test::ObiektZPrzestrzenia<TTestNsLuzny>();
    sprawdz(luzny.get(), luzny->ZapiszWStringuXML());
    // The line-wise form has child elements without a namespace, such as Nazwa, under a root that
    // has one; the reader has to take both kinds.
    sprawdz(luzny.get(), luzny->ZapiszWStringuXML(tzxWierszowy));
    auto pelny = qv::test::ObiektZPrzestrzenia<TTestNsPelny>();
    sprawdz(pelny.get(), pelny->ZapiszWStringuXML());
    auto alias = qv::test::ObiektZPrzestrzenia<TTestNsAlias>();
    // The answer is the same for any prefix, which is enough because x is the one that
    // TTestNsAlias needs from the callback.
    TZapisywaczXML z(tzxStandard, tkxUTF8, false, false, {}, [](const QByteArray&) { return u"urn:x"_qs; });
    sprawdz(alias.get(), alias->ZapiszWStringuXML(z));

    // Prefixes chosen by another program read the same.
    auto obcy = Utworz<TTestNs>();
    // Nazwa is qualified here although TTestNs itself writes it without a prefix, so the reader
    // accepts the attribute in either form.
    EXPECT_TRUE(
        obcy->WczytajZeStringuXML("<t:TestNs xmlns:t=\"urn:dalkom:test\" xmlns:q=\"urn:dalkom:pod\" "
                                  "t:Nazwa=\"n\"><t:Pod q:Kod=\"k\"/></t:TestNs>"));
    EXPECT_EQ(obcy->GetNazwa(), u"n"_qs);
    EXPECT_EQ(obcy->GetPod()->GetKod(), u"k"_qs);
}

TEST_F(PrzestrzenieXML, ClassesWithoutNamespacesDeclareNone)
{
    auto o = qv::test::PelnyObiekt();
    const QByteArray dokument = o->ZapiszWStringuXML();
    // Covers the default declaration and the prefixed ones, since both contain this word.
    EXPECT_FALSE(dokument.contains("xmlns"));
    EXPECT_FALSE(RozwiazaneNazwy(dokument).contains(u"Error"));
}

TEST_F(PrzestrzenieXML, AClassWritesThroughItsOwnWriterClass)
{
    const QByteArray samodzielny = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n";
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("o.xml"));
    // Opens the file anew at each call and closes it on return, so the next case can write to the
    // same path.
    auto czytajPlik = [&] {
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    struct Przypadek {
        const char* Opis;
        std::function<QByteArray(const TObiektBazowy&)> Zapisz;
    };
    // Each entry takes the base class and names no writer, so the choice can only come from the
    // object's own DefKlasaZapisywaczaXML.
    const Przypadek przypadki[] = {
        {"ZapiszWStringuXML", [](const TObiektBazowy& o) { return o.ZapiszWStringuXML(); }},
        {"ZapiszWPlikuXML",
         [&](const TObiektBazowy& o) {
             o.ZapiszWPlikuXML(plik);
             return czytajPlik();
         }},
        {"ZapiszWPliku, XML form",
         [&](const TObiektBazowy& o) {
             o.ZapiszWPliku(plik, {}, qv::tzXML);
             return czytajPlik();
         }},
        {"DrzewoObiektu", [](const TObiektBazowy& o) { return o.DrzewoObiektu(0, 2).toUtf8(); }},
    };
    // Only Ile is set; Kod keeps its initial value and is left out of the output, so one attribute
    // is expected.
    auto wlasny = Utworz<TTestPodSamodzielny>();
    wlasny->SetIle(4);
    auto zwykly = Utworz<TTestPod>();
    zwykly->SetIle(4);
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        EXPECT_EQ(p.Zapisz(*wlasny), samodzielny + "<TestPodSamodzielny Ile=\"4\"/>");
        // The plain object goes second to the same file. An exact match shows that the file was
        // replaced and that the other class's writer did not stay in force.
        EXPECT_EQ(p.Zapisz(*zwykly), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<TestPod Ile=\"4\"/>");
    }
}

TEST_F(PrzestrzenieXML, ACallerReadsThroughTheReaderClassItNames)
{
    const QByteArray dokument = "<TestPod Kod=\"abc\" Ile=\"3\"/>";
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("o.xml"));
    {
        // The inner block closes the file, and so flushes it, before any case reads it.
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dokument);
    }
    const TKlasaOdczytywaczaXML wielkimi = &qv::UtworzOdczytywaczXML<TOdczytywaczWielkimi>;
    struct Przypadek {
        const char* Opis;
        std::function<bool(TObiektBazowy&, TKlasaOdczytywaczaXML)> Wczytaj;
    };
    // Both ways of reading take the reader class as the last argument, after the optional ones.
    const Przypadek przypadki[] = {
        {"WczytajZeStringuXML",
         [&](TObiektBazowy& o, TKlasaOdczytywaczaXML k) { return o.WczytajZeStringuXML(dokument, {}, {}, {}, k); }},
        {"WczytajZPlikuXML",
         [&](TObiektBazowy& o, TKlasaOdczytywaczaXML k) { return o.WczytajZPlikuXML(plik, {}, nullptr, {}, {}, k); }},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        // One object is read twice, so the second reading has to overwrite the "ABC" left by the
        // first.
        auto o = Utworz<TTestPod>();
        EXPECT_TRUE(p.Wczytaj(*o, wielkimi));
        EXPECT_EQ(o->GetKod(), u"ABC"_qs);
        EXPECT_EQ(o->GetIle(), 3);
        // A null reader class selects the default reader, which leaves the letters as they are.
        EXPECT_TRUE(p.Wczytaj(*o, nullptr));
        EXPECT_EQ(o->GetKod(), u"abc"_qs);
    }
}

}  // namespace
