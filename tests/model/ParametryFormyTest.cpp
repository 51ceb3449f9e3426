// The parameter container in the binary and text forms: the bytes of the
// body, round trips of every storable kind through a bag, objects owned by
// the container, and the refusals.
#include "FormyTestowe.h"
#include "PomocTestowModelu.h"
#include "QVParser.h"
#include "ZapisDanych.h"

#include <functional>

using qv::Utworz;
using qv::test::MessageOf;
using qv::test::PoprawnyXML;

namespace {

class ParametryFormy : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The tests and the readers make objects from
    // class names such as TTestPod, so the classes must be registered by then.
    static void SetUpTestSuite() { qv::test::RejestrujFormyTestowe(); }
};

// Returns the bytes of the container alone, without the bag that usually holds it, so that the
// expected values stay short.
QByteArray CialoParametrow(const TArrayOfConst& p_Elementy)
{
    auto k = Utworz<TArrayOfConstObiekt>();
    k->DolaczParam(p_Elementy);
    TMemoryStream s;
    TZapisywaczDanych z;
    k->ZapiszDrzewoWStrumieniu(s, z);
    return s.ToBytes();
}

// Writes a whole object tree, here a bag with its container, in the form that WczytajParametry
// reads back.
QByteArray BinarnieParametry(const TObiektBazowy& o)
{
    TMemoryStream s;
    TZapisywaczDanych z;
    o.ZapiszDrzewoWStrumieniu(s, z);
    return s.ToBytes();
}

void WczytajParametry(TObiektBazowy& o, const QByteArray& b)
{
    TCustomMemoryStream s;
    // The stream is pointed at the array's own memory, so the array must live until the reading
    // ends. The cast is there because SetPointer takes a non-const pointer; the stream is used
    // here for reading.
    s.SetPointer(const_cast<char*>(b.constData()), b.size());
    TOdczytywaczDanych r;
    o.WczytajDrzewoZeStrumienia(s, r);
}

// Every kind the forms can carry back.
TArrayOfConst WszystkieRodzaje()
{
    // The values are chosen to be hard to carry: bytes above 127, Polish letters, quotes, a line
    // break, and -(1LL << 40), which does not fit in 32 bits. The null object at the end is an
    // element like the others. Variants and addresses are left out, because the binary form
    // refuses the first and stores the second as 0.
    return {7,
            true,
            false,
            TVarRec::Char('\xA3'),
            2.5L,
            TVarRec::ShortString("kr\xF3tki"),
            TVarRec::PChar("pchar"),
            TVarRec::Class(&TTestPod::Klasa),
            TVarRec::WideChar(u'Ż'),
            TVarRec::PWideChar(u"pwide \"ą\""_qs),
            TVarRec(QByteArray("ansi \xB9")),
            Currency::FromRaw(12345),
            TVarRec::WideString(u"wide"_qs),
            TVarRec(-(1LL << 40)),
            u"unicode ł\r\n"_qs,
            TVarRec(static_cast<TObject*>(nullptr))};
}

// What the XML writer puts before the root element, line break included; the tests that compare
// whole documents add it to the expected text.
const QByteArray DeklaracjaXML = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";

}  // namespace

TEST_F(ParametryFormy, BinaryBodyBytes)
{
    // The first byte is the number of elements, then each element has a kind byte and its value.
    // For 5 that is 01, kind 00 and the four bytes 05000000, lowest first. A text has its length
    // before its characters: 11, 02, 6162 for "ab". A null object has kind 07 and the text "nil".
    EXPECT_EQ(CialoParametrow({5}).toHex(), "010005000000");
    EXPECT_EQ(CialoParametrow({true}).toHex(), "010101");
    EXPECT_EQ(CialoParametrow({u"ab"_qs}).toHex(), "0111026162");
    EXPECT_EQ(CialoParametrow({}).toHex(), "00");
    EXPECT_EQ(CialoParametrow({TVarRec(static_cast<TObject*>(nullptr))}).toHex(), "0107036e696c");
    // An address is stored as 0, never as where this process keeps it.
    int x = 0;
    EXPECT_EQ(CialoParametrow({TVarRec::Pointer(&x)}).toHex(), "010500000000");
    // The binary form has no way to write a Variant and says so by an exception. The text, XML and
    // JSON forms do carry one, as later tests show.
    EXPECT_EQ(MessageOf<QVException>([] { CialoParametrow({Variant(1)}); }),
              u"Brak implementacji ZapiszVariantWStrumieniu"_qs);
    TStringList lista;
    // An object that cannot be stored stops the writing, and the message ends with the name of its
    // class.
    EXPECT_EQ(MessageOf<QVException>([&] { CialoParametrow({static_cast<TObject*>(&lista)}); }),
              u"TMemoryStream.WykonajZapis: błędna klasa "_qs + lista.ClassName());
}

TEST_F(ParametryFormy, EveryKindComesBackFromBothForms)
{
    // The bag is written once as text and once as bytes, and both copies go through the same
    // checks below.
    qv::Licznik<TQVParam> zrodlo(TQVParam::Create(WszystkieRodzaje()));
    const QString tekst = zrodlo->GetJakoString();
    // The bag opens an object for its container, and each plain element is an object without a
    // class name holding one line, its kind and its value.
    EXPECT_TRUE(tekst.startsWith(u"object TQVParam\r\nobject Parametry\r\nobject\r\nvtInteger=7\r\nend\r\n"_qs))
        << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(u"vtBoolean=T\r\n"_qs));

    auto zTekstu = Utworz<TQVParam>();
    zTekstu->SetJakoString(tekst);
    auto zBajtow = Utworz<TQVParam>();
    WczytajParametry(*zBajtow, BinarnieParametry(*zrodlo.get()));
    for (TQVParam* wczytany : {zTekstu.get(), zBajtow.get()}) {
        ASSERT_EQ(wczytany->IleParam(), zrodlo->IleParam());
        for (int32_t i = 0; i < zrodlo->IleParam(); ++i) {
            SCOPED_TRACE(i);
            // The kind is compared apart from the value, so that an element which came back equal
            // but as another kind would still fail.
            EXPECT_EQ(wczytany->GetParamNr(i).Kind(), zrodlo->GetParamNr(i).Kind());
            EXPECT_TRUE(zrodlo->GetParametry()->RowneElementy(wczytany->GetParamNr(i), zrodlo->GetParamNr(i)));
        }
        EXPECT_EQ(wczytany->Porownaj(zrodlo.get(), nullptr), 0);
    }
}

TEST_F(ParametryFormy, VariantsInTheTextForm)
{
    qv::Licznik<TQVParam> zrodlo(TQVParam::Create(TArrayOfConst{Variant(12), Variant(u"ab"_qs)}));
    const QString tekst = zrodlo->GetJakoString();
    // The type code goes before the value, since the value is written as quoted text. Without the
    // code 3 (varInteger), "12" could not be told from a string.
    EXPECT_TRUE(tekst.contains(u"object\r\nvtVarType=3\r\nvtVariant=\"12\"\r\nend"_qs)) << tekst.toStdString();
    auto wczytany = Utworz<TQVParam>();
    wczytany->SetJakoString(tekst);
    ASSERT_EQ(wczytany->IleParam(), 2);
    EXPECT_EQ(wczytany->GetParametry()->GetParamVariant(0).VarType(), varInteger);
    EXPECT_EQ(wczytany->GetParametry()->GetParamVariant(1).AsString(), u"ab"_qs);
}

TEST_F(ParametryFormy, ObjectsAreWrittenWithTheirClassAndReadBackOwned)
{
    auto worek = Utworz<TQVParam>();
    // DopiszObiektOTypie makes an object of the named class, adds it to the container and returns
    // it, so the test fills an object that the container already owns.
    auto* pod = static_cast<TTestPod*>(worek->GetParametry()->DopiszObiektOTypie(u"TTestPod"_qs));
    pod->SetKod(u"k"_qs);
    // A bag inside a bag takes the reading and writing through a second level of the same code.
    auto* wewn = static_cast<TQVParam*>(worek->GetParametry()->DopiszObiektOTypie(u"TQVParam"_qs));
    wewn->GetParametry()->DolaczParam(TArrayOfConst{3});

    const QString tekst = worek->GetJakoString();
    EXPECT_TRUE(tekst.contains(u"object TTestPod\r\nKod=\"k\"\r\nend"_qs)) << tekst.toStdString();

    auto zTekstu = Utworz<TQVParam>();
    zTekstu->SetJakoString(tekst);
    auto zBajtow = Utworz<TQVParam>();
    WczytajParametry(*zBajtow, BinarnieParametry(*worek));
    for (TQVParam* w : {zTekstu.get(), zBajtow.get()}) {
        ASSERT_EQ(w->IleParam(), 2);
        auto* p = dynamic_cast<TTestPod*>(w->GetParamNr(0).AsObject());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetKod(), u"k"_qs);
        // An object that was read must have the new container as its parent, not be left without
        // one.
        EXPECT_EQ(p->GetRodzic(), w->GetParametry());
        auto* b = dynamic_cast<TQVParam*>(w->GetParamNr(1).AsObject());
        ASSERT_NE(b, nullptr);
        // A bag counts its references. One means that the container holds it and that the reading
        // left no extra reference, which would keep it alive for good.
        EXPECT_EQ(b->GetRefCount(), 1);
        EXPECT_EQ(b->GetParametry()->GetParamInteger(0), 3);
    }
    // Freed with their owners (the sanitizer's leak check sees the rest).
}

TEST_F(ParametryFormy, AContainerMetTwiceKeepsTheElementsOfBoth)
{
    // The first container's object holds a pointer that waits for the end
    // of the document: the second container must not free the object.
    const struct {
        // Names the form in the trace, so that a failure shows which of the three it came from.
        const char* forma;
        // Reads a document with two containers into the given bag and returns whether the reading
        // succeeded.
        std::function<bool(TQVParam&)> wczytaj;
    } przypadki[] = {
        {"text",
         [](TQVParam& w) {
             return w.WczytajZTekstu(QByteArray("object TQVParam object Parametry object TTestObiekt Wsk=1 end end "
                                                "object Parametry object vtInteger=5 end end end"),
                                     false);
         }},
        {"XML",
         [](TQVParam& w) {
             return w.WczytajZeStringuXML(
                 "<QVParam><Parametry><Const><TTestObiekt Wsk=\"1\"/></Const></Parametry>"
                 "<Parametry><Const vtInteger=\"5\"/></Parametry></QVParam>");
         }},
        {"JSON",
         [](TQVParam& w) {
             return w.WczytajZeStringuJSON(
                 "{\"_type_\":\"TQVParam\",\"Parametry\":[{\"vtObject\":{\"_type_\":"
                 "\"TTestObiekt\",\"Wsk\":1}}],\"Parametry\":[{\"vtInteger\":5}]}");
         }},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.forma);
        auto w = Utworz<TQVParam>();
        EXPECT_TRUE(c.wczytaj(*w));
        // The elements of the second container are added after those of the first: the object
        // stays at 0 and the integer 5 lands at 1.
        ASSERT_EQ(w->IleParam(), 2);
        EXPECT_NE(dynamic_cast<TTestObiekt*>(w->GetParamNr(0).AsObject()), nullptr);
        EXPECT_EQ(w->GetParametry()->GetParamInteger(1), 5);
    }
}

TEST_F(ParametryFormy, ReadingRefusesWhatItCannotMake)
{
    // One bag serves all the refusals in this test, so each later reading starts from an object
    // that has already been through a failed one.
    auto w = Utworz<TQVParam>();
    // Just the start is compared, as the parser adds more after the name of the token.
    EXPECT_TRUE(MessageOf<EQVParserError>([&] {
                    w->SetJakoString(
                        u"object TQVParam\r\n object Parametry\r\n  object\r\n   vtFoo=1\r\n  end\r\n "
                        "end\r\nend"_qs);
                }).startsWith(u"Błędny token = vtFoo"_qs));
    EXPECT_EQ(
        MessageOf<QVException>([&] {
            // The class name is well placed but not registered, so the refusal comes from making
            // the object and not from the parser.
            w->SetJakoString(u"object TQVParam\r\n object Parametry\r\n  object TNieMa\r\n  end\r\n end\r\nend"_qs);
        }),
        u"TArrayOfConst.DopiszObiektOTypie: błędna klasa TNieMa"_qs);
    // An unknown kind byte in the binary form.
    EXPECT_FALSE(MessageOf<EReadError>([&] { WczytajParametry(*w, QByteArray::fromHex("01010112")); }).isEmpty());
}

TEST_F(ParametryFormy, JSONLayoutAndRoundTrips)
{
    qv::Licznik<TQVParam> jeden(TQVParam::Create(TArrayOfConst{5}));
    // A single element stays on the line of its brackets. With two, as in the next check, each
    // gets a line of its own.
    EXPECT_TRUE(jeden->ZapiszWStringuJSON().contains("\"Parametry\":[{\"vtInteger\":5}]"))
        << jeden->ZapiszWStringuJSON().constData();
    qv::Licznik<TQVParam> dwa(TQVParam::Create(TArrayOfConst{5, true}));
    EXPECT_TRUE(
        dwa->ZapiszWStringuJSON().contains("\"Parametry\":[\r\n{\"vtInteger\":5},\r\n{\"vtBoolean\":true}\r\n]"))
        << dwa->ZapiszWStringuJSON().constData();

    TArrayOfConst wartosci = WszystkieRodzaje();
    // The Variant is added after the plain kinds and the object after the Variant, so they stand
    // at the last place but one and at the last place; the checks below count from the end.
    wartosci.push_back(Variant(12));
    qv::Licznik<TQVParam> zrodlo(TQVParam::Create(wartosci));
    auto* pod = static_cast<TTestPod*>(zrodlo->GetParametry()->DopiszObiektOTypie(u"TTestPod"_qs));
    pod->SetKod(u"k"_qs);
    const QByteArray dokument = zrodlo->ZapiszWStringuJSON();
    auto wczytany = Utworz<TQVParam>();
    ASSERT_TRUE(wczytany->WczytajZeStringuJSON(dokument)) << dokument.constData();
    ASSERT_EQ(wczytany->IleParam(), zrodlo->IleParam()) << dokument.constData();
    // Stops before the last element. That one is an object, and its class and field are checked
    // separately below.
    for (int32_t i = 0; i + 1 < zrodlo->IleParam(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(zrodlo->GetParametry()->RowneElementy(wczytany->GetParamNr(i), zrodlo->GetParamNr(i)));
    }
    EXPECT_EQ(wczytany->GetParametry()->GetParamVariant(zrodlo->IleParam() - 2).VarType(), varInteger);
    auto* podWcz = dynamic_cast<TTestPod*>(wczytany->GetParamNr(zrodlo->IleParam() - 1).AsObject());
    ASSERT_NE(podWcz, nullptr);
    EXPECT_EQ(podWcz->GetKod(), u"k"_qs);

    // A key that names no known kind is refused by name, as in the text form, even though the
    // document itself is well formed.
    const QString blad = MessageOf<Exception>(
        [&] { wczytany->WczytajZeStringuJSON("{\"_type_\":\"TQVParam\",\"Parametry\":[{\"vtFoo\":1}]}"); });
    EXPECT_TRUE(blad.contains(u"Błędny token = vtFoo"_qs)) << blad.toStdString();
}

TEST_F(ParametryFormy, XMLDocumentByteForByte)
{
    // The text holds a quote and a less-than sign, which must be written as entities because the
    // value stands in an attribute.
    qv::Licznik<TQVParam> worek(TQVParam::Create(TArrayOfConst{5, true, u"a\"<b"_qs, Variant(3)}));
    static_cast<TTestPod*>(worek->GetParametry()->DopiszObiektOTypie(u"TTestPod"_qs))->SetKod(u"k"_qs);
    // Added after the object so that the document shows both ways of writing one: a real object is
    // an element inside Const, a null one is the attribute vtObject="null".
    worek->GetParametry()->DolaczParam(TArrayOfConst{TVarRec(static_cast<TObject*>(nullptr))});
    EXPECT_EQ(worek->ZapiszWStringuXML(), DeklaracjaXML +
                                              "<QVParam>\r\n<Parametry>\r\n"
                                              "<Const vtInteger=\"5\"/>\r\n"
                                              "<Const vtBoolean=\"true\"/>\r\n"
                                              "<Const vtUnicodeString=\"a&quot;&lt;b\"/>\r\n"
                                              "<Const vtVarType=\"3\" vtVariant=\"3\"/>\r\n"
                                              "<Const>\r\n<TTestPod Kod=\"k\"/>\r\n</Const>\r\n"
                                              "<Const vtObject=\"null\"/>\r\n"
                                              "</Parametry>\r\n</QVParam>");
    // An empty container has no value, so its field is left out; as a root
    // it is one empty element.
    qv::Licznik<TQVParam> pusty(TQVParam::Create(TArrayOfConst{}));
    EXPECT_EQ(pusty->ZapiszWStringuXML(), DeklaracjaXML + "<QVParam/>");
    // The root element takes the class name without its leading T, as QVParam does for TQVParam.
    EXPECT_EQ(Utworz<TArrayOfConstObiekt>()->ZapiszWStringuXML(), DeklaracjaXML + "<ArrayOfConst/>");
}

TEST_F(ParametryFormy, EveryKindAndObjectComesBackFromXML)
{
    TArrayOfConst wartosci = WszystkieRodzaje();
    wartosci.push_back(Variant(12));
    // Markup characters, both kinds of quotes and a tab must come back unchanged from an attribute
    // value.
    wartosci.push_back(u"<&>'\"\t"_qs);
    qv::Licznik<TQVParam> zrodlo(TQVParam::Create(wartosci));
    TArrayOfConstObiekt* kontener = zrodlo->GetParametry();
    static_cast<TTestPod*>(kontener->DopiszObiektOTypie(u"TTestPod"_qs))->SetKod(u"k"_qs);
    static_cast<TQVParam*>(kontener->DopiszObiektOTypie(u"TQVParam"_qs))->GetParametry()->DolaczParam(TArrayOfConst{3});
    // Objects that are no numbered-field objects keep their items inside
    // an element of their class.
    static_cast<TArrayOfConstObiekt*>(kontener->DopiszObiektOTypie(u"TArrayOfConst"_qs))
        ->DolaczParam(TArrayOfConst{u"w"_qs, 4});
    // Has to come before the next line, which asks for the class by name; the reader will look it
    // up by the same name.
    DajJadroKlas()->RejestrujKlase(&TPoleStrList::Klasa);
    static_cast<TPoleStrList*>(kontener->DopiszObiektOTypie(u"TPoleStrList"_qs))->Wartosc.SetText(u"a\r\nb"_qs);

    const QByteArray dokument = zrodlo->ZapiszWStringuXML();
    EXPECT_TRUE(PoprawnyXML(dokument));
    auto wczytany = Utworz<TQVParam>();
    ASSERT_TRUE(wczytany->WczytajZeStringuXML(dokument)) << dokument.constData();
    ASSERT_EQ(wczytany->IleParam(), zrodlo->IleParam()) << dokument.constData();
    // The 16 kinds plus the two values added above make 18. Plain elements therefore have numbers
    // 0 to 17, with the Variant at 16, and the four objects follow at 18 to 21 in the order they
    // were added.
    const int32_t ileProstych = static_cast<int32_t>(wartosci.size());
    for (int32_t i = 0; i < ileProstych; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wczytany->GetParamNr(i).Kind(), zrodlo->GetParamNr(i).Kind());
        EXPECT_TRUE(kontener->RowneElementy(wczytany->GetParamNr(i), zrodlo->GetParamNr(i)));
    }
    EXPECT_EQ(wczytany->GetParametry()->GetParamVariant(ileProstych - 2).VarType(), varInteger);
    // The Variant can also be read through the integer getter, which gives its number.
    EXPECT_EQ(wczytany->GetParametry()->GetParamInteger(ileProstych - 2), 12);

    const TArrayOfConstObiekt* w = wczytany->GetParametry();
    auto* pod = dynamic_cast<TTestPod*>(w->GetParametry(ileProstych).AsObject());
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->GetKod(), u"k"_qs);
    EXPECT_EQ(pod->GetRodzic(), w);
    auto* bag = dynamic_cast<TQVParam*>(w->GetParametry(ileProstych + 1).AsObject());
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->GetRefCount(), 1);
    EXPECT_EQ(bag->GetParametry()->GetParamInteger(0), 3);
    auto* wewn = dynamic_cast<TArrayOfConstObiekt*>(w->GetParametry(ileProstych + 2).AsObject());
    ASSERT_NE(wewn, nullptr);
    // The inner container must get back its own two elements; had they gone to the outer one, the
    // count compared earlier would differ too.
    EXPECT_EQ(wewn->GetIleParam(), 2);
    EXPECT_EQ(wewn->GetParamString(0), u"w"_qs);
    EXPECT_EQ(wewn->GetParamInteger(1), 4);
    auto* linie = dynamic_cast<TPoleStrList*>(w->GetParametry(ileProstych + 3).AsObject());
    ASSERT_NE(linie, nullptr);
    EXPECT_EQ(linie->Wartosc.Count(), 2);
    // The copy writes the same document again.
    EXPECT_EQ(wczytany->ZapiszWStringuXML(), dokument);
}

TEST_F(ParametryFormy, XMLBooleansInEveryDialect)
{
    qv::Licznik<TQVParam> zrodlo(TQVParam::Create(TArrayOfConst{true, false}));
    // Both truth values are written and read in the same dialect, so the test holds whatever words
    // a dialect uses for them, as long as its reader understands its writer.
    for (const TTypZapisuXML dialekt : {tzxStandard, tzxWierszowy, tzxCelina, tzxOSOZ, tzxECS}) {
        SCOPED_TRACE(int(dialekt));
        const QByteArray dokument = zrodlo->ZapiszWStringuXML(dialekt);
        EXPECT_TRUE(PoprawnyXML(dokument));
        auto w = Utworz<TQVParam>();
        w->WczytajZeStringuXML(dokument, dialekt);
        // Must stop the test on failure, since the two lines below read elements 0 and 1.
        ASSERT_EQ(w->IleParam(), 2) << dokument.constData();
        EXPECT_TRUE(w->GetParametry()->GetParamBoolean(0));
        EXPECT_FALSE(w->GetParametry()->GetParamBoolean(1));
    }
}

TEST_F(ParametryFormy, XMLReadingRefusesHostileDocuments)
{
    struct Przypadek {
        const char* tresc;  // inside <Parametry>; nullptr: the whole document follows
        const char* dokument;
        // A fragment to be found in the message, not the whole of it: for the integer "x" just the
        // quoted value is looked for.
        const char* blad;
    };
    // The rows go from wrong names to wrong structure. A Const has exactly one value: none, two
    // attributes or two objects are refused, and so is a value attribute on an element that is not
    // closed at once. An object must be a nested element, so vtObject with a class name fails. The
    // last three documents break off after an element, inside a tag and inside an open Const.
    const Przypadek przypadki[] = {
        {"<Const vtFoo=\"1\"/>", nullptr, "Błędny token = vtFoo"},
        {"<Const/>", nullptr, "Błędny token = Const"},
        {"<Inne vtInteger=\"1\"/>", nullptr, "Błędny token = Inne"},
        {"<Const vtInteger=\"1\" vtBoolean=\"true\"/>", nullptr, "Błędny token = vtBoolean"},
        {"<Const vtInteger=\"1\"></Const>", nullptr, "Błędny token = vtInteger"},
        {"<Const><TNieMa/></Const>", nullptr, "TArrayOfConst.DopiszObiektOTypie: błędna klasa TNieMa"},
        {"<Const><TPoleString/></Const>", nullptr, "TArrayOfConst.DopiszObiektOTypie: błędna klasa TPoleString"},
        {"<Const><TTestPod/><TTestPod/></Const>", nullptr, "Błędny token = TTestPod"},
        {"<Const vtObject=\"TTestPod\"/>", nullptr, "TArrayOfConst.DopiszParam: błędna klasa TTestPod"},
        {"<Const vtClass=\"TNieMa\"/>", nullptr, "TArrayOfConst.WykonajOdczytXML: nieznana klasa TNieMa"},
        {"<Const vtVarType=\"x\" vtVariant=\"1\"/>", nullptr, "Spodziewana liczba całkowita"},
        {"<Const vtVarType=\"9999\" vtVariant=\"1\"/>", nullptr, "nieznany Variant 9999 = 1"},
        {"<Const vtInteger=\"x\"/>", nullptr, "'x'"},
        {"<Const vtInteger=\"1\"/></Inne>", nullptr, "Spodziewany symbol Parametry"},
        {nullptr, "<QVParam><Parametry><Const vtInteger=\"1\"/>", "Nieoczekiwany koniec pliku"},
        {nullptr, "<QVParam><Parametry><Const vtInteger=\"1\"", "Nieoczekiwany koniec pliku"},
        {nullptr, "<QVParam><Parametry><Const>", "Nieoczekiwany koniec pliku"},
    };
    for (const Przypadek& p : przypadki) {
        // A fragment is wrapped in a complete bag, so its own content is what gets refused. The
        // unfinished documents are used as they are, as the wrapping would close them.
        const QByteArray dokument = p.tresc ? "<QVParam><Parametry>" + QByteArray(p.tresc) + "</Parametry></QVParam>"
                                            : QByteArray(p.dokument);
        SCOPED_TRACE(dokument.constData());
        // A new bag for each row, so that elements left by one refused document cannot affect the
        // next.
        auto w = Utworz<TQVParam>();
        // Catches the common base class, because the refusals come both from the parser and from
        // the code that makes objects.
        const QString blad = MessageOf<Exception>([&] { w->WczytajZeStringuXML(dokument); });
        EXPECT_TRUE(blad.contains(QString::fromUtf8(p.blad))) << blad.toStdString();
    }
}

TEST_F(ParametryFormy, BagsNestedTooDeepAreRefused)
{
    // One bag more than the limit is nested inside the outer one. The number follows the constant,
    // so the test still passes the limit if the constant changes.
    constexpr int Poziomy = TOdczytywaczDanych::MaxZagniezdzenie + 1;
    QByteArray xml = "<QVParam><Parametry>";
    QByteArray json = "{\"_type_\":\"TQVParam\",\"Parametry\":[";
    for (int i = 0; i < Poziomy; ++i) {
        xml += "<Const><TQVParam><Parametry>";
        json += "{\"vtObject\":{\"_type_\":\"TQVParam\",\"Parametry\":[";
    }
    xml += "<Const vtInteger=\"1\"/>";
    json += "{\"vtInteger\":1}";
    // Closes as many levels as were opened, in reverse order. Both documents are then complete,
    // and their depth is the one reason left to refuse them.
    for (int i = 0; i < Poziomy; ++i) {
        xml += "</Parametry></TQVParam></Const>";
        json += "]}}";
    }
    xml += "</Parametry></QVParam>";
    json += "]}";
    auto w = Utworz<TQVParam>();
    // Both readers must give the same message, whichever form the nesting comes in.
    for (const QString& blad : {MessageOf<Exception>([&] { w->WczytajZeStringuXML(xml); }),
                                MessageOf<Exception>([&] { w->WczytajZeStringuJSON(json); })})
        EXPECT_TRUE(blad.contains(u"Zbyt głębokie zagnieżdżenie"_qs)) << blad.toStdString();
}
