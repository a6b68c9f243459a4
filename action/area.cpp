// Meteor showers, bombardment lines, rings of explosions, room attacks, the
// room's items blown up and the thunder bolt.
//
// Draws: each meteor draws its cell when it is made, x before y; the ice
// meteor then draws the damage of the character it lands on and, only when
// it landed on one, rnd(0, 10) for the status; a bombardment draws its point,
// x before y, then rnd(0, 1) for the axis only when the boss stands off both
// axes of the player. The room attacks and the thunder draw nothing of their
// own: their effects draw, in the order they are served.
#include "action/area.h"

#include "action/classes.h"
#include "action/damage_formula.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/status.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/flying.h"

namespace {

// Runs attacks that strike several cells or characters as message-driven state machines over one
// shared record, `area_rec`. A create callback picks the cells or gathers the targets, sets the
// counters and starts the first step; the message callback then starts meteors, explosions or
// effects and kills what reports back. Replies can arrive inside the call that started the work,
// so the order in which counters and flags change around a start matters. `closing` keeps the
// final pause from starting twice, and `answered` limits the parent to one reply. Gathered lists
// belong to the task and are freed at the end or in destroy.
constexpr int white = 0xFFFFFF;

int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
// A frame step of 0 or less counts as 1, so a falling meteor still gains progress on each update
// and cannot hang in the air.
int step_units() { return frame_step > 0 ? frame_step : 1; }

// The low bit of `step` picks one of the two stored directions, which keeps the index at 0 or 1
// whatever the step count.
void facing_of(const chara* c, int* fx, int* fy) {
    const int s = c->step & 1;
    *fx = c->dir[s][0];
    *fy = c->dir[s][1];
}

// The flag goes up before the send because the parent's reply handler runs inside it. A message
// that arrives during or after the reply then finds the action finished, and a second call here
// does nothing.
void answer(tas_task* t, area_rec* r) {
    if (r->answered) return;
    r->answered = 1;
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

// Nulling the pointers lets this run twice: an action frees its lists when it finishes, and
// destroy comes through here again without freeing the same list a second time.
void free_lists(act_blob& b) {
    list_free(b.targets);
    b.targets = nullptr;
    list_free(b.objects);
    b.objects = nullptr;
}

// Covers an action killed halfway, whose lists would otherwise leak.
void destroy(tas_task* t) { free_lists(tas_rec<area_rec>(t)->b); }

// The fire runs as a child of t and reports with msg_bigfire_done, which the meteor and line
// handlers wait for. The `{}` starts its counter at 0.
void big_fire_at(tas_task* t, int x, int y, chara* attacker, const tas_class* centre, const tas_class* other,
                 area_draw_fn draw) {
    bigfire_blob f{};
    f.x = x;
    f.y = y;
    f.attacker = attacker;
    f.centre = centre;
    f.other = other;
    f.draw = draw;
    tas_create(t, &tas_exe_bigfire, tas_state_active, &f, sizeof f);
}

// The blob carries nothing but a cell, so the explosion is not told who caused it. It reports with
// msg_bomb_done.
void bomb_at(tas_task* t, int x, int y) {
    const bomb_blob b{x, y};
    tas_create(t, &tas_exe_bomb, tas_state_active, &b, sizeof b);
}

}  // namespace

// ---- meteor showers ----

int meteor_shower_size(const chara* actor) {
    // The bounds are grown by one cell on each side before the area is taken, and the division
    // drops the remainder. A room with x 3..12 and y 4..11 gives 12 * 10 = 120, 120 / 15 + 1 = 9
    // meteors. The cap starts to bite at a grown area of 450 cells, which would give 31.
    if (!actor) return 1;
    const int r = room_at(actor->x, actor->y);
    if (r < 0) return 1;
    const room& rm = room_table[r];
    const int n = ((rm.x2 + 1) - (rm.x1 - 1) + 1) * ((rm.y2 + 1) - (rm.y1 - 1) + 1) / 15 + 1;
    return n > 30 ? 30 : n;
}

// These counts are the boss's own and ignore the size of the room. They must stay at 1 or more, as
// shower_begin needs.
int boss_meteor_count(int species) {
    switch (species) {
    case 162: return 12;
    case 167: return 8;
    case 168: return 25;
    case 172: return 8;
    case 173: return 10;
    // Only these five cast it; anyone else drops one, so the shower ends.
    default: return 1;
    }
}

namespace {

// `waves` counts meteors still to launch and `pending` those not yet over. `pending` holds the
// full count from the start, so a meteor that answers early cannot bring it to 0 while others are
// still to come. The count must be at least 1: with 0 nothing would be launched, no reply would
// arrive and the shower would not end.
void shower_begin(tas_task* t, int count) {
    act_blob& b = tas_rec<area_rec>(t)->b;
    b.waves = b.pending = count;
    tas_send(nullptr, t, msg_act_begin, nullptr, 0);
}

void meteo_create(tas_task* t) { shower_begin(t, meteor_shower_size(tas_rec<area_rec>(t)->b.actor)); }

// An actor without a species row is looked up as -1, which falls to the default of one meteor.
void meteo_boss_create(tas_task* t) {
    const monster_def* def = chara_species(tas_rec<area_rec>(t)->b.actor);
    shower_begin(t, boss_meteor_count(def ? def->id : -1));
}

// One meteor every ten frames; the shower ends five frames after the last
// has landed.
void shower_message(tas_msg* m) {
    // A launch and the pause after it alternate through msg_act_step, while landings arrive
    // independently as msg_action_done. Meteors therefore overlap in the air, since a launch does
    // not wait for the previous one to land.
    tas_task* t = m->target;
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    if (r->answered) return;
    switch (m->type) {
    case msg_act_step:
        tas_kill(m->sender);
        [[fallthrough]];
    case msg_act_begin:
        if (b.waves <= 0) break;
        // For a shower the effect field holds an action class, the single meteor, so it goes to
        // act_start and the meteor itself gets no effect.
        act_start(t, b.actor, b.effect, nullptr);
        // This must come before the wait. Out of view the wait lasts 0 frames and answers inside
        // wait_start, so the next launch runs nested in this one and has to see the lowered count.
        b.waves -= 1;
        if (b.waves > 0) wait_start(t, view_delay(10, b.actor), msg_act_step);
        break;
    case msg_action_done:
        tas_kill(m->sender);
        b.pending -= 1;
        if (b.pending == 0 && !r->closing) {
            r->closing = 1;
            // The pause reports as msg_effect_done, a type the meteors do not send, so its end
            // cannot be mistaken for a landing.
            wait_start(t, view_delay(5, b.actor), msg_effect_done);
        }
        break;
    case msg_effect_done:
        tas_kill(m->sender);
        answer(t, r);
        break;
    default: break;
    }
}

// ---- one meteor ----

enum class meteor_kind { fire, dark, dark_near_player, ice };

// Where it falls: onto the actor's room grown by one (the 3 x 3 square
// round it in a corridor), or near the player; x is drawn before y.
template <meteor_kind kind>
void meteor_create(tas_task* t) {
    // (x, y) is the landing cell. The flight starts ten cells before it and `range` counts the
    // same ten moves, so the two numbers must change together. A fire meteor due at (20, 15)
    // starts at (10, 5) and steps by (1, 1); an ice meteor for the same cell starts at (20, 5) and
    // steps by (0, 1).
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    se_play(se_throw);
    int x, y;
    if constexpr (kind == meteor_kind::fire || kind == meteor_kind::dark) {
        const chara* a = b.actor;
        const int ax = a ? a->x : 0, ay = a ? a->y : 0;
        const int room_no = a ? room_at(ax, ay) : -1;
        if (room_no >= 0) {
            // Growing the room by one lets a meteor come down on the surrounding wall cells too.
            const room& rm = room_table[room_no];
            x = rnd(rm.x1 - 1, rm.x2 + 1);
            y = rnd(rm.y1 - 1, rm.y2 + 1);
        } else {
            x = rnd(ax - 1, ax + 1);
            y = rnd(ay - 1, ay + 1);
        }
    } else {
        // This spans 13 x 9 cells centred on the player, wherever the actor stands and whatever
        // walls lie between.
        const int px = player ? player->x : 0, py = player ? player->y : 0;
        x = rnd(px - 6, px + 6);
        y = rnd(py - 4, py + 4);
    }
    flight_record& f = b.flight;
    if constexpr (kind == meteor_kind::ice) {
        // Ice falls straight down.
        f.cur_x = x;
        f.cur_y = y - 10;
        f.step_dx = 0;
    } else {
        f.cur_x = x - 10;
        f.cur_y = y - 10;
        f.step_dx = 1;
    }
    f.step_dy = 1;
    f.progress = 0;
    f.reflected = 0;
    b.range = 10;
    // Both dark kinds fall through to the last picture. The screen task follows the record inside
    // the blob, which is why it is given the address of b.flight and not of a local.
    const tas_class* picture = kind == meteor_kind::fire   ? &tas_scr_flyobject_fire2
                               : kind == meteor_kind::ice  ? &tas_scr_flyobject_icemeteo
                                                           : &tas_scr_flyobject_darkfire;
    flyobject_start(t, picture, &f);
}

// Ten cells down; meteors pass over walls and never hurry out of view.
void meteor_update(tas_task* t) {
    // At a frame step of 1 the object gains 16 per update, so a cell takes 4 updates and the whole
    // fall 40.
    act_blob& b = tas_rec<area_rec>(t)->b;
    // Set on landing, this keeps later updates from moving the object while its fire still burns.
    if (b.started) return;
    flight_record& f = b.flight;
    f.progress += 16 * step_units();
    if (f.progress < 64) return;
    // Progress beyond 64 is dropped, so an update moves the meteor by one cell at most, even with
    // a large frame step.
    f.progress = 0;
    f.cur_x += f.step_dx;
    f.cur_y += f.step_dy;
    b.range -= 1;
    if (b.range > 0) return;
    b.started = 1;
    // The task names itself as sender, so the handler of this message must not kill its sender as
    // the other branches do.
    tas_send(t, t, msg_flight_stopped, nullptr, 0);
}

template <meteor_kind kind>
void meteor_message(tas_msg* m) {
    // Fire and dark meteors start a big fire on landing and answer when it reports back. Ice does
    // its damage here and answers at once, since it leaves no child to wait for.
    tas_task* t = m->target;
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    if (r->answered) return;
    if (m->type == msg_flight_stopped) {
        tas_pause(t);
        const int x = b.flight.cur_x, y = b.flight.cur_y;
        if constexpr (kind == meteor_kind::fire) {
            big_fire_at(t, x, y, b.actor, &tas_exe_eff_bigfire_center, &tas_exe_eff_bigfire_other, fx_leffect2);
        } else if constexpr (kind == meteor_kind::ice) {
            se_play(se_break);
            fx_debris(x, y);
            // Never its own caster, even on the caster's cell.
            chara* c = chara_at(x, y, nullptr);
            if (c && c != b.actor) {
                // Damage is calculated before the status is drawn; swapping the two would change
                // the order in which random numbers are used.
                const int amount = calc_damage(b.actor, c, dmg_thunder);
                chara_damage(b.actor, c, amount, false);
                static constexpr int statuses[5] = {ab_paralysis, ab_confusion, ab_poison, ab_skill_sealed,
                                                    ab_ability_sealed};
                // Eleven outcomes are possible and 0 to 4 index the table, so a status comes up 5
                // times in 11. The draw is made even if the damage killed the target, which keeps
                // the number of draws independent of that.
                const int pick = rnd(0, 10);
                // The dead are given nothing.
                if (pick < 5 && !c->dead) status_apply(b.actor, c, statuses[pick], 5);
            }
            answer(t, r);
        } else {
            big_fire_at(t, x, y, b.actor, &tas_exe_eff_darkbigfire_center, &tas_exe_eff_darkbigfire_other,
                        fx_leffect3);
        }
    } else if (m->type == msg_bigfire_done) {
        tas_kill(m->sender);
        answer(t, r);
    }
}

// ---- bombardment lines ----

bool near_player(int x, int y) {
    // An 11 x 9 box centred on the player. Without a player it is false, so a line neither backs
    // up nor goes on after its first blast.
    if (!player) return false;
    return x >= player->x - 5 && x <= player->x + 5 && y >= player->y - 4 && y <= player->y + 4;
}

// The drawn point decides which row or column the line runs along, and the side the actor stands
// on decides its direction. Suppose the player is at (20, 20), the actor is due west and the point
// drawn is (21, 19). The point backs up to (14, 19), and blasts follow at x = 14, 16, 18, 20, 22
// and 24; 26 is outside the box and ends the line.
template <bool dark>
void line_create(tas_task* t) {
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    const int px = player ? player->x : 0, py = player ? player->y : 0;
    const int reach = dark ? 2 : 3;
    b.point_x = rnd(px - reach, px + reach);
    b.point_y = rnd(py - 2, py + 2);
    const int ax = b.actor ? b.actor->x : px, ay = b.actor ? b.actor->y : py;
    int dx = sign(px - ax), dy = sign(py - ay);
    if (dx != 0 && dy != 0) {
        if (rnd(0, 1) == 1)
            dy = 0;
        else
            dx = 0;
    } else if (dx == 0 && dy == 0) {
        // Some direction is required here: with (0, 0) the loop below would not move the point and
        // would run forever.
        dx = 1;
    }
    b.line_dx = dx;
    b.line_dy = dy;
    // Back to the first cell off the screen round the player.
    while (near_player(b.point_x, b.point_y)) {
        b.point_x -= dx;
        b.point_y -= dy;
    }
    fx_blade_sparks(b.point_x, b.point_y, dx, dy, dark ? 0x000000 : 0x800000);
    se_play(se_swing);
    // This warning pause is a fixed 32 frame units and does not go through view_delay, so it lasts
    // even when the actor is out of view.
    wait_start(t, 32, msg_act_step);
}

template <bool dark>
void line_message(tas_msg* m) {
    // One blast is outstanding at a time, so no counter is needed: a blast ends, the point moves,
    // and the line either waits for the next blast or answers.
    tas_task* t = m->target;
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    if (r->answered) return;
    switch (m->type) {
    case msg_act_step:
        tas_kill(m->sender);
        if (dark)
            big_fire_at(t, b.point_x, b.point_y, b.actor, &tas_exe_eff_darkbigfire_center,
                        &tas_exe_eff_darkbigfire_other, fx_leffect3);
        else
            bomb_at(t, b.point_x, b.point_y);
        break;
    case msg_bomb_done:
    case msg_bigfire_done:
        tas_kill(m->sender);
        // The box is tested after the move, which is why the first blast may lie outside it while
        // a later one may not.
        b.point_x += 2 * b.line_dx;
        b.point_y += 2 * b.line_dy;
        if (near_player(b.point_x, b.point_y))
            wait_start(t, view_delay(1, b.actor), msg_act_step);
        else
            answer(t, r);
        break;
    default: break;
    }
}

// ---- the ring of explosions ----

constexpr int ring_dirs[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

void chain_create(tas_task* t) {
    act_blob& b = tas_rec<area_rec>(t)->b;
    // Seven rings of eight explosions make 56. Setting the total in advance means that bombs
    // answering while later rings are still to come cannot end the action.
    b.pending = 56;
    b.waves = 7;
    tas_send(nullptr, t, msg_act_begin, nullptr, 0);
}

void chain_message(tas_msg* m) {
    tas_task* t = m->target;
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    if (r->answered) return;
    switch (m->type) {
    case msg_act_step:
        tas_kill(m->sender);
        [[fallthrough]];
    case msg_act_begin: {
        // With nobody to ring round, there is nothing to wait for.
        if (!b.actor) {
            answer(t, r);
            break;
        }
        if (b.waves <= 0) break;
        // The first ring lies on the actor's own cell, eight times over.
        const int d = 7 - b.waves;
        // The actor's cell is read again for each ring, so a ring is centred on where the actor
        // stands at that moment. The distance runs from 0 with `waves` at 7 to 6 with `waves` at
        // 1.
        const int ax = b.actor->x, ay = b.actor->y;
        for (const auto& dir : ring_dirs) bomb_at(t, ax + d * dir[0], ay + d * dir[1]);
        // Lowered before the wait, because a wait of 0 frames sets off the next ring inside
        // wait_start and that ring takes its distance from `waves`.
        b.waves -= 1;
        if (b.waves > 0) wait_start(t, view_delay(5, b.actor), msg_act_step);
        break;
    }
    case msg_bomb_done:
        tas_kill(m->sender);
        b.pending -= 1;
        if (b.pending == 0 && !r->closing) {
            r->closing = 1;
            wait_start(t, view_delay(5, b.actor), msg_effect_done);
        }
        break;
    case msg_effect_done:
        tas_kill(m->sender);
        answer(t, r);
        break;
    default: break;
    }
}

// ---- room attacks, one target at a time ----

enum class room_who { others, all_but_player, everyone };

// The argument to shop_keeper_hostile selects which of the two keepers is asked about. A character
// without a species row is not a keeper and can be hit.
bool peaceful_keeper(const chara* c) {
    const monster_def* def = chara_species(c);
    if (!def) return false;
    if (def->id == mon_shopkeeper) return !shop_keeper_hostile(0);
    if (def->id == mon_shop_sister) return !shop_keeper_hostile(1);
    return false;
}

// Targets are fixed here, before the first effect, so whoever enters the room during the attack is
// not struck. `pending` equals the length of the list. With no actor the list stays empty and the
// action goes straight to its closing pause.
template <room_who who>
void room_create(tas_task* t) {
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    b.targets = list_new_default();
    b.started = 0;
    b.pending = 0;
    chara* a = b.actor;
    for (int i = 0; a && i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        // The dead, still listed until the turn ends, are left out.
        if (!c || c->dead || !chara_in_area(a, c->x, c->y)) continue;
        if constexpr (who == room_who::others) {
            if (c == a || peaceful_keeper(c)) continue;
        } else if constexpr (who == room_who::all_but_player) {
            if (c == player) continue;
        }
        list_append(b.targets, c);
        b.pending += 1;
    }
    // The sender is null because no wait lies behind this first step.
    tas_send(nullptr, t, msg_act_step, nullptr, 0);
}

// The next target, the last gathered first; a reflector turns the attack
// back on the actor.
void room_next(tas_task* t, area_rec* r) {
    act_blob& b = r->b;
    // An empty list gets here on the first step. With three targets `pending` goes 3, 2, 1, 0 as
    // they are served, and the call after the third one's pause closes the attack.
    if (b.started && b.pending <= 0) {
        if (r->closing) return;
        r->closing = 1;
        wait_start(t, view_delay(5, b.actor), msg_room_attack_end);
        return;
    }
    // Counted before the effect starts: the effect may reply inside eff_start, and with a pause of
    // 0 frames this function is then entered again before that call returns.
    b.pending -= 1;
    int fx = 0, fy = 0;
    if (b.actor) facing_of(b.actor, &fx, &fy);
    // A non-null object list marks the room object action, whose effects take the actor as target
    // and the item as extra.
    if (b.objects) {
        floor_object* o = static_cast<floor_object*>(list_pop_last(b.objects));
        eff_start(t, b.effect, b.actor, b.actor, o, msg_room_effect_done, fx, fy);
        return;
    }
    chara* target = static_cast<chara*>(list_pop_last(b.targets));
    // A target killed since the gathering does not reflect; it goes on to eff_start, which replies
    // at once for the dead.
    if (target && !target->dead && target->ability[ab_reflect] != 0) {
        fx_barrier_flash(target->x, target->y, white);
        se_play(se_reflect);
        chara_wake(b.actor);
        // The actor's own reflection is not looked at, so an attack is turned back once and cannot
        // bounce between two reflectors. The direction passed on stays the actor's facing.
        target = b.actor;
    }
    eff_start(t, b.effect, b.actor, target, nullptr, msg_room_effect_done, fx, fy);
}

void room_message(tas_msg* m) {
    tas_task* t = m->target;
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    if (r->answered) return;
    // The cycle for one target is effect, msg_room_effect_done, pause, msg_effect_done, next
    // target. The thunder bolt uses these two types the other way round, so a handler cannot be
    // copied from one to the other as it stands.
    switch (m->type) {
    case msg_act_step:
        b.started = 1;
        room_next(t, r);
        break;
    case msg_effect_done:
        tas_kill(m->sender);
        room_next(t, r);
        break;
    case msg_room_effect_done:
        tas_kill(m->sender);
        wait_start(t, view_delay(10, b.actor), msg_effect_done);
        break;
    case msg_room_attack_end:
        tas_kill(m->sender);
        free_lists(b);
        answer(t, r);
        break;
    default: break;
    }
}

// Every item lying in the room is aimed at the reader, as the extra object
// of its effect.
void room_object_create(tas_task* t) {
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    b.objects = list_new_default();
    b.started = 0;
    b.pending = 0;
    for (int i = 0; b.actor && i < list_count(floor_object_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        // Objects that are not items, and items of the special category, are left alone and not
        // counted.
        if (!o || o->kind != obj_item || object_category(o) == cat_special) continue;
        if (!chara_in_area(b.actor, o->x, o->y)) continue;
        list_append(b.objects, o);
        b.pending += 1;
    }
    tas_send(nullptr, t, msg_act_step, nullptr, 0);
}

// ---- the thunder bolt ----

void thunder_create(tas_task* t) {
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    b.targets = list_new_default();
    b.started = 0;
    b.pending = 0;
    chara* a = b.actor;
    if (!a) {
        // The empty list still has to pass through the message handler, which closes the action
        // and answers the parent.
        tas_send(t, t, msg_act_step, nullptr, 0);
        return;
    }
    int fx, fy;
    facing_of(a, &fx, &fy);
    int x = a->x, y = a->y;
    // Up to the wall, water or not; a bolt with no direction stays on its
    // caster's cell.
    if (fx != 0 || fy != 0) {
        // A wall is the one way out of this loop. The position moves before it is tested, so the
        // caster is not among the targets, and characters do not stop the bolt: each one on the
        // line is added, nearest first. (x, y) ends on the wall cell, where the debris and the
        // lightning end.
        do {
            x += fx;
            y += fy;
            if (terrain_is_wall(terrain_at(x, y))) break;
            if (chara* c = chara_at(x, y, nullptr)) {
                list_append(b.targets, c);
                b.pending += 1;
            }
        } while (true);
    }
    fx_debris(x, y);
    se_play(se_thunder);
    fx_lightning(a->x, a->y, fx, fy, x, y);
    // The sender is the task itself, so the step case in thunder_message leaves its sender alive.
    tas_send(t, t, msg_act_step, nullptr, 0);
}

void thunder_check(tas_task* t, area_rec* r) {
    act_blob& b = r->b;
    // `started` holds this back while effects are still being started. If the last target's effect
    // replies at once, `pending` reaches 0 inside the loop, and freeing the list there would pull
    // it from under the loop.
    if (!b.started || b.pending > 0 || r->closing) return;
    r->closing = 1;
    free_lists(b);
    wait_start(t, view_delay(5, b.actor), msg_room_effect_done);
}

void thunder_message(tas_msg* m) {
    tas_task* t = m->target;
    area_rec* r = tas_rec<area_rec>(t);
    act_blob& b = r->b;
    if (r->answered) return;
    switch (m->type) {
    case msg_act_step: {
        if (b.started) break;
        int fx = 0, fy = 0;
        if (b.actor) facing_of(b.actor, &fx, &fy);
        for (int i = 0; b.targets && i < list_count(b.targets); ++i) {
            chara* c = static_cast<chara*>(list_get(b.targets, i));
            // Effects start together without pauses, unlike the room attacks. `pending` already
            // holds the number of targets from the create callback.
            eff_start(t, b.effect, b.actor, c, nullptr, msg_effect_done, fx, fy);
        }
        // Raised after the loop and followed by a check, because the replies may have come already
        // and no later message would then close the action.
        b.started = 1;
        thunder_check(t, r);
        break;
    }
    case msg_effect_done:
        tas_kill(m->sender);
        b.pending -= 1;
        thunder_check(t, r);
        break;
    case msg_room_effect_done:
        tas_kill(m->sender);
        answer(t, r);
        break;
    default: break;
    }
}

}  // namespace

// The string form of the identifier becomes the class name, so renaming a class here also changes
// the name it carries. The shared destroy and record size hold for classes whose record is exactly
// an `area_rec`.
#define YP_AREA(cls, create, update, message)                                                        \
    const tas_class cls = {kind_work, create, update, destroy, message, #cls, sizeof(area_rec)}; \
    YP_REGISTER_CLASS(cls)

// The two showers differ in how they count their meteors and share the handler. Their update is
// null because waits and replies drive them; the single meteors below need one to fall.
YP_AREA(tas_exe_act_meteo, meteo_create, nullptr, shower_message);
YP_AREA(tas_exe_act_meteo_boss, meteo_boss_create, nullptr, shower_message);
YP_AREA(tas_exe_act_meteo_one, meteor_create<meteor_kind::fire>, meteor_update, meteor_message<meteor_kind::fire>);
YP_AREA(tas_exe_act_darkmeteo_one, meteor_create<meteor_kind::dark>, meteor_update,
        meteor_message<meteor_kind::dark>);
YP_AREA(tas_exe_act_darkmeteo2_one, meteor_create<meteor_kind::dark_near_player>, meteor_update,
        meteor_message<meteor_kind::dark_near_player>);
YP_AREA(tas_exe_act_icemeteo_one, meteor_create<meteor_kind::ice>, meteor_update, meteor_message<meteor_kind::ice>);
YP_AREA(tas_exe_act_bakuenken, line_create<false>, nullptr, line_message<false>);
YP_AREA(tas_exe_act_anenken, line_create<true>, nullptr, line_message<true>);
YP_AREA(tas_exe_act_bomb_chain, chain_create, nullptr, chain_message);
// Four gatherers share room_message, so a change to its cycle affects the room object action as
// well.
YP_AREA(tas_exe_act_roomatack, room_create<room_who::others>, nullptr, room_message);
YP_AREA(tas_exe_act_nomychara_roomatack, room_create<room_who::all_but_player>, nullptr, room_message);
YP_AREA(tas_exe_act_hakai_sc_roomatack, room_create<room_who::everyone>, nullptr, room_message);
YP_AREA(tas_exe_act_room_object, room_object_create, nullptr, room_message);
YP_AREA(tas_exe_act_thunder, thunder_create, nullptr, thunder_message);
