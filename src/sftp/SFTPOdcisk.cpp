/*
 * Turns a fingerprint typed by a user into raw digest bytes with a kind and an optional key type,
 * and turns digests back into text. Reading splits the text into words, takes the last as the
 * digest and tries its possible forms in order, accepting one only when the decoded length fits.
 * The result is reset and filled along the way, so it has a meaning only after a true answer.
 */
#include "SFTPOdcisk.h"

#include "SFTPTekst.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace qv {

namespace {

// An empty text gives true with no bytes, so the caller must check the length.
bool CzytajHexZDwukropkami(const std::string& s, std::vector<uint8_t>& out)
{
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        // Both characters are checked first because stoi would accept a sign or a space and throws
        // on other text.
        if (i + 2 > s.size() || !std::isxdigit(static_cast<unsigned char>(s[i])) ||
            !std::isxdigit(static_cast<unsigned char>(s[i + 1])))
            return false;
        out.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
        i += 2;
        if (i < s.size()) {
            // Pairs need a colon between them and none at the end: "ab:cd" passes, "abcd" and
            // "ab:" do not.
            if (s[i] != ':' || i + 1 == s.size()) return false;
            ++i;
        }
    }
    return true;
}

bool ZaczynaSieOd(const std::string& s, const char* poczatek)
{
    const size_t n = std::strlen(poczatek);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(poczatek[i])))
            return false;
    return true;
}

}  // namespace

bool CzytajOdcisk(const std::string& tekst, OdciskKlucza& wynik)
{
    std::istringstream in(tekst);
    std::vector<std::string> slowa;
    for (std::string w; in >> w;) slowa.push_back(w);
    if (slowa.empty() || slowa.size() > 3) return false;

    wynik = OdciskKlucza();
    // Words before the fingerprint: the key type, then its size in bits.
    for (size_t i = 0; i + 1 < slowa.size(); ++i) {
        // In "ssh-ed25519 255 SHA256:..." word 0 is not a number and becomes the type, and word 1
        // must be a number. A number in first place is refused.
        const bool liczba = slowa[i].find_first_not_of("0123456789") == std::string::npos;
        if (i == 0 && !liczba)
            wynik.typKlucza = slowa[i];
        else if (!liczba || i == 0)
            return false;
    }

    const std::string& o = slowa.back();
    if (ZaczynaSieOd(o, "SHA256:")) {
        wynik.rodzaj = OdciskKlucza::Sha256;
        // With this prefix the answer is final; no other form is tried.
        return CzytajBase64(o.substr(7), wynik.skrot) && wynik.skrot.size() == 32;
    }
    const std::string hex = ZaczynaSieOd(o, "MD5:") ? o.substr(4) : o;
    // Hex is tried before bare base64. The two cannot be confused, as 16 pairs need colons, which
    // base64 does not use.
    if (CzytajHexZDwukropkami(hex, wynik.skrot) && wynik.skrot.size() == 16) {
        wynik.rodzaj = OdciskKlucza::Md5;
        return true;
    }
    wynik.rodzaj = OdciskKlucza::Sha256;
    return CzytajBase64(o, wynik.skrot) && wynik.skrot.size() == 32;
}

std::string OdciskSha256Tekst(const std::vector<uint8_t>& skrot)
{
    return "SHA256:" + KodujBase64(std::string(skrot.begin(), skrot.end()), false);
}

std::string OdciskMd5Tekst(const std::vector<uint8_t>& skrot)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < skrot.size(); ++i) {
        if (i) out += ':';
        // The high half of the byte comes first: 0xA7 gives "a7".
        out += hex[skrot[i] >> 4];
        out += hex[skrot[i] & 0x0F];
    }
    return out;
}

std::string AlgorytmyDlaTypuKlucza(const std::string& typKlucza)
{
    // An RSA key is offered with its SHA-2 signatures first.
    if (typKlucza == "ssh-rsa") return "rsa-sha2-512,rsa-sha2-256,ssh-rsa";
    // Other types pass through unchanged, and an empty type gives an empty list.
    return typKlucza;
}

}  // namespace qv
