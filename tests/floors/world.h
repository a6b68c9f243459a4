// A small world for the floor tests: the character and object lists with the
// player in them, and the dungeon's tables read from the built data files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/dungeon_def.h"
#include "dungeon/floorgen/object_population.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/floorgen/spawn.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"

struct dungeon_tables {
    uint8_t image[dungeon_data_size];
    bool ok = false;
    const uint8_t* spawn_row(int floor) const {
        int r = floor - 1;
        if (r < 0) r = 0;
        if (r >= spawn_floor_rows) r = spawn_floor_rows - 1;
        return image + spawn_table_offset + r * spawn_row_len;
    }
    const uint8_t* item_lottery() const { return image + item_lottery_offset; }
    const uint8_t* shop_lottery() const { return image + shop_lottery_offset; }
};

// The plain image the build made from content/dungeons/ for the dungeon's
// data file (stdata/<name>.dat comes from generated/dungeons/<name>.bin).
inline dungeon_tables load_dungeon_tables(int dungeon) {
    dungeon_tables t;
    std::string name = dungeon_def_table[dungeon].data_file;
    name = name.substr(name.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    const char* bin = std::getenv("YP_BINARY_DIR");
    std::string path = std::string(bin ? bin : ".") + "/generated/dungeons/" + name + ".bin";
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        t.ok = std::fread(t.image, 1, sizeof t.image, f) == sizeof t.image;
        std::fclose(f);
    }
    return t;
}

struct world {
    world() {
        current_run.rules_version = 2;
        chara_list = list_new_default();
        floor_object_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        chara_list_add(player);
        floor_bound_hits = 0;
    }
    ~world() {
        shop_setup_use_lottery(nullptr);  // the tables given to build() go with the test
        clear_floor();
        chara_free(player);
        player = nullptr;
        list_free(chara_list);
        chara_list = nullptr;
        while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
        list_free(bag_list);
        bag_list = nullptr;
        list_free(floor_object_list);
        floor_object_list = nullptr;
    }
    // Frees every monster and every object on the floor.
    void clear_floor() {
        while (list_count(chara_list) > 0) {
            chara* c = static_cast<chara*>(list_pop_last(chara_list));
            if (c != player) chara_free(c);
        }
        chara_list_add(player);
        while (list_count(floor_object_list) > 0)
            floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
    }
    // Builds the floor of the dungeon through the floor change's own path,
    // from the given tables.
    void build(int dungeon, int floor, const dungeon_tables& t) {
        clear_floor();
        chara_pext(player)->last_room = -1;
        floor_recipe r{};
        r.dungeon = dungeon;
        r.floor = floor;
        r.last_floor = dungeon_def_table[dungeon].last_floor;
        r.job_floor = chara_pext(player)->job_floor;
        r.spawn_row = t.spawn_row(floor);
        r.item_lottery = t.item_lottery();
        r.shop_lottery = t.shop_lottery();
        r.den_ranges = dungeon_den_ranges[dungeon];
        floor_build(r);
    }
};
