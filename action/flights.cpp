// Flights in a straight line from the actor, the monsters' shots and
// throws, and the arc throw.
//
// Draws: a thrown item, an arrow or an arc draws one miss roll, rnd(0, 19),
// for each character it reaches (none under the sure shot, none for a
// catch); a dropped item draws its placement; the random arrow and the
// stat-down grass draw their kind before the item is made, and a new arrow
// then draws its count as every new arrow does. Whatever the effects draw
// comes as each is started. Choosing the free throw's target draws nothing.
#include "action/flights.h"

#include <cmath>

#include "action/classes.h"
#include "action/wall_line.h"
#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/monster_plan.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/flying.h"
#include "screen/log_window.h"

namespace {

constexpr int white = 0xFFFFFF;

int step_units() { return frame_step > 0 ? frame_step : 1; }

void facing_of(const chara* c, int* fx, int* fy) {
    const int s = c->step & 1;
    *fx = c->dir[s][0];
    *fy = c->dir[s][1];
}

void answer(tas_task* t, flight_rec* r) {
    if (r->answered) return;
    r->answered = 1;
    tas_send(t, t->parent, msg_action_done, nullptr, 0);
}

void free_item(act_blob& b) {
    floor_object_free(b.item);
    b.item = nullptr;
}

// The object comes down where the flight stopped, or on the nearest free
// floor cell.
void drop_item(act_blob& b, int x, int y) {
    if (b.item) floor_object_place_near(b.item, x, y);
    b.item = nullptr;
}

// Stops the flight and tells the action so, naming it as sender.
void stop(tas_task* t, act_blob& b, int type) {
    b.started = 1;
    tas_send(t, t, type, nullptr, 0);
}

// A thrown item or arrow misses when rnd(0, 19) <= the target's evasion + 1
// (no cap, unlike a blow); the sure shot draws nothing.
bool missile_misses(const chara* actor, const chara* target) {
    if (actor && actor->ability[ab_sure_shot] != 0) return false;
    const int roll = rnd(0, 19);
    return roll <= target->ability[ab_evasion] + 1;
}

// Only monsters catch: a player with the ability is reached like anyone.
bool catches(const chara* c) {
    const monster_ext* me = chara_mext(c);
    const monster_def* def = chara_species(c);
    return me && def && c->ability[ab_catch_missiles] != 0 && me->caught < def->catch_max;
}

// ---- set-up ----

// The flight starts on the actor's cell, going the way it faces, and makes
// its picture. An actor-less flight has nowhere to start: it stops at once.
bool flight_setup(tas_task* t, const tas_class* picture) {
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    if (!b.actor) {
        b.started = 1;
        free_item(b);
        answer(t, r);
        return false;
    }
    b.flight.cur_x = b.actor->x;
    b.flight.cur_y = b.actor->y;
    facing_of(b.actor, &b.flight.step_dx, &b.flight.step_dy);
    b.flight.progress = 0;
    b.flight.reflected = 0;
    flyobject_start(t, picture, &b.flight);
    return true;
}

// ---- the four ways of flying ----

enum class flight_way { projectile, magic_arrow, item, piercing };

// One cell on. A step of (0, 0) would never reach a wall: such a flight
// stops where it is.
template <flight_way way>
void flight_move(tas_task* t, act_blob& b) {
    flight_record& f = b.flight;
    if (f.step_dx == 0 && f.step_dy == 0) {
        stop(t, b, msg_flight_stopped);
        return;
    }
    f.cur_x += f.step_dx;
    f.cur_y += f.step_dy;
    if constexpr (way == flight_way::projectile || way == flight_way::magic_arrow) {
        if (terrain_is_wall(terrain_at(f.cur_x, f.cur_y))) {
            stop(t, b, msg_flight_stopped);
            return;
        }
    }
    chara* c = chara_at(f.cur_x, f.cur_y, nullptr);
    if (c) {
        b.target = c;
        if constexpr (way == flight_way::projectile || way == flight_way::magic_arrow) {
            stop(t, b, msg_flight_hit);
        } else if constexpr (way == flight_way::item) {
            if (catches(c)) {
                stop(t, b, msg_flight_caught);
            } else if (missile_misses(b.actor, c)) {
                fx_damage_number(c->x, c->y, damage_miss);
                stop(t, b, msg_flight_stopped);
            } else {
                stop(t, b, msg_flight_hit);
            }
        } else {
            // The piercing arrow flies on through whatever it meets.
            if (missile_misses(b.actor, c))
                fx_damage_number(c->x, c->y, damage_miss);
            else
                tas_send(t, t, msg_flight_hit, nullptr, 0);
        }
        return;
    }
    if constexpr (way != flight_way::projectile) {
        b.range -= 1;
        if (b.range <= 0) stop(t, b, msg_flight_stopped);
    }
}

// Every frame the object crosses a quarter of a cell per frame unit; out of
// the sight box it goes on in the same frame until the flight stops or the
// action pauses or ends.
template <flight_way way>
void flight_update(tas_task* t) {
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    flight_record& f = b.flight;
    while (!b.started && t->state == tas_state_active) {
        if constexpr (way == flight_way::item || way == flight_way::piercing) {
            // A thrown object never enters a wall: it drops in front of it.
            if (f.progress == 0 && terrain_is_wall(terrain_at(f.cur_x + f.step_dx, f.cur_y + f.step_dy))) {
                stop(t, b, msg_flight_stopped);
                break;
            }
        }
        f.progress += 16 * step_units();
        if (f.progress >= 64) {
            f.progress = 0;
            flight_move<way>(t, b);
        }
        if (in_sight_box(f.cur_x, f.cur_y)) break;
    }
}

// ---- what the flights do when they stop ----

// Waits out the closing pause, then answers.
void pause_then_answer(tas_msg* m) {
    tas_task* t = m->target;
    flight_rec* r = tas_rec<flight_rec>(t);
    if (m->type == msg_effect_done) {
        tas_kill(m->sender);
        wait_start(t, view_delay(5, r->b.actor), msg_room_effect_done);
    } else if (m->type == msg_room_effect_done) {
        tas_kill(m->sender);
        answer(t, r);
    }
}

// The hit of a projectile: a reflecting target turns it back once, and it
// flies on toward the actor; otherwise the effect starts on the target.
// True when the flight goes on.
bool projectile_reflects(act_blob& b) {
    chara* target = b.target;
    if (!target || target->ability[ab_reflect] == 0 || b.flight.reflected) return false;
    b.flight.reflected = 1;
    fx_barrier_flash(target->x, target->y, white);
    b.flight.step_dx = -b.flight.step_dx;
    b.flight.step_dy = -b.flight.step_dy;
    se_play(se_reflect);
    chara_wake(target);
    b.started = 0;
    return true;
}

void projectile_hit(tas_task* t, act_blob& b) {
    tas_pause(t);
    eff_start(t, b.effect, b.actor, b.target, nullptr, msg_effect_done, b.flight.step_dx, b.flight.step_dy);
}

void projectile_message(tas_msg* m) {
    tas_task* t = m->target;
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    switch (m->type) {
    case msg_flight_hit:
        if (!projectile_reflects(b)) projectile_hit(t, b);
        break;
    case msg_flight_stopped: answer(t, r); break;
    default: pause_then_answer(m); break;
    }
}

void magicarrow_message(tas_msg* m) {
    tas_task* t = m->target;
    flight_rec* r = tas_rec<flight_rec>(t);
    switch (m->type) {
    case msg_flight_hit: projectile_hit(t, r->b); break;
    case msg_flight_stopped: answer(t, r); break;
    default: pause_then_answer(m); break;
    }
}

// The wall-breaking spell carves the wall it meets, from the last open cell
// on.
void breakwall_message(tas_msg* m) {
    tas_task* t = m->target;
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    switch (m->type) {
    case msg_flight_hit:
        if (!projectile_reflects(b)) projectile_hit(t, b);
        break;
    case msg_flight_stopped: {
        const flight_record& f = b.flight;
        eff_break_wall_line(f.cur_x - f.step_dx, f.cur_y - f.step_dy, f.step_dx, f.step_dy);
        answer(t, r);
        break;
    }
    default: pause_then_answer(m); break;
    }
}

// A burst where the flight stops, with the actor as the fire's source (it
// never burns its own source).
void burst_here(tas_task* t, act_blob& b, const tas_class* centre, const tas_class* other, area_draw_fn draw) {
    bigfire_blob f{};
    f.x = b.flight.cur_x;
    f.y = b.flight.cur_y;
    f.attacker = b.actor;
    f.centre = centre;
    f.other = other;
    f.draw = draw;
    tas_create(t, &tas_exe_bigfire, tas_state_active, &f, sizeof f);
}

// The fire barn bursts at the character it reaches or on the wall cell it
// enters; its own effect class is never used.
void firebarn_message(tas_msg* m) {
    tas_task* t = m->target;
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    switch (m->type) {
    case msg_flight_hit:
        if (projectile_reflects(b)) break;
        [[fallthrough]];
    case msg_flight_stopped:
        tas_pause(t);
        burst_here(t, b, &tas_exe_eff_bigfire_center, &tas_exe_eff_bigfire_other, fx_leffect2);
        break;
    case msg_bigfire_done:
        tas_kill(m->sender);
        answer(t, r);
        break;
    default: break;
    }
}

// A catcher swallows the object; the closing pause follows as after a hit.
void item_caught(tas_task* t, act_blob& b) {
    tas_pause(t);
    floor_object* o = b.item;
    b.item = nullptr;
    monster_bag_put(b.target, o);
    tas_send(nullptr, t, msg_effect_done, nullptr, 0);
}

void item_message(tas_msg* m) {
    tas_task* t = m->target;
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    switch (m->type) {
    case msg_flight_stopped:
        drop_item(b, b.flight.cur_x, b.flight.cur_y);
        answer(t, r);
        break;
    case msg_flight_hit:
        tas_pause(t);
        if (object_category(b.item) == cat_grass) item_identify(b.item);
        eff_start(t, b.effect, b.actor, b.target, nullptr, msg_effect_done, b.flight.step_dx, b.flight.step_dy);
        free_item(b);
        break;
    case msg_flight_caught: item_caught(t, b); break;
    default: pause_then_answer(m); break;
    }
}

// A fire arrow bursts where it stops, hit or miss.
void firearrow_message(tas_msg* m) {
    tas_task* t = m->target;
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    switch (m->type) {
    case msg_flight_stopped:
    case msg_flight_hit:
        tas_pause(t);
        free_item(b);
        burst_here(t, b, &tas_exe_eff_firearrow_center_arrow, &tas_exe_eff_firearrow_other_arrow, fx_leffect2);
        break;
    case msg_flight_caught: item_caught(t, b); break;
    case msg_bigfire_done:
        tas_kill(m->sender);
        answer(t, r);
        break;
    default: pause_then_answer(m); break;
    }
}

// The piercing arrow starts its effect on everyone it hits and flies on; it
// answers once it has stopped and every effect it started has answered.
void piercing_message(tas_msg* m) {
    tas_task* t = m->target;
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    switch (m->type) {
    case msg_flight_hit:
        b.pending += 1;
        eff_start(t, b.effect, b.actor, b.target, nullptr, msg_effect_done, b.flight.step_dx, b.flight.step_dy);
        break;
    case msg_effect_done:
        tas_kill(m->sender);
        b.pending -= 1;
        if (b.started && b.pending <= 0) answer(t, r);
        break;
    case msg_flight_stopped:
        // It never drops.
        free_item(b);
        if (b.pending <= 0) answer(t, r);
        break;
    default: break;
    }
}

// ---- create callbacks ----

void fireball1_create(tas_task* t) { flight_setup(t, &tas_scr_flyobject_fire1); }
void fireball2_create(tas_task* t) { flight_setup(t, &tas_scr_flyobject_fire2); }
void fireball3_create(tas_task* t) { flight_setup(t, &tas_scr_flyobject_fire3); }
void darkfire_create(tas_task* t) { flight_setup(t, &tas_scr_flyobject_darkfire); }
void spell_create(tas_task* t) { flight_setup(t, &tas_scr_flyobject_spell); }
void firebarn_create(tas_task* t) { flight_setup(t, &tas_scr_flyobject_fire2); }

void magicarrow_create(tas_task* t) {
    act_blob& b = tas_rec<flight_rec>(t)->b;
    if (b.actor) {
        int fx, fy;
        facing_of(b.actor, &fx, &fy);
        b.flight.picture = 1797 + delta_to_dir({fx, fy});
        b.range = b.actor->ability[ab_range_up] * 8 + 8;
    }
    se_play(se_throw);
    flight_setup(t, &tas_scr_magicarrow_item);
}

void itemthrow_create(tas_task* t) {
    se_play(se_throw);
    flight_setup(t, &tas_scr_flyobject_item);
}
void firearrow_create(tas_task* t) {
    se_play(se_throw);
    flight_setup(t, &tas_scr_firearrow_item);
}

// An item knocked out of someone's hands: its starter has put it on its
// cell and given it its picture and range; it flies the way the actor faces.
void fukitobasi_create(tas_task* t) {
    flight_rec* r = tas_rec<flight_rec>(t);
    act_blob& b = r->b;
    se_play(se_throw);
    if (!b.actor) {
        b.started = 1;
        drop_item(b, b.flight.cur_x, b.flight.cur_y);
        answer(t, r);
        return;
    }
    facing_of(b.actor, &b.flight.step_dx, &b.flight.step_dy);
    b.flight.progress = 0;
    b.flight.reflected = 0;
    flyobject_start(t, &tas_scr_flyobject_item, &b.flight);
}

// ---- the monsters' shots and throws ----

// The small action's one rule: the flight or attack it started answers 15,
// and so does the action.
void relay_message(tas_msg* m) {
    if (m->type != msg_action_done) return;
    tas_kill(m->sender);
    answer(m->target, tas_rec<flight_rec>(m->target));
}

void shoot_new_arrow(tas_task* t, int kind) {
    flight_rec* r = tas_rec<flight_rec>(t);
    chara* actor = r->b.actor;
    floor_object* arrow = item_object_new(kind);
    if (item_instance* it = object_item(arrow)) it->value = 1;
    if (arrow) arrow->known = 1;
    const int before = list_count(t->children);
    if (actor && arrow) act_shoot_arrow_start(t, arrow, actor);
    if (list_count(t->children) == before && !r->answered) {
        // Nothing flew.
        floor_object_free(arrow);
        answer(t, r);
    }
}

void randamarrow_create(tas_task* t) {
    // Any arrow but the fire arrow.
    const int kind = rnd(0, 4);
    shoot_new_arrow(t, kind + item_arrow_first);
}
void normalarrow_create(tas_task* t) { shoot_new_arrow(t, 160); }
void silverarrow_create(tas_task* t) { shoot_new_arrow(t, 161); }
void statusarrow_create(tas_task* t) { shoot_new_arrow(t, 162); }
void pentarrow_create(tas_task* t) { shoot_new_arrow(t, 163); }
void ironarrow_create(tas_task* t) { shoot_new_arrow(t, 164); }
void firearrow_enemy_create(tas_task* t) { shoot_new_arrow(t, 165); }

void throw_object(tas_task* t, floor_object* o) {
    flight_rec* r = tas_rec<flight_rec>(t);
    o->known = 1;
    act_throw_item_start(t, o, r->b.actor, anim_first_graphic(o->anim));
}

// The last of a monster's carried items, taken off its list; null for none.
floor_object* take_last_carried(chara* c) {
    monster_ext* me = chara_mext(c);
    if (!me || !me->items || list_count(me->items) == 0) return nullptr;
    return static_cast<floor_object*>(list_pop_last(me->items));
}

// A monster with nothing to throw gets back what its special skill cost
// and strikes instead.
void strike_instead(tas_task* t, chara* actor) {
    if (const monster_def* def = chara_species(actor)) {
        if (const skill_def* s = skill_row(def->special_skill)) {
            actor->mp += s->mp_cost;
            chara_clamp(actor);
        }
    }
    act_start(t, actor, &tas_exe_act_atnormal, &tas_exe_eff_normalat);
}

void gather_throw_create(tas_task* t) {
    flight_rec* r = tas_rec<flight_rec>(t);
    chara* actor = r->b.actor;
    if (!actor) {
        answer(t, r);
        return;
    }
    if (floor_object* o = take_last_carried(actor))
        throw_object(t, o);
    else
        strike_instead(t, actor);
}

void pick_throw_create(tas_task* t) {
    flight_rec* r = tas_rec<flight_rec>(t);
    chara* actor = r->b.actor;
    if (!actor) {
        answer(t, r);
        return;
    }
    if (floor_object* o = take_last_carried(actor))
        throw_object(t, o);
    else
        act_start(t, actor, &tas_exe_act_skill_front, &tas_exe_eff_pickitem);
}

void downgrass_create(tas_task* t) {
    flight_rec* r = tas_rec<flight_rec>(t);
    // 力低下の草 .. ＭＰ低下の草
    const int kind = rnd(0, 4);
    floor_object* o = item_object_new(kind);
    if (!o || !r->b.actor) {
        floor_object_free(o);
        answer(t, r);
        return;
    }
    throw_object(t, o);
}

// ---- the arc throw ----

constexpr double full_turn = 6.283184;

// The eight facings clockwise from up-left.
constexpr int facing_order[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

int facing_index(int fx, int fy) {
    for (int i = 0; i < 8; ++i)
        if (facing_order[i][0] == fx && facing_order[i][1] == fy) return i;
    return -1;
}

}  // namespace

bool throw_cone_holds(int fx, int fy, int dx, int dy) {
    const int i = facing_index(fx, fy);
    if (i < 0) return false;
    const int* before = facing_order[(i + 7) % 8];
    const int* after = facing_order[(i + 1) % 8];
    double low = std::atan2(static_cast<double>(before[1]), static_cast<double>(before[0]));
    double high = std::atan2(static_cast<double>(after[1]), static_cast<double>(after[0]));
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // Up-left and left straddle the half turn: there the angles are taken
    // from 0 to a full turn.
    if (i == 0 || i == 7) {
        if (low < 0) low += full_turn;
        if (high < 0) high += full_turn;
        if (a < 0) a += full_turn;
    }
    return a >= low && a <= high;
}

chara* throw_pick_target(const chara* thrower, int fx, int fy, int reach) {
    chara* best = nullptr;
    int best_d = 0;
    for (int i = 0; i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (!c || c == thrower || c->kind == chara_player || c->dead) continue;
        const monster_def* def = chara_species(c);
        const int species = def ? def->id : -1;
        if (species == mon_shopkeeper && !shop_keeper_hostile(0)) continue;
        if (species == mon_shop_sister && !shop_keeper_hostile(1)) continue;
        if (species == mon_bomb || c->ability[ab_charm] != 0) continue;
        const int dx = c->x - thrower->x, dy = c->y - thrower->y;
        if (dx < -reach || dx > reach || dy < -reach || dy > reach) continue;
        if (!throw_cone_holds(fx, fy, dx, dy)) continue;
        const int d = chara_distance(thrower, c);
        if (!best || d < best_d) {
            best = c;
            best_d = d;
        }
    }
    return best;
}

namespace {

struct arc_rec {
    flight_rec f;
    uint8_t landed;
};

void arc_land(tas_task* t, arc_rec* r) {
    act_blob& b = r->f.b;
    r->landed = 1;
    tas_pause(t);
    // It flies over walls and characters alike and comes down on its aim.
    if (b.target) {
        if (!missile_misses(b.actor, b.target)) {
            if (object_category(b.item) == cat_grass) item_identify(b.item);
            const int kind = object_item_kind(b.item);
            eff_start(t, item_kind_valid(kind) ? item_effect_class(kind) : nullptr, b.actor, b.target, nullptr,
                      msg_effect_done, 0, 0);
            free_item(b);
            return;
        }
        fx_damage_number(b.target->x, b.target->y, damage_miss);
        drop_item(b, b.target->x, b.target->y);
    } else {
        drop_item(b, b.aim_x, b.aim_y);
    }
    answer(t, &r->f);
}

void arc_update(tas_task* t) {
    arc_rec* r = tas_rec<arc_rec>(t);
    act_blob& b = r->f.b;
    if (r->landed || r->f.answered) return;
    if (b.arc_frame < 32 && player) {
        const chara* a = b.actor;
        const int n = b.arc_frame;
        // Positions as if the view stood still: the layer adds the scroll.
        const int x = (a->x - player->x) * 64 + n * (((b.aim_x - a->x) * 64) / 32) + 288;
        const int y = (a->y - player->y) * 64 + n * (((b.aim_y - a->y) * 64) / 32) + ((n - 16) * (n - 16)) / 4 + 144;
        const int g = b.item ? anim_first_graphic(b.item->anim) : -1;
        if (g >= 0) fx_picture_one_frame(x, y, g);
        b.arc_frame += step_units();
    }
    if (b.arc_frame >= 32) arc_land(t, r);
}

void arc_player_create(tas_task* t, arc_rec* r) {
    act_blob& b = r->f.b;
    chara* p = b.actor;
    tas_pause(t);
    int fx, fy;
    facing_of(p, &fx, &fy);
    b.target = throw_pick_target(p, fx, fy, p->ability[ab_range_up] * 8 + 8);
    if (b.target) {
        b.aim_x = b.target->x;
        b.aim_y = b.target->y;
    } else {
        b.aim_x = p->x + 2 * fx;
        b.aim_y = p->y + 2 * fy;
    }
    b.arc_frame = 0;
    const int mode = 4;  // every item of the bag
    tas_create(t, &tas_ctr_itemselect, tas_state_active, &mode, sizeof mode);
}

void arc_monster_create(tas_task* t, arc_rec* r) {
    act_blob& b = r->f.b;
    chara* m = b.actor;
    monster_ext* me = chara_mext(m);
    if (!me || !me->items || list_count(me->items) == 0) {
        tas_pause(t);
        r->landed = 1;
        strike_instead(t, m);
        return;
    }
    if (!m->target) {
        r->landed = 1;
        answer(t, &r->f);
        return;
    }
    b.target = m->target;
    b.aim_x = b.target->x;
    b.aim_y = b.target->y;
    b.arc_frame = 0;
    b.item = take_last_carried(m);
    b.item->known = 1;
    se_play(se_throw);
}

void arc_create(tas_task* t) {
    arc_rec* r = tas_rec<arc_rec>(t);
    chara* actor = r->f.b.actor;
    if (!actor) {
        r->landed = 1;
        answer(t, &r->f);
    } else if (actor->kind == chara_player) {
        arc_player_create(t, r);
    } else {
        arc_monster_create(t, r);
    }
}

void arc_message(tas_msg* m) {
    tas_task* t = m->target;
    arc_rec* r = tas_rec<arc_rec>(t);
    act_blob& b = r->f.b;
    switch (m->type) {
    case msg_item_chosen: {
        floor_object* const* chosen = tas_msg_as<floor_object*>(m);
        tas_kill(m->sender);
        if (current_run.help_on) log_clear();
        floor_object* o = chosen ? *chosen : nullptr;
        if (!o || r->landed || r->f.answered) {
            answer(t, &r->f);
            break;
        }
        list_remove_item(bag_list, o);
        // A worn ring comes off before it leaves the hand.
        if (item_instance* it = object_item(o); it && it->equipped) {
            it->equipped = 0;
            equip_abilities_recount();
        }
        b.item = o;
        tas_resume(t);
        break;
    }
    case msg_item_none:
        tas_kill(m->sender);
        se_play(se_refuse);
        log_add("投げるアイテムがありません。");
        r->landed = 1;
        answer(t, &r->f);
        break;
    case msg_action_done:
    case msg_effect_done:
        tas_kill(m->sender);
        answer(t, &r->f);
        break;
    default:
        // A cancel leaves the list open: the throw waits for an item.
        break;
    }
}

}  // namespace

// ---- the classes ----

#define YP_FLIGHT(cls, create, update, message)                                                   \
    const tas_class cls = {kind_work, create, update, nullptr, message, #cls, sizeof(flight_rec)}; \
    YP_REGISTER_CLASS(cls)

YP_FLIGHT(tas_exe_act_fireball1, fireball1_create, flight_update<flight_way::projectile>, projectile_message);
YP_FLIGHT(tas_exe_act_fireball2, fireball2_create, flight_update<flight_way::projectile>, projectile_message);
YP_FLIGHT(tas_exe_act_fireball3, fireball3_create, flight_update<flight_way::projectile>, projectile_message);
YP_FLIGHT(tas_exe_act_darkfire, darkfire_create, flight_update<flight_way::projectile>, projectile_message);
YP_FLIGHT(tas_exe_act_spell, spell_create, flight_update<flight_way::projectile>, projectile_message);
YP_FLIGHT(tas_exe_act_breakwallspell, spell_create, flight_update<flight_way::projectile>, breakwall_message);
YP_FLIGHT(tas_exe_act_firebarn, firebarn_create, flight_update<flight_way::projectile>, firebarn_message);
YP_FLIGHT(tas_exe_act_magicarrow, magicarrow_create, flight_update<flight_way::magic_arrow>, magicarrow_message);
YP_FLIGHT(tas_exe_act_itemthrow, itemthrow_create, flight_update<flight_way::item>, item_message);
YP_FLIGHT(tas_exe_act_itemfukitobasi, fukitobasi_create, flight_update<flight_way::item>, item_message);
YP_FLIGHT(tas_exe_act_firearrow_itemthrow, firearrow_create, flight_update<flight_way::item>, firearrow_message);
YP_FLIGHT(tas_exe_act_kantu_itemthrow, itemthrow_create, flight_update<flight_way::piercing>, piercing_message);

YP_FLIGHT(tas_exe_act_randamarrow_enemy, randamarrow_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_normalarrow_enemy, normalarrow_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_silverarrow_enemy, silverarrow_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_statusarrow_enemy, statusarrow_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_pentarrow_enemy, pentarrow_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_ironarrow_enemy, ironarrow_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_firearrow_enemy, firearrow_enemy_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_gather_throw_enemy, gather_throw_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_pick_throw_enemy, pick_throw_create, nullptr, relay_message);
YP_FLIGHT(tas_exe_act_downgrass_enemy, downgrass_create, nullptr, relay_message);

const tas_class tas_exe_act_gather_throw_all_enemy = {kind_work, arc_create, arc_update, nullptr, arc_message,
                                                      "tas_exe_act_gather_throw_all_enemy", sizeof(arc_rec)};
YP_REGISTER_CLASS(tas_exe_act_gather_throw_all_enemy);
