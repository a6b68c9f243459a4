// Monster planning: every turn each monster plans the two sub-steps of the
// turn (the first only for fast monsters) by choosing a target and running
// one handler of its behaviour row; attacks and specials that cannot reach
// are planned again, at most ten passes. The move task carries the moves
// out, the attack phase the attacks.
#pragma once

struct chara;
struct behaviour_row;

void monsters_plan_turn();
// Plans the sub-step `step` of one character (also the berserk or charmed
// player).
void monster_think(chara* c);
void monster_pick_target(chara* c);
// The row that governs the character now; null for a player acting freely.
const behaviour_row* chara_behaviour_row(const chara* c);
// Its index in the behaviour table, -1 none.
int chara_behaviour_row_index(const chara* c);
bool monster_action_feasible(chara* c);
bool chara_is_player_side(const chara* c);
// 2 x the larger axis distance, one less on a straight line: 1 next to it
// straight, 2 diagonally, -1 for itself.
int chara_distance(const chara* a, const chara* b);

// The character's area: its room widened by one cell, or in a corridor the
// 3 x 3 cells around it.
bool chara_in_area(const chara* owner, int x, int y);
