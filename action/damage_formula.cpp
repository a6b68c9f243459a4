/*
 * Works out one hit as a chain of integer steps, each taking the running amount and returning the
 * next: base_amount, defence, fire_power, rises and gods, then in calc_damage the floor, the
 * random bonus, the cap, front_guard and the sign. Bit masks over the hit kinds decide which steps
 * touch which kind. Divisions truncate on the way, so moving a step or merging factors changes
 * results. The rules version matters only to base_amount.
 */
#include "action/damage_formula.h"

#include <cstdint>
#include <initializer_list>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"

namespace {

// The kind groups as bit sets over the kinds 0..20.
constexpr uint32_t kinds(std::initializer_list<int> set) {
    uint32_t bits = 0;
    for (int k : set) bits |= 1u << k;
    return bits;
}
constexpr uint32_t magic_defence_kinds = kinds({0, 1, 2, 5, 8, 9, 15, 16, 19});
constexpr uint32_t missile_defence_kinds = kinds({7, 10, 11, 12, 13, 14});
constexpr uint32_t fire_power_kinds = kinds({0, 1, 2, 3, 4});
constexpr uint32_t spell_rise_kinds = kinds({0, 1, 2, 3, 4, 5, 8, 9, 19, 20});
constexpr uint32_t magic_barrier_kinds = kinds({0, 1, 2, 3, 4, 5, 8, 9, 15, 16, 19, 20});
constexpr uint32_t magic_god_kinds = kinds({0, 1, 2, 3, 4, 5, 8, 9, 18, 19, 20});
constexpr uint32_t fire_sign_kinds = kinds({0, 1, 2, 3, 4, 15, 16});
constexpr uint32_t undead_sign_kinds = kinds({8, 9});
constexpr uint32_t known_kinds = kinds({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20});

// Only for kinds already known to lie in 0..20.
bool in(uint32_t group, int kind) { return (group >> kind) & 1u; }
bool magic_defence(int k) { return in(magic_defence_kinds, k); }
bool missile_defence(int k) { return in(missile_defence_kinds, k); }
bool fire_power_kind(int k) { return in(fire_power_kinds, k); }
bool spell_rise_kind(int k) { return in(spell_rise_kinds, k); }
bool magic_barrier_kind(int k) { return in(magic_barrier_kinds, k); }
bool magic_god_kind(int k) { return in(magic_god_kinds, k); }
bool fire_sign_kind(int k) { return in(fire_sign_kinds, k); }
bool undead_sign_kind(int k) { return in(undead_sign_kinds, k); }
bool known_kind(int k) { return k >= 0 && k <= 20 && in(known_kinds, k); }

int one_and_half(int x) { return (3 * x) / 2; }
// The god factors multiply as doubles and truncate toward zero.
int times(int x, double f) { return static_cast<int>(static_cast<double>(x) * f); }

int version() {
    if (current_run.rules_version <= 0) return 0;
    if (current_run.rules_version == 1) return 1;
    return 2;
}

int base_amount(const chara* a, const chara* d, int kind) {
    const int P = a->strength, D = a->dexterity, M = a->magic;
    const int v = version();
    const bool undead = d->ability[ab_undead] != 0;
    switch (kind) {
    case 0: return M / 13 + D / 10 + 50;
    // Kinds 1 and 4 swap formulas after version 0: with M 130 and D 100, kind 1 goes from 70 to 98
    // and kind 4 from 98 to 70.
    case 1: return v == 0 ? M / 13 + D / 10 + 50 : M / 10 + D / 10 + 75;
    case 2: return M / 6 + D / 10 + 110;
    case 3: return M / 7 + D / 10 + 10;
    case 4: return v == 0 ? M / 10 + D / 10 + 75 : M / 13 + D / 10 + 50;
    case 5: return M / 10 + D / 10 + 75;
    case 6: return D / 8 + P / 3;
    case 7: return D / 4;
    case 8: return M / 13 + D / 10 + 50;
    case 9: return M / 7 + D / 10 + 10;
    case 10: return D / 6;
    case 11: return D / 2;
    case 12: {
        int x = D / 2 + 25;
        if (v < 2 && undead) x = one_and_half(x);
        return x;
    }
    case 13: {
        int x = D / 2;
        // The bonus against undead sits on kind 12 in versions 0 and 1 and moves here in version
        // 2: with D 100 this kind goes from 50 to 75.
        if (v == 2 && undead) x = one_and_half(x);
        return x;
    }
    case 14: {
        int x = D / 2 - 25;
        // Cut at 0 before defence: D 40 gives -5, and a grade 0 then adds its 20 to 0 instead.
        return x < 0 ? 0 : x;
    }
    case 15: return D / 2;
    case 16: return D / 4;
    case 18: {
        int x = (2 * D) / 3;
        // Only a monster has a rank.
        const monster_def* def = chara_species(d);
        if (def && def->rank == rank_story) x = (2 * x) / 5;
        return x;
    }
    case 19: return M / 6;
    case 20: return M / 7 + D / 10 + 10;
    default: return 0;
    }
}

// A resistance grade's change; grades outside 0..4 change nothing.
int graded(int x, int grade, int g0, int g2, int g3, int g4) {
    switch (grade) {
    case 0: return x + g0;
    case 2: return x - g2;
    case 3: return x - g3;
    case 4: return g4;
    default: return x;
    }
}

int defence(const chara* a, const chara* d, int kind, int x) {
    const bool defender_player = d->kind == chara_player;
    if (kind == dmg_blow) {
        // A monster's blow skips the grade, while the guard levels below count against every
        // attacker.
        if (a->kind == chara_player) x = graded(x, d->guard_phys, 20, 20, 50, 1);
        x -= 6 * d->ability[ab_guard_phys];
        if (defender_player) {
            const player_ext* pe = chara_pext(d);
            const int ring = pe ? pe->ring_defence : 0;
            // Ring defence counts in steps of four, the first reached at 3: strength 40 and ring
            // defence 7 give +2 - 6, so -4.
            x = x + (100 - d->strength) / 30 - 3 * ((ring + 1) / 4);
        }
        return x;
    }
    if (magic_defence(kind)) {
        x = graded(x, d->guard_magic, 20, 30, 70, 1);
        x -= 12 * d->ability[ab_guard_magic];
        if (defender_player) {
            if (a->kind == chara_player)
                x = x / 2;
            else
                x = x - 2 * (d->magic / 5);
            // Only the part above 40 is halved, so 100 becomes 70; fire power and rises come later
            // and escape this.
            if (x > 40) x = 40 + (x - 40) / 2;
        }
        return x;
    }
    if (missile_defence(kind)) {
        const int floor_value = kind == dmg_silver_arrow && d->ability[ab_undead] != 0 ? 2 : 1;
        x = graded(x, d->guard_missile, 20, 20, 60, floor_value);
        x -= 12 * d->ability[ab_guard_missile];
        return x;
    }
    // Kinds 3, 4, 18 and 20 belong to no group and ignore grades and guards.
    return x;
}

int fire_power(const chara* a, const chara* d, int kind, int x) {
    if (!fire_power_kind(kind)) return x;
    const int s = a->ability[ab_fire_power];
    // Grade 4 gets one point a level instead of 5 to 15, which keeps kinds 0 to 2 small after
    // defence has set them to 1.
    if (d->guard_magic == 4) return x + s;
    if (kind == 0 || kind == 3) return x + 5 * s;
    if (kind == 1 || kind == 4) return x + 10 * s;
    return x + 15 * s;
}

int rises(const chara* a, const chara* d, int kind, int x) {
    // Truncation keeps a rise and a down from cancelling: 5 rises to 7, then halves to 3.
    if (a->ability[ab_power_rise] && kind == dmg_blow) x = one_and_half(x);
    if (a->ability[ab_magic_rise] && spell_rise_kind(kind)) x = one_and_half(x);
    if (a->ability[ab_power_down] && kind == dmg_blow) x = x / 2;
    if (a->ability[ab_magic_down_status] && spell_rise_kind(kind)) x = x / 2;
    if (d->ability[ab_phys_barrier] && kind == dmg_blow) x = x / 2;
    if (d->ability[ab_magic_barrier] && magic_barrier_kind(kind)) x = x / 2;
    return x;
}

int gods(const chara* a, const chara* d, int kind, int x) {
    // One holder on either side is enough, and two count once; the four gods below instead work by
    // side, so 100 with both becomes 110, then 99.
    auto either = [&](int ab) { return a->ability[ab] != 0 || d->ability[ab] != 0; };
    if (either(ab_fire_god) && kind == dmg_blow) x = times(x, 1.2);
    if (either(ab_earth_god) && kind == dmg_blow) x = times(x, 0.8);
    if (either(ab_water_god) && magic_god_kind(kind)) x = times(x, 0.8);
    if (either(ab_wind_god) && magic_god_kind(kind)) x = times(x, 1.2);
    if (a->ability[ab_four_gods]) x = times(x, 1.1);
    if (d->ability[ab_four_gods]) x = times(x, 0.9);
    return x;
}

int front_guard(const chara* a, const chara* d, int kind, int x) {
    if (d->kind != chara_player || d->ability[ab_front_guard] == 0 || kind == dmg_magic_counter) return x;
    const int dx = a->x - d->x, dy = a->y - d->y;
    const int s = d->step & 1;
    const int fx = d->dir[s][0], fy = d->dir[s][1];
    bool front;
    if (dx == 0 && dy == 0) {
        front = true;
    } else if (fx == 0 || fy == 0) {
        // Facing straight, anything strictly ahead is front, however far aside: facing (0, -1), an
        // attacker at (3, -1) counts and one at (1, 0) does not.
        front = (dx < 0 && fx < 0) || (dx > 0 && fx > 0) || (dy < 0 && fy < 0) || (dy > 0 && fy > 0);
    } else {
        front = fx * dx + fy * dy > 0;
    }
    return front ? (3 * x) / 4 : x * 2;
}

}  // namespace

int calc_damage(const chara* a, const chara* d, int kind) {
    if (!a || !d || !known_kind(kind)) {
        // The draw is kept, so the number of draws never depends on the hit.
        rnd(0, 0);
        return 0;
    }
    int x = base_amount(a, d, kind);
    x = defence(a, d, kind, x);
    x = fire_power(a, d, kind, x);
    x = rises(a, d, kind, x);
    x = gods(a, d, kind, x);
    // Must precede the draw: it keeps the bonus range from going negative, and a negative amount
    // would be read as healing.
    if (x < 0) x = 0;
    const int bonus = rnd(0, x / 5);
    x += bonus;
    if (x > 999) x = 999;
    // Applied after the cap, so 999 becomes 749 from the front and 1998 from elsewhere.
    x = front_guard(a, d, kind, x);
    if ((fire_sign_kind(kind) && d->ability[ab_fire_body]) || (undead_sign_kind(kind) && d->ability[ab_undead]))
        x = -x;
    // Tested after the sign, so an invincible target still gets its healing; the random draw has
    // been made by now.
    if (d->ability[ab_invincible] && x > 0) return 0;
    return x;
}
