// The rules' random generator: MT19937 with the first published (1998)
// seeding routine. Replays depend on every bit of it.
#include "platform/platform.h"

namespace plat {
namespace {
constexpr int N = 624;
constexpr int M = 397;
uint32_t mt[N];
int mti = N + 1;  // never seeded

void seed_1998(uint32_t seed) {
    // Each word: the high half of x, then the high half of 69069x + 1 in the
    // low 16 bits; x then advances two steps.
    uint32_t x = seed;
    for (int i = 0; i < N; ++i) {
        mt[i] = x & 0xffff0000u;
        x = 69069u * x + 1u;
        mt[i] |= (x & 0xffff0000u) >> 16;
        x = 69069u * x + 1u;
    }
    mti = N;
}
}  // namespace

void mt_seed(uint32_t seed) { seed_1998(seed); }

uint32_t mt_next() {
    static const uint32_t mag01[2] = {0x0u, 0x9908b0dfu};
    uint32_t y;
    if (mti >= N) {
        if (mti == N + 1) seed_1998(4357u);
        int kk = 0;
        for (; kk < N - M; ++kk) {
            y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
            mt[kk] = mt[kk + M] ^ (y >> 1) ^ mag01[y & 1u];
        }
        for (; kk < N - 1; ++kk) {
            y = (mt[kk] & 0x80000000u) | (mt[kk + 1] & 0x7fffffffu);
            mt[kk] = mt[kk + (M - N)] ^ (y >> 1) ^ mag01[y & 1u];
        }
        y = (mt[N - 1] & 0x80000000u) | (mt[0] & 0x7fffffffu);
        mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ mag01[y & 1u];
        mti = 0;
    }
    y = mt[mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

int mt_draw(int max) {
    uint64_t u = mt_next();
    return static_cast<int>((u * (static_cast<uint64_t>(static_cast<uint32_t>(max)) + 1u)) >> 32);
}

}  // namespace plat
