// The monster table: every species with its stats, innate abilities, family,
// drops, rank, skills and behaviour rows. Read-only except the three run-time
// bytes, which the rules set during a run and the save and the snapshots keep.
#pragma once

#include <cstdint>

constexpr int monster_kind_count = 182;
constexpr int monster_none = 182;   // next_kind / prev_kind: no such species
constexpr int monster_innate_max = 20;

// Ranks other than a family place 0..6.
constexpr int rank_unique = -1;  // den owner
constexpr int rank_story = -2;   // story monster

// drop_kind values beyond the item kinds.
constexpr int drop_none = 215;
constexpr int drop_random = 216;  // a random item from the floor's item lottery

// Species the rules name.
enum monster_species {
    mon_doll = 0,
    mon_dark_stalker = 112,
    mon_bomb = 113,
    mon_seal_stone = 114,
    mon_grim_mail = 118,
    mon_ten_mouths = 119,
    mon_raz_item = 163,
    mon_shopkeeper = 174,
    mon_shop_sister = 175,
    mon_player_first = 176,  // 176..181: the six player characters as monsters
    mon_player_last = 181,
};

// The rows of the behaviour table (dungeon/monsters/monster_behaviour.h): how
// a species acts, and how it acts while charmed. Rows 0, 1, 3 and 19 are
// also put on by the rules (charm, berserk, confusion, a smell).
enum behaviour_id {
    beh_charmed_player = 0,   // the player while charmed
    beh_berserk = 1,          // hits whoever stands nearest
    beh_plain = 2,            // walks up and hits
    beh_confused = 3,         // flees the player
    beh_line = 4,             // casts along a line
    beh_room_special = 5,     // uses its special on the room
    beh_jumper = 6,           // jumps over its target
    beh_still = 7,            // never acts
    beh_erratic = 8,          // moves at random, wanders at random
    beh_erratic_roamer = 9,   // moves at random even with a target
    beh_support_rise = 10,    // raises an ally's power
    beh_support_speed = 11,   // doubles an ally's speed
    beh_support_barrier = 12, // puts up an ally's barrier
    beh_healer = 13,          // heals the hurt of its side
    beh_catcher = 14,         // steals, then runs
    beh_carrier_line = 15,    // carries what it caught and throws it along a line
    beh_collect_throw = 16,   // gathers items and throws them
    beh_collect_cast = 17,    // gathers items and casts with them
    beh_meat_eater = 18,      // goes for meat
    beh_bait_eater = 19,      // drawn by a smelly item
    beh_stalker = 20,         // the dark stalker: seeks a body
    beh_opener_erratic = 21,  // a den owner that opens with its special, erratic
    beh_opener = 22,          // a den owner that opens with its special
    beh_ranged = 23,          // keeps its distance and shoots
    beh_shopkeeper = 24,
    beh_shop_sister = 25,
    beh_boss147 = 26,         // also 150
    beh_boss160 = 27,
    beh_boss162 = 28,         // also 163
    beh_boss168 = 29,
    beh_boss171 = 30,
    beh_boss153 = 31,
    beh_ally = 32,            // charmed: fights for the player
    beh_ally_line = 33,       // charmed: casts along a line for the player
    beh_ally_ranged = 34,     // charmed: shoots for the player
    beh_unused_35 = 35,       // no species
    beh_unused_36 = 36,       // no species
    beh_ally_healer = 37,     // heals the player's side
    behaviour_id_count = 38,
};

struct monster_def {
    int id;
    int anim;         // first animation row; coloured species use anim + colour - 1
    int icon_height;  // 0..42: status icons at the sprite's top + icon_height - 8
    const char* name; // CP932
    int max_hp, max_mp, strength, magic, dexterity;
    int catch_max;    // thrown items it can swallow (the mouths)
    int guard_phys, guard_magic, guard_missile;
    int innate[monster_innate_max];  // ability ids, 164 none; repeats stack
    int db_number;    // 1..140 place in the collection database, 0 not listed
    int next_kind, prev_kind;
    int exp;
    int drop_kind;    // item kind, drop_none or drop_random
    int drop_pct;
    int meat_kind;    // item kind, 215 none
    int rank;
    // Run-time bytes.
    uint8_t unique_done;
    uint8_t skills_sealed;
    uint8_t abilities_sealed;
    int special_pct;
    int attack_skill;   // skill of its normal attack, 0 the plain attack
    int special_skill;
    int behaviour;          // behaviour_id
    int behaviour_charmed;  // behaviour_id while charmed
    const char* description;  // CP932
};

// Indexed by species id. Only the run-time bytes may be written.
extern monster_def (&monster_def_table)[monster_kind_count];

bool monster_kind_valid(int kind);
// Clears the run-time bytes of every row (a new game).
void monster_def_reset_runtime();
// Number of times an ability stands in the species' innate list.
int monster_innate_level(int kind, int ability);
