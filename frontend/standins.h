// What the front end's scenes and the mid-game save are before they are
// built: the one place where subsystem 4 keeps its stand-ins (standins.cpp).
// Each class keeps the real class's name and kind and sends the reply the
// real scene sends; a scene shows a plain screen naming itself and answers a
// few keys. Building one: define it in its own file and declare it there,
// then delete its lines here and in standins.cpp (two definitions do not
// link).
#pragma once

#include "engine/task.h"

// ---- scenes the root starts ----
extern const tas_class tas_ctr_ivent_control;                // event player (blob: the script): msg_scene_end

// ---- screens the title and the dungeon select open ----
extern const tas_class tas_ctr_database_control;           // refuses; replies msg_screen_closed

// ---- the mid-game save ----
// Restores the run from the save: until the save is built, a continued game
// is a fresh one that starts as a loaded game does, with the floor intro and
// no monster turn.
void nowdata_load();
// The save's two summary lines for the title; 0 when the save is readable.
// No save is readable yet.
int nowdata_read_summary(char* line1, char* line2);
// Writes the save of the run as it stands ("nowdata.dat"); true once it is
// written. Until the save is built nothing is written and the answer is
// false, so save-and-quit refuses and the run goes on.
bool nowdata_write();
