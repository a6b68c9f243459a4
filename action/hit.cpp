// The effects that hurt: the blow's resolution, counters, fixed and missile
// damage, the table effects, explosions, MP damage, drains and exchanges.
//
// The blow's resolution draws in a fixed order that replays depend on: the
// critical roll (none under a power stock), then one roll for each of the
// twelve on-hit chances whatever the attacker's abilities, the guard roll,
// and one roll for each of the eleven when-hit chances. A sub-effect that
// starts makes its own draws when it starts, between these.
#include "action/hit.h"

#include <initializer_list>

#include "action/classes.h"
#include "action/damage_formula.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/status.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "screen/effects.h"

const tas_class* const panic_effect_table[panic_table_count] = {
    &tas_exe_eff_poison,          &tas_exe_eff_stan,           &tas_exe_eff_sleep,
    &tas_exe_eff_confuse,         &tas_exe_eff_charm,          &tas_exe_eff_berserk,
    &tas_exe_eff_tokugifuuinn,    &tas_exe_eff_nouryokufuuinn, &tas_exe_eff_enemy_curese_object,
    &tas_exe_eff_fire1,           &tas_exe_eff_fire2,          &tas_exe_eff_fire3,
    &tas_exe_eff_darkfire,        &tas_exe_eff_starlight,      &tas_exe_eff_thunder,
    &task_exe_eff_mpdamage,       &task_exe_eff_c_place,       &task_exe_eff_henge,
    &task_exe_eff_hp_stolen,      &task_exe_eff_mp_stolen,     &task_exe_eff_hp_change,
    &task_exe_eff_mp_change,      &tas_exe_eff_rize_me,        &tas_exe_eff_meisou,
    &tas_exe_eff_concentrate,     &tas_exe_eff_power_rize,     &tas_exe_eff_magic_rize,
    &tas_exe_eff_power_down_skill, &tas_exe_eff_magic_down_skill, &tas_exe_eff_recovery1,
    &tas_exe_eff_recovery2,       &tas_exe_eff_recovery3,      &tas_exe_eff_warp,
    &tas_exe_eff_level_up1,       &tas_exe_eff_level_up2,      &tas_exe_eff_level_dw1,
    &tas_exe_eff_level_dw2,       &tas_exe_eff_fusyoku,        &tas_exe_eff_chain,
    &tas_exe_eff_doll_st,         &tas_exe_eff_toumei,         &tas_exe_eff_timerbombset,
    &tas_exe_eff_dualmove,        &tas_exe_eff_mpbarrier,      &tas_exe_eff_c_color,
    &tas_exe_eff_powdef,          &tas_exe_eff_magdef,         &tas_exe_eff_lightbarrier,
    &tas_exe_eff_power_stock,     &tas_exe_eff_fixdam_50,      &tas_exe_eff_fixdam_100,
    &tas_exe_eff_fixdam_150,      &tas_exe_eff_status_down_rand,
};

const tas_class* const status_arrow_table[status_arrow_table_count] = {
    &tas_exe_eff_poison,  &tas_exe_eff_stan,         &tas_exe_eff_sleep,
    &tas_exe_eff_confuse, &tas_exe_eff_tokugifuuinn, &tas_exe_eff_nouryokufuuinn,
};

const tas_class* const stat_down_table[stat_down_table_count] = {
    &tas_exe_eff_power_down, &tas_exe_eff_magic_down, &tas_exe_eff_dex_down,
    &tas_exe_eff_hp_down,    &tas_exe_eff_mp_down,
};

const tas_class* const bad_food_table[bad_food_table_count] = {
    &tas_exe_eff_power_down, &tas_exe_eff_magic_down, &tas_exe_eff_dex_down,  &tas_exe_eff_hp_down,
    &tas_exe_eff_mp_down,    &tas_exe_eff_poison,     &tas_exe_eff_stan,      &tas_exe_eff_sleep,
    &tas_exe_eff_confuse,    &tas_exe_eff_charm,      &tas_exe_eff_tokugifuuinn, &tas_exe_eff_nouryokufuuinn,
    &tas_exe_eff_berserk,
};

bool hit_visible(const chara* attacker, const chara* defender) {
    if (!attacker) return true;
    return attacker->ability[ab_invisible] == 0 || (defender && defender->ability[ab_see_invisible] != 0);
}

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t crit_yellow = 0xFFFF00;
constexpr uint32_t guard_blue = 0x0000FF;
constexpr uint32_t hp_red = 0xFF0000;
constexpr uint32_t mp_blue = 0x0000FF;

// The ending nearly every effect here has: the enemy panel, then the reply.
void common_ending(tas_task* t, const eff_blob* b) {
    eff_show_enemy_panel(t, b->attacker, b->target);
    eff_reply(t, b);
}

// The sparks of a blow fly the blow's way, unless the player cannot see who
// struck.
void blow_sparks(const eff_blob* b) {
    const bool seen = hit_visible(b->attacker, player);
    fx_sparks(b->target->x, b->target->y, seen ? b->p1 : 0, seen ? b->p2 : 0);
}

bool ailing(const chara* c) {
    static constexpr int statuses[] = {ab_poison,        ab_sleep,           ab_paralysis,  ab_confusion,
                                       ab_berserk,       ab_power_down,      ab_magic_down_status,
                                       ab_power_rise,    ab_magic_rise,      ab_phys_barrier,
                                       ab_magic_barrier, ab_mp_barrier,      ab_light_wall, ab_charm};
    for (int s : statuses)
        if (c->ability[s] != 0) return true;
    return c->woken != 0;
}

// An ability value set to 0 stays 0 for the player only when its timed
// part goes too (the player's values are rebuilt from their sources).
void reveal(chara* c) {
    fx_dust_cloud(c->x, c->y, white);
    c->ability[ab_invisible] = 0;
    if (player_ext* pe = chara_pext(c)) pe->timed_status[ab_invisible] = 0;
}

struct chance_row {
    int ability;
    int high;  // rnd(0, high)
    const tas_class* effect;
};

// ---- the blow ----

void normalat_start_sub(tas_task* t, normalat_rec* r, const tas_class* cls, chara* attacker, chara* target) {
    r->pending += 1;
    eff_start(t, cls, attacker, target, nullptr, msg_hit_effect_done, r->b.p1, r->b.p2);
}

void normalat_create(tas_task* t) {
    normalat_rec* r = tas_rec<normalat_rec>(t);
    r->pending = 1;
    chara* a = r->b.attacker;
    chara* d = r->b.target;
    if (!a || !d) {
        tas_send(t, t, msg_hit_effect_done, nullptr, 0);
        return;
    }
    int damage = calc_damage(a, d, dmg_blow);
    blow_sparks(&r->b);
    se_play(se_attack);

    // The critical hit.
    bool critical;
    if (a->ability[ab_power_stock] != 0) {
        critical = true;
    } else {
        const int roll = rnd(0, 99);
        critical = roll < 12 * a->ability[ab_critical] ||
                   (a->ability[ab_bane_undead] != 0 && d->ability[ab_undead] != 0) ||
                   (a->ability[ab_bane_red] != 0 && d->colour == colour_red) ||
                   (a->ability[ab_bane_ailing] != 0 && ailing(d));
    }
    if (critical) {
        fx_barrier_in(d->x, d->y, crit_yellow);
        damage = damage * 3 / 2;
        power_stock_use(a);
    }

    // The striker's chances on hit, each drawn whatever its level.
    const chance_row on_hit[] = {
        {ab_hit_poison, 9, &tas_exe_eff_poison},
        {ab_hit_paralyse, 9, &tas_exe_eff_stan},
        {ab_hit_confuse, 15, &tas_exe_eff_confuse},
        {ab_hit_charm, 24, &tas_exe_eff_charm},
        {ab_hit_berserk, 9, &tas_exe_eff_berserk},
        {ab_hit_skill_seal, 11, &tas_exe_eff_tokugifuuinn},
        {ab_hit_ability_seal, 11, &tas_exe_eff_nouryokufuuinn},
        {ab_hit_bomb, 11, &tas_exe_eff_bomb},
        {ab_hit_double_speed, 11, &tas_exe_eff_dualmove},
        {ab_hit_warp, 9, &tas_exe_eff_warp},
        {ab_hit_down, 9, &tas_exe_eff_double_down_skill},
    };
    for (const chance_row& row : on_hit) {
        const int roll = rnd(0, row.high);
        if (roll < a->ability[row.ability]) normalat_start_sub(t, r, row.effect, a, d);
    }
    // The reveal has no roll: a striker with it uncovers an invisible target.
    if (a->ability[ab_hit_reveal] != 0 && d->ability[ab_invisible] != 0) reveal(d);
    {
        const int roll = rnd(0, 9);
        if (roll < a->ability[ab_hit_sleep]) normalat_start_sub(t, r, &tas_exe_eff_sleep, a, d);
    }

    // Healing on hit.
    a->hp += 2 * a->ability[ab_hit_heal];
    chara_clamp(a);

    // The guard halves any blow, critical or not.
    {
        const int roll = rnd(0, 99);
        if (roll < 12 * d->ability[ab_critical_guard] || (d->ability[ab_ward_blue] != 0 && a->colour == colour_blue)) {
            fx_barrier_in(d->x, d->y, guard_blue);
            damage = damage / 2;
        }
    }

    const bool seen = hit_visible(a, d);
    // At most one counter ring, the strongest.
    if (seen) {
        const tas_class* counter = d->ability[ab_counter_full] != 0    ? &tas_exe_eff_hanngeki_l
                                   : d->ability[ab_counter_large] != 0 ? &tas_exe_eff_hanngeki_m
                                   : d->ability[ab_counter_small] != 0 ? &tas_exe_eff_hanngeki_s
                                                                       : nullptr;
        if (counter) normalat_start_sub(t, r, counter, d, a);
    }
    if (d->ability[ab_magic_counter] != 0 && d->mp >= 5 && seen) {
        r->pending += 1;
        d->mp -= 5;
        eff_start(t, &tas_exe_eff_magiccounter_real, d, a, nullptr, msg_hit_effect_done, r->b.p1, r->b.p2);
    }

    // The defender's chances when hit, against a striker it can see.
    const chance_row when_hit[] = {
        {ab_ret_poison, 9, &tas_exe_eff_poison},
        {ab_ret_paralyse, 9, &tas_exe_eff_stan},
        {ab_ret_confuse, 15, &tas_exe_eff_confuse},
        {ab_ret_charm, 24, &tas_exe_eff_charm},
        {ab_ret_berserk, 9, &tas_exe_eff_berserk},
        {ab_ret_skill_seal, 11, &tas_exe_eff_tokugifuuinn},
        {ab_ret_ability_seal, 11, &tas_exe_eff_nouryokufuuinn},
        {ab_ret_double_speed, 11, &tas_exe_eff_dualmove},
        {ab_ret_warp, 9, &tas_exe_eff_warp},
    };
    for (const chance_row& row : when_hit) {
        const int roll = rnd(0, row.high);
        if (roll < d->ability[row.ability] && seen) normalat_start_sub(t, r, row.effect, d, a);
    }
    // The reveal needs neither a roll nor sight.
    if (d->ability[ab_ret_reveal] != 0 && a->ability[ab_invisible] != 0) reveal(a);
    for (const chance_row& row : {chance_row{ab_ret_down, 9, &tas_exe_eff_double_down_skill},
                                  chance_row{ab_ret_sleep, 9, &tas_exe_eff_sleep}}) {
        const int roll = rnd(0, row.high);
        if (roll < d->ability[row.ability] && seen) normalat_start_sub(t, r, row.effect, d, a);
    }

    // The blow lands after everything it set off (statuses are on and
    // counters have struck by now).
    chara_damage(a, d, damage, false);
    eff_show_enemy_panel(t, a, d);
    tas_send(t, t, msg_hit_effect_done, nullptr, 0);
}

// Sub-effects live under the blow and die with it: nobody is killed here.
void normalat_message(tas_msg* m) {
    if (m->type != msg_hit_effect_done) return;
    tas_task* t = m->target;
    normalat_rec* r = tas_rec<normalat_rec>(t);
    r->pending -= 1;
    if (r->pending > 0 || r->answered) return;
    r->answered = 1;
    eff_reply(t, &r->b);
}

// ---- counters ----

// The defender (the blob's attacker) strikes back at the striker (the
// blob's target), who must still stand where the blow came from with no wall
// corner between them. The amount is worked out only then.
void counter_strike(tas_task* t, int (*amount_of)(const chara* defender, const chara* striker)) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* def = b->attacker;
    chara* striker = b->target;
    if (def && striker) {
        const int p1 = b->p1, p2 = b->p2;
        const bool in_place = striker->x == def->x - p1 && striker->y == def->y - p2;
        const bool open = cell_approachable(def, def->x - p1, def->y - p2) &&
                          cell_approachable(def, def->x, def->y - p2) && cell_approachable(def, def->x - p1, def->y);
        if (in_place && open) {
            int amount = amount_of(def, striker);
            if (striker->ability[ab_invincible] != 0) amount = 0;
            fx_sparks(striker->x, striker->y, -p1, -p2);
            chara_damage(def, striker, amount, false);
        }
    }
    common_ending(t, b);
}

int counter_quarter(const chara* def, const chara* striker) { return calc_damage(striker, def, dmg_blow) / 4; }
int counter_half(const chara* def, const chara* striker) { return calc_damage(striker, def, dmg_blow) / 2; }
int counter_whole(const chara* def, const chara* striker) { return calc_damage(striker, def, dmg_blow); }
int counter_magic(const chara* def, const chara* striker) { return calc_damage(def, striker, dmg_magic_counter); }

void hanngeki_s_create(tas_task* t) { counter_strike(t, counter_quarter); }
void hanngeki_m_create(tas_task* t) { counter_strike(t, counter_half); }
void hanngeki_l_create(tas_task* t) { counter_strike(t, counter_whole); }
void magiccounter_real_create(tas_task* t) { counter_strike(t, counter_magic); }

// ---- fixed, defence-ignoring and missile damage ----

void fixed_damage(tas_task* t, int amount) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    fx_sparks(d->x, d->y, 0, 0);
    se_play(se_attack);
    chara_damage(b->attacker, d, d->ability[ab_invincible] != 0 ? 0 : amount, false);
    common_ending(t, b);
}
void fixdam_50_create(tas_task* t) { fixed_damage(t, 50); }
void fixdam_100_create(tas_task* t) { fixed_damage(t, 100); }
void fixdam_150_create(tas_task* t) { fixed_damage(t, 150); }

void bougyomusi_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (b->attacker) {
        const int damage = calc_damage(b->attacker, b->target, dmg_blow);
        blow_sparks(b);
        se_play(se_attack);
        fx_barrier_in(b->target->x, b->target->y, white);
        chara_damage(b->attacker, b->target, 2 * damage, false);
    }
    common_ending(t, b);
}

void missile_hit(tas_task* t, int kind) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (b->attacker) {
        const int damage = calc_damage(b->attacker, b->target, kind);
        fx_sparks(b->target->x, b->target->y, b->p1, b->p2);
        se_play(se_attack);
        chara_damage(b->attacker, b->target, damage, false);
    }
    common_ending(t, b);
}
void throwitem_create(tas_task* t) { missile_hit(t, dmg_thrown); }
void puti_arrow_create(tas_task* t) { missile_hit(t, dmg_small_magic_arrow); }
void normal_arrow_create(tas_task* t) { missile_hit(t, dmg_wooden_arrow); }
void iron_arrow_create(tas_task* t) { missile_hit(t, dmg_iron_arrow); }
void silver_arrow_create(tas_task* t) { missile_hit(t, dmg_silver_arrow); }
void pentration_arrow_create(tas_task* t) { missile_hit(t, dmg_piercing_arrow); }

// ---- effects drawn from a table ----

// The drawn effect answers 15 (maybe inside the start); the table effect
// then answers its own reply, once (w0 marks it given).
void table_effect_start(tas_task* t, const tas_class* const* table, int count) {
    eff_blob* b = tas_rec<eff_blob>(t);
    const int pick = rnd(0, count - 1);
    eff_start(t, table[pick], b->attacker, b->target, nullptr, msg_action_done, b->p1, b->p2);
}

}  // namespace

// The table effects and the blown item wait for what they started (an
// effect, or a flight) to answer 15, then answer their own reply once.
void eff_forward_done_message(tas_msg* m) {
    if (m->type != msg_action_done) return;
    tas_task* t = m->target;
    tas_kill(m->sender);
    eff_blob* b = tas_rec<eff_blob>(t);
    if (b->w0) return;
    b->w0 = 1;
    eff_reply(t, b);
}

namespace {

void panic_create(tas_task* t) { table_effect_start(t, panic_effect_table, panic_table_count); }
void status_arrow_create(tas_task* t) { table_effect_start(t, status_arrow_table, status_arrow_table_count); }
void status_down_rand_create(tas_task* t) { table_effect_start(t, stat_down_table, stat_down_table_count); }
void eat_bad_create(tas_task* t) {
    eff_blob* b = tas_rec<eff_blob>(t);
    if (b->target->ability[ab_rot_eater] != 0) {
        b->w0 = 1;
        eff_reply(t, b);
        return;
    }
    table_effect_start(t, bad_food_table, bad_food_table_count);
}

// ---- caught in an explosion ----

// Nobody's blow: HP and MP change here without chara_damage, so no kill is
// credited, nothing drops but what a monster carries, and the player's hurt
// and logged flags stay as they were.
void bombin_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* c = b->target;
    c->fire_hit = 1;
    if (c->dead || c->ability[ab_blast_immune] != 0 || c->ability[ab_invincible] != 0) {
        eff_reply(t, b);
        return;
    }
    if (c->kind == chara_player) {
        if (c->ability[ab_mp_barrier] != 0) {
            fx_bar_drain(nullptr, c, c->mp - c->mp / 3, 1);
            c->mp = c->mp / 3;
            if (c->mp <= 0) mp_barrier_break(c);
        } else {
            // Never the player's death: a third and one is left.
            fx_bar_drain(nullptr, c, c->hp - c->hp / 3 - 1, 0);
            c->hp = c->hp / 3 + 1;
        }
    } else if (c->ability[ab_mp_barrier] != 0) {
        mp_barrier_break(c);
        c->mp = 0;
    } else {
        c->hp = 0;
        chara_die(c);
        fx_afterimage(c);
    }
    eff_reply(t, b);
}

// ---- MP damage ----

void kotei_mpdamage_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    fx_sparks_blue(b->target->x, b->target->y, 0, 0);
    se_play(se_attack);
    damage_to_mp(b->attacker, b->target, 50);
    common_ending(t, b);
}

void mpdamage_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (b->attacker) {
        fx_sparks_blue(b->target->x, b->target->y, b->p1, b->p2);
        se_play(se_attack);
        const int amount = calc_damage(b->attacker, b->target, dmg_mp_damage);
        damage_to_mp(b->attacker, b->target, amount);
    }
    common_ending(t, b);
}

// ---- drains ----

void drain(tas_task* t, bool mp) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* a = b->attacker;
    chara* d = b->target;
    if (!a) {
        common_ending(t, b);
        return;
    }
    const uint32_t colour = mp ? mp_blue : hp_red;
    fx_dust_cloud(a->x, a->y, colour);
    fx_dust_cloud(d->x, d->y, colour);
    int amount = calc_damage(a, d, mp ? dmg_mp_drain : dmg_hp_drain);
    const int has = mp ? d->mp : d->hp;
    const int own = mp ? a->mp : a->hp;
    if (amount > 0 && amount > has) amount = has;
    // A drain turned round (the target heals) takes at most what the
    // attacker has, in MP as in HP: the attacker then ends at 0.
    if (amount < 0 && own + amount < 0) amount = -own;
    if (mp) {
        damage_to_mp(a, d, amount);
        damage_to_mp(nullptr, a, -amount);
    } else {
        chara_damage(a, d, amount, false);
        chara_damage(nullptr, a, -amount, false);
    }
    common_ending(t, b);
}
void hp_stolen_create(tas_task* t) { drain(t, false); }
void mp_stolen_create(tas_task* t) { drain(t, true); }

// ---- exchanges ----

// Uniques and story monsters keep their own values; the player has no rank.
bool exchange_barred(const chara* c) {
    const monster_def* def = chara_species(c);
    return def && (def->rank == rank_unique || def->rank == rank_story);
}

void exchange(tas_task* t, bool mp) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* a = b->attacker;
    chara* d = b->target;
    if (a && !exchange_barred(a) && !exchange_barred(d)) {
        int& x = mp ? a->mp : a->hp;
        int& y = mp ? d->mp : d->hp;
        const int keep = x;
        x = y;
        y = keep;
        chara_clamp(d);
        chara_clamp(a);
    }
    const uint32_t colour = mp ? mp_blue : hp_red;
    if (a) fx_dust_cloud(a->x, a->y, colour);
    fx_dust_cloud(d->x, d->y, colour);
    common_ending(t, b);
}
void hp_change_create(tas_task* t) { exchange(t, false); }
void mp_change_create(tas_task* t) { exchange(t, true); }

}  // namespace

#define YP_EFFECT(cls, create, message, size)                                  \
    const tas_class cls = {kind_work, create, nullptr, nullptr, message, #cls, size}; \
    YP_REGISTER_CLASS(cls)

YP_EFFECT(tas_exe_eff_normalat, normalat_create, normalat_message, sizeof(normalat_rec));
YP_EFFECT(tas_exe_eff_hanngeki_s, hanngeki_s_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_hanngeki_m, hanngeki_m_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_hanngeki_l, hanngeki_l_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_magiccounter_real, magiccounter_real_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_fixdam_50, fixdam_50_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_fixdam_100, fixdam_100_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_fixdam_150, fixdam_150_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_bougyomusi, bougyomusi_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_throwitem, throwitem_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_puti_arrow, puti_arrow_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_normal_arrow, normal_arrow_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_iron_arrow, iron_arrow_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_silver_arrow, silver_arrow_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_pentration_arrow, pentration_arrow_create, nullptr, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_panic, panic_create, eff_forward_done_message, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_status_arrow, status_arrow_create, eff_forward_done_message, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_status_down_rand, status_down_rand_create, eff_forward_done_message, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_eat_bad, eat_bad_create, eff_forward_done_message, sizeof(eff_blob));
YP_EFFECT(tas_exe_eff_bombin, bombin_create, nullptr, sizeof(eff_blob));
YP_EFFECT(task_exe_eff_kotei_mpdamage, kotei_mpdamage_create, nullptr, sizeof(eff_blob));
YP_EFFECT(task_exe_eff_mpdamage, mpdamage_create, nullptr, sizeof(eff_blob));
YP_EFFECT(task_exe_eff_hp_stolen, hp_stolen_create, nullptr, sizeof(eff_blob));
YP_EFFECT(task_exe_eff_mp_stolen, mp_stolen_create, nullptr, sizeof(eff_blob));
YP_EFFECT(task_exe_eff_hp_change, hp_change_create, nullptr, sizeof(eff_blob));
YP_EFFECT(task_exe_eff_mp_change, mp_change_create, nullptr, sizeof(eff_blob));
