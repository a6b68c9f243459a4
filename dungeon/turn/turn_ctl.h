// The turn controller: a relay whose message callback holds the order of the
// stages of a turn. Every stage is a short-lived child that replies when
// done; the controller kills it and starts the next. Also the three checks
// that run after every part of a turn: explosions, splits and level-ups.
#pragma once

#include "engine/task.h"

struct chara;

// kind 1, a child of the dungeon controller for the whole run.
extern const tas_class tas_ctr_dnormal;
// kind 1 each; started by the starters below, reply to their parent.
extern const tas_class tas_ctr_bombcheck;
extern const tas_class tas_ctr_divisioncheck;
extern const tas_class tas_ctr_levelupcheck;

// Each creates its check as a child of parent; the check drives itself and
// finally sends `reply` to parent with itself as sender.
void bombcheck_start(tas_task* parent, int reply);
void divisioncheck_start(tas_task* parent, int reply);
void levelupcheck_start(tas_task* parent, int reply);

// ---- how the turn finds its stages ----
// Stages built elsewhere are found by class name in the task registry; a
// stage that is not built yet has a stand-in (turn_standins.cpp) that replies
// as the real one will and draws no random number. Tests may put a class of
// their own in place of any name.
const tas_class* turn_stage_class(const char* name);
void turn_stage_substitute(const char* name, const tas_class* cls);  // null cls: none
void turn_stage_substitutes_clear();
// A test's substitute for the name, or null.
const tas_class* turn_stage_substitute_of(const char* name);
// The stand-in for a stage name, or null.
const tas_class* turn_standin_class(const char* name);

// Creates the named stage under parent (null when no class of that name
// exists at all).
tas_task* turn_stage_create(tas_task* parent, const char* name, int state, const void* blob, int length);

// Tests: called with every message type the turn controller receives,
// before it acts on it.
extern void (*dnormal_trace)(int type);

// ---- reached elsewhere (stand-ins in turn_standins.cpp until they land) ----
// Experience of the action just done (the damage rules).
void gain_experience();
// The end of a turn: random spawning, upkeep, the explored map.
void turn_end();
// The attack command: talk to the shopkeeper or attack what the player faces.
void player_attack_or_talk(tas_task* task);
// The one effect of a split or level-up check on a character: the action
// framework's effect start (no attacker, no extra, parameters 0); a dead
// target gets the reply at once with no sender. The class is found as a
// stage is (a test's substitute first).
void check_effect_start(tas_task* parent, const char* effect_class, chara* target, int reply);
