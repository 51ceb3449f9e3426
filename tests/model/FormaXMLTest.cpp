// The XML form: documents written byte for byte as the configuration file
// is, read back (old files too: BOM, CRLF, &apos;, windows-1250), the
// dialects and encodings, and the reader's refusals.
#include "FormaXML.h"

#include "KonfiguracjaTestowa.h"
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"
#include "Streams.h"
#include "ZapisDanych.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::Utworz;
using qv::Wlasny;
using qv::test::DT;
using qv::test::MessageOf;
using qv::test::PoprawnyXML;
using qv::test::TeSameDane;

namespace {

// Builds configuration and test objects, writes them as XML, and compares the result with literal
// documents or reads it into a fresh object that TeSameDane compares with the source. The classes
// are registered once, before the first test. Konfiguracja and OpcjeGlowne supply filled objects
// to several tests, and MessageOf turns an expected exception into its text.
class FormaXML : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::test::RejestrujKonfiguracjeTestowa(); }
};

// The declaration of a UTF-8 document, with the space before "?>" and the CRLF that exact
// comparisons need. Cases in other encodings spell out their own.
const QByteArray Deklaracja = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";

Wlasny<TKonfigDalkom> Konfiguracja()
{
    auto k = Utworz<TKonfigDalkom>();
    // The name holds the characters XML must escape and a Polish letter that UTF-8, windows-1250
    // and ISO-8859-2 can all store, so it survives the encodings of the round-trip test.
    k->SetNazwaKonf(QStringLiteral("Sklep \"Ząb\" <1> & 'x'"));
    k->SetCoIlePolaczZFTP(30);
    k->SetPobUruchom(true);
    // A false that was set differs from a field left unset, so it must appear in the document and
    // come back.
    k->SetWysUruchom(false);
    k->SetKatalogLokDoPob(QStringLiteral("/srv/pob/"));
    // l points into k's own tree, so what is set through it leaves with k.
    TOpcjeLogowFTP* l = k->GetOpcjeLogowFTP();
    l->SetAdresBazy(QStringLiteral("127.0.0.2"));
    l->SetUzyjProxy(true);
    l->GetProxy()->SetPort(uint16_t(2121));
    l->GetProxy()->SetTyp(int16_t(-3));
    return k;
}

TEST_F(FormaXML, DocumentsOfTheConfigurationClasses)
{
    auto pusty = Utworz<TOpcjeProxyFTP>();
    // The root is named after the class without its leading T, and an object without values
    // becomes a single closed element.
    EXPECT_EQ(pusty->ZapiszWStringuXML(), Deklaracja + "<OpcjeProxyFTP/>");

    auto proxy = Utworz<TOpcjeProxyFTP>();
    proxy->SetTyp(int16_t(1));
    proxy->SetAdres(QStringLiteral("a\"<&'>"));
    proxy->SetPort(uint16_t(21));
    EXPECT_EQ(proxy->ZapiszWStringuXML(),
              Deklaracja + "<OpcjeProxyFTP Typ=\"1\" Adres=\"a&quot;&lt;&amp;&apos;&gt;\" Port=\"21\"/>");

    auto logow = Utworz<TOpcjeLogowFTP>();
    logow->SetAdresBazy(QStringLiteral("h"));
    logow->SetUzyjProxy(false);
    logow->GetProxy()->SetPort(uint16_t(21));
    const QByteArray dokument = logow->ZapiszWStringuXML();
    // Simple fields become attributes of their object, and an object field becomes a child element
    // on its own line. No line break follows the closing tag.
    EXPECT_EQ(dokument, Deklaracja +
                            "<OpcjeLogowFTP AdresBazy=\"h\" UzyjProxy=\"false\">\r\n<Proxy Port=\"21\"/>\r\n"
                            "</OpcjeLogowFTP>");
    EXPECT_TRUE(PoprawnyXML(dokument));

    auto wczytany = Utworz<TOpcjeLogowFTP>();
    EXPECT_TRUE(wczytany->WczytajZeStringuXML(dokument));
    EXPECT_TRUE(TeSameDane(*wczytany, *logow));
    // Reading marks as set just what the document holds: field 4 has a value and field 7, absent
    // from the text, has none.
    EXPECT_TRUE(wczytany->MaWartoscNr(4));
    EXPECT_FALSE(wczytany->MaWartoscNr(7));
}

Wlasny<TOpcjeGlowneDalkom> OpcjeGlowne()
{
    auto g = Utworz<TOpcjeGlowneDalkom>();
    g->SetCoIlePolaczZFTP(60);
    // The list makes a new element and returns it as the base type, so the cast relies on its
    // element class being TKonfigDalkom.
    auto* a = static_cast<TKonfigDalkom*>(g->GetListaKonfDalkom()->DodajObiekt(nullptr));
    a->SetNazwaKonf(QStringLiteral("A"));
    auto* b = static_cast<TKonfigDalkom*>(g->GetListaKonfDalkom()->DodajObiekt(nullptr));
    b->SetNazwaKonf(QStringLiteral("B"));
    return g;
}

TEST_F(FormaXML, ListsOfObjects)
{
    auto g = OpcjeGlowne();
    const QByteArray dokument = g->ZapiszWStringuXML();
    // A list inside an object has no element of its own: its items stand directly in the parent,
    // each under the list's field name.
    EXPECT_EQ(dokument, Deklaracja +
                            "<OpcjeGlowneDalkom CoIlePolaczZFTP=\"60\">\r\n<ListaKonfDalkom NazwaKonf=\"A\"/>\r\n"
                            "<ListaKonfDalkom NazwaKonf=\"B\"/>\r\n</OpcjeGlowneDalkom>");
    EXPECT_TRUE(PoprawnyXML(dokument));
    auto w = Utworz<TOpcjeGlowneDalkom>();
    EXPECT_TRUE(w->WczytajZeStringuXML(dokument));
    EXPECT_TRUE(TeSameDane(*w, *g));

    // The list as the root.
    const TListaKonfigDalkom& lista = *g->GetListaKonfDalkom();
    // As the root, the list does get an element, and its items are called Item. The line-wise
    // dialect names them differently: ArrayOfTKonfigDalkom around TKonfigDalkom, with the T kept.
    EXPECT_EQ(lista.ZapiszWStringuXML(), Deklaracja +
                                             "<ListaKonfigDalkom>\r\n<Item NazwaKonf=\"A\"/>\r\n"
                                             "<Item NazwaKonf=\"B\"/>\r\n</ListaKonfigDalkom>");
    const QByteArray wierszowy = lista.ZapiszWStringuXML(tzxWierszowy);
    EXPECT_TRUE(wierszowy.startsWith(Deklaracja + "<ArrayOfTKonfigDalkom>\r\n<TKonfigDalkom>\r\n<NazwaKonf>A"))
        << wierszowy.constData();
    // The reader is not told the dialect here, so it must accept both ways of naming the root and
    // the items.
    for (const QByteArray& d : {lista.ZapiszWStringuXML(), wierszowy}) {
        auto l = Utworz<TListaKonfigDalkom>();
        EXPECT_TRUE(l->WczytajZeStringuXML(d)) << d.constData();
        EXPECT_TRUE(TeSameDane(*l, lista));
    }
    auto l = Utworz<TListaKonfigDalkom>();
    // A list root is stricter than an object. The first Item is accepted, but a foreign element
    // among the items throws instead of being skipped.
    EXPECT_TRUE(MessageOf<EQVObcyTypError>([&] {
                    l->WczytajZeStringuXML("<ListaKonfigDalkom><Item/><Inny/></ListaKonfigDalkom>");
                }).contains(QStringLiteral("Obcy typ Inny, spodziewany Item")));

    // Numbered items: written in order, read back into their places.
    const QByteArray celina = g->ZapiszWStringuXML(tzxCelina);
    // PozId counts from 1, so B, at index 1, is written with 2.
    EXPECT_TRUE(celina.contains("<ListaKonfDalkom PozId=\"2\" NazwaKonf=\"B\"/>")) << celina.constData();
    // w already holds two items from the earlier read. Equality with g shows that reading replaces
    // them instead of adding two more.
    EXPECT_TRUE(w->WczytajZeStringuXML(celina, tzxCelina));
    EXPECT_TRUE(TeSameDane(*w, *g));
    EXPECT_TRUE(
        w->WczytajZeStringuXML("<OpcjeGlowneDalkom><ListaKonfDalkom PozId=\"3\" NazwaKonf=\"C\"/>"
                               "<ListaKonfDalkom PozId=\"1\" NazwaKonf=\"A\"/></OpcjeGlowneDalkom>",
                               tzxCelina));
    // PozId 3 comes first in the document, so the list has to grow to three places before A
    // arrives. C lands at index 2 and A at index 0, and the place between them still counts.
    ASSERT_EQ(w->GetListaKonfDalkom()->GetIleObiektow(), 3);
    EXPECT_EQ(static_cast<TKonfigDalkom*>(w->GetListaKonfDalkom()->GetObiekty(0))->GetNazwaKonf(), u"A"_qs);
    EXPECT_EQ(static_cast<TKonfigDalkom*>(w->GetListaKonfDalkom()->GetObiekty(2))->GetNazwaKonf(), u"C"_qs);
    // A hostile number cannot make a huge list.
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    w->WczytajZeStringuXML(
                        "<OpcjeGlowneDalkom><ListaKonfDalkom PozId=\"2000000000\"/></OpcjeGlowneDalkom>", tzxCelina);
                }).contains(QStringLiteral("Nieprawidłowa pozycja elementu listy = 2000000000")));
}

TEST_F(FormaXML, ConfigurationRoundTripInEveryDialectAndEncoding)
{
    auto k = Konfiguracja();
    // Dialects are paired with encodings that can hold the Polish letter of the test name.
    // Windows-1251 is missing because it writes "ą" as "a", which would not compare equal.
    const struct {
        TTypZapisuXML typ;
        TTypKodowaniaXML kodowanie;
    } przypadki[] = {
        {tzxDomyslny, tkxDomyslny}, {tzxWierszowy, tkxUTF8}, {tzxStandard, tkxWin1250},
        {tzxCelina, tkxISO88592},   {tzxOSOZ, tkxUTF8},      {tzxECS, tkxWin1250},
    };
    for (const auto& p : przypadki) {
        const QByteArray dokument = k->ZapiszWStringuXML(p.typ, p.kodowanie);
        EXPECT_TRUE(PoprawnyXML(dokument)) << int(p.typ);
        auto wczytany = Utworz<TKonfigDalkom>();
        // Neither dialect nor encoding is passed to the reader. The encoding has to come from the
        // declaration, and both "1" and "true" have to read as true.
        EXPECT_TRUE(wczytany->WczytajZeStringuXML(dokument)) << dokument.constData();
        EXPECT_TRUE(TeSameDane(*wczytany, *k)) << int(p.typ) << " " << int(p.kodowanie);
    }
}

TEST_F(FormaXML, LineWiseDialectWritesFieldsAsElements)
{
    auto k = Utworz<TOpcjeLogowFTP>();
    k->SetAdresBazy(QStringLiteral("a&b"));
    k->SetTrybPasywny(true);
    k->GetProxy()->SetPort(uint16_t(21));
    // With fields as elements, Proxy keeps its place between AdresBazy and TrybPasywny. In the
    // attribute form it would come after both, since attributes belong to the opening tag.
    EXPECT_EQ(k->ZapiszWStringuXML(tzxWierszowy),
              Deklaracja +
                  "<OpcjeLogowFTP>\r\n<AdresBazy>a&amp;b</AdresBazy>\r\n<Proxy>\r\n<Port>21</Port>\r\n"
                  "</Proxy>\r\n<TrybPasywny>true</TrybPasywny>\r\n</OpcjeLogowFTP>");
    auto pusty = Utworz<TOpcjeProxyFTP>();
    EXPECT_EQ(pusty->ZapiszWStringuXML(tzxWierszowy), Deklaracja + "<OpcjeProxyFTP/>");
}

TEST_F(FormaXML, DialectsEncodingsAndStylesheet)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNazwa(QStringLiteral("x\r\ny\x01"));
    o->SetFlaga(true);
    // This dialect drops the CR and writes true as 1, while tzxStandard below keeps CR LF and
    // writes "true". Line breaks go out as character references because a parser turns raw ones in
    // an attribute into spaces.
    EXPECT_EQ(o->ZapiszWStringuXML(tzxCelina), Deklaracja + "<TestObiekt Nazwa=\"x&#10;y\" Flaga=\"1\"/>");
    // Characters XML cannot hold are left out, so any parser takes the document.
    EXPECT_EQ(o->ZapiszWStringuXML(tzxStandard), Deklaracja + "<TestObiekt Nazwa=\"x&#13;&#10;y\" Flaga=\"true\"/>");
    // The lone surrogate D800 is followed by "b", so it has no partner and is dropped along with
    // U+0002 and U+FFFF. The emoji is a proper pair and stays, as F0 9F 98 80 in UTF-8; the tab
    // becomes &#9;.
    o->SetNazwa(QStringLiteral("a\x02\t") + QChar(0xFFFF) + QChar(0xD800) + QStringLiteral("b😀"));
    const QByteArray bezSterujacych = o->ZapiszWStringuXML(tzxStandard);
    EXPECT_TRUE(bezSterujacych.contains("Nazwa=\"a&#9;b\xF0\x9F\x98\x80\"")) << bezSterujacych.constData();
    EXPECT_TRUE(PoprawnyXML(bezSterujacych));

    o->SetNazwa(QStringLiteral("ą"));
    // "ą" is the single byte B9 in windows-1250. Windows-1251 has no such letter, so the next case
    // falls back to the plain "a".
    EXPECT_EQ(o->ZapiszWStringuXML(tzxStandard, tkxWin1250),
              "<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n<TestObiekt Nazwa=\"\xB9\" Flaga=\"true\"/>");
    EXPECT_EQ(o->ZapiszWStringuXML(tzxStandard, tkxWin1251),
              "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<TestObiekt Nazwa=\"a\" Flaga=\"true\"/>");

    const QByteArray zeSzablonem = o->ZapiszWStringuXML(tzxStandard, tkxUTF8, false, false, "/tmp/s.xsl");
    EXPECT_TRUE(zeSzablonem.startsWith(
        Deklaracja + "<?xml-stylesheet type=\"text/xsl\" href=\"file:///tmp/s.xsl\"?>\r\n<TestObiekt"));
    EXPECT_TRUE(PoprawnyXML(zeSzablonem));
}

TEST_F(FormaXML, EveryKindOfValueReadsBack)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNazwa(QStringLiteral("ab"));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal.
    o->SetNr(-2147483647 - 1);
    o->SetFlaga(false);
    o->GetPod()->SetKod(QStringLiteral("k"));
    o->SetWsk(o->GetPod());
    o->SetRef(o->GetPod());
    // The value is put straight into the field object, and the next line marks field 5 as having
    // one.
    static_cast<TPoleDouble*>(o->DajPoleNr(5))->Wartosc = 0.1;
    o->UstawMaWartoscNr(5, true);
    o->SetData(DT(2024, 3, 15, 14, 5, 9));
    o->SetBajt(uint8_t(255));
    o->SetChwilowe(QStringLiteral("nie zapisane"));
    o->SetSzeroki(QStringLiteral("zażółć"));
    const QByteArray dokument = o->ZapiszWStringuXML();
    // Pod gets an ID because Wsk and Ref point to it; the same element in a document without
    // pointers has none. Pod is a child element, so both attributes come before their target and
    // can be resolved only after it has been read. Chwilowe is set but not written.
    EXPECT_EQ(dokument, Deklaracja +
                            "<TestObiekt Nazwa=\"ab\" Nr=\"-2147483648\" Flaga=\"false\" Wsk=\"1\" "
                            "Kwota=\"0.1\" Data=\"2024-03-15T14:05:09\" Bajt=\"255\" "
                            "Szeroki=\"zażółć\" Ref=\"1\">\r\n<Pod ID=\"1\" Kod=\"k\"/>\r\n</TestObiekt>");
    EXPECT_TRUE(PoprawnyXML(dokument));
    auto w = Utworz<TTestObiekt>();
    EXPECT_TRUE(w->WczytajZeStringuXML(dokument));
    EXPECT_TRUE(TeSameDane(*w, *o));
    // Both pointers must lead to the Pod of the copy. Ref must also be registered with its target,
    // which MaRefOd confirms for field 12.
    EXPECT_EQ(w->GetWsk(), w->GetPod());
    EXPECT_EQ(w->GetRef(), w->GetPod());
    EXPECT_TRUE(w->GetPod()->MaRefOd(w->DajPoleNr(12)));
    // The value left out of the document does not come back, and TeSameDane above still accepts
    // the two objects as equal.
    EXPECT_FALSE(w->MaWartoscNr(10));

    // Midnight writes no time unless asked; a target outside the tree is left out.
    auto obcy = Utworz<TTestPod>();
    o->SetWsk(obcy.get());
    o->SetData(DT(2024, 3, 15));
    TZapisywaczXML zapisywacz(tzxStandard, tkxUTF8, false, false);
    // The switch has to be set before the writer is used. The default writer in the last check
    // gives the same midnight as a bare date.
    zapisywacz.ZapisujPustyCzas = true;
    const QByteArray zCzasem = o->ZapiszWStringuXML(zapisywacz);
    EXPECT_TRUE(zCzasem.contains(" Data=\"2024-03-15T00:00:00\"")) << zCzasem.constData();
    EXPECT_FALSE(zCzasem.contains(" Wsk=")) << zCzasem.constData();
    EXPECT_TRUE(o->ZapiszWStringuXML().contains(" Data=\"2024-03-15\" "));
}

TEST_F(FormaXML, TextContentMasksAndFieldOrder)
{
    auto t = Utworz<TTestTresc>();
    t->SetWartString(0, QStringLiteral("a < b"));
    t->SetWartString(1, QStringLiteral("pl"));
    t->SetWartInteger(3, 42);
    const QByteArray dokument = t->ZapiszWStringuXML();
    // Field 0 becomes the text of the element itself. Field 3 goes through a mask of four digits,
    // so 42 is written as 0042. Kod comes before Jezyk although its field number is higher, so
    // attribute order does not follow the numbers.
    EXPECT_EQ(dokument, Deklaracja + "<TestTresc Kod=\"0042\" Jezyk=\"pl\">a &lt; b</TestTresc>");
    auto w = Utworz<TTestTresc>();
    EXPECT_TRUE(w->WczytajZeStringuXML(dokument));
    EXPECT_TRUE(TeSameDane(*w, *t));

    // Nested markup, CDATA and comments inside the text.
    EXPECT_TRUE(w->WczytajZeStringuXML("<TestTresc>  x<b>y<TestTresc/></b><![CDATA[<&>]]><!-- c --> z</TestTresc>"));
    // Leading spaces go, but the space before z stays. Inner tags are kept as text, CDATA gives
    // its bare content and the comment vanishes. The inner element has the same name as the outer
    // one, so the reader must not take it for the end.
    EXPECT_EQ(w->GetWartString(0), QStringLiteral("x<b>y<TestTresc/></b><&> z"));

    // Six digits do not fit a mask of four, so writing throws instead of cutting the number.
    t->SetWartInteger(3, 123456);
    EXPECT_EQ(MessageOf<QVException>([&] { t->ZapiszWStringuXML(); }),
              QStringLiteral("błąd zapisu wg maski: \"123456\" <> \"#0000\" w TTestTresc"));
}

TEST_F(FormaXML, FilesOfTheOldProgramRead)
{
    // UTF-8 with a byte-order mark, CRLF, &apos; and single quotes, a
    // comment and a DOCTYPE, an old line-wise element.
    const QByteArray stary =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!-- zapisane przez program -->\r\n<!DOCTYPE KonfigDalkom>\r\n"
        "<KonfigDalkom NazwaKonf='Sklep &apos;Ząb&apos;' PobUruchom=\"1\"\r\n"
        "  CoIlePolaczZFTP=\"30\">\r\n"
        "  <OpcjeLogowFTP AdresBazy=\"h&#x41;&#66;\">\r\n"
        "    <proxy Port=\"21\"/>\r\n  </OpcjeLogowFTP>\r\n"
        "  <KatalogLokDoPob>/srv/pob/</KatalogLokDoPob>\r\n</KonfigDalkom>\r\n";
    auto k = Utworz<TKonfigDalkom>();
    EXPECT_TRUE(k->WczytajZeStringuXML(stary));
    EXPECT_EQ(k->GetNazwaKonf(), QStringLiteral("Sklep 'Ząb'"));
    EXPECT_TRUE(k->GetPobUruchom());
    EXPECT_EQ(k->GetCoIlePolaczZFTP(), 30);
    // The references are hexadecimal 41 and decimal 66, "A" and "B", so the value becomes "hAB".
    EXPECT_EQ(k->GetOpcjeLogowFTP()->GetAdresBazy(), QStringLiteral("hAB"));
    // The element is written as "proxy" in the document, so the field is found regardless of
    // letter case.
    EXPECT_EQ(k->GetOpcjeLogowFTP()->GetProxy()->GetPort(), 21);
    // This value came from a child element although the other simple fields are attributes, so
    // both styles can be mixed in one document.
    EXPECT_EQ(k->GetKatalogLokDoPob(), QStringLiteral("/srv/pob/"));

    // Code page 1250 declared; ISO-8859-1 is read as 1250 too.
    for (const QByteArray kodowanie : {"windows-1250", "ISO-8859-1"}) {
        // The "d" of the name is written as \x64 because a plain d after \xF3 would be read as one
        // more hexadecimal digit. Byte A3 is "Ł" in windows-1250 but a pound sign in real
        // ISO-8859-1, so the expected name shows which table was used.
        EXPECT_TRUE(k->WczytajZeStringuXML("<?xml version=\"1.0\" encoding=\"" + kodowanie +
                                           "\"?><KonfigDalkom NazwaKonf=\"\xA3\xF3\x64\x9F\"/>"));
        EXPECT_EQ(k->GetNazwaKonf(), QStringLiteral("Łódź"));
    }
    // A UTF-16 file is refused.
    EXPECT_TRUE(MessageOf<EQVParserError>([&] {
                    // The length is given because the text contains zero bytes, at which a plain C
                    // string would end. FF FE is the little-endian UTF-16 mark.
                    k->WczytajZeStringuXML(QByteArray("\xFF\xFE<\0K\0/\0>\0", 10));
                }).contains(QStringLiteral("Wykryto format UTF16 (nie jest wspierany)")));
}

TEST_F(FormaXML, UnknownContentIsSkippedAndCounted)
{
    auto k = Utworz<TKonfigDalkom>();
    TStringList pominiete;
    const QByteArray dokument =
        "<KonfigDalkom Nieznany=\"1\" NazwaKonf=\"K\" PozId=\"3\">"
        "<Obce a=\"1\"><x><Obce/></x>tekst<!-- c --></Obce>"
        "<OpcjeLogowFTP AdresBazy=\"h\" Inne=\"\"/><Puste/></KonfigDalkom>";
    TCustomMemoryStream strumien;
    strumien.SetPointer(const_cast<char*>(dokument.constData()), dokument.size());
    TOdczytywaczXML odczytywacz(strumien);
    odczytywacz.CoPominieto = &pominiete;
    EXPECT_FALSE(odczytywacz.WczytajObiekt(*k));
    // The four are Nieznany, Obce, Inne and Puste. Obce counts once with everything inside it,
    // including a nested element of the same name, and PozId is passed over without being counted.
    EXPECT_EQ(odczytywacz.PominietoDane, 4);
    // Names are listed in document order, each after its owner: the class name for the root and
    // the field name for the inner object.
    EXPECT_EQ(pominiete.GetText(), QStringLiteral("TKonfigDalkom.Nieznany\r\nTKonfigDalkom.Obce\r\n"
                                                  "OpcjeLogowFTP.Inne\r\nTKonfigDalkom.Puste\r\n"));
    EXPECT_EQ(k->GetNazwaKonf(), QStringLiteral("K"));
    EXPECT_EQ(k->GetOpcjeLogowFTP()->GetAdresBazy(), QStringLiteral("h"));

    // Element names in any letter case; an empty attribute clears the value.
    EXPECT_TRUE(
        k->WczytajZeStringuXML("<konfigdalkom NazwaKonf=\"\" GUIDKONF=\"g\"><OPCJELOGOWFTP AdresBazy=\"a\">"
                               "</opcjelogowftp></KONFIGDALKOM>"));
    // NazwaKonf held "K" from the document above, so the empty attribute really removes a value
    // here.
    EXPECT_FALSE(k->MaWartoscNr(0));
    EXPECT_EQ(k->GetGUIDKonf(), QStringLiteral("g"));
    EXPECT_EQ(k->GetOpcjeLogowFTP()->GetAdresBazy(), QStringLiteral("a"));
}

TEST_F(FormaXML, RefusalsNameWhatAndWhere)
{
    auto k = Utworz<TKonfigDalkom>();
    // An empty beginning marks a document that must load: the foreign TestPod is merely skipped.
    // Positions count from 1 and point just past the value: in the first number case x is
    // character 32 and the error says 33. The port fails because 70000 exceeds 65535. In the UTF-8
    // case the bad byte FF is shown as U+02D9, its windows-1250 character.
    const struct {
        QByteArray dokument;
        QString poczatek;
    } przypadki[] = {
        {"<Inna/>", "Obcy typ Inna, spodziewany TKonfigDalkom"},
        {"<KonfigDalkom CoIlePolaczZFTP=\"x\"/>",
         "Spodziewana liczba całkowita w linii 1 na pozycji 33 podczas "
         "odczytu pola \"CoIlePolaczZFTP\""},
        {"<KonfigDalkom><OpcjeLogowFTP><Proxy Port=\"70000\"/></OpcjeLogowFTP></KonfigDalkom>",
         "TPoleWord: wartość poza zakresem = 70000 w linii 1 na pozycji 48 podczas odczytu pola "
         "\"OpcjeLogowFTP.Proxy.Port\""},
        {"<KonfigDalkom NazwaKonf=\"a\xFF\"/>", "błędna wartość UTF-8: \"a\u02D9\""},
        {"<KonfigDalkom><TestPod ID=\"1\"/></KonfigDalkom>", ""},
        {"<KonfigDalkom></Inna>", "Spodziewany symbol KonfigDalkom"},
        {"<KonfigDalkom NazwaKonf=\"a\"", "Nieoczekiwany koniec pliku"},
        {"<KonfigDalkom OpcjeLogowFTP=\"x\"/>", "Błędna treść \"x\", spodziewany typ TOpcjeLogowFTP"},
        {"<KonfigDalkom ID=\"1\"><OpcjeLogowFTP ID=\"1\"/></KonfigDalkom>", "zdublowany ID=\"1\""},
    };
    for (const auto& p : przypadki) {
        // The same k is used for all the documents, so a refused read must leave it fit for the
        // next one.
        const QString m = MessageOf<Exception>([&] { k->WczytajZeStringuXML(p.dokument); });
        if (p.poczatek.isEmpty()) {
            // MessageOf returns this text when nothing was thrown, so comparing with it proves
            // that the document loaded.
            EXPECT_EQ(m, QStringLiteral("(no exception)")) << p.dokument.constData();
            continue;
        }
        EXPECT_TRUE(m.startsWith(QStringLiteral("Błąd odczytu napisu XML:\r") + p.poczatek)) << m.toStdString();
        EXPECT_TRUE(m.contains(u" at ")) << m.toStdString();
    }
}

TEST_F(FormaXML, FilesAreWrittenWholeAndReadBack)
{
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("KonfigDalkom.xml"));
    auto k = Konfiguracja();
    k->ZapiszWPlikuXML(plik);
    // The file must hold exactly the bytes of the string form, so the other tests' expectations
    // apply to files too.
    EXPECT_EQ(qv::ReadFileBytes(plik), k->ZapiszWStringuXML());
    auto w = Utworz<TKonfigDalkom>();
    EXPECT_TRUE(w->WczytajZPlikuXML(plik));
    EXPECT_TRUE(TeSameDane(*w, *k));

    EXPECT_TRUE(MessageOf<Exception>([&] { w->WczytajZPlikuXML(katalog.filePath(QStringLiteral("brak.xml"))); })
                    .startsWith(QStringLiteral("Błąd otwarcia pliku ") + katalog.filePath(QStringLiteral("brak.xml")) +
                                QStringLiteral(":\r")));
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    // The folder "brak" does not exist, so the file cannot be created, and the
                    // error must come from writing rather than reading.
                    k->ZapiszWPlikuXML(katalog.filePath(QStringLiteral("brak/x.xml")));
                }).startsWith(u"Błąd utworzenia pliku \""));

    // The bad port stands on the third line, after two CRLF pairs, so a pair has to count as one
    // line break. The document is also cut short, but the wrong value is met first and is what
    // gets reported.
    qv::SaveFileAtomically(plik, QByteArray("<KonfigDalkom>\r\n<OpcjeLogowFTP>\r\n<Proxy Port=\"x\"/>"));
    const QString m = MessageOf<Exception>([&] { w->WczytajZPlikuXML(plik); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Błąd odczytu pliku ") + plik +
                             QStringLiteral(":\rSpodziewana liczba całkowita w linii 3")))
        << m.toStdString();
    // An error from a file closes with a percentage in brackets.
    EXPECT_TRUE(m.endsWith(u" %)")) << m.toStdString();
}

TEST_F(FormaXML, FileEntryPointsChooseTheForm)
{
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(QStringLiteral("k.xml"));
    auto k = Konfiguracja();
    k->ZapiszWPliku(plik, {}, qv::tzXML | qv::tzXMLWierszowy);
    EXPECT_TRUE(qv::ReadFileBytes(plik).startsWith(Deklaracja + "<KonfigDalkom>\r\n<NazwaKonf>"));
    auto w = Utworz<TKonfigDalkom>();
    // The line-wise flag is needed for writing only; reading with tzXML alone recognises the
    // layout by itself.
    EXPECT_TRUE(w->WczytajZPliku(plik, {}, qv::tzXML));
    EXPECT_TRUE(TeSameDane(*w, *k));
    for (const QByteArray& tekst : {k->ZapiszWStringuXML(), k->ZapiszWStringuJSON()}) {
        auto t = Utworz<TKonfigDalkom>();
        // No form is passed, so the reader has to tell XML from JSON by looking at the text.
        EXPECT_TRUE(t->WczytajZTekstu(tekst, nullptr)) << tekst.constData();
        EXPECT_TRUE(TeSameDane(*t, *k));
    }
}

// Every prefix of a valid document ends in a clean refusal or a load, never
// a crash or a hang.
TEST_F(FormaXML, EveryPrefixOfADocumentEndsCleanly)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNazwa(QStringLiteral("ą&b"));
    o->GetPod()->SetIle(5);
    o->SetWsk(o->GetPod());
    QByteArray dokument = o->ZapiszWStringuXML(tzxWierszowy);
    // The insertion adds a comment, a foreign element and a CDATA section before Pod, so that cuts
    // also fall inside each of these. Other cuts split the two bytes of "ą" or the reference for
    // "&".
    dokument.insert(dokument.indexOf("<Pod"), "<!-- k --><Obcy><a/></Obcy><![CDATA[x]]>");
    for (qsizetype n = 0; n < dokument.size(); ++n) {
        auto w = Utworz<TTestObiekt>();
        // A cut document may either load or throw, so nothing is asserted about the result. Just
        // the library's Exception is caught; another type would escape and fail the test. A fresh
        // object is used each time, so one cut cannot affect the next.
        try {
            w->WczytajZeStringuXML(dokument.left(n));
        } catch (const Exception&) {
        }
    }
}

}  // namespace
