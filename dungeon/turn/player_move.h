// What the player does with a turn that is not an item command: a step (and
// the swap through a charmed ally), the attack or the talk to a shopkeeper,
// a skill (the one entry through which the player and every monster start a
// skill's action), the dash along corridors, resting, sleeping through a
// turn and acting on its own while berserk or charmed.
//
// Each is a short-lived child of the turn controller: it changes the world
// at once, lets the monsters plan their turn, slides everybody's steps over
// the next frames and replies msg_step_done (17); a refused step or rest
// replies msg_closed_no_turn (14); an attack hands over to its action task,
// which replies msg_action_done (15).
#pragma once

#include "engine/task.h"

struct chara;

// The view scroll (view_dx, view_dy, view_px of engine/run_state.h): the
// direction in which the view follows the player and the slide still to go
// in pixels. The map view and the sprites draw every moving character shifted
// back by the remaining slide along its step.

// Kind 0 each. Blobs: tas_exe_move and tas_exe_dash {int dx, int dy} (the
// dash's is turned as it follows a corridor), tas_exe_rest one byte (1 for a
// held rest), the others none.
// The blob of tas_exe_move and tas_exe_dash.
struct step_blob {
    int dir[2];  // dx, dy
};
extern const tas_class tas_exe_move;
extern const tas_class tas_exe_rest;
extern const tas_class tas_exe_sleep;
extern const tas_class tas_exe_enemy_move;
extern const tas_class tas_exe_auto;
extern const tas_class tas_exe_dash;

// Turns the player to (dx, dy) and steps when it can: never while paralysed,
// never across a corner, never into anybody but a charmed ally, with whom it
// swaps places.
bool player_step(int dx, int dy);
// player_step, then, in a corridor, turns the facing and the given direction
// round a bend (when exactly one side is open and the way ahead is not).
bool player_step_corridor(int dir[2]);
// After a dash step: whether the dash goes on (nothing to see or take, no
// opening beside, no room entered).
bool dash_may_continue();
// The attack command: talk to a peaceful shopkeeper or her sister in front,
// else the normal attack.
void player_attack_or_talk(tas_task* task);
// Starts a skill's action for any character as a child of task; the action
// replies msg_action_done to task, and so does a skill that fails at once
// (too little MP, sealed), with no sender.
void chara_use_skill(tas_task* task, chara* c, int skill);

// A slide of one cell: 64 - 4 x frame step pixels to go; none during a fast
// playback.
void view_slide_start();

// The rest's look round, after the monsters planned: true when a monster
// that acts this turn (a move, or an attack or special it can pay for)
// stands in the player's area; one that acts next to the player sets the
// rest-stop flag. Sleeping, paralysed, unseen, player-side characters and
// peaceful shopkeepers are passed over.
bool rest_watch_acting();

// Whether the cell lies in what the player sees: the player's room
// widened by one cell, or the 3 x 3 cells around the player in a corridor.
bool in_player_area(int x, int y);
