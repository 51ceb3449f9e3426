// The initial tables of the cipher (see scripts/gen-blowfish-tables.py).
#pragma once

#include <cstdint>

namespace qv {

extern const uint32_t BlowfishInitialP[18];
extern const uint32_t BlowfishInitialS[4][256];

}  // namespace qv
