// The tokenizers of the text-like stored forms: one buffered core reading
// bytes from a stream (the text form's tokens), and the JSON and XML
// variants, which differ only in how they cut the next token. Tokens are
// bytes in the document's own encoding; decoding is the readers' business.
#pragma once

#include "Currency.h"
#include "Exceptions.h"
#include "VarRec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

class TStream;

// Every tokenizer failure; the message ends with the line and position.
QV_DECLARE_EXCEPTION(EQVParserError, EParserError);

// A reader met a type name it cannot read into the object it was given.
class EQVObcyTypError : public EQVParserError {
public:
    // "Obcy typ %s, spodziewany %s".
    EQVObcyTypError(const QString& p_Odczytany, const QString& p_Spodziewany);
    const char* ClassName() const override { return "EQVObcyTypError"; }
    // The name read, or only its part after ":" when p_BezPrzestrzeniNazw.
    QString OdczytanyTyp(bool p_BezPrzestrzeniNazw = false) const;

    QString SpodziewanyTyp;

private:
    QString FOdczytanyTyp;
};

// Token kinds; any other value is that single character.
constexpr uint8_t toEOF = 0;
constexpr uint8_t toSymbol = 1;
constexpr uint8_t toString = 2;   // '...' (text form), a quoted text or attribute value (XML)
constexpr uint8_t toInteger = 3;  // decimal, or "$" and hexadecimal digits
constexpr uint8_t toFloat = 4;
constexpr uint8_t toWString = 5;  // "..." (text form, JSON)
constexpr uint8_t toInt64 = 6;    // only for CheckToken: an integer of 64 bits

// The text form's tokenizer, and the core of the others. It reads the
// stream through a buffer that grows when a token does not fit, so a token
// may be as long as the document; strings are decoded in place.
class TQVParser {
public:
    static constexpr size_t RozmiarBufora = 131072;

    // Reads the first token.
    explicit TQVParser(TStream& Stream);
    TQVParser(const TQVParser&) = delete;
    TQVParser& operator=(const TQVParser&) = delete;
    // Puts the source back just after the current token, so that the caller
    // can read on after the document (not a decompression stream, which
    // cannot go back).
    virtual ~TQVParser();

    // Starts again at the source's current position and reads the first token.
    void Reset();
    virtual uint8_t NextToken();

    void CheckToken(uint8_t T);
    void CheckTokenSymbol(QByteArrayView S);
    [[noreturn]] void CharExpected(uint8_t p_Token);
    [[noreturn]] void Error(const QString& AMessage);
    [[noreturn]] void ErrorFmt(const QString& AMessage, const TArrayOfConst& Args);
    // "<message> w linii <line> na pozycji <bytes since the last line feed>".
    QString FormatErrStr(const QString& AMessage) const;

    // The next byte, blanks included, as a one-character token.
    uint8_t ReadNextChar();
    // The bytes from just after the current token up to the delimiter, as
    // one token of kind toSymbol; the delimiter is left to be the next token.
    QByteArray ReadTextUpTo(char Delimiter);
    // As ReadTextUpTo, without keeping the text.
    void SkipTextUpTo(char Delimiter);
    // Hexadecimal byte pairs (blanks between them allowed) up to "}", which
    // becomes the current token.
    void HexToBinary(TStream& Stream);

    long double StringToFloat(const QByteArray& S);
    double StringToDouble(const QByteArray& S);  // rounded once, not through long double
    Currency StringToCurrency(const QByteArray& S);

    // Stream offset of the current token.
    int64_t SourcePos() const { return FOrigin + int64_t(FTokenPtr); }
    int64_t TokenInt();
    // The token's bytes; for strings the text without quotes (decoded in the
    // text form, escapes kept in JSON).
    QByteArray TokenString() const;
    QByteArrayView TokenView() const;
    qsizetype TokenStringLength() const { return qsizetype(FStringPtr - FStringStart); }
    // An identifier equal to S, letter case ignored.
    bool TokenSymbolIs(QByteArrayView S) const;

    uint8_t Token() const { return FToken; }
    int SourceLine() const { return FSourceLine; }
    // The last string token or text run crossed a line break.
    bool WasEndOfLine() const { return FWasEndOfLine; }

protected:
    // For the variants: the first token is read by the most derived class's
    // constructor, once its NextToken is in place.
    TQVParser(TStream& Stream, bool p_CzytajPierwszy);

    // Blanks (bytes up to 32) before a token, counting lines.
    void PominOdstepy();
    // Marks the start of a token at the scan position.
    void ZacznijToken();
    // Counts the line feed at P.
    void NowaLinia();
    // Ends a token whose text is [p_Poczatek, p_Koniec) and which the source
    // follows at P.
    uint8_t ZakonczToken(uint8_t p_Rodzaj, size_t p_Poczatek, size_t p_Koniec);
    uint8_t ZakonczToken(uint8_t p_Rodzaj) { return ZakonczToken(p_Rodzaj, FTokenPtr, P); }
    // The byte at P + p_Przesuniecie is in the buffer (refilled when needed);
    // false at the end of input. Inline: the scanners ask it for every byte.
    bool Dostepny(size_t p_Przesuniecie = 0) { return P + p_Przesuniecie < FSourceEnd || DoczytajDo(p_Przesuniecie); }
    // As Dostepny, and "Nieoczekiwany koniec pliku" at the end of input.
    uint8_t Wymagany(size_t p_Przesuniecie = 0)
    {
        if (!Dostepny(p_Przesuniecie)) BladKoncaPliku();
        return Bajt(p_Przesuniecie);
    }
    uint8_t Bajt(size_t p_Przesuniecie = 0) const { return uint8_t(FBuffer[P + p_Przesuniecie]); }

    // Starts the next token at the source, after the blanks unless they are
    // kept; false, with the end-of-input token, when nothing is left.
    bool ZacznijNastepnyToken(bool p_PominOdstepy = true);

    // Scanners shared by the variants, each starting at P.
    template <class F>
    uint8_t CzytajSlowo(F p_Dalej)  // the byte at P, then every byte p_Dalej accepts
    {
        ++P;
        while (Dostepny() && p_Dalej(Bajt())) ++P;
        return ZakonczToken(toSymbol);
    }
    uint8_t ZnakJakoToken();                       // the byte at P
    uint8_t CzytajLiczbe(bool p_PrzecinekUlamka);  // "-" and digits
    uint8_t CzytajHex();                           // "$" and hexadecimal digits
    // "-" at P with a digit after it: a number, not the character token.
    bool MinusPrzedCyfra();

    TStream* FStream;
    int64_t FOrigin = 0;        // stream offset of the buffer's first byte
    std::vector<char> FBuffer;  // its size is the buffer size; a zero byte follows the data
    size_t FSourcePtr = 0;      // next unread byte
    size_t FSourceEnd = 0;      // end of the bytes read
    size_t FTokenPtr = 0;       // start of the current token
    size_t FStringStart = 0;    // start of the token's text
    size_t FStringPtr = 0;      // end of the token's text
    int FSourceLine = 1;
    int64_t FPoczatekLinii = 0;        // stream offset just after the last line feed
    int64_t FPoczatekLiniiTokenu = 0;  // the same when the current token began
    uint8_t FToken = toEOF;
    size_t P = 0;  // scan position
    size_t S = 0;  // write position of in-place decoding
    bool EndOfFile = false;
    bool FWasEndOfLine = false;

private:
    // Moves the bytes still needed to the buffer's start, doubles the buffer
    // when they fill more than four fifths of it, and reads more; false when
    // the source gave nothing more.
    bool Doczytaj();
    // Dostepny's refill: reads until the byte at P + p_Przesuniecie is in.
    bool DoczytajDo(size_t p_Przesuniecie);
    [[noreturn]] void BladKoncaPliku();
    uint8_t CzytajNapisTekstowy();
    void CzytajDoOgranicznika(char Delimiter, bool p_ZachowajTekst);
    uint8_t CzytajKodZnaku();
};

// JSON: strings with their escapes kept, lower-case words.
class TQVJSONParser : public TQVParser {
public:
    explicit TQVJSONParser(TStream& Stream);
    uint8_t NextToken() override;
};

// XML: names with "-", "." and ":", attribute values and quoted content, and
// "," as a decimal mark too.
class TQVXMLParser : public TQVParser {
public:
    explicit TQVXMLParser(TStream& Stream);
    uint8_t NextToken() override;

    // The next token starts at once, blanks included (one time).
    bool ZachowajSpacje = false;
};
