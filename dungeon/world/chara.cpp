/*
 * Builds, recomputes, names and frees the player and the monsters, which share the chara struct
 * and differ in the extension behind ext. Creation fills in raw stats and abilities from the type
 * or species table and ends in chara_recompute, which applies seals and finishes with chara_clamp.
 * For the player the ability array is derived: it is summed again from base, equipment, timed and
 * barrier counts on each recompute, so lasting changes belong in those sources. A monster's array
 * is its only record and is edited directly. Several functions read the global player, whichever
 * character they are given.
 */
#include "dungeon/world/chara.h"

#include <cstdio>
#include <cstring>

#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/skill_def.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "platform/platform.h"

ptr_list* chara_list = nullptr;
chara* player = nullptr;

const int seal_exempt_table[seal_exempt_count] = {
    101, 120, 121, 122, 123, 93, 94, 124, 125, 91, 90, 126, 127, 128, 129,
    130, 131, 132, 133, 136, 137, 0, 1, 2, 3, 4, 141, 142, 84,
};

const int mimicable_skills[mimicable_skill_count] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
    45, 46, 47, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 63, 64, 66, 60, 48, 88, 89,
};

// Each ability list must end with ab_none. Ability 0 is a real id, so the zeros that fill the rest
// of a shorter array would otherwise be read as that ability.
const player_type_row player_type_table[player_type_count] = {
    {"シギル", 150, 140, 100, 120, 100, {0, 3, 2, 0, 0, 0, 0}, {66, 26, 88, ab_none}, 0, 0},
    {"フィオ", 130, 170, 90, 100, 120, {3, 0, 2, 0, 2, 0, 0}, {67, 71, 77, 79, ab_none}, 0, 0},
    {"エオル", 170, 110, 120, 100, 80, {0, 0, 1, 3, 0, 1, 0}, {74, 24, 25, 81, ab_none}, 0, 0},
    {"ラズ", 120, 140, 90, 85, 90, {1, 0, 1, 0, 0, 3, 1}, {72, 80, 104, ab_none}, 4, 3},
    {"ウルズ", 180, 100, 130, 110, 70, {0, 0, 1, 3, 0, 0, 0}, {39, 75, 97, 106, 157, ab_none}, 0, 0},
    {"イーサ", 120, 180, 80, 110, 130, {2, 1, 2, 0, 1, 1, 0}, {68, 57, 76, 103, ab_none}, 0, 0},
};

// Rows are elements, in the same order as element_cost_ability. A skill found in no row, such as
// 74, has no element and gets no cost reduction.
const int element_skill_table[element_count][element_skill_levels] = {
    {2, 3, 7, 8, 9, 4},      {79, 42, 13, 12, 28, 18}, {19, 22, 23, 20, 75, 78},
    {33, 1, 14, 15, 29, 35}, {30, 31, 34, 17, 76, 21}, {37, 36, 39, 38, 77, 58},
    {32, 70, 90, 88, 71, 91},
};

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The element's cost ability.
constexpr int element_cost_ability[element_count] = {67, 69, 68, 70, 71, 72, 73};

int skill_base_cost(int skill) {
    const skill_def* row = skill_row(skill);
    return row ? row->mp_cost : 0;
}

int skill_element(int skill) {
    for (int e = 0; e < element_count; ++e) {
        for (int s : element_skill_table[e]) {
            if (s == skill) return e;
        }
    }
    return -1;
}

// Shared by every chara_name call, so a returned name lasts only until the next one. To put two
// names in one line, copy the first before asking for the second.
char name_buf[512];

}  // namespace

const monster_def* chara_species(const chara* c) {
    const monster_ext* m = chara_mext(c);
    return m ? m->def : nullptr;
}

bool chara_is_mimicable_skill(int skill) {
    for (int s : mimicable_skills) {
        if (s == skill) return true;
    }
    return false;
}

bool ability_seal_exempt(int ability) {
    for (int a : seal_exempt_table) {
        if (a == ability) return true;
    }
    return false;
}

// The arrow stack objects belong to the player from here on; chara_free releases them. Stats stay
// zero until player_init fills them in.
chara* player_new() {
    chara* c = new chara{};
    player_ext* p = new player_ext{};
    c->kind = chara_player;
    c->ext = p;
    for (int k = 0; k < arrow_kind_count; ++k) {
        p->arrow_stack[k] = item_object_new(item_arrow_first + k);
    }
    return c;
}

// Resets the existing global player for a new run instead of allocating one, and does nothing if
// there is none. An out-of-range type falls to the nearest valid row.
void player_init(int type) {
    chara* c = player;
    player_ext* p = chara_pext(c);
    if (!p) return;
    c->kind = chara_player;
    p->chara_type = clamp(type, 0, player_type_count - 1);
    p->turn = 1;
    p->best_chain = 0;
    p->chain = 0;
    p->chain_colour = 0;
    p->chain_live = 0;
    if (p->kills) list_free(p->kills);
    p->kills = list_new_default();
    p->satiety = 100;
    p->hunger_frac = 0.0;
    p->exp = 0;
    p->gold = 0;
    p->ring_defence = 0;
    c->guard_phys = c->guard_magic = c->guard_missile = 1;
    c->colour = colour_none;
    c->step = 0;
    c->attack_pose = c->sinking = c->dead = c->fire_hit = c->exploded = 0;
    c->damaged = c->woken = c->fell_asleep = c->fail_msg_shown = 0;
    p->free_turn = 0;
    // Defaults for pages and slots; player_init_type, called at the end, replaces them where the
    // type's row holds a non-zero value.
    p->bag_pages = 3;
    p->ring_slots = 2;
    p->trap_search = 0;
    p->dungeon_state = dstate_playing;
    p->mimic_skill = 0;
    p->skill_cursor_element = p->skill_cursor_row = p->arrow_cursor = 0;
    p->job_floor = 0;
    p->rest_flags[0] = p->rest_flags[1] = 0;
    // The cache must be cleared before the recompute in player_init_type, because the row's stats
    // contain no bonuses. A leftover 2 for strength with no such ability now would take (0 - 2) *
    // 15 = 30 off the fresh value.
    for (int& v : p->stat_bonus_cache) v = 0;
    p->hurt_this_turn = p->logged_this_turn = 0;
    for (int& f : p->limit_flags) f = 1;
    // The stack objects are kept and only their counts go to zero.
    for (floor_object* o : p->arrow_stack) {
        if (item_instance* it = object_item(o)) it->value = 0;
    }
    for (int k = 0; k < ab_none; ++k) c->ability[k] = 0;
    if (bag_list) {
        if (floor_object* o = item_object_new(item_big_bread)) list_append(bag_list, o);
        if (floor_object* o = item_object_new(item_big_mana)) list_append(bag_list, o);
    }
    player_init_type();
}

// Writes the bare stats of the type, then lets chara_recompute add the bonuses of the base
// abilities. It relies on stat_bonus_cache being zero, as player_init leaves it; otherwise bonuses
// already counted would be missing from the new stats.
void player_init_type() {
    chara* c = player;
    player_ext* p = chara_pext(c);
    if (!p) return;
    const player_type_row& row = player_type_table[clamp(p->chara_type, 0, player_type_count - 1)];
    c->max_hp = c->hp = row.max_hp;
    c->max_mp = c->mp = row.max_mp;
    c->strength = row.strength;
    c->dexterity = row.dexterity;
    c->magic = row.magic;
    for (int e = 0; e < element_count; ++e) p->skill_level[e] = row.skill_level[e];
    for (int a : row.base_abilities) {
        if (a == ab_none) break;
        p->base_ability[a] = 1;
    }
    if (row.bag_pages) p->bag_pages = row.bag_pages;
    if (row.ring_slots) p->ring_slots = row.ring_slots;
    chara_recompute(c);
}

// A colourless species has a single animation row, while a coloured one has a row per colour,
// which chara_pick_sprite reaches by offset.
bool monster_species_coloured(int s) {
    const bool colourless = s == 0 || (s >= 112 && s <= 114) || (s >= 146 && s <= 162) || (s >= 164 && s <= 166) ||
                            s == 168 || s == 171 || (s >= 174 && s <= 181);
    return !colourless;
}

namespace {

// Species that are coloured but come in one colour only; -1 leaves the choice to the random draw
// in monster_new.
int fixed_colour(int s) {
    switch (s) {
    case 143: case 170: return colour_yellow;
    case 144: case 167: case 169: return colour_red;
    case 145: return colour_blue;
    default: return -1;
    }
}

}  // namespace

// Returns null for an invalid species. The new monster is not put into chara_list; that is left to
// the caller. The order matters: colour before sprite, innate abilities before the special cases
// that overwrite them, and the recompute last.
chara* monster_new(int species) {
    if (!monster_kind_valid(species)) return nullptr;
    monster_def& def = monster_def_table[species];
    chara* c = new chara{};
    monster_ext* m = new monster_ext{};
    c->kind = chara_monster;
    c->ext = m;
    c->goal_x = c->goal_y = -1;
    m->def = &def;
    m->items = list_new_default();
    c->target = nullptr;

    // rnd is called only for species without a fixed colour, so the species decides whether a
    // random number is used up here.
    if (!monster_species_coloured(species)) c->colour = colour_none;
    else if (fixed_colour(species) >= 0) c->colour = fixed_colour(species);
    else c->colour = rnd(1, 3);
    chara_pick_sprite(c);

    for (int s = 0; s < 2; ++s) {
        c->action[s] = plan_undecided;
        c->dir[s][0] = 0;
        c->dir[s][1] = 1;
        c->move[s][0] = c->move[s][1] = 0;
    }

    c->hp = c->max_hp = def.max_hp;
    c->mp = c->max_mp = def.max_mp;
    c->strength = def.strength;
    c->dexterity = def.dexterity;
    c->magic = def.magic;
    c->guard_phys = def.guard_phys;
    c->guard_magic = def.guard_magic;
    c->guard_missile = def.guard_missile;

    for (int k = 0; k < ab_none; ++k) c->ability[k] = 0;
    // Counts add up, so an ability listed twice in innate starts at 2.
    for (int id : def.innate) {
        if (ability_id_valid(id)) c->ability[id] += 1;
    }

    const chara* pl = player;
    if (species == mon_doll) {
        m->gold_stolen = 1;
        m->drop_used = 1;
        int power = pl ? pl->ability[ab_doll_power] : 0;
        // The doll's HP comes from the player: with 150 max HP, 100 magic and power 2 it is 150 +
        // 100 * 2 = 350, and the closing recompute caps it at 999. Without a player it gets 1.
        int hp = pl ? pl->max_hp + pl->magic * power : 1;
        c->max_hp = c->hp = hp;
        // The three counters exclude one another, one per power level, while the abilities below
        // them build up: power 3 has the full counter, the fire explosion, the reflection and both
        // returns.
        if (power == 1) c->ability[ab_counter_small] = 1;
        if (power == 2) c->ability[ab_counter_large] = 1;
        if (power >= 3) c->ability[ab_counter_full] = 1;
        if (power >= 1) c->ability[ab_fire_explodes] = 1;
        if (power >= 2) c->ability[ab_reflect] = 1;
        if (power >= 3) c->ability[ab_ret_poison] = c->ability[ab_ret_charm] = 3;
    } else if (species == mon_bomb) {
        c->ability[ab_time_bomb] = 3;
    } else if (species == mon_seal_stone) {
        c->ability[ab_egg] = 3;
    } else if (species >= mon_player_first && species <= mon_player_last && pl) {
        c->strength = pl->strength;
        c->dexterity = pl->dexterity;
        c->magic = pl->magic;
    }

    if (def.abilities_sealed) c->ability[ab_ability_sealed] = 1;
    if (def.skills_sealed) {
        c->ability[ab_skill_sealed] = 1;
        // Innate immunity is removed as well, so that it cannot cancel the seal the species starts
        // with.
        c->ability[ab_skill_seal_immune] = 0;
    }
    // Unique monsters are weakened past floor 50: 600 max HP becomes 400, rounded down where it
    // does not divide evenly.
    if (def.rank == rank_unique && floor_no > 50) c->max_hp = c->hp = (2 * def.max_hp) / 3;
    chara_recompute(c);
    return c;
}

// Maximums are limited before the current values, since those are clamped against them. Max HP
// never drops below 1, though HP may reach 0.
void chara_clamp(chara* c) {
    if (!c) return;
    c->strength = clamp(c->strength, 0, 999);
    c->magic = clamp(c->magic, 0, 999);
    c->dexterity = clamp(c->dexterity, 0, 999);
    c->max_mp = clamp(c->max_mp, 0, 999);
    c->max_hp = clamp(c->max_hp, 1, 999);
    c->hp = clamp(c->hp, 0, c->max_hp);
    c->mp = clamp(c->mp, 0, c->max_mp);
    if (player_ext* p = chara_pext(c)) {
        // A negative fraction is food still to be credited. Satiety 40 with -2.5 goes to 41 and
        // -1.5, 42 and -0.5, then 43 and 0.5, where the loop ends.
        while (p->hunger_frac < 0.0) {
            p->satiety += 1;
            p->hunger_frac += 1.0;
            // Past a full stomach the outcome is fixed (100, 0.0); stop here
            // rather than walk a huge debt one step at a time.
            if (p->satiety > 100) break;
        }
        if (p->satiety < 0) {
            p->satiety = 0;
            p->hunger_frac = 0.0;
        } else if (p->satiety > 100) {
            p->satiety = 100;
            p->hunger_frac = 0.0;
        }
    }
}

// Brings abilities, and for the player also stats, in line with their sources. Call it after
// changing one of the player's source arrays. Repeating it without a change adds no bonus twice,
// because only the difference from stat_bonus_cache is applied.
void chara_recompute(chara* c) {
    if (!c) return;
    if (player_ext* p = chara_pext(c)) {
        for (int k = 0; k < ability_slots; ++k) {
            c->ability[k] = p->base_ability[k] + p->equip_ability[k] + p->timed_status[k] + p->barrier_status[k];
        }
        if (c->ability[ab_ability_sealed] && !c->ability[ab_ability_seal_immune]) {
            for (int k = 0; k < ability_slots; ++k) {
                // The seal removes only the base part; what equipment, timed statuses and barriers
                // give still counts. Exempt abilities keep their base part too.
                if (!ability_seal_exempt(k)) c->ability[k] = p->equip_ability[k] + p->timed_status[k] + p->barrier_status[k];
            }
        }
        int n[5];
        // Abilities 0 to 4 raise a stat and 5 to 9 lower the same one, so each pair gives a net
        // level that may be negative. If the net strength level goes from 1 to 3, strength gains
        // (3 - 1) * 15 = 30; when it falls back to 1, the same 30 is taken off.
        for (int i = 0; i < 5; ++i) n[i] = c->ability[i] - c->ability[i + 5];
        c->strength += (n[0] - p->stat_bonus_cache[0]) * 15;
        c->magic += (n[1] - p->stat_bonus_cache[1]) * 15;
        c->dexterity += (n[2] - p->stat_bonus_cache[2]) * 15;
        c->max_hp += (n[3] - p->stat_bonus_cache[3]) * 20;
        c->max_mp += (n[4] - p->stat_bonus_cache[4]) * 20;
        for (int i = 0; i < 5; ++i) p->stat_bonus_cache[i] = n[i];
        chara_clamp(c);
        return;
    }
    // A monster has no source arrays to rebuild from, so counts zeroed here do not return on a
    // later recompute. An exempt ability survives only if the species does not have it innately,
    // which spares statuses picked up during play.
    if (c->ability[ab_ability_sealed]) {
        const monster_def* def = chara_species(c);
        for (int k = 0; k < ability_slots; ++k) {
            if (!ability_seal_exempt(k)) {
                c->ability[k] = 0;
            } else if (def) {
                for (int id : def->innate) {
                    if (id == k) c->ability[k] = 0;
                }
            }
        }
    }
    chara_clamp(c);
}

// Recounts from zero what the equipped rings in the bag give, then recomputes the player. Run it
// after a ring is equipped, removed or altered, or the old abilities and defence stay in force.
void equip_abilities_recount() {
    player_ext* p = chara_pext(player);
    if (!p) return;
    for (int& v : p->equip_ability) v = 0;
    int sum = 0;
    if (bag_list) {
        for (int i = 0; i < list_count(bag_list); ++i) {
            const floor_object* o = static_cast<const floor_object*>(list_get(bag_list, i));
            const item_instance* it = object_item(o);
            if (!it || !it->def || it->def->category != cat_ring || !it->equipped) continue;
            if (ability_id_valid(it->def->own_ability)) p->equip_ability[it->def->own_ability] += 1;
            // Only open slots count; an ability stored beyond slot_count gives nothing. The clamp
            // keeps a bad count inside the slots array.
            int open = clamp(it->slot_count, 0, item_slot_max);
            for (int s = 0; s < open; ++s) {
                if (ability_id_valid(it->slots[s])) p->equip_ability[it->slots[s]] += 1;
            }
            sum += it->def->base_defence + it->value;
        }
    }
    // The cap applies to the total over all rings, and before chara_recompute adds the other
    // sources, so the final count can still exceed max_stack.
    for (int k = 0; k < ab_none; ++k) {
        if (p->equip_ability[k] > ability_def_table[k].max_stack) p->equip_ability[k] = ability_def_table[k].max_stack;
    }
    p->ring_defence = sum;
    chara_recompute(player);
}

// Returns an empty string for null. An invisible monster's name and colour stay hidden unless the
// player has the ability to see it; the player's own name carries no colour code.
const char* chara_name(const chara* c) {
    name_buf[0] = 0;
    if (!c) return name_buf;
    if (const player_ext* p = chara_pext(c)) {
        std::snprintf(name_buf, sizeof name_buf, "%s", player_type_table[clamp(p->chara_type, 0, 5)].name);
        return name_buf;
    }
    const monster_def* def = chara_species(c);
    bool sees = player && player->ability[ab_see_invisible];
    if (c->ability[ab_invisible] && !sees) {
        std::snprintf(name_buf, sizeof name_buf, "@7なにものか");
        return name_buf;
    }
    static const char* const codes[4] = {"@7", "@1", "@3", "@4"};
    const char* code = codes[clamp(c->colour, 0, 3)];
    std::snprintf(name_buf, sizeof name_buf, "%s%s@7", code, def ? def->name : "");
    return name_buf;
}

void chara_set_colour(chara* c, int colour) {
    if (!c) return;
    if (c->kind == chara_player) {
        c->colour = colour;
        return;
    }
    // A monster can only change from one colour to another: a colourless one stays colourless, and
    // colour 0 is ignored. The sprite is picked again because the animation row depends on the
    // colour.
    if (c->colour != 0 && colour != 0) {
        c->colour = colour;
        chara_pick_sprite(c);
    }
}

void chara_pick_sprite(chara* c) {
    const monster_def* def = chara_species(c);
    if (!def) return;
    // A species drawn in one colour has only its first row: a coloured
    // monster that changed into it shows that row, not another species'.
    const int shade = c->colour > 0 && monster_species_coloured(def->id) ? c->colour - 1 : 0;
    c->anim = def->anim + shade;
    // If the shaded row falls outside the table, the species' first row is used instead.
    if (c->anim < 0 || c->anim >= anim_row_count) c->anim = def->anim;
    int n = anim_frame_count(c->anim);
    if (n > 9) n = 9;
    uint32_t now = plat::ticks_ms();
    if (n <= 0) {
        // A row without pictures yet: nothing to choose from, nothing drawn.
        c->anim_pos = 0;
        c->anim_ms = static_cast<int>(now);
        return;
    }
    c->anim_pos = cosmetic_rnd(0, n - 1);
    int ms = anim_row[c->anim][c->anim_pos].ms;
    int part = ms > 1 ? cosmetic_rnd(0, ms - 1) : 0;
    // The entry counts as started that long ago, so sprites of one kind do
    // not step in unison.
    c->anim_ms = static_cast<int>(now - static_cast<uint32_t>(part));
}

// The element's cost ability takes a seventh off per level, rounded down: cost 10 at level 2 gives
// 10 - 20 / 7 = 8. The result for an elemental skill is at least 1, even at level 7.
int skill_mp_cost(int skill, const chara* c) {
    if (skill == 0) return 0;
    int cost = skill_base_cost(skill);
    const player_ext* pe = chara_pext(player);
    // The mimic skill costs what the skill it copies costs, read from the global player and not
    // from c. It then gets the reduction of its own element, not that of the copied skill.
    if (skill == 70) cost = pe ? skill_base_cost(pe->mimic_skill) : 0;
    if (skill == 74) cost = c ? c->max_mp / 2 : 0;
    int e = skill_element(skill);
    if (e >= 0) {
        int level = c ? c->ability[element_cost_ability[e]] : 0;
        cost = cost - (level * cost) / 7;
        if (cost <= 0) cost = 1;
    }
    return cost;
}

// Works only from a monster to the player; other pairs change nothing. A special skill that cannot
// be mimicked leaves the one learned earlier in place.
void learn_mimic_skill(const chara* actor, const chara* target) {
    const monster_def* def = chara_species(actor);
    player_ext* p = chara_pext(target);
    if (!def || !p) return;
    if (chara_is_mimicable_skill(def->special_skill)) p->mimic_skill = def->special_skill;
}

// Also releases what the character owns: arrow stacks and kill list, or carried items. It does not
// touch chara_list or other characters' targets, so remove those references first, as
// settle_characters does, or they will point at freed memory.
void chara_free(chara* c) {
    if (!c) return;
    if (player_ext* p = chara_pext(c)) {
        for (floor_object*& o : p->arrow_stack) {
            if (o) floor_object_free(o);
            o = nullptr;
        }
        if (p->kills) list_free(p->kills);
        delete p;
    } else if (monster_ext* m = chara_mext(c)) {
        if (m->items) {
            for (int i = 0; i < list_count(m->items); ++i) {
                floor_object* o = static_cast<floor_object*>(list_get(m->items, i));
                if (o) floor_object_free(o);
            }
            list_free(m->items);
        }
        delete m;
    }
    delete c;
}

// A character without a species gets false before chance is called.
bool monster_special_chance(const chara* c) {
    const monster_def* def = chara_species(c);
    if (!def) return false;
    return chance(def->special_pct);
}
