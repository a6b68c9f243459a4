// One engine frame with 2,000 active tasks, including admission of the tasks
// created during the frame before and the reaping of those killed.
#include <benchmark/benchmark.h>

#include "engine/task.h"
#include "platform/platform.h"

namespace {
int counter = 0;
void upd(tas_task*) { counter++; }
tas_class workers[4] = {
    {0, nullptr, upd, nullptr, nullptr, "tas_exe_bench"},
    {1, nullptr, upd, nullptr, nullptr, "tas_ctr_bench"},
    {8, nullptr, upd, nullptr, nullptr, "tas_scr_bench"},
    {12, nullptr, upd, nullptr, nullptr, "tas_scr_benchtext"},
};

void BM_Frame2000Tasks(benchmark::State& state) {
    plat::test::enable_virtual_clock(true);
    tas_init_lists();
    tas_class root_class{kind_controller, nullptr, nullptr, nullptr, nullptr, "tas_ctr_root"};
    tas_task* root = tas_create(nullptr, &root_class, 2, nullptr, 0);
    for (int i = 0; i < 2000; ++i) tas_create(root, &workers[i % 4], 0, nullptr, 0);
    tas_run_frame();
    for (auto _ : state) {
        // Turn over twenty short-lived tasks a frame, as actions and effects do.
        for (int i = 0; i < 20; ++i) tas_kill(static_cast<tas_task*>(list_get(root->children, i * 7)));
        for (int i = 0; i < 20; ++i) tas_create(root, &workers[i % 4], 0, nullptr, 0);
        tas_run_frame();
    }
    state.counters["ns_per_task"] =
        benchmark::Counter(2000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    tas_kill(root);
    tas_run_frame();
    tas_free_lists();
}
BENCHMARK(BM_Frame2000Tasks);
}  // namespace
