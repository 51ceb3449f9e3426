// Pointer lists in the XML and JSON documents read back, and the indented
// texts of a whole tree.
#include "FormaJSON.h"
#include "FormaXML.h"

#include "FormyTestowe.h"
#include "KonfiguracjaTestowa.h"
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <functional>
#include <gtest/gtest.h>

using qv::Utworz;
using qv::Wlasny;
using qv::test::MessageOf;
using qv::test::TeSameDane;

namespace {

// Writes object trees as XML and JSON, reads them into new objects and checks that pointers lead
// to objects of the new tree. ObiektZeWskazaniami builds the tree with pointers, and Formy pairs
// the writer and reader of each dialect, so one test body can run through them all. Other tests
// feed documents written by hand, to reach numbering, gaps and errors that the writers would not
// produce. The test classes are registered once, before the first test, since reading creates
// objects of those classes.
class DokumentyDrzew : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qv::test::RejestrujKonfiguracjeTestowa();
        qv::test::RejestrujFormyTestowe();
    }
};

// Elements with plain names; the pointer list at two elements, a nested
// object and the root, the reference list at two elements in reverse order.
Wlasny<TTestWszystko> ObiektZeWskazaniami()
{
    auto o = Utworz<TTestWszystko>();
    o->GetObiekt()->GetPod()->SetKod(QStringLiteral("pod"));
    for (int i = 0; i < 3; ++i)
        static_cast<TTestObiekt*>(o->GetLista()->DodajObiekt())->SetNazwa(QStringLiteral("e%1").arg(i));
    // The three entries lead to different depths: an element of another list, a nested object and
    // the root itself.
    o->GetWskazania()->DodajObiekt(o->GetLista()->GetObiekty(1));
    o->GetWskazania()->DodajObiekt(o->GetObiekt()->GetPod());
    o->GetWskazania()->DodajObiekt(o.get());
    // Element 2 comes before element 0, so a reader that put the entries in the order of their
    // targets would be noticed.
    o->GetReferencje()->DodajObiekt(o->GetLista()->GetObiekty(2));
    o->GetReferencje()->DodajObiekt(o->GetLista()->GetObiekty(0));
    return o;
}

// Both functions are bound to one dialect, so a caller cannot mix the writer of one with the
// reader of another.
struct TForma {
    const char* Opis;
    std::function<QByteArray(const TObiektBazowy&)> Zapisz;
    std::function<bool(TObiektBazowy&, const QByteArray&)> Wczytaj;
};

// The order matters: AWholeTreeRoundTrips takes the first entry as standard XML and the last as
// JSON.
std::vector<TForma> Formy()
{
    std::vector<TForma> formy;
    for (TTypZapisuXML typ : {tzxStandard, tzxWierszowy, tzxCelina, tzxOSOZ, tzxECS}) {
        // The dialect is captured by value, because the functions are called long after the loop
        // variable is gone.
        formy.push_back({"XML", [typ](const TObiektBazowy& o) { return o.ZapiszWStringuXML(typ); },
                         [typ](TObiektBazowy& o, const QByteArray& d) {
                             // Line-wise documents read with the default reader.
                             return o.WczytajZeStringuXML(d, typ == tzxWierszowy ? tzxDomyslny : typ);
                         }});
    }
    formy.push_back({"JSON", [](const TObiektBazowy& o) { return o.ZapiszWStringuJSON(); },
                     [](TObiektBazowy& o, const QByteArray& d) { return o.WczytajZeStringuJSON(d); }});
    return formy;
}

TEST_F(DokumentyDrzew, PointerListsPointAtTheObjectsReadInEveryDialect)
{
    auto o = ObiektZeWskazaniami();
    for (const TForma& f : Formy()) {
        const QByteArray dokument = f.Zapisz(*o);
        // The whole document goes into the trace, so a failure shows the text that was read.
        SCOPED_TRACE(dokument.constData());
        auto w = Utworz<TTestWszystko>();
        EXPECT_TRUE(f.Wczytaj(*w, dokument));
        EXPECT_TRUE(TeSameDane(*w, *o));
        // Stops the test on a wrong count, since the checks below go by index.
        ASSERT_EQ(w->GetWskazania()->GetIleObiektow(), 3);
        // Compared with the new object's own list: an entry still leading into the source tree
        // would fail here even if its data were equal.
        EXPECT_EQ(w->GetWskazania()->GetObiekty(0), w->GetLista()->GetObiekty(1));
        EXPECT_EQ(w->GetWskazania()->GetObiekty(1), w->GetObiekt()->GetPod());
        EXPECT_EQ(w->GetWskazania()->GetObiekty(2), w.get());
        ASSERT_EQ(w->GetReferencje()->GetIleObiektow(), 2);
        EXPECT_EQ(w->GetReferencje()->GetObiekty(0), w->GetLista()->GetObiekty(2));
        // A reference list registers on its targets.
        EXPECT_TRUE(w->GetLista()->GetObiekty(0)->MaRefOd(w->GetReferencje()));
    }
}

TEST_F(DokumentyDrzew, AWholeTreeRoundTrips)
{
    auto o = qv::test::PelnyObiekt();
    // A list standing as a field has no element or object of its own to
    // carry an ID: the forms cannot point at it.
    o->GetReferencje()->UsunObiekt(1);
    o->SetSurowy(QByteArray("surowe \xB9\xEA '"));  // XML cannot hold its control characters
    // The braces copy the two entries, so they outlive the temporary vectors they are taken from.
    for (const TForma& f : {Formy()[0], Formy().back()}) {
        SCOPED_TRACE(f.Opis);
        auto w = Utworz<TTestWszystko>();
        EXPECT_TRUE(f.Wczytaj(*w, f.Zapisz(*o)));
        EXPECT_TRUE(TeSameDane(*w, *o));
    }
}

TEST_F(DokumentyDrzew, EntriesOfPointerListsFromAFile)
{
    // The targets stand first in each document: ID 1 is position 0 in Lista and ID 2 is position
    // 1.
    const QByteArray cele = "<Lista ID=\"1\" Nazwa=\"a\"/><Lista ID=\"2\" Nazwa=\"b\"/>";
    struct Przypadek {
        const char* Opis;
        TTypZapisuXML Typ;
        QByteArray Wskazania;
        std::vector<int> Cele;  // positions in Lista
        QString Blad;
    };
    // In the first case entry 1 refers to ID 2 and entry 2 to ID 1, so the list becomes positions
    // 1, 0. The number attribute depends on the dialect: PozId in one, ItemId in another, while
    // the standard one ignores PozId and may name a target twice. Numbers only order the entries:
    // 5 and 2000000000 give a list of two, but 3000000000 exceeds the 32-bit limit of 2147483647
    // and is an error.
    const Przypadek przypadki[] = {
        {"numbered entries out of order",
         tzxCelina,
         "<Wskazania PozId=\"2\" Ref=\"1\"/><Wskazania PozId=\"1\" Ref=\"2\"/>",
         {1, 0},
         {}},
        {"a gap and an ID that no object carries are left out",
         tzxOSOZ,
         "<Wskazania ItemId=\"3\" Ref=\"2\"/><Wskazania ItemId=\"1\" Ref=\"9\"/>",
         {1},
         {}},
        {"without numbers: in document order",
         tzxStandard,
         "<Wskazania Ref=\"2\"/><Wskazania PozId=\"9\" Ref=\"1\"></Wskazania><Wskazania Ref=\"2\"/>",
         {1, 0, 1},
         {}},
        {"a number far beyond the end costs nothing",
         tzxCelina,
         "<Wskazania PozId=\"2000000000\" Ref=\"1\"/><Wskazania PozId=\"5\" Ref=\"2\"/>",
         {1, 0},
         {}},
        {"a number beyond 32 bits",
         tzxCelina,
         "<Wskazania PozId=\"3000000000\" Ref=\"1\"/>",
         {},
         u"Nieprawidłowa pozycja elementu listy = 3000000000"_qs},
        {"a number below one",
         tzxCelina,
         "<Wskazania PozId=\"0\" Ref=\"1\"/>",
         {},
         u"Nieprawidłowa pozycja elementu listy = 0"_qs},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        const QByteArray dokument = "<TestWszystko>" + cele + p.Wskazania + "</TestWszystko>";
        auto w = Utworz<TTestWszystko>();
        // A case with an error text expects an exception and ends there; what was read before it
        // is not checked.
        if (!p.Blad.isEmpty()) {
            EXPECT_TRUE(MessageOf<Exception>([&] { w->WczytajZeStringuXML(dokument, p.Typ); }).contains(p.Blad));
            continue;
        }
        EXPECT_TRUE(w->WczytajZeStringuXML(dokument, p.Typ));
        ASSERT_EQ(w->GetWskazania()->GetIleObiektow(), int(p.Cele.size()));
        for (std::size_t i = 0; i < p.Cele.size(); ++i)
            EXPECT_EQ(w->GetWskazania()->GetObiekty(int(i)), w->GetLista()->GetObiekty(p.Cele[i]));
    }
}

TEST_F(DokumentyDrzew, PointerListsInJSON)
{
    // The start of a document, left open after a comma, so each check adds its own Wskazania and
    // the closing brace.
    const QByteArray cele = "{\"_type_\":\"TTestWszystko\",\"Lista\":[{\"ID\":1},{\"ID\":2}],";
    auto w = Utworz<TTestWszystko>();
    EXPECT_TRUE(w->WczytajZeStringuJSON(cele + "\"Wskazania\":[2,null,1,7]}"));
    // Of four entries two remain: null and 7, an ID that no object carries, are left out, and the
    // others keep their order.
    ASSERT_EQ(w->GetWskazania()->GetIleObiektow(), 2);
    EXPECT_EQ(w->GetWskazania()->GetObiekty(0), w->GetLista()->GetObiekty(1));
    EXPECT_EQ(w->GetWskazania()->GetObiekty(1), w->GetLista()->GetObiekty(0));
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    // An ID written as a string is refused, even when its digits match an existing
                    // object.
                    w->WczytajZeStringuJSON(cele + "\"Wskazania\":[\"1\"]}");
                }).contains(u"Spodziewana liczba całkowita"));
    EXPECT_TRUE(MessageOf<Exception>([&] {
                    // The text ends inside the array, which must give an error and not a shortened
                    // list.
                    w->WczytajZeStringuJSON(cele + "\"Wskazania\":[1,");
                }).contains(u"Nieoczekiwany koniec pliku"));
}

TEST_F(DokumentyDrzew, TreeTextsIndentEveryLevel)
{
    auto o = Utworz<TTestObiekt>();
    o->SetFlaga(true);
    o->GetPod()->SetIle(1);
    o->SetChwilowe(QStringLiteral("x"));
    // Pointing at its own nested object makes that object carry an ID in the text, and Wsk is
    // written as the same number, 1.
    o->SetWsk(o->GetPod());
    // Akapit is the number of spaces for each level, with 0 standing for 2. Forma chooses the
    // text: 2 gives XML and 4 gives JSON. With Akapit 1 the field Ile, two levels deep in JSON,
    // gets two spaces; with 0 it gets four.
    struct Przypadek {
        int Akapit;
        int Forma;
        QString Tekst;
    };
    const Przypadek przypadki[] = {
        {0, 2,
         u"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<TestObiekt Flaga=\"true\" Wsk=\"1\" Chwilowe=\"x\">\r\n"
         "  <Pod ID=\"1\" Ile=\"1\"/>\r\n</TestObiekt>"_qs},
        {3, 2,
         u"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<TestObiekt Flaga=\"true\" Wsk=\"1\" Chwilowe=\"x\">\r\n"
         "   <Pod ID=\"1\" Ile=\"1\"/>\r\n</TestObiekt>"_qs},
        {0, 4,
         u"{\"_type_\":\"TTestObiekt\",\r\n  \"Flaga\":true,\r\n  \"Pod\":{\"ID\":1,\r\n    \"Ile\":1\r\n  },\r\n"
         "  \"Wsk\":1,\r\n  \"Chwilowe\":\"x\"\r\n}"_qs},
        {1, 4,
         u"{\"_type_\":\"TTestObiekt\",\r\n \"Flaga\":true,\r\n \"Pod\":{\"ID\":1,\r\n  \"Ile\":1\r\n },\r\n"
         " \"Wsk\":1,\r\n \"Chwilowe\":\"x\"\r\n}"_qs},
        {0, 3, u"błędne użycie metody"_qs},
        {2, 0, u"błędne użycie metody"_qs},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.Akapit << " " << p.Forma);
        // An unsupported form, such as 3 or 0, does not throw: the message comes back as the text
        // itself.
        EXPECT_EQ(o->DrzewoObiektu(p.Akapit, p.Forma), p.Tekst);
    }
}

}  // namespace
