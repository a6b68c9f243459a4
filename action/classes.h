// The task classes of the actions and effects that code names directly.
// Tables (skills, items, traps) name theirs as text, found through the task
// registry. Classes that are not built yet are defined in standins.cpp under
// the same names; building the real one means deleting its stand-in there.
#pragma once

#include "engine/task.h"

// ---- the framework ----
extern const tas_class tas_exe_etc_wait;
extern const tas_class tas_exe_bigfire;
extern const tas_class tas_exe_areamagic;
extern const tas_class tas_exe_bomb;
extern const tas_class tas_exe_eff_bigfire;
extern const tas_class tas_exe_eff_meet_arearecovery;
extern const tas_class tas_exe_eff_arearecovery;
extern const tas_class tas_exe_eff_bomb;
extern const tas_class tas_exe_eff_objectbomb;
extern const tas_class tas_exe_eff_gatheritem;
extern const tas_class tas_exe_eff_dropeatitem;

// ---- named by the framework, built with the fights and effects ----
extern const tas_class tas_exe_eff_normalat;
extern const tas_class tas_exe_eff_bombin;
extern const tas_class tas_exe_eff_bigfire_center;
extern const tas_class tas_exe_eff_bigfire_other;
extern const tas_class tas_exe_eff_meet_recovery;
extern const tas_class tas_exe_eff_recovery2;
extern const tas_class tas_exe_act_itemthrow;
extern const tas_class tas_exe_act_kantu_itemthrow;
extern const tas_class tas_exe_act_firearrow_itemthrow;

// ---- named by the turn's split and level-up checks ----
extern const tas_class tas_exe_eff_bunretu_difcolor;
extern const tas_class tas_exe_eff_level_up1;
