// A separate MT19937 with the first published (1998, 69069) seeding, written
// apart from the game's own, to check the game's draws against.
#pragma once

#include <cstdint>

namespace replaytest {

struct mt19937_ref {
    uint32_t mt[624];
    int i = 624;
    explicit mt19937_ref(uint32_t seed) {
        for (int k = 0; k < 624; ++k) {
            mt[k] = seed & 0xffff0000u;
            seed = 69069u * seed + 1u;
            mt[k] |= (seed & 0xffff0000u) >> 16;
            seed = 69069u * seed + 1u;
        }
    }
    uint32_t next() {
        if (i >= 624) {
            for (int k = 0; k < 624; ++k) {
                uint32_t y = (mt[k] & 0x80000000u) | (mt[(k + 1) % 624] & 0x7fffffffu);
                mt[k] = mt[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1) ? 0x9908b0dfu : 0u);
            }
            i = 0;
        }
        uint32_t y = mt[i++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }
    int draw(int lo, int hi) {
        uint64_t u = next();
        return lo + static_cast<int>((u * static_cast<uint64_t>(hi - lo + 1)) >> 32);
    }
};

}  // namespace replaytest
