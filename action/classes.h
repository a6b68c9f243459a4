// The task classes of the actions and effects that code names directly.
// Tables (skills, items, traps) name theirs as text, found through the task
// registry.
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
extern const tas_class tas_exe_act_itemfukitobasi;     // an item blown out of someone's hands
extern const tas_class tas_exe_act_hakai_sc_roomatack;  // a destroyed staff's effect on the room
extern const tas_class tas_exe_act_gather_throw_all_enemy;  // the free throw: asks the bag list

// ---- fire, lightning and star light ----
extern const tas_class tas_exe_eff_darkbigfire_center;
extern const tas_class tas_exe_eff_darkbigfire_other;
extern const tas_class tas_exe_eff_firearrow_center_arrow;
extern const tas_class tas_exe_eff_firearrow_other_arrow;
extern const tas_class tas_exe_eff_seireiou_thunder;

// ---- the monsters' shots fall back on these ----
extern const tas_class tas_exe_eff_pickitem;

// ---- the item effects' own: the curse eye curses, the picker skills break
// and compose ----
extern const tas_class task_exe_eff_curse_object;
extern const tas_class task_exe_eff_hakai_object;
extern const tas_class task_exe_eff_composition_sc_object;

// ---- named by the turn's split and level-up checks ----
extern const tas_class tas_exe_eff_bunretu_difcolor;
extern const tas_class tas_exe_eff_level_up1;

// ---- melee and close-range actions ----
extern const tas_class tas_exe_act_atnormal;
extern const tas_class tas_exe_act_abareru;
extern const tas_class tas_exe_act_skill_front;
extern const tas_class tas_exe_act_skill_noriuturi;
extern const tas_class tas_exe_act_dash;
extern const tas_class tas_exe_act_me;
extern const tas_class tas_exe_act_trap;

// ---- the hit rules' own effects ----
extern const tas_class tas_exe_eff_hanngeki_s;
extern const tas_class tas_exe_eff_hanngeki_m;
extern const tas_class tas_exe_eff_hanngeki_l;
extern const tas_class tas_exe_eff_magiccounter_real;
extern const tas_class tas_exe_eff_fixdam_50;
extern const tas_class tas_exe_eff_fixdam_100;
extern const tas_class tas_exe_eff_fixdam_150;
extern const tas_class tas_exe_eff_bougyomusi;
extern const tas_class tas_exe_eff_throwitem;
extern const tas_class tas_exe_eff_puti_arrow;
extern const tas_class tas_exe_eff_normal_arrow;
extern const tas_class tas_exe_eff_iron_arrow;
extern const tas_class tas_exe_eff_silver_arrow;
extern const tas_class tas_exe_eff_pentration_arrow;
extern const tas_class tas_exe_eff_panic;
extern const tas_class tas_exe_eff_status_arrow;
extern const tas_class tas_exe_eff_status_down_rand;
extern const tas_class tas_exe_eff_eat_bad;
extern const tas_class task_exe_eff_kotei_mpdamage;
extern const tas_class task_exe_eff_mpdamage;
extern const tas_class task_exe_eff_hp_stolen;
extern const tas_class task_exe_eff_mp_stolen;
extern const tas_class task_exe_eff_hp_change;
extern const tas_class task_exe_eff_mp_change;

// ---- started by the hit rules and drawn from their tables ----
extern const tas_class tas_exe_eff_poison;
extern const tas_class tas_exe_eff_stan;
extern const tas_class tas_exe_eff_sleep;
extern const tas_class tas_exe_eff_confuse;
extern const tas_class tas_exe_eff_charm;
extern const tas_class tas_exe_eff_berserk;
extern const tas_class tas_exe_eff_tokugifuuinn;
extern const tas_class tas_exe_eff_nouryokufuuinn;
extern const tas_class tas_exe_eff_enemy_curese_object;
extern const tas_class tas_exe_eff_fire1;
extern const tas_class tas_exe_eff_fire2;
extern const tas_class tas_exe_eff_fire3;
extern const tas_class tas_exe_eff_darkfire;
extern const tas_class tas_exe_eff_starlight;
extern const tas_class tas_exe_eff_thunder;
extern const tas_class task_exe_eff_c_place;
extern const tas_class task_exe_eff_henge;
extern const tas_class tas_exe_eff_rize_me;
extern const tas_class tas_exe_eff_meisou;
extern const tas_class tas_exe_eff_concentrate;
extern const tas_class tas_exe_eff_power_rize;
extern const tas_class tas_exe_eff_magic_rize;
extern const tas_class tas_exe_eff_power_down_skill;
extern const tas_class tas_exe_eff_magic_down_skill;
extern const tas_class tas_exe_eff_recovery1;
extern const tas_class tas_exe_eff_recovery3;
extern const tas_class tas_exe_eff_warp;
extern const tas_class tas_exe_eff_level_up2;
extern const tas_class tas_exe_eff_level_dw1;
extern const tas_class tas_exe_eff_level_dw2;
extern const tas_class tas_exe_eff_fusyoku;
extern const tas_class tas_exe_eff_chain;
extern const tas_class tas_exe_eff_doll_st;
extern const tas_class tas_exe_eff_toumei;
extern const tas_class tas_exe_eff_timerbombset;
extern const tas_class tas_exe_eff_dualmove;
extern const tas_class tas_exe_eff_mpbarrier;
extern const tas_class tas_exe_eff_c_color;
extern const tas_class tas_exe_eff_powdef;
extern const tas_class tas_exe_eff_magdef;
extern const tas_class tas_exe_eff_lightbarrier;
extern const tas_class tas_exe_eff_power_stock;
extern const tas_class tas_exe_eff_power_down;
extern const tas_class tas_exe_eff_magic_down;
extern const tas_class tas_exe_eff_dex_down;
extern const tas_class tas_exe_eff_hp_down;
extern const tas_class tas_exe_eff_mp_down;
extern const tas_class tas_exe_eff_double_down_skill;
