/*
 * Keeps the per-dungeon tables and the checks that a dungeon's data file must pass. The dungeon
 * number is the row index in nearly every table here, so their rows must stay in the same order.
 * The definitions exist twice: a constant set, and a changeable table that is refilled from it.
 * The lookups answer out-of-range or unlisted input with a marker value such as -1, null or
 * category 11. The two checks build on each other: the structural one proves size and index
 * ranges, and the content one runs it first, then applies stricter rules for the particular
 * dungeon.
 */
#include "data/dungeon_def.h"

#include <cstdio>
#include <initializer_list>

namespace {

// The constant master copy. dungeon_def_reset_runtime restores from it, and dungeon_content_check
// reads the last floor here, so changes made to dungeon_def_table do not affect that check. Each
// row starts with its own index.
constexpr dungeon_def dungeon_rows[dungeon_row_count] = {
    {0, "stdata/story1.dat", 15, 0, 255, 50000, 0, 0, 0, "第１話", {"※ここでは全アイテムが識別済みです", "", ""}},
    {1, "stdata/story2.dat", 18, 0, 255, 60000, 2, 5, 0, "第２話", {"※ここでは杖・草が識別済みです", "", ""}},
    {2, "stdata/story3.dat", 20, 2, 255, 80000, 3, 6, 0, "第３話", {"※ここでは杖が識別済みです", "", ""}},
    {3, "stdata/story4.dat", 23, 4, 255, 100000, 4, 8, 0, "第４話", {"", "", ""}},
    {4, "stdata/story5.dat", 25, 4, 255, 130000, 4, 8, 0, "第５話", {"", "", ""}},
    {5, "stdata/story6.dat", 28, 0, 255, 160000, 5, 10, 0, "第６話", {"", "", ""}},
    {6, "stdata/story7.dat", 30, 4, 255, 200000, 5, 10, 0, "第７話", {"", "", ""}},
    {7, "stdata/siren.dat", 30, 2, 255, 200000, 5, 10, 10, "試練の館",
     {"ソラヌームの冒険者たちが", "自らを鍛えるために使う館。", ""}},
    {8, "stdata/seirei.dat", 30, 1, 255, 250000, 6, 12, 11, "精霊王への道",
     {"精霊王の本拠地へ繋がるダンジョン。", "落ちているアイテムは全てコイン。", "店が多く出現する。"}},
    {9, "stdata/mote.dat", 40, 4, 255, 300000, 6, 12, 12, "モートの祠",
     {"飢えの神・モートを祭った祠。", "このダンジョンの挑戦者は", "空腹に苦しむことになると言われる。"}},
    {10, "stdata/akuma.dat", 25, 5, 255, 350000, 7, 14, 30, "悪魔の遺跡",
     {"悪魔が住むと言われる遺跡。", "転職は初階でしか出来ない。", "数多くのモンスターハウスが存在する。"}},
    {11, "stdata/tie.dat", 50, 2, 255, 400000, 7, 14, 14, "知恵の宮殿",
     {"知恵のある者だけが生き残れるという", "ダンジョン。転職時ＨＰは増減せず、", "差分は全てＭＰになる。"}},
    {12, "stdata/basram.dat", 50, 0, 255, 450000, 7, 14, 14, "バスラムの工房",
     {"魔王バスラムが作ったといわれる工房。", "バスラムの集めたアイテムが", "所々に落ちている。"}},
    {13, "stdata/lost.dat", 60, 3, 255, 600000, 7, 14, 18, "ロストダンジョン",
     {"数多くの冒険者が挑み、敗れていった", "ダンジョン。あらゆるモンスターが", "出現する究極の場所。"}},
};

}  // namespace

// Constant-initialised, so it is ready before any other static initialiser.
dungeon_def dungeon_def_table[dungeon_row_count] = {
    dungeon_rows[0], dungeon_rows[1], dungeon_rows[2],  dungeon_rows[3],  dungeon_rows[4],
    dungeon_rows[5], dungeon_rows[6], dungeon_rows[7],  dungeon_rows[8],  dungeon_rows[9],
    dungeon_rows[10], dungeon_rows[11], dungeon_rows[12], dungeon_rows[13],
};

// Overwrites every row of the changeable table with its constant original, so whatever was altered
// in dungeon_def_table is lost.
void dungeon_def_reset_runtime() {
    for (int i = 0; i < dungeon_row_count; ++i) dungeon_def_table[i] = dungeon_rows[i];
}

// Guards the tables indexed by dungeon number; dungeon_data_check calls it before anything is
// looked up.
bool dungeon_no_valid(int dungeon) { return dungeon >= 0 && dungeon < dungeon_row_count; }

// ---- job costs ----

const int dungeon_job_costs[dungeon_row_count][job_cost_count] = {
    {1000, 3500, 10000, 20000, 30000, 55000, 80000, 120000},
    {1000, 3500, 10000, 20000, 30000, 55000, 80000, 120000},
    {1000, 3500, 10000, 20000, 30000, 55000, 80000, 120000},
    {1500, 4500, 12000, 25000, 40000, 70000, 100000, 150000},
    {2000, 5500, 14000, 30000, 55000, 90000, 140000, 220000},
    {2500, 6500, 17000, 35000, 70000, 120000, 200000, 300000},
    {3000, 8000, 20000, 40000, 90000, 150000, 250000, 400000},
    {3000, 8000, 20000, 40000, 90000, 150000, 250000, 400000},
    {3500, 9000, 22000, 50000, 100000, 200000, 320000, 550000},
    {3500, 9000, 22000, 50000, 100000, 200000, 320000, 550000},
    {70000, 90000, 120000, 160000, 210000, 270000, 340000, 420000},
    {4000, 10000, 23000, 57000, 100000, 220000, 370000, 680000},
    {4500, 11000, 25000, 62000, 110000, 240000, 400000, 700000},
    {5000, 12000, 28000, 65000, 120000, 270000, 430000, 800000},
};

// ---- den floor ranges ----

namespace {

// Uniques 115..142, one line each; the columns serve the dungeon groups
// {3}, {4, 5}, {6, 7}, {8, 9, 11, 12}, {10}, {13}. 0, 0 never.
constexpr int den_columns[28][6][2] = {
    {{7, 13}, {7, 13}, {4, 10}, {4, 10}, {1, 11}, {2, 10}},          // 115
    {{0, 0}, {0, 0}, {35, 50}, {35, 50}, {15, 25}, {30, 50}},        // 116
    {{8, 23}, {8, 23}, {5, 20}, {5, 20}, {2, 12}, {4, 20}},          // 117
    {{9, 30}, {9, 30}, {6, 30}, {6, 30}, {3, 13}, {5, 30}},          // 118
    {{0, 0}, {23, 50}, {20, 50}, {20, 50}, {13, 23}, {18, 50}},      // 119
    {{0, 0}, {0, 0}, {100, 100}, {40, 50}, {17, 27}, {35, 50}},      // 120
    {{0, 0}, {0, 0}, {100, 100}, {45, 50}, {26, 36}, {40, 50}},      // 121
    {{0, 0}, {0, 0}, {25, 30}, {20, 30}, {14, 24}, {18, 30}},        // 122
    {{0, 0}, {0, 0}, {27, 35}, {25, 35}, {19, 29}, {22, 35}},        // 123
    {{6, 15}, {6, 15}, {3, 12}, {3, 12}, {0, 10}, {1, 12}},          // 124
    {{0, 0}, {0, 0}, {100, 100}, {65, 80}, {35, 40}, {45, 80}},      // 125
    {{0, 0}, {0, 0}, {100, 100}, {55, 80}, {33, 40}, {40, 80}},      // 126
    {{21, 30}, {18, 30}, {15, 25}, {15, 25}, {8, 18}, {12, 25}},     // 127
    {{0, 0}, {23, 30}, {20, 30}, {20, 30}, {11, 21}, {18, 30}},      // 128
    {{0, 0}, {0, 0}, {100, 100}, {40, 50}, {20, 30}, {30, 50}},      // 129
    {{15, 25}, {13, 23}, {10, 20}, {10, 20}, {5, 15}, {8, 20}},      // 130
    {{0, 0}, {0, 0}, {100, 100}, {30, 50}, {22, 32}, {25, 50}},      // 131
    {{0, 0}, {21, 30}, {18, 40}, {18, 40}, {10, 20}, {14, 40}},      // 132
    {{0, 0}, {0, 0}, {100, 100}, {25, 40}, {18, 28}, {23, 40}},      // 133
    {{0, 0}, {18, 30}, {15, 30}, {8, 15}, {4, 14}, {8, 15}},         // 134
    {{21, 30}, {21, 30}, {18, 30}, {12, 50}, {6, 16}, {15, 50}},     // 135
    {{0, 0}, {0, 0}, {100, 100}, {40, 80}, {24, 34}, {38, 80}},      // 136
    {{0, 0}, {28, 30}, {25, 30}, {22, 34}, {16, 26}, {20, 34}},      // 137
    {{0, 0}, {23, 30}, {20, 30}, {18, 25}, {12, 22}, {16, 25}},      // 138
    {{0, 0}, {0, 0}, {100, 100}, {52, 80}, {30, 40}, {40, 80}},      // 139
    {{0, 0}, {18, 30}, {15, 30}, {15, 45}, {7, 17}, {13, 45}},       // 140
    {{0, 0}, {0, 0}, {100, 100}, {48, 80}, {28, 38}, {40, 80}},      // 141
    {{0, 0}, {0, 0}, {20, 30}, {15, 60}, {9, 19}, {15, 60}},         // 142
};

// Column of den_columns for each dungeon, -1 for the first three episodes.
constexpr int den_column_of[dungeon_row_count] = {-1, -1, -1, 0, 1, 1, 2, 2, 3, 3, 4, 3, 3, 5};

// Spreads the shared columns out to one set of ranges per dungeon at compile time. Index k stands
// for unique 115 + k. For example, dungeon 10 uses column 4, so its entry for k = 0 (unique 115)
// becomes 1, 11.
struct den_table {
    int v[dungeon_row_count][den_range_count][2];
    constexpr den_table() : v() {
        for (int d = 0; d < dungeon_row_count; ++d) {
            int col = den_column_of[d];
            // v() has zeroed the whole array, so a dungeon without a column keeps 0, 0, which
            // means never, for each unique.
            if (col < 0) continue;
            for (int k = 0; k < 28; ++k) {
                v[d][k][0] = den_columns[k][col][0];
                v[d][k][1] = den_columns[k][col][1];
            }
        }
    }
};
// Being constexpr, the table is filled before any static initialiser runs, so dungeon_den_ranges
// can be read at any time.
constexpr den_table den_built;

}  // namespace

// A reference to the built array, not a copy; it keeps the array type, so callers index it as
// [dungeon][unique - 115][0 or 1].
const int (&dungeon_den_ranges)[dungeon_row_count][den_range_count][2] = den_built.v;

// ---- fixed floors and story set-ups ----

const fixed_floor_row fixed_floor_table[dungeon_row_count] = {
    {0, 0, 15},  {1, 1, 18},  {2, 2, 20},  {3, 3, 23},   {4, 4, 25},   {5, 5, 28},   {6, 6, 30},
    {7, 7, 30},  {8, 8, 30},  {9, 9, 40},  {10, 10, 25}, {11, 11, 50}, {12, 12, 50}, {13, 13, 60},
};

// Both the dungeon and the floor must match. The table has one row per dungeon, so at most one
// floor of a dungeon gives an id; any other floor, or an unknown dungeon, gives -1.
int fixed_floor_find(int dungeon, int floor) {
    for (const fixed_floor_row& r : fixed_floor_table)
        if (r.dungeon == dungeon && r.floor == floor) return r.id;
    return -1;
}

namespace {

// In each row the third number equals the count of braced entries, and the last number is the sum
// of those entries' fourth values: row 9 has two entries, and 107 + 1 = 108. The variants below
// keep the same relation, so adding or removing an entry means changing both numbers.
const story_setup story_rows[dungeon_row_count] = {
    {40, 25, 3, {{143, 40, 22, 1}, {144, 38, 21, 1}, {145, 42, 21, 1}}, 3},
    {39, 28, 1, {{146, 39, 25, 1}}, 1},
    {39, 28, 1, {{147, 39, 25, 1}}, 1},
    {39, 28, 2, {{148, 39, 25, 1}, {149, 66, 23, 1}}, 2},
    {39, 28, 2, {{150, 38, 25, 1}, {151, 40, 25, 1}}, 2},
    {39, 28, 4, {{158, 39, 22, 1}, {159, 34, 28, 1}, {160, 40, 22, 1}, {161, 44, 28, 1}}, 4},
    {37, 32, 1, {{162, 37, 26, 1}}, 1},
    {37, 28, 3, {{164, 37, 25, 1}, {165, 38, 25, 1}, {166, 36, 25, 1}}, 3},
    {39, 28, 1, {{167, 39, 22, 1}}, 1},
    {39, 28, 2, {{169, -1, -1, 107}, {170, -1, -1, 1}}, 108},
    {39, 28, 1, {{172, 39, 22, 1}}, 1},
    {39, 28, 1, {{173, 39, 22, 1}}, 1},
    {39, 28, 1, {{171, 39, 22, 1}}, 1},
    {39, 28, 1, {{168, 39, 22, 1}}, 1},
};
// Variants chosen by the character.
const story_setup story_row4_type1 = {39, 28, 2, {{150, 38, 25, 1}, {152, 40, 25, 1}}, 2};
const story_setup story_row5_type1 = {39, 28, 1, {{157, 39, 24, 1}}, 1};
const story_setup story_row5_type2 = {39, 28, 4, {{153, 39, 22, 1}, {154, 39, 24, 1}, {155, 39, 21, 1}, {156, 39, 23, 1}}, 4};
const story_setup story_row5_none = {39, 28, 0, {}, 0};

}  // namespace

// Returns a pointer to constant data that the caller must not free. Null comes back only for a row
// outside the table; the character type matters for rows 4 and 5 alone.
const story_setup* story_setup_of(int row, int chara_type) {
    if (row < 0 || row >= dungeon_row_count) return nullptr;
    if (row == 4 && chara_type == 1) return &story_row4_type1;
    if (row == 5) {
        if (chara_type == 1) return &story_row5_type1;
        if (chara_type == 2) return &story_row5_type2;
        // Type 0 falls through to the common row 5. A type other than 0, 1 or 2 gets a set-up with
        // no entries rather than null, so callers still have an object to read.
        if (chara_type != 0) return &story_row5_none;
    }
    return &story_rows[row];
}

// ---- the data file's rules ----

int dungeon_item_category(int kind) {
    struct span {
        int lo, hi, cat;
    };
    // Both ends of a span are included and the spans do not overlap, so their order does not
    // affect the answer. Kinds in the gaps, such as 170 or 211, match nothing and become category
    // 11. Kind 149 lies in 120..150 and gives category 1.
    static const span spans[] = {
        {0, 25, 3},     {30, 74, 0},    {80, 105, 4},   {110, 116, 2}, {120, 150, 1},
        {160, 165, 5},  {166, 169, 8},  {171, 174, 7},  {176, 176, 9}, {177, 182, 10},
        {183, 210, 6},
    };
    for (const span& s : spans)
        if (kind >= s.lo && kind <= s.hi) return s.cat;
    return 11;
}

// The ordinary floor species, stricter than spawn_species_summonable: species 0 and those from 112
// up are refused here.
bool spawn_species_allowed(int species) { return species >= 1 && species <= 111; }

namespace {

constexpr int monster_rows = 182;  // the monster table's rows; 182 names none
constexpr int item_rows = 215;     // the item table's rows
// The same 28 uniques that den_columns has one line for; a change to this span has to be made
// there too.
constexpr int unique_first = 115, unique_last = 142;

}  // namespace

// Accepts any row of the monster table except the uniques 115..142. Species 143, for instance,
// passes here although spawn_species_allowed refuses it.
bool spawn_species_summonable(int species) {
    return species >= 0 && species < monster_rows && !(species >= unique_first && species <= unique_last);
}

namespace {

// What each dungeon's description promises about its data file.
struct content_rule {
    bool items_all_coins;   // the floor items are coins
    int required_item;      // a kind the item lottery must hold, -1 none
    int food_max;           // most item lottery entries that may be food, -1 any
    bool all_families;      // every family species appears on some floor
};
// Indexed by dungeon number. A row of false, -1, -1, false adds nothing to the checks that every
// dungeon gets.
const content_rule content_rules[dungeon_row_count] = {
    {false, -1, -1, false}, {false, -1, -1, false}, {false, -1, -1, false}, {false, -1, -1, false},
    {false, -1, -1, false}, {false, -1, -1, false}, {false, -1, -1, false}, {false, -1, -1, false},
    {true, -1, -1, false},   // 精霊王への道: every floor item is a coin
    {false, -1, 24, false},  // モートの祠: food is scarce
    {false, -1, -1, false},
    {false, -1, -1, false},
    {false, 149, -1, false},  // バスラムの工房: Basram's ring lies about
    {false, -1, -1, true},    // ロストダンジョン: every monster appears
};

// Returns false so that a check can report and leave in one statement. The format always receives
// two ints; a message needing only one ends in %.0d with the value 0, which prints nothing. A null
// or zero-length buffer drops the text but not the failure.
bool fail(char* why, size_t why_len, const char* fmt, int a, int b) {
    if (why && why_len) std::snprintf(why, why_len, fmt, a, b);
    return false;
}

// The spawn table is stored floor after floor, spawn_row_len bytes each, with row 0 being floor 1.
// There is no bounds check, so the size must have been verified first.
int spawn_at(const uint8_t* plain, int row, int slot) { return plain[spawn_table_offset + row * spawn_row_len + slot]; }

}  // namespace

// Checks what must hold for the file to be used as indices at all. The dungeon number, the pointer
// and the exact size come first because the later reads rely on them; why is written only on
// failure.
bool dungeon_data_check(int dungeon, const uint8_t* plain, size_t size, char* why, size_t why_len) {
    if (!dungeon_no_valid(dungeon)) return fail(why, why_len, "dungeon %d out of range%.0d", dungeon, 0);
    if (!plain || size != dungeon_data_size)
        return fail(why, why_len, "size %d, wanted %d", static_cast<int>(size), static_cast<int>(dungeon_data_size));

    for (int row = 0; row < spawn_floor_rows; ++row)
        for (int i = 0; i < spawn_row_len; ++i) {
            const int s = spawn_at(plain, row, i);
            if (s != spawn_empty && s >= monster_rows)
                return fail(why, why_len, "floor %d: species %d is not in the monster table", row + 1, s);
        }
    // The summoning from the floors above draws a floor and a slot until it
    // finds a species it takes; on the first two floors it draws only the
    // second floor's row, and every later floor may draw it again.
    bool summonable = false;
    // Row 1 is the second floor. One acceptable slot in it is enough.
    for (int i = 0; i < spawn_row_len; ++i) summonable = summonable || spawn_species_summonable(spawn_at(plain, 1, i));
    if (!summonable) return fail(why, why_len, "floor %d offers no species to summon%.0d", 2, 0);

    for (size_t at : {item_lottery_offset, shop_lottery_offset})
        for (int i = 0; i < lottery_len; ++i) {
            // Kinds 0..214 pass. The offset being scanned also selects which of the two messages
            // is used.
            const int k = plain[at + i];
            if (k >= item_rows)
                return fail(why, why_len, at == item_lottery_offset ? "item lottery entry %d: kind %d is not in the item table"
                                                                    : "shop lottery entry %d: kind %d is not in the item table",
                            i, k);
        }

    // The shop stocks nine goods of one drawn category (staff, ring, magic
    // stone, grass or scroll) or of any; a category missing from its lottery
    // would keep the stocking loop drawing for ever.
    bool has_cat[12] = {};
    // Category 11, given to unlisted kinds, is the highest result, so twelve slots hold every
    // index.
    for (int i = 0; i < lottery_len; ++i) has_cat[dungeon_item_category(plain[shop_lottery_offset + i])] = true;
    for (int cat = 0; cat <= 4; ++cat)
        if (!has_cat[cat]) return fail(why, why_len, "shop lottery lacks category %d%.0d", cat, 0);
    return true;
}

// The structural check goes first: it makes the dungeon number a valid index into content_rules
// and dungeon_rows, and the offsets valid within plain. A failure there keeps its own message.
bool dungeon_content_check(int dungeon, const uint8_t* plain, size_t size, char* why, size_t why_len) {
    if (!dungeon_data_check(dungeon, plain, size, why, why_len)) return false;
    const content_rule& rule = content_rules[dungeon];
    // A floor number used below as a row index. Because rows count from 0, row == last is the
    // floor after the last one: with a last floor of 60, row 60 is floor 61.
    const int last = dungeon_rows[dungeon].last_floor;

    // Indexed directly by species 1..111; slot 0 stays unused. The spawn_species_allowed test has
    // to stay ahead of the write to keep the index in range.
    bool seen_species[112] = {};
    for (int row = 0; row < spawn_floor_rows; ++row) {
        int filled = 0;
        for (int i = 0; i < spawn_row_len; ++i) {
            int s = spawn_at(plain, row, i);
            if (s == spawn_empty) continue;
            if (!spawn_species_allowed(s))
                return fail(why, why_len, "floor %d: species %d may not spawn", row + 1, s);
            ++filled;
            // The comparison includes the row after the last floor, so a species found only there
            // still counts as appearing.
            if (row <= last) seen_species[s] = true;
        }
        // Empty slots are fine, but a wholly empty row is refused, even for floors far beyond the
        // dungeon's last one.
        if (filled == 0) {
            if (row == last) return fail(why, why_len, "floor %d after the last floor %d has no species", row + 1, last);
            return fail(why, why_len, "floor %d has no species%.0d", row + 1, 0);
        }
    }
    if (rule.all_families)
        for (int s = 1; s <= 111; ++s)
            if (!seen_species[s]) return fail(why, why_len, "species %d never appears by floor %d", s, last + 1);

    int food = 0, required = 0;
    for (int i = 0; i < lottery_len; ++i) {
        int k = plain[item_lottery_offset + i];
        int cat = dungeon_item_category(k);
        if (cat == 11) return fail(why, why_len, "item lottery entry %d: kind %d is not a floor item", i, k);
        if (rule.items_all_coins && cat != 9)
            return fail(why, why_len, "item lottery entry %d: kind %d is not a coin", i, k);
        // Food is categories 6, 7 and 8, that is kinds 183..210, 171..174 and 166..169. Entries
        // are counted, not distinct kinds, so a kind listed three times adds three.
        if (cat == 6 || cat == 7 || cat == 8) ++food;
        // With no required kind the rule holds -1, which a byte can never equal; required then
        // stays 0 and the test after the loop skips it.
        if (k == rule.required_item) ++required;
    }
    // The limit itself is allowed: with food_max 24, 24 entries pass and 25 fail.
    if (rule.food_max >= 0 && food > rule.food_max)
        return fail(why, why_len, "item lottery holds %d food entries, at most %d", food, rule.food_max);
    if (rule.required_item >= 0 && required == 0)
        return fail(why, why_len, "item lottery lacks kind %d%.0d", rule.required_item, 0);

    // Coins pass the structural check, which only asks that the kind exists, but they are refused
    // as shop goods here, as are kinds without a category.
    for (int i = 0; i < lottery_len; ++i) {
        int k = plain[shop_lottery_offset + i];
        int cat = dungeon_item_category(k);
        if (cat == 11) return fail(why, why_len, "shop lottery entry %d: kind %d is not for sale", i, k);
        if (cat == 9) return fail(why, why_len, "shop lottery entry %d: kind %d is a coin", i, k);
    }
    return true;
}
