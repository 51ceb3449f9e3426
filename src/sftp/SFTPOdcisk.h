// Fingerprints of a server's host key: the forms a user may paste into the
// configuration and the forms the component shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct OdciskKlucza {
    enum Rodzaj { Sha256, Md5 };
    Rodzaj rodzaj = Sha256;
    std::vector<uint8_t> skrot;  // 32 bytes (SHA-256) or 16 bytes (MD5)
    std::string typKlucza;       // key type written in front ("ssh-rsa"), or empty
};

// Reads a configured fingerprint: "SHA256:" and the base64 digest (padding
// optional), "MD5:" and/or 16 colon-separated hex pairs, or a bare base64
// SHA-256 digest; optionally preceded by the key type and its size in bits
// ("ssh-ed25519 255 SHA256:..."). False for anything else, including an empty text.
bool CzytajOdcisk(const std::string& tekst, OdciskKlucza& wynik);

// "SHA256:" and the unpadded base64 digest, as OpenSSH shows it.
std::string OdciskSha256Tekst(const std::vector<uint8_t>& skrot);
// Colon-separated lower-case hex pairs.
std::string OdciskMd5Tekst(const std::vector<uint8_t>& skrot);

// The host key algorithms to offer for a key type named in a fingerprint.
std::string AlgorytmyDlaTypuKlucza(const std::string& typKlucza);

}  // namespace qv
