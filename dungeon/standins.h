// What the dungeon's rules and controllers use before it is built: the one
// place where subsystem 2 keeps its stand-ins (standins.cpp). Each class
// here is defined under the real class's name, so code refers to it
// directly and will not change when the real one lands; each function keeps
// the real one's name and signature. A stand-in answers as the real one
// will and draws no random number.
//
// Building one of them: define it in its own file and declare it in that
// file's header, then delete its declaration here and its definition in
// standins.cpp (a class or function defined twice does not link, so nothing
// can be left behind by mistake), and let its callers include the new header.
#pragma once

#include "engine/task.h"

struct chara;
struct floor_object;
struct ptr_list;

// (none at present)
