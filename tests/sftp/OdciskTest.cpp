// The pure helpers of the component: fingerprints, masks, texts.
#include "KomponentQVSFTP.h"
#include "QVSFTPCom.h"
#include "SFTPOdcisk.h"
#include "SFTPSiec.h"
#include "SFTPTekst.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(OdciskSFTP, CzytaPostacieOdcisku)
{
    // The 43 base64 characters carry 258 bits: the 32 bytes of the hash and two spare bits, which
    // must be zero. That is why 42 times A followed by B is refused below.
    const std::string sha = "SHA256:FxzTxFVFxpXK0dAOGvkkhnuL4TF1QNTiR+rrtbru3sk";
    const std::string md5 = "d8:82:95:34:34:6c:9d:e0:19:d9:aa:d5:83:83:60:e1";
    // Accepted forms may leave out the algorithm's name, add base64 padding or put the key type
    // and bit count in front. For refused rows the last two fields are not compared.
    const struct {
        std::string tekst;
        bool poprawny;
        OdciskKlucza::Rodzaj rodzaj;
        std::string typ;
    } przypadki[] = {
        {sha, true, OdciskKlucza::Sha256, ""},
        {"sha256:" + sha.substr(7) + "=", true, OdciskKlucza::Sha256, ""},
        {sha.substr(7), true, OdciskKlucza::Sha256, ""},
        {md5, true, OdciskKlucza::Md5, ""},
        {"MD5:" + md5, true, OdciskKlucza::Md5, ""},
        {"ssh-rsa 2048 " + md5, true, OdciskKlucza::Md5, "ssh-rsa"},
        {"ssh-ed25519 " + sha, true, OdciskKlucza::Sha256, "ssh-ed25519"},
        {"", false, {}, ""},
        {"   ", false, {}, ""},
        {"SHA256:", false, {}, ""},
        {sha.substr(0, sha.size() - 1), false, {}, ""},  // 31 bytes and a half
        {sha + "AAAA", false, {}, ""},                   // 35 bytes
        {md5.substr(0, md5.size() - 3), false, {}, ""},  // 15 pairs
        {md5 + ":", false, {}, ""},
        {"d8:8:95:34:34:6c:9d:e0:19:d9:aa:d5:83:83:60:e1", false, {}, ""},
        {"2048 " + sha, false, {}, ""},  // bits without a type
        {"ssh-rsa x " + sha, false, {}, ""},
        {"SHA256:" + std::string(42, 'A') + "B", false, {}, ""},  // stray bits after the last byte
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tekst);
        OdciskKlucza o;
        ASSERT_EQ(p.poprawny, CzytajOdcisk(p.tekst, o));
        if (!p.poprawny) continue;
        EXPECT_EQ(p.rodzaj, o.rodzaj);
        EXPECT_EQ(p.typ, o.typKlucza);
        // Whatever form was read, writing the hash out again has to give the one standard text,
        // with the SHA256 prefix and no padding, or plain pairs for MD5.
        if (o.rodzaj == OdciskKlucza::Sha256)
            EXPECT_EQ(sha, OdciskSha256Tekst(o.skrot));
        else
            EXPECT_EQ(md5, OdciskMd5Tekst(o.skrot));
    }
}

TEST(OdciskSFTP, MaskaPlikow)
{
    // A question mark takes a whole character, so it covers the two bytes of ż. For abcabd and
    // *abd the star must give up its first try at ab and move on to the second.
    const struct {
        const char* nazwa;
        const char* maska;
        bool pasuje;
    } przypadki[] = {
        {"a.xml", "*.xml", true},
        {"a.XML", "*.xml", true},
        {"a.xml.bak", "*.xml", false},
        {"a.xml", "", true},
        {"a.xml", "*", true},
        {"a.xml", "?.xml", true},
        {"ab.xml", "?.xml", false},
        {"zażółć.xml", "za?ó*", true},
        {"ZAŻ.xml", "zaż*", false},  // only A-Z fold
        {"abcabd", "*abd", true},
        {"abcab", "a*b*c", false},
        {"x", "**x**", true},
        {"", "*", true},
        {"", "?", false},
    };
    for (const auto& p : przypadki) EXPECT_EQ(p.pasuje, PasujeDoMaski(p.nazwa, p.maska)) << p.nazwa << " / " << p.maska;
}

TEST(OdciskSFTP, TekstyUtf16IUtf8)
{
    const std::string utf8 = "zażółć 😀";
    // The caller owns the returned string and has to release it with QVSysFreeString, which is
    // done before w is used again.
    char16_t* w = Utf8NaNowyUtf16(utf8);
    EXPECT_EQ(std::u16string(u"zażółć 😀"), std::u16string(w));
    EXPECT_EQ(utf8, Utf16NaUtf8(w));
    QVSysFreeString(w);
    EXPECT_EQ("", Utf16NaUtf8(nullptr));
    const char16_t samotny[] = {u'a', 0xD800, u'b', 0};
    // The lone surrogate becomes U+FFFD, three bytes in UTF-8. The literal is split because b is a
    // hex digit and would be read as part of the last escape.
    EXPECT_EQ(
        "a\xEF\xBF\xBD"
        "b",
        Utf16NaUtf8(samotny));
    // The byte C3 lacks its second byte and is replaced alone, so the bracket survives. The
    // cut-off sequence F0 9F gives one replacement for each byte.
    w = Utf8NaNowyUtf16("a\xC3(\xF0\x9F");
    EXPECT_EQ(std::u16string(u"a\uFFFD(\uFFFD\uFFFD"), std::u16string(w));
    QVSysFreeString(w);
    EXPECT_EQ("30 s", OpisCzasu(30000));
    // Milliseconds become seconds with a decimal comma and no trailing zeros, so 500 gives 0,5.
    EXPECT_EQ("0,5 s", OpisCzasu(500));
    EXPECT_EQ("1,25 s", OpisCzasu(1250));
}
