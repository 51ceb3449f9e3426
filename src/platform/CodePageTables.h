// Byte-to-character tables of the single-byte code pages (see CodePageTables.cpp).
#pragma once

namespace qv::detail {
extern const char16_t Cp1250ToUnicode[256];
extern const char16_t Cp1251ToUnicode[256];
extern const char16_t Cp28591ToUnicode[256];
extern const char16_t Cp28592ToUnicode[256];
}  // namespace qv::detail
