// What every stored form shares: the writer and reader bases (the objects
// being written and their numbers, the field selection, the objects read and
// the references still to resolve, the string cache), the flags word of the
// file entry points, and the primitives of the compact binary form.
#pragma once

#include "ObiektBazowy.h"
#include "Streams.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <unordered_set>
#include <vector>

class TObiekt;
template <class S>
class TBasicStringList;
using TStringList = TBasicStringList<QString>;

// ---- the flags word of ZapiszWPliku / WczytajZPliku
namespace qv {
constexpr int16_t tzBinarny = 0;
constexpr int16_t tzTekstowy = 1;
constexpr int16_t tzXML = 2;
constexpr int16_t tzZasob = 3;  // a resource header, then the text form
constexpr int16_t tzJSON = 4;
// The form is the word AND this mask; any other value names no form.
constexpr int16_t tzMaskaFormy = static_cast<int16_t>(0xFE0F);
constexpr int16_t tzXMLWierszowy = 0x10;   // XML written line-wise
constexpr int16_t tzZChwilowymi = 0x20;    // transient fields too
constexpr int16_t tzSzyfrowany = 0x40;     // the body enciphered with the password
constexpr int16_t tzSkompresowany = 0x80;  // the body compressed with zlib
constexpr int16_t tzNapisyAnsi = 0x100;    // binary: strings in code page 1250, no byte-order mark
// The part of the word the writers keep as OpcjeZapisu.
constexpr int16_t tzMaskaOpcji = 0x1F0;
inline int16_t FormaZapisu(int16_t p_TypZapisu) { return static_cast<int16_t>(p_TypZapisu & tzMaskaFormy); }
}  // namespace qv

namespace qv {
// A composite (a class test on the descriptors: the forms ask it of every field).
inline bool JestZlozony(const TPole* p) { return p && p->InheritsFrom(&TObiektBazowy::Klasa); }
// Field n of the object when it exists; never made here.
TPole* IstniejacePole(const TObiekt& p_Obiekt, int16_t p_NrPola);
}  // namespace qv

// A read buffer in front of a stream read in small pieces (a file); when it
// goes, the bytes it read ahead are given back to the source.
class TBuforOdczytu : public TStream {
public:
    explicit TBuforOdczytu(TStream& p_Zrodlo, int64_t p_Rozmiar = 65536);
    ~TBuforOdczytu() override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // The position can be asked; other seeks go to the source.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    QString ClassName() const override { return QStringLiteral("TBuforOdczytu"); }

private:
    void Oddaj();
    TStream* FZrodlo;
    std::vector<char> FBufor;
    int64_t FPoz = 0;
    int64_t FKoniec = 0;
};

// M(template, type) for each numeric value template and its types: the forms
// define the templates' overrides in their own files and instantiate them here.
#define QV_SZABLONY_LICZBOWE(M)      \
    M(TPoleCalkowite, uint8_t)       \
    M(TPoleCalkowite, int16_t)       \
    M(TPoleCalkowite, uint16_t)      \
    M(TPoleCalkowite, int32_t)       \
    M(TPoleCalkowite, uint32_t)      \
    M(TPoleCalkowite, int64_t)       \
    M(TPoleRzeczywiste, double)      \
    M(TPoleRzeczywiste, long double) \
    M(TPoleRzeczywiste, Currency)

// Text → text applied to every string a writer stores.
using TFunNormalizuj = std::function<QString(const QString&)>;

// Equal short strings read from a document share one copy. Case-sensitive,
// sorted, without duplicates; each entry counts its uses.
class TStringCache {
public:
    int MaxCachedSize = 35;      // longest string taken
    int MaxSizeOfCache = 30000;  // entries that trigger pruning
    int MinSizeOfCache = 15000;  // entries kept by pruning (the most used)
    bool AkceptujGUIDy = false;  // take 22-character short GUIDs too

    // Replaces p_Value by the cached copy (or caches it). Always false.
    bool UseOn(QString& p_Value);
    // The cached copy of p_Value (cached now when it may be).
    QString GetCachedString(const QString& p_Value);
    // 22 characters of "#", digits, "@" and ASCII letters.
    static bool AlfabetKrotkiegoGUIDa(const QString& p_Value);

    int Count() const { return static_cast<int>(FWpisy.size()); }
    // Uses of a cached string; 0 when it is not cached.
    int Uzycia(const QString& p_Value) const;

private:
    void Przytnij();
    std::map<QString, int> FWpisy;
};

// A write-only stream that keeps the CRC-32 register of what was written
// (started at all ones, never inverted: the object fingerprint).
class TQVCRCStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void Reset()
    {
        FDataCRC = 0xFFFFFFFFu;
        FSize = 0;
    }
    uint32_t DataCRC() const { return FDataCRC; }
    QString ClassName() const override { return QStringLiteral("TQVCRCStream"); }

private:
    uint32_t FDataCRC = 0xFFFFFFFFu;
    int64_t FSize = 0;
};

// The base of every writer: the composites this write stores (an object's
// number is its place plus 1), their address index, and the field selection.
class TZapisywaczDanych {
public:
    TZapisywaczDanych() = default;
    virtual ~TZapisywaczDanych();
    TZapisywaczDanych(const TZapisywaczDanych&) = delete;
    TZapisywaczDanych& operator=(const TZapisywaczDanych&) = delete;

    // Appends an object to those written (collection, in writing order).
    void DodajObiekt(const TObiektBazowy* p_Obiekt);
    // Builds the address index; call once the objects are collected.
    void SortujListe();
    // Whether field p_NrPola of p_Obiekt is written: it must have a value;
    // then the filter decides when given, else the class's rule (or
    // ZapisWszystkichPol). Without a filter, a sub-object that a written
    // pointer targets (or that holds such a target) is written even when
    // empty, so that the pointer keeps its target.
    virtual bool CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt) const;
    // Whether the object is among those written; p_Gdzie gets its place (-1 none).
    bool PodlegaZapisowi(const TObiektBazowy* p_Obiekt, int32_t& p_Gdzie) const;
    // The object's number in this document (place + 1), 0 when not written.
    int32_t NumerObiektu(const TObiektBazowy* p_Obiekt) const;
    // The text to store (after NormalizujTekst).
    QString Normalizuj(const QString& p_Tekst) const { return NormalizujTekst ? NormalizujTekst(p_Tekst) : p_Tekst; }
    bool NapisyAnsi() const { return (OpcjeZapisu & qv::tzNapisyAnsi) != 0; }

    std::vector<const TObiektBazowy*> ZapObiekty;
    std::vector<int32_t> Posortowane;  // places in ZapObiekty by ascending address
    bool ZapisWszystkichPol = false;   // transient fields too
    int16_t OpcjeZapisu = 0;           // the flags word AND 0x1F0
    TFunCzyZapisac CzyZapisacPole;
    TFunNormalizuj NormalizujTekst;

private:
    // Whether the composite field is a pointer target or holds one.
    bool NaDrodzeDoCelu(int16_t p_NrPola, const TObiekt* p_Obiekt) const;

    mutable const TObiektBazowy* OstObiekt = nullptr;
    mutable int32_t OstGdzie = -1;
    // The targets of the tree's written pointers and their ancestors up to
    // the root; made when the first empty sub-object asks.
    mutable std::unordered_set<const TObiektBazowy*> FNaDrodzeDoCelu;
    mutable bool FCeleZebrane = false;
};

// The base of every reader: the composites read so far (object number n is
// entry n-1), the values whose targets are resolved once the document is
// read, and the string cache.
class TOdczytywaczDanych {
public:
    explicit TOdczytywaczDanych(TStringCache* p_StringCache = nullptr) : FStringCache(p_StringCache) {}
    virtual ~TOdczytywaczDanych();
    TOdczytywaczDanych(const TOdczytywaczDanych&) = delete;
    TOdczytywaczDanych& operator=(const TOdczytywaczDanych&) = delete;

    // A value is being read: composites are numbered here.
    virtual void OdczytywanoPole(TPole* p_Pole);
    // A pointer field or list will get the object of number p_Numer (from
    // 1) when the document is read. Numbers stay in the reader,
    // never in the field.
    void DodajNumerRef(TPole* p_Pole, int32_t p_Numer);
    void UzyjCache(QString& p_Wartosc) const;
    void UzyjCache(TStringList& p_Wartosc) const;
    // Gives every waiting field its object; a number that names no object
    // read is a read error.
    virtual void KorygujReferencje();
    // After a failure: forget the waiting numbers.
    virtual void ZerujReferencje();

    std::vector<TObiektBazowy*> OdczObiekty;
    // A waiting value and the numbers of its targets.
    struct TRefDoKorekty {
        TPole* Pole;
        std::vector<int32_t> Numery;
    };
    std::vector<TRefDoKorekty> OdczRef;
    TStringCache* FStringCache = nullptr;
    bool FOdczytANSI = false;  // binary strings in code page 1250 (else UTF-8)

    // Composites nested deeper than this are a read error: the reading
    // recurses, and a hostile document must not exhaust the stack.
    static constexpr int MaxZagniezdzenie = 1000;
    // Counts one level of nesting for a scope.
    class Poziom {
    public:
        explicit Poziom(TOdczytywaczDanych& p_Odczytywacz);
        ~Poziom() { --FOdczytywacz.FZagniezdzenie; }
        Poziom(const Poziom&) = delete;
        Poziom& operator=(const Poziom&) = delete;

    private:
        TOdczytywaczDanych& FOdczytywacz;
    };

protected:
    // The object of number p_Numer; none for 0; a read error outside the document.
    TObiektBazowy* ObiektNr(int32_t p_Numer) const;
    // Sets a pointer value's targets (a pointer field, a pointer list).
    virtual void UstawCele(TPole* p_Pole, const std::vector<TObiektBazowy*>& p_Cele);

private:
    int FZagniezdzenie = 0;
};

namespace qv {

// ---- primitives of the compact binary form (little-endian)
// A value's bytes as they stand in memory (amd64 is little-endian), or the
// first p_Ile of them.
template <class T>
void ZapiszSurowo(TStream& p_Strumien, const T& p_Wartosc, int64_t p_Ile = sizeof(T))
{
    p_Strumien.WriteBuffer(&p_Wartosc, p_Ile);
}
template <class T>
T CzytajSurowo(TStream& p_Strumien, int64_t p_Ile = sizeof(T))
{
    T v{};
    p_Strumien.ReadBuffer(&v, p_Ile);
    return v;
}
// An extended number is the 10 bytes of the x87 80-bit format.
static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the x87 80-bit format");
constexpr int64_t RozmiarExtended = 10;
// count15: 0..127 in one byte, up to 32767 in two (high byte | 0x80, low byte).
void ZapiszLiczbe15(TStream& p_Strumien, int32_t p_Wartosc);
int32_t CzytajLiczbe15(TStream& p_Strumien);
// count31: up to 0x7FFF in one 16-bit word, else high word | 0x8000, low word.
void ZapiszLiczbe31(TStream& p_Strumien, int32_t p_Wartosc);
int32_t CzytajLiczbe31(TStream& p_Strumien);
// length30: up to 0x3FFF as count15; else byte 3 | 0xC0, byte 2, low word.
void ZapiszDlugosc30(TStream& p_Strumien, int32_t p_Wartosc);
int32_t CzytajDlugosc30(TStream& p_Strumien);
// Strings: length30 and the bytes.
void ZapiszNapisBajty(TStream& p_Strumien, const QByteArray& p_Bajty);
void ZapiszNapisAnsi(TStream& p_Strumien, const QString& p_Tekst);  // strict code page 1250
void ZapiszNapisUTF8(TStream& p_Strumien, const QString& p_Tekst);
// As the writer decides (normalised; 1250 with tzNapisyAnsi, else UTF-8).
void ZapiszNapis(TStream& p_Strumien, const QString& p_Tekst, const TZapisywaczDanych& p_Zapisywacz);
QByteArray CzytajNapisBajty(TStream& p_Strumien);
QString CzytajNapisAnsi(TStream& p_Strumien);
QString CzytajNapisUTF8(TStream& p_Strumien);
// As the reader decides (FOdczytANSI; UTF-8 without a reader), through its cache.
QString CzytajNapis(TStream& p_Strumien, const TOdczytywaczDanych* p_Odczytywacz);
// Exactly p_Ile bytes; the buffer grows only as bytes really arrive, so a
// damaged length cannot make a huge allocation. "Stream read error" short.
QByteArray CzytajBajty(TStream& p_Strumien, int64_t p_Ile);
// Variants have no binary form: "Brak implementacji %s".
[[noreturn]] void ZapiszVariantWStrumieniu(TStream& p_Strumien, const Variant& p_Wartosc);
[[noreturn]] void WczytajVariantZeStrumienia(TStream& p_Strumien, Variant& p_Wartosc);

// A bit of a byte array: set grows it, clear beyond the end does nothing,
// a negative bit does nothing.
void UstawBitTablicy(QByteArray& p_Tablica, int32_t p_Bit, bool p_Ustaw);

// Code page 1250 ↔ ISO-8859-2, byte for byte (the Polish letters differ).
QByteArray Konwertuj1250Na88592(const QByteArray& p_Tekst);
QByteArray Konwertuj88592Na1250(const QByteArray& p_Tekst);

// A document that cannot be right (a number or count beyond what it holds):
// EReadError with the message.
[[noreturn]] void BladDanych(const QString& p_Tresc);

}  // namespace qv

namespace qv {

// The XML and JSON forms join the file entry points (ZapiszWPliku,
// WczytajZPliku) and WczytajZTekstu through these, set by their units'
// start-up routines; a form not set is "Błędne wywołanie".
struct TFormaDokumentu {
    // Writes the document of the object; p_TypZapisu is the whole flags word
    // (tzXMLWierszowy, tzZChwilowymi), p_SzablonXSL the XML stylesheet.
    std::function<void(const TObiektBazowy& p_Obiekt, TStream& p_Strumien, int16_t p_TypZapisu,
                       const QString& p_SzablonXSL)>
        Zapisz;
    // Reads it; false when data were skipped. p_NazwaPliku names the source
    // (empty for a stream or text); p_TypKodowania is the XML encoding assumed
    // until the declaration names one.
    std::function<bool(TObiektBazowy& p_Obiekt, TStream& p_Strumien, const QString& p_NazwaPliku,
                       TTypKodowaniaXML p_TypKodowania, TStringCache* p_StringCache)>
        Wczytaj;
};
// p_Forma is tzXML or tzJSON.
void RejestrujFormeDokumentu(int16_t p_Forma, const TFormaDokumentu& p_Obsluga);

}  // namespace qv
