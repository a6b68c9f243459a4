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

