// The rules' generator against outputs of an independent transcription of
// the 1998 routine (a short Python script written from the description of
// the seeding and the draw, run once; its outputs are pasted here).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/mt19937.h"
#include "platform/platform.h"

namespace {

struct SeedCase {
    uint32_t seed;
    uint32_t first[5];
} const seed_cases[] = {
    {4357u, {0xaae64ac3u, 0x5e7c47dau, 0xb98e8121u, 0xb010f327u, 0x92da86b4u}},
    {0u, {0x1c75c7c9u, 0xda9649c5u, 0x84e243e5u, 0xa75c2a2fu, 0xaa8796b4u}},
    {1u, {0xd3f6b9e5u, 0xef284157u, 0x0d3639c7u, 0x22f28abfu, 0xc8061f7eu}},
    {4294967295u, {0x4ad3d4d0u, 0x4c02dc33u, 0x7834ab35u, 0x9c6ad9c2u, 0x8f05c380u}},
};

TEST(Mt19937, FirstOutputsPerSeed) {
    for (const SeedCase& c : seed_cases) {
        plat::mt_seed(c.seed);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(plat::mt_next(), c.first[i]) << "seed " << c.seed << " output " << i;
    }
}

TEST(Mt19937, OutputsAcrossTheStateRegeneration) {
    // Outputs 623 and 624 straddle the second regeneration of the state.
    plat::mt_seed(4357u);
    uint32_t v[1000];
    for (uint32_t& x : v) x = plat::mt_next();
    EXPECT_EQ(v[623], 0x23219742u);
    EXPECT_EQ(v[624], 0x3e44719du);
    EXPECT_EQ(v[999], 0x3d6e7a47u);
}

TEST(Mt19937, DrawZeroToMax) {
    struct Case {
        int max;
        int draws[6];
    } const cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},
        {1, {1, 0, 0, 1, 0, 1}},
        {6, {5, 0, 1, 5, 0, 4}},
        {99, {81, 12, 25, 77, 2, 59}},
        {32767, {26630, 4242, 8348, 25415, 873, 19482}},
        {2147483646, {1745267031, 278023054, 547094843, 1665637221, 57213054, 1276814027}},
    };
    for (const Case& c : cases) {
        plat::mt_seed(12345u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(plat::mt_draw(c.max), c.draws[i]) << "max " << c.max << " draw " << i;
    }
}

TEST(Mt19937, TheWideAndTheNarrowRefillMakeTheSameOutputs) {
    // Whichever way this processor takes, the other gives the same words,
    // block after block, seed after seed (also the default seed's first).
    const int picked = plat::mt::wide;
    std::vector<uint32_t> by_way[2];
    for (int way : {0, 1}) {
#if !defined(__x86_64__)
        if (way == 1) continue;
#else
        if (way == 1 && !__builtin_cpu_supports("avx2")) continue;
#endif
        plat::mt::wide = way;
        for (uint32_t seed : {4357u, 0u, 1u, 20261219u, 4294967295u}) {
            plat::mt_seed(seed);
            for (int i = 0; i < 7 * plat::mt::block + 3; ++i) by_way[way].push_back(plat::mt_next());
        }
    }
    plat::mt::wide = picked;
    if (by_way[1].empty()) GTEST_SKIP() << "only the narrow way on this processor";
    ASSERT_EQ(by_way[0].size(), by_way[1].size());
    for (size_t i = 0; i < by_way[0].size(); ++i) ASSERT_EQ(by_way[0][i], by_way[1][i]) << "output " << i;
}

}  // namespace
