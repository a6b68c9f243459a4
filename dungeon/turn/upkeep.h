// The bookkeeping at the end of every turn of the player (each dash step
// too): the player's timed statuses run down, HP regenerates, hunger grows
// and starvation hurts, poisoned monsters weaken, every character's per-turn
// flags and plans are reset, the dead leave the floor, and a fixed floor is
// left once its story monsters are all dead.
#pragma once

void turn_upkeep();
// A new run (or a continued one) starts regenerating and getting hungry
// afresh: the carried fraction of a hit point and the satiety the hunger
// texts compare with are the run's, not the program's.
void upkeep_reset();

// What upkeep carries from one turn to the next (tests read it).
struct upkeep_state {
    double regen = 0.0;        // the fraction of a hit point regenerated so far
    int previous_satiety = 100;  // last turn's satiety, for the hunger texts
};
extern upkeep_state upkeep_carry;

// The expiry line of a timed status of the player after its name ("" none).
const char* status_expiry_text(int status);
