/*
 * Checks the conversion between text and code page bytes in both directions. The single-byte
 * tables are run over all 256 bytes, and fixed values then pin single letters, because a round
 * trip alone would also pass if two characters were swapped in both directions. The rest covers
 * characters that 1250 lacks, the Unicode pages and an unknown page number.
 */
#include "CodePages.h"
#include "Exceptions.h"
#include "TestSupport.h"

namespace {

using qv::test::FromHex;
using qv::test::Hex;

TEST(CodePageTables, EveryByteRoundTrips)
{
    for (uint16_t cp : {1250, 1251, 28591, 28592}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
        const QString text = qv::DecodeCodePage(all, cp);
        ASSERT_EQ(text.size(), 256) << cp;
        // Starts as true, so the check below shows that the call itself cleared it.
        bool substituted = true;
        EXPECT_EQ(qv::EncodeCodePage(text, cp, '?', &substituted), all) << cp;
        EXPECT_FALSE(substituted);
    }
}

TEST(CodePageTables, UnassignedBytesOf1250MapToTheirOwnNumbers)
{
    const QString text = qv::DecodeCodePage(FromHex("81 83 88 90 98"), 1250);
    EXPECT_EQ(text, QString::fromUtf16(u"\u0081\u0083\u0088\u0090\u0098"));
}

TEST(CodePageTables, PolishLettersIn1250And8859_2)
{
    const QString letters = QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    // The two pages differ only in ą, ś, ź and their capitals: ą is B9 in 1250 and B1 in 8859-2,
    // while ć is E6 in both.
    EXPECT_EQ(Hex(qv::EncodeCodePage(letters, 1250)), u"B9 E6 EA B3 F1 F3 9C 9F BF A5 C6 CA A3 D1 D3 8C 8F AF"_qs);
    EXPECT_EQ(Hex(qv::EncodeCodePage(letters, 28592)), u"B1 E6 EA B3 F1 F3 B6 BC BF A1 C6 CA A3 D1 D3 A6 AC AF"_qs);
    EXPECT_EQ(qv::DecodeCodePage(qv::EncodeCodePage(letters, 1250), 1250), letters);
    EXPECT_EQ(Hex(qv::EncodeCodePage(QString::fromUtf8("€"), 1250)), u"80"_qs);
    // The expected letters are the Cyrillic ones, not the Latin A and a they look like.
    EXPECT_EQ(qv::DecodeCodePage(FromHex("C0 E0"), 1251), QString::fromUtf8("Аа"));
}

TEST(CodePageEncode, CompositionBestFitAndSubstitution)
{
    // Composing, dropping a mark and falling back to a base letter do not count as substitution: ñ
    // gives 6E with the flag false. Only the question mark, 3F, sets it.
    struct {
        const char16_t* text;
        const char* hex;
        bool substituted;
    } cases[] = {
        {u"a\u0328", "B9", false},         // a + ogonek composes to ą
        {u"x\u0301", "78", false},         // a mark that cannot compose is dropped
        {u"\u00F1", "6E", false},          // ñ falls back to n
        {u"\u00E3", "61", false},          // ã falls back to a
        {u"\u4E2D", "3F", true},           // a Chinese character is substituted
        {u"\U0001F600", "3F", true},       // a character outside the BMP: one substitute
        {u"a\u2026b", "61 85 62", false},  // the ellipsis is in 1250
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that left it untouched would
        // fail in every row.
        bool substituted = !c.substituted;
        const QByteArray bytes = qv::EncodeCodePage(QString::fromUtf16(c.text), 1250, '?', &substituted);
        EXPECT_EQ(Hex(bytes), QString::fromLatin1(c.hex)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(substituted, c.substituted) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(CodePageEncode, UnicodePagesConvertPlainly)
{
    const QString text = QString::fromUtf8("Łódź 中");
    bool substituted = true;
    EXPECT_EQ(qv::EncodeCodePage(text, qv::CP_UTF8, '?', &substituted), text.toUtf8());
    EXPECT_FALSE(substituted);
    EXPECT_EQ(qv::DecodeCodePage(text.toUtf8(), qv::CP_UTF8), text);
    // UTF-7 allows more than one encoding of the same text, so only the round trip is checked and
    // not the bytes.
    const QByteArray utf7 = qv::EncodeCodePage(text, qv::CP_UTF7);
    EXPECT_FALSE(utf7.isEmpty());
    EXPECT_EQ(qv::DecodeCodePage(utf7, qv::CP_UTF7), text);
}

TEST(CodePageEncode, UnknownCodePageFails)
{
    EXPECT_THROW(qv::DecodeCodePage(QByteArray("a"), 437), EConvertError);
    EXPECT_THROW(qv::EncodeCodePage(u"a"_qs, 437), EConvertError);
    // Empty input gives an empty result even for a page that otherwise fails.
    EXPECT_TRUE(qv::DecodeCodePage(QByteArray(), 437).isEmpty());
}

}  // namespace
