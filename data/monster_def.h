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
    int behaviour;          // row of the behaviour table
    int behaviour_charmed;  // row used while charmed
    const char* description;  // CP932
};

// Indexed by species id. Only the run-time bytes may be written.
extern monster_def (&monster_def_table)[monster_kind_count];

bool monster_kind_valid(int kind);
// Clears the run-time bytes of every row (a new game).
void monster_def_reset_runtime();
// Number of times an ability stands in the species' innate list.
int monster_innate_level(int kind, int ability);
