// The shared machinery of the actions and effects: the starters, the wait,
// the three area tasks and the effects that only wrap one of them.
#include <cstring>

#include "action/act.h"
#include "action/classes.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/status.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "screen/effects.h"

// Starts actions and effects as child tasks and carries their answers back. A starter fills a blob
// and creates a task from it, and the task reports to its parent by message. When there is nothing
// to run, act_start and eff_start send that answer themselves, so the parent is not left waiting.
// The fire and magic area tasks strike the nine cells around a point and count the answers in
// their record, while the bomb waits first, strikes and answers without counting. The wrapping
// effects turn an area task's answer into the reply their own starter asked for.
void (*eff_start_trace)(const tas_class* effect, const chara* attacker, const chara* target, const floor_object* extra,
                        int reply, int p1, int p2) = nullptr;

// Effects named here start even on a target behind a light wall. The entries must fill
// barrier_exempt_count: a missing one would leave a null pointer for strncmp.
const char* const barrier_exempt_names[barrier_exempt_count] = {
    "tas_exe_eff_bigfire",
    "tas_exe_eff_bomb",
    "task_exe_eff_kyouka_object",
    "task_exe_eff_zousyoku_object",
    "task_exe_eff_pan_object",
    "task_exe_eff_hakai_object",
    "task_exe_eff_sikibetu_object",
    "task_exe_eff_curse_object",
    "task_exe_eff_smell_object",
    "task_exe_eff_kaijyu_object",
    "task_exe_eff_composition_sc_object",
    "task_exe_eff_curse_def_object",
    "task_exe_eff_mekki_object",
    "task_exe_eff_trap_sc_object",
    "tas_exe_eff_senpuku",
    "tas_exe_eff_breakwall",
    "tas_exe_eff_itembreak",
    "tas_exe_eff_monsterhouse_sc",
    "tas_exe_eff_uniqcome_sc",
    "tas_exe_eff_kyomupower",
    "tas_exe_eff_itemcomposition",
    "tas_exe_eff_tousi",
    "tas_exe_eff_monster_sc",
    "tas_exe_eff_doll_sc",
    "tas_exe_eff_itemcollect",
    "tas_exe_eff_monstercollect",
    "tas_exe_eff_doll_sk",
    "tas_exe_eff_callfriend",
    "tas_exe_eff_egg_throw",
    "tas_exe_eff_boss",
    "tas_exe_eff_bomb_one_throw",
    "tas_exe_eff_star_throw",
    "tas_exe_eff_bunsin",
};

// The match is by the name text in the tas_class, not by address, so renaming a class there
// without changing the list ends its exemption.
bool barrier_exempt(const tas_class* effect) {
    if (!effect) return false;
    for (const char* n : barrier_exempt_names) {
        if (std::strncmp(effect->name, n, sizeof effect->name) == 0) return true;
    }
    return false;
}

// ---- visibility ----

namespace {

// The player's room grown by `grow`, or the square of that half-width around
// the player in a corridor.
bool near_player_area(int x, int y, int grow) {
    // With no player nothing counts as near, so view_delay gives 0 and in_sight_box false.
    if (!player) return false;
    const int r = room_at(player->x, player->y);
    // A negative index means the player stands in no room. At (10, 10) with grow 2 the square runs
    // from 8 to 12 both ways.
    if (r < 0) return x >= player->x - grow && x <= player->x + grow && y >= player->y - grow && y <= player->y + grow;
    const room& rm = room_table[r];
    // Both edges count: a room from x1 = 5 to x2 = 9 with grow 1 takes in x from 4 to 10.
    return x >= rm.x1 - grow && x <= rm.x2 + grow && y >= rm.y1 - grow && y <= rm.y2 + grow;
}

}  // namespace

// A character, when given, overrides x and y. Out of the player's view the delay is 0, which makes
// a wait answer from its create, so unseen events cost no pause.
int view_delay(int frames, const chara* c, int x, int y) {
    if (c) {
        x = c->x;
        y = c->y;
    }
    return near_player_area(x, y, 2) ? frames : 0;
}

// One cell tighter than the area view_delay uses.
bool in_sight_box(int x, int y) { return near_player_area(x, y, 1); }

// Only a sleeping monster is changed. The woken mark outlives the sleep: eff_start wakes the
// target before the blow's task exists, and the blow's test for ailing targets still has to count
// it.
void chara_wake(chara* c) {
    if (!c || c->kind != chara_monster) return;
    if (c->ability[ab_sleep] == 0) return;
    c->ability[ab_sleep] = 0;
    c->woken = 1;
}

// The panel appears only when the player, holding ab_inspect_monster, acts on a monster; otherwise
// the call does nothing, so effects can make it unconditionally.
void eff_show_enemy_panel(tas_task* task, const chara* attacker, const chara* target) {
    if (!attacker || !target) return;
    if (attacker->kind != chara_player || target->kind != chara_monster) return;
    if (attacker->ability[ab_inspect_monster] == 0) return;
    // The payload is the pointer itself, not the character's data, hence the address of the
    // parameter and the size of a pointer.
    tas_send(task, dungeon_task, msg_enemy_panel_show, &target, sizeof target);
}

// Sends only: it neither marks the effect as answered nor ends it. Effects that could answer twice
// guard the call with w0.
void eff_reply(tas_task* t, const eff_blob* b) { tas_send(t, t->parent, b->reply, nullptr, 0); }

// ---- starters ----

void wait_start(tas_task* parent, int frames, int reply) {
    const wait_blob b{frames, reply};
    tas_create(parent, &tas_exe_etc_wait, tas_state_active, &b, sizeof b);
}

void act_start(tas_task* parent, chara* actor, const tas_class* action, const tas_class* effect) {
    if (!action) {
        // No task was made, so the message has no sender; a handler that kills m->sender is handed
        // null here.
        tas_send(nullptr, parent, msg_action_done, nullptr, 0);
        return;
    }
    act_blob b{};
    b.actor = actor;
    b.effect = effect;
    tas_create(parent, action, tas_state_active, &b, sizeof b);
}

namespace {

// Null for an object that is not an item or has no definition; eff_start later treats a null
// effect as already finished.
const tas_class* item_use_effect(const floor_object* o) {
    const item_instance* it = object_item(o);
    return it && it->def ? item_effect_class(it->def->id) : nullptr;
}

// Level 0 or no character gives 8, level 1 gives 16, level 2 gives 24.
int flight_range(const chara* c) { return (c ? c->ability[ab_range_up] : 0) * 8 + 8; }

}  // namespace

void act_throw_item_start(tas_task* parent, floor_object* item, chara* thrower, int picture) {
    act_blob b{};
    b.actor = thrower;
    b.effect = item_use_effect(item);
    b.flight.picture = picture;
    b.item = item;
    b.range = flight_range(thrower);
    tas_create(parent, &tas_exe_act_itemthrow, tas_state_active, &b, sizeof b);
}

void act_shoot_arrow_start(tas_task* parent, floor_object* arrow, chara* shooter) {
    const int kind = object_item_kind(arrow);
    // Nothing is started and nothing is sent in these cases, unlike act_start with no action, so
    // the caller must not count on an answer.
    if (kind < item_arrow_first || kind > item_arrow_last || !shooter) return;
    // The low bit of step picks which of the two stored directions is in force.
    const int s = shooter->step & 1;
    act_blob b{};
    b.actor = shooter;
    b.effect = item_use_effect(arrow);
    // The pictures must lie in direction order from 1797 on: direction index 3 gives 1800.
    b.flight.picture = 1797 + delta_to_dir({shooter->dir[s][0], shooter->dir[s][1]});
    b.item = arrow;
    b.range = flight_range(shooter);
    // Two arrow kinds have flight classes of their own; the others fly as a thrown item does.
    const tas_class* cls = kind == 163   ? &tas_exe_act_kantu_itemthrow
                           : kind == 165 ? &tas_exe_act_firearrow_itemthrow
                                         : &tas_exe_act_itemthrow;
    tas_create(parent, cls, tas_state_active, &b, sizeof b);
}

// Everything from the waking to the loss of charm comes before the light wall test, so an effect
// the wall stops still wakes the target, angers a shopkeeper and breaks charm. Callers must raise
// any counter before calling, since the answer may come before this returns.
void eff_start(tas_task* parent, const tas_class* effect, chara* attacker, chara* target, floor_object* extra,
               int reply, int p1, int p2) {
    // The trace sees calls that end without a task too, because it runs before any test.
    if (eff_start_trace) eff_start_trace(effect, attacker, target, extra, reply, p1, p2);
    // No effect at all (a table row without one) answers as a finished effect.
    if (!target || target->dead || !effect) {
        tas_send(nullptr, parent, reply, nullptr, 0);
        return;
    }
    const bool exempt = barrier_exempt(effect);
    chara_wake(target);
    // The plain blow is the one effect that gives no chance to learn from the target.
    if (effect != &tas_exe_eff_normalat) learn_mimic_skill(attacker, target);
    if (attacker && attacker->kind == chara_player && target->kind == chara_monster) {
        const monster_def* def = chara_species(target);
        // A monster without a definition gets -1, so that the species tests below have a value to
        // work on.
        const int species = def ? def->id : -1;
        // Hostility follows from any effect the player starts on the keeper, harmful or not.
        if (species == mon_shopkeeper) shop_state.keeper_hostile = 1;
        if (species == mon_shop_sister) shop_state.sister_hostile = 1;
        // Charm ends when the player acts on a charmed monster, except for species between
        // mon_player_first and mon_player_last.
        if (target->ability[ab_charm] != 0 && !(species >= mon_player_first && species <= mon_player_last))
            target->ability[ab_charm] = 0;
    }
    // The wall takes the effect in the target's place: the wall is hit, the effect's task is not
    // created, and the parent gets its reply as if the effect had run.
    if (target->ability[ab_light_wall] != 0 && !exempt) {
        light_wall_hit(target);
        tas_send(nullptr, parent, reply, nullptr, 0);
        return;
    }
    eff_blob b{};
    b.attacker = attacker;
    b.target = target;
    b.extra = extra;
    b.p1 = p1;
    b.p2 = p2;
    b.reply = reply;
    tas_create(parent, effect, tas_state_active, &b, sizeof b);
}

// ---- the wait ----

namespace {

void wait_create(tas_task* t) {
    const wait_blob* w = tas_rec<wait_blob>(t);
    // A wait of no length answers here, without needing an update.
    if (w->frames <= 0) tas_send(t, t->parent, w->reply, nullptr, 0);
}

void wait_update(tas_task* t) {
    wait_blob* w = tas_rec<wait_blob>(t);
    // Time is counted in frame_step, not in updates: 5 frames at a step of 2 go 3, 1, -1 and
    // answer on the third update.
    w->frames -= frame_step;
    // Goes on answering every frame until the parent kills it.
    if (w->frames <= 0) tas_send(t, t->parent, w->reply, nullptr, 0);
}

// ---- area tasks ----

// An area task's record: its blob, and whether it has given its one answer.
struct bigfire_rec {
    // The blob must stay first, because starters pass only the blob's bytes while the record is
    // larger. No create sets answered, so the code relies on it starting at 0.
    bigfire_blob b;
    uint8_t answered;
};
struct areamagic_rec {
    areamagic_blob b;
    uint8_t answered;
};

// Counts down what the area task waits for; the last one out answers the
// parent, once.
void area_count_down(tas_task* t, int* counter, uint8_t* answered, int done_type) {
    *counter -= 1;
    // With two characters caught the counter starts at 1 and rises to 3; two effects and the pause
    // bring it to 0. Later answers stop at the answered flag.
    if (*counter > 0 || *answered) return;
    *answered = 1;
    tas_send(t, t->parent, done_type, nullptr, 0);
}

void bigfire_create(tas_task* t) {
    bigfire_rec* r = tas_rec<bigfire_rec>(t);
    se_play(se_fire);
    if (r->b.draw) r->b.draw(r->b.x, r->b.y);
    // Counting the pause from the start also keeps the counter above 0 during the sweep, so
    // effects that answer at once cannot finish the task early.
    r->b.counter = 1;  // the closing pause
    tas_send(t, t, msg_act_step, nullptr, 0);
}

void bigfire_message(tas_msg* m) {
    tas_task* t = m->target;
    bigfire_rec* r = tas_rec<bigfire_rec>(t);
    if (r->answered) return;
    if (m->type == msg_act_step) {
        const int x = r->b.x, y = r->b.y;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                chara* c = chara_at(x + dx, y + dy, nullptr);
                // The attacker is spared by its own fire; with no attacker, whoever stands in the
                // nine cells is struck.
                if (!c || c == r->b.attacker) continue;
                // Raised before the start, because eff_start may send its answer at once.
                r->b.counter += 1;
                // The character on the middle cell gets the centre effect, the eight neighbours
                // the other one.
                const tas_class* cls = dx == 0 && dy == 0 ? r->b.centre : r->b.other;
                eff_start(t, cls, r->b.attacker, c, nullptr, msg_effect_done, 0, 0);
            }
        }
        wait_start(t, view_delay(5, nullptr, x, y), msg_effect_done);
    } else if (m->type == msg_effect_done) {
        // The sender must go now: a finished wait repeats its answer every frame and would be
        // counted again.
        tas_kill(m->sender);
        area_count_down(t, &r->b.counter, &r->answered, msg_bigfire_done);
    }
}

void areamagic_create(tas_task* t) {
    areamagic_rec* r = tas_rec<areamagic_rec>(t);
    // Holds the place of the closing pause, as in bigfire_create.
    r->b.counter = 1;
    tas_send(t, t, msg_act_step, nullptr, 0);
}

void areamagic_message(tas_msg* m) {
    tas_task* t = m->target;
    areamagic_rec* r = tas_rec<areamagic_rec>(t);
    if (r->answered) return;
    if (m->type == msg_act_step) {
        const int x = r->b.x, y = r->b.y;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                chara* c = chara_at(x + dx, y + dy, nullptr);
                // Unlike the fire, this does not skip the attacker, so a caster within the nine
                // cells receives the effect too.
                if (!c) continue;
                r->b.counter += 1;
                eff_start(t, r->b.effect, r->b.attacker, c, nullptr, msg_effect_done, 0, 0);
            }
        }
        wait_start(t, view_delay(5, nullptr, x, y), msg_effect_done);
    } else if (m->type == msg_effect_done) {
        tas_kill(m->sender);
        area_count_down(t, &r->b.counter, &r->answered, msg_areamagic_done);
    }
}

void bomb_create(tas_task* t) {
    const bomb_blob* b = tas_rec<bomb_blob>(t);
    se_play(se_explosion);
    fx_leffect1(b->x, b->y);
    // Only the character on the bomb's own cell is marked, not those around it.
    if (chara* c = chara_at(b->x, b->y, nullptr)) c->exploded = 1;
    tas_send(t, t, msg_act_step, nullptr, 0);
}

void bomb_message(tas_msg* m) {
    tas_task* t = m->target;
    // A copy, so the centre stays the same through the sweep whatever the started effects do.
    const bomb_blob b = *tas_rec<bomb_blob>(t);
    switch (m->type) {
    case msg_act_step:
        // The pause comes before the blast here, and its answer is what sets the blast off.
        wait_start(t, view_delay(10, nullptr, b.x, b.y), msg_effect_done);
        break;
    case msg_effect_done:
        // Without this the wait would answer again next frame and set off a second blast.
        tas_kill(m->sender);
        // By index with the count read afresh: a death in the blast can add
        // a character to the list while it is walked.
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (!c || c->x < b.x - 1 || c->x > b.x + 1 || c->y < b.y - 1 || c->y > b.y + 1) continue;
            // No attacker is passed, so the blast teaches no skill and angers no shopkeeper. The
            // separate reply type keeps the victims' answers from being taken for the end of the
            // pause.
            eff_start(t, &tas_exe_eff_bombin, nullptr, c, nullptr, msg_room_effect_done, 0, 0);
        }
        // Sent without waiting for the victims' answers; this task keeps no count.
        tas_send(t, t->parent, msg_bomb_done, nullptr, 0);
        break;
    case msg_room_effect_done:
        tas_kill(m->sender);
        break;
    default:
        break;
    }
}

// ---- effects that wrap an area task ----
//
// Each answers its own reply when its area task is done (w0 marks the answer
// given) and leaves the area task to die with it.

void wrapper_answer(tas_msg* m, int done_type) {
    tas_task* t = m->target;
    eff_blob* e = tas_rec<eff_blob>(t);
    // The w0 test also covers effects that answered from their create, such as an object bomb with
    // no object.
    if (m->type != done_type || e->w0) return;
    e->w0 = 1;
    eff_reply(t, e);
}

void eff_bigfire_create(tas_task* t) {
    const eff_blob* e = tas_rec<eff_blob>(t);
    // Only the blob part is filled and handed over; the new task has its own record.
    bigfire_rec r{};
    r.b.x = e->target->x;
    r.b.y = e->target->y;
    r.b.attacker = e->attacker;
    r.b.centre = &tas_exe_eff_bigfire_center;
    r.b.other = &tas_exe_eff_bigfire_other;
    r.b.draw = fx_leffect2;
    tas_create(t, &tas_exe_bigfire, tas_state_active, &r.b, sizeof r.b);
}
void eff_bigfire_message(tas_msg* m) { wrapper_answer(m, msg_bigfire_done); }

// The area is centred on the target's cell, and the effect given goes to everyone found there, the
// target included.
void start_areamagic(tas_task* t, const tas_class* effect) {
    const eff_blob* e = tas_rec<eff_blob>(t);
    areamagic_blob a{};
    a.x = e->target->x;
    a.y = e->target->y;
    a.attacker = e->attacker;
    a.effect = effect;
    tas_create(t, &tas_exe_areamagic, tas_state_active, &a, sizeof a);
}
void eff_meet_arearecovery_create(tas_task* t) { start_areamagic(t, &tas_exe_eff_meet_recovery); }
void eff_arearecovery_create(tas_task* t) { start_areamagic(t, &tas_exe_eff_recovery2); }
void eff_areamagic_message(tas_msg* m) { wrapper_answer(m, msg_areamagic_done); }

void eff_bomb_create(tas_task* t) {
    const eff_blob* e = tas_rec<eff_blob>(t);
    // The blob holds just the cell, so who started the effect is lost from here on.
    const bomb_blob b{e->target->x, e->target->y};
    tas_create(t, &tas_exe_bomb, tas_state_active, &b, sizeof b);
}
void eff_bomb_message(tas_msg* m) { wrapper_answer(m, msg_bomb_done); }

void eff_objectbomb_create(tas_task* t) {
    eff_blob* e = tas_rec<eff_blob>(t);
    floor_object* o = e->extra;
    // With no object there is no blast, but the starter is still answered.
    if (!o) {
        e->w0 = 1;
        eff_reply(t, e);
        return;
    }
    // The cell is read before the object goes.
    const bomb_blob b{o->x, o->y};
    // Off the floor list before it is freed, or the list would keep a dangling pointer.
    list_remove_item(floor_object_list, o);
    floor_object_free(o);
    // The record outlives the object, so its pointer is cleared.
    e->extra = nullptr;
    tas_create(t, &tas_exe_bomb, tas_state_active, &b, sizeof b);
}

void eff_gatheritem_create(tas_task* t) {
    const eff_blob* e = tas_rec<eff_blob>(t);
    // Only monsters carry items; for anyone else there is nothing to do.
    if (monster_ext* me = chara_mext(e->target)) {
        floor_object* o = floor_object_at(e->target->x, e->target->y);
        // An object with a negative category or of cat_special stays on the floor.
        if (o && object_category(o) >= 0 && object_category(o) != cat_special) {
            // Ownership moves from the floor to the monster: the object must be in one list at a
            // time.
            list_remove_item(floor_object_list, o);
            list_append(me->items, o);
        }
        eff_show_enemy_panel(t, e->attacker, e->target);
    }
    // Sent whether or not something was picked up. The class has no message handler, so this is
    // its single answer and w0 is not needed.
    eff_reply(t, e);
}

void eff_dropeatitem_create(tas_task* t) {
    eff_blob* e = tas_rec<eff_blob>(t);
    floor_object* o = floor_object_at(e->target->x, e->target->y);
    if (!o || o->kind != obj_item) {
        e->w0 = 1;
        eff_reply(t, e);
        return;
    }
    // Taken off the floor first, so the effect it sets off no longer finds it there.
    list_remove_item(floor_object_list, o);
    const int cat = object_category(o);
    // Bread and mana are eaten up with no effect on the eater.
    if (cat == cat_bread || cat == cat_mana) {
        floor_object_free(o);
        e->w0 = 1;
        eff_reply(t, e);
        return;
    }
    // Looked up while the object still exists. A null result is fine: eff_start then answers
    // msg_action_done itself.
    const tas_class* eaten = item_use_effect(o);
    const int s = e->target->step & 1;
    const int fx = player ? player->dir[s][0] : 0;
    const int fy = player ? player->dir[s][1] : 0;
    eff_start(t, eaten, e->attacker, e->target, nullptr, msg_action_done, fx, fy);
    // Can be freed at once because the effect was started with a null extra and so was not given
    // the object.
    floor_object_free(o);
}

void eff_dropeatitem_message(tas_msg* m) {
    tas_task* t = m->target;
    eff_blob* e = tas_rec<eff_blob>(t);
    // w0 is tested first so that a second answer cannot send another reply.
    if (m->type != msg_action_done || e->w0) return;
    tas_kill(m->sender);
    e->w0 = 1;
    eff_reply(t, e);
}

}  // namespace

// The entries give the create, update and message handlers, the name that barrier_exempt compares,
// and the record size.
const tas_class tas_exe_etc_wait = {kind_work, wait_create, wait_update, nullptr, nullptr,
                                    "tas_exe_etc_wait", sizeof(wait_blob)};
// The size is that of the whole record, not the blob, or there would be no room for answered.
const tas_class tas_exe_bigfire = {kind_work, bigfire_create, nullptr, nullptr, bigfire_message,
                                   "tas_exe_bigfire", sizeof(bigfire_rec)};
const tas_class tas_exe_areamagic = {kind_work, areamagic_create, nullptr, nullptr, areamagic_message,
                                     "tas_exe_areamagic", sizeof(areamagic_rec)};
const tas_class tas_exe_bomb = {kind_work, bomb_create, nullptr, nullptr, bomb_message,
                                "tas_exe_bomb", sizeof(bomb_blob)};
// Exempt from the light wall itself, but the centre and outer effects it leads to are not listed,
// so a wall still stops the fire for the character behind it.
const tas_class tas_exe_eff_bigfire = {kind_work, eff_bigfire_create, nullptr, nullptr, eff_bigfire_message,
                                       "tas_exe_eff_bigfire", sizeof(eff_blob)};
const tas_class tas_exe_eff_meet_arearecovery = {kind_work, eff_meet_arearecovery_create, nullptr, nullptr,
                                                 eff_areamagic_message, "tas_exe_eff_meet_arearecovery",
                                                 sizeof(eff_blob)};
const tas_class tas_exe_eff_arearecovery = {kind_work, eff_arearecovery_create, nullptr, nullptr,
                                            eff_areamagic_message, "tas_exe_eff_arearecovery", sizeof(eff_blob)};
const tas_class tas_exe_eff_bomb = {kind_work, eff_bomb_create, nullptr, nullptr, eff_bomb_message,
                                    "tas_exe_eff_bomb", sizeof(eff_blob)};
// Shares the bomb's message handler, as both wait for msg_bomb_done. It is not on the exempt list,
// so a light wall on the target stops it before the object is used up.
const tas_class tas_exe_eff_objectbomb = {kind_work, eff_objectbomb_create, nullptr, nullptr, eff_bomb_message,
                                          "tas_exe_eff_objectbomb", sizeof(eff_blob)};
const tas_class tas_exe_eff_gatheritem = {kind_work, eff_gatheritem_create, nullptr, nullptr, nullptr,
                                          "tas_exe_eff_gatheritem", sizeof(eff_blob)};
const tas_class tas_exe_eff_dropeatitem = {kind_work, eff_dropeatitem_create, nullptr, nullptr,
                                           eff_dropeatitem_message, "tas_exe_eff_dropeatitem", sizeof(eff_blob)};
YP_REGISTER_CLASS(tas_exe_etc_wait);
YP_REGISTER_CLASS(tas_exe_bigfire);
YP_REGISTER_CLASS(tas_exe_areamagic);
YP_REGISTER_CLASS(tas_exe_bomb);
YP_REGISTER_CLASS(tas_exe_eff_bigfire);
YP_REGISTER_CLASS(tas_exe_eff_meet_arearecovery);
YP_REGISTER_CLASS(tas_exe_eff_arearecovery);
YP_REGISTER_CLASS(tas_exe_eff_bomb);
YP_REGISTER_CLASS(tas_exe_eff_objectbomb);
YP_REGISTER_CLASS(tas_exe_eff_gatheritem);
YP_REGISTER_CLASS(tas_exe_eff_dropeatitem);
