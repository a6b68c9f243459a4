#include "engine/random.h"

#include <cstdint>

#include "platform/platform.h"

void (*rnd_observer)(const rnd_draw& d) = nullptr;

namespace {

int draw(int low, int high) {
    uint64_t u = plat::mt::next();
    // An empty range still draws once, so the sequence stays in step.
    if (high < low) return low;
    // Spans up to 2^32 fit: u < 2^32, so u * span < 2^64.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low + 1);
    int64_t offset = static_cast<int64_t>((u * span) >> 32);
    return static_cast<int>(static_cast<int64_t>(low) + offset);
}

// Summed in floating point: two large percentages must not wrap.
bool beats(int a, int b, double x, int roll) {
    double v = (static_cast<double>(a) + static_cast<double>(b)) * x;
    return v > static_cast<double>(roll);
}

}  // namespace

namespace {
// The C runtime's generator as the looks expect it: 0 to 32767.
uint32_t cosmetic_state = 1;
}

void cosmetic_seed(unsigned seed) { cosmetic_state = seed; }

int cosmetic_rnd(int low, int high) {
    cosmetic_state = cosmetic_state * 214013u + 2531011u;
    int64_t r = static_cast<int64_t>((cosmetic_state >> 16) & 0x7fff);
    if (high <= low) return low;
    int64_t span = static_cast<int64_t>(high) - low + 1;
    return static_cast<int>(low + r % span);
}

bool chance_pct(int a, int b, double x) { return beats(a, b, x, rnd(0, 99)); }

bool chance(int percent) {
    bool v = beats(percent, 0, 1.0, draw(0, 99));
    if (rnd_observer) [[unlikely]]
        rnd_observer({0, 99, v ? 1 : 0, true, percent});
    return v;
}
