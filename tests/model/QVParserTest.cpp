/*
 * Feeds short documents to the text, JSON and XML tokenizers and compares tokens, values,
 * positions and error messages with tables. The bytes come from a memory stream that can limit
 * each read, so the same document is scanned both in one fill and with refills inside its tokens,
 * and the results must agree. A parser reads its first token when it is constructed, so the loops
 * look at the current token before they ask for the next. It also reads ahead of the token it
 * shows, and when destroyed it normally moves the stream back to the end of that token; the stream
 * therefore has to outlive the parser.
 */
#include "QVParser.h"

#include "Streams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using qv::test::MessageOf;

namespace {

// Selects the parser class in UtworzParser; Tekst is the base form.
enum class Wariant { Tekst, JSON, XML };

// A memory stream over its own bytes that gives at most p_Porcja bytes per
// read, so that the tokenizer refills (and moves its positions) as often as
// wanted.
class TStrumienPorcjami : public TCustomMemoryStream {
public:
    // The stream reads straight from the bytes of FDane, so the pointer can be set only once that
    // member is built, and FDane must not change afterwards. The non-const data() also detaches
    // the array from the caller's copy.
    TStrumienPorcjami(QByteArray p_Dane, int64_t p_Porcja) : FDane(std::move(p_Dane)), FPorcja(p_Porcja)
    {
        SetPointer(FDane.data(), FDane.size());
    }
    int64_t Read(void* buffer, int64_t count) override
    {
        // A portion of 0 means no limit. With 1, a request for a whole buffer returns a single
        // byte, and the parser has to ask again for the next.
        return TCustomMemoryStream::Read(buffer, FPorcja > 0 ? std::min(count, FPorcja) : count);
    }

private:
    QByteArray FDane;
    int64_t FPorcja;
};

// The stream the platform's zlib unit would give: it cannot go back.
class TZDecompressionStream : public TStrumienPorcjami {
public:
    using TStrumienPorcjami::TStrumienPorcjami;
    // The name is all that sets this stream apart from its base, so it is what the parser can
    // recognise it by; the put-back test relies on that.
    QString ClassName() const override { return QStringLiteral("TZDecompressionStream"); }
};

// The parser keeps using the stream it is given and does not own it, so the caller declares the
// stream first.
std::unique_ptr<TQVParser> UtworzParser(Wariant p_Wariant, TStream& p_Strumien)
{
    switch (p_Wariant) {
    case Wariant::JSON: return std::make_unique<TQVJSONParser>(p_Strumien);
    case Wariant::XML: return std::make_unique<TQVXMLParser>(p_Strumien);
    default: return std::make_unique<TQVParser>(p_Strumien);
    }
}

// The current token as "kind:text", a character token as the character.
QByteArray Opis(const TQVParser& p_Parser)
{
    // Token kinds are small numbers that end at toWString; a value above it is the character
    // itself. In the tables 1 is a symbol, 2 a string, 3 an integer, 4 a float and 5 a string with
    // a double-quoted part.
    if (p_Parser.Token() > toWString) return QByteArray(1, char(p_Parser.Token()));
    return QByteArray::number(p_Parser.Token()) + ':' + p_Parser.TokenString();
}

// Every token of the document, blank-separated, up to the end of input.
QByteArray Tokeny(Wariant p_Wariant, const QByteArray& p_Dokument, int64_t p_Porcja = 0)
{
    TStrumienPorcjami strumien(p_Dokument, p_Porcja);
    auto parser = UtworzParser(p_Wariant, strumien);
    QByteArray wynik;
    // A parser error leaves this function as an exception and the tokens gathered so far are lost;
    // the error tests rely on that.
    for (; parser->Token() != toEOF; parser->NextToken()) {
        if (!wynik.isEmpty()) wynik += ' ';
        wynik += Opis(*parser);
    }
    return wynik;
}

struct PrzypadekTokenow {
    Wariant wariant;
    const char* dokument;
    const char* tokeny;
};

// Adjacent quoted and # runs join into one token, blanks split them: "#65#66 #0065" is AB and then
// A. A closing quote directly followed by a quote of either kind stands for that second character,
// so 'x'"y' is x"y. A number takes one decimal point, so 1.2.3 is 1.2, a point and 3. A minus
// belongs to a number only when a digit follows at once.
const PrzypadekTokenow PrzypadkiTokenow[] = {
    // text form: strings, numbers, identifiers, characters
    {Wariant::Tekst, "'it''s'", "2:it's"},
    {Wariant::Tekst, "\"a\"#13#10\"b\"", "5:a\r\nb"},
    {Wariant::Tekst, "'a'#13", "2:a\r"},
    {Wariant::Tekst, "#65#66 #0065", "2:AB 2:A"},
    {Wariant::Tekst, "\"it\"'s\"", "5:it's"},
    {Wariant::Tekst, "'x'\"y'", "2:x\"y"},
    {Wariant::Tekst, "'' \"\"", "2: 5:"},
    {Wariant::Tekst, "'a' 'b'", "2:a 2:b"},
    {Wariant::Tekst, "- 5 -5 x-y", "- 3:5 3:-5 1:x - 1:y"},
    {Wariant::Tekst, "$1F $ 12", "3:$1F 3:$ 3:12"},
    {Wariant::Tekst, "1.5e3 2E-4 7. 1.2.3 1,5", "4:1.5e3 4:2E-4 4:7. 4:1.2 . 3:3 3:1 , 3:5"},
    {Wariant::Tekst, "abc_1 _x A=1", "1:abc_1 1:_x 1:A = 3:1"},
    {Wariant::Tekst,
     "\xC5"
     "a\xC5 \xFE",
     "1:\xC5"
     "a 1:\xC5 \xFE"},
    {Wariant::Tekst, "object TX\r\n  A = 'T'\r\nend", "1:object 1:TX 1:A = 2:T 1:end"},
    {Wariant::Tekst, " \t\r\n ", ""},
    // JSON: escapes stay, only lower-case words
    {Wariant::JSON, "{\"a\\\"b\":-1.5e2,\"c\\\\\":true}", "{ 5:a\\\"b : 4:-1.5e2 , 5:c\\\\ : 1:true }"},
    {Wariant::JSON, "[null,False,-x]", "[ 1:null , F 1:alse , - 1:x ]"},
    {Wariant::JSON, "\"\" 'a'", "5: ' 1:a '"},
    // XML: names, attribute values, quoted content, "," in numbers
    {Wariant::XML, "<ns:Pole-1.x a=\"b c\"/>", "< 1:ns:Pole-1.x 1:a = 2:b c / >"},
    {Wariant::XML, "<a>\"tekst\" dalej</a>", "< 1:a > 2:\"tekst\" dalej < / 1:a >"},
    {Wariant::XML, "a=\"b<c", "1:a = 2:b < 1:c"},
    {Wariant::XML, "1,5 -2 $FF 3E2 - \xC5\xBC\xFE", "4:1,5 3:-2 3:$FF 4:3E2 - 1:\xC5\xBC \xFE"},
    {Wariant::XML, "<?xml version=\"1.0\"?>", "< ? 1:xml 1:version = 2:1.0 ? >"},
};

TEST(QVParser, TokensOfEachVariant)
{
    for (const auto& p : PrzypadkiTokenow) {
        // Whole, and one byte per read: a refill at every byte moves every
        // position the scanners hold.
        for (const int64_t porcja : {0, 1}) {
            // The expected list is the same for both portions, so a failure with 1 alone points to
            // positions kept across a refill.
            EXPECT_EQ(Tokeny(p.wariant, p.dokument, porcja), QByteArray(p.tokeny))
                << p.dokument << " in portions of " << porcja;
        }
    }
}

// The message is complete, with line and position, because the place is tested as much as the kind
// of error.
struct PrzypadekBledu {
    Wariant wariant;
    const char* dokument;
    const char* komunikat;
};

TEST(QVParser, DamagedInputGivesAParserErrorWithLineAndPosition)
{
    const PrzypadekBledu przypadki[] = {
        {Wariant::Tekst, "'abc", "Nieoczekiwany koniec pliku w linii 1 na pozycji 0"},
        {Wariant::Tekst, "x\n  'a''", "Nieoczekiwany koniec pliku w linii 2 na pozycji 2"},
        {Wariant::Tekst, "'a\rb'", "Nieprawidłowa stała tekstowa w linii 1 na pozycji 0"},
        {Wariant::Tekst, "a\r\n\r\n b 'c\nd'", "Nieprawidłowa stała tekstowa w linii 3 na pozycji 3"},
        {Wariant::Tekst, "'a'#", "Nieoczekiwany koniec pliku w linii 1 na pozycji 0"},
        {Wariant::Tekst, "#x", "Nieprawidłowa stała tekstowa w linii 1 na pozycji 0"},
        {Wariant::Tekst, "#256", "Nieprawidłowa stała tekstowa w linii 1 na pozycji 0"},
        {Wariant::JSON, "{\"abc", "Nieoczekiwany koniec pliku w linii 1 na pozycji 1"},
        {Wariant::JSON, "\"a\\", "Nieoczekiwany koniec pliku w linii 1 na pozycji 0"},
        {Wariant::JSON, "\"a\tb\"", "Nieprawidłowa stała tekstowa w linii 1 na pozycji 0"},
        {Wariant::JSON, "\"a\\\nb\"", "Nieprawidłowa stała tekstowa w linii 1 na pozycji 0"},
        {Wariant::XML, "<a b=\"c", "Nieoczekiwany koniec pliku w linii 1 na pozycji 5"},
        {Wariant::XML, "<a>\"x\n", "Nieoczekiwany koniec pliku w linii 2 na pozycji 3"},
    };
    for (const auto& p : przypadki) {
        for (const int64_t porcja : {0, 1}) {
            // The error may come already from the constructor, which is why the whole of Tokeny
            // runs inside the call.
            EXPECT_EQ(MessageOf<EQVParserError>([&] { Tokeny(p.wariant, p.dokument, porcja); }),
                      QString::fromUtf8(p.komunikat))
                << p.dokument;
        }
    }
}

TEST(QVParser, ExpectedCharacterNamesItsLineAndColumn)
{
    TStrumienPorcjami strumien("object TX\r\nA=1\r\nB 2\r\nend", 0);
    TQVParser parser(strumien);
    while (!parser.TokenSymbolIs("b")) parser.NextToken();
    // Steps from the name to the token that should have been "=".
    parser.NextToken();
    EXPECT_EQ(MessageOf<EQVParserError>([&] { parser.CheckToken('='); }),
              QStringLiteral("Spodziewany znak #61 ('=') w linii 3 na pozycji 2"));
}

TEST(QVParser, CheckTokenAcceptsWhatTheReadersConvert)
{
    // The string forms are those that a reader can convert: 'T' and 'N' pass as integers but 't'
    // does not. 99999999999 does not fit in 32 bits, so it fails as toInteger and passes as
    // toInt64. A double-quoted text is not accepted as toString. An expected character is shown in
    // the message only when printable; codes 10 and 200 appear as numbers alone.
    struct {
        const char* dokument;
        uint8_t rodzaj;
        const char* komunikat;  // empty: accepted
    } przypadki[] = {
        {"'T'", toInteger, ""},
        {"'N'", toInt64, ""},
        {"'12'", toInteger, ""},
        {"\"-7\"", toInteger, ""},
        {"'x'", toInteger, "Spodziewana liczba całkowita"},
        {"'t'", toInteger, "Spodziewana liczba całkowita"},
        {"'99999999999'", toInteger, "Spodziewana liczba całkowita"},
        {"'99999999999'", toInt64, ""},
        {"5", toInt64, ""},
        {"abc", toInteger, "Spodziewana liczba całkowita"},
        {"abc", toSymbol, ""},
        {"'a'", toSymbol, "Spodziewany identyfikator"},
        {"abc", toString, "Spodziewany tekst"},
        {"\"a\"", toString, "Spodziewany tekst"},
        {"'1.5'", toFloat, ""},
        {"7", toFloat, ""},
        {"1.5", toFloat, ""},
        {"abc", toFloat, "Spodziewana liczba ułamkowa"},
        {"x", '=', "Spodziewany znak #61 ('=')"},
        {"x", '\n', "Spodziewany znak #10"},
        {"x", 200, "Spodziewany znak #200"},
    };
    for (const auto& p : przypadki) {
        TStrumienPorcjami strumien(p.dokument, 0);
        TQVParser parser(strumien);
        const QString oczekiwany = *p.komunikat == 0 ? QStringLiteral("(no exception)")
                                                     : QString::fromUtf8(p.komunikat) + " w linii 1 na pozycji 0";
        EXPECT_EQ(MessageOf<EQVParserError>([&] { parser.CheckToken(p.rodzaj); }), oczekiwany)
            << p.dokument << " as " << int(p.rodzaj);
    }
}

TEST(QVParser, SymbolsIgnoreLetterCase)
{
    TStrumienPorcjami strumien("Object objectx 'end'", 0);
    TQVParser parser(strumien);
    EXPECT_TRUE(parser.TokenSymbolIs("OBJECT"));
    // Gives no result: a match passes silently and a mismatch throws, as three lines below.
    parser.CheckTokenSymbol("object");
    parser.NextToken();
    // The whole word is compared, so "objectx" does not match by its beginning.
    EXPECT_FALSE(parser.TokenSymbolIs("object"));
    // "Object" and the blank take positions 0 to 6, so the second word starts at 7.
    EXPECT_EQ(MessageOf<EQVParserError>([&] { parser.CheckTokenSymbol("end"); }),
              QStringLiteral("Spodziewany symbol end w linii 1 na pozycji 7"));
    parser.NextToken();
    EXPECT_FALSE(parser.TokenSymbolIs("end"));  // a string is no symbol
}

TEST(QVParser, NumbersFromTokens)
{
    // $ marks hexadecimal, so $1F is 31, and the strings 'T' and 'N' convert to 1 and 0. The last
    // value is the largest that fits in 64 bits.
    struct {
        const char* dokument;
        int64_t wartosc;
    } calkowite[] = {{"-5", -5}, {"$1F", 31}, {"'T'", 1}, {"'N'", 0}, {"9223372036854775807", INT64_MAX}};
    for (const auto& p : calkowite) {
        TStrumienPorcjami strumien(p.dokument, 0);
        TQVParser parser(strumien);
        EXPECT_EQ(parser.TokenInt(), p.wartosc) << p.dokument;
    }
    // A lone $ is an integer token to the scanner, so it is the conversion that refuses it; the
    // last number is one above the largest 64-bit value.
    for (const char* zly : {"$", "abc", "'Tak'", "9223372036854775808"}) {
        TStrumienPorcjami strumien(zly, 0);
        TQVParser parser(strumien);
        EXPECT_EQ(MessageOf<EQVParserError>([&] { parser.TokenInt(); }),
                  QStringLiteral("Spodziewana liczba całkowita w linii 1 na pozycji 0"))
            << zly;
    }

    // The conversions below work on their argument. The document only gives the parser a current
    // token, whose place goes into the error messages.
    TStrumienPorcjami strumien("x", 0);
    TQVParser parser(strumien);
    EXPECT_EQ(parser.StringToFloat("1.5e3"), 1500.0L);
    // A comma is accepted as the decimal sign as well as a point.
    EXPECT_EQ(parser.StringToFloat("-0,25"), -0.25L);
    // Raw counts ten-thousandths, so 12.3456 is held exactly as 123456.
    EXPECT_EQ(parser.StringToCurrency("12.3456").Raw, 123456);
    EXPECT_EQ(MessageOf<EQVParserError>([&] { parser.StringToFloat("1e"); }),
              QStringLiteral("Spodziewana liczba ułamkowa w linii 1 na pozycji 0"));
    EXPECT_EQ(MessageOf<EQVParserError>([&] { parser.StringToCurrency("x"); }),
              QStringLiteral("Spodziewana liczba ułamkowa w linii 1 na pozycji 0"));
}

TEST(QVParser, LinesAreCountedAcrossTokensAndTextRuns)
{
    // CR and LF arrive in separate reads here, yet the pair must count as one line break.
    TStrumienPorcjami strumien("<a\n b=\"x\r\ny\"\r\n\n/>'\nc'", 1);
    TQVXMLParser parser(strumien);
    struct {
        uint8_t token;
        int linia;
        bool koniecLinii;
    } kroki[] = {{'<', 1, false},     {toSymbol, 1, false}, {toSymbol, 2, false}, {'=', 2, false},
                 {toString, 3, true}, {'/', 5, false},      {'>', 5, false},      {'\'', 5, false}};
    for (const auto& k : kroki) {
        EXPECT_EQ(parser.Token(), k.token);
        EXPECT_EQ(parser.SourceLine(), k.linia) << int(k.token);
        EXPECT_EQ(parser.WasEndOfLine(), k.koniecLinii) << int(k.token);
        parser.NextToken();
    }
    EXPECT_EQ(parser.TokenString(), "c");
    EXPECT_EQ(parser.SourceLine(), 6);
    EXPECT_EQ(parser.SourcePos(), 19);
}

// A token longer than the whole buffer is read whole, in every variant, and
// the positions after it stay right.
TEST(QVParser, TokenLongerThanTheBuffer)
{
    // More than two buffers long, so no single refill can hold the token and its parts have to be
    // collected.
    const qsizetype dlugosc = qsizetype(TQVParser::RozmiarBufora) * 2 + 17;
    QByteArray tresc(dlugosc, 'a');
    for (qsizetype i = 1000; i < dlugosc; i += 40000) tresc[i] = '\'';  // doubled below in the text form
    // replace() changes its object, so it works on a copy and tresc stays as the expected value
    // with single apostrophes.
    const QByteArray tekstowy = "'" + QByteArray(tresc).replace("'", "''") + "' 42";
    const QByteArray nazwa(dlugosc, 'n');
    struct {
        Wariant wariant;
        QByteArray dokument;
        QByteArray token;
    } przypadki[] = {
        {Wariant::Tekst, tekstowy, tresc},
        {Wariant::Tekst, nazwa + " 42", nazwa},
        {Wariant::JSON, "\"" + tresc + "\" 42", tresc},
        {Wariant::XML, nazwa + " 42", nazwa},
        {Wariant::XML, "a=\"" + tresc + "\" 42", tresc},
    };
    for (const auto& p : przypadki) {
        for (const int64_t porcja : {0, 4096}) {
            TStrumienPorcjami strumien(p.dokument, porcja);
            auto parser = UtworzParser(p.wariant, strumien);
            while (parser->Token() == toSymbol && parser->TokenStringLength() < 10) parser->NextToken();
            // Only the attribute case gets here: the short name "a" was skipped by the loop above,
            // and the value follows the sign.
            if (parser->Token() == '=') parser->NextToken();
            EXPECT_EQ(parser->TokenStringLength(), p.token.size());
            // Compared inside EXPECT_TRUE so that a failure does not print the whole token.
            EXPECT_TRUE(parser->TokenString() == p.token);
            parser->NextToken();
            EXPECT_EQ(parser->TokenInt(), 42);
            // 42 is the last two bytes of each document, so its start is the size less 2. A refill
            // that lost count would show here.
            EXPECT_EQ(parser->SourcePos(), p.dokument.size() - 2);
        }
    }
}

// Tokens that straddle the end of the first buffer fill: their start is
// moved to the buffer's start and scanning goes on.
TEST(QVParser, TokensAcrossTheRefillBoundary)
{
    const int64_t granica = int64_t(TQVParser::RozmiarBufora) - 1;  // bytes of the first fill
    // The first token is 16 bytes long. The earliest start leaves 12 of them in the first fill and
    // each later start one fewer, so the cut passes through the quotes, the doubled apostrophe and
    // the # code; the last starts put the whole token behind the boundary.
    for (int64_t start = granica - 12; start <= granica + 1; ++start) {
        const QByteArray dokument = QByteArray(start, ' ') + "'ab''c'#13#10\"d\" 1.25e2 $ff x_1";
        TStrumienPorcjami strumien(dokument, 0);
        TQVParser parser(strumien);
        // It opens with an apostrophe, but the double-quoted "d" at the end makes the whole token
        // a toWString.
        EXPECT_EQ(parser.Token(), toWString);
        EXPECT_EQ(parser.TokenString(), "ab'c\r\nd") << start;
        EXPECT_EQ(parser.SourcePos(), start);
        EXPECT_EQ(parser.NextToken(), toFloat);
        EXPECT_EQ(parser.TokenString(), "1.25e2") << start;
        EXPECT_EQ(parser.NextToken(), toInteger);
        EXPECT_EQ(parser.TokenInt(), 255);
        EXPECT_EQ(parser.NextToken(), toSymbol);
        EXPECT_EQ(parser.TokenString(), "x_1");
        EXPECT_EQ(parser.NextToken(), toEOF);
    }
}

TEST(QVParser, SourceIsPutBackAfterTheDocument)
{
    struct {
        Wariant wariant;
        QByteArray dokument;
        const char* ostatni;
    } przypadki[] = {
        {Wariant::Tekst, "object X end", "end"},
        {Wariant::Tekst, "object X\r\n" + QByteArray(300000, ' ') + "end", "end"},
        {Wariant::JSON, "{\"a\":1}", "}"},
        {Wariant::XML, "<a/>", ">"},
    };
    for (const auto& p : przypadki) {
        for (const int64_t porcja : {0, 7}) {
            // Text before and after the document shows that positions count from the start of the
            // stream and that the bytes read ahead are returned.
            TStrumienPorcjami strumien("PRE" + p.dokument + "\r\nTAIL", porcja);
            strumien.SetPosition(3);
            {
                // The parser lives in this block because its destructor moves the stream back; the
                // checks after the block need that done.
                auto parser = UtworzParser(p.wariant, strumien);
                while (parser->Token() != toEOF && parser->TokenString() != p.ostatni) parser->NextToken();
                // Start of the last token. For "object X end" it is 3 + 12 - 3 = 12, and the
                // stream ends up at 15, just behind the token.
                EXPECT_EQ(parser->SourcePos(), 3 + p.dokument.size() - qstrlen(p.ostatni));
            }
            EXPECT_EQ(strumien.GetPosition(), 3 + p.dokument.size());
            EXPECT_EQ(strumien.ReadBytes(), "\r\nTAIL");
        }
    }

    // A decompression stream is left where reading stopped.
    TZDecompressionStream strumien("object X end tail", 0);
    {
        TQVParser parser(strumien);
        EXPECT_TRUE(parser.TokenSymbolIs("object"));
    }
    // The whole length of the data: the first fill took all 17 bytes, though only the first token
    // was used, and nothing is given back.
    EXPECT_EQ(strumien.GetPosition(), 17);
}

TEST(QVParser, RawReadsOfTheXMLReader)
{
    // Portions of three bytes make the raw reads cross refills as well. The calls below follow the
    // document strictly from left to right, each starting where the last one stopped.
    TStrumienPorcjami strumien("<a b='x\r\n y'> z<!-- c\n -->\"q\" \n</a>", 3);
    TQVXMLParser parser(strumien);
    parser.NextToken();
    parser.NextToken();
    parser.NextToken();
    // An apostrophe is a plain character token in XML, so a value in such quotes has to be fetched
    // raw by the caller.
    EXPECT_EQ(parser.NextToken(), '\'');
    // Returns the text with its line break and blanks untouched and stops before the delimiter, so
    // the closing apostrophe is still to be read.
    EXPECT_EQ(parser.ReadTextUpTo('\''), "x\r\n y");
    EXPECT_EQ(parser.Token(), toSymbol);
    EXPECT_TRUE(parser.WasEndOfLine());
    EXPECT_EQ(parser.SourceLine(), 2);
    EXPECT_EQ(parser.NextToken(), '\'');  // the delimiter comes next
    EXPECT_EQ(parser.NextToken(), '>');
    // Holds for one token only: the blank before z is returned, and the next call skips blanks as
    // usual.
    parser.ZachowajSpacje = true;
    EXPECT_EQ(parser.NextToken(), ' ');
    EXPECT_EQ(parser.NextToken(), toSymbol);  // blanks skipped again
    // Takes the very next byte without forming a token, which is how the start of a comment can be
    // told from a tag.
    EXPECT_EQ(parser.ReadNextChar(), '<');
    EXPECT_EQ(parser.ReadNextChar(), '!');
    parser.SkipTextUpTo('>');
    // Skipped text is not kept, but its line breaks still count, so the line goes from 2 to 3.
    EXPECT_EQ(parser.TokenStringLength(), 0);
    EXPECT_TRUE(parser.WasEndOfLine());
    EXPECT_EQ(parser.SourceLine(), 3);
    EXPECT_EQ(parser.NextToken(), '>');
    // After a closing > a quote is ordinary content and stays in the text; after = it would
    // delimit a value.
    EXPECT_EQ(parser.NextToken(), toString);
    EXPECT_EQ(parser.TokenString(), "\"q\" \n") << "content after a tag runs to the next tag";
    for (const uint8_t znak : {uint8_t('<'), uint8_t('/'), toSymbol, uint8_t('>')}) EXPECT_EQ(parser.NextToken(), znak);
    EXPECT_EQ(MessageOf<EQVParserError>([&] { parser.ReadNextChar(); }),
              QStringLiteral("Nieoczekiwany koniec pliku w linii 4 na pozycji 4"));

    TStrumienPorcjami bezKonca("<!-- x", 0);
    TQVXMLParser drugi(bezKonca);
    EXPECT_TRUE(MessageOf<EQVParserError>([&] { drugi.SkipTextUpTo('>'); }).startsWith("Nieoczekiwany koniec pliku"));
    // The input is already used up by the failed skip; a further read reports the end again and
    // does not return an empty text.
    EXPECT_TRUE(MessageOf<EQVParserError>([&] { drugi.ReadTextUpTo('>'); }).startsWith("Nieoczekiwany koniec pliku"));
}

TEST(QVParser, HexToBinary)
{
    QByteArray dlugie;
    // Adding 256 gives three hex digits, and cutting to two keeps the leading zero: 5 becomes 261,
    // which is 105, and then "05". The result is 1000 bytes written as 2000 digits.
    for (int i = 0; i < 1000; ++i) dlugie += QByteArray::number(i % 256 + 256, 16).right(2);
    struct {
        QByteArray dokument;
        QByteArray bajty;  // or the start of the message
    } przypadki[] = {
        {"{ 0A1b\r\n FF }x", QByteArray("\x0A\x1B\xFF")},
        {"{}x", QByteArray()},
        {"{" + dlugie + "}x", QByteArray::fromHex(dlugie)},
        {"{ 0G }", "Nieprawidłowa wartość binarna"},
        {"{ 0A1 }", "Nieprawidłowa wartość binarna"},
        {"{ x }", "Nieprawidłowa wartość binarna"},
        {"{ 0A", "Nieoczekiwany koniec pliku"},
        {"{ 0", "Nieoczekiwany koniec pliku"},
    };
    // With one byte per read the two digits of a byte come from different fills, so a half-read
    // byte has to survive a refill.
    for (const auto& p : przypadki) {
        for (const int64_t porcja : {0, 1}) {
            TStrumienPorcjami strumien(p.dokument, porcja);
            TQVParser parser(strumien);
            TMemoryStream wynik;
            // The parser must stand on the opening brace when this is called, as it does right
            // after construction.
            const QString blad = MessageOf<EQVParserError>([&] { parser.HexToBinary(wynik); });
            if (blad == QLatin1String("(no exception)")) {
                EXPECT_EQ(wynik.ToBytes(), p.bajty) << p.dokument.constData();
                // The closing brace is left as the current token, so normal scanning goes on with
                // x.
                EXPECT_EQ(parser.Token(), '}');
                EXPECT_EQ(parser.NextToken(), toSymbol);
            } else {
                // Only the beginning is compared, since the message goes on with the line and
                // position.
                EXPECT_TRUE(blad.startsWith(QString::fromUtf8(p.bajty))) << blad.toStdString();
            }
        }
    }
}

// Thrown as the derived class and caught as the base, so callers that handle parser errors in
// general also catch this one. The cast to a reference would throw if the type were lost.
TEST(QVParser, ForeignTypeError)
{
    try {
        throw EQVObcyTypError(QStringLiteral("ns:KonfigInna"), QStringLiteral("TKonfigDalkom"));
    } catch (const EQVParserError& e) {
        const auto& obcy = dynamic_cast<const EQVObcyTypError&>(e);
        EXPECT_EQ(e.Message(), QStringLiteral("Obcy typ ns:KonfigInna, spodziewany TKonfigDalkom"));
        EXPECT_EQ(obcy.OdczytanyTyp(false), QStringLiteral("ns:KonfigInna"));
        // With true the namespace prefix is cut off: "ns:KonfigInna" gives "KonfigInna".
        EXPECT_EQ(obcy.OdczytanyTyp(true), QStringLiteral("KonfigInna"));
        EXPECT_EQ(obcy.SpodziewanyTyp, QStringLiteral("TKonfigDalkom"));
    }
}

// Every prefix of a valid document, read whole or a byte at a time, gives
// its tokens or a clean parser error: never a crash, a hang or a read
// outside the buffer.
TEST(QVParser, EveryPrefixEndsCleanly)
{
    const struct {
        Wariant wariant;
        QByteArray dokument;
    } dokumenty[] = {
        {Wariant::Tekst,
         "object TKonf\r\n  Nazwa = 'Dzie\xF1'#13#10\"x\" +\r\n 'y''z'\r\n  Liczba = -12\r\n"
         "  Kwota = 1.5e3\r\n  Dane = { 0A1B }\r\n  Hex = $7F\r\nend\r\n"},
        {Wariant::JSON, "{\"_type_\":\"Konf\",\"a\\\"\":[1,-2.5e1,true,null],\"b\":\"\\u0105\"}"},
        {Wariant::XML,
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<ns:Konf a=\"1,5\" b='c d'>\"tekst\"\n"
         "<Pole-1.x>12</Pole-1.x><!-- c --></ns:Konf>"},
    };
    for (const auto& d : dokumenty) {
        // Starts with the empty document and ends with the complete one, so the cut falls once at
        // every byte, inside escapes, numbers and multi-byte characters too.
        for (qsizetype n = 0; n <= d.dokument.size(); ++n) {
            for (const int64_t porcja : {0, 1}) {
                TStrumienPorcjami strumien(d.dokument.left(n), porcja);
                try {
                    auto parser = UtworzParser(d.wariant, strumien);
                    for (int i = 0; parser->Token() != toEOF; ++i) {
                        // No document here has 200 tokens, so reaching the limit means that the
                        // parser no longer moves forward.
                        ASSERT_LT(i, 200) << "no end at prefix " << n;
                        // The token must lie within the n bytes given, which would fail if bytes
                        // behind the data were taken for text.
                        ASSERT_LE(parser->SourcePos() + parser->TokenStringLength(), n);
                        // A brace opens binary data only in the text form; in JSON it is an
                        // ordinary token and is just stepped over.
                        if (parser->Token() == '{' && d.wariant == Wariant::Tekst) {
                            TMemoryStream bajty;
                            parser->HexToBinary(bajty);
                        } else if (parser->Token() == '\'' && d.wariant == Wariant::XML) {
                            parser->ReadTextUpTo('\'');
                            // Moves onto the closing apostrophe, and the common step below moves
                            // past it. Without this call the closing one would be taken for the
                            // opening of another value.
                            parser->NextToken();
                        }
                        parser->NextToken();
                    }
                } catch (const EQVParserError&) {
                }
                // The parser is already destroyed here, after an error as well, so this is the
                // position after the stream was put back.
                EXPECT_LE(strumien.GetPosition(), n);
            }
        }
    }
}

}  // namespace
