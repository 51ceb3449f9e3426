// General-purpose routines: plural forms, compact GUIDs, masks, code counters,
// the character shift, the 64-bit tick, time zones and recoding maps.
#include "Clock.h"
#include "EnvFixture.h"
#include "Exceptions.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"
#include "SysUtils.h"

#include <QSet>

namespace qv::test {
namespace {

TEST(MembershipTest, TextsAndNumbers)
{
    const QStringList list = {"Ala", "kot", "ALA"};
    EXPECT_TRUE(CzyTekstWTablicy(QStringLiteral("kot"), list));
    EXPECT_FALSE(CzyTekstWTablicy(QStringLiteral("KOT"), list));
    EXPECT_TRUE(CzyTekstWTablicy(QStringLiteral("KOT"), list, true));
    EXPECT_FALSE(CzyTekstWTablicy(QStringLiteral("Łoś"), {"łoś"}, true));          // only A-Z fold
    EXPECT_EQ(DajIndeksTekstuWTablicy(QStringLiteral("ala"), list, -1, true), 2);  // from the last down
    EXPECT_EQ(DajIndeksTekstuWTablicy(QStringLiteral("Ala"), list, -1), 0);
    EXPECT_EQ(DajIndeksTekstuWTablicy(QStringLiteral("pies"), list, -7), -7);
    // Indexes must fit in 16 signed bits, up to 32767. The fallback 40000 does not, nor does
    // 32768, the last index of the 32769 texts below; both raise instead of being cut.
    EXPECT_THROW(DajIndeksTekstuWTablicy(QStringLiteral("x"), list, 40000), ERangeError);
    QStringList big;
    for (int i = 0; i < 32769; ++i) big << QString();
    EXPECT_THROW(DajIndeksTekstuWTablicy(QStringLiteral("x"), big, 0), ERangeError);
    EXPECT_TRUE(CzyLiczbaWTablicy(5, {1, 5}));
    EXPECT_FALSE(CzyLiczbaWTablicy(2, {}));
    EXPECT_TRUE(CzyZawieraTekst(QStringLiteral("ot"), QStringLiteral("kot")));
}

TEST(PluralTest, PolishForms)
{
    // The singular goes with 1 and -1 alone. A last digit of 2 to 4 takes the second form unless
    // the number ends in 12 to 14, so 22 gives pliki and 112 plików. INT64_MIN has no positive
    // counterpart in 64 bits, so taking its absolute value first would overflow.
    const struct {
        int64_t n;
        const char* form;
    } cases[] = {{1, "plik"},    {2, "pliki"},   {4, "pliki"},    {5, "plików"},        {12, "plików"},
                 {14, "plików"}, {21, "plików"}, {22, "pliki"},   {112, "plików"},      {0, "plików"},
                 {-3, "pliki"},  {-1, "plik"},   {1002, "pliki"}, {INT64_MIN, "plików"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DajFormeLiczebnika(c.n, QStringLiteral("plik"), QStringLiteral("pliki"), QStringLiteral("plików")),
                  QString::fromUtf8(c.form))
            << c.n;
        EXPECT_EQ(DajFormeLiczebnikaZTablicy(c.n, {"plik", "pliki", "plików"}, true), QString::fromUtf8(c.form));
    }
    EXPECT_EQ(DajFormeLiczebnikaZTablicy(5, {"file", "files"}), "files");
    EXPECT_THROW(DajFormeLiczebnikaZTablicy(5, {"file"}), EAssertionFailed);
}

TEST(SmallHelpersTest, Table)
{
    EXPECT_EQ(KonwertujWersjeNaTekst(105), "1.05");
    EXPECT_EQ(KonwertujWersjeNaTekst(1210), "12.10");
    EXPECT_EQ(KonwertujWersjeNaTekst(7), "0.07");
    EXPECT_EQ(DajTekstPrzedKreska(QStringLiteral("a|b|c")), "a");
    EXPECT_EQ(DajTekstPrzedKreska(QStringLiteral("abc")), "abc");
    // The difference wraps round in 32 bits; plain signed subtraction would be undefined in C++
    // here.
    EXPECT_EQ(OdejmijLiczby(INT32_MIN, 1), INT32_MAX);
    uint16_t w = 9;
    EXPECT_TRUE(SprobujTekstNaWord(QStringLiteral("65535"), w));
    EXPECT_EQ(w, 65535);
    EXPECT_TRUE(SprobujTekstNaWord(QStringLiteral("$10"), w));
    EXPECT_EQ(w, 16);
    // A value outside 0 to 65535 fails and leaves w as it was, at 16 from $10, which is read as
    // hexadecimal.
    EXPECT_FALSE(SprobujTekstNaWord(QStringLiteral("65536"), w));
    EXPECT_FALSE(SprobujTekstNaWord(QStringLiteral("-1"), w));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(ZamienNaWielkaLitere(u'ż'), QChar(u'Ż'));
    EXPECT_EQ(ZamienNaWielkieLitery(QStringLiteral("zażółć")), "ZAŻÓŁĆ");
    EXPECT_EQ(ZamienNaMaleLitery(QStringLiteral("ĄĘ I")), "ąę i");
}

struct Base {
    virtual ~Base() = default;
};
struct Other {
    virtual ~Other() = default;
};
struct Derived : Base {};
// Other is the second base, so a check that followed just the first base of each class would miss
// it.
struct Both : Derived, Other {};

TEST(ClassNameTest, ClassOrAncestor)
{
    // The name is the full one with its namespaces, matched in any case, hence base for Base.
    EXPECT_TRUE(CzyKlasaPochodnaONazwie(typeid(Derived), QStringLiteral("qv::test::(anonymous namespace)::base")));
    EXPECT_TRUE(CzyKlasaPochodnaONazwie(typeid(Both), QStringLiteral("qv::test::(anonymous namespace)::Other")));
    EXPECT_FALSE(CzyKlasaPochodnaONazwie(typeid(Base), QStringLiteral("qv::test::(anonymous namespace)::Derived")));
    EXPECT_TRUE(CzyKlasaPochodnaONazwie(typeid(EConvertError), QStringLiteral("Exception")));
    EXPECT_TRUE(CzyKlasaPochodnaONazwie(typeid(TStringList), QStringLiteral("tobject")));
}

TEST(ShortGuidTest, AlphabetEncoding)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(i);
    // Bytes are taken from the last to the first and cut into groups of 6 bits, as many as the
    // mask 63 has. 0F 0E 0D is 000011 110000 111000 001101, that is 3, 48, 56, 13, which the
    // alphabet turns into 3muD.
    EXPECT_EQ(KodujBajtyAlfabetem(bytes, AlfabetKrotkiegoGUID, 63), "3muD30iA2GW71WK40m8100");
    uint8_t zeros[16] = {};
    EXPECT_EQ(KodujBajtyAlfabetem(zeros, AlfabetKrotkiegoGUID, 63), QString(22, u'0'));
    uint8_t ones[16];
    std::fill(std::begin(ones), std::end(ones), 0xFF);
    // 128 bits are 21 groups of 6 and 2 bits over. Those two are filled up with zeros on the
    // right: 110000 is 48, the letter m.
    EXPECT_EQ(KodujBajtyAlfabetem(ones, AlfabetKrotkiegoGUID, 63), QString(21, u'#') + u'm');
    // sixteen: four bits a symbol
    EXPECT_EQ(KodujBajtyAlfabetem(bytes, AlfabetKrotkiegoGUID, 15), "0F0E0D0C0B0A09080706050403020100");
}

TEST(ShortGuidTest, NewGuidsAreDistinct)
{
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString guid = DajKrotkiGUID();
        ASSERT_EQ(guid.size(), 22);
        // The last symbol carries just two bits, so it has four possible values: 0, 16, 32 and 48.
        EXPECT_TRUE(QStringLiteral("0GWm").contains(guid.back())) << guid.toStdString();
        for (QChar c : guid) EXPECT_TRUE(QStringView(AlfabetKrotkiegoGUID).contains(c));
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST(MaskTest, Table)
{
    // Each mask sign stands for one character, so the lengths must agree. 0 takes a digit, X a
    // capital letter and * either of them; the dash stands for itself.
    const struct {
        const char* text;
        const char* mask;
        bool fits;
    } cases[] = {{"AB123456", "XX000000", true},
                 {"ab123456", "XX000000", false},
                 {"AB12345", "XX000000", false},
                 {"7", "*", true},
                 {"Q", "*", true},
                 {"q", "*", false},
                 {"PL-1", "XX-0", true},
                 {"PL+1", "XX-0", false},
                 {"", "", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CzyPasujeDoMaski(QString::fromLatin1(c.text), QString::fromLatin1(c.mask)), c.fits) << c.text;
}

// ---- code counters

TStringList CodeList()
{
    // DodajKodDoListy asserts this state. It keeps one line per code, whose object slot holds the
    // counter.
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupIgnore);
    return list;
}

TEST(CodeCounterTest, MostAndLeastFrequent)
{
    TStringList list = CodeList();
    DodajKodDoListy(QStringLiteral("a"), list, 2);
    DodajKodDoListy(QStringLiteral("b"), list, 5);
    DodajKodDoListy(QStringLiteral("c"), list, 5);
    DodajKodDoListy(QStringLiteral("  "), list, 9, true);  // blank: skipped
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(DajKodNajczestszy(list), "b");
    EXPECT_EQ(DajKodNajrzadszy(list), "a");
    // Its counter ties with b and c and it comes first, yet b is still the most frequent: an empty
    // code is not given as the answer.
    DodajKodDoListy(QString(), list, 5);  // the empty code, counted 5, sorts first
    EXPECT_EQ(list[0], "");
    EXPECT_EQ(DajKodNajczestszy(list), "b");
    // Adds to the counter of the line already there, 2 + 3 = 5, so all four codes are now equal.
    DodajKodDoListy(QStringLiteral("a"), list, 3);
    EXPECT_EQ(DajLicznikKodu(list, list.IndexOf(QStringLiteral("a"))), 5);
    EXPECT_EQ(DajKodNajrzadszy(list), "a");  // equal counters: the first non-empty code
    TStringList empty = CodeList();
    EXPECT_EQ(DajKodNajczestszy(empty), "");
    EXPECT_EQ(DajKodSrodkowy(empty), "");
}

TEST(CodeCounterTest, MiddleCode)
{
    TStringList sorted = CodeList();
    DodajKodDoListy(QStringLiteral("a"), sorted, 9);
    DodajKodDoListy(QStringLiteral("b"), sorted, 1);
    DodajKodDoListy(QStringLiteral("c"), sorted, 5);
    // Three lines give index 1. By counters, c with 5 would be in the middle, so b shows that they
    // are ignored here.
    EXPECT_EQ(DajKodSrodkowy(sorted), "b");  // a sorted list keeps its text order

    TStringList plain;
    for (const auto& [code, n] : {std::pair{"a", 9}, {"b", 1}, {"c", 5}, {"d", 7}})
        plain.AddObject(QString::fromLatin1(code), reinterpret_cast<TObject*>(static_cast<intptr_t>(n)));
    EXPECT_EQ(DajKodSrodkowy(plain), "d");  // counters 1 5 7 9: index 2
    // The call has reordered the list by counters: b with 1 now leads. A caller who needs the old
    // order must copy the list first.
    EXPECT_EQ(plain[0], "b");
}

TEST(CodeCounterTest, ListMustBeSortedWithoutDuplicates)
{
    TStringList plain;
    EXPECT_THROW(DodajKodDoListy(QStringLiteral("a"), plain), EAssertionFailed);
    TStringList accepting = CodeList();
    accepting.SetDuplicates(dupAccept);
    EXPECT_THROW(DodajKodDoListy(QStringLiteral("a"), accepting), EAssertionFailed);
    TStringList owning = CodeList();
    // The slots hold counters, not objects; an owning list would try to delete them.
    owning.SetOwnsObjects(true);
    EXPECT_THROW(DodajKodDoListy(QStringLiteral("a"), owning), EAssertionFailed);
}

// ---- character shift

class ShiftTest : public EnvTest {};

TEST_F(ShiftTest, DefaultAndParameter)
{
    // With the default shift of 7, H becomes A. Below, 3 - 7 = -4 wraps within the character: to
    // FC in 8 bits and to FFFC in 16.
    EXPECT_EQ(PrzesunZnakiWstecz(QStringLiteral("HIJ")), "ABC");
    EXPECT_EQ(PrzesunZnakiWsteczAnsi(QByteArray("HIJ\x03", 4)), QByteArray("ABC\xFC", 4));
    EXPECT_EQ(PrzesunZnakiWstecz(QString(QChar(3))), QString(QChar(0xFFFC)));
    EXPECT_EQ(PrzesunZnakiWstecz(QString(255, u'x')).size(), 255);
    EXPECT_THROW(PrzesunZnakiWstecz(QString(256, u'x')), ERangeError);
    EXPECT_THROW(PrzesunZnakiWsteczAnsi(QByteArray(256, 'x')), ERangeError);

    // A shift is accepted from 1 to 255, also with blanks around it or in hexadecimal after $. The
    // other values fall back to 7 without an error.
    const struct {
        const char* value;
        int shift;
    } cases[] = {{"1", 1}, {" 255 ", 255}, {"$10", 16}, {"0", 7}, {"256", 7}, {"-3", 7}, {"abc", 7}, {"", 7}};
    for (const auto& c : cases) {
        // The shift is a parameter of the environment, so each row takes the environment down and
        // sets it up anew with its own value.
        ZwolnijSrodowisko();
        InicjujSrodowisko({QStringLiteral("-(PrzesuniecieZnakow)") + QString::fromLatin1(c.value),
                           QStringLiteral("-(KatalogDanych)") + Path(QStringLiteral("dane"))});
        EXPECT_EQ(qv::PrzesuniecieZnakow(), c.shift) << c.value;
        EXPECT_EQ(PrzesunZnakiWstecz(QString(QChar(100))), QString(QChar(static_cast<char16_t>(100 - c.shift))))
            << c.value;
    }
}

// ---- time

TEST(TickTest, CountsTimerWraps)
{
    FakeClock clock;
    ScopedClock scoped(clock);
    // This is 0x100 ticks short of the 32-bit wrap. Differences and the low half are checked, not
    // the whole value, so wraps counted earlier do not matter.
    clock.SetTick(0xFFFFFF00ull);
    const uint64_t before = DajCzasMs64();
    clock.Advance(0x200);  // the 32-bit timer wraps to 0x100
    const uint64_t after = DajCzasMs64();
    EXPECT_EQ(after - before, 0x200u);
    EXPECT_EQ(after & 0xFFFFFFFFu, 0x100u);
    clock.Advance(5);
    EXPECT_EQ(DajCzasMs64(), after + 5);
}

TEST(TimeZoneTest, NthWeekdayOfMonth)
{
    // The arguments are year, month, which occurrence and weekday, Sunday being 1. An occurrence
    // of 5 asks for the last one, and one outside 1 to 5 gives the zero date.
    EXPECT_EQ(DajNtyDzienTygodniaMiesiaca(2026, 3, 5, 1), EncodeDate(2026, 3, 29));  // last Sunday
    EXPECT_EQ(DajNtyDzienTygodniaMiesiaca(2026, 3, 1, 1), EncodeDate(2026, 3, 1));
    EXPECT_EQ(DajNtyDzienTygodniaMiesiaca(2026, 3, 2, 2), EncodeDate(2026, 3, 9));   // second Monday
    EXPECT_EQ(DajNtyDzienTygodniaMiesiaca(2026, 2, 4, 7), EncodeDate(2026, 2, 28));  // fourth Saturday
    EXPECT_EQ(DajNtyDzienTygodniaMiesiaca(2026, 3, 6, 1), 0);
    EXPECT_EQ(DajNtyDzienTygodniaMiesiaca(2026, 3, 0, 1), 0);
}

// Central Europe: UTC+1, summer time from the last Sunday of March 2:00 to
// the last Sunday of October 3:00.
TTimeZoneInformation Warsaw()
{
    TTimeZoneInformation tz;
    // Biases are the minutes to add to local time to get UTC, and the seasonal one is added to
    // Bias: in summer -60 - 60 = -120.
    tz.Bias = -60;
    tz.StandardBias = 0;
    tz.DaylightBias = -60;
    // Year 0 makes this a yearly rule: month 10, weekday 0 for Sunday, and 5 for the last such
    // day, at 3:00. Sunday is 0 here but 1 in DajNtyDzienTygodniaMiesiaca, so the weekday shifts
    // by one between them.
    tz.StandardDate = TSystemTime{0, 10, 0, 5, 3, 0, 0, 0};
    tz.DaylightDate = TSystemTime{0, 3, 0, 5, 2, 0, 0, 0};
    return tz;
}

TEST(TimeZoneTest, TransitionDates)
{
    const TTimeZoneInformation tz = Warsaw();
    EXPECT_EQ(DateTimeToStr(DajDateZmianyCzasu(tz.DaylightDate, 2026)), "2026-03-29 02:00:00");
    EXPECT_EQ(DateTimeToStr(DajDateZmianyCzasu(tz.StandardDate, 2026)), "2026-10-25 03:00:00");
    EXPECT_EQ(DajDateZmianyCzasu(TSystemTime{}, 2026), 0);
    // With a year the date is fixed and holds for that year alone; 2027 gives 0, as does the
    // all-zero date above, which means no change.
    const TSystemTime fixed{2026, 4, 0, 12, 1, 30, 0, 0};
    EXPECT_EQ(DateTimeToStr(DajDateZmianyCzasu(fixed, 2026)), "2026-04-12 01:30:00");
    EXPECT_EQ(DajDateZmianyCzasu(fixed, 2027), 0);
}

TEST(TimeZoneTest, LocalToUtcByRuleAndByTzDatabase)
{
    const TTimeZoneInformation tz = Warsaw();
    const struct {
        TDateTime local;
        const char* utc;
    } cases[] = {{EncodeDateTime(2026, 1, 15, 12, 0, 0, 0), "2026-01-15 11:00:00"},
                 {EncodeDateTime(2026, 7, 15, 12, 0, 0, 0), "2026-07-15 10:00:00"},
                 {EncodeDateTime(2026, 12, 31, 23, 30, 0, 0), "2026-12-31 22:30:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeToStr(KonwertujCzasLokalnyNaUTC(c.local, tz)), c.utc);
        EXPECT_EQ(DateTimeToStr(KonwertujCzasLokalnyNaUTC(c.local)), c.utc);  // TZ is Europe/Warsaw in tests
    }
    // Without a summer date the standard bias holds all year, so noon in July gives 11:00, not
    // 10:00.
    TTimeZoneInformation noSummer = tz;
    noSummer.DaylightDate = TSystemTime{};
    noSummer.StandardBias = 0;
    EXPECT_EQ(DateTimeToStr(KonwertujCzasLokalnyNaUTC(EncodeDateTime(2026, 7, 15, 12, 0, 0, 0), noSummer)),
              "2026-07-15 11:00:00");
}

// ---- recoding maps

TEST(RecodingTest, PolishLetterMaps)
{
    uint8_t map[256];
    UtworzMapeKodowaniaPolskichLiter(4, 1, map);  // ISO 8859-2 to 1250
    EXPECT_EQ(map[0xB1], 0xB9);                   // ą
    EXPECT_EQ(map[0xA6], 0x8C);                   // Ś
    EXPECT_EQ(map[0x41], 0x41);
    UtworzMapeKodowaniaPolskichLiter(1, 0, map);  // to letters without marks
    EXPECT_EQ(map[0xB3], 'l');
    EXPECT_EQ(map[0xAF], 'Z');
    UtworzMapeKodowaniaPolskichLiter(6, 1, map);  // table 6 holds "|" for Ń
    EXPECT_EQ(map['|'], 0xD1);
    // A plain l may stand for l or ł, so there is no way back from table 0 and each byte maps to
    // itself.
    UtworzMapeKodowaniaPolskichLiter(0, 1, map);  // table 0 is a target only
    for (int i = 0; i < 256; ++i) EXPECT_EQ(map[i], i);
    const uint8_t* own = UtworzMapeKodowaniaPolskichLiter(1, 4);
    EXPECT_EQ(own[0xB9], 0xB1);
    EXPECT_THROW(UtworzMapeKodowaniaPolskichLiter(8, 1), EAssertionFailed);
}

}  // namespace
}  // namespace qv::test
