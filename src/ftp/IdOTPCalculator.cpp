/*
 * Answers a one-time password challenge: the text after "otp-" is split into algorithm, count and
 * seed, the seed and password are hashed to a 64-bit key, and the key is written as six dictionary
 * words. The public key functions differ only in the algorithm they hand to one shared routine,
 * which hashes, folds the digest to 8 bytes and feeds those back in for each count. Nothing is
 * kept between calls but the OpenSSL context for MD4, made at its first use.
 */
#include "IdOTPCalculator.h"

#include <QStringList>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace {

enum class Algorithm { MD4, MD5, SHA1 };

// MD4 lives in OpenSSL's legacy provider; it is loaded into a context of our
// own so that the rest of the process keeps the default algorithms only.
OSSL_LIB_CTX* LegacyContext()
{
    // A function-local static is set up once, even when several threads arrive together, and this
    // one stays loaded until the process ends.
    static OSSL_LIB_CTX* const context = [] {
        OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(c, "legacy");
        // Once a provider is loaded by hand, OpenSSL no longer adds the default one to that
        // context by itself, hence the second load.
        OSSL_PROVIDER_load(c, "default");
        return c;
    }();
    return context;
}

// Fetches the algorithm once and keeps it for all rounds of a key. It owns the fetched reference
// and frees it, so a copy would free it twice; copying is therefore deleted.
struct Digest {
    explicit Digest(Algorithm a)
    {
        switch (a) {
        case Algorithm::MD4: md = EVP_MD_fetch(LegacyContext(), "MD4", nullptr); break;
        case Algorithm::MD5: md = EVP_MD_fetch(nullptr, "MD5", nullptr); break;
        case Algorithm::SHA1: md = EVP_MD_fetch(nullptr, "SHA1", nullptr); break;
        }
        if (!md) throw EIdOTPError(QStringLiteral("The OTP hash algorithm is not available."));
    }
    ~Digest() { EVP_MD_free(md); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    // The caller's buffer must hold the whole digest: 16 bytes for MD4 and MD5, 20 for SHA1.
    // GenerateKey passes EVP_MAX_MD_SIZE bytes, enough for any of them.
    unsigned Hash(const unsigned char* data, size_t size, unsigned char* out) const
    {
        unsigned len = 0;
        if (EVP_Digest(data, size, out, &len, md, nullptr) != 1)
            throw EIdOTPError(QStringLiteral("The OTP hash failed."));
        return len;
    }

    EVP_MD* md = nullptr;
};

// Folds a digest to 64 bits, as the algorithm's rule says, as 8 bytes in the
// order the next round hashes them.
void Fold(Algorithm a, const unsigned char* d, unsigned char out[8])
{
    // MD4 and MD5 give 16 bytes, so the second half is XORed onto the first.
    if (a != Algorithm::SHA1) {
        for (int i = 0; i < 8; ++i) out[i] = d[i] ^ d[i + 8];
        return;
    }
    // SHA1 gives 20 bytes, read here as five words with the lowest byte first. They are written
    // back highest byte first, which reverses the bytes inside each word: out[0] is d[3] ^ d[11] ^
    // d[19], and out[4] is d[7] ^ d[15].
    auto word = [d](int k) {
        return uint32_t(d[4 * k]) | uint32_t(d[4 * k + 1]) << 8 | uint32_t(d[4 * k + 2]) << 16 |
               uint32_t(d[4 * k + 3]) << 24;
    };
    const uint32_t high = word(0) ^ word(2) ^ word(4);
    const uint32_t low = word(1) ^ word(3);
    for (int i = 0; i < 4; ++i) {
        out[i] = uint8_t(high >> (24 - 8 * i));
        out[4 + i] = uint8_t(low >> (24 - 8 * i));
    }
}

// The first hash is not part of the count: a count of 0 gives the folded hash of seed and
// password, and a count of 2 hashes three times in all. A negative count raises, as does one above
// MaxCount.
uint64_t GenerateKey(Algorithm a, const QString& seed, const QString& password, int count)
{
    if (a == Algorithm::MD4) qv::CheckFipsAllows(QStringLiteral("MD4"));
    if (a == Algorithm::MD5) qv::CheckFipsAllows(QStringLiteral("MD5"));
    if (count < 0 || count > TIdOTPCalculator::MaxCount)
        throw EIdOTPError(QStringLiteral("Invalid OTP sequence count %1.").arg(count));
    // The case of the seed does not matter, that of the password does. The seed must come first,
    // or the key differs from the server's.
    const QByteArray input = qv::AsciiBytes(seed.toLower() + password);

    const Digest digest(a);
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned char folded[8];
    digest.Hash(reinterpret_cast<const unsigned char*>(input.constData()), size_t(input.size()), d);
    Fold(a, d, folded);
    for (int i = 0; i < count; ++i) {
        digest.Hash(folded, sizeof folded, d);
        Fold(a, d, folded);
    }
    // The first folded byte ends in the top bits (56 to 63) of the key; ToSixWordFormat and ToHex
    // rely on this order.
    uint64_t key = 0;
    for (const unsigned char b : folded) key = key << 8 | b;
    return key;
}

// The words after "otp-": algorithm, count, seed.
QStringList ChallengeWords(const QString& text, qsizetype otp)
{
    QStringList words;
    QString word;
    for (const QChar c : QStringView(text).mid(otp + 4)) {
        // Blanks and control characters, line ends included, all separate words, and a run of them
        // makes no empty word. "otp-md5 499 ke1234 ext" gives "md5", "499" and "ke1234"; what
        // follows the seed is ignored.
        if (c.unicode() <= 32) {
            if (!word.isEmpty()) words.append(word);
            word.clear();
            if (words.size() == 3) break;
        } else {
            word += c;
        }
    }
    // A text that ends right after a word has no blank to close it, so that word is added here.
    if (!word.isEmpty() && words.size() < 3) words.append(word);
    return words;
}

}  // namespace

bool TIdOTPCalculator::IsValidOTPString(const QString& text)
{
    const qsizetype otp = text.indexOf(QStringLiteral("otp-"));
    if (otp < 0) return false;
    const QStringList words = ChallengeWords(text, otp);
    // ChallengeWords skips leading blanks, so "otp- md5" also yields "md5"; the startsWith test
    // refuses it. Count and seed are not looked at here.
    if (words.isEmpty() || !text.mid(otp + 4).startsWith(words[0])) return false;
    return words[0] == QStringLiteral("md4") || words[0] == QStringLiteral("md5") || words[0] == QStringLiteral("sha1");
}

bool TIdOTPCalculator::GenerateSixWordKey(const QString& challenge, const QString& password, QString& answer)
{
    // Cleared first, so that the answer is also empty when a later step raises.
    answer.clear();
    const qsizetype otp = challenge.indexOf(QStringLiteral("otp-"));
    if (otp < 0) return false;
    const QStringList words = ChallengeWords(challenge, otp);
    // The count is read only when all three words are there; a missing word and a count that is no
    // number raise the same error. A negative number passes here and is refused in GenerateKey.
    bool ok = words.size() == 3;
    const int count = ok ? words[1].toInt(&ok) : 0;
    if (!ok) throw EIdOTPError(QStringLiteral("Invalid OTP challenge."));
    answer = GenerateSixWordKey(words[0], words[2], password, count);
    return true;
}

QString TIdOTPCalculator::GenerateSixWordKey(const QString& method, const QString& seed, const QString& password,
                                             int count)
{
    if (method == QStringLiteral("md4")) return ToSixWordFormat(GenerateKeyMD4(seed, password, count));
    if (method == QStringLiteral("md5")) return ToSixWordFormat(GenerateKeyMD5(seed, password, count));
    if (method == QStringLiteral("sha1")) return ToSixWordFormat(GenerateKeySHA1(seed, password, count));
    throw EIdOTPUnknownMethod(QStringLiteral("Unknown OTP method"));
}

uint64_t TIdOTPCalculator::GenerateKeyMD4(const QString& seed, const QString& password, int count)
{
    return GenerateKey(Algorithm::MD4, seed, password, count);
}

uint64_t TIdOTPCalculator::GenerateKeyMD5(const QString& seed, const QString& password, int count)
{
    return GenerateKey(Algorithm::MD5, seed, password, count);
}

uint64_t TIdOTPCalculator::GenerateKeySHA1(const QString& seed, const QString& password, int count)
{
    return GenerateKey(Algorithm::SHA1, seed, password, count);
}

QString TIdOTPCalculator::ToSixWordFormat(uint64_t key)
{
    // The checksum adds the 32 two-bit pairs of the key; only its lowest two bits are used.
    unsigned checksum = 0;
    for (int i = 0; i < 64; i += 2) checksum += unsigned(key >> i) & 3u;
    // The 64 key bits and 2 checksum bits make 66, six indexes of 11 bits each, so none can pass
    // 2047. The last takes the 9 remaining key bits and the checksum: for key 1 the sum is 1, the
    // first five indexes are 0 and the last is 1 << 2 | 1 = 5.
    const unsigned index[6] = {unsigned(key >> 53) & 0x7FF, unsigned(key >> 42) & 0x7FF,
                               unsigned(key >> 31) & 0x7FF, unsigned(key >> 20) & 0x7FF,
                               unsigned(key >> 9) & 0x7FF,  (unsigned(key) & 0x1FF) << 2 | (checksum & 3)};
    QStringList words;
    for (const unsigned i : index) words.append(QString::fromLatin1(OTP_DICTIONARY[i]));
    return words.join(u' ');
}

// Padded with zeros on the left: 0x1F gives "000000000000001F".
QString TIdOTPCalculator::ToHex(uint64_t key) { return QStringLiteral("%1").arg(key, 16, 16, QChar(u'0')).toUpper(); }
