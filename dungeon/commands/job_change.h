// The job change at an altar: the player pays experience for one of the
// jobs not yet taken in this run, which adds its stat growth (and the player
// character's own), its abilities and its element skill levels. The altar is
// used up by the change; the next stands three floors later.
#pragma once

#include "engine/task.h"

struct ui_menu_record;

// The job under the cursor: the group's jobs in page order, leaving out the
// empty places and the jobs already taken; job_none when the cursor is past
// them (or the page outside the groups).
int job_selected(const ui_menu_record* r);
// What a change in group `page` costs: the dungeon's cost of the group,
// halved (rounded down) while the player has the cheap job change.
int job_change_cost(int page);
// The change itself on the player: job taken, experience paid, growth,
// skill levels (kept to 6), abilities; the ring of the cheap job change
// spends that gift. Neither the altar nor the floor counter is touched.
void job_change_apply(int job, int cost);

// The line told when the experience does not reach the cost.
extern const char job_short_exp_line[];
