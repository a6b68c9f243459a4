// The story monsters' special attacks: one skill whose effect picks, by the
// boss's species and the pattern phase its behaviour has chosen, the real
// attack (an effect on the player, on itself or on an ally, or an action),
// or passes and takes back the skill's MP.
#pragma once

#include "action/act.h"

struct chara;

extern const tas_class tas_exe_eff_boss;

// What a boss does this time.
struct boss_choice {
    enum kind_t { pass, effect, action } kind;
    const tas_class* cls;     // the effect, or the action
    const tas_class* second;  // the action's effect class (a shower's meteor)
    chara* target;            // whom the effect is aimed at
};

// Chooses the boss's attack, drawing only on the branches it reaches; the
// spirit king counts its own phase and changes its colour here. `self` is
// the effect's target, the boss itself. A species or a phase it does not
// know passes.
boss_choice boss_choose(chara* boss, chara* self);

// The first living monster of the species from..to (in turn order) with
// the lowest share of its HP, when that share (HP * 100 / max HP in
// floating point, truncated) is below 100; null when all are whole.
chara* boss_weakest_ally(int from, int to);

// The characters a floor holds for the summoning boss's count: the living
// ones, the player included.
int boss_floor_headcount();
