// The damage rules at their busiest: one damage amount over a spread of hit
// kinds, and one whole fatal hit by the player (death, the kill book, the
// loot rolls and the drops placed on the floor), then the same monster's
// making and clearing away alone, so that the hit's own share can be read.
#include <benchmark/benchmark.h>

#include "action/damage_formula.h"
#include "data/ability_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "platform/platform.h"

namespace {

struct world {
    world() {
        current_run = run_state{};
        plat::mt_seed(99);
        chara_list = list_new_default();
        floor_object_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        player_init(0);
        chara_list_add(player);
        for (int x = 0; x < map_w; ++x)
            for (int y = 0; y < map_h; ++y) floor_map[x][y] = {x >= 20 && x < 40 && y >= 20 && y < 30 ? ter_floor : ter_wall, x, y};
        for (auto& r : room_table) r.kind = room_unused;
        room_table[0].kind = room_normal;
        room_table[0].x1 = 20;
        room_table[0].y1 = 20;
        room_table[0].x2 = 39;
        room_table[0].y2 = 29;
        player->x = 22;
        player->y = 22;
        for (auto& b : item_lottery) b = 5;
        floor_no = 3;
        // Every loot roll in play.
        player_ext* pe = chara_pext(player);
        pe->timed_status[ab_drop_meat] = 1;
        pe->timed_status[ab_drop_bread] = 1;
        pe->timed_status[ab_drop_mana] = 1;
        pe->timed_status[ab_drop_coin] = 10;
        pe->timed_status[ab_drop_arrow] = 10;
        chara_recompute(player);
    }
    ~world() {
        clear();
        chara_free(player);
        player = nullptr;
        list_free(chara_list);
        list_free(floor_object_list);
        list_free(bag_list);
        chara_list = floor_object_list = bag_list = nullptr;
    }
    // The floor back to the player alone, as the upkeep leaves it.
    void clear() {
        while (list_count(chara_list) > 1) chara_free(static_cast<chara*>(list_pop_last(chara_list)));
        while (list_count(floor_object_list) > 0)
            floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
        player_ext* pe = chara_pext(player);
        while (list_count(pe->kills) > 0) list_pop_last(pe->kills);
    }
    chara* monster() {
        chara* m = monster_new(1);
        m->x = 30;
        m->y = 25;
        chara_list_add(m);
        return m;
    }
};

void BM_CalcDamage(benchmark::State& state) {
    world w;
    chara* m = w.monster();
    m->ability[ab_guard_phys] = 1;
    m->ability[ab_magic_barrier] = 1;
    const int kinds[] = {0, 1, 2, 4, 5, 6, 7, 8, 11, 12, 13, 16, 18, 19, 20};
    unsigned i = 0;
    int sum = 0;
    for (auto _ : state) {
        const int kind = kinds[i++ % (sizeof kinds / sizeof kinds[0])];
        sum += calc_damage(player, m, kind);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CalcDamage);

void BM_FatalHitWithDrops(benchmark::State& state) {
    world w;
    for (auto _ : state) {
        chara* m = w.monster();
        chara_damage(player, m, 9999, false);
        w.clear();
    }
}
BENCHMARK(BM_FatalHitWithDrops);

// The making and clearing away of the monster alone, for comparison.
void BM_MonsterMadeAndCleared(benchmark::State& state) {
    world w;
    for (auto _ : state) {
        w.monster();
        w.clear();
    }
}
BENCHMARK(BM_MonsterMadeAndCleared);

}  // namespace
