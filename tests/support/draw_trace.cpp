/*
 * Hooks the random module's observer while a trace is open: with keep 2 and five draws, `draws`
 * holds two and `total` is 5. Opening another trace replaces the current one.
 */
#include "support/draw_trace.h"

#include "engine/random.h"
#include "platform/platform.h"

namespace {

draw_trace* open_trace = nullptr;

void record(const rnd_draw& d) {
    if (open_trace && open_trace->total++ < open_trace->keep)
        open_trace->draws.push_back(d);
}

}  // namespace

draw_trace::draw_trace(size_t k) : keep(k) {
    open_trace = this;
    rnd_observer = record;
}
draw_trace::~draw_trace() {
    if (open_trace == this) {
        open_trace = nullptr;
        rnd_observer = nullptr;
    }
}

draw_trace* current_trace() { return open_trace; }

void seed_rules(unsigned seed) { plat::mt_seed(seed); }
