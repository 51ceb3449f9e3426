/*
 * Checks the shared CRC-32 lookup table entry by entry against zlib's, then runs a byte-wise
 * checksum over it and compares the results with known values and zlib's crc32.
 */
#include "Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

uint32_t Crc32(const char* data, size_t size)
{
    const auto& t = qv::Crc32Table();
    uint32_t reg = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) reg = t[(reg ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (reg >> 8);
    // For empty input the final inversion undoes the all-ones start, giving 0.
    return ~reg;
}

TEST(Crc32Table, EqualsThePublishedTable)
{
    const auto& t = qv::Crc32Table();
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[1], 0x77073096u);
    EXPECT_EQ(t[2], 0xEE0E612Cu);
    EXPECT_EQ(t[255], 0x2D02EF8Du);
    const z_crc_t* published = get_crc_table();  // zlib's copy of the same table
    for (int i = 0; i < 256; ++i) EXPECT_EQ(t[i], published[i]) << i;
}

TEST(Crc32Table, GivesTheStandardCheckValues)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
    const char text[] = "Zażółć gęślą jaźń";
    EXPECT_EQ(Crc32(text, sizeof text - 1),
              crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(sizeof text - 1)));
}

}  // namespace
