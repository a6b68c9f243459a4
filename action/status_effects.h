// The effects that give a character a timed status or a barrier, change its
// stats, heal it, cure it, change its colour or make it rot; and the two
// routines the level changes and meditation share with them.
//
// Every class here does all its work in its create callback and ends with
// the common ending: the enemy panel (when the player affected a monster it
// can inspect), then the blob's reply to the parent, naming the effect.
#pragma once

#include "action/act.h"
#include "data/task_registry.h"

// An effect class registered under its own name (the tables find it so).
#define YP_EFFECT_CLASS(cls, create, message, size)                                  \
    extern const tas_class cls;                                                    \
    const tas_class cls = {kind_work, create, nullptr, nullptr, message, #cls, size}; \
    YP_REGISTER_CLASS(cls)

// The ending nearly every effect has.
inline void eff_common_ending(tas_task* t, const eff_blob* b) {
    eff_show_enemy_panel(t, b->attacker, b->target);
    eff_reply(t, b);
}

// Stat change kinds: the rises 18..22 and the downs 23..27, each of
// strength, magic, dexterity, maximum HP and maximum MP in that order. The
// kind is also the kind of the stat arrows shown.
enum stat_change_kind {
    stat_strength_up = 18,
    stat_magic_up = 19,
    stat_dexterity_up = 20,
    stat_max_hp_up = 21,
    stat_max_mp_up = 22,
    stat_strength_down = 23,
    stat_magic_down = 24,
    stat_dexterity_down = 25,
    stat_max_hp_down = 26,
    stat_max_mp_down = 27,
};

// Changes one stat of the blob's target and says so in the log: the player
// by a point or a few, a monster by doubling or down to 1. The downs are
// refused by the stat-down immunity (the sound and the arrows still show).
// No ending of its own.
void eff_stat_change(const eff_blob* b, int kind);

// Heal kinds: 0..2 a third grade by the healer's magic, 3 half the maximum,
// 4 the whole maximum, 5 a fixed 50.
enum heal_kind {
    heal_small = 0,
    heal_medium = 1,
    heal_large = 2,
    heal_half = 3,
    heal_full = 4,
    heal_fixed = 5,
};

// Heals the blob's target (hurts an undead one that is not healed by
// healing), then the common ending.
void eff_heal(tas_task* t, const eff_blob* b, int kind);

// How much a heal of that kind gives before the undead turn it round,
// within 0..999.
int eff_heal_amount(const chara* healer, const chara* target, int kind);
