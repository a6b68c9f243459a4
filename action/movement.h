// The effects that move characters or change the floor around them: the
// pitfall, swapping places, the warp and the warp to the stairs' room,
// pulling, blowing away and pushing, burrowing, breaking a line of wall, the
// ice prison and the scroll that makes traps appear.
//
// The moving ones animate over several frames in their update callback and
// answer only once the character has arrived; each answers once, also when
// its parent lets it live on after the answer.
#pragma once

#include "action/act.h"

// A knock-back's record: the effect's blob, then where the move ends, its
// direction and whether the character is lost on arrival (a fire creature
// carried into water).
struct knockback_rec {
    eff_blob b;
    int end_x, end_y;
    int dx, dy;
    uint8_t lost;
    uint8_t answered;
};

// Works out where a knock-back in (dx, dy) from the target's cell ends (at
// most 8 cells; walls it cannot stand in and living characters stop it; a
// fire creature stops on the first water and is lost) and starts the slide:
// the view scrolls for the player, a monster's sprite shifts.
void eff_knockback_path(knockback_rec* r);

// The classes code names directly; the tables find the others by name.
extern const tas_class tas_exe_eff_ice_prison;
