// The job change at an altar: the player pays experience for one of the
// jobs not yet taken in this run, which adds its stat growth (and the player
// character's own), its abilities and its element skill levels. The altar is
// used up by the change; the next stands three floors later.
#pragma once

#include "engine/task.h"

struct ui_menu_record;

// Kind 1, under the caller of 転職; blob: the altar (floor_object*). Its
// record holds a ui_menu_record (page: the job group 0..7, cursor: the row).
// Replies msg_closed_no_turn: a job change takes no turn. On a change the
// altar leaves the floor and is freed.
extern const tas_class tas_ctr_jobchange;
// Kind 1, the question over the job's data: blob the job id (int). Replies
// msg_ui_yes or msg_ui_no (naming itself) to its parent, which kills it.
extern const tas_class tas_ctr_jobdata_put;
// The list's record of a tas_ctr_jobchange task.
ui_menu_record* job_change_menu(tas_task* t);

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
