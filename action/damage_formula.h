// The amount of one hit: the attacker's stats by the kind of hit, the
// defender's grades, guards, rises, downs and barriers, the gods, a random
// bonus, the front guard and the signs that turn fire and drains into
// healing. It changes neither character and draws exactly one `rnd`.
#pragma once

struct chara;

// Kinds of hit (there is no 17).
enum damage_kind {
    dmg_fire1 = 0,
    dmg_fire2 = 1,
    dmg_fire3 = 2,
    dmg_darkfire_outer = 3,
    dmg_darkfire = 4,
    dmg_thunder = 5,
    dmg_blow = 6,
    dmg_thrown = 7,
    dmg_hp_drain = 8,
    dmg_mp_drain = 9,
    dmg_small_magic_arrow = 10,
    dmg_wooden_arrow = 11,
    dmg_iron_arrow = 12,
    dmg_silver_arrow = 13,
    dmg_piercing_arrow = 14,
    dmg_fire_arrow_centre = 15,
    dmg_fire_arrow_around = 16,
    dmg_mp_damage = 18,
    dmg_magic_counter = 19,
    dmg_starlight = 20,
};

// Positive: damage; 0: nothing; negative: the defender is healed by that much
// when the caller applies it. Reads rules_version for the three variants of
// the formula (0 and below, 1, 2 and above). An unknown kind gives 0, after
// the draw. Both characters must be given.
int calc_damage(const chara* attacker, const chara* defender, int kind);
