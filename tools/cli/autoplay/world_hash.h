// The run's world as one 64-bit number, for comparing a run with its
// playback: every character's record in turn order (with whom it targets),
// the player's extension, each monster's extension and carried items, the
// floor's objects, the bag, the floor map with its rooms and explored cells,
// the floor counters, what the run has learnt of the item, job and monster
// tables, the shop, the upkeep's carried fractions, the turn counter (it is
// the player's) and the rules' random generator's whole state.
//
// What only the looks hold is left out: animation entries and their clock
// values, and the slide offsets of characters and objects, which depend on
// how many frames ran, not on what happened.
#pragma once

#include <cstdint>
#include <string>

namespace autoplay {

uint64_t world_hash();
// Sixteen lower-case hex digits.
std::string hash_text(uint64_t h);

}  // namespace autoplay
