// Level change and transformation: the four level changes, possession,
// transformation, weakening, forgetting, and the summons beside the target.
//
// Draws, in order: the player's level changes one stat kind per level; a
// transformation the colour of a colourless monster, then the floor's
// spawn slot; forgetting one ability per pass that finds one; the queen
// ant which of her two young; every new monster what monster_new draws,
// then its one placement draw.
#include "action/level_effects.h"

#include <cstdio>
#include <cstring>

#include "action/status_effects.h"
#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

// Runs each effect in a single create callback that reads the task's blob, changes the target and
// ends. Players and monsters take separate branches: a player's own levels and abilities change,
// while a monster changes species or has its whole species sealed. The level changes and the
// possession share eff_level_change, which leaves the ending to its caller. The summons share
// eff_summon_friend, which sends the ending itself, so a caller must not add a second one.
constexpr uint32_t white = 0xFFFFFF;
// Marks a spawn slot without a species; it also stands in for a floor outside the table, so both
// cases leave the target unchanged.
constexpr int spawn_empty = 255;

// Species the summons name.
constexpr int mon_slime = 1;
constexpr int mon_slime_elite = 3;
constexpr int mon_soldier_ant = 100;
constexpr int mon_captain_ant = 101;
constexpr int mon_mother_slime = 115;
constexpr int mon_grand_mother_slime = 116;
constexpr int mon_queen_ant = 133;

constexpr int forget_passes = 3;

// Bars transformation and same-species summoning. Weakening and forgetting test only for the story
// rank, so a unique monster can still be sealed.
bool rank_barred(const monster_def* def) { return def->rank == rank_unique || def->rank == rank_story; }

// The next (or previous) species of the family, monster_none at its end.
int family_step(int species, bool up) {
    // Checked before the table is indexed, so monster_none may be passed in.
    if (!monster_kind_valid(species)) return monster_none;
    const monster_def& def = monster_def_table[species];
    const int s = up ? def.next_kind : def.prev_kind;
    return monster_kind_valid(s) ? s : monster_none;
}

template <int Kind>
void level_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    eff_level_change(b, Kind);
    eff_common_ending(t, b);
}

void noriuturi_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (chara* a = b->attacker) {
        char who[256];
        std::snprintf(who, sizeof who, "%s", chara_name(a));
        char line[512];
        std::snprintf(line, sizeof line, "%sは%sに憑依した。", who, chara_name(b->target));
        log_add(line);
        // The log line is built first, while the attacker is still alive. The level change below
        // runs even when there was no attacker.
        chara_die(a);
    }
    eff_level_change(b, level_up_one);
    eff_common_ending(t, b);
}

void henge_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    se_play(se_division);
    fx_dust_cloud(d->x, d->y, white);
    const monster_def* def = chara_species(d);
    // The player, a barred rank or a doll gets only the sound and the dust, and nothing is drawn.
    if (def && !rank_barred(def) && def->id != mon_doll) {
        // The colour stays even when the slot drawn next turns out empty and the species does not
        // change.
        if (d->colour == colour_none) {
            const int colour = rnd(1, 3);
            d->colour = colour;
        }
        const int slot = rnd(0, spawn_row_len - 1);
        // Floors count from 1, so floor 1 reads row 0. The slot is drawn before the row is
        // checked, so a floor outside the table still uses up that draw.
        const int row = floor_no - 1;
        const int s = row >= 0 && row < spawn_floor_rows ? spawn_table[row][slot] : spawn_empty;
        if (s != spawn_empty && monster_kind_valid(s)) monster_change_form(d, s);
    }
    eff_common_ending(t, b);
}

// Every monster of the species on the floor.
template <typename F>
void for_species(int species, F f) {
    if (!chara_list) return;
    // The walk goes by index, so f may change a character but should not add to or remove from the
    // list.
    for (int i = 0; i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        const monster_def* def = chara_species(c);
        if (def && def->id == species) f(c);
    }
}

void species_sealed_line(const chara* c, const char* what) {
    char line[512];
    std::snprintf(line, sizeof line, "全ての%sの%sを封印した。", chara_name(c), what);
    log_add(line);
}

void kyojyaku_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    fx_dust(d->x, d->y);
    se_play(se_curse);
    if (player_ext* pe = chara_pext(d)) {
        // A level of 3 becomes 2 and a level of 0 stays 0; the log line appears even if no level
        // was above 0.
        for (int& level : pe->skill_level)
            if (level > 0) level -= 1;
        log_add("全てのスキルレベルが下がってしまった！");
    } else if (const monster_def* def = chara_species(d); def && def->rank != rank_story) {
        species_sealed_line(d, "スキル");
        // The seal goes on the species entry as well, because the loop below reaches only
        // characters already in the list.
        monster_def_table[def->id].skills_sealed = 1;
        for_species(def->id, [](chara* c) {
            c->ability[ab_skill_sealed] = 1;
            c->ability[ab_skill_seal_immune] = 0;
            // Recomputed last, once both the seal and the cleared immunity are in place.
            chara_recompute(c);
        });
    }
    eff_common_ending(t, b);
}

// The badge of an ability in the log: by how many of it equipment may stack.
const char* ability_badge(int id) {
    const int max = ability_row(id).max_stack;
    return max == 0 ? "$4" : (max == 1 ? "$6" : "$5");
}

void boukyaku_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    fx_dust(d->x, d->y);
    se_play(se_curse);
    if (player_ext* pe = chara_pext(d)) {
        // The derived ability values follow at the next recomputation; the
        // forgetting itself runs none.
        bool any = false;
        for (int pass = 0; pass < forget_passes; ++pass) {
            // Ids run from 0 to ab_none - 1, so the array has room even if every ability
            // qualifies.
            int candidates[ab_none];
            int n = 0;
            for (int id = 0; id < ab_none; ++id)
                if (pe->base_ability[id] != 0) candidates[n++] = id;
            if (n == 0) continue;
            any = true;
            // Each ability held is one candidate, however high its value. The list is rebuilt
            // every pass: with values 1 and 2, losing the first leaves one candidate, and the next
            // two passes take the second down to 0.
            const int pick = rnd(0, n - 1);
            const int id = candidates[pick];
            pe->base_ability[id] -= 1;
            char line[512];
            std::snprintf(line, sizeof line, "%s%sの能力を忘れてしまった。", ability_badge(id), ability_row(id).tag);
            log_add(line);
        }
        // Reached only when the first pass already found nothing, since no pass adds an ability.
        if (!any) log_add("しかし何も起こらなかった。");
    } else if (const monster_def* def = chara_species(d); def && def->rank != rank_story) {
        species_sealed_line(d, "能力");
        monster_def_table[def->id].abilities_sealed = 1;
        for_species(def->id, [](chara* c) {
            c->ability[ab_ability_sealed] = 1;
            chara_recompute(c);
        });
    }
    eff_common_ending(t, b);
}

void callfriend_create(tas_task* t) {
    se_play(se_flap);
    // Without the colour copy, the split generation limit applies to an ordinary monster.
    eff_summon_friend(t, tas_rec<eff_blob>(t), false);
}

void split(tas_task* t, bool copy_colour) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    se_play(se_division);
    fx_dust_cloud(b->target->x, b->target->y, white);
    eff_summon_friend(t, b, copy_colour);
}
void bunretu_create(tas_task* t) { split(t, true); }
void bunretu_difcolor_create(tas_task* t) { split(t, false); }

}  // namespace

void eff_level_change(const eff_blob* b, int kind) {
    chara* d = b->target;
    if (!d) return;
    const bool up = kind == level_up_one || kind == level_up_two;
    const bool two = kind == level_up_two || kind == level_down_two;
    // The arrows show even when a monster is at the end of its family and nothing else happens.
    fx_stat_stream(d->x, d->y, kind);
    if (d->kind == chara_player) {
        for (int level = 0; level < (two ? 2 : 1); ++level) {
            // Both ranges include their ends and rely on the stat kinds being consecutive. Each
            // level draws anew, so two levels can hit the same stat twice.
            const int stat = up ? rnd(stat_strength_up, stat_max_mp_up) : rnd(stat_strength_down, stat_max_mp_down);
            eff_stat_change(b, stat);
        }
        return;
    }
    const monster_def* def = chara_species(d);
    if (!def) return;
    char text[256];
    // Taken before the change of form, because the name read afterwards is the new species' name;
    // the final line joins the two.
    std::snprintf(text, sizeof text, up ? "%sはレベルが上がって" : "%sはレベルが下がって", chara_name(d));
    int s = family_step(def->id, up);
    if (s == monster_none) return;
    if (two) {
        // In a family A, B, C, two levels up take A to C, while B also stops at C because no
        // further step exists.
        const int further = family_step(s, up);
        if (further != monster_none) s = further;
    }
    monster_change_form(d, s);
    char line[512];
    std::snprintf(line, sizeof line, "%s%sになった。", text, chara_name(d));
    log_add(line);
}

void eff_summon_friend(tas_task* t, const eff_blob* b, bool copy_colour) {
    chara* d = b->target;
    // Stays null when no newcomer is allowed or created; the common ending still follows.
    chara* n = nullptr;
    bool next_generation = false;
    if (d->kind == chara_player) {
        n = monster_new(mon_doll);
    } else if (const monster_def* def = chara_species(d)) {
        switch (def->id) {
        case mon_mother_slime:
        case mon_grand_mother_slime:
            n = monster_new(def->id == mon_mother_slime ? mon_slime : mon_slime_elite);
            if (n && copy_colour) chara_set_colour(n, d->colour);
            break;
        case mon_queen_ant: {
            const int which = rnd(0, 1);
            n = monster_new(which == 0 ? mon_captain_ant : mon_soldier_ant);
            break;
        }
        default: {
            const monster_ext* me = chara_mext(d);
            // Generations 0 to 3 may split and 4 may not. A colour-copying split skips this limit
            // but still raises the count, so it uses up later splits of the other sort.
            if (rank_barred(def) || (!copy_colour && me->split_gen > 3)) break;
            n = monster_new(def->id);
            if (n && copy_colour) chara_set_colour(n, d->colour);
            next_generation = true;
            break;
        }
        }
    }
    if (n) {
        // A floor without a free cell anywhere keeps no newcomer (it would
        // stand nowhere).
        if (chara_place_near(n, d->x, d->y) < 0) {
            // The newcomer is not yet in the character list, so freeing it is enough, and the
            // parent's generation stays as it was.
            chara_free(n);
        } else {
            if (next_generation) {
                monster_ext* me = chara_mext(d);
                // Raised only once the newcomer has a cell. Parent and child then share the value:
                // a parent at 0 leaves both at 1.
                me->split_gen += 1;
                chara_mext(n)->split_gen = me->split_gen;
            }
            chara_list_add(n);
            fx_dust_cloud(n->x, n->y, white);
        }
    }
    eff_common_ending(t, b);
}

// The record is the bare blob, as these effects keep no state of their own between calls.
#define YP_EFFECT(cls, create) YP_EFFECT_CLASS(cls, create, nullptr, sizeof(eff_blob))

YP_EFFECT(tas_exe_eff_level_up1, level_create<level_up_one>);
YP_EFFECT(tas_exe_eff_level_up2, level_create<level_up_two>);
YP_EFFECT(tas_exe_eff_level_dw1, level_create<level_down_one>);
YP_EFFECT(tas_exe_eff_level_dw2, level_create<level_down_two>);
YP_EFFECT(tas_exe_eff_noriuturi, noriuturi_create);
YP_EFFECT(task_exe_eff_henge, henge_create);
YP_EFFECT(tas_exe_eff_kyojyaku, kyojyaku_create);
YP_EFFECT(tas_exe_eff_boukyaku, boukyaku_create);
YP_EFFECT(tas_exe_eff_callfriend, callfriend_create);
YP_EFFECT(tas_exe_eff_bunretu, bunretu_create);
YP_EFFECT(tas_exe_eff_bunretu_difcolor, bunretu_difcolor_create);
