// Status and stat effects: the plain statuses, the rises, downs and
// barriers, the colour-driven pair, the stat changes, the heals, the cure,
// the eye drops, the magic counter, the colour change and the rot.
//
// Draws: a status given to the player may cost its resistance roll inside
// status_apply, in the order the statuses are put on; the colour change
// draws the player's new colour; the rot draws whether the body or the bag
// rots, then which bread or mana. Nothing else here draws.
#include "action/status_effects.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "action/classes.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/status.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

// Registers the effect classes for statuses, stat changes, heals, the cure, the colour change and
// the rot, each of which does its whole work in its create callback. A callback reads attacker and
// target from the task's eff_blob, shows its visual, changes the target and last of all gives the
// ending through eff_common_ending, directly or by way of eff_heal. That ending can run the rest
// of the turn inside itself, so a change made after it would come too late. Effects that differ
// only in numbers share a template, whose arguments pick the status and turns, the table row or
// the kind.
constexpr uint32_t flash_red = 0xFF2020;
constexpr uint32_t flash_blue = 0x2020FF;
constexpr uint32_t flash_white = 0xFFFFFF;
constexpr uint32_t flash_yellow = 0xFFFF20;
constexpr uint32_t flash_green = 0x20FF20;
constexpr uint32_t flash_cyan = 0x20FFFF;

constexpr int burst_double_speed = 32;  // fx_power_burst: green, rising
constexpr int burst_power_stock = 33;   // fx_power_burst: yellow, rising
constexpr int sparkle_cure = 6;         // fx_recovery_sparkle: the light alone

constexpr int permanent = -1024;  // a status that never counts down

// Joins the character's name and a tail that already carries its own particle. A name too long for
// the buffer is cut short by snprintf, which still ends the string.
void log_name_line(const chara* c, const char* tail) {
    char line[512];
    std::snprintf(line, sizeof line, "%s%s", chara_name(c), tail);
    log_add(line);
}

// Takes null and answers false for it, so a callback can pass an attacker that may be missing.
bool is_player(const chara* c) { return c && c->kind == chara_player; }

// ---- plain statuses ----

struct plain_row {
    // The status number serves twice: it is the ability that is set and it also picks the burst
    // drawn over the target.
    int status;
    int player_turns;
    int monster_turns;
};

// Shows and applies the status but leaves the ending to the caller, so that toumei_create can
// still do work of its own in between. The turns depend on who receives the status, not on who
// casts it.
void plain_status(tas_task* t, const plain_row& row) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* target = b->target;
    fx_status_burst(target->x, target->y, row.status);
    status_apply(b->attacker, target, row.status, is_player(target) ? row.player_turns : row.monster_turns);
}

// One function per status and pair of turns: a task class holds a bare function pointer with no
// room for parameters, so they have to be template arguments.
template <int Status, int PlayerTurns, int MonsterTurns>
void plain_create(tas_task* t) {
    plain_status(t, {Status, PlayerTurns, MonsterTurns});
    eff_common_ending(t, tas_rec<eff_blob>(t));
}

// Invisibility: when the player turns invisible, the monsters of its room
// (or of its own cell in a corridor) lose the goal they remembered.
void toumei_create(tas_task* t) {
    // The status goes on first and the ending comes last, so the monsters have already lost their
    // goal when the rest of the turn runs.
    const eff_blob* b = tas_rec<eff_blob>(t);
    plain_status(t, {ab_invisible, 15, 15});
    if (is_player(b->attacker) && chara_list) {
        // A negative room number means the player stands in no room, as in a corridor. The test
        // below then shrinks to the player's own cell.
        const int r = room_at(player->x, player->y);
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            // The list also holds characters that are not monsters, and an entry may be null; both
            // are passed over.
            if (!c || c->kind != chara_monster) continue;
            bool inside;
            if (r >= 0) {
                const room& rm = room_table[r];
                // Both corners belong to the room: with x1 = 3 and x2 = 10, a monster at x = 10 is
                // still inside.
                inside = c->x >= rm.x1 && c->x <= rm.x2 && c->y >= rm.y1 && c->y <= rm.y2;
            } else {
                inside = c->x == player->x && c->y == player->y;
            }
            // A goal of -1, -1 stands for no goal. Only the remembered cell is wiped here; the
            // monster's other state stays as it was.
            if (inside) c->goal_x = c->goal_y = -1;
        }
    }
    eff_common_ending(t, b);
}

// ---- rises, downs and barriers ----

enum visual_kind : uint8_t { vis_none, vis_stream, vis_flash, vis_burst };
// What value means depends on kind, so a visual is best built with stream, flash or burst below,
// which keep the two in step.
struct visual {
    visual_kind kind;
    uint32_t value;  // stream kind, flash colour or burst kind
};
// One status to put on. The barrier flag chooses the routine in give, and with it whether amount
// counts turns or charges.
struct status_part {
    int status;  // -1 ends the list
    int amount;  // turns, or charges for a barrier
    bool barrier;
};
// Everything one rise, down or barrier does, as data for rise_create. Up to two visuals and four
// parts fit; a row that uses all four parts needs no end mark, since the loop stops at the array's
// end.
struct rise_row {
    visual visuals[2];
    status_part parts[4];
    int sound;  // -1 none
    bool then_heal;  // meditation: a small heal gives the ending
};

// Draws one visual on the character's cell. The unused slot of a row is vis_none and draws
// nothing, so rise_create can pass both slots without a test.
void show(const visual& v, const chara* c) {
    switch (v.kind) {
    case vis_stream: fx_stat_stream(c->x, c->y, static_cast<int>(v.value)); break;
    case vis_flash: fx_barrier_flash(c->x, c->y, v.value); break;
    case vis_burst: fx_power_burst(c->x, c->y, static_cast<int>(v.value)); break;
    case vis_none: break;
    }
}

// Charges must go through barrier_status_apply and turns through status_apply; a wrong flag in the
// table would hand a charge count over as a number of turns.
void give(const eff_blob* b, const status_part& p) {
    if (p.barrier) barrier_status_apply(b->attacker, b->target, p.status, p.amount);
    else status_apply(b->attacker, b->target, p.status, p.amount);
}

constexpr visual none{vis_none, 0};
constexpr visual stream(int kind) { return {vis_stream, static_cast<uint32_t>(kind)}; }
constexpr visual flash(uint32_t colour) { return {vis_flash, colour}; }
constexpr visual burst(int kind) { return {vis_burst, static_cast<uint32_t>(kind)}; }
// Small builders that keep the table readable: timed clears the barrier flag and charges sets it,
// so a row cannot mix up the two by hand.
constexpr status_part timed(int status, int turns) { return {status, turns, false}; }
constexpr status_part charges(int status, int n) { return {status, n, true}; }
// Has to be written out in a row with fewer than four parts. A part left out would be filled with
// zeros, and status 0 is not below 0, so rise_create would apply it instead of stopping.
constexpr status_part end{-1, 0, false};

// Row numbers of rise_rows. The order here and the order of the rows there must match, as nothing
// but the position ties them together; rise_row_count has to stay last because it sizes the table.
enum rise_id {
    rise_power,
    rise_magic,
    rise_me,
    rise_meisou,
    rise_concentrate,
    rise_attack_burst,
    rise_magic_burst,
    rise_power_down,
    rise_magic_down,
    rise_double_down,
    rise_powdef,
    rise_magdef,
    rise_hansya,
    rise_dualmove,
    rise_lightbarrier,
    rise_mpbarrier,
    rise_power_stock,
    rise_row_count,
};

// Rows stand in the order of rise_id. A new id without a new row still compiles: the last row is
// then all zeros and would apply status 0 rather than nothing. As an example of reading a row,
// rise_lightbarrier flashes yellow, gives 3 charges of ab_light_wall and plays se_reflect.
constexpr rise_row rise_rows[rise_row_count] = {
    {{stream(18), none}, {timed(ab_power_rise, 15), end, end, end}, -1, false},
    {{stream(19), none}, {timed(ab_magic_rise, 15), end, end, end}, -1, false},
    {{stream(18), stream(19)},
     {timed(ab_power_rise, 15), timed(ab_magic_rise, 15), timed(ab_phys_barrier, 15), timed(ab_magic_barrier, 15)},
     -1,
     false},
    {{stream(18), flash(flash_red)}, {timed(ab_power_rise, 15), timed(ab_phys_barrier, 15), end, end}, -1, true},
    {{stream(19), flash(flash_blue)}, {timed(ab_magic_rise, 15), timed(ab_magic_barrier, 15), end, end}, -1, true},
    {{stream(18), none},
     {timed(ab_power_rise, 20), timed(ab_all_earth_light, 20), timed(ab_attack_three, 20), timed(ab_attack_reach2, 20)},
     -1,
     false},
    {{stream(19), none},
     {timed(ab_magic_rise, 20), timed(ab_all_fire_dark, 20), timed(ab_see_invisible, 20), timed(ab_skill_reach2, 20)},
     -1,
     false},
    {{stream(23), none}, {timed(ab_power_down, 15), end, end, end}, -1, false},
    {{stream(24), none}, {timed(ab_magic_down_status, 15), end, end, end}, -1, false},
    {{stream(23), stream(24)}, {timed(ab_power_down, 15), timed(ab_magic_down_status, 15), end, end}, -1, false},
    {{flash(flash_red), none}, {timed(ab_phys_barrier, 15), end, end, end}, se_reflect, false},
    {{flash(flash_blue), none}, {timed(ab_magic_barrier, 15), end, end, end}, se_reflect, false},
    {{flash(flash_white), none}, {timed(ab_reflect, 20), end, end, end}, se_reflect, false},
    {{burst(burst_double_speed), none}, {timed(ab_double_speed, 15), end, end, end}, -1, false},
    {{flash(flash_yellow), none}, {charges(ab_light_wall, 3), end, end, end}, se_reflect, false},
    {{flash(flash_green), none}, {charges(ab_mp_barrier, 1), end, end, end}, se_reflect, false},
    {{burst(burst_power_stock), none}, {charges(ab_power_stock, 5), end, end, end}, -1, false},
};

// Plays one row of the table: visuals, then sound, then the parts from left to right. The order of
// the parts matters, because each status may cost a resistance roll and moving one would shift the
// random numbers that follow.
template <int Row>
void rise_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    const rise_row& row = rise_rows[Row];
    for (const visual& v : row.visuals) show(v, b->target);
    if (row.sound >= 0) se_play(row.sound);
    for (const status_part& p : row.parts) {
        if (p.status < 0) break;
        give(b, p);
    }
    // One or the other, never both: eff_heal gives the ending itself, and a second one would
    // answer the parent twice.
    if (row.then_heal) eff_heal(t, b, heal_small);
    else eff_common_ending(t, b);
}

// ---- colour-driven: the caster's colour picks the parts, none gives all ----

int caster_colour(const eff_blob* b) { return b->attacker ? b->attacker->colour : colour_none; }

// The colour tests stand side by side instead of in an else chain, so that colour_none passes all
// of them. A red caster gives power rise for 15 turns alone; a caster without colour, or no caster
// at all, gives power rise, magic rise and 3 charges of power stock.
void all_rize_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    const int c = caster_colour(b);
    chara* d = b->target;
    if (c == colour_red || c == colour_none) {
        fx_stat_stream(d->x, d->y, stat_strength_up);
        status_apply(b->attacker, d, ab_power_rise, 15);
    }
    if (c == colour_blue || c == colour_none) {
        fx_stat_stream(d->x, d->y, stat_magic_up);
        status_apply(b->attacker, d, ab_magic_rise, 15);
    }
    if (c == colour_yellow || c == colour_none) {
        // The yellow part has no stat stream; it borrows the burst of the power stock effect, but
        // gives 3 charges where that effect gives 5.
        fx_power_burst(d->x, d->y, burst_power_stock);
        barrier_status_apply(b->attacker, d, ab_power_stock, 3);
    }
    eff_common_ending(t, b);
}

// The barrier twin of all_rize_create, with the same colour rule: red guards against blows, blue
// against magic, yellow gives 3 charges of light wall, and no colour gives all three.
void all_barrier_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    const int c = caster_colour(b);
    chara* d = b->target;
    if (c == colour_red || c == colour_none) {
        fx_barrier_flash(d->x, d->y, flash_red);
        status_apply(b->attacker, d, ab_phys_barrier, 15);
    }
    if (c == colour_blue || c == colour_none) {
        fx_barrier_flash(d->x, d->y, flash_blue);
        status_apply(b->attacker, d, ab_magic_barrier, 15);
    }
    if (c == colour_yellow || c == colour_none) {
        fx_barrier_flash(d->x, d->y, flash_yellow);
        barrier_status_apply(b->attacker, d, ab_light_wall, 3);
    }
    eff_common_ending(t, b);
}

// ---- stat changes ----

template <int Kind>
void stat_create(tas_task* t) {
    // The change and its message are complete before the ending. Without a target eff_stat_change
    // returns at once, and the ending is still given, so the parent is not left waiting.
    const eff_blob* b = tas_rec<eff_blob>(t);
    eff_stat_change(b, Kind);
    eff_common_ending(t, b);
}

// ---- heals ----

template <int Kind>
void heal_create(tas_task* t) {
    // Has no ending of its own, because eff_heal gives it.
    eff_heal(t, tas_rec<eff_blob>(t), Kind);
}

// The roasts' extras come before the answer, not after it: the answer can
// run the rest of the turn (the upkeep's hunger among it) inside itself.
void maika_recovery_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    // Only a character with a player_ext has satiety; for others this step drops out and the heal
    // alone remains.
    if (player_ext* pe = chara_pext(b->target)) {
        pe->satiety += 35;
        // The sum is not bounded here: 80 + 35 makes 115. The clamp has to come before eff_heal,
        // whose ending may already run the upkeep.
        chara_clamp(b->target);
    }
    eff_heal(t, b, heal_fixed);
}

void superrost_recovery_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    // MP and satiety are set outright rather than added to, so no clamp is needed. They come
    // before the heal for the same reason as in maika_recovery_create.
    b->target->mp = b->target->max_mp;
    if (player_ext* pe = chara_pext(b->target)) pe->satiety = 100;
    eff_heal(t, b, heal_full);
}

// ---- the others ----

void status_recovery_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    fx_recovery_sparkle(b->target->x, b->target->y, sparkle_cure);
    // Which statuses go is decided in status_cure; this effect adds only the light and the ending.
    status_cure(b->attacker, b->target);
    eff_common_ending(t, b);
}

// Goes by the species' id, both ends included. A character without a species, for which
// chara_species gives null, is no beholder.
bool beholder(const chara* c) {
    const monster_def* def = chara_species(c);
    return def && def->id >= 76 && def->id <= 78;  // ビホルダー, イビルビホルダー, デスビホルダー
}

// Gives three kinds of sight that never count down, under a single burst. A beholder gets them as
// well and then takes 999 damage, the damage coming before the ending so that its outcome is
// settled when the turn goes on.
void megusuri_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    fx_status_burst(d->x, d->y, ab_see_invisible);
    status_apply(b->attacker, d, ab_see_invisible, permanent);
    status_apply(b->attacker, d, ab_inspect_monster, permanent);
    status_apply(b->attacker, d, ab_sense_traps, permanent);
    if (beholder(d)) chara_damage(b->attacker, d, 999, false);
    eff_common_ending(t, b);
}

// A toggle for the player, who can switch a counter of its own off; a
// monster's is always set again.
void magiccounter_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    player_ext* pe = chara_pext(d);
    // Switching off needs both a counter in force and a player_ext. A monster has none and so
    // falls to the other branch even when its counter is already up.
    if (d->ability[ab_magic_counter] != 0 && pe) {
        se_play(se_division);
        log_add("マジックカウンター状態を解除した。");
        // The stored charge is cleared first and chara_recompute runs last, so that the recompute
        // works from the cleared value. Clearing ability alone would leave the charge in
        // barrier_status.
        pe->barrier_status[ab_magic_counter] = 0;
        d->target = nullptr;
        d->goal_x = d->goal_y = -1;
        chara_recompute(d);
    } else {
        se_play(se_reflect);
        fx_barrier_flash(d->x, d->y, flash_cyan);
        // A single charge, applied through the barrier routine because barrier_status is where the
        // branch above clears it.
        barrier_status_apply(b->attacker, d, ab_magic_counter, 1);
    }
    eff_common_ending(t, b);
}

// A player gets a drawn colour, a monster takes on the player's, so only the first case costs a
// random number.
void c_color_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    se_play(se_division);
    fx_colour_burst(d->x, d->y);
    if (is_player(d)) {
        // Both ends can come up, and the present colour is not left out, so the player may end up
        // with the colour it had.
        const int colour = rnd(1, 3);
        chara_set_colour(d, colour);
    } else {
        // Without a player to copy from, the monster loses its colour.
        chara_set_colour(d, player ? player->colour : colour_none);
    }
    eff_common_ending(t, b);
}

// ---- the rot ----

constexpr int rotten_bread = 169;  // 腐ったパン
// Like rotten_bread, an index into item_def_table as well as the item kind that rots compares
// with.
constexpr int rotten_mana = 174;   // 腐ったマナ

// True for bread or mana that is not rotten yet. Leaving out the rotten ones keeps the draw in
// bag_rots from landing on an item it could not change.
bool rots(const floor_object* o) {
    const int cat = object_category(o), kind = object_item_kind(o);
    return (cat == cat_bread && kind != rotten_bread) || (cat == cat_mana && kind != rotten_mana);
}

// The bag's breads and manas rot, one of them; a player that cannot rot
// keeps it all the same (the draw is made first).
void bag_rots(const chara* d) {
    // Gathered in bag order, so the same bag and the same draw give the same item. A missing
    // bag_list counts as an empty bag.
    std::vector<floor_object*> candidates;
    for (int i = 0; bag_list && i < list_count(bag_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        if (rots(o)) candidates.push_back(o);
    }
    // With nothing to rot no random number is drawn, and the message is all that happens. The
    // return also keeps the range of the draw below from becoming 0 to -1.
    if (candidates.empty()) {
        log_add("しかし何も腐らなかった。");
        return;
    }
    // Both ends are included, hence the - 1: three candidates give 0, 1 or 2.
    const int pick = rnd(0, static_cast<int>(candidates.size()) - 1);
    floor_object* o = candidates[pick];
    // The name must be taken before the definition changes, or the message would call the item by
    // its rotten name.
    const std::string name = item_display_name(o);
    if (d->ability[ab_rot_immune] != 0) {
        log_add((name + "は腐った液を浴びたが大丈夫だった。").c_str());
    } else {
        item_instance* it = object_item(o);
        // Rotting swaps the definition pointer and nothing else; the instance stays the same
        // object in the same place in the bag. What is not bread must be mana here, as rots lets
        // no other category through.
        it->def = &item_def_table[object_category(o) == cat_bread ? rotten_bread : rotten_mana];
        log_add((name + "は腐った液を浴びて腐ってしまった。").c_str());
    }
    database_mark_items();
}

// The sound and burst are the same for all outcomes. A monster turns undead for 80 turns without a
// draw; for a player one draw decides between the same status and a rotting item in the bag.
void fusyoku_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    se_play(se_corrode);
    fx_status_burst(d->x, d->y, ab_undead);
    if (!is_player(d)) {
        status_apply(b->attacker, d, ab_undead, 80);
    } else if (rnd(0, 1) != 0) {
        status_apply(b->attacker, d, ab_undead, 80);
    } else {
        bag_rots(d);
    }
    eff_common_ending(t, b);
}

}  // namespace

// ---- shared routines ----

void eff_stat_change(const eff_blob* b, int kind) {
    // Shared by the stat effects. A player's stat moves by a fixed step, while a monster's doubles
    // on a rise and falls to 1 on a down. These are lasting changes to the numbers themselves,
    // with no turns to count.
    chara* d = b->target;
    if (!d) return;
    se_play(se_division);
    // The kind of change is also the kind of stream, so the stat constants must stay in step with
    // what fx_stat_stream draws.
    fx_stat_stream(d->x, d->y, kind);
    // The range test works only as long as the downs are numbered in one run from strength to
    // maximum MP. An immune target still gets the sound and the stream above, but its stats stay
    // untouched.
    if (kind >= stat_strength_down && kind <= stat_max_mp_down && d->ability[ab_stat_down_immune] != 0) {
        log_name_line(d, "はステータス低下の効果を無効化した。");
        return;
    }
    const bool pl = is_player(d);
    const char* text = "";
    switch (kind) {
    case stat_strength_up:
        // A player with 12 goes to 13, a monster with 12 to 24. The messages differ likewise: only
        // the player's names an amount.
        if (pl) d->strength += 1; else d->strength *= 2;
        text = pl ? "の腕力が１上がった。" : "の腕力が上がった。";
        break;
    case stat_magic_up:
        if (pl) d->magic += 1; else d->magic *= 2;
        text = pl ? "の魔力が１上がった。" : "の魔力が上がった。";
        break;
    case stat_dexterity_up:
        if (pl) d->dexterity += 1; else d->dexterity *= 2;
        text = pl ? "の器用さが１上がった。" : "の器用さが上がった。";
        break;
    case stat_max_hp_up:
        if (pl) {
            d->max_hp += 2;
        } else {
            // The old maximum is added to the HP before it is doubled; swapped, the monster would
            // gain twice as much. 30 of 40 becomes 70 of 80, so the damage already taken stays at
            // 10.
            d->hp += d->max_hp;
            d->max_hp *= 2;
        }
        text = pl ? "の最大ＨＰが２上がった。" : "の最大ＨＰが上がった。";
        break;
    case stat_max_mp_up:
        if (pl) {
            d->max_mp += 2;
        } else {
            // Same order as for the HP: the MP grows by the old maximum, then the maximum doubles.
            d->mp += d->max_mp;
            d->max_mp *= 2;
        }
        text = pl ? "の最大ＭＰが２上がった。" : "の最大ＭＰが上がった。";
        break;
    // The player's downs stop at the least a stat can be (what the next
    // clamp would make of it): a maximum HP of 0 or below would leave the
    // player with no HP to have until then.
    case stat_strength_down:
        // For the player 5 becomes 2 and 3 or less becomes 0. A monster drops to 1 whatever it
        // had.
        d->strength = pl ? (d->strength > 3 ? d->strength - 3 : 0) : 1;
        text = pl ? "の腕力が３下がった。" : "の腕力が下がった。";
        break;
    case stat_magic_down:
        d->magic = pl ? (d->magic > 3 ? d->magic - 3 : 0) : 1;
        text = pl ? "の魔力が３下がった。" : "の魔力が下がった。";
        break;
    case stat_dexterity_down:
        d->dexterity = pl ? (d->dexterity > 3 ? d->dexterity - 3 : 0) : 1;
        text = pl ? "の器用さが３下がった。" : "の器用さが下がった。";
        break;
    case stat_max_hp_down:
        if (pl) {
            // The least is 1 here, not 0: 7 becomes 2, while 6 and anything lower become 1.
            d->max_hp = d->max_hp > 6 ? d->max_hp - 5 : 1;
        } else {
            // Current and maximum HP fall together, which leaves the monster with a single HP.
            d->hp = d->max_hp = 1;
        }
        text = pl ? "の最大ＨＰが５下がった。" : "の最大ＨＰが下がった。";
        break;
    case stat_max_mp_down:
        if (pl) {
            // Unlike the HP this may reach 0: 6 becomes 1, 5 or less becomes 0.
            d->max_mp = d->max_mp > 5 ? d->max_mp - 5 : 0;
        } else {
            d->mp = d->max_mp = 1;
        }
        text = pl ? "の最大ＭＰが５下がった。" : "の最大ＭＰが下がった。";
        break;
    default:
        // An unknown kind leaves before the clamp and the message, with no stat changed.
        return;
    }
    // A doubled monster stat or a raised maximum can pass 999 (and the HP
    // follow it); held there until the next recompute, a blow or an HP share
    // in between would read a value no character can have.
    chara_clamp(d);
    // Comes after the clamp and reports the nominal step, so a player held at the limit still
    // reads that the stat moved.
    log_name_line(d, text);
}

// Works out the amount without applying it. The three sizes add a seventh of the healer's magic,
// rounded down, to a base: magic 100 gives 14 + 50 = 64 for the small heal. Half and full look at
// the target's maximum HP alone, and an unknown kind gives 0.
int eff_heal_amount(const chara* healer, const chara* target, int kind) {
    // Without a healer there is no magic to add to the base.
    const int magic = healer ? healer->magic : 0;
    int amount = 0;
    switch (kind) {
    case heal_small: amount = magic / 7 + 50; break;
    case heal_medium: amount = magic / 7 + 130; break;
    case heal_large: amount = magic / 7 + 300; break;
    case heal_half: amount = target->max_hp / 2; break;
    case heal_full: amount = target->max_hp; break;
    case heal_fixed: amount = 50; break;
    default: break;
    }
    // Keeps the result within 0 to 999. The lower bound matters because eff_heal negates the
    // amount: a negative one would turn a heal into damage.
    if (amount < 0) amount = 0;
    if (amount > 999) amount = 999;
    return amount;
}

// Heals and then gives the ending, so a callback calls this last and adds no ending of its own.
// The kind picks both the amount and the sparkle.
void eff_heal(tas_task* t, const eff_blob* b, int kind) {
    chara* d = b->target;
    se_play(se_recovery);
    const int amount = eff_heal_amount(b->attacker, d, kind);
    fx_recovery_sparkle(d->x, d->y, kind);
    // An undead target is hurt by healing unless it also has ab_undead_heal.
    const bool hurts = d->ability[ab_undead] != 0 && d->ability[ab_undead_heal] == 0;
    // Healing is damage with the sign turned: an amount of 64 goes in as -64 for most targets and
    // as 64 for an undead one that healing hurts.
    chara_damage(b->attacker, d, hurts ? amount : -amount, false);
    eff_common_ending(t, b);
}

// Registers a class with no update callback and nothing but an eff_blob as its record. An effect
// that must run over several frames or keep state of its own cannot use this form.
#define YP_EFFECT(cls, create) YP_EFFECT_CLASS(cls, create, nullptr, sizeof(eff_blob))

// Plain statuses: turns on the player, then on a monster.
YP_EFFECT(tas_exe_eff_poison, (plain_create<ab_poison, 30, 30>));
// The parentheses are needed: without them the preprocessor would split the template arguments at
// their commas and see too many macro arguments.
YP_EFFECT(tas_exe_eff_sleep, (plain_create<ab_sleep, 4, 4>));
YP_EFFECT(tas_exe_eff_stan, (plain_create<ab_paralysis, 10, 15>));
YP_EFFECT(tas_exe_eff_kanasibari, (plain_create<ab_paralysis, 10, 15>));
YP_EFFECT(tas_exe_eff_confuse, (plain_create<ab_confusion, 20, 15>));
YP_EFFECT(tas_exe_eff_berserk, (plain_create<ab_berserk, 20, 10>));
YP_EFFECT(tas_exe_eff_charm, (plain_create<ab_charm, 10, 10>));
YP_EFFECT(tas_exe_eff_tokugifuuinn, (plain_create<ab_skill_sealed, 50, 50>));
YP_EFFECT(tas_exe_eff_nouryokufuuinn, (plain_create<ab_ability_sealed, 50, 50>));
YP_EFFECT(tas_exe_eff_chain, (plain_create<ab_chain_any, 15, 15>));
// A monster keeps this ten times as long as the player does, 100 turns against 10.
YP_EFFECT(tas_exe_eff_muteki, (plain_create<ab_invincible, 10, 100>));
YP_EFFECT(tas_exe_eff_timerbombset, (plain_create<ab_time_bomb, 3, 4>));
// Has its own callback because of the goals it wipes; the status itself still goes through
// plain_status.
YP_EFFECT(tas_exe_eff_toumei, toumei_create);

// Rises, downs and barriers.
YP_EFFECT(tas_exe_eff_power_rize, rise_create<rise_power>);
YP_EFFECT(tas_exe_eff_magic_rize, rise_create<rise_magic>);
YP_EFFECT(tas_exe_eff_rize_me, rise_create<rise_me>);
YP_EFFECT(tas_exe_eff_meisou, rise_create<rise_meisou>);
YP_EFFECT(tas_exe_eff_concentrate, rise_create<rise_concentrate>);
YP_EFFECT(tas_exe_eff_atack_burst, rise_create<rise_attack_burst>);
YP_EFFECT(tas_exe_eff_magic_burst, rise_create<rise_magic_burst>);
// The _skill downs put on a status that runs out after 15 turns. The classes of nearly the same
// name among the stat changes lower the stat itself.
YP_EFFECT(tas_exe_eff_power_down_skill, rise_create<rise_power_down>);
YP_EFFECT(tas_exe_eff_magic_down_skill, rise_create<rise_magic_down>);
YP_EFFECT(tas_exe_eff_double_down_skill, rise_create<rise_double_down>);
YP_EFFECT(tas_exe_eff_powdef, rise_create<rise_powdef>);
YP_EFFECT(tas_exe_eff_magdef, rise_create<rise_magdef>);
YP_EFFECT(tas_exe_eff_hansya, rise_create<rise_hansya>);
YP_EFFECT(tas_exe_eff_dualmove, rise_create<rise_dualmove>);
YP_EFFECT(tas_exe_eff_lightbarrier, rise_create<rise_lightbarrier>);
YP_EFFECT(tas_exe_eff_mpbarrier, rise_create<rise_mpbarrier>);
YP_EFFECT(tas_exe_eff_power_stock, rise_create<rise_power_stock>);
// These two read the caster's colour when they run, so they cannot be rows of the fixed table.
YP_EFFECT(tas_exe_eff_all_rize, all_rize_create);
YP_EFFECT(tas_exe_eff_all_barrier, all_barrier_create);

// Stat changes.
YP_EFFECT(tas_exe_eff_power_up, stat_create<stat_strength_up>);
YP_EFFECT(tas_exe_eff_magic_up, stat_create<stat_magic_up>);
YP_EFFECT(tas_exe_eff_dex_up, stat_create<stat_dexterity_up>);
YP_EFFECT(tas_exe_eff_hp_up, stat_create<stat_max_hp_up>);
YP_EFFECT(tas_exe_eff_mp_up, stat_create<stat_max_mp_up>);
// The downs are the ones ab_stat_down_immune can stop; the rises above pass that test by their
// kind.
YP_EFFECT(tas_exe_eff_power_down, stat_create<stat_strength_down>);
YP_EFFECT(tas_exe_eff_magic_down, stat_create<stat_magic_down>);
YP_EFFECT(tas_exe_eff_dex_down, stat_create<stat_dexterity_down>);
YP_EFFECT(tas_exe_eff_hp_down, stat_create<stat_max_hp_down>);
YP_EFFECT(tas_exe_eff_mp_down, stat_create<stat_max_mp_down>);

// Heals.
YP_EFFECT(tas_exe_eff_recovery1, heal_create<heal_small>);
YP_EFFECT(tas_exe_eff_recovery2, heal_create<heal_medium>);
YP_EFFECT(tas_exe_eff_recovery3, heal_create<heal_large>);
YP_EFFECT(tas_exe_eff_medical, heal_create<heal_half>);
YP_EFFECT(tas_exe_eff_medical_s, heal_create<heal_full>);
// A flat 50 HP, whatever the healer's magic.
YP_EFFECT(tas_exe_eff_meet_recovery, heal_create<heal_fixed>);
YP_EFFECT(tas_exe_eff_maika_recovery, maika_recovery_create);
YP_EFFECT(tas_exe_eff_superrost_recovery, superrost_recovery_create);

// The others.
YP_EFFECT(tas_exe_eff_status_recovery, status_recovery_create);
YP_EFFECT(tas_exe_eff_megusuri, megusuri_create);
YP_EFFECT(tas_exe_eff_magiccounter, magiccounter_create);
YP_EFFECT(tas_exe_eff_c_color, c_color_create);
YP_EFFECT(tas_exe_eff_fusyoku, fusyoku_create);
