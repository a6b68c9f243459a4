/*
 * Changes what an item is worth and can do by editing its slots, its value and its def pointer;
 * the shared definition rows are never written. Adding an ability and combining abilities are
 * separate steps, so several can be added before item_apply_recipes looks at them together.
 * item_merge chooses the effect from the target's category and then from the other item, and it
 * neither frees the other item nor recounts equipment. monster_bag_put builds on it and settles
 * who owns the swallowed object.
 */
#include "dungeon/world/item_abilities.h"

#include "action/act.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "screen/effects.h"

// The ingredients stand first, the empty places after them.
#define R2(a, b, r) {{a, b, ab_none, ab_none, ab_none}, r}
#define R3(a, b, c, r) {{a, b, c, ab_none, ab_none}, r}
#define R4(a, b, c, d, r) {{a, b, c, d, ab_none}, r}

// Row order matters: candidates are listed in it, so moving a row changes which recipe a given
// draw selects.
const recipe_row recipe_table[recipe_count] = {
    // The second inert ability with an on-hit ability gives the matching
    // when-hit ability.
    R2(144, 10, 27), R2(144, 11, 28), R2(144, 12, 29), R2(144, 13, 30), R2(144, 14, 31), R2(144, 15, 32),
    R2(144, 16, 33), R2(144, 17, 34), R2(144, 19, 35), R2(144, 20, 36), R2(144, 21, 37), R2(144, 22, 38),
    R2(144, 23, 39),
    // Two curses and two curse guards: immune to curses.
    R4(42, 42, 41, 41, 40),
    R2(23, 3, 44), R2(44, 71, 45), R2(4, 39, 46), R3(0, 35, 19, 55), R2(18, 72, 65),
    // The first inert ability with an on-hit ability gives the matching
    // resistance or immunity.
    R2(143, 10, 74), R2(143, 11, 75), R2(143, 12, 76), R2(143, 13, 77), R2(143, 14, 78), R2(143, 15, 79),
    R2(143, 16, 80), R2(143, 17, 81), R2(143, 22, 157),
    R2(2, 70, 82), R2(2, 69, 83), R2(25, 0, 85), R2(25, 1, 86), R2(25, 2, 87), R2(37, 73, 139),
    // Any three different stat-down abilities.
    R3(5, 6, 7, 156), R3(5, 6, 8, 156), R3(5, 6, 9, 156), R3(5, 7, 8, 156), R3(5, 7, 9, 156),
    R3(5, 8, 9, 156), R3(6, 7, 8, 156), R3(6, 7, 9, 156), R3(6, 8, 9, 156), R3(7, 8, 9, 156),
    R2(100, 1, 112), R4(147, 148, 149, 150, 151),
    // Three of one stat-down ability turn it round.
    R3(5, 5, 5, 0), R3(6, 6, 6, 1), R3(7, 7, 7, 2), R3(8, 8, 8, 3), R3(9, 9, 9, 4),
};

#undef R2
#undef R3
#undef R4

// Rows the target stone, columns the stone fused into it, both in the order
// 火 風 水 土 光 闇 虚無.
const int stone_fusion_table[stone_kind_count][stone_kind_count] = {
    {114, 115, 114, 115, 115, 114, 116},  // 火
    {115, 114, 115, 114, 115, 114, 116},  // 風
    {114, 115, 114, 115, 115, 114, 116},  // 水
    {115, 114, 115, 114, 115, 114, 116},  // 土
    {115, 115, 115, 115, 116, 116, 116},  // 光
    {114, 114, 114, 114, 116, 116, 116},  // 闇
    {116, 116, 116, 116, 116, 116, 116},  // 虚無
};

namespace {

int own_ability_of(const item_instance* it) { return it && it->def ? it->def->own_ability : ab_none; }

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Filled slots to the front, in their order.
void pack_slots(item_instance* it) {
    // The write index never runs ahead of the read index, so each slot is read before it is
    // overwritten: 5, empty, 7 becomes 5, 7, empty.
    int to = 0;
    for (int s = 0; s < item_slot_max; ++s)
        if (it->slots[s] != ab_none) it->slots[to++] = it->slots[s];
    for (int s = to; s < item_slot_max; ++s) it->slots[s] = ab_none;
}

// Each ingredient must claim a place of its own, which is what taken records. Three times 5
// matches slots 5, 5 on a ring whose own ability is 5, but not the same slots on a ring without
// it.
bool row_matches(const item_instance* it, const recipe_row& row) {
    const int own = own_ability_of(it);
    bool taken[item_slot_max + 1] = {};
    for (int ingredient : row.ingredients) {
        // Padding must not be searched for: it would match empty slots, and a ring without enough
        // of them would fail recipes it does satisfy.
        if (ingredient == ab_none) break;
        bool found = false;
        // The fourteen slots first, the kind's own ability last.
        for (int p = 0; p <= item_slot_max && !found; ++p) {
            const int a = p < item_slot_max ? it->slots[p] : own;
            if (!taken[p] && a == ingredient) taken[p] = found = true;
        }
        if (!found) return false;
    }
    return true;
}

bool is_stone(int kind) { return kind >= stone_kind_first && kind < stone_kind_first + stone_kind_count; }

constexpr int orb_hope = 177;     // 希望の宝珠: seven slots
constexpr int orb_magic = 178;    // 魔力の宝珠: a staff's uses + 10
constexpr int orb_earth = 179;    // 大地の宝珠: a ring's plus + 6
constexpr int orb_life = 180;     // 生命の宝珠: a bread's or mana's uses + 4
constexpr int orb_wisdom = 181;   // 知恵の宝珠: a scroll's uses + 2
constexpr int orb_miracle = 182;  // 奇跡の宝珠: a random ability

}  // namespace

// ---- slots ----

void item_add_ability(floor_object* o, int ability) {
    // With slot_count 3 and three slots filled, a new ability lands in the fourth slot.
    // item_has_ability does not see it there, but the recipes do, until item_apply_recipes cuts
    // the tail.
    item_instance* it = object_item(o);
    if (!it) return;
    for (int& s : it->slots)
        if (s == ab_none) {
            s = ability;
            return;
        }
}

// Clamping here lets callers loop over the slots up to this number without a bounds check of their
// own.
int item_open_slots(const floor_object* o) {
    const item_instance* it = object_item(o);
    return it ? clamp(it->slot_count, 0, item_slot_max) : 0;
}

bool item_has_ability(const floor_object* o, int ability) {
    const item_instance* it = object_item(o);
    // The id is checked before the slots are compared, since the empty marker would otherwise
    // match an empty slot.
    if (!it || !ability_id_valid(ability)) return false;
    if (own_ability_of(it) == ability) return true;
    const int open = item_open_slots(o);
    for (int s = 0; s < open; ++s)
        if (it->slots[s] == ability) return true;
    return false;
}

void item_remove_equipped_ability(int ability) {
    if (!bag_list || !ability_id_valid(ability)) return;
    for (int i = 0; i < list_count(bag_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        item_instance* it = object_item(o);
        // Unworn rings and other items are passed over even if they hold the ability.
        if (!it || !it->def || it->def->category != cat_ring || !it->equipped) continue;
        const int open = item_open_slots(o);
        for (int s = 0; s < open; ++s) {
            // A slot copy goes before the ring's own ability, and the function returns after one
            // loss, so further copies survive.
            if (it->slots[s] != ability) continue;
            it->slots[s] = ab_none;
            // This also closes the gap left by the emptied slot. The recount comes after it
            // because recipes may change what the ring holds.
            item_apply_recipes(o);
            equip_abilities_recount();
            return;
        }
        if (it->def->own_ability == ability) {
            it->def = &item_def_table[item_pretty_ring];
            equip_abilities_recount();
            return;
        }
    }
}

// Call it after each addition to a value: staffs with 60 and 50 uses add up to 110 and are cut to
// 99.
void item_clamp_value(floor_object* o) {
    item_instance* it = object_item(o);
    if (!it || !it->def) return;
    switch (it->def->category) {
        case cat_ring: it->value = clamp(it->value, -99, 99); break;
        case cat_staff:
        case cat_scroll:
        case cat_mana:
        case cat_bread: it->value = clamp(it->value, 0, 99); break;
        default: break;
    }
}

// ---- recipes ----

int item_recipe_candidates(const floor_object* ring, int rows[recipe_count]) {
    const item_instance* it = object_item(ring);
    if (!it) return 0;
    int n = 0;
    for (int r = 0; r < recipe_count; ++r)
        if (row_matches(it, recipe_table[r])) rows[n++] = r;
    return n;
}

// Works in rounds, since one result may be an ingredient of the next recipe. Slots 5, 5, 5, 25
// first become 0, 25 by the row 5, 5, 5, and then 85 by the row 25, 0, with one draw in each
// round.
void item_apply_recipes(floor_object* ring) {
    item_instance* it = object_item(ring);
    if (!it) return;
    // Every recipe takes at least two abilities and gives one back, so the
    // chain ends; the bound only guards against a table that would not.
    for (int guard = 0; guard < 4 * item_slot_max; ++guard) {
        int rows[recipe_count];
        const int n = item_recipe_candidates(ring, rows);
        if (n == 0) break;
        const int pick = rnd(0, n - 1);
        const recipe_row& row = recipe_table[rows[pick]];
        bool own_used = false;
        for (int ingredient : row.ingredients) {
            if (ingredient == ab_none) break;
            bool emptied = false;
            for (int& s : it->slots)
                if (s == ingredient) {
                    s = ab_none;
                    emptied = true;
                    break;
                }
            // The row did match, so an ingredient found in no slot can only be the ring's own
            // ability. Slots are spent first, in line with the order row_matches uses.
            if (!emptied) own_used = true;
        }
        // When the own ability was spent, the ring turns into the first ring kind that has the
        // result as its own ability. The result then lives in def and takes no slot.
        const item_def* becomes = nullptr;
        if (own_used) {
            for (const item_def& d : item_def_table)
                if (d.category == cat_ring && d.own_ability == row.result) {
                    becomes = &d;
                    break;
                }
        }
        // A kind's own ability taken by a recipe whose result no ring kind
        // carries: the kind stays, and the result goes into a slot as any
        // other result would.
        if (becomes) it->def = becomes;
        else item_add_ability(ring, row.result);
        pack_slots(it);
    }
    // Needed even when no recipe matched, because a caller may have emptied a slot in the middle.
    pack_slots(it);
    // The cut comes last so that abilities beyond slot_count still get their chance to combine;
    // what is left out there is lost.
    for (int s = clamp(it->slot_count, 0, item_slot_max); s < item_slot_max; ++s) it->slots[s] = ab_none;
}

// ---- fusion ----

bool item_merge(floor_object* target, floor_object* other) {
    item_instance* t = object_item(target);
    item_instance* o = object_item(other);
    if (!t || !o || !t->def || !o->def || target == other) return false;
    const int tcat = t->def->category, ocat = o->def->category;
    const int okind = o->def->id;
    // Only staffs of the same kind add up, and knowing either one makes the result known.
    if (tcat == cat_staff && t->def == o->def) {
        t->value += o->value;
        item_clamp_value(target);
        if (o->identified) t->identified = 1;
        return true;
    }
    if (tcat == cat_magic_stone && ocat == cat_magic_stone && is_stone(t->def->id) && is_stone(okind)) {
        // Both ids are turned into table indexes by taking off 110: target 110 with 111 fused into
        // it reads row 0, column 1 and becomes 115.
        t->def = &item_def_table[stone_fusion_table[t->def->id - stone_kind_first][okind - stone_kind_first]];
        return true;
    }
    if (tcat == cat_ring) {
        const int own = o->def->own_ability;
        // A ring takes in another ring, or any item that has an ability of its own. Ring orbs are
        // tested further down, so they get there only without such an ability.
        if (ocat == cat_ring || ability_id_valid(own)) {
            if (ability_id_valid(own)) item_add_ability(target, own);
            if (ocat == cat_ring) {
                const int open = item_open_slots(other);
                // Only the other ring's open slots are passed on.
                for (int s = 0; s < open; ++s)
                    if (o->slots[s] != ab_none) item_add_ability(target, o->slots[s]);
                t->value += o->value;
                item_clamp_value(target);
            }
            // Run once after all additions, so that abilities from both rings can meet in one
            // recipe; the target's own slot_count then limits what stays.
            item_apply_recipes(target);
            t->identified = 1;
            return true;
        }
        if (okind == orb_hope) {
            // Sets the count to seven, whatever it was before, and leaves the slots themselves
            // alone.
            t->slot_count = 7;
            t->identified = 1;
            return true;
        }
        if (okind == orb_earth) {
            t->value += 6;
            item_clamp_value(target);
            t->identified = 1;
            return true;
        }
        if (okind == orb_miracle) {
            orb_add_random_ability(target);
            item_apply_recipes(target);
            t->identified = 1;
            return true;
        }
    }
    // From here on the target's identified flag is left as it is, unlike in the ring cases.
    if (tcat == cat_staff && okind == orb_magic) {
        t->value += 10;
        item_clamp_value(target);
        return true;
    }
    if ((tcat == cat_bread || tcat == cat_mana) && okind == orb_life) {
        t->value += 4;
        item_clamp_value(target);
        return true;
    }
    if (tcat == cat_scroll && okind == orb_wisdom) {
        t->value += 2;
        item_clamp_value(target);
        return true;
    }
    // Each branch that changes the target has returned true already, so false means that both
    // items are untouched.
    return false;
}

// Runs no recipes; the caller does that next. The draw is spent even when all fourteen slots are
// full and the ability is dropped.
void orb_add_random_ability(floor_object* ring) {
    if (current_run.rules_version > 1) {
        const int k = rnd(0, orb_pool_len - 1);
        item_add_ability(ring, orb_ability_pool[k]);
    } else {
        const int k = rnd(0, orb_pool_old_len - 1);
        item_add_ability(ring, orb_ability_pool_old[k]);
    }
}

bool monster_bag_put(chara* monster, floor_object* object) {
    monster_ext* me = chara_mext(monster);
    // False here leaves the object with the caller, while the false at the end means it now sits
    // in the monster's list.
    if (!me || !object) return false;
    se_play(se_drink);
    me->caught += 1;
    chara_wake(monster);
    if (!me->items) me->items = list_new_default();
    if (list_count(me->items) > 0) {
        // Only the last carried item is tried; an earlier one that would fuse is not looked at.
        floor_object* last = static_cast<floor_object*>(list_get(me->items, list_count(me->items) - 1));
        if (item_merge(last, object)) {
            floor_object_free(object);
            fx_barrier_out(monster->x, monster->y);
            se_play(se_composition);
            return true;
        }
    }
    list_append(me->items, object);
    return false;
}
