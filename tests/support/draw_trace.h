// Records every rule draw the game makes while a trace is open, through the
// random module's observer (chance shows up as one entry of its own, 0..99,
// with the percentage).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/random.h"

using draw = rnd_draw;

struct draw_trace {
    // Keeps the first `keep` draws (all by default) and counts every one.
    explicit draw_trace(size_t keep = static_cast<size_t>(-1));
    ~draw_trace();
    std::vector<draw> draws;
    size_t keep;
    size_t total = 0;
};

// The open trace, or null.
draw_trace* current_trace();

// Seeds the rules' generator.
void seed_rules(unsigned seed);
