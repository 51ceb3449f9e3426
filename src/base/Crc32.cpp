/*
 * Fills the 256-entry CRC-32 table on the first call and hands the same array to each caller.
 */
#include "Crc32.h"

namespace qv {

const std::array<uint32_t, 256>& Crc32Table()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            // Example: 128 becomes 1 after seven shifts, and the eighth step makes entry 128 equal
            // to 0xEDB88320.
            for (int step = 0; step < 8; ++step) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

}  // namespace qv
