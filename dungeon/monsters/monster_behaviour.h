// The behaviour rows: how a monster acts with a target next to it, in its
// room, or elsewhere (or none), whom it targets and how far its planned
// attacks and specials reach. A handler plans the sub-step `step`: action,
// facing, step and goal; a move already moves the monster's cell.
#pragma once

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

constexpr int behaviour_table_rows = 38;
extern const behaviour_row behaviour_table[behaviour_table_rows];

// Rows the rules name.
constexpr int brow_charmed_player = 0;
constexpr int brow_berserk = 1;
constexpr int brow_confused = 3;
constexpr int brow_smell = 19;

void ai_move_toward(chara* c, int x, int y);
void ai_attack_toward(chara* c, int x, int y);
void ai_attack_target(chara* c);
void ai_move_to_target(chara* c);
void ai_line_attack(chara* c);
void ai_wander(chara* c);
void ai_wait(chara* c);
void ai_flee_player(chara* c);
bool ai_ranged_chance(chara* c);
