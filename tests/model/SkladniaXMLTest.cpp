/*
 * These tests pin down the XML syntax helpers by running them over small byte strings and checking
 * both the result and where reading stops. The parsing tests wrap the bytes in a memory stream,
 * put a TQVXMLParser on it and call one helper at a time, so each helper has to leave the parser
 * at the place the next call expects. The encoding and stylesheet tests need no parser and compare
 * converted text directly. Cases with the same call sequence sit in tables, with the input or
 * message printed on failure.
 */
#include "SkladniaXML.h"

#include "QVParser.h"
#include "Streams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using qv::test::MessageOf;

namespace {

// A read stream over the bytes.
class TBytesStream : public TMemoryStream {
public:
    explicit TBytesStream(const QByteArray& p_Bajty)
    {
        Write(p_Bajty.constData(), p_Bajty.size());
        // Write leaves the position behind the last byte, so without going back a reader would
        // meet the end of the stream at once.
        Seek(0, soBeginning);
    }
};

struct TPrologWynik {
    TTypKodowaniaXML kodowanie;
    QByteArray korzen;
};

// Reads the prolog and returns the encoding with the token the parser then stands on, which is the
// root's name without its '<'.
TPrologWynik Prolog(const QByteArray& p_Dokument, TTypKodowaniaXML p_Poczatkowe = tkxDomyslny)
{
    TBytesStream strumien(p_Dokument);
    TQVXMLParser parser(strumien);
    const TTypKodowaniaXML k = qv::WczytajNaglowekXML(parser, p_Poczatkowe);
    return {k, parser.TokenString()};
}

TEST(SkladniaXML, PrologGivesTheEncodingAndStopsAtTheRoot)
{
    // The starting encoding holds only when the document declares none, so a bare root with
    // tkxWin1250 stays 1250, while tkxDomyslny becomes UTF-8. An unknown name such as koi8-r also
    // gives UTF-8, even from a 1250 start. The last case puts '>' inside a comment and inside a
    // quoted entity value, where it must not end the construct.
    struct {
        QByteArray dokument;
        TTypKodowaniaXML poczatkowe;
        TTypKodowaniaXML kodowanie;
    } przypadki[] = {
        {"<Konf/>", tkxDomyslny, tkxUTF8},
        {"<Konf/>", tkxWin1250, tkxWin1250},
        {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Konf/>", tkxWin1250, tkxUTF8},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Konf/>", tkxDomyslny, tkxUTF8},
        {"<?xml version='1.0' encoding='WINDOWS-1250'?><Konf/>", tkxDomyslny, tkxWin1250},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Konf/>", tkxDomyslny, tkxISO88591},
        {"<?xml version=\"1.0\" encoding=\"koi8-r\"?><Konf/>", tkxWin1250, tkxUTF8},
        {"<?xml version=\"1.0\"?>\n<!-- a > b -- c -->\n<!DOCTYPE Konf [<!ENTITY e \"x>\">]>\n"
         "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?><Konf/>",
         tkxDomyslny, tkxUTF8},
    };
    for (const auto& p : przypadki) {
        const TPrologWynik w = Prolog(p.dokument, p.poczatkowe);
        EXPECT_EQ(w.kodowanie, p.kodowanie) << p.dokument.constData();
        EXPECT_EQ(w.korzen, "Konf") << p.dokument.constData();
    }
}

TEST(SkladniaXML, PrologRefusals)
{
    // The UTF-16 inputs hold zero bytes, so their length of 10 is given; built from the literal
    // alone they would end at the first zero.
    struct {
        QByteArray dokument;
        const char* komunikat;
    } przypadki[] = {
        {QByteArray("\xFF\xFE<\0K\0/\0>\0", 10), "Wykryto format UTF16 (nie jest wspierany)"},
        {QByteArray("\xFE\xFF\0<\0K\0/\0>", 10), "Wykryto format UTF16 (nie jest wspierany)"},
        {"", "Nieoczekiwany koniec pliku"},
        {"<?xml version=\"1.0\"?>", "Nieoczekiwany koniec pliku"},
        {"<!-- bez konca", "Nieoczekiwany koniec pliku"},
    };
    for (const auto& p : przypadki) {
        EXPECT_TRUE(MessageOf<EQVParserError>([&] { Prolog(p.dokument); }).startsWith(QString::fromUtf8(p.komunikat)))
            << MessageOf<EQVParserError>([&] { Prolog(p.dokument); }).toStdString();
    }
}

TEST(SkladniaXML, AttributeValuesInEitherQuoteLoseLineBreaks)
{
    TBytesStream strumien("<a b=\"x\r\n y\" c='p\"q\r\nr' d=\"\"/>");
    TQVXMLParser parser(strumien);
    QByteArray wartosci;
    // These two calls pass the tag name and stop on the first attribute's name, b.
    parser.NextToken();
    parser.NextToken();
    while (parser.Token() == toSymbol) {
        parser.NextToken();
        // The call leaves the parser on the next attribute's name, or on '/', which ends the loop.
        // The '|' after each value makes the empty d visible as the last, lone bar.
        wartosci += qv::WczytajWartoscAtrybutu(parser) + '|';
    }
    EXPECT_EQ(wartosci, "x y|p\"qr||");
    EXPECT_EQ(parser.Token(), '/');
}

TEST(SkladniaXML, CDATACommentsAndInstructions)
{
    TBytesStream strumien("<![CDATA[a<b]]]>tail<!-- x -- y -->t2<!DOCTYPE a [<!ENTITY e \">\">]>t3<?pi x?>?<");
    TQVXMLParser parser(strumien);
    parser.NextToken();
    QByteArray cdata;
    EXPECT_TRUE(qv::CzytajPoWykrzykniku(parser, cdata));
    // Of the three brackets in "]]]>" only the last two belong to the end mark, so the first stays
    // in the data.
    EXPECT_EQ(cdata, "a<b]");
    EXPECT_EQ(parser.Token(), '>');
    EXPECT_EQ(parser.ReadTextUpTo('<'), "tail");
    // ReadTextUpTo stops at '<', so one call takes that sign and the second reaches '!', where
    // CzytajPoWykrzykniku starts.
    parser.NextToken();
    parser.NextToken();
    EXPECT_FALSE(qv::CzytajPoWykrzykniku(parser, cdata));
    EXPECT_EQ(parser.ReadTextUpTo('<'), "t2");
    parser.NextToken();
    parser.NextToken();
    EXPECT_FALSE(qv::CzytajPoWykrzykniku(parser, cdata));
    EXPECT_EQ(parser.ReadTextUpTo('<'), "t3");
    parser.NextToken();
    parser.NextToken();
    // The result has no question marks around it, and the '?' after the instruction is ordinary
    // text.
    EXPECT_EQ(qv::WczytajInstrPrzetwarzania(parser), "pi x");
    EXPECT_EQ(parser.ReadTextUpTo('<'), "?");
}

TEST(SkladniaXML, TextInTheDocumentsEncodings)
{
    const QString tekst = QStringLiteral("zażółć €Ж");
    EXPECT_EQ(qv::TekstWKodowaniuXML(tekst, tkxUTF8), tekst.toUtf8());
    EXPECT_EQ(qv::TekstWKodowaniuXML(tekst, tkxDomyslny), tekst.toUtf8());
    // Code page 1250 has the euro sign at 80 but no Cyrillic, so the last letter turns into '?'
    // instead of failing the conversion.
    EXPECT_EQ(qv::TekstWKodowaniuXML(tekst, tkxWin1250), QByteArray("za\xBF\xF3\xB3\xE6 \x80?"));
    EXPECT_EQ(qv::TekstWKodowaniuXML(QStringLiteral("ą"), tkxISO88592), QByteArray("\xB1"));
    EXPECT_EQ(qv::TekstWKodowaniuXML(QStringLiteral("Ж"), tkxWin1251), QByteArray("\xC6"));

    // 8-bit (1250) values
    EXPECT_EQ(qv::AnsiWKodowaniuXML("\xB9", tkxUTF8), QStringLiteral("ą").toUtf8());
    EXPECT_EQ(qv::AnsiWKodowaniuXML("\xB9", tkxISO88592), QByteArray("\xB1"));
    EXPECT_EQ(qv::AnsiWKodowaniuXML("\xB9", tkxWin1250), QByteArray("\xB9"));

    QString t;
    EXPECT_TRUE(qv::TekstZKodowaniaXML(tekst.toUtf8(), tkxUTF8, t));
    EXPECT_EQ(t, tekst);
    // B9 is a UTF-8 continuation byte with no lead byte before it, so the text is refused rather
    // than read with a replacement sign.
    EXPECT_FALSE(qv::TekstZKodowaniaXML("a\xB9", tkxUTF8, t));
    EXPECT_FALSE(qv::TekstZKodowaniaXML("\xC0\xAF", tkxUTF8, t));  // overlong
    EXPECT_TRUE(qv::TekstZKodowaniaXML("\xB9", tkxISO88591, t));   // read as 1250
    EXPECT_EQ(t, QStringLiteral("ą"));
    EXPECT_TRUE(qv::TekstZKodowaniaXML("\xB1", tkxISO88592, t));
    EXPECT_EQ(t, QStringLiteral("ą"));
}

TEST(SkladniaXML, StylesheetLine)
{
    struct {
        QString szablon;
        QByteArray linia;
    } przypadki[] = {
        {"", ""},
        {"/tmp/s.xsl", "<?xml-stylesheet type=\"text/xsl\" href=\"file:///tmp/s.xsl\"?>\r\n"},
        {"HTTP://h/s.xsl", "<?xml-stylesheet type=\"text/xsl\" href=\"HTTP://h/s.xsl\"?>\r\n"},
        {"file://c:\\x\\s.xsl", "<?xml-stylesheet type=\"text/xsl\" href=\"file://c:/x/s.xsl\"?>\r\n"},
        {"<?own?> \r\n", "<?own?>\r\n"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(qv::LiniaSzablonuXSL(p.szablon), p.linia) << p.szablon.toStdString();
}

}  // namespace
