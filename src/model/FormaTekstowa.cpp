// The text form: its writer and readers, the bodies of objects with
// numbered fields, and each value type's text.
#include "FormaTekstowa.h"

#include "JadroKlas.h"
#include "Listy.h"
#include "Obiekt.h"
#include "PolaDatyCzasu.h"
#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "QVFunUTF8.h"
#include "StringList.h"
#include "SysUtils.h"
#include "WartosciWgMaski.h"

#include <cmath>
#include <cstring>

namespace {

// Counts payload bytes per output line in ZapiszLiteral; quotes, indentation and the " +" joint
// are not counted, so real lines may be longer.
constexpr int SzerokoscLinii = 4096;
// The limit is tested before a number is written, so a line of a pointer list may exceed it by
// part of one number.
constexpr int MaxZnakowListyWLinii = 64;
const QByteArray SlowoObject = QByteArrayLiteral("object");
const QByteArray SlowoEnd = QByteArrayLiteral("end");

using qv::JestZlozony;

// Restores the writer's (reader's) current object and field on every exit.
template <class O, class P>
class Przywroc {
public:
    // Holds references to the caller's two variables and copies of their values at this moment, so
    // both variables must outlive the guard.
    Przywroc(O& p_Obiekt, P& p_Pole) : FObiekt(p_Obiekt), FPole(p_Pole), FStaryObiekt(p_Obiekt), FStarePole(p_Pole) {}
    ~Przywroc()
    {
        FObiekt = FStaryObiekt;
        FPole = FStarePole;
    }
    Przywroc(const Przywroc&) = delete;
    Przywroc& operator=(const Przywroc&) = delete;

private:
    O& FObiekt;
    P& FPole;
    O FStaryObiekt;
    P FStarePole;
};

}  // namespace

// ---- write buffer

TBuforZapisu::TBuforZapisu(TStream& p_Stream, int64_t p_Size) : FStream(&p_Stream), FBuffer(std::size_t(p_Size)) {}

// A destructor that lets an exception out ends the program, so a failed last write is swallowed.
// Code that must learn of the failure has to call Flush, or the writer's Oproznij, beforehand.
TBuforZapisu::~TBuforZapisu()
{
    try {
        Flush();
    } catch (...) {
        // The writer flushes before it goes; here nothing can be reported.
    }
}

// The buffer works forward and for writing alone: reading or seeking would have to account for
// bytes still waiting in memory, so both throw.
int64_t TBuforZapisu::Read(void*, int64_t) { throw EStreamError(QStringLiteral("Unexpected call to Read method")); }

int64_t TBuforZapisu::Seek(int64_t, TSeekOrigin)
{
    throw EStreamError(QStringLiteral("Unexpected call to Seek method"));
}

// Keeps the bytes in order by flushing before anything that does not fit. With a buffer of 100
// bytes, 90 used and 20 arriving, 110 > 100 flushes the 90 and the 20 go to the start. A block as
// big as the buffer or bigger goes straight to the stream, after that same flush.
int64_t TBuforZapisu::Write(const void* buffer, int64_t count)
{
    const int64_t rozmiar = int64_t(FBuffer.size());
    if (FBufPos + count > rozmiar) Flush();
    if (count >= rozmiar) {
        FStream->WriteBuffer(buffer, count);
    } else {
        std::memcpy(FBuffer.data() + FBufPos, buffer, std::size_t(count));
        FBufPos += count;
    }
    return count;
}

void TBuforZapisu::Flush()
{
    if (FBufPos == 0) return;
    const int64_t ile = FBufPos;
    // The position is reset before the write, so if WriteBuffer throws, the destructor's Flush
    // finds an empty buffer and does not send the same bytes again.
    FBufPos = 0;
    FStream->WriteBuffer(FBuffer.data(), ile);
}

// ---- writer

TZapisywaczTekstu::TZapisywaczTekstu(TStream* p_Stream, bool p_ZChwilowymi)
{
    ZapisWszystkichPol = p_ZChwilowymi;
    UstawStrumien(p_Stream);
}

TZapisywaczTekstu::~TZapisywaczTekstu() = default;

// Changes the target stream without taking ownership of it; only the buffer around it belongs to
// the writer. A null stream detaches the writer, and nothing may then be written until another one
// is set.
void TZapisywaczTekstu::UstawStrumien(TStream* p_Stream)
{
    // Pending bytes belong to the old stream, so they must leave before the buffer that points to
    // it is destroyed.
    Oproznij();
    BuforZapisu.reset();
    Strumien = p_Stream;
    // File-like streams get a buffer because the writer emits many tiny pieces. Other streams are
    // written directly, so for them Oproznij has nothing to do.
    if (p_Stream && dynamic_cast<THandleStream*>(p_Stream)) {
        BuforZapisu = std::make_unique<TBuforZapisu>(*p_Stream);
        Strumien = BuforZapisu.get();
    }
}

void TZapisywaczTekstu::Oproznij()
{
    if (BuforZapisu) BuforZapisu->Flush();
}

void TZapisywaczTekstu::ZapiszAkapit()
{
    if (PominAkapity || Akapit <= 0) return;
    // The indentation string is kept between calls and grows when a deeper level needs it; the
    // next line writes just the first Akapit bytes of it.
    if (AkapitStr.size() < Akapit) AkapitStr = QByteArray(Akapit, ZnakAkapitu);
    ZapiszBufor(AkapitStr.constData(), Akapit);
}

// The break comes before a line's content, not after it, so a document ends right after its last
// "end". With PominKonceLinii set, the indentation is left out along with the break.
void TZapisywaczTekstu::NowaLinia()
{
    if (PominKonceLinii) return;
    ZapiszBufor("\r\n", 2);
    ZapiszAkapit();
}

void TZapisywaczTekstu::ZapiszTxt(const char* p_Tekst) { ZapiszBufor(p_Tekst, int64_t(std::strlen(p_Tekst))); }

void TZapisywaczTekstu::ZapiszTxt(const QString& p_Maska, const TArrayOfConst& p_Parametry)
{
    ZapiszTxt(KonwertujNaPolskiAnsi(Format(p_Maska, p_Parametry, FormatKernela())));
}

void TZapisywaczTekstu::ZapiszBufor(const void* p_Bufor, int64_t p_Ile)
{
    if (p_Ile > 0) Strumien->WriteBuffer(p_Bufor, p_Ile);
}

void TZapisywaczTekstu::ZapiszInt(int32_t p_Wartosc) { ZapiszTxt(IntegerNaTekstAnsi(p_Wartosc)); }

void TZapisywaczTekstu::ZapiszInt64(int64_t p_Wartosc) { ZapiszTxt(Int64NaTekstAnsi(p_Wartosc)); }

void TZapisywaczTekstu::ZapiszLinie(const QByteArray& p_Tekst)
{
    NowaLinia();
    ZapiszTxt(p_Tekst);
}

void TZapisywaczTekstu::ZapiszLinie(const QString& p_Maska, const TArrayOfConst& p_Parametry)
{
    NowaLinia();
    ZapiszTxt(p_Maska, p_Parametry);
}

// Writes bytes as quoted runs and #code escapes set side by side. With the quote ' the bytes ab'c
// become 'ab'#39'c', and a line feed becomes #10. A text beyond the line budget continues after "
// +" on a new line, which WczytajTekstAnsi joins again.
void TZapisywaczTekstu::ZapiszLiteral(const QByteArray& p_Bajty, char p_Cudzyslow)
{
    // The loop below writes quotes only around a run of bytes, so an empty text would leave no
    // value at all; it needs its own pair of quotes.
    if (p_Bajty.isEmpty()) {
        const char pusty[2] = {p_Cudzyslow, p_Cudzyslow};
        ZapiszBufor(pusty, 2);
        return;
    }
    const int szerokosc = PominKonceLinii ? INT32_MAX : SzerokoscLinii;
    ZwiekszAkapit();
    // A text too long for one line starts on a line of its own, one level deeper, so that its
    // continuation lines align with the first.
    if (p_Bajty.size() > szerokosc) NowaLinia();
    int zostalo = szerokosc;
    const char* p = p_Bajty.constData();
    const char* koniec = p + p_Bajty.size();
    // The cast matters where char is signed: bytes from 128 up would be negative, fall below 32
    // and be escaped one by one instead of being written as they are.
    auto zwykly = [p_Cudzyslow](char c) { return uint8_t(c) >= 32 && c != p_Cudzyslow; };
    while (p < koniec) {
        // Tested before a piece, so " +" appears only when more bytes follow. 5000 plain bytes
        // give a run of 4096, the joint and a run of 904, while exactly 4096 give no joint.
        if (zostalo <= 0) {
            ZapiszTxt(" +");
            NowaLinia();
            zostalo = szerokosc;
        }
        if (!zwykly(*p)) {
            ZapiszTxt("#");
            ZapiszInt(uint8_t(*p));
            ++p;
            // An escape is charged as "#" and three digits, whatever its real length. This can
            // take the budget below zero, hence the test for <= 0 above.
            zostalo -= 4;
            continue;
        }
        // A run may end in the middle of a multi-byte UTF-8 character. That does no harm because
        // the field readers join all pieces first and decode the whole afterwards.
        const char* q = p;
        while (q < koniec && q - p < zostalo && zwykly(*q)) ++q;
        ZapiszBufor(&p_Cudzyslow, 1);
        ZapiszBufor(p, q - p);
        ZapiszBufor(&p_Cudzyslow, 1);
        zostalo -= int(q - p);
        p = q;
    }
    ZmniejszAkapit();
}

void TZapisywaczTekstu::ZapiszTekst(const QByteArray& p_Tekst) { ZapiszLiteral(p_Tekst, '\''); }

void TZapisywaczTekstu::ZapiszTekst(const QString& p_Tekst) { ZapiszLiteral(p_Tekst.toUtf8(), '"'); }

// Goes out as a quoted text, not as a bare word; TPoleBoolean reads it back through its string
// branch.
void TZapisywaczTekstu::ZapiszBoolean(bool p_Wartosc) { ZapiszTekst(LiteraBoolean(p_Wartosc)); }

// Writes a complete document and requires a non-null object. A given p_NazwaPola replaces the
// whole "object <class>" heading, and the word "object" is not added to it. The bytes may still
// sit in the buffer on return, so the caller has to call Oproznij.
void TZapisywaczTekstu::ZapiszObiekt(const TObiektBazowy* p_Obiekt, const QByteArray& p_NazwaPola)
{
    qv::Blokada b(p_Obiekt);
    // Collecting and sorting come before the first byte of the body, since pointer fields and
    // pointer lists ask NumerObiektu for their targets' numbers, also for targets written further
    // on.
    p_Obiekt->DajObiektyDoZapisu(*this);
    SortujListe();
    if (!p_NazwaPola.isEmpty()) {
        ZapiszTxt(p_NazwaPola);
    } else {
        ZapiszTxt("object ");
        ZapiszTxt(NazwaKlasyAnsi(p_Obiekt));
    }
    p_Obiekt->WykonajZapisTekstowy(*Strumien, *this);
    NowaLinia();
    ZapiszTxt(SlowoEnd);
}

void TZapisywaczTekstu::ZapiszRef(const TPoleWskObiektu* p_Pole)
{
    // Without a number nothing is written. TObiekt::WykonajZapisTekstowy leaves out such a field
    // beforehand, otherwise "name=" would stand there with no value.
    const int32_t n = NumerObiektu(p_Pole->GetWartosc());
    if (n > 0) ZapiszInt(n);
}

bool TZapisywaczTekstu::CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt) const
{
    return TZapisywaczDanych::CzyZapisacPoleObiektu(p_NrPola, p_Obiekt);
}

// ---- reader

TOdczytywaczTekstu::TOdczytywaczTekstu(TStream* p_Stream, TStringCache* p_StringCache)
    : TOdczytywaczDanych(p_StringCache), Strumien(p_Stream)
{
}

TOdczytywaczTekstu::~TOdczytywaczTekstu() = default;

// WczytajDokument calls this on first use rather than the constructor, because a virtual call made
// in a base constructor would not reach a derived reader's own parser.
void TOdczytywaczTekstu::TworzParser() { Parser = std::make_unique<TQVParser>(*Strumien); }

// Joins pieces linked by "+", of either string kind, and leaves the parser on the first token
// after the text. The bytes come back undecoded and the token kind is lost, so callers that choose
// a decoding by kind must note it before the call.
QByteArray TOdczytywaczTekstu::WczytajTekstAnsi()
{
    const uint8_t t = Parser->Token();
    if (t != toString && t != toWString) Parser->Error(QStringLiteral("Spodziewany tekst"));
    QByteArray wynik = Parser->TokenString();
    while (Parser->NextToken() == '+') {
        const uint8_t n = Parser->NextToken();
        if (n != toString && n != toWString) Parser->Error(QStringLiteral("Spodziewany tekst"));
        wynik += Parser->TokenView();
    }
    return wynik;
}

QString TOdczytywaczTekstu::WczytajTekst() { return KonwertujPolskiAnsiNaUnicode(WczytajTekstAnsi()); }

void TOdczytywaczTekstu::WczytajRef(TPoleWskObiektu* p_Pole)
{
    const int64_t n = Parser->TokenInt();
    // The range is checked on 64 bits, before the cast below could wrap a large number into a
    // valid-looking one. Zero is accepted.
    if (n < 0 || n > INT32_MAX) Parser->Error(QStringLiteral("Nieprawidłowy numer obiektu %1").arg(n));
    // The number is just noted here, since the target may stand later in the document;
    // WczytajDokument has the references resolved once the closing "end" has been seen.
    DodajNumerRef(p_Pole, int32_t(n));
    Parser->NextToken();
}

// Tries UTF-8 first and takes the code page only when the bytes are not valid UTF-8. C4 85 decodes
// as one UTF-8 letter, whereas a lone B9 cannot be UTF-8 and goes to the code page conversion.
// Pure ASCII is the same either way.
QString TOdczytywaczTekstu::DekodujTrescUTF8(const QByteArray& p_Tresc)
{
    if (p_Tresc.isEmpty()) return {};
    if (IsValidUtf8(p_Tresc)) return QString::fromUtf8(p_Tresc);
    return KonwertujPolskiAnsiNaUnicode(p_Tresc);
}

void TOdczytywaczTekstu::PominWartosc()
{
    // The count is what makes WczytajDokument return false for a document that was read but not
    // completely used.
    ++PominietoDane;
    const uint8_t t = Parser->Token();
    if (t == toEOF) Parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
    if (t == toString || t == toWString) {
        WczytajTekstAnsi();
        // WczytajTekstAnsi has already moved past the text; falling through to the last NextToken
        // would swallow the following field's name.
        return;
    }
    if (t == '(') {
        while (Parser->NextToken() != ')')
            if (Parser->Token() == toEOF) Parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
    }
    Parser->NextToken();
}

// Skips the rest of a block whose "object" and name have already been read, hence the depth starts
// at 1. For "object A x=1 end end" the depth goes 1, 2, 1, 0, and the parser stays on the last
// "end", where the caller checks for it.
void TOdczytywaczTekstu::PominBlok()
{
    ++PominietoDane;
    int glebokosc = 1;
    for (;;) {
        const uint8_t t = Parser->Token();
        if (t == toEOF) Parser->Error(QStringLiteral("Nieoczekiwany koniec pliku"));
        if (t == toSymbol && Parser->TokenSymbolIs(SlowoObject)) {
            ++glebokosc;
        } else if (t == toSymbol && Parser->TokenSymbolIs(SlowoEnd)) {
            if (--glebokosc == 0) return;  // the caller expects the "end"
        }
        Parser->NextToken();
    }
}

// Reads a whole document and returns true when it was read to its end with nothing skipped. An
// interrupted read gives false, and errors are thrown after the pending references have been
// dropped. The object is cleared first, so after a failure its former content is gone.
bool TOdczytywaczTekstu::WczytajDokument(TObiektBazowy& p_Obiekt)
{
    qv::Blokada b(&p_Obiekt);
    try {
        p_Obiekt.ZerujDane();
        // The root is reported before its contents, in the same order as nested fields, which
        // report themselves in TPole::WczytajTekstowo before reading their value.
        OdczytywanoPole(&p_Obiekt);
        if (!Parser) TworzParser();
        Parser->CheckTokenSymbol(SlowoObject);
        Parser->NextToken();
        Parser->CheckToken(toSymbol);
        const QString nazwa = QString::fromLatin1(Parser->TokenView());
        if (!p_Obiekt.MoznaCzytacDaneTypu(nazwa)) throw EQVObcyTypError(nazwa, p_Obiekt.ClassName());
        Parser->NextToken();
        p_Obiekt.WykonajOdczytTekstowy(*Strumien, this);
        // An interrupted read can stop in the middle of a block, so there is no closing "end" to
        // check, and references noted so far may lack their targets.
        if (PrzerwijOdczyt) {
            ZerujReferencje();
            return false;
        }
        Parser->CheckTokenSymbol(SlowoEnd);
        // Runs last because only now have all objects of the document been created. It stays
        // inside the try, so a failure here also drops what is still pending.
        KorygujReferencje();
    } catch (...) {
        ZerujReferencje();
        throw;
    }
    return PominietoDane == 0;
}

// ---- references by ID

void TOdczytywaczTekstuZRef::RejestrujListeRef(TPole* p_Pole) { OdczRefWgID.push_back({p_Pole, {}}); }

// Consecutive IDs of one field share an entry: a list reading a, b, c gives one entry with three
// IDs. The IDs of a field must therefore come in a row, as another field in between would start a
// second entry and a second UstawCele call for it.
void TOdczytywaczTekstuZRef::RejestrujIDRef(TPole* p_Pole, const QByteArray& p_ID)
{
    if (OdczRefWgID.empty() || OdczRefWgID.back().Pole != p_Pole) OdczRefWgID.push_back({p_Pole, {}});
    OdczRefWgID.back().ID.push_back(p_ID);
}

// Returns the object already known under the ID, or null after making an empty entry for it.
// try_emplace leaves an existing entry as it is, so asking again does not lose the object.
TObiektBazowy* TOdczytywaczTekstuZRef::DodajIDRef(const QByteArray& p_ID)
{
    return OdczIDRef.try_emplace(p_ID, nullptr).first->second;
}

// A reference to an object already read is set at once. One pointing forward is queued: its ID has
// a null entry until PrzypiszObiektDoID fills it, and KorygujReferencje then sets the field.
void TOdczytywaczTekstuZRef::WczytajRef(TPoleWskObiektu* p_Pole)
{
    const QByteArray id = Parser->TokenString();
    if (TObiektBazowy* o = DodajIDRef(id))
        p_Pole->UstawWartosc(o);
    else
        RejestrujIDRef(p_Pole, id);
    Parser->NextToken();
}

void TOdczytywaczTekstuZRef::PrzypiszObiektDoID(TObiektBazowy* p_Obiekt, const QByteArray& p_ID)
{
    auto& o = OdczIDRef.try_emplace(p_ID, nullptr).first->second;
    // A null entry means the ID was so far only mentioned by a reference, which is allowed. An
    // entry with an object means two objects claim the same ID, and references to it would be
    // ambiguous.
    if (o) throw QVException(QStringLiteral("zdublowany ID=\"%1\"").arg(QString::fromUtf8(p_ID)));
    o = p_Obiekt;
}

// Null covers both an unknown ID and one that was mentioned but got no object. The lookup adds no
// entry.
TObiektBazowy* TOdczytywaczTekstuZRef::DajObiektWgRef(const QByteArray& p_Ref) const
{
    auto it = OdczIDRef.find(p_Ref);
    return it == OdczIDRef.end() ? nullptr : it->second;
}

// Settles the numbered references of the base class first, then those by ID. IDs without an object
// are left out and the rest keep their order: a, b, c with b unknown gives the targets a and c.
void TOdczytywaczTekstuZRef::KorygujReferencje()
{
    TOdczytywaczTekstu::KorygujReferencje();
    for (const auto& r : OdczRefWgID) {
        std::vector<TObiektBazowy*> cele;
        for (const QByteArray& id : r.ID)
            if (TObiektBazowy* o = DajObiektWgRef(id)) cele.push_back(o);
        // Called even when no target was found, so a field registered with an empty list of IDs is
        // still set, to no targets.
        UstawCele(r.Pole, cele);
    }
    OdczRefWgID.clear();
}

void TOdczytywaczTekstuZRef::ZerujReferencje()
{
    TOdczytywaczTekstu::ZerujReferencje();
    OdczRefWgID.clear();
}

// Builds a field path while an error passes outwards. "X" with name B becomes: X podczas odczytu
// pola "B"; the next level, A, finds that phrase and turns it into "A.B" instead of adding a
// second one.
QString TOdczytywaczTekstuZRef::KorygujTrescWyjatku(const QString& p_Tresc, const QString& p_NazwaPola)
{
    const QString wzor = QStringLiteral("podczas odczytu pola \"");
    const qsizetype i = p_Tresc.indexOf(wzor);
    if (i >= 0) {
        QString w = p_Tresc;
        w.insert(i + wzor.size(), p_NazwaPola + QLatin1Char('.'));
        return w;
    }
    return p_Tresc + QLatin1Char(' ') + QStringLiteral("podczas odczytu pola \"%1\"").arg(p_NazwaPola);
}

// ---- composites

void TPole::ZapiszTekstowo(TStream&, TZapisywaczTekstu&) const { BledneWywolanie(QStringLiteral("ZapiszTekstowo")); }

// The common first step of the field readers: it reports the field to the reader and consumes no
// token. The overrides call it before they touch the parser.
bool TPole::WczytajTekstowo(TStream&, TOdczytywaczTekstu* Odczytywacz)
{
    if (Odczytywacz) Odczytywacz->OdczytywanoPole(this);
    return true;
}

// Writes the body alone; the caller supplies the heading and the closing "end".
void TObiektBazowy::ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const
{
    WykonajZapisTekstowy(Strumien, Zapisywacz);
}

void TObiektBazowy::ZapiszTekstowo(TStream& Strumien) const
{
    TZapisywaczTekstu z(&Strumien, false);
    z.ZapiszObiekt(this, {});
    // Flushed explicitly so that a write error reaches the caller; the buffer's destructor would
    // swallow it.
    z.Oproznij();
}

// Without a reader the stream holds a whole document, heading included, and the result tells
// whether everything in it was used. With a reader the object is one nested in a document, its
// heading already consumed.
bool TObiektBazowy::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    if (!Odczytywacz) {
        TOdczytywaczTekstu o(&Strumien, nullptr);
        return o.WczytajDokument(*this);
    }
    TOdczytywaczDanych::Poziom poziom(*Odczytywacz);
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    return WykonajOdczytTekstowy(Strumien, Odczytywacz);
}

// Writes the fields in number order: a composite as "object name", its body and "end", a simple
// one as "name=value". Fields not created, or refused by CzyZapisacPoleObiektu, are left out.
void TObiekt::WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const
{
    // Nested objects overwrite the writer's current object and field, so both must be put back
    // when the nested body ends.
    Przywroc<const TObiekt*, int16_t> r(p_Zapisywacz.ZapisObiekt, p_Zapisywacz.ZapisPole);
    p_Zapisywacz.ZapisObiekt = this;
    p_Zapisywacz.ZwiekszAkapit();
    for (int16_t i = 0; i <= OstUzywanePole(); ++i) {
        const TPole* p = FPola[std::size_t(i)];
        if (!p || !p_Zapisywacz.CzyZapisacPoleObiektu(i, this)) continue;
        // ZapiszRef writes nothing for a target without a number, and the reader would then take
        // the next field's name as the value after "=".
        if (p->InheritsFrom(&TPoleWskObiektu::Klasa) &&
            p_Zapisywacz.NumerObiektu(static_cast<const TPoleWskObiektu*>(p)->GetWartosc()) == 0)
            continue;
        p_Zapisywacz.ZapisPole = i;
        const QByteArray nazwa = KonwertujNaPolskiAnsi(ClassType()->NazwaPolaNr(i));
        p_Zapisywacz.NowaLinia();
        if (JestZlozony(p)) {
            p_Zapisywacz.ZapiszTxt("object ");
            p_Zapisywacz.ZapiszTxt(nazwa);
            p->ZapiszTekstowo(p_Strumien, p_Zapisywacz);
            p_Zapisywacz.NowaLinia();
            p_Zapisywacz.ZapiszTxt(SlowoEnd);
        } else {
            p_Zapisywacz.ZapiszTxt(nazwa);
            p_Zapisywacz.ZapiszTxt("=");
            p->ZapiszTekstowo(p_Strumien, p_Zapisywacz);
        }
    }
    p_Zapisywacz.ZmniejszAkapit();
}

namespace {
// The field of that stored name (or former name); -1 when the class has none.
int16_t ZnajdzPole(TObiekt& o, const QString& p_Nazwa, TOdczytywaczTekstu& p_Odczytywacz)
{
    int16_t nr = -1;
    // Cleared on each lookup and set again only on a match by a former name, so the flag describes
    // the latest field looked up. A current name wins over a former one.
    p_Odczytywacz.OdczTunel = false;
    if (o.JestPoleWgNazwy(p_Nazwa, nr, true)) return nr;
    if (o.JestPoleWgPoprzNazwy(p_Nazwa, nr, true)) {
        p_Odczytywacz.OdczTunel = true;
        return nr;
    }
    return -1;
}
}  // namespace

// Starts on the first token after the heading and stops on the closing "end" without consuming it;
// whoever read the heading checks that "end". It returns true also when interrupted, so callers
// have to look at PrzerwijOdczyt.
bool TObiekt::WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz)
{
    QV_ASSERT(p_Odczytywacz, QStringLiteral("%1.WykonajOdczytTekstowy bez czytnika").arg(ClassName()));
    TOdczytywaczTekstu& o = *p_Odczytywacz;
    TQVParser& parser = *o.Parser;
    Przywroc<TObiekt*, int16_t> r(o.OdczObiekt, o.OdczPole);
    if (o.PoleProste) {
        // A simple value stands where this object is: it goes to the
        // object's "_Value_" field, when the class has one.
        int16_t nr = -1;
        if (!JestPoleWgNazwy(QStringLiteral("_Value_"), nr, true) &&
            !JestPoleWgPoprzNazwy(QStringLiteral("_Value_"), nr, true))
            parser.Error(QStringLiteral("próba odczytu pola prostego obiektem"));
        o.OdczObiekt = this;
        o.OdczPole = nr;
        TPole* p = DajPoleNr(nr);
        if (JestZlozony(p)) parser.Error(QStringLiteral("próba odczytu pola prostego obiektem"));
        // A value reader returns false when it found nothing worth keeping, such as an empty text,
        // and the field is then not marked as having a value.
        if (p->WczytajTekstowo(p_Strumien, p_Odczytywacz)) UstawMaWartoscNr(nr, true);
        return true;
    }
    o.OdczObiekt = this;
    while (!o.PrzerwijOdczyt) {
        if (parser.Token() == toEOF) parser.Error(QStringLiteral("Nieoczekiwany koniec pliku"));
        parser.CheckToken(toSymbol);
        if (parser.TokenSymbolIs(SlowoEnd)) break;
        if (parser.TokenSymbolIs(SlowoObject)) {
            parser.NextToken();
            parser.CheckToken(toSymbol);
            const QString nazwa = QString::fromLatin1(parser.TokenView());
            parser.NextToken();
            const int16_t nr = ZnajdzPole(*this, nazwa, o);
            TPole* p = nr >= 0 ? DajPoleNr(nr) : nullptr;
            if (!p || !JestZlozony(p)) {
                // A block for a field the class lacks, or holds as a simple
                // value, cannot be read: skip it whole.
                o.PominBlok();
            } else {
                o.OdczPole = nr;
                // Tells the nested reader that a block follows; with the flag set it would look
                // for a single value instead.
                o.PoleProste = false;
                p->WczytajTekstowo(p_Strumien, p_Odczytywacz);
                if (o.PrzerwijOdczyt) break;
            }
            // Both ways of handling the block, reading and PominBlok, leave the parser on its
            // "end".
            parser.CheckTokenSymbol(SlowoEnd);
            parser.NextToken();
            continue;
        }
        const QString nazwa = QString::fromLatin1(parser.TokenView());
        parser.NextToken();
        parser.CheckToken('=');
        parser.NextToken();
        const int16_t nr = ZnajdzPole(*this, nazwa, o);
        if (nr < 0) {
            o.PominWartosc();
            continue;
        }
        o.OdczPole = nr;
        // Lets a composite field know that a bare value stands in its place, so that an object
        // sends it to its "_Value_" field and a list refuses it.
        o.PoleProste = true;
        try {
            TPole* p = DajPoleNr(nr);
            const bool ma = p->WczytajTekstowo(p_Strumien, p_Odczytywacz);
            // A composite is not marked here: the nested call has already marked the "_Value_"
            // field that took the value.
            if (ma && !JestZlozony(p)) UstawMaWartoscNr(nr, true);
        } catch (Exception& e) {
            o.PoleProste = false;
            // The exception is caught by reference, so the bare throw passes on the same object
            // with its type and the new message. The branch for nested blocks has no such handler,
            // so the path is put in front once, where the value failed.
            e.SetMessage(DajSciezkeDoSiebie(nullptr, false, nr) + QStringLiteral(": ") + e.Message());
            throw;
        }
        o.PoleProste = false;
    }
    return true;
}

// ---- text kinds and Boolean

namespace {
// The field being read was declared with another class before (its owner says).
bool PoprzedniTyp(const TOdczytywaczTekstu* o, const TKlasaPola* p_Klasa)
{
    // Needs the reader's current object and field, which TObiekt::WykonajOdczytTekstowy sets
    // before each value; without them the answer is no.
    if (!o || !o->OdczObiekt || o->OdczPole < 0) return false;
    const TKlasaPola* k = o->OdczObiekt->ClassType()->PoprzTypPolaNr(o->OdczPole);
    return k && k->InheritsFrom(p_Klasa);
}
bool ByloTekstowe(const TOdczytywaczTekstu* o)
{
    return o && o->OdczObiekt && o->OdczPole >= 0 && o->OdczObiekt->ClassType()->PoleByloTekstowe(o->OdczPole, false);
}
bool JestNapisem(uint8_t t) { return t == toString || t == toWString; }
// A token that is not a string: its own text, and the reader moves past it.
QByteArray TokenJakoTekst(TQVParser& p)
{
    // The text is copied before the parser moves on to another token.
    const QByteArray t = p.TokenString();
    p.NextToken();
    return t;
}
}  // namespace

void TPoleString::ZapiszTekstowo(TStream&, TZapisywaczTekstu& Zapisywacz) const { Zapisywacz.ZapiszTekst(Wartosc); }
bool TPoleString::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser& p = *Odczytywacz->Parser;
    const uint8_t t = p.Token();
    if (t == toString) {
        const QByteArray b = Odczytywacz->WczytajTekstAnsi();
        // Bytes in this kind of string are normally in the code page, but a field that used to be
        // a TPoleWideString has them in UTF-8.
        Wartosc = PoprzedniTyp(Odczytywacz, &TPoleWideString::Klasa) ? QString::fromUtf8(b)
                                                                     : KonwertujPolskiAnsiNaUnicode(b);
    } else if (t == toWString) {
        Wartosc = QString::fromUtf8(Odczytywacz->WczytajTekstAnsi());
    } else {
        Wartosc = QString::fromLatin1(TokenJakoTekst(p));
    }
    // An empty text counts as no value, so the owner does not mark the field and the string cache
    // is not asked.
    if (Wartosc.isEmpty()) return false;
    Odczytywacz->UzyjCache(Wartosc);
    return true;
}

void TPoleRawByteString::ZapiszTekstowo(TStream&, TZapisywaczTekstu& Zapisywacz) const
{
    Zapisywacz.ZapiszTekst(Wartosc);
}
bool TPoleRawByteString::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser& p = *Odczytywacz->Parser;
    const uint8_t t = p.Token();
    // A string of this kind is kept byte for byte, whereas the wide kind is decoded from UTF-8 and
    // handed to SetJakoString.
    if (t == toString)
        Wartosc = Odczytywacz->WczytajTekstAnsi();
    else if (t == toWString)
        SetJakoString(QString::fromUtf8(Odczytywacz->WczytajTekstAnsi()));
    else
        Wartosc = TokenJakoTekst(p);
    return !Wartosc.isEmpty();
}

void TPoleWideString::ZapiszTekstowo(TStream&, TZapisywaczTekstu& Zapisywacz) const { Zapisywacz.ZapiszTekst(Wartosc); }
bool TPoleWideString::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser& p = *Odczytywacz->Parser;
    if (JestNapisem(p.Token())) {
        // A field that used to hold code page text must not go through the UTF-8 test: C4 85 are
        // two characters in the code page but also one valid UTF-8 letter. The token kind is read
        // first because WczytajTekstAnsi moves the parser.
        const bool ansi = p.Token() == toString && ByloTekstowe(Odczytywacz);
        const QByteArray b = Odczytywacz->WczytajTekstAnsi();
        Wartosc = ansi ? KonwertujPolskiAnsiNaUnicode(b) : TOdczytywaczTekstu::DekodujTrescUTF8(b);
    } else {
        Wartosc = QString::fromLatin1(TokenJakoTekst(p));
    }
    return !Wartosc.isEmpty();
}

void TPoleBoolean::ZapiszTekstowo(TStream&, TZapisywaczTekstu& Zapisywacz) const { Zapisywacz.ZapiszBoolean(Wartosc); }
bool TPoleBoolean::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser& p = *Odczytywacz->Parser;
    const uint8_t t = p.Token();
    if (t == toInteger) {
        // Any number but zero means true, so 2 reads as true.
        Wartosc = p.TokenInt() != 0;
        p.NextToken();
    } else if (JestNapisem(t)) {
        Wartosc = KonwertujTekstNaBoolean(KonwertujPolskiAnsiNaUnicode(Odczytywacz->WczytajTekstAnsi()));
    } else {
        Wartosc = KonwertujTekstNaBoolean(QString::fromLatin1(TokenJakoTekst(p)));
    }
    // A false read from the document is a value as well, so the field counts as having one.
    return true;
}

// ---- numbers

template <class T>
void TPoleCalkowite<T>::ZapiszTekstowo(TStream&, TZapisywaczTekstu& Zapisywacz) const
{
    Zapisywacz.ZapiszInt64(static_cast<int64_t>(Wartosc));
}
template <class T>
bool TPoleCalkowite<T>::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser& p = *Odczytywacz->Parser;
    const int64_t v = p.TokenInt();
    // This type has no range check: -1 reads as 4294967295.
    if constexpr (std::is_same_v<T, uint32_t>) {
        Wartosc = static_cast<uint32_t>(v);  // the low 32 bits, as stored
    } else if constexpr (std::is_same_v<T, int64_t>) {
        Wartosc = v;
    } else {
        // Tested on 64 bits before narrowing: for an int16_t 32767 passes and 32768 is an error
        // instead of turning into -32768.
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            p.ErrorFmt(QStringLiteral("%s: wartość poza zakresem = %s"), {ClassName(), QString::number(v)});
        Wartosc = static_cast<T>(v);
    }
    p.NextToken();
    return true;
}

namespace {
// An integer, "," and another token read as one number written with a
// decimal comma ("12,5"); otherwise the token alone. The reader moves past.
QByteArray TekstLiczby(TQVParser& p)
{
    QByteArray t = p.TokenString();
    // The token kind is noted before moving on, since only an integer may be continued by a comma.
    // "12,5" arrives as 12, a comma and 5 and is put together again; whether the result is a
    // number is left to the conversion in the caller.
    const uint8_t rodzaj = p.Token();
    p.NextToken();
    if (rodzaj == toInteger && p.Token() == ',') {
        if (p.NextToken() == toEOF) p.Error(QStringLiteral("Spodziewana liczba ułamkowa"));
        t += ',';
        t += p.TokenView();
        p.NextToken();
    }
    return t;
}
}  // namespace

template <class T>
void TPoleRzeczywiste<T>::ZapiszTekstowo(TStream&, TZapisywaczTekstu& Zapisywacz) const
{
    if constexpr (std::is_same_v<T, double>)
        Zapisywacz.ZapiszTxt(DoubleWgKernela(Wartosc).toLatin1());
    else if constexpr (std::is_same_v<T, long double>)
        Zapisywacz.ZapiszTxt(ExtendedWgKernela(Wartosc).toLatin1());
    else
        Zapisywacz.ZapiszTxt(CurrencyWgKernela(Wartosc).toLatin1());
}
template <class T>
bool TPoleRzeczywiste<T>::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser& p = *Odczytywacz->Parser;
    const QByteArray t = TekstLiczby(p);
    if constexpr (std::is_same_v<T, Currency>)
        Wartosc = p.StringToCurrency(t);
    else if constexpr (std::is_same_v<T, double>)
        Wartosc = p.StringToDouble(t);
    else
        Wartosc = p.StringToFloat(t);
    return true;
}

// The template bodies above live in this source file, so other sources can link only to the
// instances created here. A number type missing from the list would fail at link time.
#define QV_TEKSTOWE_SZABLONU(Szablon, T)                                          \
    template void Szablon<T>::ZapiszTekstowo(TStream&, TZapisywaczTekstu&) const; \
    template bool Szablon<T>::WczytajTekstowo(TStream&, TOdczytywaczTekstu*);
QV_SZABLONY_LICZBOWE(QV_TEKSTOWE_SZABLONU)

// ---- dates: "yyyy-MM-dd", "hh:mm:ss", both with a blank between

void TPoleDateTimeBazowe::ZapiszTekstowo(TStream&, TZapisywaczTekstu& Zapisywacz) const
{
    if (InheritsFrom(&TPoleDate::Klasa))
        Zapisywacz.ZapiszTekst(DateWgKernela(Wartosc));
    else if (InheritsFrom(&TPoleTime::Klasa))
        Zapisywacz.ZapiszTekst(CzasWgKernela(Wartosc));
    else
        Zapisywacz.ZapiszTekst(DateWgKernela(Wartosc) + QLatin1Char(' ') + CzasWgKernela(Wartosc));
}
bool TPoleDateTimeBazowe::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    TQVParser& p = *Odczytywacz->Parser;
    const QString t = KonwertujPolskiAnsiNaUnicode(JestNapisem(p.Token()) ? Odczytywacz->WczytajTekstAnsi()
                                                                          : TokenJakoTekst(p));
    const TFormatSettings* fs = &FormatKernela();
    // A date field takes the part before the blank and a time field the part after it: from
    // "2020-01-05 10:30:00" they get "2020-01-05" and "10:30:00". Without a blank each takes the
    // whole text.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (InheritsFrom(&TPoleDate::Klasa)) {
        Wartosc = TekstNaDate(blank >= 0 ? t.left(blank) : t, fs);
    } else if (InheritsFrom(&TPoleTime::Klasa)) {
        Wartosc = TekstNaCzas(blank >= 0 ? t.mid(blank + 1) : t, fs);
    } else if (blank >= 0) {
        const TDateTime d = TekstNaDate(t.left(blank), fs);
        const TDateTime c = TekstNaCzas(t.mid(blank + 1), fs);
        // In a TDateTime the fraction counts away from zero for negative days. Day -1 at 06:00 is
        // -1 - 0.25 = -1.25, while adding would give -0.75, which is 18:00 on day 0.
        Wartosc = d < 0 ? d - c : d + c;
    } else {
        Wartosc = TekstNaDate(t, fs);
    }
    return true;
}

// ---- pointers

void TPoleWskObiektu::ZapiszTekstowo(TStream&, TZapisywaczTekstu& Zapisywacz) const { Zapisywacz.ZapiszRef(this); }
bool TPoleWskObiektu::WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz)
{
    TPole::WczytajTekstowo(Strumien, Odczytywacz);
    // The call is virtual, so the same field reads an object number in the text form and an ID in
    // a reader that overrides it.
    Odczytywacz->WczytajRef(this);
    return true;
}

// ---- lists

void TListaZObiektami::WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const
{
    p_Zapisywacz.ZwiekszAkapit();
    // Elements carry no name or class in their heading, so their order is all that identifies
    // them; the reader appends a new item for each block.
    for (TObiektBazowy* e : *this) {
        p_Zapisywacz.NowaLinia();
        p_Zapisywacz.ZapiszTxt(SlowoObject);
        e->WykonajZapisTekstowy(p_Strumien, p_Zapisywacz);
        p_Zapisywacz.NowaLinia();
        p_Zapisywacz.ZapiszTxt(SlowoEnd);
    }
    p_Zapisywacz.ZmniejszAkapit();
}

bool TListaObiektow::WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz)
{
    QV_ASSERT(p_Odczytywacz, QStringLiteral("%1.WykonajOdczytTekstowy bez czytnika").arg(ClassName()));
    TOdczytywaczTekstu& o = *p_Odczytywacz;
    TQVParser& parser = *o.Parser;
    if (o.PoleProste) parser.Error(QStringLiteral("próba odczytu pola prostego obiektem"));
    // No clearing: the document's read cleared the tree, and a list met
    // twice in one document gets the items of both. Freeing the first
    // items here would leave their pointer fields waiting in the reader.
    if (parser.Token() == toSymbol && !parser.TokenSymbolIs(SlowoObject) && !parser.TokenSymbolIs(SlowoEnd)) {
        // One element written without its block: it takes the list's number.
        TObiektBazowy* e = DodajObiekt(nullptr);
        // The list was the last object reported and the element has no heading of its own.
        // Replacing the entry makes references to that number reach the element, and calling
        // WykonajOdczytTekstowy directly avoids reporting it a second time.
        if (!o.OdczObiekty.empty() && o.OdczObiekty.back() == this) o.OdczObiekty.back() = e;
        return e->WykonajOdczytTekstowy(p_Strumien, p_Odczytywacz);
    }
    while (!o.PrzerwijOdczyt) {
        if (parser.Token() == toEOF) parser.Error(QStringLiteral("Nieoczekiwany koniec pliku"));
        if (parser.Token() == toSymbol && parser.TokenSymbolIs(SlowoEnd)) break;
        parser.CheckTokenSymbol(SlowoObject);
        parser.NextToken();
        // Goes through WczytajTekstowo, not the body reader, so that each element is reported to
        // the reader before its fields are.
        DodajObiekt(nullptr)->WczytajTekstowo(p_Strumien, p_Odczytywacz);
        if (o.PrzerwijOdczyt) break;
        parser.CheckTokenSymbol(SlowoEnd);
        parser.NextToken();
    }
    return true;
}

void TListaWskObiektow::WykonajZapisTekstowy(TStream&, TZapisywaczTekstu& p_Zapisywacz) const
{
    p_Zapisywacz.NowaLinia();
    p_Zapisywacz.ZapiszTxt("(");
    // Starts at 1 for the opening bracket. With two-digit numbers the count is 66 after the 22nd
    // and 67 after its comma, so the 23rd starts a new line.
    int wLinii = 1;
    bool pierwszy = true;
    for (TObiektBazowy* e : *this) {
        const int32_t n = p_Zapisywacz.NumerObiektu(e);
        // Targets without a number are left out before the comma is considered, so a skipped first
        // item leaves no leading comma. If all are skipped, the list is written as "()".
        if (!n) continue;
        if (!pierwszy) {
            p_Zapisywacz.ZapiszTxt(",");
            ++wLinii;
        }
        pierwszy = false;
        if (wLinii > MaxZnakowListyWLinii) {
            p_Zapisywacz.NowaLinia();
            wLinii = 0;
        }
        const QByteArray t = IntegerNaTekstAnsi(n);
        p_Zapisywacz.ZapiszTxt(t);
        wLinii += int(t.size());
    }
    p_Zapisywacz.ZapiszTxt(")");
}

bool TListaWskObiektow::WykonajOdczytTekstowy(TStream&, TOdczytywaczTekstu* p_Odczytywacz)
{
    QV_ASSERT(p_Odczytywacz, QStringLiteral("%1.WykonajOdczytTekstowy bez czytnika").arg(ClassName()));
    TOdczytywaczTekstu& o = *p_Odczytywacz;
    TQVParser& parser = *o.Parser;
    if (o.PoleProste) parser.Error(QStringLiteral("próba odczytu pola prostego obiektem"));
    // The list holds references, not the objects themselves, and its targets are set when the
    // document's references are resolved.
    ZerujDane();
    parser.CheckToken('(');
    // "()" is a valid empty list; asking for a number at once would stumble on the bracket.
    if (parser.NextToken() != ')') {
        for (;;) {
            const int64_t n = parser.TokenInt();
            if (n < 0 || n > INT32_MAX) parser.Error(QStringLiteral("Nieprawidłowy numer obiektu %1").arg(n));
            o.DodajNumerRef(this, int32_t(n));
            if (parser.NextToken() == ')') break;
            parser.CheckToken(',');
            parser.NextToken();
        }
    }
    // Moves past the ")" so that the caller finds the block's "end".
    parser.NextToken();
    return true;
}
