// Task classes found by their name. Tables name the effect, action and screen
// classes they start as text; each class registers itself from a static
// initialiser in the file that defines it:
//
//   const tas_class tas_exe_eff_poison = {kind_work, create, update, nullptr, message, "tas_exe_eff_poison"};
//   YP_REGISTER_CLASS(tas_exe_eff_poison);
//
// The libraries are linked whole, so every registrar runs before main.
#pragma once

#include "engine/task.h"

// Adds a class under its own name; a second class of the same name is ignored
// (the first stays) and reported by tas_register's result. Returns true when
// the class was added.
bool tas_register(const tas_class* cls);

// The class of that name, or null when none registered it (or name is null).
const tas_class* tas_class_by_name(const char* name);

// Number of registered classes, and the i-th in registration order (tests,
// tools).
int tas_registered_count();
const tas_class* tas_registered_at(int i);

struct tas_registrar {
    explicit tas_registrar(const tas_class* cls) { tas_register(cls); }
};

#define YP_REGISTER_CLASS_CAT2(a, b) a##b
#define YP_REGISTER_CLASS_CAT(a, b) YP_REGISTER_CLASS_CAT2(a, b)
#define YP_REGISTER_CLASS(cls) \
    static const tas_registrar YP_REGISTER_CLASS_CAT(yp_registrar_, cls)(&(cls))
