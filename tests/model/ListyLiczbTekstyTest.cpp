// Texts of the number lists: the value text and its scanner and splitter,
// the listing between positions, the ranges text and the descriptions.
#include "ListyTestowe.h"
#include "PomocTestowModelu.h"

#include <limits>

using qv::Wlasny;
using qv::test::MessageOf;

using qv::test::Lista;
using qv::test::Wartosci;

namespace {

using VI = std::vector<int32_t>;

TEST(TekstyListLiczb, ValueTextJoinsByOneBlank)
{
    EXPECT_EQ(Lista({1, -2, 30})->GetJakoString(), u"1 -2 30"_qs);
    // An empty list gives an empty text, with no zero or separator standing in for it.
    EXPECT_EQ(Lista({})->GetJakoString(), QString());
    EXPECT_EQ(Lista<TPoleInt64List>({INT64_MIN, 0})->GetJakoString(), u"-9223372036854775808 0"_qs);
    // Floats in the kernel's settings, whatever the process-wide ones.
    EXPECT_EQ(Lista<TPoleDoubleList>({1.5, -0.25, 1e20, 0.1})->GetJakoString(), u"1.5 -0.25 1E20 0.1"_qs);
    EXPECT_EQ(Lista<TPoleExtendedList>({0.1L, 2.0L})->GetJakoString(), u"0.1 2"_qs);
    // The variant carries the same text as GetJakoString, with a decimal point, not the comma that
    // the process-wide settings give in the listings further down.
    EXPECT_EQ(Lista<TPoleDoubleList>({0.1})->GetJakoVariant().AsString(), u"0.1"_qs);
}

TEST(TekstyListLiczb, IntegerScanner)
{
    const struct {
        const char16_t* tekst;
        VI wartosci;
        // A nullptr marks a text that must be accepted. For a refused text, wartosci is what the
        // list still holds after the exception: a number is stored once its end is reached, so "4
        // 1..3" leaves 4, while the 1 interrupted by the dot is dropped.
        const char16_t* blad;
    } przypadki[] = {
        {u"1, 2,,3\r\n-4", {1, 2, 3, -4}, nullptr},
        {u" 7 ", {7}, nullptr},
        {u"-", {}, nullptr},
        {u"- 5", {5}, nullptr},
        {u"-2147483648 2147483647", {INT32_MIN, INT32_MAX}, nullptr},
        {u"007", {7}, nullptr},
        {u"5-3", {}, u"minus w środku liczby"},
        {u"--5", {}, u"PIL: powtórzony minus"},
        {u"1.5", {}, u"obcy znak"},
        {u"1\t2", {}, u"obcy znak"},
        {u"+1", {}, u"obcy znak"},
        {u"a", {}, u"obcy znak"},
        {u"1 x", {1}, u"obcy znak"},
        {u"4 1..3", {4}, u"obcy znak"},
        {u"8 5-", {8}, u"minus w środku liczby"},
    };
    for (const auto& p : przypadki) {
        // The two nines show that old contents go whatever the outcome: "a" is refused at its
        // first character and still leaves the list empty.
        auto l = Lista({9, 9});
        const QString tekst = QString::fromUtf16(p.tekst);
        if (p.blad) {
            EXPECT_EQ(MessageOf<QVException>([&] { l->SetJakoString(tekst); }), QString::fromUtf16(p.blad))
                << tekst.toStdString();
        } else {
            l->SetJakoString(tekst);
        }
        EXPECT_EQ(Wartosci(*l), p.wartosci) << tekst.toStdString();
    }
}

// A number too long for the width is refused, not wrapped; the values before
// it stay.
TEST(TekstyListLiczb, ScannerRefusesNumbersItsWidthCannotHold)
{
    // The first two miss the 32-bit range by one. 4294967297 is 2^32 + 1 and would wrap to a
    // plausible 1, and the row of nines overflows 64 bits too.
    for (const char16_t* t : {u"2147483648", u"-2147483649", u"4294967297", u"99999999999999999999"}) {
        auto l = Lista({});
        EXPECT_THROW(l->SetJakoString(u"3 "_qs + QString::fromUtf16(t)), ERangeError)
            << QString::fromUtf16(t).toStdString();
        EXPECT_EQ(Wartosci(*l), VI{3});
    }
    auto d = Lista<TPoleInt64List>({});
    // Both ends of the 64-bit range are valid input, and so is the 4294967297 that the narrower
    // list refuses.
    d->SetJakoString(u"-9223372036854775808 9223372036854775807 4294967297"_qs);
    EXPECT_EQ(Wartosci(*d), (std::vector<int64_t>{INT64_MIN, INT64_MAX, 4294967297LL}));
    EXPECT_THROW(d->SetJakoString(u"9223372036854775808"_qs), ERangeError);
    EXPECT_THROW(d->SetJakoString(u"-9223372036854775809"_qs), ERangeError);
}

TEST(TekstyListLiczb, ScannerReservesOneSlotPerSeparator)
{
    auto l = Lista({});
    l->SetJakoString(u"1,2 3\r\n4"_qs);  // comma, blank, CR (the LF after it not counted)
    EXPECT_EQ(Wartosci(*l), (VI{1, 2, 3, 4}));
    // Three separators plus one make room for four values, so the list is filled without growing.
    EXPECT_EQ(l->GetPojemnosc(), 4);
    auto d = Lista<TPoleInt64List>({});
    d->SetJakoString(u"1,2 3"_qs);  // blanks only: room for two, then one step of growth
    // The comma is not counted here, so one blank reserves two slots. The third value finds them
    // full and the growth step of 4 gives 6.
    EXPECT_EQ(d->GetPojemnosc(), 6);
    l->SetJakoString(QString());
    // An empty text also gives the storage back, not just the values.
    EXPECT_EQ(l->GetPojemnosc(), 0);
}

TEST(TekstyListLiczb, FloatSplitter)
{
    auto d = Lista<TPoleDoubleList>({7});
    d->SetJakoString(u"1.5 2 3e2"_qs);
    EXPECT_EQ(Wartosci(*d), (std::vector<double>{1.5, 2, 300}));
    EXPECT_EQ(d->GetPojemnosc(), 3);
    // For floats the comma is a decimal sign and the tab separates, whereas the integer scanner
    // splits at the comma and refuses the tab.
    d->SetJakoString(u"1,5\t-2"_qs);
    EXPECT_EQ(Wartosci(*d), (std::vector<double>{1.5, -2}));
    EXPECT_EQ(MessageOf<EConvertError>([&] { d->SetJakoString(u"4 abc 5"_qs); }),
              u"'abc' nie jest poprawną liczbą zmiennoprzecinkową"_qs);
    // Values are added as they are converted, so the 4 read before "abc" stays, the 5 after it is
    // not reached and the earlier contents are gone.
    EXPECT_EQ(Wartosci(*d), std::vector<double>{4});

    auto e = Lista<TPoleExtendedList>({});
    // Quotes around a piece are stripped before conversion.
    e->SetJakoString(u"0.1 \"2\""_qs);
    EXPECT_EQ(Wartosci(*e), (std::vector<long double>{0.1L, 2.0L}));
    // The value text reads back to the values within its digits (18 and 15).
    auto z = Lista<TPoleExtendedList>({1.0L / 3, -1e-30L, 123456789012345678.0L});
    e->SetJakoString(z->GetJakoString());
    ASSERT_EQ(e->GetRozmiar(), 3);
    // The quotient is compared with 1, which makes the tolerance relative; one absolute limit
    // could not serve both 1e-30 and 1e17.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(e->GetWartosci(i) / z->GetWartosci(i), 1.0L, 1e-17L);
    auto zd = Lista<TPoleDoubleList>({1.0 / 3, 2.5e-300, 6.02214076e23});
    d->SetJakoString(zd->GetJakoString());
    ASSERT_EQ(d->GetRozmiar(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d->GetWartosci(i) / zd->GetWartosci(i), 1.0, 1e-14);
}

TEST(TekstyListLiczb, RangesText)
{
    const struct {
        VI lista;
        const char16_t* separator;
        // With an empty zakres the range sign follows the separator: "," gives "..", and ", "
        // gives " .. " with blanks.
        const char16_t* zakres;
        // Added to each printed value, not to the list: {0, 1, 2} with 1 prints "1 .. 3". The sum
        // is wider than 32 bits, so INT32_MAX with 1 prints 2147483648.
        int32_t zwieksz;
        const char16_t* wynik;
    } przypadki[] = {
        {{1, 2, 3, 5, 7, 8}, u",", u"", 0, u"1..3,5,7,8"},
        {{1, 1, 2}, u",", u"", 0, u"1,2"},
        {{5, 4, 3}, u",", u"", 0, u"5,4,3"},
        {{0, 1, 2}, u", ", u"", 1, u"1 .. 3"},
        {{1, 2, 3, 9}, u"; ", u" - ", 0, u"1 - 3; 9"},
        {{}, u",", u"", 0, u""},
        {{4, 4, 4}, u",", u"", 0, u"4"},
        // The ends of the type do not join into a run.
        {{2147483646, 2147483647, INT32_MIN}, u",", u"", 0, u"2147483646,2147483647,-2147483648"},
        {{2147483647}, u",", u"", 1, u"2147483648"},
    };
    for (const auto& p : przypadki) {
        auto l = Lista({});
        l->KopiujZArrayOfInt(p.lista);
        // Three or more rising neighbours become a range, while a pair such as 7,8 stays as two
        // numbers. Repeated neighbours print once, and falling values do not form a range.
        EXPECT_EQ(l->OpisWartosci(QString::fromUtf16(p.separator), QString::fromUtf16(p.zakres), p.zwieksz),
                  QString::fromUtf16(p.wynik));
    }
    EXPECT_EQ(Lista({1, 2, 3, 5})->OpisTekstowy(), u"1..3,5"_qs);
    EXPECT_EQ(Lista<TPoleInt64List>({1, 2, 3, 5})->OpisWartosci(u", "_qs), u"1 .. 3, 5"_qs);
    EXPECT_EQ(Lista<TPoleInt64List>({INT64_MAX - 1, INT64_MAX, INT64_MIN})->OpisTekstowy(),
              u"9223372036854775806,9223372036854775807,-9223372036854775808"_qs);
    // The ranges text is an output form only.
    EXPECT_EQ(MessageOf<QVException>([] { Lista({})->SetJakoString(u"1..3"_qs); }), u"obcy znak"_qs);
}

TEST(TekstyListLiczb, ListingBetweenPositions)
{
    const struct {
        VI lista;
        // Both positions are inclusive. An end past the list is cut to its last element, but a
        // start before it is kept and those positions print as zero, so {5} from -1 to 0 gives
        // "0,5".
        int32_t od, do_, zwieksz;
        const char16_t* wynik;
    } przypadki[] = {
        {{1, 2, 3}, 1, 99, 10, u"12,13"},
        {{5}, -1, 0, 0, u"0,5"},
        {{5, 6}, 1, 0, 0, u""},
        {{}, 0, 5, 0, u""},
        {{0, 1}, 0, INT32_MAX, 1, u"1,2"},
        {{INT32_MAX}, 0, 0, 1, u"2147483648"},
    };
    for (const auto& p : przypadki) {
        auto l = Lista({});
        l->KopiujZArrayOfInt(p.lista);
        EXPECT_EQ(l->ListaWartosci(u","_qs, p.od, p.do_, p.zwieksz), QString::fromUtf16(p.wynik));
    }
    // A range far before the list would be a text larger than any: refused.
    EXPECT_THROW(Lista({1})->ListaWartosci(u","_qs, INT32_MIN, 0, 0), EOutOfMemory);
    EXPECT_THROW(Lista<TPoleDoubleList>({1})->ListaWartosci(u","_qs, INT32_MIN, 0), EOutOfMemory);
    // No wider integer type is at hand for 64-bit values, so a sum past INT64_MAX is refused,
    // unlike the 32-bit row above that prints 2147483648.
    EXPECT_THROW(Lista<TPoleInt64List>({INT64_MAX})->ListaWartosci(u","_qs, 0, 0, 1), ERangeError);
    EXPECT_EQ(Lista<TPoleInt64List>({4, 5})->ListaWartosci(u" "_qs, 0, 9, -4), u"0 1"_qs);

    auto d = Lista<TPoleDoubleList>({1.5, -2, 0.25});
    EXPECT_EQ(d->ListaWartosci(u"; "_qs, 0, 1), u"1,5; -2"_qs);
    // Passing the settings explicitly replaces the decimal comma of the previous call by a point;
    // the end position 5 is cut to the last element.
    EXPECT_EQ(d->ListaWartosci(TFormatSettings::Invariant(), u"|"_qs, 1, 5), u"-2|0.25"_qs);
    // The joining comma and the decimal comma look alike here, so three values show as five pieces
    // and the text cannot be split back into them.
    EXPECT_EQ(d->OpisTekstowy(), u"1,5,-2,0,25"_qs);
    EXPECT_EQ(Lista<TPoleExtendedList>({})->OpisTekstowy(), QString());
    EXPECT_EQ(Lista<TPoleExtendedList>({0.1L})->ListaWartosci(u","_qs, 0, 0), u"0,1"_qs);
}

}  // namespace
