// What the rules' draws cost: one rnd, and whole floors built as the floor
// change builds them (layout and population) through floor_build, timed one
// by one.
//   BM_Draw                 one rnd(0, 11)
//   BM_CatalogueFloors      the floors of tests/floors/catalogue, heaviest
//                           first: draws and ns per draw of each
//   BM_GridFloors           4000 floors of every dungeon; of the grid ones
//                           the median, 99th percentile and slowest time
//                           to build, and ns per draw over all of them
// Times are wall clock; the cpu_ counters are the thread's own processor
// time, which a busy machine does not stretch.
// Run with YP_GAME_DIR=build/game YP_SOURCE_DIR=. build/tests/bench_draws
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "platform/platform.h"

namespace {

double now_ns(clockid_t clock = CLOCK_MONOTONIC) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}
// The thread's own processor time of the latest build(): on a shared
// machine the figure that other programs' load does not stretch.
double last_cpu_ns = 0;

size_t counted = 0;
void count_draw(const rnd_draw&) { ++counted; }

bool world_ready = false;
int loaded_dungeon = -1;

bool use_dungeon(int dungeon) {
    if (!world_ready) {
        chara_list = list_new_default();
        floor_object_list = list_new_default();
        bag_list = list_new_default();
        player = player_new();
        player_init(0);
        chara_list_add(player);
        world_ready = true;
    }
    current_run.dungeon_no = dungeon;
    current_run.rules_version = 2;
    current_run.chara_type = 0;
    if (loaded_dungeon == dungeon) return true;
    const char* g = std::getenv("YP_GAME_DIR");
    std::string path = std::string(g ? g : "game") + "/" + dungeon_def_table[dungeon].data_file;
    char why[400];
    if (!dungeon_data_load(dungeon, path.c_str(), why, sizeof why)) {
        std::fprintf(stderr, "%s\n", why);
        return false;
    }
    loaded_dungeon = dungeon;
    return true;
}

// One floor of the dungeon use_dungeon() chose, as floorcat builds it;
// returns the nanoseconds it took.
double build(int floor, uint32_t seed, size_t* draws) {
    while (list_count(chara_list) > 0) {
        chara* c = static_cast<chara*>(list_pop_last(chara_list));
        if (c != player) chara_free(c);
    }
    chara_list_add(player);
    while (list_count(floor_object_list) > 0)
        floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
    chara_pext(player)->last_room = -1;
    floor_no = floor;
    if (draws) {
        counted = 0;
        rnd_observer = count_draw;
    }
    plat::mt_seed(seed);
    const floor_recipe r = floor_recipe_of_run(floor_no);
    const double c0 = now_ns(CLOCK_THREAD_CPUTIME_ID), t0 = now_ns();
    floor_build(r);
    const double t = now_ns() - t0;
    last_cpu_ns = now_ns(CLOCK_THREAD_CPUTIME_ID) - c0;
    rnd_observer = nullptr;
    if (draws) *draws = counted;
    return t;
}

void BM_Draw(benchmark::State& state) {
    plat::mt_seed(7);
    int sum = 0;
    for (auto _ : state) sum += rnd(0, 11);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Draw);

struct catalogue_floor {
    int dungeon, floor;
    uint32_t seed;
    size_t draws = 0;
};

void BM_CatalogueFloors(benchmark::State& state) {
    const char* src = std::getenv("YP_SOURCE_DIR");
    std::string dir = std::string(src ? src : ".") + "/tests/floors/catalogue";
    std::vector<catalogue_floor> floors;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            catalogue_floor f;
            unsigned long seed;
            if (std::sscanf(e->d_name, "d%d_f%d_s%lu.txt", &f.dungeon, &f.floor, &seed) == 3) {
                f.seed = uint32_t(seed);
                floors.push_back(f);
            }
        }
        closedir(d);
    }
    for (catalogue_floor& f : floors)
        if (use_dungeon(f.dungeon)) build(f.floor, f.seed, &f.draws);
    std::sort(floors.begin(), floors.end(), [](const auto& a, const auto& b) { return a.draws > b.draws; });
    const size_t heaviest = std::min<size_t>(3, floors.size());
    double total = 0, total_cpu = 0;
    size_t draws = 0;
    for (auto _ : state)
        for (size_t i = 0; i < heaviest; ++i) {
            const catalogue_floor& f = floors[i];
            if (!use_dungeon(f.dungeon)) continue;
            total += build(f.floor, f.seed, nullptr);
            total_cpu += last_cpu_ns;
            draws += f.draws;
        }
    for (size_t i = 0; i < heaviest; ++i)
        std::fprintf(stderr, "catalogue d%d f%d s%u: %zu draws\n", floors[i].dungeon, floors[i].floor, floors[i].seed,
                     floors[i].draws);
    state.counters["ns_per_draw"] = draws ? total / double(draws) : 0;
    state.counters["cpu_ns_per_draw"] = draws ? total_cpu / double(draws) : 0;
    state.counters["draws_heaviest"] = floors.empty() ? 0 : double(floors[0].draws);
}
BENCHMARK(BM_CatalogueFloors)->Unit(benchmark::kMillisecond)->Iterations(5);

// The heaviest catalogue floor alone (dungeon 4, floor 12, seed 2024), for
// looking at with a profiler.
void BM_HeaviestFloor(benchmark::State& state) {
    if (!use_dungeon(4)) return;
    for (auto _ : state) build(12, 2024, nullptr);
}
BENCHMARK(BM_HeaviestFloor)->Unit(benchmark::kMillisecond);

void BM_GridFloors(benchmark::State& state) {
    std::vector<double> times, cpu_times;
    double total = 0, total_cpu = 0;
    size_t draws = 0, most = 0;
    for (auto _ : state) {
        times.clear();
        for (unsigned i = 0; i < 4000; ++i) {
            const int dungeon = int(i % dungeon_row_count);
            const int last = dungeon_def_table[dungeon].last_floor;
            const int floor = 1 + int((i / dungeon_row_count) % unsigned(last - 1));
            const uint32_t seed = i * 2654435761u + 17u;
            if (!use_dungeon(dungeon)) continue;
            size_t n = 0;
            build(floor, seed, &n);
            if (floor_last_layout != layout_id_grid_3x3 && floor_last_layout != layout_id_grid_4x3) continue;
            const double t = build(floor, seed, nullptr);
            times.push_back(t);
            cpu_times.push_back(last_cpu_ns);
            total += t;
            total_cpu += last_cpu_ns;
            draws += n;
            most = std::max(most, n);
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu_times.begin(), cpu_times.end());
    if (times.empty()) return;
    state.counters["grid_floors"] = double(times.size());
    state.counters["p50_ms"] = times[times.size() / 2] / 1e6;
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] / 1e6;
    state.counters["max_ms"] = times.back() / 1e6;
    state.counters["ns_per_draw"] = total / double(draws);
    state.counters["draws_max"] = double(most);
    state.counters["cpu_p99_ms"] = cpu_times[std::min(cpu_times.size() - 1, cpu_times.size() * 99 / 100)] / 1e6;
    state.counters["cpu_max_ms"] = cpu_times.back() / 1e6;
    state.counters["cpu_ns_per_draw"] = total_cpu / double(draws);
}
BENCHMARK(BM_GridFloors)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
