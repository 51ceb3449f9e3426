#include "BlowFish.h"

#include "Exceptions.h"
#include "QVFunUTF8.h"
#include "TestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using qv::test::FromHex;
using qv::test::Hex;
using qv::test::MessageOf;

// Our blocks are two little-endian halves; the published vectors are
// big-endian, so each four-byte half is reversed.
QByteArray SwapHalves(const QByteArray& block)
{
    QByteArray out = block;
    std::reverse(out.begin(), out.begin() + 4);
    std::reverse(out.begin() + 4, out.end());
    return out;
}

const QString kFailed = QStringLiteral("OdszyfrujStrumien: nie udało się odszyfrować danych.");

// Keys found by searching: this one fails the weak-key test at the first
// attempt and passes with "A" appended; the 54-byte one is weak too, so its
// first variant has 55 bytes.
const QByteArray kWeakKey("zuthawyy");
const QByteArray kWeakKey54("dlczxrgsrkwbfzedwfmoxqgqbtmpvwgfbqxnfczuxyvjexwjqlwlpt");

QByteArray Key54()
{
    QByteArray k;
    for (int i = 1; i <= 54; ++i) k.append(static_cast<char>(i));
    return k;
}

// 8-byte blocks that do not decrypt to a padded plaintext under the key.
QByteArray UnpaddableBlock(const TSzyfrator& s)
{
    for (uint32_t i = 1;; ++i) {
        QByteArray block(8, '\0');
        for (int b = 0; b < 4; ++b) block[b] = static_cast<char>(i >> (8 * b));
        try {
            s.OdszyfrujDane(block);
        } catch (const Exception&) {
            return block;
        }
    }
}

TEST(BlowFish, PublishedVectors)
{
    struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const auto& c : cases) {
        const TSzyfrator s(FromHex(c.key));
        ASSERT_TRUE(s.SilnyKlucz()) << c.key;
        // eight bytes of plaintext make two blocks: the data, then the padding
        const QByteArray out = s.SzyfrujDane(SwapHalves(FromHex(c.plain)));
        ASSERT_EQ(out.size(), 16);
        EXPECT_EQ(SwapHalves(out.left(8)).toHex().toUpper(), QByteArray(c.cipher)) << c.key;
    }
}

TEST(BlowFish, PaddingAddsOneToEightBytes)
{
    const TSzyfrator s("abc");
    struct {
        const char* plain;
        const char* padded;
    } cases[] = {
        {"616263", "6162630101010104"},
        {"61626364656667",
         "61626364656667"
         "0101010101010101"
         "08"},
        {"01", "0101010101010106"},
        {"010203040506", "0102030405060101"},
        {"0102030405060708", "01020304050607080101010101010107"},
    };
    for (const auto& c : cases) {
        // the padded plaintext enciphered block by block is what the cipher gives
        const QByteArray padded = FromHex(c.padded);
        EXPECT_EQ(s.SzyfrujDane(FromHex(c.plain)), s.SzyfrujDane(padded).left(padded.size())) << c.plain;
    }
    EXPECT_TRUE(s.SzyfrujDane(QByteArray()).isEmpty());
    EXPECT_TRUE(s.OdszyfrujDane(QByteArray()).isEmpty());
}

TEST(BlowFish, EveryLengthRoundTrips)
{
    const TSzyfrator s("TestKey");
    QByteArray plain;
    for (int n = 1; n <= 40; ++n) {
        // plaintexts that end in bytes of value 1 look like padding, and still survive
        plain.append(n % 3 == 0 ? '\x01' : static_cast<char>(n));
        const QByteArray cipher = s.SzyfrujDane(plain);
        EXPECT_EQ(cipher.size(), (n + 2 + 7) / 8 * 8) << n;
        EXPECT_EQ(s.OdszyfrujDane(cipher), plain) << n;
    }
}

TEST(BlowFish, TextVectors)
{
    struct {
        QByteArray plain;
        QByteArray key;
        const char* hex;
    } cases[] = {
        {"abc", "abc", "27257BE42F8CAEF2"},
        {"abc", "TestKey", "BED444CEE5DE8234"},
        {"Haslo123", "TestKey", "8AB5CAB20856B361E141AB15493967EE"},
        {QByteArray(6, '\x01'), QByteArray(8, '\x01'), "0C1DCAFF3DC78539"},
        {"abc", Key54(), "57F59CA10008AAE0"},
        {"", "TestKey", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SzyfrujTekst(c.plain, c.key), QString::fromLatin1(c.hex)) << c.hex;

    EXPECT_EQ(DeszyfrujTekst(u"C3EEE6A255EADFC8"_qs, "TestKey"), QString::fromUtf8("Hasło"));
    EXPECT_EQ(DeszyfrujTekst(u"c3eee6a255eadfc8"_qs, "TestKey"), QString::fromUtf8("Hasło"));
    // "@" marks a plaintext of UTF-16 code units
    EXPECT_EQ(DeszyfrujTekst(u"@DFB0B36BC38B659071423811EA70001E"_qs, "TestKey"), QString::fromUtf8("Zażółć"));
    EXPECT_EQ(DeszyfrujTekst(QString(), "TestKey"), QString());
    EXPECT_EQ(DeszyfrujTekst(u"@"_qs, "TestKey"), QString());
}

TEST(BlowFish, EveryPolishLetterRoundTripsThroughText)
{
    const QString letters = QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    for (const QByteArray& key : {QByteArray("TestKey"), QByteArray()}) {
        const QString hex = SzyfrujTekst(KonwertujNaPolskiAnsi(letters), key);
        EXPECT_EQ(hex.size(), 48);
        EXPECT_EQ(DeszyfrujTekst(hex, key), letters);
        EXPECT_EQ(DeszyfrujTekst(hex.toLower(), key), letters);
    }
}

TEST(BlowFish, MalformedTextFailsBeforeDecrypting)
{
    struct {
        const char16_t* text;
        const char16_t* message;
    } cases[] = {
        {u"@ABC", u"DeszyfrujTekst : Odd"},
        {u"ABC", u"DeszyfrujTekst : Odd"},
        {u"0G", u"DeszyfrujTekst: G"},
        {u"27257BE42F8CAEF ", u"DeszyfrujTekst:  "},
        {u"@ż0", u"DeszyfrujTekst: ż"},
        // well-formed, but not this key's data
        {u"BED444CEE5DE8234", u"OdszyfrujStrumien: nie udało się odszyfrować danych."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf<Exception>([&] { DeszyfrujTekst(QString::fromUtf16(c.text), "OtherKey"); }),
                  QString::fromUtf16(c.message));
}

TEST(BlowFish, KeyLengthLimits)
{
    EXPECT_NO_THROW(TSzyfrator{Key54()});
    EXPECT_THROW(TSzyfrator{Key54() + 'x'}, ERangeError);
    EXPECT_THROW(TSzyfrator{QByteArray()}, ERangeError);
    EXPECT_THROW((TSzyfrator{QByteArray(256, 'k')}), ERangeError);
    // the unit routines keep 255 bytes, still too many for the schedule
    EXPECT_THROW(SzyfrujTekst("abc", QByteArray(300, 'k')), ERangeError);
    // a weak key of 54 bytes cannot be retried: its first variant has 55
    EXPECT_THROW(TSzyfrator{kWeakKey54}, ERangeError);
}

TEST(BlowFish, WeakKeyIsRetriedAndStillRefusesWhatItCannotDecrypt)
{
    const TSzyfrator weak(kWeakKey);
    EXPECT_FALSE(weak.SilnyKlucz());
    EXPECT_EQ(weak.OdszyfrujDane(weak.SzyfrujDane("tajne")), QByteArray("tajne"));
    // the retry runs on the tables the failed attempt left: not the same as
    // starting afresh from the variant
    EXPECT_NE(weak.SzyfrujDane("tajne"), TSzyfrator(kWeakKey + 'A').SzyfrujDane("tajne"));

    // data that do not unpad are an error, not a plaintext equal to the input
    const QByteArray junk = UnpaddableBlock(weak);
    EXPECT_EQ(MessageOf<Exception>([&] { weak.OdszyfrujDane(junk); }), kFailed);
    TMemoryStream m;
    m.WriteBytes(junk);
    EXPECT_EQ(MessageOf<Exception>([&] { weak.OdszyfrujStrumien(m); }), kFailed);
    EXPECT_EQ(m.ToBytes(), junk);
}

TEST(BlowFish, FailedDecryptionLeavesTheDataAlone)
{
    const TSzyfrator s("TestKey");
    const QByteArray junk = s.SzyfrujDane("więcej danych") + UnpaddableBlock(s);

    TMemoryStream inPlace;
    inPlace.WriteBytes(junk);
    EXPECT_EQ(MessageOf<Exception>([&] { s.OdszyfrujStrumien(inPlace); }), kFailed);
    EXPECT_EQ(inPlace.ToBytes(), junk);

    TMemoryStream in, out;
    in.WriteBytes(junk.right(8));
    out.WriteBytes("kept");
    EXPECT_EQ(MessageOf<Exception>([&] { s.OdszyfrujStrumien(in, out); }), kFailed);
    EXPECT_EQ(out.ToBytes(), QByteArray("kept"));

    // memory the stream does not own is never written, even on success
    QByteArray foreign = s.SzyfrujDane("abc");
    const QByteArray copy = foreign;
    TMemoryStream view;
    view.SetPointer(foreign.data(), foreign.size());
    OdszyfrujStrumienPamieci(view, "TestKey");
    EXPECT_EQ(view.ToBytes(), QByteArray("abc"));
    EXPECT_EQ(foreign, copy);
}

TEST(BlowFish, PartialLastBlockIsTakenRaw)
{
    const TSzyfrator s("TestKey");
    // the first block decrypts to abc and its padding; the raw last byte 2 says
    // how much of the end to drop
    EXPECT_EQ(Hex(s.OdszyfrujDane(s.SzyfrujDane("abc") + '\x02')), u"61 62 63 01 01 01"_qs);
}

TEST(BlowFish, StreamFormsAgree)
{
    const TSzyfrator s("TestKey");
    const QByteArray plain = QByteArray("Zawartość pliku\r\n").repeated(50);

    TMemoryStream in, out;
    in.WriteBytes(plain);
    out.WriteBytes("head:");
    s.SzyfrujStrumien(in, out);  // written at the output's position
    const QByteArray viaCopy = out.ToBytes().mid(5);

    TMemoryStream inPlace;
    inPlace.WriteBytes(plain);
    s.SzyfrujStrumien(inPlace);
    EXPECT_EQ(inPlace.ToBytes(), viaCopy);
    EXPECT_EQ(inPlace.GetPosition(), 0);

    SzyfrujStrumienPamieci(in, "TestKey");
    EXPECT_EQ(in.ToBytes(), viaCopy);

    TMemoryStream back;
    s.OdszyfrujStrumien(inPlace, back);
    EXPECT_EQ(back.ToBytes(), plain);
    OdszyfrujStrumienPamieci(inPlace, "TestKey");
    EXPECT_EQ(inPlace.ToBytes(), plain);

    TMemoryStream empty, emptyOut;
    s.SzyfrujStrumien(empty, emptyOut);
    s.SzyfrujStrumien(empty);
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(emptyOut.GetSize(), 0);
}

TEST(BlowFish, EmptyKeyUsesTheDefaultKey)
{
    const QByteArray key = ZbudujDomyslnyKlucz();
    EXPECT_EQ(key.size(), 30);
    EXPECT_EQ(SzyfrujTekst("abc", QByteArray()), SzyfrujTekst("abc", key));
    EXPECT_NE(SzyfrujTekst("abc", QByteArray()), SzyfrujTekst("abc", "abc"));
}

class BlowFishCache : public ::testing::Test {
protected:
    void SetUp() override { ZwolnijSzyfratory(); }
    void TearDown() override { ZwolnijSzyfratory(); }
    static QByteArray KeyNo(int i) { return "klucz-" + QByteArray::number(i); }
};

TEST_F(BlowFishCache, OneEncryptorPerKey)
{
    qv::CipherLease a = DajSzyfrator("abc");
    qv::CipherLease b = DajSzyfrator("abc");
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->TrwaSzyfrowanie(), 2);
    b.Release();
    EXPECT_EQ(a->TrwaSzyfrowanie(), 1);
    // keys differ by their bytes, even where a collation would call them equal
    EXPECT_NE(DajSzyfrator(QByteArray("ab\x01", 3)).get(), DajSzyfrator("ab").get());
    EXPECT_EQ(DajSzyfrator("").get(), DajSzyfrator(QByteArray()).get());
}

TEST_F(BlowFishCache, TrimKeepsTheLatestAndTheBusy)
{
    qv::CipherLease busy = DajSzyfrator(KeyNo(0));
    for (int i = 1; i < 64; ++i) SzyfrujTekst("x", KeyNo(i));
    EXPECT_EQ(qv::CachedCipherCount(), 64);
    SzyfrujTekst("x", KeyNo(64));  // the 65th key
    EXPECT_EQ(qv::CachedCipherCount(), 2);
    EXPECT_EQ(DajSzyfrator(KeyNo(0)).get(), busy.get());
    // a failed operation does not trim
    for (int i = 65; i < 130; ++i) DajSzyfrator(KeyNo(i));
    EXPECT_EQ(qv::CachedCipherCount(), 67);
    TMemoryStream junk;
    junk.WriteBytes(UnpaddableBlock(*DajSzyfrator(KeyNo(7))));
    EXPECT_THROW(OdszyfrujStrumienPamieci(junk, KeyNo(7)), Exception);
    EXPECT_EQ(qv::CachedCipherCount(), 68);
    SzyfrujTekst("x", KeyNo(7));
    EXPECT_EQ(qv::CachedCipherCount(), 2);
}

TEST_F(BlowFishCache, ThreadsShareTheCache)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 60; ++i) {
                const QByteArray key = KeyNo((i * 7 + t) % 90);
                const QByteArray plain = "secret " + QByteArray::number(i);
                try {
                    if (DeszyfrujTekst(SzyfrujTekst(plain, key), key) != QString::fromLatin1(plain)) ++wrong;
                } catch (const Exception&) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
