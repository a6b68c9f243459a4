// Item effects: stealing gold and items, swallowing, an item blown out of
// the target's hands, the trap that pulls the rings off, the curse eye, the
// effect that only answers, the wall-breaking spell's hit on stone, the two
// skills that first open the item picker, and the scroll effects on an item
// the player has chosen.
//
// Draws, in order, where they happen: the random pick from the bag (up to
// five draws per item held, see bag_random_pick); a monster's own drop of a
// random kind (the floor's item lottery); the gold of a theft; which worn
// ring is blown away, which carried item falls, which ring the curse eye
// curses (again and again until a guarded one comes up, when there is
// one) and which worn ring hosts a composition; and whatever making,
// placing, cursing and fusing items draw of their own.
#include "action/item_effects.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "action/classes.h"
#include "action/hit.h"
#include "action/status_effects.h"
#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/table_classes.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr int item_bread = 166;  // パン
// With three items in the bag, bag_random_pick makes at most 15 draws, and a hit on the 15th is
// thrown away, so 14 of them can yield something.
constexpr int steal_tries_per_item = 5;

bool is_player(const chara* c) { return c && c->kind == chara_player; }

std::string name_of(const chara* c) { return chara_name(c); }
std::string name_of(const floor_object* o) { return item_display_name(o); }

void log_line(const std::string& s) { log_add(s.c_str()); }
void nothing_happened() { log_add("しかし何も起こらなかった。"); }

// Eight places per page, so three pages hold 24 items. Without a player extension the answer is 0,
// which the callers read as a full bag: a theft by the player is refused and a duplicate goes to
// the floor.
int bag_capacity() {
    const player_ext* pe = chara_pext(player);
    return pe ? 8 * pe->bag_pages : 0;
}

bool worn_ring(const floor_object* o) {
    const item_instance* it = object_item(o);
    return it && object_category(o) == cat_ring && it->equipped;
}

floor_object* bag_at(int i) { return static_cast<floor_object*>(list_get(bag_list, i)); }

// Copies the matches into a vector in bag order, so a caller may then change or remove bag entries
// without disturbing its walk. It can come back empty, and the callers check that before drawing
// an index with rnd(0, size - 1).
std::vector<floor_object*> bag_where(bool (*keep)(const floor_object*)) {
    std::vector<floor_object*> v;
    if (!bag_list) return v;
    for (int i = 0; i < list_count(bag_list); ++i)
        if (floor_object* o = bag_at(i); o && keep(o)) v.push_back(o);
    return v;
}

// The object leaves whichever list holds it and is freed.
void discard(floor_object* o) {
    if (!o) return;
    // The floor list is tried when the bag did not hold the object. A monster's own item list is
    // not searched, so an object carried there has to be taken out of it before it is passed here.
    if (!(bag_list && list_remove_item(bag_list, o)) && floor_object_list) list_remove_item(floor_object_list, o);
    floor_object_free(o);
}

// Clears the flag and recounts the worn abilities, but leaves the object in its list. Call it
// before the object is removed or freed; an item that is not worn costs no recount.
void take_off(floor_object* o) {
    if (item_instance* it = object_item(o); it && it->equipped) {
        it->equipped = 0;
        equip_abilities_recount();
    }
}

// An effect that waits for a child can reach its end through more than one message, so w0 lets the
// first reply through and drops later ones. It is set before eff_reply, so a call that came back
// here during the reply would already find it given.
void reply_once(tas_task* t) {
    eff_blob* b = tas_rec<eff_blob>(t);
    if (b->w0) return;
    b->w0 = 1;
    eff_reply(t, b);
}

// The panel needs the attacker and target from the record, so it is shown before the reply hands
// control back to whoever started the effect.
void ending_once(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    eff_show_enemy_panel(t, b->attacker, b->target);
    reply_once(t);
}

// What a monster gives up: the last item it carries, or else its own drop,
// once, when its species has one (a random kind is an entry of the floor's
// item lottery).
floor_object* monster_item_or_drop(chara* m) {
    monster_ext* me = chara_mext(m);
    if (!me) return nullptr;
    // The item is already off the monster's list when it is returned, so the caller must place it
    // somewhere or free it. Carried items go first, one per call, and the drop is left unused
    // until none remain.
    if (me->items && list_count(me->items) > 0) return static_cast<floor_object*>(list_pop_last(me->items));
    const monster_def* def = me->def;
    if (!def || me->drop_used || def->drop_kind == drop_none) return nullptr;
    // Marked before the object is made, so a drop whose kind yields null is spent all the same.
    me->drop_used = 1;
    int kind = def->drop_kind;
    if (kind == drop_random) {
        const int entry = rnd(0, lottery_len - 1);
        kind = item_lottery[entry];
    }
    return item_object_new(kind);  // null for a kind outside the table
}

// A negative category, a special item and a ring being worn are all refused; a ring that is merely
// carried can be taken.
bool stealable(const floor_object* o) {
    const int cat = object_category(o);
    return cat >= 0 && cat != cat_special && !worn_ring(o);
}

// Takes over the object. When an arrow joins a stack the player already has, its count is added
// and the object is freed: a stack of 10 and a stolen 5 become 15. The caller must therefore not
// use the pointer afterwards. Room in the bag is not checked here.
void give_to_player(floor_object* o) {
    player_ext* pe = chara_pext(player);
    item_instance* it = object_item(o);
    // Turns the arrow's kind into an index of arrow_stack; the range test below keeps any other
    // kind from indexing outside it.
    const int slot = object_item_kind(o) - item_arrow_first;
    if (pe && it && object_category(o) == cat_arrow && slot >= 0 && slot < arrow_kind_count &&
        object_item(pe->arrow_stack[slot])) {
        object_item(pe->arrow_stack[slot])->value += it->value;
        floor_object_free(o);
        return;
    }
    list_append(bag_list, o);
}

// ---- thefts ----

void steal_item(const eff_blob* b) {
    chara* thief = b->attacker;
    chara* victim = b->target;
    if (!thief) return;
    monster_ext* tm = chara_mext(thief);
    if (is_player(victim)) {
        // Only a monster carries what it takes.
        if (!tm) return;
        // The pick leaves the item in the bag, so it is removed here before the thief's list
        // receives it. A null pick ends the theft without a message.
        floor_object* o = bag_random_pick();
        if (!o) return;
        list_remove_item(bag_list, o);
        log_line(name_of(thief) + "は" + name_of(o) + "を盗みとった。");
        list_append(tm->items, o);
        return;
    }
    floor_object* o = nullptr;
    // Room is checked before the victim is asked, because monster_item_or_drop already takes the
    // item off the monster or uses up its drop; asking first would lose the item when the bag is
    // full. A full bag refuses arrows too, even those that would have joined a stack.
    if (tm || (is_player(thief) && list_count(bag_list) < bag_capacity())) o = monster_item_or_drop(victim);
    if (!o) {
        log_line(name_of(thief) + "は盗むことが出来なかった。");
        return;
    }
    o->known = 1;
    // Logged before the item is handed over, since give_to_player may free it.
    log_line(name_of(thief) + "は" + name_of(o) + "を盗みとった。");
    if (tm) list_append(tm->items, o);
    else give_to_player(o);
}

void pickgold_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* victim = b->target;
    monster_ext* vm = chara_mext(victim);
    player_ext* pe = chara_pext(player);
    if (vm && pe) {
        // A monster can be robbed of gold once; later attempts get the message that it has none.
        // When the target is not a monster, the whole block is skipped and the effect just ends.
        if (vm->gold_stolen) {
            log_line(name_of(victim) + "はゴールドを持っていない。");
        } else {
            vm->gold_stolen = 1;
            se_play(se_coin);
            // The amount rests on the player's dexterity and is paid to the player, whoever the
            // attacker in the record is. A dexterity of 10 gives 40 to 70 gold.
            const int d = player->dexterity;
            const int amount = rnd(4 * d, 7 * d);
            pe->gold += amount;
            char line[512];
            std::snprintf(line, sizeof line, "%sは%sから%dゴールドを盗み取った。", name_of(b->attacker).c_str(),
                          name_of(victim).c_str(), amount);
            log_add(line);
        }
    }
    eff_common_ending(t, b);
}

void pickitem_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    eff_steal_item(b);
    eff_common_ending(t, b);
}

// A player as attacker simply steals. A monster swallows while caught is below its species'
// catch_max; once full it takes nothing, and the effect still ends normally.
void eatitem_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* a = b->attacker;
    if (is_player(a)) {
        eff_steal_item(b);
    } else if (monster_ext* am = chara_mext(a); am && am->def && am->caught < am->def->catch_max) {
        if (is_player(b->target)) {
            if (floor_object* o = bag_random_pick()) {
                list_remove_item(bag_list, o);
                // Named before it goes: the mouth may fuse it into what it holds.
                const std::string line = name_of(a) + "は" + name_of(o) + "を飲み込んでしまった。";
                monster_bag_put(a, o);
                log_line(line);
            }
        } else if (floor_object* o = monster_item_or_drop(b->target)) {
            o->known = 1;
            monster_bag_put(a, o);
        }
    }
    eff_common_ending(t, b);
}

// ---- blown away, fallen off ----

void equipitem_blow_create(tas_task* t) {
    eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    fx_barrier_in(d->x, d->y, white);
    floor_object* o = nullptr;
    if (is_player(d)) {
        const std::vector<floor_object*> worn = bag_where(worn_ring);
        if (!worn.empty()) {
            const int pick = rnd(0, static_cast<int>(worn.size()) - 1);
            o = worn[pick];
            // The ring is unequipped first, so the recount drops its abilities, and then leaves
            // the bag. From here on no list holds it: the pointer travels in the action's blob.
            take_off(o);
            list_remove_item(bag_list, o);
            o->known = 1;
            log_line(name_of(o) + "は吹き飛ばされてしまった。");
        }
    } else if ((o = monster_item_or_drop(d))) {
        o->known = 1;
    }
    // With nothing to blow away the effect ends at once. Otherwise create gives no reply, and
    // eff_forward_done_message gives it when the flight answers.
    if (!o) {
        eff_common_ending(t, b);
        return;
    }
    act_blob a{};
    a.actor = b->attacker;
    a.effect = item_effect_class(object_item_kind(o));
    a.flight.cur_x = d->x;
    a.flight.cur_y = d->y;
    a.flight.picture = anim_first_graphic(o->anim);
    a.item = o;
    // The flight's reach is 8, plus 8 for each point of the attacker's ab_range_up: 2 points make
    // 24. Without an attacker it stays 8.
    a.range = 8 * (b->attacker ? b->attacker->ability[ab_range_up] : 0) + 8;
    tas_create(t, &tas_exe_act_itemfukitobasi, tas_state_active, &a, sizeof a);
    // The flight can answer while it is still being created, which may already have ended this
    // task, so its state is tested before the panel is shown.
    if (t->state != tas_state_dead) eff_show_enemy_panel(t, b->attacker, b->target);
}

void equipout_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    // A monster drops one random carried item near itself. Its species' own drop is not touched,
    // so a monster that carries nothing loses nothing.
    if (monster_ext* me = chara_mext(d)) {
        if (me->items && list_count(me->items) > 0) {
            const int pick = rnd(0, list_count(me->items) - 1);
            floor_object* o = static_cast<floor_object*>(list_remove_at(me->items, pick));
            floor_object_place_near(o, d->x, d->y);
        }
    } else if (is_player(d)) {
        const std::vector<floor_object*> worn = bag_where(worn_ring);
        // The flags are cleared directly instead of through take_off, so several rings cost a
        // single recount after the loop. The rings stay in the bag.
        for (floor_object* o : worn) object_item(o)->equipped = 0;
        equip_abilities_recount();
        if (!worn.empty()) {
            se_play(se_equip_arrow);
            log_line(name_of(d) + "の装備している指輪が外れてしまった。");
        } else {
            log_add("しかし装備している指輪が無かった。");
        }
    }
    eff_reply(t, b);
}

// ---- the curse eye ----

bool any_ring(const floor_object* o) { return object_category(o) == cat_ring; }
bool guarded(const floor_object* o) { return item_has_ability(o, ab_curse_guard); }

// A monster is killed outright unless its rank is unique or story, or it has no species record.
// For the player one ring is chosen and cursed, from the worn ones or, with worn_only false, from
// all rings in the bag.
void curse_eye(tas_task* t, bool worn_only) {
    eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    fx_barrier_in(d->x, d->y, white);
    if (!is_player(d)) {
        fx_dust(d->x, d->y);
        se_play(se_curse);
        const monster_def* def = chara_species(d);
        if (def && def->rank != rank_unique && def->rank != rank_story) {
            chara_die(d);
            fx_afterimage(d);
        }
        ending_once(t);
        return;
    }
    const std::vector<floor_object*> rings = bag_where(worn_only ? worn_ring : any_ring);
    if (rings.empty()) {
        ending_once(t);
        return;
    }
    // This scan must come before the redraw loop, which ends only when it hits a guarded ring and
    // would run forever without one. With four rings and one guarded, draws repeat until that
    // one's index comes up; with none guarded, a single draw decides.
    bool some_guarded = false;
    for (const floor_object* o : rings) some_guarded = some_guarded || guarded(o);
    const int n = static_cast<int>(rings.size());
    floor_object* ring;
    if (some_guarded) {
        do {
            const int pick = rnd(0, n - 1);
            ring = rings[pick];
        } while (!guarded(ring));
    } else {
        const int pick = rnd(0, n - 1);
        ring = rings[pick];
    }
    // The panel before the curse: the curse answers inside its start.
    eff_show_enemy_panel(t, b->attacker, b->target);
    // The ring goes in as the item that curse_create reads through chosen_item. The player is both
    // attacker and target, so the curse's visual effects appear at the player's position.
    eff_start(t, &task_exe_eff_curse_object, player, player, ring, msg_effect_done, 0, 0);
}

void enemy_curse_create(tas_task* t) { curse_eye(t, true); }
void enemy_curse2_create(tas_task* t) { curse_eye(t, false); }

// Ends the curse started by curse_eye and passes the answer on. The branches of curse_eye that
// start no curse reply through ending_once instead.
void enemy_curse_message(tas_msg* m) {
    if (m->type != msg_effect_done) return;
    tas_kill(m->sender);
    reply_once(m->target);
}

// ---- small ones ----

void no_create(tas_task* t) { eff_common_ending(t, tas_rec<eff_blob>(t)); }

void kabehakai_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    // The 999 damage is kept for targets with ab_stone_body; others take nothing, but the effect
    // still ends and answers.
    if (d->ability[ab_stone_body] != 0) {
        fx_dust_cloud(d->x, d->y, white);
        chara_damage(b->attacker, d, 999, false);
    }
    eff_common_ending(t, b);
}

// ---- the skills that open the item picker ----

void itemselect_create(tas_task* t) {
    // No reply is given here. The effect stays waiting until itemselect_message hears from the
    // picker.
    const int32_t mode = pick_spell_target;
    tas_create(t, &tas_ctr_itemselect, tas_state_active, &mode, sizeof mode);
}

// Runs in two stages. A chosen item closes the picker and starts the effect given in then, whose
// msg_action_done comes back to this same handler and ends the task. The other handled answers end
// it straight away.
void itemselect_message(tas_msg* m, const tas_class* then) {
    tas_task* t = m->target;
    switch (m->type) {
    case msg_item_chosen: {
        floor_object* const* chosen = tas_msg_as<floor_object*>(m);
        tas_kill(m->sender);
        if (current_run.help_on) log_clear();
        // A missing choice is passed on as null, which the effects started here treat as nothing
        // chosen and still answer. The player is the target, so their visuals are drawn at the
        // player's place.
        eff_start(t, then, player, player, chosen ? *chosen : nullptr, msg_action_done, 0, 0);
        break;
    }
    case msg_item_none:
        tas_kill(m->sender);
        if (current_run.help_on) log_clear();
        log_add("魔法をかける対象がない。");
        reply_once(t);
        break;
    case msg_closed_no_turn:
    case msg_action_done:
        tas_kill(m->sender);
        reply_once(t);
        break;
    // A cancel leaves the picker open: the spell has been cast and wants
    // its item.
    default:
        break;
    }
}

void itembreak_message(tas_msg* m) { itemselect_message(m, &task_exe_eff_hakai_object); }
void itemcomposition_message(tas_msg* m) { itemselect_message(m, &task_exe_eff_composition_sc_object); }

// ---- scroll effects on the chosen item ----

floor_object* chosen_item(const eff_blob* b) { return object_item(b->extra) ? b->extra : nullptr; }

// Indexed by item category, so the order must follow the category constants, and a new category
// needs its entry at the matching place.
const char* const category_names[item_category_count] = {
    "杖", "指輪", "魔石", "草", "巻物", "矢", "肉", "マナ", "パン", "コイン", "宝珠", "",
};

void sikibetu_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    floor_object* o = chosen_item(b);
    if (o) {
        item_instance* it = object_item(o);
        // Set apart from the loop, which reaches only what lies in the bag.
        it->identified = 1;
        const int cat = object_category(o);
        for (int i = 0; i < list_count(bag_list); ++i) {
            floor_object* other = bag_at(i);
            item_instance* oi = object_item(other);
            if (!oi || object_category(other) != cat) continue;
            // This flag sits in the shared definition table, so it holds for the whole kind,
            // including objects found later, while identified belongs to the single object.
            item_def_table[object_item_kind(other)].kind_known = 1;
            oi->identified = 1;
        }
        std::string line = "手持ちの@6";
        // Maps the item's picture to one byte: 320 gives 0x80 and 335 gives 0x8F. Pictures outside
        // 320 to 447 do not fit, and the line is then written without an icon.
        const int icon = 0x80 + (o->anim - 320);
        if (icon >= 0x80 && icon <= 0xFF) line += std::string("#") + static_cast<char>(icon);
        line += category_names[cat >= 0 && cat < item_category_count ? cat : cat_special];
        line += "@7を全て識別した。";
        log_line(line);
        database_mark_items();
    }
    eff_reply(t, b);
}

void kyouka_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (floor_object* o = chosen_item(b)) {
        fx_stat_stream(b->target->x, b->target->y, 14);
        item_plus_msg(o);
    }
    eff_reply(t, b);
}

void zousyoku_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    floor_object* o = chosen_item(b);
    // Orbs cannot be duplicated; they get the same message as a missing choice.
    if (!o || object_category(o) == cat_orb) {
        nothing_happened();
        eff_reply(t, b);
        return;
    }
    const chara* d = b->target;
    fx_dust_cloud(d->x, d->y, white);
    se_play(se_division);
    // A new one of the kind, its numbers drawn afresh.
    if (floor_object* n = item_object_new(object_item_kind(o))) {
        // With three pages and 24 items held, the new object is laid on the floor near the target
        // instead. The chosen item itself is left as it was.
        if (list_count(bag_list) < bag_capacity()) list_append(bag_list, n);
        else floor_object_place_near(n, d->x, d->y);
    }
    log_line(name_of(o) + "を増殖させた。");
    eff_reply(t, b);
}

void hakai_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    floor_object* o = chosen_item(b);
    if (!o) {
        eff_reply(t, b);
        return;
    }
    se_play(se_break);
    // Anything but a staff is destroyed and answered for here. A staff first releases its own
    // effect through a room attack, so neither the reply nor the freeing happens until
    // hakai_message.
    if (object_category(o) != cat_staff) {
        log_line(name_of(o) + "は破壊されて無くなってしまった。");
        // Order matters: the name is read and the item unequipped while the object still exists,
        // then discard frees it.
        take_off(o);
        discard(o);
        eff_reply(t, b);
        return;
    }
    log_line(name_of(o) + "は破壊されると同時に大量の魔力を放出した。");
    act_start(t, player, &tas_exe_act_hakai_sc_roomatack, item_effect_class(object_item_kind(o)));
}

void hakai_message(tas_msg* m) {
    if (m->type != msg_action_done) return;
    tas_task* t = m->target;
    eff_blob* b = tas_rec<eff_blob>(t);
    tas_kill(m->sender);
    // A second answer must stop here, because the record still points at the staff that the first
    // one freed.
    if (b->w0) return;
    discard(chosen_item(b));
    reply_once(t);
}

void pan_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    floor_object* o = chosen_item(b);
    if (o) {
        const chara* d = b->target;
        fx_dust_cloud(d->x, d->y, white);
        se_play(se_division);
        const std::string old_name = name_of(o);
        floor_object* bread = item_object_new(item_bread);
        // The bag's capacity is not checked, since the chosen item goes right after: a full bag of
        // 24 holds 25 for a moment and is back at 24.
        if (bread) list_append(bag_list, bread);
        log_line(old_name + "は" + name_of(bread) + "になった。");
        take_off(o);
        discard(o);
    }
    eff_reply(t, b);
}

// Reached by the scroll and also by curse_eye, which passes the ring it drew; the starter decides
// which message the reply carries.
void curse_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (floor_object* o = chosen_item(b)) {
        fx_dust(b->target->x, b->target->y);
        se_play(se_curse);
        item_curse(o);
    }
    eff_reply(t, b);
}

void smell_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    floor_object* o = chosen_item(b);
    const int cat = object_category(o);
    // Only grass, meat, mana and bread take the smell; other items are left unchanged, and the
    // effect answers either way.
    if (o && (cat == cat_grass || cat == cat_meat || cat == cat_mana || cat == cat_bread)) {
        fx_dust_cloud(b->target->x, b->target->y, white);
        se_play(se_division);
        log_line(name_of(o) + "にモンスターの好きな匂いを付けた。");
        object_item(o)->smelly = 1;
    } else {
        nothing_happened();
    }
    eff_reply(t, b);
}

void kaijyu_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (floor_object* o = chosen_item(b)) {
        fx_fountain(b->target->x, b->target->y);
        se_play(se_warp);
        item_uncurse(o);
    }
    eff_reply(t, b);
}

void composition_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    floor_object* o = chosen_item(b);
    const std::vector<floor_object*> worn = bag_where(worn_ring);
    if (!o || worn.empty()) {
        nothing_happened();
        eff_reply(t, b);
        return;
    }
    const int pick = rnd(0, static_cast<int>(worn.size()) - 1);
    floor_object* host = worn[pick];
    // The host is drawn once. If it turns out to be the chosen ring itself, or the merge is
    // refused, nothing is consumed and no other worn ring is tried. Comparing first keeps
    // item_merge from being given the same ring twice.
    if (host == o || !item_merge(host, o)) {
        nothing_happened();
        eff_reply(t, b);
        return;
    }
    fx_barrier_out(player->x, player->y);
    se_play(se_composition);
    discard(o);
    // One recount after the chosen item is gone covers both changes: what the host gained and, if
    // the chosen item was itself worn, what its removal takes away.
    equip_abilities_recount();
    eff_reply(t, b);
}

void curse_def_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    // This is the ability that guarded tests for, so a ring that receives it is drawn by curse_eye
    // ahead of unguarded ones.
    if (floor_object* o = chosen_item(b)) item_add_ability_msg(o, ab_curse_guard);
    eff_reply(t, b);
}

void mekki_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (floor_object* o = chosen_item(b)) item_add_ability_msg(o, ab_rust_immune);
    eff_reply(t, b);
}

}  // namespace

// Draws with repetition and leaves the item in the bag for the caller to remove. Null does not
// prove that nothing could be taken: with two items, one of them a worn ring, ten draws may all
// miss the other.
floor_object* bag_random_pick() {
    const int n = bag_list ? list_count(bag_list) : 0;
    if (n == 0) return nullptr;
    const int tries = steal_tries_per_item * n;
    for (int i = 0; i < tries; ++i) {
        const int k = rnd(0, n - 1);
        floor_object* o = bag_at(k);
        if (!stealable(o)) continue;
        // The last try finds, but takes nothing.
        return i < tries - 1 ? o : nullptr;
    }
    return nullptr;
}

// Neither shows the panel nor replies, so the calling effect must still end itself, as
// pickitem_create does.
void eff_steal_item(const eff_blob* b) { steal_item(b); }

// All the classes below share eff_blob as their record, which is why the callbacks can read it
// with tas_rec. A null message callback fits effects that reply within create; one that starts a
// child and waits for it needs a handler, or its own starter would get no answer.
#define YP_EFFECT(cls, create, message) YP_EFFECT_CLASS(cls, create, message, sizeof(eff_blob))

YP_EFFECT(tas_exe_eff_pickgold, pickgold_create, nullptr);
YP_EFFECT(tas_exe_eff_pickitem, pickitem_create, nullptr);
YP_EFFECT(tas_exe_eff_eatitem, eatitem_create, nullptr);
YP_EFFECT(tas_exe_eff_equipitem_blow, equipitem_blow_create, eff_forward_done_message);
YP_EFFECT(tas_exe_eff_equipout, equipout_create, nullptr);
YP_EFFECT(tas_exe_eff_enemy_curese_object, enemy_curse_create, enemy_curse_message);
YP_EFFECT(tas_exe_eff_enemy_curese_object2, enemy_curse2_create, enemy_curse_message);
YP_EFFECT(tas_exe_eff_no, no_create, nullptr);
YP_EFFECT(tas_exe_eff_kabehakai, kabehakai_create, nullptr);
YP_EFFECT(tas_exe_eff_itembreak, itemselect_create, itembreak_message);
YP_EFFECT(tas_exe_eff_itemcomposition, itemselect_create, itemcomposition_message);
YP_EFFECT(task_exe_eff_sikibetu_object, sikibetu_create, nullptr);
YP_EFFECT(task_exe_eff_kyouka_object, kyouka_create, nullptr);
YP_EFFECT(task_exe_eff_zousyoku_object, zousyoku_create, nullptr);
YP_EFFECT(task_exe_eff_hakai_object, hakai_create, hakai_message);
YP_EFFECT(task_exe_eff_pan_object, pan_create, nullptr);
YP_EFFECT(task_exe_eff_curse_object, curse_create, nullptr);
YP_EFFECT(task_exe_eff_smell_object, smell_create, nullptr);
YP_EFFECT(task_exe_eff_kaijyu_object, kaijyu_create, nullptr);
YP_EFFECT(task_exe_eff_composition_sc_object, composition_create, nullptr);
YP_EFFECT(task_exe_eff_curse_def_object, curse_def_create, nullptr);
YP_EFFECT(task_exe_eff_mekki_object, mekki_create, nullptr);
