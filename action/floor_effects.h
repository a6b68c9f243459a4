// Effects on the floor as a whole and the creatures they put on it: the
// monster-house scrolls, the offering's thirteen miracles, trap and x-ray
// sight, decoys and dolls, gathering every item or every monster to the
// player, the thrown bomb and the thrown star, the bomb and egg rains of
// the bosses, and the summons.
//
// Every class is an effect task started by eff_start. Those that take
// frames (the jump before a monster house, the gatherings, the throws, the
// rains) count one per update, the throws by the frame step; each answers
// its blob's reply once, when it is over.
#pragma once

#include "action/act.h"

struct chara;

extern const tas_class tas_exe_eff_monsterhouse_sc;
extern const tas_class tas_exe_eff_uniqcome_sc;
extern const tas_class tas_exe_eff_kyomupower;
extern const tas_class tas_exe_eff_wanamie;
extern const tas_class tas_exe_eff_tousi;
extern const tas_class tas_exe_eff_bunsin;
extern const tas_class tas_exe_eff_doll_sk;
extern const tas_class tas_exe_eff_doll_sc;
extern const tas_class tas_exe_eff_doll_st;
extern const tas_class tas_exe_eff_itemcollect;
extern const tas_class tas_exe_eff_monstercollect;
extern const tas_class tas_exe_eff_bomb_one_throw;
extern const tas_class tas_exe_eff_star_throw;
extern const tas_class tas_exe_eff_bomb_throw;  // the bombing boss's rain of ten bombs
extern const tas_class tas_exe_eff_egg_throw;   // a rain of three seal stones
extern const tas_class tas_exe_eff_monster_comefrom;
extern const tas_class tas_exe_eff_monster_sc;

// How far a monster throws a bomb or a star: never for the player as
// thrower, nor at nobody or at someone invisible; else within the reach of
// the thrower's species on both axes (the bombers 3, 6 and 10, the
// carbuncles 3, 8 and 15, nobody else).
bool thrower_in_range(const chara* thrower, const chara* target);

// The offering's miracles, 0..12, in the order rnd(0, 12) picks them.
enum kyomu_miracle {
    miracle_staffs = 0,
    miracle_rings = 1,
    miracle_stats = 2,
    miracle_skill = 3,
    miracle_hp_one = 4,
    miracle_full = 5,
    miracle_chain = 6,
    miracle_uncurse = 7,
    miracle_sight = 8,
    miracle_house = 9,
    miracle_unique_house = 10,
    miracle_rise = 11,
    miracle_barriers = 12,
};

// Turns the room the player stands in into a monster house not yet
// entered: its colour, for the unique scroll an owner, its monsters and its
// items. False (nothing done, nothing drawn) in a corridor or the shop.
bool monster_house_make(bool unique_wanted);

// Marks every water cell of the floor as seen water and every room or
// corridor cell as seen floor; walls stay as they were.
void seen_reveal_all();

// The tests' way to the summons' loop: tries of the species draw before a
// summon gives up (a spawn table that holds nothing it may bring).
constexpr int comefrom_tries = 1000;
