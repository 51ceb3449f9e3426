// Texts inside the SFTP libraries: UTF-8 strings, converted at the binary
// interface from and to the UTF-16 strings that cross it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

// UTF-16 (NUL-terminated; null is empty) to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16NaUtf8(const char16_t* text);
// UTF-8 to a new UTF-16 string for the receiver to free with QVSysFreeString;
// a malformed sequence becomes U+FFFD.
char16_t* Utf8NaNowyUtf16(const std::string& text);

// UTF-8 to code points; a malformed sequence becomes U+FFFD.
std::u32string Utf8NaUtf32(const std::string& text);

// Base64 (standard alphabet) of the bytes, with or without "=" padding.
std::string KodujBase64(const std::string& bajty, bool dopelnienie);
// The bytes of a base64 text, "=" padding optional; false for a character
// outside the alphabet or stray bits after the last byte.
bool CzytajBase64(std::string tekst, std::vector<uint8_t>& out);

// The failure of an operation of the SFTP libraries, with its text for the user.
class BladSFTP : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qv
