// Where the front end keeps its stand-ins while a scene or screen is not
// built yet: the one place for subsystem 4 (standins.cpp). A stand-in keeps
// the real class's name and kind and sends the reply the real one sends.
// Building one: define it in its own file and declare it there, then delete
// its lines here and in standins.cpp (two definitions do not link).
//
// Every scene of the front end is built now; none stands in.
#pragma once

#include "engine/task.h"
