/*
 * Fixes the exact text forms of numbers, currency, dates and booleans, and what the parsers accept
 * or refuse. Most tests walk a table of inputs; parsers are called in their Try form, where a
 * refusal is a false result, and the throwing forms are checked separately for their exception or
 * message. The default settings use a decimal comma, and the invariant ones a point, so a text is
 * valid only under the settings it was written for.
 */
#include "Exceptions.h"
#include "SysUtils.h"
#include "TestSupport.h"

#include <cmath>
#include <limits>

using qv::test::MessageOf;

namespace {

TEST(FloatToStrTest, GeneralFormTable)
{
    // At most 15 significant digits are written, so the 16-digit 1234567890123456 is rounded to
    // end in 346. The exponent form starts at 1E15 on the large side and below 0.0001 on the small
    // one; 1e14 and 0.0001 themselves stay plain.
    struct {
        double v;
        const char16_t* text;
    } cases[] = {
        {0, u"0"},
        {1, u"1"},
        {-1.5, u"-1,5"},
        {0.1, u"0,1"},
        {1.0 / 3, u"0,333333333333333"},
        {123456789012345.0, u"123456789012345"},
        {1e15, u"1E15"},
        {1234567890123456.0, u"1,23456789012346E15"},
        {0.0001, u"0,0001"},
        {0.00001, u"1E-5"},
        {1.5e-7, u"1,5E-7"},
        {1e100, u"1E100"},
        {2.5, u"2,5"},
        {100, u"100"},
        {1e14, u"100000000000000"},
        {std::numeric_limits<double>::infinity(), u"INF"},
        {-std::numeric_limits<double>::infinity(), u"-INF"},
        {std::nan(""), u"NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v), QString::fromUtf16(c.text)) << c.v;
    EXPECT_EQ(FloatToStr(1.5, TFormatSettings::Invariant()), u"1.5"_qs);
    // Widened to double, 0.1f is about 0.100000001490116, and 15 digits would show that tail. The
    // single form has to stop earlier.
    EXPECT_EQ(SingleToStr(0.1f), u"0,1"_qs);
}

TEST(StrToFloatTest, ParsingTable)
{
    // Blanks around the number are skipped but not inside it, and digits may be missing on one
    // side of the comma, not on both. A value too large for a double is refused, not turned into
    // infinity.
    struct {
        const char16_t* text;
        bool ok;
        double v;
    } cases[] = {
        {u"1,5", true, 1.5},  {u"  -1,5  ", true, -1.5}, {u"+2", true, 2},   {u",5", true, 0.5},   {u"5,", true, 5},
        {u"1E3", true, 1000}, {u"1,5e-2", true, 0.015},  {u"1.5", false, 0}, {u"", false, 0},      {u",", false, 0},
        {u"1E", false, 0},    {u"1 000", false, 0},      {u"abc", false, 0}, {u"1e999", false, 0},
    };
    for (const auto& c : cases) {
        // A value no case expects, so a parser that reports success without storing a result is
        // caught.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf16(c.text), v), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.v);
        }
    }
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToFloat(u"x"_qs); }), u"'x' is not a valid floating point value"_qs);
}

// Extended values at the ends of the range read back from their own texts:
// subnormals, and the largest value, whose 18-digit text rounds above it.
TEST(StrToFloatTest, ExtendedAtTheEdgesOfTheRange)
{
    constexpr long double largest = std::numeric_limits<long double>::max();
    constexpr long double smallest = std::numeric_limits<long double>::denorm_min();
    // The largest value lies between the texts ending in 176 and 177. The one ending in 177 is
    // above it but still has to be read as the maximum, since that is how it is written; 178 is
    // already out of range. At the other end 1E-5000 is refused, not read as zero.
    struct {
        const char16_t* text;
        bool ok;
        long double v;
    } cases[] = {
        {u"1.18973149535723177E4932", true, largest},
        {u"-1.18973149535723177E+4932", true, -largest},
        {u"1.18973149535723176E4932", true, 1.18973149535723176E4932L},
        {u"1.18973149535723178E4932", false, 0},
        {u"1.2E4932", false, 0},
        {u"1E5000", false, 0},
        {u"3.64519953188247460E-4951", true, smallest},
        {u"-3.64519953188247460E-4951", true, -smallest},
        {u"1E-4940", true, 1E-4940L},
        {u"1E-5000", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        long double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf16(c.text), v, TFormatSettings::Invariant()), c.ok);
        if (c.ok) {
            // Compared exactly, without a tolerance: a result one bit off would be a different
            // extended value.
            EXPECT_EQ(v, c.v);
        }
    }
    // What the platform writes of them reads back as it was.
    for (const long double x : {largest, smallest, -largest, 1E-4940L}) {
        long double v = 0;
        // Writing and reading use the same settings; the decimal point has to agree on both sides.
        const QString text = FloatToStrF(x, ffGeneral, 18, 0, TFormatSettings::Invariant());
        ASSERT_TRUE(TryStrToFloat(text, v, TFormatSettings::Invariant())) << text.toStdString();
        EXPECT_EQ(v, x) << text.toStdString();
    }
}

TEST(StrToIntTest, ParsingTable)
{
    // Blanks may lead but not trail. Hex may start with $, 0x or x, and fills the 32 bits as a
    // pattern: $FFFFFFFF gives -1, while a ninth digit is refused. A minus in front of hex negates
    // the value, so -$10 is -16.
    struct {
        const char16_t* text;
        bool ok;
        int32_t v;
    } cases[] = {
        {u"0", true, 0},
        {u"-2147483648", true, INT32_MIN},
        {u"2147483647", true, INT32_MAX},
        {u"2147483648", false, 0},
        {u"  12", true, 12},
        {u"12 ", false, 0},
        {u"+7", true, 7},
        {u"$1F", true, 31},
        {u"0x1f", true, 31},
        {u"x10", true, 16},
        {u"$FFFFFFFF", true, -1},
        {u"$100000000", false, 0},
        {u"-$10", true, -16},
        {u"", false, 0},
        {u"$", false, 0},
        {u"1.0", false, 0},
    };
    for (const auto& c : cases) {
        int32_t v = -99;
        EXPECT_EQ(TryStrToInt(QString::fromUtf16(c.text), v), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok) {
            EXPECT_EQ(v, c.v);
        }
    }
    int64_t big;
    // The lowest value has no positive counterpart in 64 bits, so a parser that reads the digits
    // first and negates afterwards must not overflow here.
    EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808"_qs, big));
    EXPECT_EQ(big, INT64_MIN);
    EXPECT_FALSE(TryStrToInt64(u"9223372036854775808"_qs, big));
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToInt(u"1a"_qs); }), u"'1a' is not a valid integer value"_qs);
    // This value is beyond int64_t, so it can't be parsed by way of the signed type. A negative
    // number is an error here and does not wrap round.
    EXPECT_EQ(StrToUInt64(u"18446744073709551615"_qs), UINT64_MAX);
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToUInt64(u"-1"_qs); }), u"'-1' is not a valid integer value"_qs);
    EXPECT_EQ(StrToIntDef(u"?"_qs, 5), 5);
}

TEST(CurrencyTextTest, ExactBothWays)
{
    // Raw holds ten-thousandths: 1,5 is 15000. Further digits are rounded, and an exact half goes
    // to the even neighbour: 0,00005 is half a unit and becomes 0, 0,00015 is one and a half and
    // becomes 2.
    struct {
        const char16_t* text;
        int64_t raw;
        const char16_t* back;
    } cases[] = {
        {u"0", 0, u"0"},
        {u"1,5", 15000, u"1,5"},
        {u"-0,0001", -1, u"-0,0001"},
        {u"0,00005", 0, u"0"},
        {u"0,00015", 2, u"0,0002"},
        {u"0,000151", 2, u"0,0002"},
        {u"922337203685477,5807", INT64_MAX, u"922337203685477,5807"},
        {u"12,30", 123000, u"12,3"},
    };
    for (const auto& c : cases) {
        Currency v;
        ASSERT_TRUE(TryStrToCurr(QString::fromUtf16(c.text), v)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(v.Raw, c.raw);
        EXPECT_EQ(CurrToStr(v), QString::fromUtf16(c.back));
    }
    Currency v;
    // Times 10000 this is just above INT64_MAX, so it has to be refused and not wrapped.
    EXPECT_FALSE(TryStrToCurr(u"922337203685478"_qs, v));
    EXPECT_FALSE(TryStrToCurr(u"1.5"_qs, v));
    EXPECT_EQ(CurrToStr(MinCurrency), u"-922337203685477,5808"_qs);
}

TEST(DateTextTest, FormatAndParse)
{
    const TDateTime dt = EncodeDateTime(2026, 3, 9, 7, 5, 3, 0);
    EXPECT_EQ(DateTimeToStr(dt), u"2026-03-09 07:05:03"_qs);
    EXPECT_EQ(DateToStr(dt), u"2026-03-09"_qs);
    EXPECT_EQ(TimeToStr(dt), u"07:05:03"_qs);

    // Month, day and hour may have one digit, and a fraction counts in seconds, so .5 is 500 ms. A
    // time alone carries no date part. Fields are checked against the calendar and the clock, and
    // one bad field or trailing character refuses the whole text.
    struct {
        const char16_t* text;
        bool ok;
        TDateTime v;
    } cases[] = {
        {u"2026-03-09", true, EncodeDate(2026, 3, 9)},
        {u"2026-3-9 7:05", true, EncodeDateTime(2026, 3, 9, 7, 5, 0, 0)},
        {u"2026-03-09 07:05:03.5", true, EncodeDateTime(2026, 3, 9, 7, 5, 3, 500)},
        {u"12:30", true, EncodeTime(12, 30, 0, 0)},
        {u"2026-02-30", false, 0},
        {u"2026/03/09", false, 0},
        {u"2026-03-09 25:00", false, 0},
        {u"2026-03-09x", false, 0},
    };
    for (const auto& c : cases) {
        TDateTime v = -1;
        EXPECT_EQ(TryStrToDateTime(QString::fromUtf16(c.text), v), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok) {
            // The values are fractions of a day held in floating point. 1e-9 of a day is about
            // 0.09 ms, so an error of a full millisecond would still show.
            EXPECT_NEAR(v, c.v, 1e-9);
        }
    }
    EXPECT_THROW(StrToDate(u"09.03.2026"_qs), EConvertError);
}

TEST(BoolTextTest, Words)
{
    EXPECT_EQ(BoolToStr(true), u"-1"_qs);
    EXPECT_EQ(BoolToStr(false, true), u"False"_qs);
    bool b;
    // b has no initial value; the && reads it only after the parser has reported success.
    EXPECT_TRUE(TryStrToBool(u"true"_qs, b) && b);
    EXPECT_TRUE(TryStrToBool(u"0"_qs, b) && !b);
    EXPECT_FALSE(TryStrToBool(u"tak"_qs, b));
}

TEST(TrimTest, BlanksAreCode32AndBelow)
{
    EXPECT_EQ(Trim(QString::fromUtf8("\t a b \r\n")), u"a b"_qs);
    // Code 160, the no-break space, is above 32 and stays, although Qt's own trimmed() would
    // remove it.
    EXPECT_EQ(Trim(QString(QChar(0xA0)) + u"x"_qs), QString(QChar(0xA0)) + u"x"_qs);
    EXPECT_EQ(QuotedStr(u"it's"_qs), u"'it''s'"_qs);
}

}  // namespace
