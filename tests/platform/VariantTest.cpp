/*
 * Drives Variant through conversion, kind numbering, copying and comparison, and checks the kind
 * tags of TVarRec. Conversions and comparisons are rows of data run by one loop each, so a new
 * rule is normally a new row and not a new test. A conversion row goes through AsType and must end
 * in a value, a cast error or an overflow error. The tests share no state: each builds its own
 * variants and can run alone or in any order.
 */
#include "Exceptions.h"
#include "TestSupport.h"
#include "VarRec.h"
#include "Variant.h"

#include <functional>

using qv::test::MessageOf;

namespace {

// Cast stands for EVariantTypeCastError, a source that cannot be read as the target at all;
// Overflow stands for EVariantOverflowError, a readable number outside the target's range. The
// text "abc" to Integer is the first, "2147483648" to Integer the second.
enum class Outcome { Value, Cast, Overflow };

// Rows that must throw leave expected as {}, an empty Variant; the loop reads it only for
// Outcome::Value, so it says nothing about the result there.
struct ConversionCase {
    const char* name;
    Variant source;
    TVarType target;
    Outcome outcome;
    Variant expected;  // kind and value of the result when Outcome::Value
};

// The conversion table of docs/platform.md, row by row.
std::vector<ConversionCase> ConversionTable()
{
    using O = Outcome;
    // Currency raw values count ten-thousandths: 25000 is 2.5 and rounds to the even 2, while
    // 75001 is 7.5001, just past the half, and rounds to 8. True converts to -1, which is why it
    // overflows a Byte. Text uses a decimal comma, so "3,7" rounds to 4 while "3.7" is a cast
    // error. Going to 8-bit text, a character the code page lacks becomes a question mark, as the
    // last of the three in the text to 8-bit row does.
    return {
        {"empty to integer is 0", Variant(), varInteger, O::Value, Variant(0)},
        {"empty to text is empty", Variant(), varUString, O::Value, Variant(u"")},
        {"empty to Boolean is False", Variant(), varBoolean, O::Value, Variant(false)},
        {"empty to double is 0", Variant(), varDouble, O::Value, Variant(0.0)},
        {"null to integer fails", Variant::Null(), varInteger, O::Cast, {}},
        {"null to text fails", Variant::Null(), varUString, O::Cast, {}},
        {"integer widens", Variant(int16_t(-5)), varInt64, O::Value, Variant(-5LL)},
        {"byte 255 to shortint overflows", Variant(uint8_t(255)), varShortInt, O::Overflow, {}},
        {"int64 above 32 bits overflows", Variant(5000000000LL), varInteger, O::Overflow, {}},
        {"negative to word overflows", Variant(-1), varWord, O::Overflow, {}},
        {"uint64 max to int64 overflows", Variant(~0ULL), varInt64, O::Overflow, {}},
        {"uint64 max stays", Variant(~0ULL), varUInt64, O::Value, Variant(~0ULL)},
        {"True to integer is -1", Variant(true), varInteger, O::Value, Variant(-1)},
        {"True to byte overflows", Variant(true), varByte, O::Overflow, {}},
        {"double 2.5 rounds to even 2", Variant(2.5), varInteger, O::Value, Variant(2)},
        {"double 3.5 rounds to even 4", Variant(3.5), varInteger, O::Value, Variant(4)},
        {"double -2.5 rounds to -2", Variant(-2.5), varInteger, O::Value, Variant(-2)},
        {"double 1e30 to int64 overflows", Variant(1e30), varInt64, O::Overflow, {}},
        {"currency 2.5 rounds to 2", Variant(Currency::FromRaw(25000)), varInteger, O::Value, Variant(2)},
        {"currency 7.5001 rounds to 8", Variant(Currency::FromRaw(75001)), varInteger, O::Value, Variant(8)},
        {"decimal text to integer", Variant(u"  -42"), varInteger, O::Value, Variant(-42)},
        {"hex text to integer", Variant(u"$FF"), varInteger, O::Value, Variant(255)},
        {"0x text to integer", Variant(u"0x10"), varInteger, O::Value, Variant(16)},
        {"comma float text rounds", Variant(u"3,7"), varInteger, O::Value, Variant(4)},
        {"dot float text is no number", Variant(u"3.7"), varInteger, O::Cast, {}},
        {"word text fails", Variant(u"abc"), varInteger, O::Cast, {}},
        {"text above 32 bits overflows", Variant(u"2147483648"), varInteger, O::Overflow, {}},
        {"text to double", Variant(u"1,5E3"), varDouble, O::Value, Variant(1500.0)},
        {"text to currency exact", Variant(u"0,1"), varCurrency, O::Value, Variant(Currency::FromRaw(1000))},
        {"text to currency beyond range", Variant(u"1E20"), varCurrency, O::Overflow, {}},
        {"double to currency rounds to 4 places", Variant(1.23456), varCurrency, O::Value,
         Variant(Currency::FromRaw(12346))},
        {"integer to text", Variant(-7), varUString, O::Value, Variant(u"-7")},
        {"Boolean to text", Variant(true), varUString, O::Value, Variant(u"True")},
        {"double to text uses comma", Variant(1.5), varUString, O::Value, Variant(u"1,5")},
        {"single to text has 7 digits", Variant(0.1f), varUString, O::Value, Variant(u"0,1")},
        {"currency to text", Variant(Currency::FromRaw(-12300)), varUString, O::Value, Variant(u"-1,23")},
        {"date to text", Variant::FromDate(EncodeDateTime(2024, 2, 29, 13, 5, 7, 0)), varUString, O::Value,
         Variant(u"2024-02-29 13:05:07")},
        {"midnight date shows no time", Variant::FromDate(EncodeDate(2024, 2, 29)), varUString, O::Value,
         Variant(u"2024-02-29")},
        {"8-bit 1250 text to text", Variant::FromAnsi(QByteArray("\xB9\xE6", 2)), varUString, O::Value, Variant(u"ąć")},
        {"text to 8-bit", Variant(u"łó中"), varString, O::Value, Variant::FromAnsi(QByteArray("\xB3\xF3?", 3))},
        {"text to date", Variant(u"2024-03-01 12:00"), varDate, O::Value,
         Variant::FromDate(EncodeDateTime(2024, 3, 1, 12, 0, 0, 0))},
        {"number text to date", Variant(u"1,5"), varDate, O::Value, Variant::FromDate(1.5)},
        {"word text to date fails", Variant(u"wczoraj"), varDate, O::Cast, {}},
        {"true text to Boolean", Variant(u"TRUE"), varBoolean, O::Value, Variant(true)},
        {"number text to Boolean", Variant(u"0"), varBoolean, O::Value, Variant(false)},
        {"word text to Boolean fails", Variant(u"tak"), varBoolean, O::Cast, {}},
        {"double to Boolean", Variant(0.5), varBoolean, O::Value, Variant(true)},
        {"error to integer fails", Variant::EmptyParam(), varInteger, O::Cast, {}},
        {"array to text fails", Variant::FromArray({Variant(1)}), varUString, O::Cast, {}},
        {"single overflow", Variant(1e300), varSingle, O::Overflow, {}},
    };
}

TEST(VariantConversion, FollowsTheTable)
{
    for (const ConversionCase& c : ConversionTable()) {
        // Puts the row's name into every failure message below, which would otherwise show only
        // the shared source line.
        SCOPED_TRACE(c.name);
        switch (c.outcome) {
        case Outcome::Value: {
            Variant r;
            // An unexpected exception here ends the whole test, leaving later rows unchecked,
            // because r would hold no result to compare. The throwing rows use EXPECT_THROW and
            // let the loop go on.
            ASSERT_NO_THROW(r = c.source.AsType(c.target));
            // Kinds are compared apart from values because VarSameValue takes 3 and 3.0 as the
            // same, so a result of the wrong numeric kind would pass the value check alone. The
            // second comparison guards the table itself: a row whose expected value has another
            // kind than its target fails.
            EXPECT_EQ(r.VarType(), c.target);
            EXPECT_EQ(r.VarType(), c.expected.VarType());
            EXPECT_TRUE(VarSameValue(r, c.expected)) << r.AsString().toStdString();
            break;
        }
        case Outcome::Cast: EXPECT_THROW(c.source.AsType(c.target), EVariantTypeCastError); break;
        case Outcome::Overflow: EXPECT_THROW(c.source.AsType(c.target), EVariantOverflowError); break;
        }
    }
}

TEST(VariantConversion, ErrorMessagesNameBothKinds)
{
    // The message gives the source kind first and the target second, in the names that
    // VarTypeAsText returns.
    EXPECT_EQ(MessageOf<EVariantTypeCastError>([&] { Variant::Null().AsInteger(); }),
              u"Could not convert variant of type (Null) into type (Integer)"_qs);
    // 300 is held as an Integer and exceeds the Byte maximum of 255, so this is an overflow and
    // not a cast error.
    EXPECT_EQ(MessageOf<EVariantOverflowError>([&] { Variant(300).AsByte(); }),
              u"Overflow while converting variant of type (Integer) into type (Byte)"_qs);
}

TEST(VariantKinds, NumbersAndNamesAreThePlatformOnes)
{
    // The numbers stand as literals and not as var constants, so changing a constant fails here.
    // The C++ type of each argument picks the kind: 1 gives 3, 1u gives 19, 1LL gives 20 and 1ULL
    // gives 21. The array's 0x200C is the array flag 0x2000 combined with 12, the kind of a
    // Variant element.
    struct {
        Variant v;
        TVarType type;
        const char* name;
    } cases[] = {
        {Variant(), 0, "Empty"},
        {Variant::Null(), 1, "Null"},
        {Variant(int16_t(1)), 2, "Smallint"},
        {Variant(1), 3, "Integer"},
        {Variant(1.0f), 4, "Single"},
        {Variant(1.0), 5, "Double"},
        {Variant(Currency()), 6, "Currency"},
        {Variant::FromDate(1), 7, "Date"},
        {Variant::FromOleStr(u"x"_qs), 8, "OleStr"},
        {Variant::EmptyParam(), 10, "Error"},
        {Variant(true), 11, "Boolean"},
        {Variant(int8_t(1)), 16, "ShortInt"},
        {Variant(uint8_t(1)), 17, "Byte"},
        {Variant(uint16_t(1)), 18, "Word"},
        {Variant(1u), 19, "LongWord"},
        {Variant(1LL), 20, "Int64"},
        {Variant(1ULL), 21, "UInt64"},
        {Variant::FromAnsi("x"), 0x100, "String"},
        {Variant(u"x"), 0x102, "UnicodeString"},
        {Variant::FromArray({}), 0x200C, "Array Variant"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.VarType(), c.type) << c.name;
        EXPECT_EQ(VarTypeAsText(c.v.VarType()), QString::fromLatin1(c.name));
    }
    EXPECT_EQ(Variant::EmptyParam().ErrorCode(), VAR_PARAMNOTFOUND);
}

TEST(VariantKinds, StringLiteralIsTextNotBoolean)
{
    // A character pointer converts to bool by a built-in conversion, which C++ prefers to building
    // a string object, so without a constructor of its own a literal would become a Boolean.
    EXPECT_EQ(Variant("abc").VarType(), varUString);
    // A char promotes to int, and promotion outranks conversion to the other integer widths, hence
    // Integer and not a one-character text.
    EXPECT_EQ(Variant('a').VarType(), varInteger);
}

TEST(VariantCopy, ArraysAreCopiedAndReferencesFollowed)
{
    Variant a = Variant::FromArray({Variant(1), Variant(u"b")});
    Variant b = a;
    EXPECT_EQ(b.ArrayItems().size(), 2u);
    // Different addresses show that the copy holds its own items, so changing one array cannot
    // reach the other.
    EXPECT_NE(&a.ArrayItems(), &b.ArrayItems());

    Variant target(7);
    // The reference reads target at the moment of use and does not keep a copy, so target has to
    // outlive it. After target turns from the number 7 into the text "8", the same reference
    // yields 8.
    Variant ref = Variant::ByRef(&target);
    EXPECT_EQ(ref.VarType(), varByRef | varVariant);
    EXPECT_EQ(ref.AsInteger(), 7);
    target = Variant(u"8");
    EXPECT_EQ(ref.AsInteger(), 8);
    EXPECT_EQ(VarToStr(ref), u"8"_qs);

    Variant moved = std::move(b);
    // C++ itself promises only a valid state after a move; Variant is held to more here, namely
    // that the source becomes empty.
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(moved.ArrayItems()[1].AsString(), u"b"_qs);
}

TEST(VariantCompare, FollowsTheTable)
{
    using R = TVariantRelationship;
    // Two texts compare as text, so "10" comes before "9", but a number on one side makes it
    // numeric and "10" exceeds 9. The largest uint64 must exceed -1, though plain C++ would turn
    // -1 into that same unsigned value and find them equal. Language order puts "ą" before "b" and
    // "a" before "A", both the reverse of their code units. NaN is neither less nor greater, only
    // not equal.
    struct {
        const char* name;
        Variant a, b;
        R expected;
    } cases[] = {
        {"two empties", Variant(), Variant(), R::vrEqual},
        {"two nulls", Variant::Null(), Variant::Null(), R::vrEqual},
        {"null and value", Variant::Null(), Variant(0), R::vrNotEqual},
        {"null and empty", Variant::Null(), Variant(), R::vrNotEqual},
        {"empty counts as 0", Variant(), Variant(1), R::vrLessThan},
        {"empty counts as empty text", Variant(), Variant(u"a"), R::vrLessThan},
        {"integers of two widths", Variant(uint8_t(5)), Variant(5LL), R::vrEqual},
        {"uint64 above int64", Variant(~0ULL), Variant(-1LL), R::vrGreaterThan},
        {"integer and double", Variant(2), Variant(2.5), R::vrLessThan},
        {"currency exact", Variant(Currency::FromRaw(1)), Variant(0), R::vrGreaterThan},
        {"texts in Polish order", Variant(u"ą"), Variant(u"b"), R::vrLessThan},
        {"texts 10 and 9", Variant(u"10"), Variant(u"9"), R::vrLessThan},
        {"text read as number", Variant(u"10"), Variant(9), R::vrGreaterThan},
        {"8-bit and wide text", Variant::FromAnsi("abc"), Variant(u"abc"), R::vrEqual},
        {"case matters", Variant(u"a"), Variant(u"A"), R::vrLessThan},
        {"False before True", Variant(false), Variant(true), R::vrLessThan},
        {"Boolean and text", Variant(true), Variant(u"True"), R::vrEqual},
        {"dates", Variant::FromDate(1), Variant::FromDate(2), R::vrLessThan},
        {"NaN", Variant(std::nan("")), Variant(1.0), R::vrNotEqual},
    };
    for (const auto& c : cases) EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected) << c.name;
    // On text that is no number VarCompareValue throws, while VarSameValue answers false.
    // VarSameValue also keeps empty apart from 0, although the ordering above counts empty as 0.
    EXPECT_THROW(VarCompareValue(Variant(u"x"), Variant(1)), EVariantTypeCastError);
    EXPECT_FALSE(VarSameValue(Variant(u"x"), Variant(1)));
    EXPECT_FALSE(VarSameValue(Variant(), Variant(0)));
    EXPECT_TRUE(VarSameValue(Variant(3), Variant(3.0)));
}

TEST(VarRecTest, KindsAreThePlatformNumbers)
{
    // Each item converts implicitly, and its C++ type alone decides the kind: 2.5 becomes
    // vtExtended, a QString vtUnicodeString and a QByteArray vtAnsiString. The order must match
    // kinds below, item by item.
    TArrayOfConst args = {1,
                          true,
                          2.5,
                          u"t"_qs,
                          QByteArray("a"),
                          Currency::FromRaw(1),
                          Variant(1),
                          5LL,
                          TVarRec::Char('c'),
                          TVarRec::Class(nullptr),
                          TVarRec::WideString(u"w"_qs)};
    const TVarRecKind kinds[] = {vtInteger, vtBoolean, vtExtended, vtUnicodeString, vtAnsiString, vtCurrency,
                                 vtVariant, vtInt64,   vtChar,     vtClass,         vtWideString};
    // A fatal check, since the loop indexes kinds by the size of args and would read past its end
    // if args were longer.
    ASSERT_EQ(args.size(), std::size(kinds));
    for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args[i].Kind(), kinds[i]) << i;
    EXPECT_EQ(static_cast<int>(vtClass), 8);
    EXPECT_EQ(static_cast<int>(vtUnicodeString), 17);
    // A narrow literal counts as Unicode text, neither Boolean nor 8-bit.
    EXPECT_EQ(TVarRec("x").Kind(), vtUnicodeString);
    // Index 6 is the Variant(1) item, read back through the record.
    EXPECT_EQ(args[6].AsVariant().AsInteger(), 1);
}

}  // namespace
