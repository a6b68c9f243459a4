// The replay log's costs: one input record appended (the per-key-press cost),
// and the per-floor snapshot built and restored.
#include <benchmark/benchmark.h>

#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"

namespace {

// The log is emptied before the first append and again at the end, so no records pass to the next
// benchmark. rec_on is set after each replay_free, before the next replay_put.
void BM_AppendInput(benchmark::State& state) {
    replay_free();
    current_run.rec_on = 1;
    int i = 0;
    for (auto _ : state) {
        replay_put(140, i & 1, -1);
        // After 1,048,576 records the log is emptied with the timer paused. This bounds its memory
        // in a long run and keeps the cost of freeing out of the per-record figure.
        if (++i == 1 << 20) {
            state.PauseTiming();
            replay_free();
            current_run.rec_on = 1;
            i = 0;
            state.ResumeTiming();
        }
    }
    replay_free();
}
BENCHMARK(BM_AppendInput);

void set_up_world() {
    current_run.dungeon_no = 7;
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    player_init(0);
    list_append(chara_list, player);
    for (int k = 0; k < 20; ++k)
        if (floor_object* o = item_object_new(30 + k)) list_append(bag_list, o);
}

void BM_SnapshotBuildAndRestore(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count, so a
    // player that exists already means the world is built and is used again.
    if (!player) set_up_world();
    for (auto _ : state) {
        std::vector<uint8_t> img = replay_snapshot_build();
        bool ok = replay_snapshot_apply(img.data(), img.size());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_SnapshotBuildAndRestore);

}  // namespace
