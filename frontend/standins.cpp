// The front end's stand-ins: see standins.h for the list and how one goes.
// None is left.
#include "frontend/standins.h"
