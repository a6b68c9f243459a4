// The companion item ラズ: asked to be thrown away (its one verb), she jumps
// out of the bag onto a cell beside the player, turns round and strikes the
// player with a normal attack, jumps back and is in the bag again. She is a
// character only while her strike task runs; the item stays in the bag.
#pragma once

#include "engine/task.h"

struct chara;

// kind_work; no blob. Replies msg_action_done to its parent, naming itself.
extern const tas_class tas_exe_atack_sira;

struct companion_record {
    chara* companion;  // null once she is back in the bag
    int phase;         // 0 jumping out, 1 attacking, 2 jumping back
};

// The companion's strike under the controller.
void cmd_companion_attack(tas_task* ctl);

// The facing she jumps out to: the eight directions clockwise from up-left,
// starting at the player's facing, the first whose neighbouring cell she
// can walk on with nobody on it; else the first she can walk on; else none
// (false: her facing stays as made).
bool companion_jump_facing(const chara* companion, int from_x, int from_y, int facing_dx, int facing_dy,
                           int* out_dx, int* out_dy);
