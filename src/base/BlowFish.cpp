/*
 * Encrypts and decrypts byte strings, streams and hexadecimal texts with Blowfish, and shares
 * key-expanded encryptors across the process. The free functions go through ZSzyfratorem:
 * DajSzyfrator finds or builds the encryptor under the cache lock and returns a lease, the work
 * runs without that lock, and the trim follows once the lease has ended. The busy count raised by
 * the lease keeps the trim and the teardown from freeing an encryptor in use. An encryptor's
 * tables change only in its constructor, so several threads may work with the same one.
 */
#include "BlowFish.h"

#include "BlowFishTables.h"
#include "Clock.h"
#include "Exceptions.h"
#include "QVFunIO.h"
#include "QVFunUTF8.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The 16 rounds take one subkey each and two more are mixed in at the end, hence the 18 subkeys
// written as LiczbaRund + 2 below.
constexpr int LiczbaRund = 16;
constexpr qsizetype MaksDlugoscKlucza = 255;
constexpr size_t MaksLiczbaSzyfratorow = 64;

const QString BladOdszyfrowania = QStringLiteral("OdszyfrujStrumien: nie udało się odszyfrować danych.");

[[noreturn]] void BladZakresu() { throw ERangeError(QStringLiteral("Range check error")); }

uint32_t CzytajSlowo(const char* p)
{
    // Read as unsigned, since a signed byte from 0x80 up would spread its sign into the higher
    // bits. The bytes 01 02 03 04 give 0x04030201.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void ZapiszSlowo(char* p, uint32_t w)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(w >> (8 * i));
}

bool MaPowtorzenia(const uint32_t (&box)[256])
{
    // Sorting a copy brings equal values next to each other while the box keeps its order, on
    // which the cipher depends.
    uint32_t sorted[256];
    std::copy(std::begin(box), std::end(box), sorted);
    std::sort(std::begin(sorted), std::end(sorted));
    return std::adjacent_find(std::begin(sorted), std::end(sorted)) != std::end(sorted);
}

// Puts the bytes into a memory stream as its whole content, never writing
// into memory that the stream does not own, and leaves it at its start.
void ZastapZawartosc(TMemoryStream& stream, const QByteArray& bytes)
{
    // Decrypted data is shorter than its ciphertext, so without emptying the stream first the old
    // tail would stay behind.
    stream.SetSize(0);
    stream.SetPosition(0);
    stream.WriteBytes(bytes);
    stream.SetPosition(0);
}

QByteArray ZawartoscStrumienia(TStream& stream)
{
    // The whole stream is taken, wherever the caller left its position.
    stream.SetPosition(0);
    return stream.ReadBytes();
}

}  // namespace

// ---------------------------------------------------------------- TSzyfrator

TSzyfrator::TSzyfrator(const QByteArray& p_Klucz)
{
    if (p_Klucz.size() > MaksDlugoscKlucza) BladZakresu();
    // The standard table fills only the first 18 entries; the rest stay zero and no round reads
    // them.
    std::fill(std::begin(FBoxes.PBox), std::end(FBoxes.PBox), 0u);
    std::copy(std::begin(qv::BlowfishInitialP), std::end(qv::BlowfishInitialP), FBoxes.PBox);
    std::memcpy(FBoxes.SBox, qv::BlowfishInitialS, sizeof FBoxes.SBox);

    // Records the first attempt only: it stays false when a lettered variant below succeeds.
    FSilnyKlucz = UstawKlucz(p_Klucz);
    if (FSilnyKlucz) return;
    // Each retry works on the tables the previous attempt left, so a reader
    // must repeat exactly this sequence.
    QByteArray wariant = p_Klucz + 'A';
    for (char litera = 'A'; litera <= 'Z'; ++litera) {
        // The letter replaces the previous one, so the attempts after "key" are "keyA", "keyB" and
        // so on, each one byte longer than the key.
        wariant[wariant.size() - 1] = litera;
        if (UstawKlucz(wariant)) return;
    }
    throw Exception(QStringLiteral("Błędny klucz szyfrowania."));
}

uint32_t TSzyfrator::F(uint32_t x) const
{
    const auto& s = FBoxes.SBox;
    // Each byte of the word, highest first, selects an entry in its own box: 0x01020304 reads
    // s[0][1], s[1][2], s[2][3] and s[3][4]. The additions wrap modulo 2^32, which the cipher
    // relies on.
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

void TSzyfrator::SzyfrujBlok(uint32_t& p_L, uint32_t& p_P) const
{
    uint32_t l = p_L, r = p_P;
    for (int i = 0; i < LiczbaRund; ++i) {
        l ^= FBoxes.PBox[i];
        r ^= F(l);
        std::swap(l, r);
    }
    // Undoes the swap made after the last round, so that the two remaining subkeys meet the right
    // halves.
    std::swap(l, r);
    r ^= FBoxes.PBox[LiczbaRund];
    l ^= FBoxes.PBox[LiczbaRund + 1];
    p_L = l;
    p_P = r;
}

void TSzyfrator::OdszyfrujBlok(uint32_t& p_L, uint32_t& p_P) const
{
    uint32_t l = p_L, r = p_P;
    // The same steps as in SzyfrujBlok with the subkeys in reverse, 17 down to 2 here and then 1
    // and 0. F needs no inverse, because XORing the same value twice cancels it.
    for (int i = LiczbaRund + 1; i > 1; --i) {
        l ^= FBoxes.PBox[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= FBoxes.PBox[1];
    l ^= FBoxes.PBox[0];
    p_L = l;
    p_P = r;
}

// Expands the key into the current tables and returns false when a box ends up with a repeated
// value, the mark of a weak key. The tables stay changed in that case too, and the constructor's
// next attempt builds on them.
bool TSzyfrator::UstawKlucz(const QByteArray& p_Klucz)
{
    const qsizetype n = p_Klucz.size();
    // Key bytes past index 53 have no place in the schedule; stop before
    // anything changes.
    if (n == 0 || n > 54) BladZakresu();
    const auto* k = reinterpret_cast<const unsigned char*>(p_Klucz.constData());
    // The key is repeated over 72 bytes and XORed into the 18 subkeys, high byte first. With the
    // key "abc", subkey 0 takes a, b, c, a and subkey 1 takes b, c, a, b.
    for (int i = 0; i < 4 * (LiczbaRund + 2); ++i) FBoxes.PBox[i / 4] ^= uint32_t(k[i % n]) << (8 * (3 - i % 4));

    // The block is never reset: each result is the input of the next encryption, which already
    // uses the entries replaced so far. The order, subkeys first and then boxes 0 to 3, is
    // therefore part of the result. It takes 9 + 512 = 521 block encryptions, which is why
    // encryptors are cached.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < LiczbaRund + 2; i += 2) {
        SzyfrujBlok(l, r);
        FBoxes.PBox[i] = l;
        FBoxes.PBox[i + 1] = r;
    }
    for (auto& box : FBoxes.SBox) {
        for (int i = 0; i < 256; i += 2) {
            SzyfrujBlok(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
    for (const auto& box : FBoxes.SBox)
        if (MaPowtorzenia(box)) return false;
    return true;
}

void TSzyfrator::DopelnijDane(QByteArray& p_Dane)
{
    const qsizetype s = p_Dane.size();
    if (s == 0) return;
    // Leaves room for the count byte at the end. 5 bytes get 2 fillers and the count 2, making 8;
    // 7 bytes get 8 fillers and the count 8, making 16.
    const int n = 8 - static_cast<int>((s + 1) % 8);
    p_Dane.append(n, '\x01');
    p_Dane.append(static_cast<char>(n));
}

QByteArray TSzyfrator::SzyfrujDane(const QByteArray& p_Dane) const
{
    QByteArray dane = p_Dane;
    DopelnijDane(dane);
    char* p = dane.data();
    // After the padding the size is a multiple of 8, so the loop leaves no byte unencrypted.
    for (qsizetype i = 0; i + 8 <= dane.size(); i += 8) {
        uint32_t l = CzytajSlowo(p + i), r = CzytajSlowo(p + i + 4);
        SzyfrujBlok(l, r);
        ZapiszSlowo(p + i, l);
        ZapiszSlowo(p + i + 4, r);
    }
    return dane;
}

QByteArray TSzyfrator::OdszyfrujDane(const QByteArray& p_Dane) const
{
    const qsizetype s = p_Dane.size();
    if (s == 0) return QByteArray();
    QByteArray dane = p_Dane;
    char* p = dane.data();
    // a trailing partial block stays as it is
    for (qsizetype i = 0; i + 8 <= s; i += 8) {
        uint32_t l = CzytajSlowo(p + i), r = CzytajSlowo(p + i + 4);
        OdszyfrujBlok(l, r);
        ZapiszSlowo(p + i, l);
        ZapiszSlowo(p + i + 4, r);
    }
    // Takes off the fillers and the count byte itself: 8 bytes ending in 2 leave 8 - 2 - 1 = 5.
    // The count is read as unsigned, so it ranges from 0 to 255.
    const qsizetype reszta = s - static_cast<unsigned char>(dane[s - 1]) - 1;
    // With a weak key too: handing back the ciphertext would pass it off as
    // the plaintext.
    if (reszta <= 0) throw Exception(BladOdszyfrowania);
    dane.truncate(reszta);
    return dane;
}

void TSzyfrator::SzyfrujStrumien(TStream& p_Wejscie, TStream& p_Wyjscie) const
{
    p_Wyjscie.WriteBytes(SzyfrujDane(ZawartoscStrumienia(p_Wejscie)));
}

void TSzyfrator::SzyfrujStrumien(TMemoryStream& p_Wejscie) const
{
    ZastapZawartosc(p_Wejscie, SzyfrujDane(p_Wejscie.ToBytes()));
}

void TSzyfrator::OdszyfrujStrumien(TStream& p_Wejscie, TStream& p_Wyjscie) const
{
    p_Wyjscie.WriteBytes(OdszyfrujDane(ZawartoscStrumienia(p_Wejscie)));
}

void TSzyfrator::OdszyfrujStrumien(TMemoryStream& p_Wejscie) const
{
    // The argument is computed before ZastapZawartosc starts, so an exception from OdszyfrujDane
    // comes before the stream is emptied.
    ZastapZawartosc(p_Wejscie, OdszyfrujDane(p_Wejscie.ToBytes()));
}

// ---------------------------------------------------------------- the cache

namespace {

// The encryptor is held by pointer so that its address stays the same when the vector moves its
// entries; leases keep that address across inserts and erasures.
struct TWpis {
    QByteArray klucz;
    std::unique_ptr<TSzyfrator> szyfrator;
};

struct TPamiecSzyfratorow {
    std::mutex lock;
    // Ascending by the key's bytes: keys that differ in any byte are
    // different keys, whatever a collation thinks of them.
    std::vector<TWpis> lista;
    // Position in the list of the key looked up last, which the trim spares. It has to follow
    // whenever an entry before it is erased.
    size_t ostatniIndeks = 0;
    // Kept outside the list, so it neither counts towards the limit nor gets trimmed.
    std::unique_ptr<TSzyfrator> domyslny;
};

TPamiecSzyfratorow& Pamiec()
{
    static TPamiecSzyfratorow pamiec;
    return pamiec;
}

// Runs an operation with the key's encryptor; trims only after success.
template <class Op>
auto ZSzyfratorem(const QByteArray& klucz, Op op)
{
    // The inner lambda ends the lease before the trim, so this encryptor is no longer busy there.
    // If the operation throws, the trim is skipped.
    auto wynik = [&] {
        qv::CipherLease szyfrator = DajSzyfrator(klucz);
        return op(*szyfrator);
    }();
    OczyscPamiecSzyfratorow();
    return wynik;
}

}  // namespace

namespace qv {

CipherLease::CipherLease(TSzyfrator* cipher) : FCipher(cipher)
{
    if (FCipher) FCipher->FTrwaSzyfrowanie.fetch_add(1);
}

CipherLease& CipherLease::operator=(CipherLease&& other) noexcept
{
    // Without this check a self-move would release the encryptor and lose it. Otherwise the busy
    // count passes along with the pointer, neither raised nor lowered.
    if (this != &other) {
        Release();
        FCipher = other.FCipher;
        other.FCipher = nullptr;
    }
    return *this;
}

void CipherLease::Release()
{
    if (FCipher) FCipher->FTrwaSzyfrowanie.fetch_sub(1);
    // Clearing the pointer makes a second Release, such as the destructor's, do nothing.
    FCipher = nullptr;
}

int CachedCipherCount()
{
    TPamiecSzyfratorow& p = Pamiec();
    std::lock_guard<std::mutex> guard(p.lock);
    return static_cast<int>(p.lista.size());
}

}  // namespace qv

qv::CipherLease DajSzyfrator(const QByteArray& p_Klucz)
{
    // The cut only bounds the cache key: UstawKlucz still refuses what is longer than 54 bytes.
    const QByteArray klucz = p_Klucz.left(MaksDlugoscKlucza);
    TPamiecSzyfratorow& p = Pamiec();
    std::lock_guard<std::mutex> guard(p.lock);
    TSzyfrator* szyfrator;
    if (klucz.isEmpty()) {
        // Built at the first use of an empty key. If building throws, the pointer stays empty and
        // the next call tries again.
        if (!p.domyslny) p.domyslny = std::make_unique<TSzyfrator>(ZbudujDomyslnyKlucz());
        szyfrator = p.domyslny.get();
    } else {
        auto it = std::lower_bound(p.lista.begin(), p.lista.end(), klucz,
                                   [](const TWpis& w, const QByteArray& k) { return w.klucz < k; });
        // Also right for a new key, which is inserted at this very position. The encryptor is
        // built before the insertion, so a refused key adds no entry.
        p.ostatniIndeks = static_cast<size_t>(it - p.lista.begin());
        if (it == p.lista.end() || it->klucz != klucz)
            it = p.lista.insert(it, TWpis{klucz, std::make_unique<TSzyfrator>(klucz)});
        szyfrator = it->szyfrator.get();
    }
    // The lease is made while the lock is still held, so no trim can free the encryptor between
    // the lookup and the raised count.
    return qv::CipherLease(szyfrator);
}

void OczyscPamiecSzyfratorow()
{
    TPamiecSzyfratorow& p = Pamiec();
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.lista.size() <= MaksLiczbaSzyfratorow) return;
    // Going from the end, an erasure moves only entries already visited.
    for (size_t i = p.lista.size(); i-- > 0;) {
        if (i == p.ostatniIndeks || p.lista[i].szyfrator->TrwaSzyfrowanie() != 0) continue;
        p.lista.erase(p.lista.begin() + static_cast<std::ptrdiff_t>(i));
        // The spared entry has moved down by one: erasing index 3 turns 10 into 9.
        if (i < p.ostatniIndeks) --p.ostatniIndeks;
    }
}

// Holds the lock to the end, so no new lease can be handed out while it waits. Each pass frees
// what has become idle. The calling thread must hold no lease itself, or the wait would not end.
void ZwolnijSzyfratory()
{
    TPamiecSzyfratorow& p = Pamiec();
    std::lock_guard<std::mutex> guard(p.lock);
    // Busy encryptors are released without the lock, so waiting here is safe.
    for (;;) {
        for (size_t i = p.lista.size(); i-- > 0;)
            if (p.lista[i].szyfrator->TrwaSzyfrowanie() == 0)
                p.lista.erase(p.lista.begin() + static_cast<std::ptrdiff_t>(i));
        if (p.lista.empty()) break;
        qv::Clock().Sleep(100);
    }
    p.ostatniIndeks = 0;
    if (p.domyslny) {
        while (p.domyslny->TrwaSzyfrowanie() != 0) qv::Clock().Sleep(100);
        p.domyslny.reset();
    }
}

void SzyfrujStrumienPamieci(TMemoryStream& p_Strumien, const QByteArray& p_Klucz)
{
    ZSzyfratorem(p_Klucz, [&](const TSzyfrator& s) {
        s.SzyfrujStrumien(p_Strumien);
        // ZSzyfratorem stores the operation's result, so an operation with nothing to return gives
        // 0.
        return 0;
    });
}

void OdszyfrujStrumienPamieci(TMemoryStream& p_Strumien, const QByteArray& p_Klucz)
{
    ZSzyfratorem(p_Klucz, [&](const TSzyfrator& s) {
        s.OdszyfrujStrumien(p_Strumien);
        return 0;
    });
}

QString SzyfrujBufor(const void* p_Bufor, int64_t p_Ile, const QByteArray& p_Klucz)
{
    // A negative length counts as zero. The key is looked up even for empty data, so a refused key
    // raises here, whereas SzyfrujTekst returns for an empty text before looking at it.
    const QByteArray dane(static_cast<const char*>(p_Bufor), static_cast<qsizetype>(std::max<int64_t>(p_Ile, 0)));
    const QByteArray szyfr = ZSzyfratorem(p_Klucz, [&](const TSzyfrator& s) { return s.SzyfrujDane(dane); });
    return QString::fromLatin1(szyfr.toHex().toUpper());
}

QString SzyfrujTekst(const QByteArray& p_Tekst, const QByteArray& p_Klucz)
{
    if (p_Tekst.isEmpty()) return QString();
    return SzyfrujBufor(p_Tekst.constData(), p_Tekst.size(), p_Klucz);
}

QString DeszyfrujTekst(const QString& p_Tekst, const QByteArray& p_Klucz)
{
    if (p_Tekst.isEmpty()) return QString();
    const bool unicode = p_Tekst[0] == u'@';
    // The "@" mark is not a digit: it is left out of the parity check and of the conversion.
    const qsizetype start = unicode ? 1 : 0;
    if ((p_Tekst.size() - start) % 2 != 0) throw Exception(QStringLiteral("DeszyfrujTekst : Odd"));

    auto wartosc = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') return u - u'0';
        if (u >= u'A' && u <= u'F') return u - u'A' + 10;
        if (u >= u'a' && u <= u'f') return u - u'a' + 10;
        throw Exception(QStringLiteral("DeszyfrujTekst: ") + c);
    };
    QByteArray dane;
    // Two digits make a byte, the high half first: "4F" gives 4 * 16 + 15 = 79.
    dane.reserve((p_Tekst.size() - start) / 2);
    for (qsizetype i = start; i < p_Tekst.size(); i += 2)
        dane.append(static_cast<char>(wartosc(p_Tekst[i]) << 4 | wartosc(p_Tekst[i + 1])));

    const QByteArray jawne = ZSzyfratorem(p_Klucz, [&](const TSzyfrator& s) { return s.OdszyfrujDane(dane); });
    if (!unicode) return KonwertujPolskiAnsiNaUnicode(jawne);
    // Two bytes make a unit, low byte first: 41 01 becomes U+0141. An odd last byte is not used.
    QString wynik(jawne.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < wynik.size(); ++i)
        wynik[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(jawne[2 * i]) |
                                               static_cast<unsigned char>(jawne[2 * i + 1]) << 8));
    return wynik;
}

QByteArray ZbudujDomyslnyKlucz()
{
    // An installation may set its own key; only from the INI file, since a
    // command line is visible to every user of the machine.
    QString ustawienie;
    if (DajParametrZPlikuIni(QStringLiteral("KluczDomyslny"), ustawienie)) {
        bool zastapiono = false;
        // A replaced character is refused below, since different settings could otherwise turn
        // into the same key.
        const QByteArray klucz = KonwertujNaPolskiAnsiZZamiennikiem(ustawienie, u'?', zastapiono);
        // the message never shows the value
        if (zastapiono || klucz.size() > 54)
            throw Exception(QStringLiteral("Parametr KluczDomyslny: od 1 do 54 znaków strony kodowej 1250."));
        return klucz;
    }
    // Three pieces of ten bytes; the middle one is never written out whole.
    static const char pierwszy[] = "Qv#Blw-7kR";
    static const char maskaA[] = "t8Lm!Wq2Zp";
    static const char maskaB[] = "X0c$Hf5nEa";
    static const char maskaC[] = "9gU*jS3rYd";
    static const char ostatni[] = "oD6%Tz1sKw";
    QByteArray klucz(pierwszy, 10);
    // Each middle byte is the XOR of the three masks at that index. Changing any piece changes the
    // default key, and data encrypted with the old one no longer decrypts.
    for (int i = 0; i < 10; ++i) klucz.append(static_cast<char>(maskaA[i] ^ maskaB[i] ^ maskaC[i]));
    klucz.append(ostatni, 10);
    return klucz;
}
