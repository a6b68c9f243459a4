// The dungeon's stand-ins: see standins.h for the list and how one goes.
// None stands in at present; a new one is defined here under the real
// class's or function's name.
#include "dungeon/standins.h"
