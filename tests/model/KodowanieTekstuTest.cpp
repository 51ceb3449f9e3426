/*
 * Checks that text is escaped for XML and JSON and read back, that malformed input is refused with
 * an exception, and that encoding names and decimal texts come out exactly. Encoders take bytes
 * while decoders take a QString, so each direction has its own samples instead of a round trip.
 * The tests share no state and can run in any order.
 */
#include "KodowanieTekstu.h"
#include "QVException.h"
#include "TestSupport.h"

#include <limits>

using qv::test::MessageOf;

namespace {

TEST(KodujTekstXML, EscapesByTheTwoDialects)
{
    const QByteArray tekst("a\"b'c\td<e>f&g\rh\x01i\xC4\x85");
    // With the second argument false, the apostrophe and > are escaped and references are decimal;
    // with true, both stay as they are and references are hexadecimal. CR, code 13, gives &#13; or
    // &#xD;.
    EXPECT_EQ(KodujTekstXML(tekst, false, false),
              QByteArray("a&quot;b&apos;c&#9;d&lt;e&gt;f&amp;g&#13;h&#1;i\xC4\x85"));
    EXPECT_EQ(KodujTekstXML(tekst, true, false), QByteArray("a&quot;b'c&#x9;d&lt;e>f&amp;g&#xD;h&#x1;i\xC4\x85"));
    // Control bytes other than TAB and LF dropped.
    EXPECT_EQ(KodujTekstXML(QByteArray("a\r\nb\x1F\tc"), false, true), QByteArray("a&#10;b&#9;c"));
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // letter a would become part of the number.
    EXPECT_EQ(KodujTekstXML(QByteArray("\x01"
                                       "a<"),
                            false, true),
              QByteArray("a&lt;"));
}

TEST(KodujTekstXML, ReturnsTheTextItselfWhenNothingNeedsEscaping)
{
    const QByteArray tekst("zwykły tekst");
    const QByteArray wynik = KodujTekstXML(tekst, false, false);
    // Equal addresses, not just equal text: the result shares the buffer of the argument.
    EXPECT_EQ(wynik.constData(), tekst.constData());
}

TEST(DekodujTekstXML, ResolvesReferencesAndNamedEntities)
{
    EXPECT_EQ(DekodujTekstXML(u"&lt;&#65;&#x42;&copy;"_qs), u"<AB&copy;"_qs);
    EXPECT_EQ(DekodujTekstXML(u"&amp;&apos;&gt;&quot;&#xd;"_qs), u"&'>\"\r"_qs);
    EXPECT_EQ(DekodujTekstXML(u"a & b"_qs), u"a & b"_qs);  // no semicolon: copied as it is
    EXPECT_EQ(DekodujTekstXML(u"&AMP;"_qs), u"&AMP;"_qs);  // named entities are exact
    // Above U+FFFF: a surrogate pair.
    EXPECT_EQ(DekodujTekstXML(u"&#128512;&#x1F600;"_qs), u"😀😀"_qs);
}

TEST(DekodujTekstXML, RefusesMalformedReferences)
{
    // In order: a bad hex digit, a bad decimal digit, no digits in either form, no semicolon, and
    // a number above U+10FFFF.
    for (const QString& zly : {u"&#x4g;"_qs, u"&#12a;"_qs, u"&#;"_qs, u"&#x;"_qs, u"&#65"_qs, u"&#x110000;"_qs}) {
        EXPECT_EQ(MessageOf<QVException>([&] { DekodujTekstXML(zly); }), u"Nieprawidłowa stała tekstowa"_qs)
            << zly.toStdString();
    }
}

TEST(KodujTekstJSON, EscapesControlsQuotesAndBackslashes)
{
    EXPECT_EQ(KodujTekstJSON(QByteArray("\n\"\x01/\xC4\x85\\\b\t\f\r")),
              QByteArray("\\n\\\"\\u0001/\xC4\x85\\\\\\b\\t\\f\\r"));
    // Hex digits are written in upper case, though the decoder below also takes lower case.
    EXPECT_EQ(KodujTekstJSON(QByteArray("\x1F")), QByteArray("\\u001F"));
}

TEST(DekodujTekstJSON, ResolvesEscapes)
{
    EXPECT_EQ(DekodujTekstJSON(u"\\u0141\\u014b\\\"\\/\\\\\\b\\f\\n\\r\\t"_qs), u"Łŋ\"/\\\b\f\n\r\t"_qs);
    for (const QString& zly : {u"\\x"_qs, u"a\\"_qs, u"\\u12"_qs, u"\\u12G4"_qs}) {
        EXPECT_THROW(DekodujTekstJSON(zly), QVException) << zly.toStdString();
    }
}

TEST(KodowanieXML, NamesAndLooksUpEncodings)
{
    EXPECT_EQ(NazwaKodowaniaXML(tkxDomyslny), QByteArray("windows-1250"));
    EXPECT_EQ(NazwaKodowaniaXML(tkxISO88592), QByteArray("ISO-8859-2"));
    EXPECT_EQ(KodowanieXMLWgNazwy("UTF-8"), tkxUTF8);
    EXPECT_EQ(KodowanieXMLWgNazwy("utf-8"), tkxUTF8);
    EXPECT_EQ(KodowanieXMLWgNazwy("Windows-1251"), tkxWin1251);
    // An unknown name gives the default encoding and no error.
    EXPECT_EQ(KodowanieXMLWgNazwy("koi8-r"), tkxDomyslny);
}

TEST(TekstyDziesietne, MatchThePlatformsDecimalText)
{
    // The minimum has no positive counterpart in its type: 2147483648 is one more than an int32_t
    // can hold, so negating it first would overflow.
    EXPECT_EQ(IntegerNaTekstAnsi(std::numeric_limits<int32_t>::min()), QByteArray("-2147483648"));
    EXPECT_EQ(IntegerNaTekstAnsi(0), QByteArray("0"));
    EXPECT_EQ(IntegerNaTekstAnsi(1234567), QByteArray("1234567"));
    EXPECT_EQ(Int64NaTekstAnsi(std::numeric_limits<int64_t>::min()), QByteArray("-9223372036854775808"));
    EXPECT_EQ(Int64NaTekstAnsi(std::numeric_limits<int64_t>::max()), QByteArray("9223372036854775807"));
}

}  // namespace
