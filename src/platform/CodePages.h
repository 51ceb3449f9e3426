// Conversions between text and the 8-bit code pages the system uses: 1250
// (the system's own), 1251, 28591 (ISO 8859-1), 28592 (ISO 8859-2), and
// UTF-7 (65000) and UTF-8 (65001). The single-byte pages use our own tables,
// so that every byte maps to a character and back, as Windows maps them.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace qv {

constexpr uint16_t CP_POLISH = 1250;
constexpr uint16_t CP_UTF7 = 65000;
constexpr uint16_t CP_UTF8 = 65001;

bool IsSupportedCodePage(uint16_t codePage);
bool IsSingleByteCodePage(uint16_t codePage);

// Bytes of the code page to text, every byte giving one character on the
// single-byte pages. Raises EConvertError for a code page we do not know.
QString DecodeCodePage(const char* data, qsizetype size, uint16_t codePage);
inline QString DecodeCodePage(const QByteArray& bytes, uint16_t codePage)
{
    return DecodeCodePage(bytes.constData(), bytes.size(), codePage);
}

// Text to bytes of the code page. On the single-byte pages a letter followed
// by combining marks becomes the precomposed letter when the page has it, a
// combining mark that cannot be composed is dropped, and another character the
// page lacks becomes its base letter (its canonical decomposition's first
// character) when the page has that, silently; else the substitute byte, and
// *substituted is set. UTF-7 and UTF-8 convert plainly and never substitute.
QByteArray EncodeCodePage(const QString& text, uint16_t codePage, char substitute = '?', bool* substituted = nullptr);

// The byte of one character in a single-byte code page, or -1.
int CodePageByte(char16_t c, uint16_t codePage);

}  // namespace qv
