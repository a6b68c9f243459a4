// The game's two random sources: `rnd` for the rules (replays reproduce it)
// and `cosmetic_rnd` for looks only. Drawing code never calls `rnd`, and no
// rule calls `cosmetic_rnd`.
#pragma once

#include <cstdint>

#include "platform/mt19937.h"

struct chara;

// ---- watching the draws (tests) ----
// One rules draw as the observer sees it. chance(p) shows as one draw of its
// own: 0..99, result 1 when it came true, with the percentage.
struct rnd_draw {
    int low, high;
    int result;
    bool is_chance;
    int percent;  // chance only
};
// Called after every draw of rnd and chance while set; null (the game) costs
// one predictable test per draw.
extern void (*rnd_observer)(const rnd_draw& d);

// low + floor(u * (high - low + 1) / 2^32), u the next MT19937 output: low to
// high inclusive. Always draws exactly one number, also when high <= low
// (then the result is low), so the sequence stays in step. Inlined where the
// rules call it: a grid floor's channel check alone makes millions.
inline int rnd(int low, int high) {
    const uint64_t u = plat::mt::next();
    int v = low;
    // Spans up to 2^32 fit: u < 2^32, so u * span < 2^64.
    if (high >= low) v = int(int64_t(low) + int64_t((u * uint64_t(int64_t(high) - low + 1)) >> 32));
    if (rnd_observer) [[unlikely]]
        rnd_observer({low, high, v, false, 0});
    return v;
}

// low + (r mod (high - low + 1)), r the next 0..32767 value of the looks'
// generator; low when the range is empty.
int cosmetic_rnd(int low, int high);
void cosmetic_seed(unsigned seed);
// True when (a + b) * x > rnd(0, 99); draws once every time.
bool chance_pct(int a, int b, double x);
// True with probability percent/100 (0 never, 100 always); draws once.
bool chance(int percent);
// False for the player without drawing; a monster rolls its kind's
// special-attack percentage. Defined with the monster table.
bool monster_special_chance(const chara* c);

