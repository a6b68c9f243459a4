// The screen layer's stand-ins: see standins.h.
#include "screen/standins.h"

#include "data/task_registry.h"

// With null handlers and the trailing record size left at zero, these tasks take messages and
// updates without doing anything.
const tas_class tas_scr_particle_b = {kind_particles_back, nullptr, nullptr, nullptr, nullptr, "tas_scr_particle_b"};
const tas_class tas_scr_particle_f = {kind_particles_front, nullptr, nullptr, nullptr, nullptr, "tas_scr_particle_f"};
YP_REGISTER_CLASS(tas_scr_particle_b);
YP_REGISTER_CLASS(tas_scr_particle_f);
