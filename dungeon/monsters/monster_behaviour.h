// The behaviour rows: how a monster acts with a target next to it, in its
// room, or elsewhere (or none), whom it targets and how far its planned
// attacks and specials reach. A handler plans the sub-step `step`: action,
// facing, step and goal; a move already moves the monster's cell.
#pragma once

#include "data/monster_def.h"

struct chara;

using ai_handler = void (*)(chara*);

enum reach_mode { reach_front = 0, reach_line = 1, reach_room = 2, reach_anywhere = 3 };

struct behaviour_row {
    ai_handler adjacent;
    ai_handler in_room;
    ai_handler elsewhere;
    int target_mode;  // 0..11
    int reach;        // reach_mode
};

// Indexed by behaviour_id (data/monster_def.h).
constexpr int behaviour_table_rows = behaviour_id_count;
extern const behaviour_row behaviour_table[behaviour_table_rows];


void ai_move_toward(chara* c, int x, int y);
void ai_attack_toward(chara* c, int x, int y);
void ai_attack_target(chara* c);
void ai_move_to_target(chara* c);
void ai_line_attack(chara* c);
void ai_wander(chara* c);
void ai_wait(chara* c);
void ai_flee_player(chara* c);
bool ai_ranged_chance(chara* c);
