// The effects that change what a character is: a level up or down (a
// monster becomes the next or previous species of its family; the player
// gains or loses a random stat instead), possession, transformation into a
// species of the floor, weakening and forgetting, and the effects that put a
// new monster beside the target (calling a friend, splitting).
#pragma once

#include "action/act.h"

// Level change kinds, also the kinds of the stat arrows shown.
enum level_change_kind {
    level_up_one = 14,
    level_up_two = 15,
    level_down_one = 16,
    level_down_two = 17,
};

// Changes the blob's target by the kind: the player draws one stat change
// per level (rnd(18, 22) up, rnd(23, 27) down); a monster moves along its
// family, two levels moving one step when the family ends there. No ending
// of its own.
void eff_level_change(const eff_blob* b, int kind);

// Puts a new monster beside the blob's target (a doll beside the player,
// the species' own young beside the mothers and the queen, else one of its
// own species), copying the target's colour when asked; then the common
// ending. Without the copy the split generation limits it.
void eff_summon_friend(tas_task* t, const eff_blob* b, bool copy_colour);
