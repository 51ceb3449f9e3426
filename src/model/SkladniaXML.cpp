/*
 * Holds the XML syntax shared by writing and reading: the code page behind each encoding,
 * conversions of text to and from it, the stylesheet line, and the parts of a document that are
 * not elements. On the reading side TQVXMLParser delivers undecoded bytes; WczytajNaglowekXML
 * walks the prolog up to the root element's name and returns the encoding, which
 * TekstZKodowaniaXML can then apply to the bytes. The reading functions share the parser's current
 * token, so each depends on the token its caller left and leaves a fixed one behind.
 */
#include "SkladniaXML.h"

#include "CodePages.h"
#include "QVParser.h"

#include <QStringDecoder>

namespace qv {

QByteArray AtrybutPozycjiXML(TTypZapisuXML p_Typ)
{
    switch (p_Typ) {
    case tzxCelina: return QByteArrayLiteral("PozId");
    case tzxOSOZ: return QByteArrayLiteral("ItemId");
    default: return {};
    }
}

uint16_t StronaKodowaZapisuXML(TTypKodowaniaXML p_Kodowanie)
{
    switch (p_Kodowanie) {
    case tkxWin1250: return 1250;
    case tkxISO88592: return 28592;
    case tkxWin1251: return 1251;
    case tkxISO88591: return 28591;
    default: return CP_UTF8;
    }
}

// Not the mirror of StronaKodowaZapisuXML: tkxISO88591 is written as 28591 but read as 1250. A new
// encoding has to be added to both, since their defaults differ: UTF-8 for writing, 1250 for
// reading.
uint16_t StronaKodowaOdczytuXML(TTypKodowaniaXML p_Kodowanie)
{
    switch (p_Kodowanie) {
    case tkxISO88592: return 28592;
    case tkxWin1251: return 1251;
    case tkxUTF8:
    case tkxDomyslny: return CP_UTF8;
    default: return 1250;  // ISO-8859-1 documents of the old program held 1250 bytes
    }
}

QByteArray TekstWKodowaniuXML(const QString& p_Tekst, TTypKodowaniaXML p_Kodowanie)
{
    const uint16_t strona = StronaKodowaZapisuXML(p_Kodowanie);
    if (strona == CP_UTF8) return p_Tekst.toUtf8();
    // Characters the code page lacks are written as '?', so this way may lose text.
    return EncodeCodePage(p_Tekst, strona, '?');
}

QByteArray AnsiWKodowaniuXML(const QByteArray& p_Tekst, TTypKodowaniaXML p_Kodowanie)
{
    const uint16_t strona = StronaKodowaZapisuXML(p_Kodowanie);
    // Conversion is done for UTF-8 and 28592; for the other pages the bytes go out as they came.
    if (strona != CP_UTF8 && strona != 28592) return p_Tekst;
    bool ascii = true;
    for (const char c : p_Tekst) ascii = ascii && uint8_t(c) < 128;
    // ASCII bytes are the same in the source page, UTF-8 and 28592, so the trip through QString is
    // saved.
    if (ascii) return p_Tekst;
    const QString tekst = DecodeCodePage(p_Tekst, CP_POLISH);
    return strona == CP_UTF8 ? tekst.toUtf8() : EncodeCodePage(tekst, strona, '?');
}

bool DekodujUTF8(QByteArrayView p_Bajty, QString& p_Wynik)
{
    bool ascii = true;
    for (const char c : p_Bajty) ascii = ascii && uint8_t(c) < 128;
    if (ascii) {
        p_Wynik = QString::fromLatin1(p_Bajty);
        return true;
    }
    // Stateless makes a sequence cut off at the end an error instead of a remainder kept for the
    // next call. ConvertInitialBom keeps a leading byte-order mark as a character instead of
    // dropping it.
    QStringDecoder dekoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString wynik = dekoder.decode(p_Bajty);
    // The decoding happens when the result above is turned into a QString, so the error can be
    // asked for only now. On failure p_Wynik keeps its old value.
    if (dekoder.hasError()) return false;
    p_Wynik = std::move(wynik);
    return true;
}

bool TekstZKodowaniaXML(QByteArrayView p_Bajty, TTypKodowaniaXML p_Kodowanie, QString& p_Wynik)
{
    const uint16_t strona = StronaKodowaOdczytuXML(p_Kodowanie);
    // The one branch that can report failure; the code pages below always return true.
    if (strona == CP_UTF8) return DekodujUTF8(p_Bajty, p_Wynik);
    p_Wynik = DecodeCodePage(p_Bajty.data(), p_Bajty.size(), strona);
    return true;
}

QByteArray LiniaSzablonuXSL(const QString& p_Szablon)
{
    if (p_Szablon.isEmpty()) return {};
    QString linia = p_Szablon;
    if (!linia.startsWith(u'<')) {
        const QString poczatek = linia.left(5).toLower();
        if (poczatek != u"http:" && poczatek != u"file:") linia.prepend(u"file://");
        linia.replace(u'\\', u'/');
        linia = QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"") + linia + QStringLiteral("\"?>");
    }
    // Trailing blanks and line breaks are cut, so the line ends in exactly one CR LF.
    qsizetype koniec = linia.size();
    while (koniec > 0 && linia[koniec - 1].unicode() < 33) --koniec;
    linia.truncate(koniec);
    return linia.toUtf8() + "\r\n";
}

// ---------------------------------------------------------------- reading

namespace {

const QString BladUTF16 = QStringLiteral("Wykryto format UTF16 (nie jest wspierany)");
const QString BladKoncaPliku = QStringLiteral("Nieoczekiwany koniec pliku");

// Raw bytes up to and including the terminator p_Koniec (its last byte is the
// current token afterwards); the bytes before the terminator are returned.
QByteArray CzytajDoTerminatora(TQVXMLParser& p_Parser, QByteArrayView p_Koniec)
{
    QByteArray tresc;
    for (;;) {
        // Starts with the byte right after the current token. Input ending before the terminator
        // is an error, raised by ReadNextChar.
        tresc += char(p_Parser.ReadNextChar());
        // Tested on the collected bytes after each one, so overlapping endings work: "a]]]>" read
        // up to "]]>" gives "a]".
        if (tresc.endsWith(p_Koniec)) break;
    }
    tresc.chop(p_Koniec.size());
    return tresc;
}

}  // namespace

TTypKodowaniaXML WczytajNaglowekXML(TQVXMLParser& p_Parser, TTypKodowaniaXML p_Kodowanie)
{
    if (p_Parser.Token() != '<') {
        if (p_Parser.Token() == toEOF) p_Parser.Error(BladKoncaPliku);
        // Token kinds are below 7, so a character token of 254 or 255 is the
        // first byte of a UTF-16 byte-order mark.
        if (p_Parser.Token() > 253) p_Parser.Error(BladUTF16);
        // Passes over whatever precedes the first "<", such as a UTF-8 byte-order mark, whose
        // bytes the tokenizer takes for a word.
        p_Parser.SkipTextUpTo('<');
        p_Parser.NextToken();
    }
    for (;;) {
        if (p_Parser.Token() == toEOF) p_Parser.Error(BladKoncaPliku);
        // Each round starts on "<"; the branches that continue have to fetch the token after their
        // closing ">".
        p_Parser.CheckToken('<');
        switch (p_Parser.NextToken()) {
        case '!': {
            QByteArray cdata;
            // Comments, a DOCTYPE and even CDATA before the root element are skipped; the content
            // is thrown away.
            CzytajPoWykrzykniku(p_Parser, cdata);
            p_Parser.NextToken();
            continue;
        }
        case '?':
            // Names may hold "-", so "xml-stylesheet" is one token, does not match, and is skipped
            // as an ordinary instruction.
            if (p_Parser.NextToken() == toSymbol && p_Parser.TokenView() == "xml") {
                p_Parser.NextToken();
                while (p_Parser.Token() == toSymbol) {
                    const bool kodowanie = p_Parser.TokenSymbolIs("encoding");
                    p_Parser.NextToken();
                    const QByteArray wartosc = WczytajWartoscAtrybutu(p_Parser);
                    if (kodowanie) {
                        p_Kodowanie = KodowanieXMLWgNazwy(wartosc);
                        // A declared encoding replaces the caller's even when its name maps to
                        // tkxDomyslny; it then means UTF-8. Without the attribute the caller's
                        // choice stands.
                        if (p_Kodowanie == tkxDomyslny) p_Kodowanie = tkxUTF8;
                    }
                }
                p_Parser.CheckToken('?');
                p_Parser.NextToken();
                p_Parser.CheckToken('>');
                p_Parser.NextToken();
            } else {
                WczytajInstrPrzetwarzania(p_Parser);
                p_Parser.NextToken();
            }
            continue;
        case toEOF: p_Parser.Error(BladKoncaPliku);
        default: break;
        }
        // On return the current token is the root element's name, and its attributes are still to
        // be read.
        p_Parser.CheckToken(toSymbol);
        return p_Kodowanie == tkxDomyslny ? tkxUTF8 : p_Kodowanie;
    }
}

bool CzytajPoWykrzykniku(TQVXMLParser& p_Parser, QByteArray& p_CDATA)
{
    // Expects "!" as the current token and leaves the closing ">" as the current one. p_CDATA is
    // set only when the result is true.
    const uint8_t pierwszy = p_Parser.ReadNextChar();
    if (pierwszy == '-') {
        if (p_Parser.ReadNextChar() != '-') p_Parser.CharExpected('-');
        CzytajDoTerminatora(p_Parser, "-->");
        return false;
    }
    if (pierwszy == '[') {
        // Read byte by byte, so letter case has to match and no blanks are allowed in between.
        for (const char c : QByteArrayView("CDATA[")) {
            if (p_Parser.ReadNextChar() != uint8_t(c)) p_Parser.CharExpected(uint8_t(c));
        }
        p_CDATA = CzytajDoTerminatora(p_Parser, "]]>");
        return true;
    }
    // A DOCTYPE, whose internal subset in brackets may hold ">".
    int glebokosc = 0;
    // In <!DOCTYPE a [<!ELEMENT a (b)>]> the "[" raises the depth to 1, so the inner ">" is passed
    // over; "]" brings it back to 0 and the last ">" ends the loop.
    for (uint8_t c = pierwszy;; c = p_Parser.ReadNextChar()) {
        if (c == '[')
            ++glebokosc;
        else if (c == ']' && glebokosc > 0)
            --glebokosc;
        else if (c == '>' && glebokosc == 0)
            return false;
    }
}

QByteArray WczytajInstrPrzetwarzania(TQVXMLParser& p_Parser) { return CzytajDoTerminatora(p_Parser, "?>"); }

QByteArray WczytajWartoscAtrybutu(TQVXMLParser& p_Parser)
{
    // Expects "=" as the current token and leaves the token after the value as the current one.
    p_Parser.CheckToken('=');
    QByteArray wartosc;
    if (p_Parser.NextToken() == '\'') {
        // The tokenizer has no single-quoted strings: the quote comes as a character token, and
        // the raw read right after it keeps leading blanks. The NextToken below takes the closing
        // quote.
        wartosc = p_Parser.ReadTextUpTo('\'');
        p_Parser.NextToken();
    } else {
        p_Parser.CheckToken(toString);
        wartosc = p_Parser.TokenString();
    }
    // A value broken over lines is joined without a blank: "ab", CR LF, "cd" gives "abcd".
    // Entities stay as written.
    wartosc.removeIf([](char c) { return c == '\r' || c == '\n'; });
    p_Parser.NextToken();
    return wartosc;
}

}  // namespace qv
