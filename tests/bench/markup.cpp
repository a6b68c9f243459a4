// The markup walkers over a long turn's log: finding where the fourth row
// begins (done at every page of the log) and laying out three rows for the
// screen (done every frame), with a sink that draws nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "screen/markup.h"

namespace {

std::string long_log(int lines) {
    std::string s;
    for (int n = 0; n < lines; ++n) {
        s += "@" + std::to_string(n % 8);
        s += "スライムに";
        s += std::to_string(n);
        s += "ダメージを与えた#\x83$4?";
    }
    return s;
}

int segments = 0;
void count_text(void*, int, int, const char*, int, plat::Color) { ++segments; }
void count_icon(void*, int, int, int, int, int) { ++segments; }
void count_badge(void*, int, int, int) { ++segments; }
const markup_sink counting = {nullptr, count_text, count_icon, count_badge};

void BM_MeasureFourthRow(benchmark::State& state) {
    const std::string log = long_log(600);
    for (auto _ : state) {
        int rows = 0;
        benchmark::DoNotOptimize(markup_measure(0, 11, 19, 14, log.c_str(), &rows, nullptr));
    }
}
BENCHMARK(BM_MeasureFourthRow);

void BM_MeasureWholeTurn(benchmark::State& state) {
    const std::string log = long_log(600);
    for (auto _ : state) {
        int rows = 0;
        benchmark::DoNotOptimize(markup_measure(0, 11, 19, -1, log.c_str(), &rows, nullptr));
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(log.size()));
}
BENCHMARK(BM_MeasureWholeTurn);

void BM_LayOutThreeRows(benchmark::State& state) {
    const std::string log = long_log(600);
    markup_set_sink(&counting);
    for (auto _ : state) benchmark::DoNotOptimize(draw_markup_text(0, 11, 19, 14, log.c_str(), 0));
    markup_set_sink(nullptr);
}
BENCHMARK(BM_LayOutThreeRows);

}  // namespace
