// What subsystem 3 uses before it is built (see standins.cpp): the list of
// stand-in task classes.
#pragma once

#include "engine/task.h"

extern const tas_class* const standin_classes[];
extern const int standin_class_count;
bool tas_class_is_standin(const tas_class* cls);

