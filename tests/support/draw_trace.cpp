#include "support/draw_trace.h"

#include "engine/random.h"
#include "platform/platform.h"

namespace {
draw_trace* open_trace = nullptr;
}

draw_trace::draw_trace(size_t k) : keep(k) { open_trace = this; }
draw_trace::~draw_trace() {
    if (open_trace == this) open_trace = nullptr;
}

draw_trace* current_trace() { return open_trace; }

void seed_rules(unsigned seed) { plat::mt_seed(seed); }

// The linker sends the game's rnd(int, int) and chance(int) here.
extern "C" int __real__Z3rndii(int low, int high);
extern "C" bool __real__Z6chancei(int percent);

extern "C" int __wrap__Z3rndii(int low, int high) {
    int v = __real__Z3rndii(low, high);
    if (open_trace && open_trace->total++ < open_trace->keep) open_trace->draws.push_back({low, high, v, false, 0});
    return v;
}

extern "C" bool __wrap__Z6chancei(int percent) {
    // chance draws one number in 0..99 inside the random module itself.
    draw_trace* t = open_trace;
    open_trace = nullptr;
    bool v = __real__Z6chancei(percent);
    open_trace = t;
    if (t && t->total++ < t->keep) t->draws.push_back({0, 99, v ? 1 : 0, true, percent});
    return v;
}
