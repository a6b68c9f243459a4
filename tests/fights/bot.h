// A player that fights: the key it would press now. It strikes a foe in
// front, turns to a foe beside it, walks towards the nearest foe it can
// reach, or else towards the stairs, and rests when it can go nowhere.
// Only keys: whatever it does is recorded and plays back.
#pragma once

struct chara;

namespace fighttest {

constexpr int vk_attack = 'C';
constexpr int vk_rest = 'R';

// The virtual key of a direction: arrows for the four straight ones, the
// numeric keypad for the diagonals.
int direction_key(int dx, int dy);

// The key for this turn.
int fighting_key();

// The nearest foe of the player standing next to it, or null.
chara* foe_beside();

}  // namespace fighttest
