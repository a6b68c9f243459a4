/*
 * Brings the run's state to its starting point and loads the data of the current dungeon. The
 * set-up first puts the player and the run-time columns of the item, monster, dungeon and job
 * tables back to their start, then applies the rules of the dungeon being played. Loading goes
 * through a static buffer and is checked before the run's tables change. The name shuffles draw
 * from the shared random sequence, so their place and order in the set-up are part of what a
 * replay repeats.
 */
#include "dungeon/floorgen/new_game.h"

#include <cstdio>
#include <cstring>

#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"

// An empty category returns before the first draw, so it leaves the random sequence alone. With 10
// rows there are 50 swaps and 100 draws. Only names move between rows, so each name still belongs
// to exactly one kind.
void unid_names_shuffle(int category) {
    int rows[item_kind_count];
    int c = 0;
    for (int k = 0; k < item_kind_count; ++k)
        if (item_def_table[k].category == category) rows[c++] = k;
    if (c == 0) return;
    for (int i = 0; i < 5 * c; ++i) {
        int a = rnd(0, c - 1);
        int b = rnd(0, c - 1);
        char tmp[item_name_len];
        std::memcpy(tmp, item_def_table[rows[a]].unid_name, item_name_len);
        std::memcpy(item_def_table[rows[a]].unid_name, item_def_table[rows[b]].unid_name, item_name_len);
        std::memcpy(item_def_table[rows[b]].unid_name, tmp, item_name_len);
    }
}

namespace {

void know_category(int category) {
    for (int k = 0; k < item_kind_count; ++k)
        if (item_def_table[k].category == category) item_def_table[k].kind_known = 1;
}

}  // namespace

// Types other than 0, 1 and 2 keep the tileset already in the table.
void dungeon_tileset_for_character(int type) {
    if (current_run.dungeon_no != 5) return;
    if (type == 0) dungeon_def_table[5].tileset = 0;
    if (type == 1) dungeon_def_table[5].tileset = 3;
    if (type == 2) dungeon_def_table[5].tileset = 1;
}

void new_game_setup() {
    player_init(current_run.chara_type);
    upkeep_reset();

    // Names given in an earlier run and its shuffle are forgotten, so every
    // run (and its replay) starts from the compiled table.
    item_def_reset_runtime();
    // Staffs, grasses and scrolls start unknown and the rest known; the dungeon cases below can
    // only add to this.
    for (int k = 0; k < item_kind_count; ++k) {
        int cat = item_def_table[k].category;
        item_def_table[k].kind_known = (cat == cat_staff || cat == cat_grass || cat == cat_scroll) ? 0 : 1;
        item_def_table[k].kind_named = 0;
    }
    unid_names_shuffle(cat_grass);
    unid_names_shuffle(cat_staff);
    unid_names_shuffle(cat_scroll);

    monster_def_reset_runtime();
    std::memset(price_tag_count, 0, sizeof price_tag_count);

    dungeon_def_reset_runtime();  // story kill target 255, tilesets as compiled
    dungeon_data_read();
    floor_no = 0;
    boss_kills = 0;
    job_def_reset_runtime();

    player_ext* pe = chara_pext(player);
    switch (current_run.dungeon_no) {
        case 0:
            for (int k = 0; k < item_kind_count; ++k) item_def_table[k].kind_known = 1;
            break;
        case 1:
            // With staffs and grasses known, scrolls are the one category left unknown in dungeon
            // 1.
            know_category(cat_staff);
            know_category(cat_grass);
            break;
        case 2:
            know_category(cat_staff);
            break;
        case 5: {
            int type = pe ? pe->chara_type : current_run.chara_type;
            // Must come after dungeon_def_reset_runtime, which would put the compiled tileset
            // back.
            dungeon_tileset_for_character(type);
            if (type == 2)
                if (floor_object* o = item_object_new(item_companion)) list_append(bag_list, o);
            break;
        }
        case 10:
            if (pe) pe->exp = 1500000;
            break;
        default:
            break;
    }
}

bool dungeon_data_load(int dungeon, const char* path, char* why, int why_len) {
    // Returns false so that each failure can report and leave in one statement. A null why or a
    // length of zero just drops the text.
    auto say = [&](const char* text) {
        if (why && why_len > 0) std::snprintf(why, static_cast<size_t>(why_len), "%s: %s", path ? path : "", text);
        return false;
    };
    // Comes first because the number indexes several tables further down.
    if (!dungeon_no_valid(dungeon)) return say("no such dungeon");
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return say("cannot be opened");
    // The file is read to its end into the 64 KB buffer (no further); a
    // longer file counts by its first 3,632 bytes, a shorter one cannot fill
    // the tables.
    static uint8_t buf[65536];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    if (n < dungeon_data_size) return say("too short");
    n = dungeon_data_size;
    // Byte 0 is taken as it stands. Each later byte is decoded with its own position, so the data
    // must stay at the start of the buffer.
    for (size_t i = 1; i < n; ++i) buf[i] = unscramble_byte(buf[i], static_cast<int>(i));
    char rule[200];
    // Last step that can fail; the copies below start only after it, so a refused file never
    // leaves the tables half filled.
    if (!dungeon_data_check(dungeon, buf, n, rule, sizeof rule)) return say(rule);

    last_floor = dungeon_def_table[dungeon].last_floor;
    std::memcpy(spawn_table, buf + spawn_table_offset, sizeof spawn_table);
    std::memcpy(item_lottery, buf + item_lottery_offset, sizeof item_lottery);
    std::memcpy(shop_lottery, buf + shop_lottery_offset, sizeof shop_lottery);
    // Job costs and den ranges come from tables in the program, not from the data file.
    std::memcpy(job_cost, dungeon_job_costs[dungeon], sizeof job_cost);
    std::memcpy(den_floor_ranges, dungeon_den_ranges[dungeon], sizeof den_floor_ranges);
    return true;
}

void dungeon_data_read() {
    char why[300];
    // A bad dungeon number gives a null path here instead of an index outside the table; the load
    // then refuses it and the game ends.
    const char* path = dungeon_no_valid(current_run.dungeon_no) ? dungeon_def_table[current_run.dungeon_no].data_file : nullptr;
    if (!dungeon_data_load(current_run.dungeon_no, path, why, sizeof why)) {
        std::fprintf(stderr, "%s\n", why);
        fatal_exit("データファイルが不正です。終了します。");
    }
}
