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

// ---- turn stages ----
extern const tas_class tas_ctr_replay_menu;   // the replay menu: replies msg_replay_menu_closed at once

// ---- dialogs and list screens ----
extern const tas_class tas_ctr_itemselect;   // answers msg_item_none at once for an empty bag, else msg_item_cancel
// The talk with a keeper (blob: the speaker's title) with nothing owed and
// nothing offered: the farewell line, and the talk uses the turn.
extern const tas_class tas_ctr_shop_pay;

// ---- the dungeon menu's screens: each refuses (sound effect se_refuse)
// and replies msg_closed_no_turn, so the menu closes with no turn used ----
extern const tas_class tas_ctr_middle_saveend;
extern const tas_class tas_ctr_arrowselect;
extern const tas_class tas_ctr_itemselectexe;
extern const tas_class tas_ctr_skillselect;
extern const tas_class tas_ctr_systemsetting;  // also opened from the title

// ---- functions ----
// The shop's per-turn check at the end of every turn and dash step: nothing yet.
void shop_turn_check();
// The item's own numbers and its kind become known (no log line yet).
void item_identify(floor_object* o);
// A monster takes the object into its carried items (a caught throw):
// sound, its caught count up, it wakes, the object joins the end of its
// list. True when the object was absorbed and freed; the stand-in never
// fuses, so always false.
bool monster_bag_put(chara* monster, floor_object* object);
// Also here, declared with the rest of its rules: item_apply_recipes
// (world/item_abilities.h), which only packs and trims a ring's slots.
