// Number lists in the XML and JSON documents: the shapes by dialect, the
// attribute form, damaged and hostile input, and round trips of random
// contents with a deep compare. Every document written must parse with a
// standard XML or JSON parser.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "ListyTestowe.h"
#include "PomocTestowModelu.h"

#include <QJsonDocument>
#include <QXmlStreamReader>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

using qv::Utworz;
using qv::test::Wartosci;

namespace {

// The body of a document: what follows the declaration line.
QByteArray CialoDokumentu(const QByteArray& p_Dokument)
{
    // The body keeps the line break that follows the declaration, so expected texts begin with \n.
    // Line ends are reduced to LF in the copy made by mid. The document must have a declaration:
    // with none, indexOf gives -1 and the first character would be lost.
    return p_Dokument.mid(p_Dokument.indexOf("?>") + 2).replace("\r\n", "\n");
}

::testing::AssertionResult PoprawnyDokumentXML(const QByteArray& p_Dokument)
{
    // atEnd() also turns true after a parse error, so the loop ends on damaged input and
    // hasError() has to be asked afterwards to tell the two endings apart.
    QXmlStreamReader xml(p_Dokument);
    while (!xml.atEnd()) xml.readNext();
    if (!xml.hasError()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << xml.errorString().toStdString() << "\n" << p_Dokument.toStdString();
}

::testing::AssertionResult PoprawnyJSON(const QByteArray& p_Dokument)
{
    // Only the error state matters, and the parsed document is dropped. The result carries the
    // parser's message and the whole text, so a failed assertion shows what was written.
    QJsonParseError blad{};
    QJsonDocument::fromJson(p_Dokument, &blad);
    if (blad.error == QJsonParseError::NoError) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << blad.errorString().toStdString() << "\n" << p_Dokument.toStdString();
}

// A result of 0 means that no difference was found, which is what SprawdzTeSame expects.
int16_t PorownajListy(const TTestListy& a, const TTestListy& b)
{
    return a.PorownajZObiektem(&b, rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY, tprRefJakoWskazn);
}

// The dialects for the round trip. A new one added here is written and read with every seed; its
// exact shape needs its own case in XmlShapesByDialect.
const TTypZapisuXML Dialekty[] = {tzxWierszowy, tzxStandard, tzxCelina, tzxOSOZ, tzxECS};

// Random contents that the stored forms must keep exactly: integers of the
// whole range and floats of as many digits as their text form holds (15
// for doubles, 18 for extended), with the extremes of each kind.
class Losowe {
public:
    // The seed fixes the sequence of draws, so the contents of a failed run can be made again from
    // the seed shown in the trace.
    explicit Losowe(unsigned p_Ziarno) : FGen(p_Ziarno) {}

    // Gives 0 and 1 for a quarter of the draws each, so empty and single-item lists come up often;
    // the other half gives 2 to 150 items.
    int32_t Ile()
    {
        const int32_t rodzaj = Z(0, 3);
        return rodzaj == 0 ? 0 : rodzaj == 1 ? 1 : Z(2, 150);
    }
    // The four lists draw from one generator, so their order matters: moving a block or adding a
    // draw changes the contents that every seed stands for. Ile() runs once per list, in the
    // loop's initialiser.
    void Wypelnij(TTestListy& o)
    {
        auto* n = o.GetNumery();
        for (int32_t i = Ile(); i > 0; --i) n->DodajWartosc(Calkowita<int32_t>(), INT32_MAX);
        auto* n64 = o.GetLiczby64();
        for (int32_t i = Ile(); i > 0; --i) n64->DodajWartosc(Calkowita<int64_t>(), INT32_MAX);
        auto* d = o.GetUlamki();
        // The arguments are the most digits a value may have, the exponent limit of the type and
        // three extremes. Ulamek picks by index, so the extremes must stay few enough to leave
        // room for its other kinds.
        for (int32_t i = Ile(); i > 0; --i)
            d->DodajWartosc(Ulamek<double>(15, 307, {DBL_MIN_DENORM(), -DBL_MAX, -1e-307}), INT32_MAX);
        auto* e = o.GetDokladne();
        for (int32_t i = Ile(); i > 0; --i)
            e->DodajWartosc(Ulamek<long double>(18, 4931, {LDBL_MAX_(), -LDBL_MIN_DENORM(), 0.0L}), INT32_MAX);
    }

private:
    static double DBL_MIN_DENORM() { return std::numeric_limits<double>::denorm_min(); }
    // The closing underscore keeps the name apart from LDBL_MAX, which is a macro from cfloat and
    // would be replaced before the compiler saw a function name.
    static long double LDBL_MAX_() { return std::numeric_limits<long double>::max(); }
    static long double LDBL_MIN_DENORM() { return std::numeric_limits<long double>::denorm_min(); }
    // Both ends are included, so Z(0, 3) has four possible results.
    int32_t Z(int32_t a, int32_t b) { return std::uniform_int_distribution<int32_t>(a, b)(FGen); }
    template <class T>
    T Calkowita()
    {
        // The lowest value, the highest value and zero get one draw in six each, because random
        // draws alone would hardly ever hit them. The remaining three in six come from the
        // distribution.
        switch (Z(0, 5)) {
        case 0: return std::numeric_limits<T>::min();
        case 1: return std::numeric_limits<T>::max();
        case 2: return 0;
        default: return std::uniform_int_distribution<T>()(FGen);
        }
    }
    template <class T>
    T Ulamek(int p_Cyfry, int p_Wykladnik, std::initializer_list<T> p_Skrajne)
    {
        // With three extremes, draws 0 to 2 return one of them, 3 returns zero and 4 to 7 build a
        // number from digits. A fourth extreme would take over draw 3.
        const int32_t rodzaj = Z(0, 7);
        if (rodzaj < int32_t(p_Skrajne.size())) return p_Skrajne.begin()[rodzaj];
        if (rodzaj == 3) return 0;
        // The value is made as decimal text with a non-zero first digit and at most p_Cyfry
        // digits. A number that starts from so few digits can be written with as many and read
        // back to the same value, which random bits could not promise.
        std::string cyfry = std::to_string(Z(1, 9));
        for (int i = Z(0, p_Cyfry - 1); i > 0; --i) cyfry += char('0' + Z(0, 9));
        // The upper exponent is lowered by 20 to leave room for the digits: for doubles, 15 digits
        // with exponent 287 stay below 1e302, well inside the range. At the lower end a single
        // digit with -307 is still a normal number with full precision.
        const std::string tekst = (Z(0, 1) ? "-" : "") + cyfry + "e" +
                                  std::to_string(Z(-p_Wykladnik, p_Wykladnik - 20));
        // The text is parsed straight into the target type, so it is rounded once. Going through
        // long double to double would round twice and could land on a neighbouring value.
        if constexpr (std::is_same_v<T, double>)
            return std::strtod(tekst.c_str(), nullptr);
        else
            return std::strtold(tekst.c_str(), nullptr);
    }

    std::mt19937 FGen;
};

// The lists are compared one by one first, so that a failure shows which list differs and with
// what values. The comparison of whole objects then has to agree that nothing differs.
void SprawdzTeSame(TTestListy& a, TTestListy& b)
{
    EXPECT_EQ(Wartosci(*b.GetNumery()), Wartosci(*a.GetNumery()));
    EXPECT_EQ(Wartosci(*b.GetLiczby64()), Wartosci(*a.GetLiczby64()));
    EXPECT_EQ(Wartosci(*b.GetUlamki()), Wartosci(*a.GetUlamki()));
    EXPECT_EQ(Wartosci(*b.GetDokladne()), Wartosci(*a.GetDokladne()));
    EXPECT_EQ(PorownajListy(a, b), 0);
}

}  // namespace

TEST(ListyLiczbDok, RandomContentsRoundTripThroughEveryDialectAndJson)
{
    for (unsigned ziarno = 1; ziarno <= 12; ++ziarno) {
        SCOPED_TRACE(ziarno);
        Losowe losowe(ziarno);
        auto o = Utworz<TTestListy>();
        losowe.Wypelnij(*o);
        // The same source object is written in each dialect and then as JSON, so a write that
        // altered it would show in the later comparisons. Each document is read into a new object,
        // with the dialect it was written in.
        for (const TTypZapisuXML typ : Dialekty) {
            SCOPED_TRACE(static_cast<int>(typ));
            const QByteArray dokument = o->ZapiszWStringuXML(typ);
            ASSERT_TRUE(PoprawnyDokumentXML(dokument));
            auto o2 = Utworz<TTestListy>();
            // A failed read stops the test here, since comparing a half-filled object would only
            // add noise.
            ASSERT_TRUE(o2->WczytajZeStringuXML(dokument, typ));
            SprawdzTeSame(*o, *o2);
        }
        const QByteArray json = o->ZapiszWStringuJSON();
        ASSERT_TRUE(PoprawnyJSON(json));
        auto o3 = Utworz<TTestListy>();
        ASSERT_TRUE(o3->WczytajZeStringuJSON(json));
        SprawdzTeSame(*o, *o3);
    }
}

TEST(ListyLiczbDok, XmlShapesByDialect)
{
    struct Przypadek {
        TTypZapisuXML typ;
        const char* cialo;
    };
    // The item name is the field name in each shape. The standard form keeps the number as element
    // text, the others in the attribute Txt. PozId and ItemId count from 1 and start again for
    // each list: Numery has 1 and 2, then Liczby64 has 1. In tzxECS the order of elements alone
    // gives the position.
    const Przypadek przypadki[] = {
        {tzxStandard,
         "\n<TestListy>\n<Numery>4</Numery>\n<Numery>-5</Numery>\n<Liczby64>-9223372036854775808</Liczby64>\n"
         "<Ulamki>0.1</Ulamki>\n<Ulamki>1.5E-7</Ulamki>\n<Dokladne>0.333333333333333333</Dokladne>\n</TestListy>"},
        {tzxCelina,
         "\n<TestListy>\n<Numery PozId=\"1\" Txt=\"4\"/>\n<Numery PozId=\"2\" Txt=\"-5\"/>\n"
         "<Liczby64 PozId=\"1\" Txt=\"-9223372036854775808\"/>\n<Ulamki PozId=\"1\" Txt=\"0.1\"/>\n"
         "<Ulamki PozId=\"2\" Txt=\"1.5E-7\"/>\n<Dokladne PozId=\"1\" Txt=\"0.333333333333333333\"/>\n</TestListy>"},
        {tzxOSOZ,
         "\n<TestListy>\n<Numery ItemId=\"1\" Txt=\"4\"/>\n<Numery ItemId=\"2\" Txt=\"-5\"/>\n"
         "<Liczby64 ItemId=\"1\" Txt=\"-9223372036854775808\"/>\n<Ulamki ItemId=\"1\" Txt=\"0.1\"/>\n"
         "<Ulamki ItemId=\"2\" Txt=\"1.5E-7\"/>\n<Dokladne ItemId=\"1\" Txt=\"0.333333333333333333\"/>\n</TestListy>"},
        {tzxECS,
         "\n<TestListy>\n<Numery Txt=\"4\"/>\n<Numery Txt=\"-5\"/>\n<Liczby64 Txt=\"-9223372036854775808\"/>\n"
         "<Ulamki Txt=\"0.1\"/>\n<Ulamki Txt=\"1.5E-7\"/>\n<Dokladne Txt=\"0.333333333333333333\"/>\n</TestListy>"},
    };
    auto o = Utworz<TTestListy>();
    o->GetNumery()->KopiujZArrayOfInt(std::vector<int32_t>{4, -5});
    o->GetLiczby64()->DodajWartosc(INT64_MIN, INT32_MAX);
    o->GetUlamki()->KopiujZArrayOfDouble(std::vector<double>{0.1, 1.5e-7});
    // The division must be done in long double. As a double, 1.0 / 3 differs from the expected
    // text in the last two of its 18 digits, ending in 15 instead of 33.
    o->GetDokladne()->DodajWartosc(1.0L / 3, INT32_MAX);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(static_cast<int>(p.typ));
        EXPECT_EQ(CialoDokumentu(o->ZapiszWStringuXML(p.typ)), QByteArray(p.cialo));
    }
}

TEST(ListyLiczbDok, JsonShape)
{
    auto o = Utworz<TTestListy>();
    // The range includes both ends, which gives 33 numbers. One line takes 32 of them, so the
    // last, 32, shows where the writer breaks the line.
    o->GetNumery()->DodajZakres(0, 32);
    // JSON has no form for NaN or infinity, so both become null. The sign of -INFINITY is lost in
    // the text and cannot be read back.
    o->GetUlamki()->KopiujZArrayOfDouble(std::vector<double>{2.5, 1e20, std::nan(""), -INFINITY});
    o->GetDokladne()->KopiujZArrayOfExtended(std::vector<long double>{-1e4000L, 1.5L});
    o->GetLiczby64();  // an empty list writes nothing
    const QByteArray json = QByteArray(o->ZapiszWStringuJSON()).replace("\r\n", "\n");
    EXPECT_TRUE(
        json.contains("\"Numery\":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,"
                      "28,29,30,31,\n32]"))
        << json.toStdString();
    EXPECT_TRUE(json.contains("\"Ulamki\":[2.5,1E20,null,null]")) << json.toStdString();
    // Past the range of doubles an extended value stands as its text.
    EXPECT_TRUE(json.contains("\"Dokladne\":[\"-1E4000\",1.5]")) << json.toStdString();
    EXPECT_FALSE(json.contains("Liczby64"));
    EXPECT_TRUE(PoprawnyJSON(json));
    // null reads as a value that is no number, in its place.
    auto o2 = Utworz<TTestListy>();
    ASSERT_TRUE(o2->WczytajZeStringuJSON(json));
    // Four values show that each null kept its place and did not shift or shorten the list.
    ASSERT_EQ(o2->GetUlamki()->GetRozmiar(), 4);
    EXPECT_EQ(o2->GetUlamki()->GetWartosci(1), 1e20);
    EXPECT_TRUE(std::isnan(o2->GetUlamki()->GetWartosci(2)));
    // The extended list mixes a text and a plain number, and both forms must read back to the
    // exact values.
    EXPECT_EQ(Wartosci(*o2->GetDokladne()), (std::vector<long double>{-1e4000L, 1.5L}));
}

TEST(ListyLiczbDok, XmlKeepsValuesThatAreNoNumbers)
{
    auto o = Utworz<TTestListy>();
    o->GetUlamki()->KopiujZArrayOfDouble(std::vector<double>{std::nan(""), INFINITY, -INFINITY});
    const QByteArray dokument = o->ZapiszWStringuXML();
    auto o2 = Utworz<TTestListy>();
    ASSERT_TRUE(o2->WczytajZeStringuXML(dokument)) << dokument.toStdString();
    // The values are checked singly because NaN is not equal to itself, so comparing the whole
    // vectors would fail even after a correct read. Unlike JSON, the XML form keeps both
    // infinities with their signs.
    const auto w = Wartosci(*o2->GetUlamki());
    ASSERT_EQ(w.size(), 3u);
    EXPECT_TRUE(std::isnan(w[0]));
    EXPECT_EQ(w[1], INFINITY);
    EXPECT_EQ(w[2], -INFINITY);
}

TEST(ListyLiczbDok, XmlReadPlacesByItemNumberAndRefusesBadInput)
{
    // A case with blad set to nullptr must read and give wynik; otherwise reading must throw a
    // message that contains blad, and wynik is not looked at.
    struct Przypadek {
        TTypZapisuXML typ;
        const char* elementy;
        std::vector<int32_t> wynik;  // when it reads
        const char* blad;            // else a part of the message
    };
    // Item numbers count from 1, so PozId 3 in an empty list gives 0, 0, 9 with zeros in the gap,
    // and PozId 0 becomes position -1. Items may come in reverse order. The number 2000000000 fits
    // 32 bits but is refused as a position, while 99999999999 already fails as an integer. Empty
    // standard elements add no value, and spaces around a number are accepted.
    const Przypadek przypadki[] = {
        {tzxCelina, "<Numery PozId=\"3\" Txt=\"9\"/>", {0, 0, 9}, nullptr},
        {tzxOSOZ, "<Numery ItemId=\"2\" Txt=\"7\"/><Numery ItemId=\"1\" Txt=\"6\"/>", {6, 7}, nullptr},
        {tzxECS, "<Numery Txt=\"1\"/><Numery Txt=\" 2 \"/>", {1, 2}, nullptr},
        {tzxStandard, "<Numery>3</Numery><Numery/><Numery></Numery><Numery>-4</Numery>", {3, -4}, nullptr},
        {tzxCelina, "<Numery PozId=\"0\" Txt=\"1\"/>", {}, "PIL: Błąd zapisu poz. -1 (rozmiar = 0)"},
        {tzxCelina,
         "<Numery PozId=\"2000000000\" Txt=\"1\"/>",
         {},
         "Nieprawidłowa pozycja elementu listy = 2000000000"},
        {tzxCelina, "<Numery PozId=\"99999999999\" Txt=\"1\"/>", {}, "Spodziewana liczba całkowita"},
        {tzxCelina, "<Numery PozId=\"x\" Txt=\"1\"/>", {}, "Spodziewana liczba całkowita"},
        {tzxStandard, "<Numery>x</Numery>", {}, "'x' is not a valid integer value"},
        {tzxStandard, "<Numery>2147483648</Numery>", {}, "'2147483648' is not a valid integer value"},
        {tzxStandard, "<Numery>1.5</Numery>", {}, "'1.5' is not a valid integer value"},
        {tzxStandard, "<Ulamki>abc</Ulamki>", {}, "'abc' nie jest poprawną liczbą zmiennoprzecinkową"},
        {tzxStandard, "<Numery>4</Liczby64>", {}, "Spodziewany symbol Numery"},
        {tzxStandard, "<Numery>4", {}, "Nieoczekiwany koniec pliku"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.elementy);
        // The closing tag is left off when the elements end in the character 4, which picks out
        // the one case of a document cut short. A new case ending in 4 would lose its closing tag
        // too.
        const QByteArray dokument = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" ?><TestListy>") + p.elementy +
                                    (QByteArray(p.elementy).endsWith('4') ? "" : "</TestListy>");
        auto o = Utworz<TTestListy>();
        if (!p.blad) {
            ASSERT_TRUE(o->WczytajZeStringuXML(dokument, p.typ));
            EXPECT_EQ(Wartosci(*o->GetNumery()), p.wynik);
            continue;
        }
        const QString m = qv::test::MessageOf<Exception>([&] { o->WczytajZeStringuXML(dokument, p.typ); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(p.blad))) << m.toStdString();
    }
}

TEST(ListyLiczbDok, JsonReadRefusesWhatIsNoNumberOfTheKind)
{
    struct Przypadek {
        const char* czlon;
        const char* blad;
    };
    // Each case brings its own closing brackets, so that some can be wrong or absent. 2147483648
    // and 9223372036854775808 are one past the largest 32-bit and 64-bit values. A null is refused
    // in an integer list, although a list of floats takes it as NaN.
    const Przypadek przypadki[] = {
        {"\"Numery\":[1,2.5]}", "Spodziewana liczba całkowita"},
        {"\"Numery\":[2147483648]}", "Spodziewana liczba całkowita"},
        {"\"Liczby64\":[9223372036854775808]}", "Spodziewana liczba całkowita"},
        {"\"Numery\":[\"1\"]}", "Spodziewana liczba całkowita"},
        {"\"Numery\":[null]}", "Spodziewana liczba całkowita"},
        {"\"Numery\":[1,2}", "Spodziewana liczba całkowita"},
        {"\"Ulamki\":[\"abc\"]}", "'abc' nie jest poprawną liczbą zmiennoprzecinkową"},
        {"\"Numery\":5}", "Spodziewany znak"},
        {"\"Numery\":[1,2", "Nieoczekiwany koniec pliku"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.czlon);
        const QByteArray json = QByteArray("{\"_type_\":\"TTestListy\",") + p.czlon;
        auto o = Utworz<TTestListy>();
        const QString m = qv::test::MessageOf<Exception>([&] { o->WczytajZeStringuJSON(json); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(p.blad))) << m.toStdString();
    }
    // The values before the refused one stay.
    auto o = Utworz<TTestListy>();
    // MessageOf serves here just to catch the exception, and its text is not needed. The value 1
    // was stored before 2.5 was refused, so a failed read leaves a partly filled list.
    qv::test::MessageOf<Exception>([&] { o->WczytajZeStringuJSON(R"({"Numery":[1,2.5]})"); });
    EXPECT_EQ(Wartosci(*o->GetNumery()), std::vector<int32_t>{1});
}

TEST(ListyLiczbDok, ListAsTheRootOfADocument)
{
    // The sizes 0, 1 and 3 cover an empty root, a single item and several items with a negative
    // one.
    for (const auto& wartosci : {std::vector<int32_t>{}, std::vector<int32_t>{7}, std::vector<int32_t>{1, -2, 3}}) {
        SCOPED_TRACE(wartosci.size());
        auto l = qv::test::Lista({});
        l->KopiujZArrayOfInt(wartosci);
        const QByteArray xml = l->ZapiszWStringuXML();
        EXPECT_TRUE(PoprawnyDokumentXML(xml));
        // The target starts with a 5 in it, so the test shows that reading replaces the contents.
        // This matters most for the empty list, where a reader that only added items would leave
        // the 5.
        auto l2 = qv::test::Lista({5});
        ASSERT_TRUE(l2->WczytajZeStringuXML(xml)) << xml.toStdString();
        EXPECT_EQ(Wartosci(*l2), wartosci);

        const QByteArray json = l->ZapiszWStringuJSON();
        EXPECT_TRUE(PoprawnyJSON(json));
        auto l3 = qv::test::Lista({5});
        ASSERT_TRUE(l3->WczytajZeStringuJSON(json)) << json.toStdString();
        EXPECT_EQ(Wartosci(*l3), wartosci);
    }
    // With no field to name them, the items of a root list are written as Item inside PoleIntList.
    EXPECT_EQ(CialoDokumentu(qv::test::Lista({1, 2})->ZapiszWStringuXML()),
              QByteArray("\n<PoleIntList>\n<Item>1</Item>\n<Item>2</Item>\n</PoleIntList>"));
}
