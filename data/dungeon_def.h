// The fourteen dungeons: their compiled-in rows, the per-dungeon job costs and
// den floor ranges that a run copies at its start, the fixed last floors with
// their story monster set-ups, and the rules every dungeon data file must keep.
//
// The data-file rules live here, free of the other game tables, so that the
// build tool that writes the files and the game that reads them apply the very
// same checks (the tool links this file alone).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int dungeon_row_count = 14;
constexpr int story_dungeon_count = 7;  // rows 0..6 are the episodes

// The run-time counters of a row (tries, clears and the clears per limited-play
// flag) are kept with the records in engine/settings.h.
struct dungeon_def {
    int id;
    const char* data_file;  // relative to the game folder
    int last_floor;         // beyond it the dungeon is cleared
    int tileset;            // run time for dungeon 5: set by the character at a new game
    int story_kill_target;  // run time: 255 until the fixed floor sets it
    int clear_bonus;
    int traps_min, traps_max;
    int den_percent;          // chance that a monster house is a themed den
    const char* name;         // CP932
    const char* description[3];  // CP932, "" for an empty line
};

extern dungeon_def dungeon_def_table[dungeon_row_count];

bool dungeon_no_valid(int dungeon);
// The compiled-in values of the run-time columns (tileset, story kill target).
void dungeon_def_reset_runtime();

// ---- job costs and den floor ranges, by dungeon ----

constexpr int job_cost_count = 8;
extern const int dungeon_job_costs[dungeon_row_count][job_cost_count];

constexpr int den_unique_first = 115;  // pair i serves the unique 115 + i
constexpr int den_range_count = 32;
// {lowest floor, highest floor}; {0, 0} never.
extern const int (&dungeon_den_ranges)[dungeon_row_count][den_range_count][2];

// ---- fixed last floors and their story monsters ----

struct fixed_floor_row {
    int id;  // also the premade map and the story set-up
    int dungeon;
    int floor;
};
extern const fixed_floor_row fixed_floor_table[dungeon_row_count];
// The row for a dungeon's floor, or -1 when the floor is generated.
int fixed_floor_find(int dungeon, int floor);

struct story_monster {
    int kind;
    int x, y;   // the cell it is put near; x < 0: a random room cell
    int count;  // how many of this kind, one after the other
};
constexpr int story_monster_max = 4;
struct story_setup {
    int player_x, player_y;
    int monster_rows;
    story_monster monsters[story_monster_max];
    int kill_target;
};
// The set-up of a fixed floor row; row 4 and row 5 depend on the character.
// Row 5 with a character other than 0..2 places only the player (target 0).
const story_setup* story_setup_of(int row, int chara_type);

// ---- the dungeon data file ----

constexpr int spawn_floor_rows = 99;  // floors 1..99
constexpr int spawn_row_len = 16;
constexpr int spawn_empty = 255;
constexpr int lottery_len = 1024;
constexpr size_t spawn_table_offset = 0;
constexpr size_t item_lottery_offset = spawn_floor_rows * spawn_row_len;       // 1584
constexpr size_t shop_lottery_offset = item_lottery_offset + lottery_len;      // 2608
constexpr size_t dungeon_data_size = shop_lottery_offset + lottery_len;        // 3632

// The category of an item kind by the item table's row ranges; 11 (special)
// for the stairs, the altar, the companion and the empty rows.
int dungeon_item_category(int kind);
// Species a spawn row may name: the monster families 1..111 (no doll, no
// special objects, no den owners, no story monsters, no shopkeepers).
bool spawn_species_allowed(int species);

// Species the summoning of monsters from the floors above accepts: in the
// monster table, and not a den owner (the uniques 115..142).
bool spawn_species_summonable(int species);

// The load check: the plain (unscrambled) image of a dungeon's data file
// against what the game needs so as not to read out of range or loop for
// ever: every species and item kind a row or lottery names lies in its table,
// the shop lottery offers each category a shop may stock (staffs, rings,
// magic stones, grasses, scrolls), and the second floor's row offers a
// species the summoning from the floors above can take. Anything else loads.
// Returns true when it holds; otherwise false with the broken rule written
// into why (when given).
bool dungeon_data_check(int dungeon, const uint8_t* plain, size_t size, char* why, size_t why_len);

// The rules our own content keeps on top of the load check, applied when the
// files are built: only the monster families spawn, every floor up to the one
// after the last has a species, floor items and goods are ordinary items (no
// stairs, altar or empty rows; no coins for sale), and each dungeon keeps
// what its description promises.
bool dungeon_content_check(int dungeon, const uint8_t* plain, size_t size, char* why, size_t why_len);
