/*
 * Converts text between UTF-16 and UTF-8, and bytes to and from base64. Both UTF directions pass
 * through whole code points: Utf16NaUtf8 joins surrogate pairs before DopiszUtf8 encodes them, and
 * Utf8NaNowyUtf16 splits again what Utf8NaUtf32 decoded through NastepnyZnak. Malformed text does
 * not stop a conversion but turns into U+FFFD, while CzytajBase64 refuses bad input.
 */
#include "SFTPTekst.h"

#include "QVSFTPCom.h"

#include <cstdint>
#include <cstring>

namespace qv {

namespace {

void DopiszUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next code point of a UTF-8 text; U+FFFD for a malformed sequence,
// which is skipped one byte at a time.
char32_t NastepnyZnak(const std::string& s, size_t& i)
{
    const auto b0 = static_cast<uint8_t>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra;
    char32_t c, min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
        min = 0x10000;
    } else
        return 0xFFFD;
    // i moves on only when the whole sequence proves valid; otherwise it stays just past the lead
    // byte. So E2 82 41 gives U+FFFD for E2, U+FFFD for the stray 82, then "A".
    size_t j = i;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= s.size() || (static_cast<uint8_t>(s[j]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<uint8_t>(s[j]) & 0x3F);
    }
    // min refuses overlong forms: C0 80 decodes to 0, below 0x80. With surrogates refused too,
    // every code point returned has a UTF-16 form.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    i = j;
    return c;
}

}  // namespace

std::string Utf16NaUtf8(const char16_t* text)
{
    std::string out;
    if (!text) return out;
    for (const char16_t* p = text; *p; ++p) {
        char32_t c = *p;
        // p[0] is not the terminator, so p[1] is at worst the terminator and may be read.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        DopiszUtf8(out, c);
    }
    return out;
}

std::u32string Utf8NaUtf32(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out += NastepnyZnak(text, i);
    return out;
}

char16_t* Utf8NaNowyUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char32_t c : Utf8NaUtf32(text)) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return QVSysAllocString(out.data(), out.size());
}

namespace {

const char KBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string KodujBase64(const std::string& bajty, bool dopelnienie)
{
    std::string out;
    for (size_t i = 0; i < bajty.size(); i += 3) {
        // Bytes missing from the last group count as zero bits: "M" (0x4D) alone gives "TQ", then
        // "==" when dopelnienie is set.
        uint32_t n = static_cast<uint8_t>(bajty[i]) << 16;
        if (i + 1 < bajty.size()) n |= static_cast<uint8_t>(bajty[i + 1]) << 8;
        if (i + 2 < bajty.size()) n |= static_cast<uint8_t>(bajty[i + 2]);
        out += KBase64[(n >> 18) & 63];
        out += KBase64[(n >> 12) & 63];
        if (i + 1 < bajty.size())
            out += KBase64[(n >> 6) & 63];
        else if (dopelnienie)
            out += '=';
        if (i + 2 < bajty.size())
            out += KBase64[n & 63];
        else if (dopelnienie)
            out += '=';
    }
    return out;
}

bool CzytajBase64(std::string s, std::vector<uint8_t>& out)
{
    while (!s.empty() && s.back() == '=') s.pop_back();
    out.clear();
    uint32_t bufor = 0;
    // Bits of bufor not yet written out. At the end "TQ" leaves 4 zero bits and passes; a lone "T"
    // leaves 6, too few for a byte, and fails.
    int bity = 0;
    for (char c : s) {
        // strchr would find the table's terminating NUL as a 65th digit, so a NUL is refused
        // first.
        const char* p = c ? std::strchr(KBase64, c) : nullptr;
        if (!p) return false;
        bufor = (bufor << 6) | static_cast<uint32_t>(p - KBase64);
        bity += 6;
        if (bity >= 8) {
            bity -= 8;
            // Bits already written stay above the low bity ones; the cast drops them.
            out.push_back(static_cast<uint8_t>(bufor >> bity));
        }
    }
    // Leftover bits must be the zero padding of the last group.
    return bity < 6 && (bufor & ((1u << bity) - 1)) == 0;
}

}  // namespace qv
