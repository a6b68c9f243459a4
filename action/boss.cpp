// The boss attack's dispatcher and its choosers, one per story species.
//
// Draws: only on the branches reached, in the order written below (the
// bombers one rnd(0, 2); 155 and 164 their draw only once a hurt ally has
// been found; 157 its draw only with the player out of its reach; 167 its
// first rnd(0, 3) only with the player neither invincible nor doubled and
// its second only after a first that was not 0; 172 up to three rnd(0, 2),
// stopping at the first 0, and none while it summons; 173 one rnd(0, 9)).
// Then whatever the attack started draws.
#include "action/boss.h"

#include <cstdlib>

#include "action/area.h"
#include "action/classes.h"
#include "action/flights.h"
#include "action/floor_effects.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"

// Decides what a boss does with its turn and carries it out as one effect task. boss_create asks
// boss_choose, which branches on the species and then on the stored phase, a random draw or the
// state of the floor, and returns an effect, an action or a pass. An effect or action is started
// under the task and reports with msg_action_done, which boss_message turns into the reply to the
// parent; a pass is answered at once. Whichever way it goes, the `done` flag limits the parent to
// one reply.
extern const tas_class tas_exe_eff_hikiyose;
extern const tas_class tas_exe_eff_status_recovery;
extern const tas_class tas_exe_eff_ice_prison;

namespace {

// The skill row whose magic cost is given back when the boss passes.
constexpr int boss_skill = 82;

// The -1 for a missing species row matches no case in boss_choose, so such a character passes.
int species_of(const chara* c) {
    const monster_def* d = chara_species(c);
    return d ? d->id : -1;
}

// A character without the monster extension gets -1, which the choosers that read the phase treat
// as a pass.
int phase_of(const chara* c) {
    const monster_ext* me = chara_mext(c);
    return me ? me->ai_phase : -1;
}

boss_choice pass() { return {boss_choice::pass, nullptr, nullptr, nullptr}; }
// The target is stored in the choice because it may be the boss, an ally or the player. Actions
// carry none and find their own.
boss_choice on(const tas_class* effect, chara* target) { return {boss_choice::effect, effect, nullptr, target}; }
// `second` becomes the effect argument of act_start. For a shower that is the single-meteor
// action, and it stays null for actions that pick their own effects.
boss_choice act(const tas_class* action, const tas_class* second = nullptr) {
    return {boss_choice::action, action, second, nullptr};
}

// The boss's own dark meteor shower.
boss_choice dark_shower() { return act(&tas_exe_act_meteo_boss, &tas_exe_act_darkmeteo2_one); }
boss_choice spell(const tas_class* effect) { return act(&tas_exe_act_spell, effect); }

bool player_boosted() {
    return player && (player->ability[ab_invincible] != 0 || player->ability[ab_double_speed] != 0);
}

// Takes the first match in list order, not the nearest or the most hurt. Characters of other kinds
// and the dead are skipped.
chara* first_living(int a, int b) {
    for (int i = 0; chara_list && i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (!c || c->dead || c->kind != chara_monster) continue;
        const int s = species_of(c);
        if (s == a || s == b) return c;
    }
    return nullptr;
}

// イーサ, and イーサ with her partner.
boss_choice choose_eesa(chara* boss, chara* self) {
    // Species 147 shares this chooser but gets no partner, so its phase 1 is a pass. For 150 the
    // partner is looked up afresh each turn and may have died.
    chara* partner = species_of(boss) == 150 ? first_living(151, 152) : nullptr;
    switch (phase_of(boss)) {
    case 0: return on(&tas_exe_eff_recovery2, self);
    case 1: return partner ? on(&tas_exe_eff_recovery2, partner) : pass();
    case 2: return on(&tas_exe_eff_warp, self);
    case 3: return act(&tas_exe_act_fireball2, &tas_exe_eff_fire2);
    case 4: return on(&tas_exe_eff_monster_comefrom, self);
    default: return pass();
    }
}

// 本体: a power stock, or one of seven spells.
boss_choice choose_core(chara* boss, chara* self) {
    static const tas_class* const spells[7] = {
        &tas_exe_eff_hikiyose,   &tas_exe_eff_poison,          &tas_exe_eff_stan,
        &tas_exe_eff_confuse,    &task_exe_eff_mpdamage,       &tas_exe_eff_power_down_skill,
        &tas_exe_eff_magic_down_skill,
    };
    const int p = phase_of(boss);
    if (p == 0) return on(&tas_exe_eff_power_stock, self);
    // Phases start at 1 and the table at 0, so phase 3 takes spells[2], the stan effect. The range
    // check keeps other values out of the table.
    if (p >= 1 && p <= 7) return spell(spells[p - 1]);
    return pass();
}

boss_choice choose_beres(chara* boss, chara* self) {
    (void)self;
    // Several phases share a result: 2, 13 and 14 give the curse and 9 to 12 the dash. Phase 15
    // rains 12 meteors, the count boss_meteor_count holds for species 162.
    switch (phase_of(boss)) {
    case 0: return act(&tas_exe_act_darkfire, &tas_exe_eff_darkfire);
    case 1: return act(&tas_exe_act_fireball2, &tas_exe_eff_fire2);
    case 2:
    case 13:
    case 14: return spell(&tas_exe_eff_enemy_curese_object);
    case 3: return spell(&task_exe_eff_hp_stolen);
    case 4: return spell(&tas_exe_eff_stan);
    case 5: return spell(&task_exe_eff_mp_stolen);
    case 6: return spell(&tas_exe_eff_hikiyose);
    case 7: return spell(&tas_exe_eff_warp);
    case 8: return spell(&tas_exe_eff_timerbombset);
    case 9:
    case 10:
    case 11:
    case 12: return act(&tas_exe_act_dash, &tas_exe_eff_normalat);
    case 15: return dark_shower();
    default: return pass();
    }
}

// 精霊王 counts its own phase: every third use it heals and changes colour,
// and its colour decides its attack.
boss_choice choose_spirit_king(chara* boss, chara* self) {
    monster_ext* me = chara_mext(boss);
    if (!me) return pass();
    // Advancing the phase is a side effect of choosing, so one turn must make one call; a second
    // would skip a step of the cycle.
    me->ai_phase += 1;
    const int phase = me->ai_phase;
    // Dividing by 3 gives the same step to a healing use and the two uses after it, so colour and
    // attack agree. Phase 3 gives step 1 and colour 2, and phases 4 and 5 then use the dark
    // shower; phase 6 gives step 2 and colour 3, and 7 and 8 use the thunder.
    const int colour_step = (phase / 3) % 3;
    if (phase % 3 == 0) {
        chara_set_colour(boss, colour_step + 1);
        return on(&tas_exe_eff_recovery1, self);
    }
    // Tested before the draws, so a boosted player is answered with certainty and no random number
    // is used.
    if (player_boosted()) return on(&tas_exe_eff_status_recovery, player);
    if (rnd(0, 3) == 0) return on(&tas_exe_eff_monster_comefrom, self);
    // This second draw attacks three times in four. Over both draws that makes 4 in 16 for calling
    // monsters, 9 in 16 for the attack and 3 in 16 for a pass, and a pass still moves the phase
    // on.
    if (rnd(0, 3) != 0) {
        switch (colour_step) {
        case 0: return act(&tas_exe_act_bomb_chain);
        case 1: return dark_shower();
        default: return on(&tas_exe_eff_seireiou_thunder, player);
        }
    }
    return pass();
}

boss_choice choose_reia(chara* boss, chara* self) {
    switch (phase_of(boss)) {
    case 0: return on(&tas_exe_eff_ice_prison, player);
    case 1: return on(&tas_exe_eff_monster_comefrom, self);
    // The shower takes its size from the boss's species, so for 168 this drops 25 ice meteors.
    case 2: return act(&tas_exe_act_meteo_boss, &tas_exe_act_icemeteo_one);
    case 3: return act(&tas_exe_act_bomb_chain);
    case 4: return act(&tas_exe_act_firebarn);
    case 5: return on(&tas_exe_eff_status_recovery, player);
    default: return pass();
    }
}

// Phases 0 to 4 each have one fixed result and nothing is drawn here.
boss_choice choose_haures(chara* boss, chara* self) {
    switch (phase_of(boss)) {
    case 0: return on(&tas_exe_eff_status_recovery, player);
    case 1: return on(&tas_exe_eff_monster_comefrom, self);
    case 2: return act(&tas_exe_act_bakuenken);
    case 3: return act(&tas_exe_act_anenken);
    case 4: return act(&tas_exe_act_dash, &tas_exe_eff_normalat);
    default: return pass();
    }
}

// アークデーモン calls for company until the floor is crowded.
boss_choice choose_archdemon(chara* self) {
    // The headcount includes the boss itself, so it is not a count of helpers.
    if (boss_floor_headcount() < 10) return on(&tas_exe_eff_monster_comefrom, self);
    // Each later draw is reached when the one before failed. That gives 9 in 27 for the shower, 6
    // in 27 for the panic, 4 in 27 for the healing and 8 in 27 for a pass.
    if (rnd(0, 2) == 0) return dark_shower();
    // This room attack leaves out the actor and peaceful shopkeepers, so other monsters in the
    // room are struck as well as the player.
    if (rnd(0, 2) == 0) return act(&tas_exe_act_roomatack, &tas_exe_eff_panic);
    if (rnd(0, 2) == 0) return act(&tas_exe_act_roomatack, &tas_exe_eff_recovery1);
    return pass();
}

boss_choice choose_mage(chara* self) {
    // A single draw over ten values sets the odds by the number of cases: four in ten for the
    // shower, two in ten for the egg throw and one in ten for each of the rest. This boss has no
    // pass.
    switch (rnd(0, 9)) {
    case 0: return on(&tas_exe_eff_monster_comefrom, self);
    case 1:
    case 2: return act(&tas_exe_act_me, &tas_exe_eff_egg_throw);
    case 3:
    case 4:
    case 5:
    case 6: return dark_shower();
    case 7: return act(&tas_exe_act_roomatack, &tas_exe_eff_panic);
    case 8: return on(&tas_exe_eff_power_down_skill, player);
    default: return on(&tas_exe_eff_magic_down_skill, player);
    }
}

}  // namespace

// Species from `from` to `to` count, both ends included, and the caster is not excluded, so it may
// find itself. Returns null when nobody in the range is hurt.
chara* boss_weakest_ally(int from, int to) {
    chara* best = nullptr;
    int best_pct = 100;
    for (int i = 0; chara_list && i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        // A maximum of 0 or less is skipped because the percentage divides by it.
        if (!c || c->dead || c->kind != chara_monster || c->max_hp <= 0) continue;
        const int s = species_of(c);
        if (s < from || s > to) continue;
        // Cutting off the fraction makes slight wounds count: 199 of 200 is 99.5, stored as 99 and
        // below the starting 100, while full health gives 100 and is passed over.
        const int pct = static_cast<int>(static_cast<double>(c->hp) * 100.0 / static_cast<double>(c->max_hp));
        // The strict comparison keeps the first of two equally hurt allies in list order.
        if (pct < best_pct) {
            best = c;
            best_pct = pct;
        }
    }
    return best;
}

int boss_floor_headcount() {
    int n = 0;
    for (int i = 0; chara_list && i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        // There is no test of kind, so any living character in the list counts, monster or not.
        if (c && !c->dead) ++n;
    }
    return n;
}

// `boss` supplies the species, phase and position, and `self` is the target of what the boss does
// to itself. Calling this may use random numbers and, for species 167, change the phase, so it is
// not a query to repeat.
boss_choice boss_choose(chara* boss, chara* self) {
    if (!boss) return pass();
    switch (species_of(boss)) {
    case 146:
    case 148:
    case 166:
        // The bombers: a rain of bombs one time in three, else of seal stones.
        if (rnd(0, 2) == 0) return on(&tas_exe_eff_bomb_throw, self);
        return on(&tas_exe_eff_egg_throw, self);
    case 147:
    case 150: return choose_eesa(boss, self);
    case 153: return choose_core(boss, self);
    case 155: {
        chara* ally = boss_weakest_ally(153, 156);
        // With nobody hurt the test stops before the draw. Otherwise the heal comes one time in
        // two, and 155 lies in its own range and can be the one healed.
        if (ally && rnd(0, 1) == 0) return on(&tas_exe_eff_recovery1, ally);
        return pass();
    }
    case 157: {
        // クロウラー slips away from a player who comes close.
        const bool near = player && std::abs(player->x - boss->x) <= 2 && std::abs(player->y - boss->y) <= 2;
        // Near means the 5 x 5 square around the boss: a player two cells off diagonally counts,
        // one three cells off in a straight line does not. A missing player counts as far.
        if (near) return on(&tas_exe_eff_warp, self);
        if (rnd(0, 2) == 0) return on(&tas_exe_eff_monster_comefrom, self);
        return pass();
    }
    case 160:
        if (phase_of(boss) == 0) {
            // Unlike 155 and 164, this heal depends on the phase alone and draws nothing.
            chara* ally = boss_weakest_ally(158, 161);
            return ally ? on(&tas_exe_eff_recovery1, ally) : pass();
        }
        if (phase_of(boss) == 1) return act(&tas_exe_act_fireball2, &tas_exe_eff_fire2);
        return pass();
    case 162: return choose_beres(boss, self);
    case 164: {
        chara* ally = boss_weakest_ally(164, 166);
        // The boosted player comes before the hurt ally, so no draw is made for the heal in that
        // case.
        if (player_boosted()) return on(&tas_exe_eff_status_recovery, player);
        if (ally && rnd(0, 2) == 0) return on(&tas_exe_eff_recovery1, ally);
        return pass();
    }
    case 167: return choose_spirit_king(boss, self);
    case 168: return choose_reia(boss, self);
    case 171: return choose_haures(boss, self);
    case 172: return choose_archdemon(self);
    case 173: return choose_mage(self);
    // ラズ passes, and so does any species the dispatcher does not know.
    default: return pass();
    }
}

namespace {

// The blob has to stay first, because an effect's record is read as an `eff_blob` from its
// beginning.
struct boss_rec {
    eff_blob b;
    uint8_t done;
};

void answer(tas_task* t, boss_rec* r) {
    if (r->done) return;
    // Set before the reply, since the parent's handler runs inside it and may lead back here.
    r->done = 1;
    eff_reply(t, &r->b);
}

void boss_create(tas_task* t) {
    boss_rec* r = tas_rec<boss_rec>(t);
    chara* boss = r->b.attacker;
    const boss_choice c = boss_choose(boss, r->b.target);
    switch (c.kind) {
    case boss_choice::effect:
        // The effect is asked to report with msg_action_done, the type an action sends, so
        // boss_message serves both. It may do so before this call returns, and nothing below it
        // uses the record again. The direction the boss effect was given is handed on.
        eff_start(t, c.cls, boss, c.target, nullptr, msg_action_done, r->b.p1, r->b.p2);
        break;
    case boss_choice::action: act_start(t, boss, c.cls, c.second); break;
    case boss_choice::pass:
        // The turn costs it nothing.
        if (boss) {
            // If the row is missing nothing is given back. The clamp comes after the addition so
            // that it sees the new value.
            if (const skill_def* s = skill_row(boss_skill)) boss->mp += s->mp_cost;
            chara_clamp(boss);
        }
        answer(t, r);
        break;
    }
}

void boss_message(tas_msg* m) {
    tas_task* t = m->target;
    boss_rec* r = tas_rec<boss_rec>(t);
    // One child is started per turn, so the first completion ends the task. Its sender may be
    // null, as when the chosen target was dead.
    if (m->type != msg_action_done || r->done) return;
    tas_kill(m->sender);
    answer(t, r);
}

}  // namespace

// No update is needed because replies drive the task, and no destroy because the record owns no
// lists.
const tas_class tas_exe_eff_boss = {kind_work, boss_create, nullptr, nullptr, boss_message, "tas_exe_eff_boss",
                                    sizeof(boss_rec)};
YP_REGISTER_CLASS(tas_exe_eff_boss);
