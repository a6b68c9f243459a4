// Fire, dark fire, lightning and star light on one character.
//
// Draws, in order: the one draw of calc_damage, whatever chara_damage draws
// (a hard hit's growth, the drops of a kill), the paralysis roll of the
// spirit king's lightning, and last the MP growth roll, which is made only
// when the target has the ability.
#include "action/elemental.h"

#include <cstdio>

#include "action/act.h"
#include "action/classes.h"
#include "action/damage_formula.h"
#include "data/ability_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/status.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/log_window.h"

int fire_damage_kind(int fire_type) {
    switch (fire_type) {
    case fire_small: return dmg_fire1;
    case fire_middle: return dmg_fire2;
    case fire_large: return dmg_fire3;
    case fire_dark_outer: return dmg_darkfire_outer;
    case fire_dark: return dmg_darkfire;
    case fire_arrow_centre: return dmg_fire_arrow_centre;
    case fire_arrow_around: return dmg_fire_arrow_around;
    default: return -1;
    }
}

void magic_hit_mp_growth(const eff_blob* b) {
    chara* c = b->target;
    if (!c || c->ability[ab_max_mp_on_magic_hit] == 0) return;
    if (rnd(0, 3) != 0) return;
    c->max_mp += 1;
    char line[256];
    std::snprintf(line, sizeof line, "%s%s", chara_name(c), "の最大ＭＰが１上がった。");
    log_add(line);
}

namespace {

// The picture a fire type bursts with over its target.
void burst_picture(int fire_type, int x, int y) {
    switch (fire_type) {
    case fire_small: fx_seffect_a(x, y); break;
    case fire_middle: fx_seffect_b(x, y); break;
    case fire_large: fx_seffect_c(x, y); break;
    default: fx_seffect_d(x, y); break;
    }
    const int dark = fire_type == fire_dark_outer || fire_type == fire_dark ? 1 : 0;
    fx_fire_burst(x, y, fire_type, dark);
}

// The end every effect here shares: the damage, the panel, the MP growth
// and the reply.
void damage_and_end(tas_task* t, const eff_blob* b, int amount) {
    chara_damage(b->attacker, b->target, amount, false);
    eff_show_enemy_panel(t, b->attacker, b->target);
    magic_hit_mp_growth(b);
    eff_reply(t, b);
}

}  // namespace

void eff_fire_damage(tas_task* t, const eff_blob* b, int fire_type, bool burst) {
    chara* target = b->target;
    const int amount = calc_damage(b->attacker, target, fire_damage_kind(fire_type));
    // The explosion check of the turn reads the mark; a fire-bodied monster
    // that fire heals counts as having grown on a kill.
    target->fire_hit = 1;
    if (target->ability[ab_fire_body] != 0) {
        if (monster_ext* me = chara_mext(target)) me->killed_one = 1;
    }
    if (burst) {
        if (fire_type >= fire_small && fire_type <= fire_dark) burst_picture(fire_type, target->x, target->y);
        se_play(se_fire);
    }
    damage_and_end(t, b, amount);
}

namespace {

void fire1_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_small, true); }
void fire2_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_middle, true); }
void fire3_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_large, true); }
void darkfire_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_dark, true); }
// The big fires draw their own explosion and play their own sound.
void bigfire_other_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_small, false); }
void bigfire_center_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_middle, false); }
void darkbigfire_other_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_dark_outer, false); }
void darkbigfire_center_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_dark, false); }
void firearrow_center_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_arrow_centre, false); }
void firearrow_other_create(tas_task* t) { eff_fire_damage(t, tas_rec<eff_blob>(t), fire_arrow_around, false); }

void thunder_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    se_play(se_thunder);
    fx_debris(b->target->x, b->target->y);
    damage_and_end(t, b, calc_damage(b->attacker, b->target, dmg_thunder));
}

// The spirit king's bolt falls from ten cells above and may paralyse.
void seireiou_thunder_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* target = b->target;
    se_play(se_thunder);
    fx_lightning(target->x, target->y - 10, 0, 1, target->x, target->y);
    fx_debris(target->x, target->y);
    const int amount = calc_damage(b->attacker, target, dmg_thunder);
    chara_damage(b->attacker, target, amount, false);
    // The roll is made whatever the bolt did; a target it killed is given
    // no status.
    if (rnd(0, 2) == 0 && !target->dead) status_apply(b->attacker, target, ab_paralysis, 5);
    eff_show_enemy_panel(t, b->attacker, target);
    magic_hit_mp_growth(b);
    eff_reply(t, b);
}

void starlight_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    se_play(se_break);
    fx_starlight(b->target->x, b->target->y);
    damage_and_end(t, b, calc_damage(b->attacker, b->target, dmg_starlight));
}

}  // namespace

#define YP_ELEMENT(cls, create)                                                                      \
    const tas_class cls = {kind_work, create, nullptr, nullptr, nullptr, #cls, sizeof(eff_blob)}; \
    YP_REGISTER_CLASS(cls)

YP_ELEMENT(tas_exe_eff_fire1, fire1_create);
YP_ELEMENT(tas_exe_eff_fire2, fire2_create);
YP_ELEMENT(tas_exe_eff_fire3, fire3_create);
YP_ELEMENT(tas_exe_eff_darkfire, darkfire_create);
YP_ELEMENT(tas_exe_eff_bigfire_other, bigfire_other_create);
YP_ELEMENT(tas_exe_eff_bigfire_center, bigfire_center_create);
YP_ELEMENT(tas_exe_eff_darkbigfire_other, darkbigfire_other_create);
YP_ELEMENT(tas_exe_eff_darkbigfire_center, darkbigfire_center_create);
YP_ELEMENT(tas_exe_eff_firearrow_center_arrow, firearrow_center_create);
YP_ELEMENT(tas_exe_eff_firearrow_other_arrow, firearrow_other_create);
YP_ELEMENT(tas_exe_eff_thunder, thunder_create);
YP_ELEMENT(tas_exe_eff_seireiou_thunder, seireiou_thunder_create);
YP_ELEMENT(tas_exe_eff_starlight, starlight_create);
