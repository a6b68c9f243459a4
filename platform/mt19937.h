// The rules' generator (MT19937, first published seeding) made a block at a
// time: each refill advances the 624 words of state and tempers all of them
// at once, so that a draw is a load and an index step, inlined where the
// rules call it. The sequence is the generator's own, output for output.
// Only the random module and the floor generator's hot walk read it here;
// everything else goes through plat::mt_next().
#pragma once

#include <cstdint>

namespace plat::mt {

constexpr int block = 624;
extern uint32_t out[block];  // the tempered outputs of the current block
extern int next_index;       // the next unread one; block when used up

// Which way a refill goes: 1 eight words at a time (AVX2), 0 four at a
// time or one by one; -1 until the first refill asks the processor. Tests
// set 0 to check the narrow way on a machine that has the wide one.
extern int wide;

// The next block (after seeding the default 4357 when never seeded).
void refill();

inline uint32_t next() {
    if (next_index >= block) [[unlikely]]
        refill();
    return out[next_index++];
}

}  // namespace plat::mt
