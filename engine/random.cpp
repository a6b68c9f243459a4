#include "engine/random.h"

#include <cstdint>

#include "platform/platform.h"

int rnd(int low, int high) {
    uint64_t u = plat::mt_next();
    // An empty range still draws once, so the sequence stays in step.
    if (high < low) return low;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low + 1);
    return low + static_cast<int>((u * span) >> 32);
}

namespace {
// The C runtime's generator as the looks expect it: 0 to 32767.
uint32_t cosmetic_state = 1;
}

void cosmetic_seed(unsigned seed) { cosmetic_state = seed; }

int cosmetic_rnd(int low, int high) {
    cosmetic_state = cosmetic_state * 214013u + 2531011u;
    int r = static_cast<int>((cosmetic_state >> 16) & 0x7fff);
    if (high <= low) return low;
    return low + r % (high - low + 1);
}

bool chance_pct(int a, int b, double x) {
    double v = static_cast<double>(a + b) * x;
    return v > static_cast<double>(rnd(0, 99));
}

bool chance(int percent) { return chance_pct(percent, 0, 1.0); }
