/*
 * Carries a hit from the moment it lands to the experience it earns. chara_damage takes the amount
 * from HP, or hands it to damage_to_mp under a barrier, and at zero HP calls chara_die, which
 * scatters what a monster carried or revives the player. A monster killed by the player then goes
 * through player_killed, which rolls the loot and puts the victim on the player's kills list.
 * gain_experience empties that list later, so the victims must stay allocated until it has run.
 * monster_change_form stands apart and rewrites a monster as another species.
 */
#include "dungeon/world/damage.h"

#include <cmath>
#include <cstdio>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/world/status.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

constexpr int species_kraken = 123;
constexpr int unique_full_exp_floor = 50;  // above it a den owner counts two thirds

void log_name_line(const chara* c, const char* tail) {
    char line[512];
    std::snprintf(line, sizeof line, "%s%s", chara_name(c), tail);
    log_add(line);
}

// A value below zero, the default, keeps whatever value item_object_new gave the item.
void drop_item(int kind, int x, int y, int value = -1) {
    floor_object* o = item_object_new(kind);
    if (!o) return;
    if (value >= 0) {
        if (item_instance* it = object_item(o)) it->value = value;
    }
    floor_object_place_near(o, x, y);
}

// What a monster killed by the player leaves, in this order: meat, bread,
// mana, coin, arrow, orb, its own drop. Each chance draws only where the text
// reaches it: the coin, arrow and own-drop rolls always, the bread, mana and
// second meat roll only for a player who has the ability.
void drop_loot(const chara* dead) {
    const monster_def* def = chara_species(dead);
    const monster_ext* me = chara_mext(dead);
    const chara* pl = player;
    if (!def || !me || !pl) return;
    const int x = dead->x, y = dead->y;

    // A failed roll here does not fall through to raw meat: a fire-hit kraken gets this 1 in 3
    // chance and no other meat roll.
    if (def->id == species_kraken && dead->fire_hit) {
        if (rnd(0, 2) == 0) drop_item(drop_super_roast, x, y);
    } else if (def->meat_kind == meat_squid && dead->fire_hit) {
        if (rnd(0, 2) == 0) drop_item(drop_squid_roast, x, y);
    } else if (def->meat_kind != drop_none) {
        // rnd includes both ends, so this is 1 in 15. The ability gives a second try when the
        // first failed: level 1 draws 0..35, a 1 in 36 chance, and level 5 draws 0..11, 1 in 12.
        bool meat = rnd(0, 14) == 0;
        const int level = pl->ability[ab_drop_meat];
        if (!meat && level > 0) meat = rnd(0, 41 - 6 * level) <= 0;
        if (meat) drop_item(def->meat_kind, x, y);
    }

    if (const int level = pl->ability[ab_drop_bread]; level > 0) {
        if (rnd(0, 57 - 10 * level) <= 0) drop_item(drop_small_bread, x, y);
    }
    if (const int level = pl->ability[ab_drop_mana]; level > 0) {
        if (rnd(0, 57 - 10 * level) <= 0) drop_item(drop_small_mana, x, y);
    }
    // Level n wins n times out of 40; level 0 still draws but cannot win.
    if (rnd(0, 39) < pl->ability[ab_drop_coin]) drop_item(drop_coin, x, y);
    if (rnd(0, 29) < pl->ability[ab_drop_arrow]) drop_item(drop_wooden_arrow, x, y, 1);

    if (def->rank == rank_unique && floor_no >= 1 && floor_no <= unique_full_exp_floor) {
        const int orb = rnd(drop_orb_first, drop_orb_last);
        drop_item(orb, x, y);
    }

    // A pct of 30 doubles to 60, and one of 50 or more becomes certain, since the roll stops at
    // 100.
    int pct = def->drop_pct;
    if (pl->ability[ab_loot_yellow] != 0 && dead->colour == colour_yellow) pct *= 2;
    const int roll = rnd(1, 100);
    if (roll <= pct && def->drop_kind != drop_none && me->drop_used == 0) {
        int kind = def->drop_kind;
        if (kind == drop_random) {
            const int pick = rnd(0, lottery_len - 1);
            kind = item_lottery[pick];
        }
        drop_item(kind, x, y);
    }
}

// The kill book of a monster the player killed.
void player_killed(chara* target) {
    player_ext* pe = chara_pext(player);
    const monster_def* def = chara_species(target);
    if (!pe || !def) return;
    // Said in the log as well as shown: a player looks there for what became
    // of the monster.
    log_name_line(target, "を倒した。");
    if (def->id >= 0 && def->id < records_monster_kinds) kill_count[def->id] += 1;
    const bool same = player->colour == target->colour && target->colour != 0;
    // The player's colour is not changed until gain_experience, so several kills in one action are
    // compared with the same colour. One match is enough to set chain_live, while chain_colour
    // ends as the last victim's.
    if (same || player->ability[ab_chain_any] != 0 || target->ability[ab_chain_any] != 0) pe->chain_live = 1;
    pe->chain_colour = target->colour;
    if (pe->kills) list_append(pe->kills, target);
    drop_loot(target);
}

void hurt_gains(chara* target, int amount) {
    // Integer division sets the bar: with max_hp 30 it is 7, so a hit of 8 or more has a 1 in 3
    // chance of raising the maximum.
    if (target->ability[ab_max_hp_on_hard_hit] != 0 && amount != damage_miss && amount > target->max_hp / 4 &&
        rnd(0, 2) == 0) {
        target->max_hp += 1;
        log_name_line(target, "の最大ＨＰが１上がった。");
    }
    target->mp += 2 * target->ability[ab_hurt_mp];
    target->hp += 2 * target->ability[ab_hurt_hp];
    if (player_ext* pe = chara_pext(target)) pe->hunger_frac -= 0.5 * target->ability[ab_hurt_satiety];
    chara_clamp(target);
}

}  // namespace

void chara_damage(chara* attacker, chara* target, int amount, bool indirect) {
    // Dead already: no second death, drop, kill or experience.
    if (!target || target->dead) return;
    if (attacker == player || target == player) {
        if (player_ext* pe = chara_pext(player)) {
            pe->hurt_this_turn = 1;
            pe->logged_this_turn = 1;
        }
    }
    // Heals and misses are not above zero, so they take the HP path even under a barrier.
    if (target->ability[ab_mp_barrier] != 0 && amount > 0) {
        damage_to_mp(attacker, target, amount);
    } else {
        fx_damage_number(target->x, target->y, amount);
        fx_bar_drain(attacker, target, amount, 0);
        // The subtraction heals as well: an amount of -5 adds 5 HP, cut to max_hp below.
        if (amount != damage_miss) target->hp -= amount;
        // The death test below asks for exactly 0, so a hit larger than the HP left has to be
        // brought back to 0 first.
        if (target->hp < 0) target->hp = 0;
        if (target->hp > target->max_hp) target->hp = target->max_hp;
        if (target->kind == chara_player && target->hp < target->max_hp / 4)
            tas_send(nullptr, dungeon_task, msg_low_hp_flash, nullptr, 0);
    }
    if (target->hp == 0) {
        // The player may come back from this call alive with full HP, which is why dead is read
        // again further down.
        chara_die(target);
        fx_afterimage(target);
        if (attacker) {
            if (monster_ext* am = chara_mext(attacker)) am->killed_one = 1;
            // Runs after chara_die, so the carried objects are placed before the loot is rolled.
            if (attacker->kind == chara_player && target->kind == chara_monster) player_killed(target);
        }
    }
    if (!indirect) target->damaged = 1;
    if (target->dead || indirect) return;
    hurt_gains(target, amount);
}

void damage_to_mp(chara* attacker, chara* target, int amount) {
    if (!target) return;
    fx_damage_number(target->x, target->y, amount);
    fx_bar_drain(attacker, target, amount, 1);
    if (amount != damage_miss) target->mp -= amount;
    // MP may be below zero at this point: 10 damage against 4 MP leaves -6, which breaks the
    // barrier. The 6 left over are not taken from HP here.
    if (target->mp <= 0 && target->ability[ab_mp_barrier] != 0) mp_barrier_break(target);
    chara_clamp(target);
}

void chara_die(chara* c) {
    if (!c) return;
    c->dead = 1;
    if (monster_ext* me = chara_mext(c)) {
        const int x = c->x, y = c->y;
        while (me->items && list_count(me->items) > 0) {
            floor_object* o = static_cast<floor_object*>(list_pop_last(me->items));
            if (o) floor_object_place_near(o, x, y);
        }
        // The ability's value is the number of stalkers let out. The cloud is drawn at the
        // stalker's own position, which placement may have set apart from x, y.
        for (int i = 0; i < c->ability[ab_ds_on_death]; ++i) {
            chara* s = monster_new(mon_dark_stalker);
            if (!s) break;
            chara_place_near(s, x, y);
            chara_list_add(s);
            fx_dust_cloud(s->x, s->y, plat::rgb(255, 255, 255));
        }
        // Written to the shared species table, so it marks the whole species and not just this
        // monster, whatever its rank.
        if (me->def && monster_kind_valid(me->def->id)) monster_def_table[me->def->id].unique_done = 1;
        return;
    }
    // Takes back the dead flag set above; the worn ability is then removed, so the same ring
    // cannot serve twice.
    if (c->kind == chara_player && c->ability[ab_revive] != 0) {
        c->dead = 0;
        c->hp = c->max_hp;
        item_remove_equipped_ability(ab_revive);
        log_name_line(c, "は倒れそうになったが、指輪の力で復活した。");
        se_play(se_break);
    } else if (c->kind == chara_player) {
        log_name_line(c, "は倒れた。");
    }
}

void gain_experience() {
    player_ext* pe = chara_pext(player);
    if (!pe) return;
    // An action without kills leaves the chain length as it was.
    if (!pe->kills || list_count(pe->kills) == 0) {
        pe->chain_live = 0;
        return;
    }
    // The chain grows by one per call, not per kill: three victims in one action take a chain of 2
    // to 3. Without a match it restarts at 1 and the player is given the last victim's colour.
    if (pe->chain_live) {
        pe->chain += 1;
        if (pe->chain > 99) pe->chain = 99;
        if (pe->chain > pe->best_chain) pe->best_chain = pe->chain;
    } else {
        pe->chain = 1;
        chara_set_colour(player, pe->chain_colour);
    }
    int sum = 0;
    while (list_count(pe->kills) > 0) {
        const chara* k = static_cast<const chara*>(list_pop_last(pe->kills));
        const monster_def* def = chara_species(k);
        if (!def) continue;
        int e = def->exp;
        // Multiplying before dividing keeps the loss below one point: 100 becomes 66.
        if (def->rank == rank_unique && floor_no > unique_full_exp_floor) e = (2 * def->exp) / 3;
        sum += e;
        if (pe->chain > 1) fx_value_popup(k->x, k->y, pe->chain, pe->chain_colour);
    }
    // The square root damps long chains: a chain of 4 doubles the sum and one of 9 triples it. A
    // sum of 50 at chain 2 gives 70, the fraction dropped.
    const int gained = static_cast<int>(std::sqrt(static_cast<double>(pe->chain)) * static_cast<double>(sum));
    pe->exp += gained;
    tas_send(nullptr, dungeon_task, msg_exp_popup, &gained, sizeof gained);
    pe->chain_live = 0;
}

void monster_change_form(chara* c, int species) {
    monster_ext* me = chara_mext(c);
    if (!me || !monster_kind_valid(species)) return;
    // Saved before the fields are overwritten, because HP and MP keep their old proportion: 30 of
    // 60 becomes 50 when the new maximum is 100. An old maximum of 0 gives full HP but no MP.
    const int old_hp = c->hp, old_max_hp = c->max_hp, old_mp = c->mp, old_max_mp = c->max_mp;
    const monster_def& def = monster_def_table[species];
    me->def = &monster_def_table[species];
    chara_set_colour(c, c->colour);
    // A colourless monster is drawn with the new species' row as well (the
    // colour change above leaves it alone); the row itself is checked
    // against the animation table where it is picked.
    if (c->colour == colour_none) chara_pick_sprite(c);
    c->hp = old_max_hp > 0 ? static_cast<int>(static_cast<double>(def.max_hp) * old_hp / old_max_hp) : def.max_hp;
    c->mp = old_max_mp > 0 ? static_cast<int>(static_cast<double>(def.max_mp) * old_mp / old_max_mp) : 0;
    c->max_hp = def.max_hp;
    c->max_mp = def.max_mp;
    c->strength = def.strength;
    c->dexterity = def.dexterity;
    c->magic = def.magic;
    c->guard_phys = def.guard_phys;
    c->guard_magic = def.guard_magic;
    c->guard_missile = def.guard_missile;

    // The seal is forced on for this one recompute and then put back, so a seal from before the
    // change survives it.
    const int sealed_before = c->ability[ab_ability_sealed];
    c->ability[ab_ability_sealed] = 1;
    chara_recompute(c);
    c->ability[ab_ability_sealed] = sealed_before;

    for (int id : def.innate) {
        if (ability_id_valid(id)) c->ability[id] = 1;
    }
    // A species without this flag does not lift a seal the monster already had.
    if (def.abilities_sealed) c->ability[ab_ability_sealed] = 1;
    if (def.skills_sealed) {
        c->ability[ab_skill_sealed] = 1;
        // Has to follow the innate loop, which may just have set this immunity.
        c->ability[ab_skill_seal_immune] = 0;
    }
    chara_recompute(c);
}
