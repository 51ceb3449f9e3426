/*
 * Cuts a stream of bytes into tokens through one sliding buffer. NextToken starts at FSourcePtr,
 * skips blanks, looks at one byte to pick a scanner, and the scanner moves P and publishes kind
 * and text range through ZakonczToken. Positions are indices into the buffer, so Doczytaj can
 * shift or enlarge it in the middle of a token, as long as it moves them together. The JSON and
 * XML variants replace NextToken and share the rest. Checks and conversions look at the current
 * token without moving on, and failures are thrown with the line and position.
 */
#include "QVParser.h"

#include "Streams.h"
#include "SysUtils.h"
#include "WartosciWgMaski.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

const QString BladKoncaPliku = QStringLiteral("Nieoczekiwany koniec pliku");
const QString BladStalejTekstowej = QStringLiteral("Nieprawidłowa stała tekstowa");
const QString BladLiczbyCalkowitej = QStringLiteral("Spodziewana liczba całkowita");
const QString BladLiczbyUlamkowej = QStringLiteral("Spodziewana liczba ułamkowa");
const QString BladWartosciBinarnej = QStringLiteral("Nieprawidłowa wartość binarna");

bool JestCyfra(uint8_t c) { return c >= '0' && c <= '9'; }
bool JestLitera(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool JestHex(uint8_t c) { return JestCyfra(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Meant for bytes JestHex accepts. Setting bit 0x20 turns a capital into its small letter: 'B'
// becomes 'b', and 'b' - 'a' + 10 is 11.
int WartoscCyfryHex(uint8_t c) { return JestCyfra(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
// A set of bytes, not a grammar: "1.5+2" is taken as one toFloat token and is left to the
// conversion to judge.
bool JestZnakiemUlamka(uint8_t c) { return JestCyfra(c) || c == '+' || c == '-' || c == 'E' || c == 'e'; }
uint8_t MalaLitera(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c | 0x20) : c; }

// A decompression stream cannot go back: what it inflated is gone.
bool JestStrumieniemDekompresji(const TStream& p_Strumien)
{
    const QString nazwa = p_Strumien.ClassName();
    return nazwa == QLatin1String("TZDecompressionStream") || nazwa == QLatin1String("TDecompressionStream");
}

// The Boolean letters of the stored forms: the first letters of the words.
bool JestLiteraBoolean(QByteArrayView p_Tekst, bool& p_Wartosc)
{
    // The letter has to match in case too, and p_Wartosc is left as it was when the result is
    // false.
    if (p_Tekst.size() != 1) return false;
    const QString litera = QString::fromLatin1(p_Tekst);
    if (litera == qv::SlowoTak().left(1))
        p_Wartosc = true;
    else if (litera == qv::SlowoNie().left(1))
        p_Wartosc = false;
    else
        return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- exceptions

EQVObcyTypError::EQVObcyTypError(const QString& p_Odczytany, const QString& p_Spodziewany)
    : EQVParserError(QStringLiteral("Obcy typ %1, spodziewany %2").arg(p_Odczytany, p_Spodziewany)),
      SpodziewanyTyp(p_Spodziewany), FOdczytanyTyp(p_Odczytany)
{
}

QString EQVObcyTypError::OdczytanyTyp(bool p_BezPrzestrzeniNazw) const
{
    if (!p_BezPrzestrzeniNazw) return FOdczytanyTyp;
    // Without a colon indexOf gives -1, so mid(0) returns the whole name; "a:b" gives "b".
    return FOdczytanyTyp.mid(FOdczytanyTyp.indexOf(QLatin1Char(':')) + 1);
}

// ---------------------------------------------------------------- buffer

TQVParser::TQVParser(TStream& Stream) : TQVParser(Stream, true) {}

TQVParser::TQVParser(TStream& Stream, bool p_CzytajPierwszy) : FStream(&Stream), FBuffer(RozmiarBufora, 0)
{
    // While the base is being constructed a virtual call stays in TQVParser, so a variant passing
    // true here would get its first token cut by the text form's rules.
    if (p_CzytajPierwszy) Reset();
}

TQVParser::~TQVParser()
{
    // The stream is not owned and has to outlive the parser, because the bytes read ahead are
    // given back here: with 1000 bytes in the buffer and the token ending at 300, the stream goes
    // back by 700.
    if (FSourcePtr >= FSourceEnd || JestStrumieniemDekompresji(*FStream)) return;
    try {
        FStream->Seek(-int64_t(FSourceEnd - FSourcePtr), soCurrent);
    } catch (const std::exception&) {
        // A source that cannot go back stays where it is.
    }
}

void TQVParser::Reset()
{
    // Bytes still in the buffer are dropped, not given back, so reading resumes where the stream
    // stands, which can be well past the last token. FPoczatekLinii has to be set before
    // ZacznijToken, which copies it.
    FOrigin = FStream->GetPosition();
    FBuffer[0] = 0;
    FSourceEnd = 0;
    P = 0;
    FSourceLine = 1;
    FPoczatekLinii = FOrigin;
    ZacznijToken();
    FToken = toEOF;
    EndOfFile = false;
    FWasEndOfLine = false;
    NextToken();
}

bool TQVParser::Doczytaj()
{
    if (EndOfFile) return false;
    // The lowest index still in use; bytes before it can go. Every position is lowered by the same
    // amount and FOrigin raised by it, so FOrigin + index stays the same stream offset. A new
    // position field has to join both lists, or it would point at the wrong byte after a refill.
    const size_t zachowaj = std::min({FTokenPtr, FSourcePtr, FStringStart, FStringPtr, P, S});
    const size_t zostaje = FSourceEnd - zachowaj;
    if (zachowaj > 0) {
        std::memmove(FBuffer.data(), FBuffer.data() + zachowaj, zostaje);
        FOrigin += int64_t(zachowaj);
        for (size_t* poz : {&FSourcePtr, &FTokenPtr, &FStringStart, &FStringPtr, &P, &S}) *poz -= zachowaj;
    }
    // Keeps room for the read below. With 131072 bytes, keeping 104858 or more doubles the buffer;
    // without growth a token filling it would ask for 0 bytes, which would pass for the end of
    // input.
    if (zostaje * 5 > FBuffer.size() * 4) FBuffer.resize(FBuffer.size() * 2);
    // One byte is held back for the zero written after the data.
    const int64_t przeczytano = FStream->Read(FBuffer.data() + zostaje, int64_t(FBuffer.size() - zostaje - 1));
    FSourceEnd = zostaje + size_t(std::max<int64_t>(przeczytano, 0));
    FBuffer[FSourceEnd] = 0;
    // The end is remembered: later calls return false without asking the stream again, until
    // Reset.
    if (przeczytano <= 0) EndOfFile = true;
    return przeczytano > 0;
}

bool TQVParser::DoczytajDo(size_t p_Przesuniecie)
{
    // A single read may bring fewer bytes than asked for, hence the loop. P is read anew each
    // round because Doczytaj moves it.
    while (P + p_Przesuniecie >= FSourceEnd) {
        if (!Doczytaj()) return false;
    }
    return true;
}

// The "::" reaches the message constant, which this method's name hides.
void TQVParser::BladKoncaPliku() { Error(::BladKoncaPliku); }

void TQVParser::PominOdstepy()
{
    for (;;) {
        if (P >= FSourceEnd) {
            ZacznijToken();  // the blanks are not needed any more
            if (!Doczytaj()) return;
            continue;
        }
        const uint8_t c = Bajt();
        // Control bytes, zero included, count as blanks here.
        if (c > 32) return;
        if (c == '\n') NowaLinia();
        ++P;
    }
}

void TQVParser::ZacznijToken()
{
    FTokenPtr = FSourcePtr = FStringStart = FStringPtr = S = P;
    // Kept apart from FPoczatekLinii, which moves on when the token itself crosses a line break;
    // error positions are measured from the line the token began in.
    FPoczatekLiniiTokenu = FPoczatekLinii;
}

void TQVParser::NowaLinia()
{
    ++FSourceLine;
    // P still has to stand on the line feed, so callers advance it afterwards: a feed at stream
    // offset 9 makes the next line start at 10.
    FPoczatekLinii = FOrigin + int64_t(P) + 1;
}

uint8_t TQVParser::ZakonczToken(uint8_t p_Rodzaj, size_t p_Poczatek, size_t p_Koniec)
{
    FToken = p_Rodzaj;
    FStringStart = p_Poczatek;
    FStringPtr = p_Koniec;
    // The next token starts at P, which may lie beyond the text's end, as after a closing quote.
    FSourcePtr = P;
    return p_Rodzaj;
}

// ---------------------------------------------------------------- scanners

uint8_t TQVParser::CzytajLiczbe(bool p_PrzecinekUlamka)
{
    if (Bajt() == '-') ++P;
    while (Dostepny() && JestCyfra(Bajt())) ++P;
    if (!Dostepny()) return ZakonczToken(toInteger);
    const uint8_t c = Bajt();
    // Decides the kind: "12" is toInteger, "12.5" and "1e3" are toFloat. The comma counts on
    // request alone, so that "1,2" in JSON stays a number, a comma and a number.
    if (c != '.' && c != 'E' && c != 'e' && !(p_PrzecinekUlamka && c == ',')) return ZakonczToken(toInteger);
    ++P;
    while (Dostepny() && JestZnakiemUlamka(Bajt())) ++P;
    return ZakonczToken(toFloat);
}

uint8_t TQVParser::CzytajHex()
{
    // The "$" stays in the token's text, and TokenInt relies on it to tell hexadecimal from
    // decimal.
    ++P;
    while (Dostepny() && JestHex(Bajt())) ++P;
    return ZakonczToken(toInteger);
}

// Dostepny(1) may shift the buffer, but P shifts with it, so the byte read next is the right one.
bool TQVParser::MinusPrzedCyfra() { return Bajt() == '-' && Dostepny(1) && JestCyfra(Bajt(1)); }

uint8_t TQVParser::CzytajKodZnaku()
{
    if (!JestCyfra(Wymagany())) Error(BladStalejTekstowej);
    unsigned kod = 0;
    while (Dostepny() && JestCyfra(Bajt())) {
        kod = kod * 10 + unsigned(Bajt() - '0');
        // Checked after each digit, so kod cannot overflow however many digits follow: "#65" gives
        // 65, "#256" fails.
        if (kod > 255) Error(BladStalejTekstowej);
        ++P;
    }
    return uint8_t(kod);
}

// Quoted pieces and "#" codes, decoded in place from the token's start (the
// decoded text is never longer than what it came from).
uint8_t TQVParser::CzytajNapisTekstowy()
{
    // The last quoted piece decides the kind: 'a'#13"b" is toWString, while #13 alone is toString.
    bool podwojny = false;
    while (Dostepny()) {
        const uint8_t c = Bajt();
        if (c == '#') {
            ++P;
            // CzytajKodZnaku may refill the buffer and move S. Since C++17 the right side of an
            // assignment is evaluated first, so S++ uses the moved value.
            FBuffer[S++] = char(CzytajKodZnaku());
            continue;
        }
        if (c != '\'' && c != '"') break;
        podwojny = c == '"';
        ++P;
        for (;;) {
            const uint8_t b = Wymagany();
            if (b == c) {
                ++P;
                // A quote right after the closing one stands for itself.
                if (Dostepny() && (Bajt() == '\'' || Bajt() == '"')) {
                    FBuffer[S++] = char(Bajt());
                    ++P;
                    continue;
                }
                break;
            }
            // A quoted piece cannot span lines; a line break inside the text has to be written as
            // codes, such as #13#10.
            if (b == '\r' || b == '\n') Error(BladStalejTekstowej);
            FBuffer[S++] = char(b);
            ++P;
        }
    }
    // The text now occupies the start of the token's own bytes. For 'ab' at index 10, S ends at 12
    // and P at 14, so the text is [10, 12) and scanning goes on at 14. The source bytes are
    // overwritten, so the token cannot be scanned again.
    return ZakonczToken(podwojny ? toWString : toString, FTokenPtr, S);
}

bool TQVParser::ZacznijNastepnyToken(bool p_PominOdstepy)
{
    P = FSourcePtr;
    FWasEndOfLine = false;
    if (p_PominOdstepy) PominOdstepy();
    ZacznijToken();
    if (Dostepny()) return true;
    // FSourcePtr stays at the end, so asking again gives toEOF again.
    ZakonczToken(toEOF);
    return false;
}

uint8_t TQVParser::ZnakJakoToken()
{
    const uint8_t c = Bajt();
    if (c == '\n') NowaLinia();  // a kept blank
    ++P;
    return ZakonczToken(c);
}

uint8_t TQVParser::NextToken()
{
    if (!ZacznijNastepnyToken()) return toEOF;
    const uint8_t c = Bajt();
    if (c == '\'' || c == '"' || c == '#') return CzytajNapisTekstowy();
    if (c == '$') return CzytajHex();
    if (JestCyfra(c) || MinusPrzedCyfra()) return CzytajLiczbe(false);
    if (JestLitera(c) || c == '_' || (c >= 128 && c <= 253)) {
        return CzytajSlowo([](uint8_t b) { return JestLitera(b) || JestCyfra(b) || b == '_'; });
    }
    return ZnakJakoToken();
}

TQVJSONParser::TQVJSONParser(TStream& Stream) : TQVParser(Stream, false) { Reset(); }

uint8_t TQVJSONParser::NextToken()
{
    if (!ZacznijNastepnyToken()) return toEOF;
    const uint8_t c = Bajt();
    if (c == '"') {
        ++P;
        // Stays on the first byte after the quote, and moves along when a refill shifts the
        // buffer.
        FStringStart = P;
        for (;;) {
            // Plain bytes straight from the buffer; the rest below.
            const char* bufor = FBuffer.data();
            // No refill happens inside this loop, so the raw pointer holds; Wymagany below may
            // move or reallocate the buffer, which is why the pointer is taken anew each round.
            while (P < FSourceEnd) {
                const uint8_t z = uint8_t(bufor[P]);
                if (z == '"' || z == '\\' || z < 32) break;
                ++P;
            }
            const uint8_t b = Wymagany();
            if (b < 32) Error(BladStalejTekstowej);
            if (b == '"') break;
            if (b == '\\') {
                ++P;
                if (Wymagany() < 32) Error(BladStalejTekstowej);
            }
            ++P;
        }
        // The text ends before the closing quote and scanning resumes after it.
        const size_t koniec = P++;
        return ZakonczToken(toWString, FStringStart, koniec);
    }
    if (JestCyfra(c) || MinusPrzedCyfra()) return CzytajLiczbe(false);
    auto malaLitera = [](uint8_t b) { return b >= 'a' && b <= 'z'; };
    // Enough for true, false and null. A capital letter comes out as a character token.
    if (malaLitera(c)) return CzytajSlowo(malaLitera);
    return ZnakJakoToken();
}

TQVXMLParser::TQVXMLParser(TStream& Stream) : TQVParser(Stream, false) { Reset(); }

uint8_t TQVXMLParser::NextToken()
{
    // Taken before the next token overwrites FToken.
    const uint8_t poprzedni = FToken;
    const bool pominOdstepy = !ZachowajSpacje;
    // Cleared before scanning, so the request covers one token even when the input ends here.
    ZachowajSpacje = false;
    if (!ZacznijNastepnyToken(pominOdstepy)) return toEOF;
    const uint8_t c = Bajt();
    if (c == '"') {
        // Element content begins with the quote and runs to the next tag;
        // an attribute value is what the quotes enclose.
        const bool tresc = poprzedni == '>';
        ++P;
        // In <a b="x">"hi"</a> the attribute gives x without quotes, while the content gives "hi"
        // with both of its quotes, since there the text starts at the quote itself.
        if (!tresc) FStringStart = P;
        uint8_t b = 0;
        for (;;) {
            b = Wymagany();
            if (b == '<' || (b == '"' && !tresc)) break;
            if (b == '\r' || b == '\n') {
                FWasEndOfLine = true;
                if (b == '\n') NowaLinia();
            }
            ++P;
        }
        const size_t koniec = P;
        // The closing quote is consumed; a "<" is left to be the next token.
        if (b == '"') ++P;
        return ZakonczToken(toString, FStringStart, koniec);
    }
    if (c == '$') return CzytajHex();
    if (JestCyfra(c) || MinusPrzedCyfra()) return CzytajLiczbe(true);
    auto czescNazwy = [](uint8_t b) { return JestLitera(b) || b == '_' || (b >= 128 && b <= 253); };
    if (czescNazwy(c)) {
        return CzytajSlowo(
            [&](uint8_t b) { return czescNazwy(b) || JestCyfra(b) || b == '-' || b == '.' || b == ':'; });
    }
    return ZnakJakoToken();
}

// ---------------------------------------------------------------- raw reads

uint8_t TQVParser::ReadNextChar()
{
    P = FSourcePtr;
    ZacznijToken();
    const uint8_t c = Wymagany();
    if (c == '\n') NowaLinia();
    ++P;
    return ZakonczToken(c);
}

void TQVParser::CzytajDoOgranicznika(char Delimiter, bool p_ZachowajTekst)
{
    P = FSourcePtr;
    FWasEndOfLine = false;
    ZacznijToken();
    for (;;) {
        // With the token start following P, a refill keeps nothing and the buffer does not grow.
        // When the text is kept, the whole run has to fit, and the buffer doubles as needed.
        if (!p_ZachowajTekst) ZacznijToken();  // nothing skipped stays in the buffer
        const uint8_t b = Wymagany();
        if (b == uint8_t(Delimiter)) break;
        if (b == '\r' || b == '\n') {
            FWasEndOfLine = true;
            if (b == '\n') NowaLinia();
        }
        ++P;
    }
    // P stands on the delimiter, so it is not part of the text; a delimiter met at once gives an
    // empty text. Input ending before it is an error, raised by Wymagany.
    ZakonczToken(toSymbol);
}

QByteArray TQVParser::ReadTextUpTo(char Delimiter)
{
    CzytajDoOgranicznika(Delimiter, true);
    return TokenString();
}

void TQVParser::SkipTextUpTo(char Delimiter) { CzytajDoOgranicznika(Delimiter, false); }

void TQVParser::HexToBinary(TStream& Stream)
{
    P = FSourcePtr;
    char bajty[256];
    for (;;) {
        PominOdstepy();
        // Lets go of the pairs already written, so binary data of great length passes through
        // without enlarging the buffer.
        ZacznijToken();
        if (Wymagany() == '}') break;
        int n = 0;
        while (n < int(sizeof bajty) && Dostepny() && JestHex(Bajt())) {
            // The two digits of a pair have to touch: "ABC}" gives the byte 0xAB and then fails,
            // because "C" is followed by "}".
            const uint8_t mlodsza = Wymagany(1);
            if (!JestHex(mlodsza)) Error(BladWartosciBinarnej);
            bajty[n++] = char(WartoscCyfryHex(Bajt()) << 4 | WartoscCyfryHex(mlodsza));
            P += 2;
        }
        // Nothing was consumed, so the byte is neither a digit nor "}"; without this check the
        // loop would stand still forever.
        if (n == 0) Error(BladWartosciBinarnej);
        Stream.WriteBuffer(bajty, n);
    }
    // P is on "}", which NextToken then reads as the current token.
    FSourcePtr = P;
    NextToken();
}

// ---------------------------------------------------------------- checks

QByteArrayView TQVParser::TokenView() const
{
    // The view points into the buffer and holds until the parser reads on, which may move or
    // overwrite the bytes. Use TokenString to keep the text.
    return QByteArrayView(FBuffer.data() + FStringStart, qsizetype(FStringPtr - FStringStart));
}

QByteArray TQVParser::TokenString() const { return TokenView().toByteArray(); }

bool TQVParser::TokenSymbolIs(QByteArrayView S) const
{
    const QByteArrayView token = TokenView();
    if (FToken != toSymbol || token.size() != S.size()) return false;
    for (qsizetype i = 0; i < S.size(); ++i) {
        // Case is ignored for ASCII letters alone; bytes from 128 up have to be equal.
        if (MalaLitera(uint8_t(token[i])) != MalaLitera(uint8_t(S[i]))) return false;
    }
    return true;
}

int64_t TQVParser::TokenInt()
{
    // Plain decimals, the usual case, without a detour through QString: up
    // to 18 digits cannot leave the range.
    const QByteArrayView token = TokenView();
    // 19 bytes leave room for a minus and 18 digits. Longer numbers take the way through
    // TryStrToInt64.
    if (FToken == toInteger && !token.isEmpty() && token.size() <= 19) {
        const bool minus = token[0] == '-';
        const qsizetype cyfry = token.size() - (minus ? 1 : 0);
        if (cyfry > 0 && cyfry <= 18) {
            int64_t v = 0;
            qsizetype i = minus ? 1 : 0;
            for (; i < token.size() && JestCyfra(uint8_t(token[i])); ++i) v = v * 10 + (token[i] - '0');
            // A "$" stops the loop at once, so hexadecimal numbers fall through to the general
            // conversion. "-42" runs from index 1 through 4 and 42 and returns -42.
            if (i == token.size()) return minus ? -v : v;
        }
    }
    int64_t wartosc = 0;
    if (TryStrToInt64(QString::fromLatin1(TokenView()), wartosc)) return wartosc;
    bool b = false;
    if (JestLiteraBoolean(TokenView(), b)) return b ? 1 : 0;
    Error(BladLiczbyCalkowitej);
}

long double TQVParser::StringToFloat(const QByteArray& S)
{
    long double wartosc = 0;
    if (!SprobujTekstNaExtended(QString::fromLatin1(S), wartosc)) Error(BladLiczbyUlamkowej);
    return wartosc;
}

double TQVParser::StringToDouble(const QByteArray& S)
{
    double wartosc = 0;
    if (!SprobujTekstNaDouble(QString::fromLatin1(S), wartosc)) Error(BladLiczbyUlamkowej);
    return wartosc;
}

Currency TQVParser::StringToCurrency(const QByteArray& S)
{
    Currency wartosc;
    if (!SprobujTekstNaCurrency(QString::fromLatin1(S), wartosc)) Error(BladLiczbyUlamkowej);
    return wartosc;
}

// Tests the token without moving on. Error and CharExpected do not return, so no case falls into
// the next one.
void TQVParser::CheckToken(uint8_t T)
{
    if (FToken == T) return;
    switch (T) {
    case toSymbol: Error(QStringLiteral("Spodziewany identyfikator"));
    case toString:
    case toWString: Error(QStringLiteral("Spodziewany tekst"));
    case toInteger:
    case toInt64: {
        if (T == toInt64 && FToken == toInteger) return;
        // A number or a Boolean letter in quotes passes for an integer too; TokenInt accepts the
        // same texts.
        if (FToken == toString || FToken == toWString) {
            const QString tekst = QString::fromLatin1(TokenView());
            int32_t i32 = 0;
            int64_t i64 = 0;
            bool b = false;
            if (T == toInteger ? TryStrToInt(tekst, i32) : TryStrToInt64(tekst, i64)) return;
            if (JestLiteraBoolean(TokenView(), b)) return;
        }
        Error(BladLiczbyCalkowitej);
    }
    case toFloat:
        // The text of a toString token is not examined here, so it can still fail in the
        // conversion.
        if (FToken == toString || FToken == toInteger) return;
        Error(BladLiczbyUlamkowej);
    default: CharExpected(T);
    }
}

void TQVParser::CheckTokenSymbol(QByteArrayView S)
{
    if (!TokenSymbolIs(S)) ErrorFmt(QStringLiteral("Spodziewany symbol %s"), {QString::fromLatin1(S)});
}

void TQVParser::CharExpected(uint8_t p_Token)
{
    // Printable codes are shown as a character as well: 61 gives "#61 ('=')", 10 gives "#10".
    const QString znak = p_Token >= 32 && p_Token < 127 ? QStringLiteral(" ('%1')").arg(QChar(p_Token)) : QString();
    Error(QStringLiteral("Spodziewany znak #%1%2").arg(QString::number(p_Token), znak));
}

void TQVParser::Error(const QString& AMessage) { throw EQVParserError(FormatErrStr(AMessage)); }

void TQVParser::ErrorFmt(const QString& AMessage, const TArrayOfConst& Args) { Error(Format(AMessage, Args)); }

QString TQVParser::FormatErrStr(const QString& AMessage) const
{
    // The three-argument arg replaces in one pass, so a "%2" inside the message stays as it is.
    // The position counts from 0: a token at offset 25 in a line starting at 20 is at 5.
    return QStringLiteral("%1 w linii %2 na pozycji %3")
        .arg(AMessage, QString::number(FSourceLine), QString::number(SourcePos() - FPoczatekLiniiTokenu));
}
