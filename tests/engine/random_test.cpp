#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/random.h"
#include "platform/platform.h"

namespace {

// The next raw output after `draws` calls of f from a fresh seed: equal to the
// (draws + 1)-th raw output exactly when every call took one number.
template <class F>
uint32_t output_after(uint32_t seed, int draws, F f) {
    plat::mt_seed(seed);
    for (int i = 0; i < draws; ++i) f();
    return plat::mt_next();
}

uint32_t raw_output(uint32_t seed, int index) {
    plat::mt_seed(seed);
    for (int i = 0; i < index; ++i) plat::mt_next();
    return plat::mt_next();
}

TEST(Rnd, EveryCallDrawsExactlyOnceWhateverTheRange) {
    struct Case {
        int low, high;
    } cases[] = {{0, 0}, {3, 5}, {0, 99}, {5, 3}, {-7, -7}, {INT_MIN, INT_MAX}, {-100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rnd(" << c.low << ", " << c.high << ")");
        uint32_t after = output_after(1234, 5, [&] { rnd(c.low, c.high); });
        EXPECT_EQ(after, raw_output(1234, 5));
    }
}

TEST(Rnd, StaysWithinItsBoundsAndReachesEveryValue) {
    struct Case {
        int low, high;
    } cases[] = {{0, 0}, {3, 5}, {0, 1}, {-3, 2}, {0, 19}};
    plat::mt_seed(42);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = rnd(c.low, c.high);
            ASSERT_GE(v, c.low);
            ASSERT_LE(v, c.high);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.low << ".." << c.high;
    }
}

TEST(Rnd, ScalesTheRawOutputByItsHighBits) {
    // low + floor(u * span / 2^32): the full int range gives back u shifted
    // by INT_MIN, and a span of two is the top bit of u.
    for (int i = 0; i < 50; ++i) {
        uint32_t u = raw_output(99, i);
        plat::mt_seed(99);
        for (int k = 0; k < i; ++k) plat::mt_next();
        int full = rnd(INT_MIN, INT_MAX);
        EXPECT_EQ(static_cast<int64_t>(full), static_cast<int64_t>(u) + INT_MIN);
        plat::mt_seed(99);
        for (int k = 0; k < i; ++k) plat::mt_next();
        EXPECT_EQ(rnd(10, 11), 10 + static_cast<int>(u >> 31));
    }
}

TEST(Rnd, EmptyRangeGivesLow) {
    plat::mt_seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(rnd(9, 2), 9);
}

TEST(Chance, ZeroNeverHundredAlwaysEachOneDraw) {
    plat::mt_seed(5);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(chance(0));
        EXPECT_TRUE(chance(100));
    }
    EXPECT_EQ(output_after(77, 9, [] { chance(0); }), raw_output(77, 9));
    EXPECT_EQ(output_after(77, 9, [] { chance(100); }), raw_output(77, 9));
    EXPECT_EQ(output_after(77, 9, [] { chance_pct(1000, 1000, 5.0); }), raw_output(77, 9));
}

TEST(Chance, TrueExactlyWhenTheRollIsBelowThePercentage) {
    // Over the same draws, chance(p) is true just when rnd(0, 99) < p, so
    // chance(50) holds for 50 of the 100 possible rolls.
    const int n = 3000;
    std::vector<int> rolls;
    plat::mt_seed(2024);
    for (int i = 0; i < n; ++i) rolls.push_back(rnd(0, 99));
    for (int p : {1, 25, 50, 99}) {
        plat::mt_seed(2024);
        for (int i = 0; i < n; ++i) ASSERT_EQ(chance(p), rolls[i] < p) << "p=" << p << " i=" << i;
    }
    // (a + b) * x in floating point: 30 + 20 at half is 25.
    plat::mt_seed(2024);
    for (int i = 0; i < n; ++i) ASSERT_EQ(chance_pct(30, 20, 0.5), rolls[i] < 25);
    // A fractional threshold: 12.5 is above the rolls 0..12.
    plat::mt_seed(2024);
    for (int i = 0; i < n; ++i) ASSERT_EQ(chance_pct(25, 0, 0.5), rolls[i] <= 12);
}

TEST(Chance, LargePercentagesDoNotWrap) {
    plat::mt_seed(3);
    EXPECT_TRUE(chance_pct(INT_MAX, INT_MAX, 1.0));
    EXPECT_FALSE(chance_pct(INT_MIN, INT_MIN, 1.0));
}

TEST(CosmeticRnd, StaysInRangeAndNeverTouchesTheRulesGenerator) {
    plat::mt_seed(11);
    cosmetic_seed(11);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = cosmetic_rnd(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    uint32_t next = plat::mt_next();
    EXPECT_EQ(next, raw_output(11, 0));
}

TEST(CosmeticRnd, EmptyRangeGivesLowAndSeedingRepeats) {
    cosmetic_seed(1);
    EXPECT_EQ(cosmetic_rnd(4, 4), 4);
    EXPECT_EQ(cosmetic_rnd(8, 1), 8);
    cosmetic_seed(500);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(cosmetic_rnd(0, 32767));
    cosmetic_seed(500);
    for (int i = 0; i < 20; ++i) b.push_back(cosmetic_rnd(0, 32767));
    EXPECT_EQ(a, b);
    // The widest range must not overflow: r is at most 32767.
    EXPECT_LE(cosmetic_rnd(INT_MIN, INT_MAX), INT_MIN + 32767);
}

}  // namespace
