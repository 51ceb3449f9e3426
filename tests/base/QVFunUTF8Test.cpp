/*
 * Checks the conversions between Unicode text and code page bytes, and the byte streams that stand
 * on them. The strict conversion throws for a character the page lacks, while the lenient one puts
 * a substitute and reports it through a flag. The text stream uses the strict rule when it is
 * read, so its errors surface in Read and not in the constructor.
 */
#include "QVFunUTF8.h"
#include "QVTypyBazowe.h"

#include "Exceptions.h"
#include "TestSupport.h"

namespace {

using qv::test::Hex;

TEST(PolskiAnsi, StrictConversionRoundTrips)
{
    const QByteArray bytes = KonwertujNaPolskiAnsi(QString::fromUtf8("Łódź"));
    EXPECT_EQ(Hex(bytes), u"A3 F3 64 9F"_qs);
    EXPECT_EQ(KonwertujPolskiAnsiNaUnicode(bytes), QString::fromUtf8("Łódź"));
    EXPECT_EQ(Hex(KonwertujNaPolskiAnsi(QString::fromUtf8("€ą"))), u"80 B9"_qs);
    EXPECT_TRUE(KonwertujNaPolskiAnsi(QString()).isEmpty());
    EXPECT_TRUE(KonwertujPolskiAnsiNaUnicode(QByteArray()).isEmpty());
}

TEST(PolskiAnsi, EveryPolishLetterRoundTrips)
{
    for (QChar c : QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ")) {
        const QByteArray b = KonwertujNaPolskiAnsi(QString(c));
        // A single byte must result, or the letter was split into a base letter and a mark.
        ASSERT_EQ(b.size(), 1);
        EXPECT_EQ(KonwertujPolskiAnsiNaUnicode(b), QString(c));
    }
}

TEST(PolskiAnsi, StrictConversionFailsWhereTheLenientSubstitutes)
{
    const QString text = QString::fromUtf8("a中b");
    try {
        KonwertujNaPolskiAnsi(text);
        FAIL();
    } catch (const Exception& e) {
        // The message carries the whole input text, not just the character that failed.
        EXPECT_EQ(e.Message(), u"PolskiAnsi: błąd konwersji tekstu (defused):\r"_qs + text);
    }
    bool substituted = false;
    EXPECT_EQ(KonwertujNaPolskiAnsiZZamiennikiem(text, u'_', substituted), QByteArray("a_b"));
    EXPECT_TRUE(substituted);
    EXPECT_EQ(KonwertujNaPolskiAnsiZZamiennikiem(u"ab"_qs, u'_', substituted), QByteArray("ab"));
    // The call clears the flag itself, so a true left by an earlier call does not linger.
    EXPECT_FALSE(substituted);
}

TEST(PolskiAnsi, TextOfOnlyAMarkConvertsToNothingAndFails)
{
    bool substituted;
    try {
        // A lone combining accent yields no bytes at all. Non-empty text that converts to nothing
        // is an error even in the lenient conversion.
        KonwertujNaPolskiAnsiZZamiennikiem(QString::fromUtf16(u"\u0301"), u'?', substituted);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"PolskiAnsi: błąd konwersji tekstu (dl=0):\r"_qs));
    }
}

TEST(CodePageConversions, OtherPagesAndTerminators)
{
    // The pointer form stops at the first zero byte, while the QByteArray form two lines down goes
    // by length and keeps the zero.
    EXPECT_EQ(KonwertujPCharNaUnicode("ab\0cd", 1250), u"ab"_qs);
    EXPECT_EQ(KonwertujPCharNaUnicode(nullptr, 1250), QString());
    EXPECT_EQ(KonwertujAnsiNaUnicode(QByteArray("\xB1\x00z", 3), 28592), QString::fromUtf16(u"ą\u0000z", 3));
    bool substituted = true;
    EXPECT_EQ(Hex(KonwertujUnicodeNaAnsiZKontrola(QString::fromUtf8("Жx"), 1251, "#", substituted)), u"C6 78"_qs);
    EXPECT_FALSE(substituted);
    // A near letter is preferred to the substitute: ą is missing from this page and becomes "a",
    // whereas Ж has no near letter and becomes "#".
    EXPECT_EQ(KonwertujUnicodeNaAnsi(QString::fromUtf8("ą"), 28591, "#"), QByteArray("a"));
    EXPECT_EQ(KonwertujUnicodeNaAnsi(QString::fromUtf8("Ж"), 28591, "#"), QByteArray("#"));
    EXPECT_EQ(KonwertujAnsiNaUTF8(QByteArray("\xB9"), 1250), QByteArray("\xC4\x85"));
}

TEST(RawByteStreams, ByteViewOfText)
{
    const QString text = QString::fromUtf16(u"ab\u0105");
    TQVRawByteFromStringStream s(text);
    char buf[10];
    EXPECT_EQ(s.Read(buf, 10), 3);
    EXPECT_EQ(Hex(QByteArray(buf, 3)), u"61 62 B9"_qs);
    EXPECT_EQ(s.Read(buf, 10), 0);
    // One character is one byte of code page 1250, so one step back from the end of three lands on
    // index 2, the byte B9 of ą.
    s.Seek(-1, soEnd);
    EXPECT_EQ(s.Read(buf, 1), 1);
    EXPECT_EQ(static_cast<unsigned char>(buf[0]), 0xB9);
    s.SetPosition(0);
    EXPECT_EQ(s.Read(buf, -1), 0);
    s.SetPosition(99);  // not clamped: reads nothing
    EXPECT_EQ(s.Read(buf, 1), 0);

    std::vector<uint8_t> arr(4, 0);
    s.SetPosition(1);
    // Five bytes are asked for, but from position 1 only two are left, and the array has just two
    // places from index 2. The first of them receives 62, the letter b.
    EXPECT_EQ(s.Read(arr, 2, 5), 2);
    EXPECT_EQ(arr[2], 0x62);
    // An offset equal to the array size leaves no place to write and is refused, even for one
    // byte.
    EXPECT_THROW(s.Read(arr, 4, 1), ERangeError);

    const QString chinese = QString::fromUtf16(u"\u4E2D");
    TQVRawByteFromStringStream bad(chinese);
    EXPECT_THROW(bad.Read(buf, 1), Exception);
    try {
        bad.Write("x", 1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"niedozwolone użycie Write w TQVRawByteFromStringStream"_qs);
    }
}

TEST(RawByteStreams, ReadOnlyViewAndMaker)
{
    const QByteArray content("xyz");
    {
        TQVReadOnlyRawByteStream s(content);
        EXPECT_EQ(s.ReadBytes(), QByteArray("xyz"));
        try {
            s.Write("a", 1);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"niedozwolone użycie Write w TQVReadOnlyRawByteStream"_qs);
        }
        try {
            s.SetSize(0);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"niedozwolone użycie SetSize w TQVReadOnlyRawByteStream"_qs);
        }
    }
    EXPECT_EQ(content, QByteArray("xyz"));

    TQVRawByteStringMaker maker;
    QByteArray result("junk");
    // Taking the result with nothing written replaces the old "junk" by empty bytes.
    maker.DajWynik(result);
    EXPECT_TRUE(result.isEmpty());
    maker.WriteBytes("abc");
    maker.DajWynik(result);
    EXPECT_EQ(result, QByteArray("abc"));
    // Handing over the result also empties the maker, so it can start collecting anew.
    EXPECT_EQ(maker.GetSize(), 0);

    TQVMemoryStream m;
    m.WriteInt(-2);
    m.WriteWord(0x1234);
    // Numbers are stored with the low byte first, four bytes for the int and two for the word: -2
    // gives FE FF FF FF and 0x1234 gives 34 12.
    EXPECT_EQ(Hex(m.ToBytes()), u"FE FF FF FF 34 12"_qs);
}

}  // namespace
