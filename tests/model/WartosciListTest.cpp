// Values of one field across a list: joined texts with sorting and the
// duplicates rule, sums and extremes over ranges, string lists, and writing
// values into many elements.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <QStringList>

using qv::Utworz;
using qv::Wlasny;
using qv::test::MessageOf;

// One currency field.
#define TTestKwota_POLA(P, O) P(0, Kwota, Currency)

class TTestKwota : public TObiekt {
    QV_KLASA(TTestKwota, TObiekt)
public:
    QV_POLA(TTestKwota_POLA)
};
class TListaKwot : public TListaObiektow {
    QV_KLASA(TListaKwot, TListaObiektow)
};
QV_DEFINICJA_KLASY(TTestKwota, "Testy", QV_TABELA_POL(TTestKwota_POLA));
// Naming TTestKwota as the element class is what lets DodajObiekt on this list make elements whose
// field 0 is a currency.
QV_DEFINICJA_KLASY(TListaKwot, "Testy", &TTestKwota::Klasa);

namespace {

// As an upper bound it means up to the last element. As the start, with 0 as the end, it walks the
// whole list backwards.
constexpr int32_t MAX = KONIEC_LISTY;

// Elements named by the texts (an empty text: no name).
Wlasny<TListaTest> Nazwy(const QStringList& p_Nazwy)
{
    auto l = Utworz<TListaTest>();
    for (const QString& n : p_Nazwy) {
        auto* o = static_cast<TTestObiekt*>(l->DodajObiekt());
        // An empty text leaves the field without a value instead of storing an empty one, so the
        // tests can check how missing values are treated.
        if (!n.isEmpty()) o->SetMoje_Pole(n);
    }
    return l;
}

// Elements with these numbers (-1: no value).
Wlasny<TListaTest> ListaNumerow(std::initializer_list<int32_t> p_Numery)
{
    auto l = Utworz<TListaTest>();
    for (int32_t n : p_Numery) {
        auto* o = static_cast<TTestObiekt*>(l->DodajObiekt());
        if (n >= 0) o->SetNr(n);
    }
    return l;
}

// Makes currency elements from raw integers, counted in ten-thousandths, so 1000 is 0.1.
Wlasny<TListaKwot> Kwoty(std::initializer_list<int64_t> p_Surowe)
{
    auto l = Utworz<TListaKwot>();
    for (int64_t k : p_Surowe) {
        auto* o = static_cast<TObiekt*>(l->DodajObiekt());
        static_cast<TPoleCurrency*>(o->DajPoleNr(0))->Wartosc = Currency::FromRaw(k);
        // The line above writes the field's storage directly, not through a setter, so the mark
        // that the field has a value is set by hand.
        o->UstawMaWartoscNr(0, true);
    }
    return l;
}

TEST(WartosciList, JoinedValuesWithSortingAndDuplicates)
{
    const auto l = Nazwy({u"B"_qs, u"A"_qs, u"B"_qs});
    // When duplicates are ignored and nothing is sorted, the first one met in walking order stays:
    // B, A, B gives "B,A". A start greater than the end walks backwards, and a start of 3 lies
    // past the last index, 2, and gives an empty text.
    const struct {
        TDuplicates Duplikaty;
        bool Posortuj;
        int32_t Od, Do;
        const char* Wynik;
    } przypadki[] = {
        {dupIgnore, false, 0, MAX, "B,A"},  {dupIgnore, true, 0, MAX, "A,B"}, {dupAccept, false, 0, MAX, "B,A,B"},
        {dupAccept, true, 0, MAX, "A,B,B"}, {dupIgnore, false, 2, 0, "B,A"},  {dupIgnore, false, MAX, 0, "B,A"},
        {dupAccept, false, 2, 0, "B,A,B"},  {dupIgnore, false, 1, 2, "A,B"},  {dupIgnore, false, 3, MAX, ""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(l->DajListeWartPola(8, u","_qs, p.Duplikaty, rlRozmLiterWazny, false, false, p.Posortuj, p.Od, p.Do),
                  QString::fromLatin1(p.Wynik))
            << p.Duplikaty << " " << p.Posortuj << " " << p.Od << ".." << p.Do;
}

TEST(WartosciList, DuplicatesFollowLetterCase)
{
    const auto l = Nazwy({u"a"_qs, u"A"_qs});
    EXPECT_EQ(l->DajListeWartPola(8, u";"_qs, dupIgnore, rlRozmLiterNiewazny), u"a"_qs);
    EXPECT_EQ(l->DajListeWartPola(8, u";"_qs, dupIgnore, rlRozmLiterWazny), u"a;A"_qs);
    // With letter case ignored "A" repeats "a", so dupError raises an exception; with case
    // respected the same list passes.
    EXPECT_FALSE(MessageOf<EStringListError>([&] {
                     l->DajListeWartPola(8, u";"_qs, dupError, rlRozmLiterNiewazny);
                 }).startsWith(u"(no"_qs));
    EXPECT_EQ(l->DajListeWartPola(8, u";"_qs, dupError, rlRozmLiterWazny), u"a;A"_qs);
}

TEST(WartosciList, TrimmingAndSkippingBlanks)
{
    // The three spaces count as blank even when trimming is off, so skipping drops them along with
    // the missing name. With trimming but no skipping both remain as empty entries, hence the
    // three commas.
    const auto l = Nazwy({u" x "_qs, u"   "_qs, QString(), u"y"_qs});
    EXPECT_EQ(l->DajListeWartPola(8, u","_qs, dupAccept, rlRozmLiterWazny, true, true), u"x,y"_qs);
    EXPECT_EQ(l->DajListeWartPola(8, u","_qs, dupAccept, rlRozmLiterWazny, true, false), u"x,,,y"_qs);
    EXPECT_EQ(l->DajListeWartPola(8, u","_qs, dupAccept, rlRozmLiterWazny, false, true), u" x ,y"_qs);
}

TEST(WartosciList, JoinedValuesByPathAndByFunction)
{
    auto l = Nazwy({u"a"_qs, u"b"_qs});
    // Only the first element gets a Kod, so skipping blanks leaves a single "K" with no separator.
    static_cast<TTestObiekt*>(l->Element(0))->GetPod()->SetKod(u"K"_qs);
    EXPECT_EQ(l->DajListeWartPola(u"Moje_Pole"_qs, u"+"_qs), u"a+b"_qs);
    EXPECT_EQ(l->DajListeWartPola(u"Pod.Kod"_qs, u"+"_qs, dupAccept, rlRozmLiterWazny, false, true), u"K"_qs);
    // The function receives element indexes, and the range from MAX to 0 asks for 1 before 0,
    // giving "10/0".
    EXPECT_EQ(l->DajListeWartWgFun([](int32_t i) { return QString::number(10 * i); }, u"/"_qs, dupAccept,
                                   rlRozmLiterWazny, false, false, MAX, 0),
              u"10/0"_qs);
}

TEST(WartosciList, SumsAndExtremesOverRanges)
{
    // The element without a number is left out, not counted as zero: the sum is 3 + 7 + 7 = 17,
    // and the minimum over 1..3 is 7.
    const auto l = ListaNumerow({3, -1, 7, 7});
    EXPECT_EQ(l->DajSumeWartPola(1), 17.0);
    EXPECT_EQ(l->DajMinWartPola(1), 3.0);
    EXPECT_EQ(l->DajMaxWartPola(1), 7.0);
    EXPECT_EQ(l->GdzieMaxWartPola(1), 2);
    // Of equal maxima the first one met wins, so walking backwards finds index 3 where walking
    // forwards finds 2.
    EXPECT_EQ(l->GdzieMaxWartPola(1, MAX, 0), 3);
    EXPECT_EQ(l->DajSumeWartPola(1, 1, 2), 7.0);
    EXPECT_EQ(l->DajMinWartPola(1, 1, 3), 7.0);

    // With no values the sum and the maximum are both 0, which a real zero would give too; only
    // the index -1 tells the cases apart.
    const auto puste = ListaNumerow({-1, -1});
    EXPECT_EQ(puste->DajSumeWartPola(1), 0.0);
    EXPECT_EQ(puste->DajMaxWartPola(1), 0.0);
    EXPECT_EQ(puste->GdzieMaxWartPola(1), -1);
    EXPECT_EQ(l->GdzieMaxWartPola(1, 10, MAX), -1);
}

TEST(WartosciList, CurrencySumsAreExact)
{
    // The raw values add up as integers: 1000 + 2000 + 1000 - 500 = 3500, which is 0.35 as a
    // floating-point sum.
    const auto l = Kwoty({1000, 2000, 1000, -500});
    EXPECT_EQ(l->DajSumeCurrency(0).Raw, 3500);
    EXPECT_EQ(l->DajMinCurrency(0).Raw, -500);
    EXPECT_EQ(l->DajMaxCurrency(0).Raw, 2000);
    EXPECT_DOUBLE_EQ(l->DajSumeWartPola(0), 0.35);

    // One unit above the largest currency must raise an exception, not wrap round to a negative
    // sum.
    const auto za_duzo = Kwoty({MaxCurrency.Raw, 1});
    EXPECT_EQ(MessageOf<EOverflow>([&] { za_duzo->DajSumeCurrency(0); }), u"Floating point overflow"_qs);
}

TEST(WartosciList, WrongFieldOrElementClassIsAnInvalidCast)
{
    // Field 8 holds text and field 1 a plain integer, so neither fits the sum asked of it. The
    // elements of wsk fail for another reason: its one element is itself a list.
    const auto l = Nazwy({u"a"_qs});
    const auto n = ListaNumerow({1});
    auto wsk = Utworz<TListaWskObiektow>();
    wsk->DodajObiekt(n.get());
    const QString blad = u"Invalid class typecast"_qs;
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { l->DajSumeWartPola(8); }), blad);
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { n->DajSumeCurrency(1); }), blad);
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { wsk->DajMaxWartPola(1); }), blad);
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { wsk->DajListeWartPola(1, u","_qs); }), blad);
}

TEST(WartosciList, LongestText)
{
    // Length is counted in characters, not UTF-8 bytes, so the last name counts as 2 although it
    // takes four bytes. A range past the end gives 0.
    const auto l = Nazwy({u"ab"_qs, QString(), u"abcd"_qs, u"żó"_qs});
    EXPECT_EQ(l->DajMaxDlugPola(8), 4);
    EXPECT_EQ(l->DajMaxDlugPola(8, 3, MAX), 2);
    EXPECT_EQ(l->DajMaxDlugPola(8, 5, MAX), 0);
}

TEST(WartosciList, FillingStringLists)
{
    const auto l = Nazwy({u"a"_qs, QString(), u"c"_qs});
    TStringList sl;
    sl.Add(u"stare"_qs);
    // This call replaces the old content and leaves out the unnamed element, so entry 1 belongs to
    // list element 2, and its object must be that element.
    l->WpiszDoStrings(sl, 8, false, true, true);
    ASSERT_EQ(sl.Count(), 2);
    EXPECT_EQ(sl[1], u"c"_qs);
    EXPECT_EQ(sl.GetObject(1), l->GetObiekty(2));

    l->WpiszDoStrings(sl, 8, true, false, false);
    // The second call appends: two entries stay and three follow, so entry 3 is the unnamed
    // element, now kept as an empty text.
    ASSERT_EQ(sl.Count(), 5);
    EXPECT_EQ(sl[3], QString());
    EXPECT_EQ(sl.GetObject(3), nullptr);

    const auto n = ListaNumerow({1, 2, 1});
    static_cast<TTestObiekt*>(n->Element(2))->SetMoje_Pole(u"trzeci"_qs);
    // Picks the elements whose field 1 equals 1, here 0 and 2. Element 0 has no name but still
    // gets an entry.
    EXPECT_TRUE(n->WpiszDoStrings(sl, 8, TArrayOfConst{1}, TArrayOfConst{1}));
    EXPECT_EQ(sl.Count(), 2);
    EXPECT_EQ(sl[0], QString());
    EXPECT_EQ(sl.GetObject(1), n->GetObiekty(2));
    // When nothing matches, the result is false and the earlier entries are cleared all the same.
    EXPECT_FALSE(n->WpiszDoStrings(sl, 8, TArrayOfConst{1}, TArrayOfConst{99}));
    EXPECT_EQ(sl.Count(), 0);
}

TEST(WartosciList, WritingValuesIntoElements)
{
    auto l = ListaNumerow({1, 2, 3, 2});
    l->WpiszDaneDoPol({8}, {u"x"_qs});
    EXPECT_EQ(l->DajListeWartPola(8, u","_qs), u"x,x,x,x"_qs);

    // The last two lists are the condition: field 1 must equal 2, which holds for elements 1 and
    // 3. The result tells whether anything matched; when nothing does, the fields keep their
    // values.
    EXPECT_TRUE(l->WpiszDoPolObiektowOCechach({8}, {u"dwa"_qs}, {1}, {2}));
    EXPECT_EQ(l->DajListeWartPola(8, u","_qs), u"x,dwa,x,dwa"_qs);
    EXPECT_FALSE(l->WpiszDoPolObiektowOCechach({8}, {u"nic"_qs}, {1}, {999}));
    EXPECT_EQ(l->DajListeWartPola(8, u","_qs), u"x,dwa,x,dwa"_qs);

    // This form chooses by index, so elements 0 and 2 get the number 0.
    l->WpiszDaneDoPolWgFun({1}, {0}, [](int32_t i) { return i % 2 == 0; });
    EXPECT_EQ(l->DajListeWartPola(1, u","_qs), u"0,2,0,2"_qs);
    // This form is given the element itself and relies on the numbers left by the step above: only
    // elements 1 and 3 still hold 2.
    l->WpiszDaneDoPolWgFun({8}, {u"e"_qs},
                           [](TObiektBazowy* e) { return static_cast<TObiekt*>(e)->GetWartInteger(1) == 2; });
    EXPECT_EQ(l->DajListeWartPola(8, u","_qs), u"x,e,x,e"_qs);
}

}  // namespace
