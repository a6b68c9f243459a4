// Character records: the player and every monster are one `chara`; the player
// carries a `player_ext`, a monster a `monster_ext`.
#pragma once

#include <cstdint>

#include "data/ability_def.h"
#include "data/monster_def.h"

struct ptr_list;
struct floor_object;

enum chara_kind { chara_player = 0, chara_monster = 1 };
enum chara_colour { colour_none = 0, colour_red = 1, colour_blue = 2, colour_yellow = 3 };

// Planned action per sub-step.
enum chara_plan {
    plan_none = 0,
    plan_attack = 1,
    plan_special = 2,
    plan_move = 3,
    plan_wait = 4,
    plan_jump = 5,
    plan_pick_up = 6,
    plan_eat = 7,
    plan_undecided = 8,
};

struct chara {
    int kind;     // chara_player or chara_monster
    void* ext;    // player_ext (player) or monster_ext (monster)
    int colour;
    int anim;     // animation row shown
    int anim_pos; // current entry of that row
    int anim_ms;  // clock value at which the entry started
    int shift_dx, shift_dy, shift_px;
    int x, y;
    int step;            // sub-step (0 or 1) being planned or carried out
    int last_move_step;
    int last_act_step;
    int action[2];
    int dir[2][2];   // facing {dx, dy} per sub-step
    int move[2][2];  // step {dx, dy} per sub-step
    chara* target;
    int goal_x, goal_y;  // -1 none
    uint8_t attack_pose;
    uint8_t sinking;
    uint8_t dead;
    uint8_t fire_hit;
    uint8_t exploded;
    uint8_t damaged;
    uint8_t woken;
    uint8_t fell_asleep;
    uint8_t fail_msg_shown;
    int ability[ability_slots];
    int hp, mp, max_hp, max_mp;
    int strength, dexterity, magic;
    int guard_phys, guard_magic, guard_missile;
};

enum dungeon_state_value {
    dstate_floor_start = 0,
    dstate_dead = 1,
    dstate_loaded = 2,
    dstate_playing = 3,
};

// Element order of skill_level and of the element skill table.
enum element_id { elem_fire = 0, elem_wind, elem_water, elem_earth, elem_light, elem_dark, elem_void };
constexpr int element_count = 7;
// The skills the player learns by element (rows in element order), one a
// skill level: a level of n makes the first n of its row usable.
constexpr int element_skill_levels = 6;
extern const int element_skill_table[element_count][element_skill_levels];
constexpr int arrow_kind_count = 6;
constexpr int limit_flag_count = 9;  // 草 肉 パ 矢 マ 巻 杖 指 ス
// The limited-play flags, each cleared on the first use of its kind.
enum limit_flag_id {
    limit_grass = 0,
    limit_meat = 1,
    limit_bread = 2,
    limit_arrows = 3,
    limit_mana = 4,
    limit_scrolls = 5,
    limit_staffs = 6,
    limit_rings = 7,
    limit_skills = 8,
};

struct player_ext {
    int chara_type;  // 0..5
    int base_ability[ability_slots];
    int equip_ability[ability_slots];
    int timed_status[ability_slots];
    int barrier_status[ability_slots];
    int gold;
    int exp;
    int turn;
    int floor_start_turn;
    int best_chain;
    int chain;
    int chain_colour;
    uint8_t chain_live;
    ptr_list* kills;  // characters killed by the player's current action
    int satiety;      // 0..100
    double hunger_frac;
    int bag_pages;
    int ring_slots;
    int skill_level[element_count];
    int skill_cursor_element;
    int skill_cursor_row;
    int arrow_cursor;
    floor_object* arrow_stack[arrow_kind_count];  // kinds 160..165
    uint8_t free_turn;
    int ring_defence;
    uint8_t trap_search;
    int mimic_skill;
    int dungeon_state;
    int job_floor;
    int last_room;
    uint8_t rest_flags[2];
    int stat_bonus_cache[5];
    uint8_t hurt_this_turn;
    uint8_t logged_this_turn;
    int limit_flags[limit_flag_count];
};

struct monster_ext {
    const monster_def* def;
    uint8_t killed_one;
    ptr_list* items;  // carried floor objects
    int caught;
    uint8_t gold_stolen;
    uint8_t drop_used;
    int split_gen;
    int ai_phase;
};

inline player_ext* chara_pext(const chara* c) { return c && c->kind == chara_player ? static_cast<player_ext*>(c->ext) : nullptr; }
inline monster_ext* chara_mext(const chara* c) { return c && c->kind == chara_monster ? static_cast<monster_ext*>(c->ext) : nullptr; }

// Every character on the floor in turn order, the player first; characters
// join it through chara_list_add (monsters/turn_order.h).
extern ptr_list* chara_list;
extern chara* player;

constexpr int seal_exempt_count = 29;
extern const int seal_exempt_table[seal_exempt_count];
constexpr int mimicable_skill_count = 65;
extern const int mimicable_skills[mimicable_skill_count];

// The six player characters' new-game values.
struct player_type_row {
    const char* name;  // CP932
    int max_hp, max_mp, strength, dexterity, magic;
    int skill_level[element_count];
    int base_abilities[6];  // 164 ends the list
    int bag_pages;          // 0 keeps the new-game value
    int ring_slots;         // 0 keeps the new-game value
};
constexpr int player_type_count = 6;
extern const player_type_row player_type_table[player_type_count];

chara* player_new();
// chara_type: the settings' chosen character (0..5).
void player_init(int chara_type);
void player_init_type();
chara* monster_new(int species);
void chara_recompute(chara* c);
void chara_clamp(chara* c);
void equip_abilities_recount();
const char* chara_name(const chara* c);
void chara_set_colour(chara* c, int colour);
void chara_pick_sprite(chara* c);
int skill_mp_cost(int skill, const chara* c);
void learn_mimic_skill(const chara* actor, const chara* target);
void chara_free(chara* c);

// The species row of a monster (null for the player or a monster without one).
const monster_def* chara_species(const chara* c);
bool chara_is_mimicable_skill(int skill);
bool ability_seal_exempt(int ability);
// Species that come in the three colours (a row of pictures per colour);
// the others are drawn in one colour only.
bool monster_species_coloured(int species);
