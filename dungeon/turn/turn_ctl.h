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

// ---- how the turn makes its stages ----
// Every stage is a class in the build, referred to directly. The one seam:
// a test may put a
// class of its own in place of any stage class (the substitute gets the
// stage's blob).
const tas_class* turn_stage_class(const tas_class* stage);  // the substitute, or stage itself
void turn_stage_substitute(const tas_class* stage, const tas_class* cls);  // null cls: none
void turn_stage_substitutes_clear();

// Creates the stage (or its substitute) under parent.
tas_task* turn_stage_create(tas_task* parent, const tas_class* stage, int state, const void* blob, int length);

// Tests: called with every message type the turn controller receives,
// before it acts on it.
extern void (*dnormal_trace)(int type);
