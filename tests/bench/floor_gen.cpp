// Generating and populating one floor, as the floor change does after its
// seed, over a spread of dungeons, floors and seeds. Also the layout alone.
#include <benchmark/benchmark.h>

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
#include "floors/world.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/spawn.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "platform/platform.h"

namespace {

// One entry per dungeon, indexed by dungeon number. The floor recipes point straight into these
// images, so they have to stay loaded while floors are being built.
dungeon_tables images[dungeon_row_count];

void load_images() {
    for (int d = 0; d < dungeon_row_count; ++d) {
        images[d] = load_dungeon_tables(d);
        if (!images[d].ok) std::fprintf(stderr, "no plain image of dungeon %d\n", d);
    }
}

// Empties both lists for the next floor. The player is popped with the rest but not freed, since
// the same one serves every floor, and goes back in as the sole entry of chara_list.
void clear_floor() {
    while (list_count(chara_list) > 0) {
        chara* c = static_cast<chara*>(list_pop_last(chara_list));
        if (c != player) chara_free(c);
    }
    chara_list_add(player);
    while (list_count(floor_object_list) > 0)
        floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
}

void BM_GenerateAndPopulate(benchmark::State& state) {
    // Loaded ahead of the loop, so that reading the tables is not timed.
    load_images();
    current_run.rules_version = 2;
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    chara_list_add(player);
    unsigned i = 0;
    for (auto _ : state) {
        int dungeon = static_cast<int>(i % dungeon_row_count);
        // The dungeon changes on every pass and the floor once per round of all dungeons. With a
        // last_floor of 10 the floors run 1 to 9, then start again at 1; the last floor itself is
        // never built.
        int floor = 1 + static_cast<int>((i / dungeon_row_count) % (dungeon_def_table[dungeon].last_floor - 1));
        const uint8_t* img = images[dungeon].image;
        // This runs inside the timed loop, so freeing the previous floor's population counts in
        // the result.
        clear_floor();
        // The seed depends on i alone, wrapping at 32 bits: 17, 2654435778, 1013904243 and so on.
        // Each run therefore builds the same sequence of floors.
        plat::mt_seed(i * 2654435761u + 17u);
        floor_recipe r{};
        r.dungeon = dungeon;
        r.floor = floor;
        r.last_floor = dungeon_def_table[dungeon].last_floor;
        // Floors count from 1 and rows from 0, so floor 3 skips two rows.
        r.spawn_row = img + spawn_table_offset + (floor - 1) * spawn_row_len;
        r.item_lottery = img + item_lottery_offset;
        r.shop_lottery = img + shop_lottery_offset;
        r.den_ranges = dungeon_den_ranges[dungeon];
        floor_build(r);
        benchmark::DoNotOptimize(list_count(chara_list));
        ++i;
    }
    clear_floor();
}
BENCHMARK(BM_GenerateAndPopulate);

// The layouts without a shop (no lottery) and without population.
void BM_LayoutByKind(benchmark::State& state) {
    unsigned i = 0;
    int layout = static_cast<int>(state.range(0));
    for (auto _ : state) {
        plat::mt_seed(i++ * 2654435761u + 3u);
        floor_grid_reset();
        switch (layout) {
            case 0: layout_one_room(7, 3); break;
            case 1: layout_four_rooms(7, 3); break;
            case 2: layout_grid(7, 3); break;
            default: layout_grid(7, 4); break;
        }
        benchmark::DoNotOptimize(room_table[0].kind);
    }
}
BENCHMARK(BM_LayoutByKind)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
