// The lookup table of the standard CRC-32 (reflected, polynomial 0xEDB88320,
// as in ZIP and Ethernet). Users keep their own register and apply
//   reg = table[(reg ^ byte) & 0xFF] ^ (reg >> 8)
// with their own initial value and final treatment.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

// Built on first use, read-only afterwards; any thread may read it.
const std::array<uint32_t, 256>& Crc32Table();

}  // namespace qv
