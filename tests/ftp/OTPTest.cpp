/*
 * Checks a one-time password calculator layer by layer: the 64-bit key from seed, password and
 * count, the six words that encode a key, and the answer to a challenge found inside a server's
 * reply. The table supplies known results for the first two layers, and the reply tests expect
 * words from the same table. A text without a challenge is an ordinary false result, while an
 * unknown method or a challenge with an unusable count is an exception.
 */
#include "IdOTPCalculator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using qv::test::MessageOf;

// One known result. The key and its words are both kept, so that a mistake in the hashing and one
// in the word encoding show up separately.
struct Vector {
    const char* method;
    const char* password;
    const char* seed;
    // Hash steps after the first one: count 0 still hashes seed and password once.
    int count;
    uint64_t key;
    const char* words;
};

// The test vectors of RFC 2289, appendix C.
const Vector kVectors[] = {
    {"md4", "This is a test.", "TeSt", 0, 0xD1854218EBBB0B51ull, "ROME MUG FRED SCAN LIVE LACE"},
    {"md4", "This is a test.", "TeSt", 1, 0x63473EF01CD0B444ull, "CARD SAD MINI RYE COL KIN"},
    {"md4", "This is a test.", "TeSt", 99, 0xC5E612776E6C237Aull, "NOTE OUT IBIS SINK NAVE MODE"},
    {"md4", "AbCdEfGhIjK", "alpha1", 0, 0x50076F47EB1ADE4Eull, "AWAY SEN ROOK SALT LICE MAP"},
    {"md4", "AbCdEfGhIjK", "alpha1", 1, 0x65D20D1949B5F7ABull, "CHEW GRIM WU HANG BUCK SAID"},
    {"md4", "AbCdEfGhIjK", "alpha1", 99, 0xD150C82CCE6F62D1ull, "ROIL FREE COG HUNK WAIT COCA"},
    {"md4", "OTP's are good", "correct", 0, 0x849C79D4F6F55388ull, "FOOL STEM DONE TOOL BECK NILE"},
    {"md4", "OTP's are good", "correct", 1, 0x8C0992FB250847B1ull, "GIST AMOS MOOT AIDS FOOD SEEM"},
    {"md4", "OTP's are good", "correct", 99, 0x3F3BF4B4145FD74Bull, "TAG SLOW NOV MIN WOOL KENO"},
    {"md5", "This is a test.", "TeSt", 0, 0x9E876134D90499DDull, "INCH SEA ANNE LONG AHEM TOUR"},
    {"md5", "This is a test.", "TeSt", 1, 0x7965E05436F5029Full, "EASE OIL FUM CURE AWRY AVIS"},
    {"md5", "This is a test.", "TeSt", 99, 0x50FE1962C4965880ull, "BAIL TUFT BITS GANG CHEF THY"},
    {"md5", "AbCdEfGhIjK", "alpha1", 0, 0x87066DD9644BF206ull, "FULL PEW DOWN ONCE MORT ARC"},
    {"md5", "AbCdEfGhIjK", "alpha1", 1, 0x7CD34C1040ADD14Bull, "FACT HOOF AT FIST SITE KENT"},
    {"md5", "AbCdEfGhIjK", "alpha1", 99, 0x5AA37A81F212146Cull, "BODE HOP JAKE STOW JUT RAP"},
    {"md5", "OTP's are good", "correct", 0, 0xF205753943DE4CF9ull, "ULAN NEW ARMY FUSE SUIT EYED"},
    {"md5", "OTP's are good", "correct", 1, 0xDDCDAC956F234937ull, "SKIM CULT LOB SLAM POE HOWL"},
    {"md5", "OTP's are good", "correct", 99, 0xB203E28FA525BE47ull, "LONG IVY JULY AJAR BOND LEE"},
    {"sha1", "This is a test.", "TeSt", 0, 0xBB9E6AE1979D8FF4ull, "MILT VARY MAST OK SEES WENT"},
    {"sha1", "This is a test.", "TeSt", 1, 0x63D936639734385Bull, "CART OTTO HIVE ODE VAT NUT"},
    {"sha1", "This is a test.", "TeSt", 99, 0x87FEC7768B73CCF9ull, "GAFF WAIT SKID GIG SKY EYED"},
    {"sha1", "AbCdEfGhIjK", "alpha1", 0, 0xAD85F658EBE383C9ull, "LEST OR HEEL SCOT ROB SUIT"},
    {"sha1", "AbCdEfGhIjK", "alpha1", 1, 0xD07CE229B5CF119Bull, "RITE TAKE GELD COST TUNE RECK"},
    {"sha1", "AbCdEfGhIjK", "alpha1", 99, 0x27BC71035AAF3DC6ull, "MAY STAR TIN LYON VEDA STAN"},
    {"sha1", "OTP's are good", "correct", 0, 0xD51F3E99BF8E6F0Bull, "RUST WELT KICK FELL TAIL FRAU"},
    {"sha1", "OTP's are good", "correct", 1, 0x82AEB52D943774E4ull, "FLIT DOSE ALSO MEW DRUM DEFY"},
    {"sha1", "OTP's are good", "correct", 99, 0x4F296A74FE1567ECull, "AURA ALOE HURL WING BERG WAIT"},
};

// Computes the key with the function for the vector's method. Whatever is neither md4 nor md5 goes
// to SHA1, so a new method in the table needs its own branch here. The functions take the seed
// before the password, the reverse of the order in the table.
uint64_t Key(const Vector& v)
{
    const QString method = QString::fromLatin1(v.method);
    const QString seed = QString::fromLatin1(v.seed), password = QString::fromLatin1(v.password);
    if (method == QStringLiteral("md4")) return TIdOTPCalculator::GenerateKeyMD4(seed, password, v.count);
    if (method == QStringLiteral("md5")) return TIdOTPCalculator::GenerateKeyMD5(seed, password, v.count);
    return TIdOTPCalculator::GenerateKeySHA1(seed, password, v.count);
}

TEST(OTPCalculator, Rfc2289TestVectors)
{
    for (const Vector& v : kVectors) {
        // All vectors fail on the same source lines; the trace tells which one it was.
        SCOPED_TRACE(std::string(v.method) + " " + v.password + " " + v.seed + " " + std::to_string(v.count));
        // Both sides go through ToHex, so a failure prints the keys in the notation of the table
        // and not as decimal numbers.
        EXPECT_EQ(TIdOTPCalculator::ToHex(Key(v)), TIdOTPCalculator::ToHex(v.key));
        // Takes the key from the table, not the computed one, so the encoding is judged alone. 64
        // key bits and a 2-bit checksum make 66, which is six words of 11 bits. For
        // 0xD1854218EBBB0B51 the top 11 bits are 11010001100, so the first word is number 1676 of
        // the dictionary, counted from 0.
        EXPECT_EQ(TIdOTPCalculator::ToSixWordFormat(v.key), QString::fromLatin1(v.words));
        EXPECT_EQ(TIdOTPCalculator::GenerateSixWordKey(QString::fromLatin1(v.method), QString::fromLatin1(v.seed),
                                                       QString::fromLatin1(v.password), v.count),
                  QString::fromLatin1(v.words));
    }
}

TEST(OTPCalculator, ChallengeDetection)
{
    // The challenge may stand anywhere in the text, after a reply code or after other words, and
    // further words may follow the seed.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"331 otp-md5 499 ke1234 ext", true},
        {"Response to otp-md4 12 seed required", true},
        {"otp-sha1 5 abc", true},
        {"331 Password required for joe", false},
        {"otp-MD5 499 ke1234", false},  // lower case only
        {"otp-md6 499 ke1234", false},
        {"otp-md5x 499 ke1234", false},  // the whole word counts
        {"OTP-md5 499 ke1234", false},   // "otp-" is case-sensitive
        {"otp- md5 499 ke1234", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TIdOTPCalculator::IsValidOTPString(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(OTPCalculator, AnswersTheChallengeInAReply)
{
    // Shared by all the calls on purpose: the last one has to empty it, so that a failed call
    // leaves no earlier answer behind.
    QString answer;
    // Seeds are case-insensitive: the key is the same for "TeSt" and "test".
    ASSERT_TRUE(TIdOTPCalculator::GenerateSixWordKey(QStringLiteral("331 Response to otp-md5 99 TeSt required."),
                                                     QStringLiteral("This is a test."), answer));
    // The words of the md5 vector with count 99: method, count and seed were all taken from the
    // reply, and the word after the seed was left out.
    EXPECT_EQ(answer, QStringLiteral("BAIL TUFT BITS GANG CHEF THY"));
    // The line break ends the seed. Were "next line" drawn into it, the words would differ from
    // the sha1 vector with count 0.
    ASSERT_TRUE(TIdOTPCalculator::GenerateSixWordKey(QStringLiteral("331 otp-sha1 0 TeSt\r\nnext line"),
                                                     QStringLiteral("This is a test."), answer));
    EXPECT_EQ(answer, QStringLiteral("MILT VARY MAST OK SEES WENT"));
    EXPECT_FALSE(
        TIdOTPCalculator::GenerateSixWordKey(QStringLiteral("331 Password required"), QStringLiteral("x"), answer));
    EXPECT_TRUE(answer.isEmpty());
}

TEST(OTPCalculator, RefusesUnknownMethodsAndHostileCounts)
{
    // Here the method is given by name, without "otp-", and it must be in lower case too.
    EXPECT_THROW(
        TIdOTPCalculator::GenerateSixWordKey(QStringLiteral("MD5"), QStringLiteral("s"), QStringLiteral("p"), 1),
        EIdOTPUnknownMethod);
    // The message is fixed and does not repeat the name that was asked for.
    EXPECT_EQ(MessageOf<EIdOTPUnknownMethod>([] {
                  TIdOTPCalculator::GenerateSixWordKey(QStringLiteral("sha256"), QStringLiteral("s"),
                                                       QStringLiteral("p"), 1);
              }),
              QStringLiteral("Unknown OTP method"));
    QString answer;
    // The count comes from the server and each unit costs one more hash, so a huge one is refused
    // instead of being worked off.
    EXPECT_THROW(
        TIdOTPCalculator::GenerateSixWordKey(QStringLiteral("otp-md5 999999999 seed"), QStringLiteral("p"), answer),
        EIdOTPError);
    // The method is recognised but a word stands where the count belongs. This throws, unlike a
    // reply with no challenge in it, which only returns false.
    EXPECT_THROW(TIdOTPCalculator::GenerateSixWordKey(QStringLiteral("otp-md5 seed"), QStringLiteral("p"), answer),
                 EIdOTPError);
}

}  // namespace
