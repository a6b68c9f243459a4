// Things that fly: magic projectiles (fire balls, dark fire, spells, the
// wall-breaking spell, the fire barn), the magic arrow, thrown items and
// arrows (plain, fire and piercing), the monsters' shots and throws, and the
// arc throw. Each flight keeps its flight record inside its own record,
// where the flying-object screen task it makes as its child reads it.
//
// Every flight moves one cell per 64 units of progress, 16 units a frame
// unit; while the object is outside the sight box the flight runs on within
// the frame, so a flight out of view ends in the frame it starts. It stops
// at a wall, at the end of its range, or at the character it reaches.
#pragma once

#include "action/act.h"

// The classes (the tables name most of them; see also action/classes.h).
extern const tas_class tas_exe_act_fireball1;     // small fire ball: no range, reflected once
extern const tas_class tas_exe_act_fireball2;
extern const tas_class tas_exe_act_fireball3;
extern const tas_class tas_exe_act_darkfire;
extern const tas_class tas_exe_act_spell;         // a staff's or a skill's spell
extern const tas_class tas_exe_act_breakwallspell; // carves the wall it meets
extern const tas_class tas_exe_act_firebarn;      // bursts where it stops
extern const tas_class tas_exe_act_magicarrow;    // a range, never reflected
extern const tas_class tas_exe_act_itemthrow;     // a thrown item or a plain arrow
extern const tas_class tas_exe_act_itemfukitobasi;  // an item knocked out of someone's hands
extern const tas_class tas_exe_act_firearrow_itemthrow;
extern const tas_class tas_exe_act_kantu_itemthrow;  // the piercing arrow
extern const tas_class tas_exe_act_randamarrow_enemy;
extern const tas_class tas_exe_act_normalarrow_enemy;
extern const tas_class tas_exe_act_silverarrow_enemy;
extern const tas_class tas_exe_act_statusarrow_enemy;
extern const tas_class tas_exe_act_pentarrow_enemy;
extern const tas_class tas_exe_act_ironarrow_enemy;
extern const tas_class tas_exe_act_firearrow_enemy;
extern const tas_class tas_exe_act_gather_throw_enemy;
extern const tas_class tas_exe_act_pick_throw_enemy;
extern const tas_class tas_exe_act_downgrass_enemy;
extern const tas_class tas_exe_act_gather_throw_all_enemy;  // the arc throw, and the player's free throw

// The record of every flight and of the small actions that start one: the
// action's blob, then whether it has given its one answer. The flight's
// `started` flag says the flight has stopped.
struct flight_rec {
    act_blob b;
    uint8_t answered;
};

// The free throw's candidate test: inside the quarter turn centred on the
// facing (fx, fy), bounds included, for a character at (dx, dy) from the
// thrower. Angles are atan2 of the directions; for the facings up-left and
// left the negative angles get a full turn added first.
bool throw_cone_holds(int fx, int fy, int dx, int dy);

// The free throw's target for a player facing (fx, fy): the nearest
// candidate within `reach` cells on both axes inside the cone, the earlier
// in the characters list on a tie; null when there is none. Shopkeepers at
// peace, bombs and charmed monsters are never aimed at.
struct chara;
chara* throw_pick_target(const chara* thrower, int fx, int fy, int reach);
