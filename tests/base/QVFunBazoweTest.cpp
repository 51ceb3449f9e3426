/*
 * Pins down the exact results of the base helpers for text, numbers, memory estimates and class
 * checks. Most tests run a table of inputs through one function or a pair of related ones, so a
 * new case is usually one more row. Text positions are counted from 1, with 0 meaning "not found"
 * in searches. The tests share no changing state and can run in any order; the number tests name
 * their format settings or rely on the Polish defaults.
 */
#include "QVFunBazowe.h"

#include "Exceptions.h"
#include "Object.h"
#include "TestSupport.h"

#include <cmath>
#include <limits>

// Classes for the class tests, at global scope as the system's classes are.
class TBazaTestu : public TObject {};
class TPochodnaTestu : public TBazaTestu {};
class TInnaTestu : public TObject {};
struct Domieszka {
    virtual ~Domieszka() = default;
};
// Reaches TObject through three steps and Domieszka through a second base, so a check that
// followed only the first base would miss the latter.
class TWielokrotna : public TPochodnaTestu, public Domieszka {};

namespace {

// Reads up to the first zero character, so the tables that use it cannot hold texts with a zero
// inside; such texts are tested apart with QStringLiteral.
QString S(const char16_t* s) { return QString::fromUtf16(s); }

TEST(PorownajZnaki, FoldsAsciiAndPolishLetters)
{
    // The expected value is the difference of the first unequal pair after folding to capitals:
    // "abc" against "abd" gives 'C' - 'D' = -1, and "ab" against "abc" gives 0 - 'C' = -67.
    struct {
        const char16_t* a;
        const char16_t* b;
        int n;
        int expected;
    } cases[] = {
        {u"abc", u"ABC", 3, 0},       {u"Zażółć", u"ZAŻÓŁĆ", 6, 0},
        {u"ą", u"Ą", 1, 0},           {u"abc", u"abd", 3, u'C' - u'D'},
        {u"abc", u"abd", 2, 0},        // only n characters
        {u"ab", u"abc", 3, -u'C'},     // the shorter text reads 0 at its end
        {u"ab", u"ab", 10, 0},         // a pair of zeros ends it
        {u"[", u"{", 1, u'[' - u'{'},  // only letters fold
        {u"ł", u"l", 1, u'Ł' - u'L'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PorownajZnakiBezWielkosci(S(c.a), S(c.b), c.n), c.expected) << QString::fromUtf16(c.a).toStdString();
}

TEST(TestyTekstu, PrefixFragmentSuffix)
{
    EXPECT_TRUE(ZaczynaSieOd(u"Zażółć gęślą"_qs, u"ZAŻ"_qs, true, true));
    EXPECT_FALSE(ZaczynaSieOd(u"Zażółć"_qs, u"ZAŻ"_qs, true, false));  // ż folds only with Polish folding
    EXPECT_TRUE(ZaczynaSieOd(u"Zażółć"_qs, u"ZAż"_qs, true, false));
    EXPECT_FALSE(ZaczynaSieOd(u"abc"_qs, u"ABC"_qs));  // case matters by default
    // The last flag skips the blanks before the text, here a space, a tab and a space; without it,
    // as in the next line, a single leading space prevents the match.
    EXPECT_TRUE(ZaczynaSieOd(u" \t abc"_qs, u"ab"_qs, false, false, true));
    EXPECT_FALSE(ZaczynaSieOd(u" abc"_qs, u"ab"_qs));
    EXPECT_TRUE(ZaczynaSieOd(QString(), QString()));
    EXPECT_FALSE(ZaczynaSieOd(QString(), u"a"_qs));
    EXPECT_FALSE(ZaczynaSieOd(u"ab"_qs, u"abc"_qs));
    EXPECT_TRUE(ZaczynaSieOd(u"ab"_qs, QStringLiteral("ab\0x")));  // stops at a zero character

    // The position counts from 1, so "cd" stands at 3. Position 0 and position 7, one past the
    // end, are refused even for an empty fragment, and "efg" at 5 fails because it would run
    // beyond the text.
    EXPECT_TRUE(ZgodnyNaPozycji(u"abcdef"_qs, 3, u"cd"_qs));
    EXPECT_TRUE(ZgodnyNaPozycji(u"abcdef"_qs, 3, u"CD"_qs, false, true));
    EXPECT_FALSE(ZgodnyNaPozycji(u"abcdef"_qs, 0, u"a"_qs));
    EXPECT_FALSE(ZgodnyNaPozycji(u"abcdef"_qs, 7, QString()));
    EXPECT_FALSE(ZgodnyNaPozycji(u"abcdef"_qs, 5, u"efg"_qs));

    EXPECT_TRUE(KonczySieNa(u"plik.XML"_qs, u".xml"_qs, true));
    EXPECT_FALSE(KonczySieNa(u"plik.XML"_qs, u".xml"_qs));
    EXPECT_TRUE(KonczySieNa(u"gęś \r\n"_qs, u"GĘŚ"_qs, true, true, true));
    EXPECT_FALSE(KonczySieNa(u"gęś \r\n"_qs, u"gęś"_qs));
    EXPECT_FALSE(KonczySieNa(u"ab"_qs, u"xab"_qs));

    // Both ends are counted from 1 and included: 2 to 4 covers the two spaces and the tab. A start
    // of 0 is raised to 1 and so meets the letter a.
    EXPECT_TRUE(CzyPustyZakresTekstu(u"a  \tb"_qs, 2, 4));
    EXPECT_FALSE(CzyPustyZakresTekstu(u"a  \tb"_qs, 0, 4));  // below 2 means 1
    EXPECT_TRUE(CzyPustyZakresTekstu(u"a   "_qs, 2, 100));   // to the end
    EXPECT_TRUE(CzyPustyZakresTekstu(QString(), 1, 5));
    EXPECT_TRUE(CzyPustyZakresTekstu(QStringLiteral("a\0b"), 2, 2));  // code 0 is a blank
}

TEST(NormalizujOdstepy, BothModes)
{
    // Both modes trim the ends and turn a line break, with the blanks around it, into one space.
    // They differ within a line: the plain mode squeezes "a   b" to "a b", while the other keeps
    // the three spaces.
    struct {
        const char16_t* text;
        const char16_t* plain;
        const char16_t* keepInner;
    } cases[] = {
        {u"  a \r\n  b  ", u"a b", u"a b"},
        {u"a   b", u"a b", u"a   b"},
        {u"a\tb", u"a\tb", u"a\tb"},  // as long as before, no line break: unchanged
        {u"a\r\nb", u"a b", u"a b"},
        {u"\r\n  a\t b\r\n\r\n", u"a b", u"a\t b"},
        {u"a  \r\n\r\n   b c", u"a b c", u"a b c"},
        {u"", u"", u""},
        {u" \r\n ", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizujOdstepy(S(c.text)), S(c.plain)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(NormalizujOdstepy(S(c.text), true), S(c.keepInner)) << QString::fromUtf16(c.text).toStdString();
    }
    EXPECT_EQ(NormalizujOdstepy(QStringLiteral("a\0 b")), QStringLiteral("a\0 b"));  // code 0 is no blank here
}

TEST(PolaczListe, SeparatorsTrimAndSkip)
{
    const QStringList abc = {u"a"_qs, QString(), u"b"_qs};
    // Skipping the empty item leaves two, so the only joint is also the last one and takes " i ".
    // In the next line the empty item stays, which gives two joints and the doubled space in "a,
    // i b".
    EXPECT_EQ(PolaczListe(abc, u", "_qs, false, u" i "_qs, true), u"a i b"_qs);
    EXPECT_EQ(PolaczListe(abc, u", "_qs, false, u" i "_qs, false), u"a,  i b"_qs);
    EXPECT_EQ(PolaczListe(abc, u", "_qs), u"a, , b"_qs);
    // Trimming comes before the test for empty items, so the item of two spaces is dropped.
    // Without trimming, in the next line, it does not count as empty and stays.
    EXPECT_EQ(PolaczListe({u" x "_qs, u"  "_qs, u"y\t"_qs}, u";"_qs, true, QString(), true), u"x;y"_qs);
    EXPECT_EQ(PolaczListe({u" x "_qs, u"  "_qs}, u";"_qs, false, QString(), true), u" x ;  "_qs);
    EXPECT_EQ(PolaczListe({u"jeden"_qs}, u", "_qs, false, u" i "_qs), u"jeden"_qs);
    EXPECT_EQ(PolaczListe(QStringList{QString()}, u", "_qs, false, QString(), true), QString());
    TStringList lista;
    lista.Add(u"a"_qs);
    lista.Add(u"b"_qs);
    lista.Add(u"c"_qs);
    EXPECT_EQ(PolaczListe(lista, u", "_qs, false, u" lub "_qs), u"a, b lub c"_qs);
}

TEST(Przycinanie, BoundsWithLimit)
{
    // The bounds count from 1 and include both ends; n limits the characters taken from the first
    // non-blank, and 0 means no limit. For "  abc  def " with n = 5 the range 3 to 7 ends in two
    // blanks and shrinks to 3 to 5. The result is false where nothing has to be cut.
    struct {
        const char16_t* text;
        int n;
        bool result;
        int first, last;
        const char16_t* trimmed;
    } cases[] = {
        {u"abc", 0, false, 1, 3, u"abc"},
        {u"  abc  def ", 0, true, 3, 10, u"abc  def"},
        {u"  abc  def ", 5, true, 3, 5, u"abc"},  // five characters from the first, then back over blanks
        {u"  abc  def ", 4, true, 3, 5, u"abc"},
        {u"  abc  def ", 6, true, 3, 8, u"abc  d"},
        {u"   ", 0, true, 4, 3, u""},
        {u"", 0, false, 1, 0, u""},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that both bounds are set even when the function returns false.
        int32_t first = -1, last = -1;
        const QString t = S(c.text);
        EXPECT_EQ(UstalGraniceBezOdstepow(t, c.n, first, last), c.result) << t.toStdString();
        EXPECT_EQ(first, c.first) << t.toStdString();
        EXPECT_EQ(last, c.last) << t.toStdString();
        EXPECT_EQ(PrzytnijTekst(t, c.n), S(c.trimmed)) << t.toStdString();
        // The length follows from the bounds as last - first + 1. The text of three blanks gives 4
        // and 3, hence 0.
        EXPECT_EQ(DlugoscPrzycietegoTekstu(t, c.n), S(c.trimmed).size()) << t.toStdString();
    }
    EXPECT_EQ(UsunZnakiSterujace(QStringLiteral("a\x01\tb\r\n\x1f\0c")), u"a\tb\r\nc"_qs);
}

TEST(Separatory, QuotesDirectionAndStart)
{
    // The separators stand at 2, 5 and 8, the quotes at 3 and 7, so only 2 and 8 lie outside the
    // quotes. The flag picks the backward search, and a start of 0 means the natural end for the
    // direction: the first character forward, the last one backward.
    const QString t = u"a;'b;c';d"_qs;
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, false, 0, u"'"_qs), 2);
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, true, 0, u"'"_qs), 8);
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, false, 3, u"'"_qs), 8);
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, true, 7, u"'"_qs), 2);   // backward from the closing quote
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, false, 9, u"'"_qs), 0);  // from the last character on
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', u"a\"';\";b"_qs, false, 0, u"'\""_qs),
              6);                                                                  // ' inside "..." opens nothing
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', u"'a;b"_qs, false, 0, u"'"_qs), 0);  // an open quote hides the rest
    // without quote characters every separator counts
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t), 2);
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, false, 3), 5);
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, true), 8);
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, true, 7), 5);
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', t, false, 10), 0);
    EXPECT_EQ(ZnajdzZnakPozaCudzyslowem(u';', QString()), 0);

    EXPECT_EQ(TekstPrzedZnakiem(u" klucz = wartość = x"_qs, u'=', true), u"klucz"_qs);
    EXPECT_EQ(TekstPrzedZnakiem(u"a=b=c"_qs, u'=', false, true), u"a=b"_qs);
    // A missing separator is treated differently by the two halves: the text before it is empty,
    // while the text after it is the whole input, as the calls below show.
    EXPECT_EQ(TekstPrzedZnakiem(u"abc"_qs, u'='), QString());
    EXPECT_EQ(TekstZaZnakiem(u"a=b=c"_qs, u'='), u"b=c"_qs);
    EXPECT_EQ(TekstZaZnakiem(u"a=b=c"_qs, u'=', false, true), u"c"_qs);
    EXPECT_EQ(TekstZaZnakiem(u" abc "_qs, u'=', true), u"abc"_qs);
    EXPECT_EQ(TekstZaZnakiem(u"abc"_qs, u'='), u"abc"_qs);
    // Trimming of 8-bit text also takes off control characters, here codes 1 and 31 around the v.
    EXPECT_EQ(TekstAnsiZaZnakiem(QByteArray("k= \x01v \x1f"), '=', true), QByteArray("v"));
    EXPECT_EQ(TekstAnsiZaZnakiem(QByteArray("a.b.c"), '.', false, true), QByteArray("c"));
    EXPECT_EQ(TekstAnsiZaZnakiem(QByteArray("abc"), '.'), QByteArray("abc"));

    QString przed, za;
    // With both flags set the split falls on the last colon and both halves are trimmed.
    PodzielWgZnaku(u"a : b : c"_qs, u':', przed, true, true, za);
    EXPECT_EQ(przed, u"a : b"_qs);
    EXPECT_EQ(za, u"c"_qs);
    // Without a separator the whole text goes to przed and za is emptied, overwriting the "c" of
    // the call before. This is the reverse of TekstZaZnakiem, which returns the whole text.
    PodzielWgZnaku(u" abc "_qs, u':', przed, false, false, za);
    EXPECT_EQ(przed, u" abc "_qs);
    EXPECT_EQ(za, QString());
}

TEST(Liczby, DigitCounts)
{
    EXPECT_EQ(LiczbaCyfr(0), 1);
    EXPECT_EQ(LiczbaCyfr(9), 1);
    EXPECT_EQ(LiczbaCyfr(10), 2);
    // The minus sign counts as a character, so -1 gives 2 and INT32_MIN, ten digits and a sign,
    // gives 11.
    EXPECT_EQ(LiczbaCyfr(-1), 2);
    EXPECT_EQ(LiczbaCyfr(INT32_MAX), 10);
    EXPECT_EQ(LiczbaCyfr(INT32_MIN), 11);
    for (int64_t v : {10000000000000LL, 12345678901234LL, 99999999999999LL}) {
        EXPECT_EQ(LiczbaCyfrInt64(v), 14) << v;
        EXPECT_EQ(LiczbaCyfrInt64(-v), 15) << v;
    }
    EXPECT_EQ(LiczbaCyfrInt64(INT64_MAX), 19);
    // The positive counterpart of INT64_MIN does not fit in 64 bits, so a count that simply
    // negated its argument would go wrong here; 19 digits and the sign make 20.
    EXPECT_EQ(LiczbaCyfrInt64(INT64_MIN), 20);
}

TEST(Liczby, NormalisedNumberTexts)
{
    TFormatSettings przecinek = TFormatSettings::Polish();
    TFormatSettings kropka = TFormatSettings::Invariant();
    // When both marks occur, the later one is the decimal mark and the earlier one is dropped as
    // grouping, so "1.234,5" and "1,234.5" both become "1234,5". The result uses the decimal mark
    // of the row's settings.
    struct {
        const char16_t* text;
        const TFormatSettings* fs;
        const char16_t* expected;
    } cases[] = {
        {u"1 234.5", &przecinek, u"1234,5"},
        {u"1.234,5", &przecinek, u"1234,5"},
        {u"1,234.5", &przecinek, u"1234,5"},
        {u"1.5", &przecinek, u"1,5"},
        {u"1.234", &przecinek, u"1,234"},          // one mark is always the decimal mark
        {u"1.234.567", &przecinek, u"1.234.567"},  // one mark repeated: unchanged
        {u"1,234.5,6", &przecinek, u"1,234.5,6"},  // mixed grouping: unchanged
        {u"1,5", &przecinek, u"1,5"},              // nothing to do
        {u"\r\n1 000,50\r\n", &kropka, u"1000.50"},
        {u"1\u00A0234,5", &przecinek, u"1234,5"},  // the Polish grouping blank
        {u"-1 234 567", &przecinek, u"-1234567"},
        {u"a\r\nb", &przecinek, u"a\r\nb"},  // inner line breaks stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizujTekstLiczby(S(c.text), *c.fs), S(c.expected)) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(NormalizujTekstLiczby(u"2.5"_qs), u"2,5"_qs);  // the default settings are Polish

    long double v = 0;
    EXPECT_TRUE(SprobujTekstNaLiczbe(u" 1.234,5 "_qs, v));
    EXPECT_EQ(v, 1234.5L);
    EXPECT_TRUE(SprobujTekstNaLiczbe(u"1,234.5"_qs, v, kropka));
    EXPECT_EQ(v, 1234.5L);
    // Normalising leaves the repeated mark as it is, so the conversion fails instead of guessing.
    EXPECT_FALSE(SprobujTekstNaLiczbe(u"1.234.567"_qs, v));
    EXPECT_FALSE(SprobujTekstNaLiczbe(u"abc"_qs, v));

    // The argument is a double, and at 18 decimals its binary error becomes visible as the final
    // 6. The third in the next line is computed as long double and still shows clean threes at
    // that length.
    EXPECT_EQ(LiczbaNaTekstPelny(0.1), u"0,100000000000000006"_qs);
    EXPECT_EQ(LiczbaNaTekstPelny(1.0L / 3, kropka), u"0.333333333333333333"_qs);
}

TEST(Liczby, SizesAsText)
{
    // Below 1024 and for negative sizes no unit is added. The unit is chosen before rounding, so
    // 1048575 stays in kB although 1023.999 is shown as 1024. GB is the largest unit, which is why
    // three times 2 to the power of 40 reads 3072 GB.
    struct {
        int64_t bytes;
        const char16_t* full;
        const char16_t* shortForm;
    } cases[] = {
        {0, u"0", u"0"},
        {1023, u"1 023", u"1 023"},
        {-5, u"-5", u"-5"},
        {-123456, u"-123 456", u"-123 456"},
        {1024, u"1 024 (1 kB)", u"1 kB"},
        {1536, u"1 536 (1,5 kB)", u"1,5 kB"},
        {1048575, u"1 048 575 (1024 kB)", u"1024 kB"},
        {1048576, u"1 048 576 (1 MB)", u"1 MB"},
        {5UL << 30, u"5 368 709 120 (5 GB)", u"5 GB"},
        {3LL << 40, u"3298 534 883 328 (3072 GB)", u"3072 GB"},  // the pattern groups twelve digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatujRozmiar(c.bytes), S(c.full)) << c.bytes;
        EXPECT_EQ(FormatujRozmiar(c.bytes, true), S(c.shortForm)) << c.bytes;
    }
}

TEST(Liczby, RoundingHalfAwayFromZero)
{
    // n is the number of decimals. The double nearest to 2.675 lies slightly below it, yet 2.68 is
    // expected, so plain scaling and rounding would fail this row. The row with 2.5 giving 3 rules
    // out rounding halves to the even digit.
    struct {
        int n;
        double v;
        double expected;
    } cases[] = {
        {2, 2.675, 2.68},   {2, -2.675, -2.68}, {0, 0.5, 1},  {0, -0.5, -1},
        {3, 1.0005, 1.001}, {0, 2.5, 3},        {0, 0.49, 0}, {2, 0.004999999, 0.01},  // the addend lifts it
        {1, 0.04, 0},       {2, 1.1, 1.1},      {0, -0.0, 0}, {6, 0.1234565, 0.123457},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ZaokraglijLiczbe(static_cast<uint8_t>(c.n), c.v), c.expected) << c.n << ' ' << c.v;
        // A tolerance is used because the expected value is a double, and the extended result can
        // lie closer to the decimal number than that double does.
        EXPECT_NEAR(static_cast<double>(ZaokraglijExtended(static_cast<uint8_t>(c.n), c.v)), c.expected, 1e-12)
            << c.n << ' ' << c.v;
    }
    // Raw counts ten-thousandths: 26750 is 2.6750 and becomes 26800. Rounding to four decimals
    // therefore changes nothing.
    EXPECT_EQ(ZaokraglijCurrency(2, Currency::FromRaw(26750)).Raw, 26800);   // 2.675 -> 2.68
    EXPECT_EQ(ZaokraglijCurrency(0, Currency::FromRaw(-5000)).Raw, -10000);  // -0.5 -> -1
    EXPECT_EQ(ZaokraglijCurrency(4, Currency::FromRaw(12345)).Raw, 12345);
    EXPECT_THROW(ZaokraglijCurrency(0, MaxCurrency), EInvalidOp);  // rounds up beyond the range

    // The values themselves are modest, but scaled by the decimals they become 1e19 and 1e30, both
    // above the signed 64-bit maximum of about 9.22e18.
    EXPECT_THROW(ZaokraglijLiczbe(2, 1e17), EInvalidOp);
    EXPECT_THROW(ZaokraglijLiczbe(30, 1), EInvalidOp);
    EXPECT_THROW(ZaokraglijLiczbe(0, std::nan("")), EInvalidOp);
    EXPECT_THROW(ZaokraglijExtended(0, std::numeric_limits<long double>::infinity()), EInvalidOp);
    try {
        ZaokraglijLiczbe(0, 1e300);
        // Reached only if nothing was thrown; the try block is there because the message is
        // checked as well as the type.
        FAIL();
    } catch (const EInvalidOp& e) {
        EXPECT_EQ(e.Message(), u"Invalid floating point operation"_qs);
    }
}

TEST(RozmiaryPamieci, Estimates)
{
    // The results match the size plus 4, rounded up to a multiple of 4, and at least 16: 12 gives
    // 16, 13 gives 17 and so 20, 100 gives 104.
    EXPECT_EQ(RozmiarBlokuPamieci(0), 16);
    EXPECT_EQ(RozmiarBlokuPamieci(1), 16);
    EXPECT_EQ(RozmiarBlokuPamieci(12), 16);
    EXPECT_EQ(RozmiarBlokuPamieci(13), 20);
    EXPECT_EQ(RozmiarBlokuPamieci(100), 104);
    EXPECT_EQ(RozmiarBlokuTablicy(4, 0), 0);
    EXPECT_EQ(RozmiarBlokuTablicy(4, 10), 52);
    EXPECT_EQ(RozmiarPamieciTekstu(u"abc"_qs), 24);
    EXPECT_EQ(RozmiarPamieciTekstu(QString()), 0);
    EXPECT_EQ(RozmiarPamieciWideString(u"abc"_qs), 16);
    EXPECT_EQ(RozmiarPamieciWideString(u"abcdefg"_qs), 24);
    EXPECT_EQ(RozmiarPamieciAnsiString(QByteArray()), 0);
    EXPECT_EQ(RozmiarPamieciAnsiString(QByteArray("abcd")), 24);
    EXPECT_EQ(RozmiarPamieciPWideChar(nullptr), 0);
    // Three characters and the terminator at two bytes each; no block overhead is added, unlike
    // for the string types above.
    EXPECT_EQ(RozmiarPamieciPWideChar(u"abc"), 8);

    TStringList lista;
    lista.SetCapacity(4);
    lista.Add(u"abc"_qs);
    lista.Add(QString());
    const int64_t obiekt = RozmiarPamieciObiektu(&lista);
    EXPECT_EQ(obiekt, RozmiarBlokuPamieci(sizeof(TStringList)));
    // The list is counted by its capacity, at 8 bytes a slot, not by its two items. Of the texts
    // only "abc" adds its 24, since an empty one costs nothing. The capacity is read back from the
    // list, so the test does not rely on it being exactly 4.
    EXPECT_EQ(RozmiarPamieciStringList(&lista), obiekt + RozmiarBlokuTablicy(8, lista.GetCapacity()) + 24);
    EXPECT_EQ(RozmiarPamieciWideStringList(&lista), obiekt + RozmiarBlokuTablicy(8, lista.GetCapacity()) + 16);
    EXPECT_EQ(RozmiarPamieciStringList(nullptr), 0);
    // A typed null is needed because the function is called with pointers to unrelated types and a
    // bare nullptr would not name one.
    const TObject* brak = nullptr;
    EXPECT_EQ(RozmiarPamieciObiektu(brak), 0);
    std::vector<void*> wskazniki;
    wskazniki.reserve(10);
    // The vector is empty, so the 52 comes from its reserved room: ten slots at 4 bytes each, as
    // in the array estimate above.
    EXPECT_EQ(RozmiarPamieciListy(&wskazniki), RozmiarPamieciObiektu(&wskazniki) + 52);

    EXPECT_EQ(RozmiarPamieciWariantu(Variant(u"abc"_qs)), 24);
    EXPECT_EQ(RozmiarPamieciWariantu(Variant::FromOleStr(u"abc"_qs)), 16);
    EXPECT_EQ(RozmiarPamieciWariantu(Variant::FromAnsi(QByteArray("abcd"))), 24);
    EXPECT_EQ(RozmiarPamieciWariantu(Variant(12)), 0);
    // Texts inside an array variant are not followed, so the result is 0 although the element
    // alone would count 24.
    EXPECT_EQ(RozmiarPamieciWariantu(Variant::FromArray({Variant(u"abc"_qs)})), 0);

    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec(1.5)), 16);
    // A short string counts its full fixed size, whatever its length; here it holds one character.
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec::ShortString(QByteArray("x"))), 256);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec::PChar(QByteArray("abc"))), 4);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec::PWideChar(u"abc"_qs)), 8);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec(QByteArray("abcd"))), 24);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec::WideString(u"abc"_qs)), 16);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec(u"abc"_qs)), 24);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec(Currency::FromRaw(1))), 16);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec(7LL)), 16);
    // The variant's own 20 bytes are added to the 24 of its text, whereas RozmiarPamieciWariantu
    // reports the text alone.
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec(Variant(u"abc"_qs))), 20 + 24);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec(7)), 0);
    EXPECT_EQ(RozmiarPamieciVarRec(TVarRec(true)), 0);
}

TEST(TestyKlas, ChainsOfRunTimeTypes)
{
    EXPECT_TRUE(CzyPoprawnaKlasa(&typeid(TWielokrotna)));
    EXPECT_TRUE(CzyPoprawnaKlasa(&typeid(TObject)));
    EXPECT_FALSE(CzyPoprawnaKlasa(nullptr));
    EXPECT_FALSE(CzyPoprawnaKlasa(&typeid(int)));

    TPochodnaTestu obiekt;
    EXPECT_TRUE(CzyPoprawnyObiekt(&obiekt));
    EXPECT_FALSE(CzyPoprawnyObiekt(nullptr));

    // The check runs from the first class up to the second. A class counts as descending from
    // itself, but a base does not descend from its derived class, nor do siblings from one
    // another's branch.
    EXPECT_TRUE(KlasaDziedziczyZ(typeid(TPochodnaTestu), typeid(TBazaTestu)));
    EXPECT_TRUE(KlasaDziedziczyZ(typeid(TPochodnaTestu), typeid(TObject)));
    EXPECT_TRUE(KlasaDziedziczyZ(typeid(TBazaTestu), typeid(TBazaTestu)));
    EXPECT_FALSE(KlasaDziedziczyZ(typeid(TBazaTestu), typeid(TPochodnaTestu)));
    EXPECT_FALSE(KlasaDziedziczyZ(typeid(TInnaTestu), typeid(TBazaTestu)));
    EXPECT_TRUE(KlasaDziedziczyZ(typeid(TWielokrotna), typeid(Domieszka)));  // every base counts
    EXPECT_TRUE(KlasaDziedziczyZ(typeid(obiekt), typeid(TBazaTestu)));

    // Names are compared without regard to case but as a whole: "TBaza" is only the start of
    // "TBazaTestu" and does not match.
    EXPECT_TRUE(KlasaDziedziczyZNazwy(typeid(TWielokrotna), u"tbazatestu"_qs));
    EXPECT_TRUE(KlasaDziedziczyZNazwy(typeid(TWielokrotna), u"TObject"_qs));
    EXPECT_TRUE(KlasaDziedziczyZNazwy(typeid(TWielokrotna), u"TWielokrotna"_qs));
    EXPECT_FALSE(KlasaDziedziczyZNazwy(typeid(TBazaTestu), u"TPochodnaTestu"_qs));
    EXPECT_FALSE(KlasaDziedziczyZNazwy(typeid(TBazaTestu), u"TBaza"_qs));
}

}  // namespace
