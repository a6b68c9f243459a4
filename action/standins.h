// What subsystem 3 uses before it is built (see standins.cpp): the list of
// stand-in task classes, and the effect spawners it calls.
#pragma once

#include <cstdint>

#include "engine/task.h"

struct chara;

extern const tas_class* const standin_classes[];
extern const int standin_class_count;
bool tas_class_is_standin(const tas_class* cls);

// ---- effect spawners (cell coordinates; colours 0x00RRGGBB) ----
// The floating number of a hit at a cell; -1 shows the miss word.
void fx_damage_number(int x, int y, int value);
// A small value over a cell in the picture row of kind (1 red, 2 blue, 3 yellow).
void fx_value_popup(int x, int y, int value, int kind);
// The part of an HP (bar 0) or MP (bar 1) bar about to be lost, fading.
void fx_bar_drain(const chara* attacker, const chara* target, int amount, int bar);
// A fading copy of the character's sprite.
void fx_afterimage(const chara* c);
void fx_dust_cloud(int x, int y, uint32_t colour);
void fx_barrier_flash(int x, int y, uint32_t colour);
// The large explosion and big-fire animations.
void fx_leffect1(int x, int y);
void fx_leffect2(int x, int y);
