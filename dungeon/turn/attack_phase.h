// The stages of a turn after the step that go through the characters one at
// a time: monsters stepping on traps the player lures them to, the per-turn
// countdowns of monsters (with the egg hatching and the timer bomb going
// off), and the monster attack phase, in which every monster carries out the
// attacks, specials, pick-ups and meals it planned for its two sub-steps.
// Each is a kind-1 child of the task running the turn (the turn controller
// or a dash), waits for every action it starts and replies with its fixed
// message: 44, 47 and 13.
#pragma once

#include "engine/task.h"

struct chara;

extern const tas_class tas_ctr_enemy_trap;    // replies msg_enemy_trap_done
extern const tas_class tas_ctr_timer_bomb;    // replies msg_timer_bomb_done
extern const tas_class tas_ctr_dnenemyatack;  // created in state 2; replies msg_enemy_attacks_done

// Whether a monster that moved onto a trap springs it: only while the player
// lures (ability 92), for a foe of the player in the player's room, on a trap
// the player knows of (or senses), when its last action was that move.
bool monster_triggers_trap(const chara* c);

// The end of a turn: the player's hurt flag cleared, a random monster now
// and then, the upkeep, the explored map.
void turn_end();
