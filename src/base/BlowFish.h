// The cipher of stored secrets and encrypted files: Blowfish with its
// standard tables, each 8-byte block on its own (two little-endian 32-bit
// halves), a padding that always adds 1 to 8 bytes, a process-wide cache of
// encryptors by key, and the hexadecimal text form of short secrets.
//
// There is no integrity check, so a wrong key is not reliably detected:
// where it is not, decryption returns wrong bytes without an error (short
// secrets fail for most wrong keys, data longer than 256 bytes for none).
// Only malformed input is detected: text of an odd length or with a
// non-hexadecimal character, and a padding count that leaves no data. The
// filler bytes are not checked, a length that is no multiple of 8 is not
// refused, and changed or reordered blocks go unnoticed (docs/secrets.md).
#pragma once

#include "Object.h"
#include "Streams.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>

namespace qv {
class CipherLease;
}

class TSzyfrator : public TObject {
public:
    // A key of 1 to 54 bytes; ERangeError for more (or none). A weak key is
    // retried with "A" to "Z" appended; "Błędny klucz szyfrowania." when every
    // attempt is weak.
    explicit TSzyfrator(const QByteArray& p_Klucz);

    // Pads and encrypts the whole input (from its start) into the output at
    // its position; an empty input writes nothing.
    void SzyfrujStrumien(TStream& p_Wejscie, TStream& p_Wyjscie) const;
    // The same in place; the stream is left at its start.
    void SzyfrujStrumien(TMemoryStream& p_Wejscie) const;
    // Decrypts and unpads the whole input into the output. When the last
    // decrypted byte (the padding count) leaves no data before it, fails with
    // "OdszyfrujStrumien: nie udało się odszyfrować danych." and nothing is
    // written. Nothing else is checked: a wrong key that passes this gives
    // wrong bytes without an error; a trailing partial block stays raw and
    // its last byte counts as the padding count.
    void OdszyfrujStrumien(TStream& p_Wejscie, TStream& p_Wyjscie) const;
    // The same in place; on failure the stream keeps its content.
    void OdszyfrujStrumien(TMemoryStream& p_Wejscie) const;

    // Operations using this encryptor now; a busy one is never freed.
    int TrwaSzyfrowanie() const { return FTrwaSzyfrowanie.load(); }
    // Whether the key passed the weak-key test at the first attempt.
    bool SilnyKlucz() const { return FSilnyKlucz; }

    QString ClassName() const override { return QStringLiteral("TSzyfrator"); }

    // Pads and encrypts bytes; decrypts and unpads them (raising as above,
    // with the bytes left as they were).
    QByteArray SzyfrujDane(const QByteArray& p_Dane) const;
    QByteArray OdszyfrujDane(const QByteArray& p_Dane) const;

private:
    friend class qv::CipherLease;

    struct TBoxes {
        uint32_t PBox[34];
        uint32_t SBox[4][256];
    };

    uint32_t F(uint32_t x) const;
    void SzyfrujBlok(uint32_t& p_L, uint32_t& p_P) const;
    void OdszyfrujBlok(uint32_t& p_L, uint32_t& p_P) const;
    bool UstawKlucz(const QByteArray& p_Klucz);
    static void DopelnijDane(QByteArray& p_Dane);

    TBoxes FBoxes;
    std::atomic<int> FTrwaSzyfrowanie{0};
    bool FSilnyKlucz = false;
};

namespace qv {

// An encryptor of the cache in use: raised when handed out, lowered when the
// lease ends, so that a trim or the teardown never frees it meanwhile.
class CipherLease {
public:
    CipherLease() = default;
    // Counts the encryptor as busy.
    explicit CipherLease(TSzyfrator* cipher);
    CipherLease(CipherLease&& other) noexcept : FCipher(other.FCipher) { other.FCipher = nullptr; }
    CipherLease& operator=(CipherLease&& other) noexcept;
    CipherLease(const CipherLease&) = delete;
    CipherLease& operator=(const CipherLease&) = delete;
    ~CipherLease() { Release(); }

    TSzyfrator* get() const { return FCipher; }
    TSzyfrator* operator->() const { return FCipher; }
    TSzyfrator& operator*() const { return *FCipher; }
    void Release();

private:
    TSzyfrator* FCipher = nullptr;
};

// How many encryptors the key list holds (the default one not counted).
int CachedCipherCount();

}  // namespace qv

// The cached encryptor of the key (its first 255 bytes; an empty key means
// the default key), already counted as busy until the lease ends.
qv::CipherLease DajSzyfrator(const QByteArray& p_Klucz);
// Past 64 keys, frees every idle encryptor but the one looked up last.
void OczyscPamiecSzyfratorow();
// Encrypt or decrypt a memory stream in place with the key's encryptor.
void SzyfrujStrumienPamieci(TMemoryStream& p_Strumien, const QByteArray& p_Klucz);
void OdszyfrujStrumienPamieci(TMemoryStream& p_Strumien, const QByteArray& p_Klucz);
// The encrypted bytes as upper-case hexadecimal text.
QString SzyfrujBufor(const void* p_Bufor, int64_t p_Ile, const QByteArray& p_Klucz);
QString SzyfrujTekst(const QByteArray& p_Tekst, const QByteArray& p_Klucz);
// The plaintext of hexadecimal text: code page 1250 bytes, or UTF-16 when the
// text begins with "@". "DeszyfrujTekst : Odd" for an odd digit count,
// "DeszyfrujTekst: " and the character for one that is no digit, then the
// padding count failure of OdszyfrujDane. A wrong key is not detected.
QString DeszyfrujTekst(const QString& p_Tekst, const QByteArray& p_Klucz);
// The key used for an empty key: the parameter "KluczDomyslny" of the INI
// file when it is set, else 30 bytes built at run time (docs/secrets.md).
QByteArray ZbudujDomyslnyKlucz();
// Frees the cache, waiting for busy encryptors; for the program's end.
void ZwolnijSzyfratory();
