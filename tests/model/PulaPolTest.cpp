// The pooled storage of model objects: blocks come back by size class,
// pieces are cut without overlap, large blocks bypass the pool, and a pool
// that ends hands its blocks to the shared lists for the next one.
#include "PulaPolWnetrze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace qv::pula;

namespace {

// The pieces the pools under test were given, freed when the test ends.
std::vector<std::unique_ptr<char[]>>& Kawalki()
{
    static std::vector<std::unique_ptr<char[]>> k;
    return k;
}

void* NowyKawalek()
{
    Kawalki().push_back(std::make_unique<char[]>(Kawalek));
    return Kawalki().back().get();
}

}  // namespace

TEST(PulaPol, BlocksComeBackBySizeClassAndNeverOverlap)
{
    Kawalki().clear();
    TWspolne wspolne;
    {
        TPula pula(&wspolne, &NowyKawalek);
        // Sizes within one step share a class; a block given back is the
        // next one of its class, not of another.
        void* a = pula.Daj(24);
        pula.Oddaj(a, 24);
        EXPECT_EQ(pula.Daj(32), a);
        void* b = pula.Daj(40);
        pula.Oddaj(b, 40);
        EXPECT_NE(pula.Daj(16), b);
        EXPECT_EQ(pula.Daj(48), b);

        // Enough blocks of mixed sizes for several pieces: each one aligned,
        // written whole, and none overlapping another.
        struct Blok {
            char* p;
            std::size_t n;
        };
        std::vector<Blok> bloki;
        for (int i = 0; i < 3000; ++i) {
            const std::size_t n = std::size_t(1) + (std::size_t(i) * 37) % MaksRozmiarPuli;
            auto* p = static_cast<char*>(pula.Daj(n));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << n;
            std::memset(p, i & 0x7F, n);
            bloki.push_back({p, n});
        }
        EXPECT_GT(Kawalki().size(), 3u);
        std::sort(bloki.begin(), bloki.end(), [](const Blok& x, const Blok& y) { return x.p < y.p; });
        for (std::size_t i = 1; i < bloki.size(); ++i) ASSERT_LE(bloki[i - 1].p + bloki[i - 1].n, bloki[i].p);
        for (const Blok& x : bloki) pula.Oddaj(x.p, x.n);

        // A block above the pool's sizes comes from the general allocator.
        const std::size_t przed = Kawalki().size();
        void* duzy = pula.Daj(MaksRozmiarPuli + 1);
        std::memset(duzy, 1, MaksRozmiarPuli + 1);
        pula.Oddaj(duzy, MaksRozmiarPuli + 1);
        EXPECT_EQ(Kawalki().size(), przed);
    }
    // The ended pool's blocks serve the next pool before any new piece.
    const std::size_t przed = Kawalki().size();
    TPula nastepna(&wspolne, &NowyKawalek);
    for (int i = 0; i < 3000; ++i) nastepna.Daj(std::size_t(1) + (std::size_t(i) * 37) % MaksRozmiarPuli);
    EXPECT_EQ(Kawalki().size(), przed);
}
