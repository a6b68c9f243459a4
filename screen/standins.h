// What the screen layer draws before it is built: the one place where
// subsystem 1 keeps its stand-ins (standins.cpp). Each class is defined under
// the real class's name, so code refers to it directly; building one means
// defining it in its own file, declaring it there, and deleting its lines
// here and in standins.cpp (two definitions do not link).
#pragma once

#include "engine/task.h"

// The two particle layers of the dungeon: draw nothing yet.
extern const tas_class tas_scr_particle_b;  // kind_particles_back
extern const tas_class tas_scr_particle_f;  // kind_particles_front
