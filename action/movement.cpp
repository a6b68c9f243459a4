// Movement effects: the pitfall, swapping places, the two warps, the
// knock-backs (pull, blow away, push), burrowing, the wall line, the ice
// prison and the traps scroll.
//
// Draws, in order, where they happen: a swap places the attacker and then
// the target near their new cells (one draw each); a warp puts its target
// on a random cell of a random room, the stairs warp in the stairs' room
// (x, then y, then the placement) or near the stairs or itself; a push
// draws its blow's damage and whatever the damage draws; a knock-back's
// arrival draws one placement, also for a fire creature lost in water; the
// ice prison draws its damage, then the status; the traps scroll draws how
// many, then for each its row by weight, y, x and its placement.
#include "action/movement.h"

#include <cstdint>

#include "action/classes.h"
#include "action/damage_formula.h"
#include "action/status_effects.h"
#include "action/wall_line.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/task_registry.h"
#include "data/trap_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/damage.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/world/status.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr int cell_px = 64;
constexpr int knockback_cells = 8;

int step_units() { return frame_step > 0 ? frame_step : 1; }
bool is_player(const chara* c) { return c && c->kind == chara_player; }

// A moving effect's record: the blob, then whether it has answered (its
// parent may let it live on a while, and it must not arrive twice).
struct once_rec {
    eff_blob b;
    uint8_t answered;
};

void reply_once(tas_task* t, eff_blob* b, uint8_t* answered) {
    if (*answered) return;
    *answered = 1;
    eff_reply(t, b);
}

// ---- the pitfall ----

void otosiana_create(tas_task* t) {
    once_rec* r = tas_rec<once_rec>(t);
    chara* d = r->b.target;
    if (floor_no == last_floor) {
        log_add("しかし罠は発動しなかった。");
        reply_once(t, &r->b, &r->answered);
        return;
    }
    d->sinking = 1;
    d->shift_dx = 0;
    d->shift_dy = 1;
    d->shift_px = 0;
}

void otosiana_update(tas_task* t) {
    once_rec* r = tas_rec<once_rec>(t);
    if (r->answered) return;
    chara* d = r->b.target;
    d->shift_px += 4 * step_units();
    if (d->shift_px < 96) return;
    d->sinking = 0;
    d->shift_dx = d->shift_dy = d->shift_px = 0;
    // The monster that falls is nobody's kill; the player leaves the floor,
    // and everything on it goes (nothing of the floor is looked at again).
    if (is_player(d)) floor_next(1);
    else chara_die(d);
    reply_once(t, &r->b, &r->answered);
}

// ---- swapping places ----

void c_place_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    chara* a = b->attacker;
    chara* d = b->target;
    if (a && a != d) {
        const int ax = a->x, ay = a->y;
        a->x = d->x;
        a->y = d->y;
        d->x = ax;
        d->y = ay;
        se_play(se_warp);
        // Each settles on a cell where it may stand (a swimmer swapped onto
        // dry land, a walker onto water).
        chara_place_near(a, a->x, a->y);
        chara_place_near(d, d->x, d->y);
        fx_dust_cloud(a->x, a->y, white);
        fx_dust_cloud(d->x, d->y, white);
    }
    eff_common_ending(t, b);
}

// ---- the warps ----

struct warp_rec {
    eff_blob b;
    int32_t count;  // updates done
    uint8_t answered;
};

constexpr int warp_rise_updates = 17;

void warp_create(tas_task* t) {
    warp_rec* r = tas_rec<warp_rec>(t);
    chara* d = r->b.target;
    r->count = 0;
    d->shift_dx = 0;
    d->shift_dy = -1;
    d->shift_px = 0;
    se_play(se_warp);
}

// The rise counts updates, whatever the frame step: an immune character
// hops and comes back down to its cell, any other rises 408 pixels.
bool warp_rise(warp_rec* r) {
    chara* d = r->b.target;
    if (r->count >= warp_rise_updates) return false;
    d->shift_px += d->ability[ab_knockback_immune] != 0 ? 2 * (8 - r->count) : r->count + 16;
    r->count += 1;
    return true;
}

template <bool ToStairs>
void warp_update(tas_task* t) {
    warp_rec* r = tas_rec<warp_rec>(t);
    if (r->answered || warp_rise(r)) return;
    chara* d = r->b.target;
    if (d->ability[ab_knockback_immune] != 0) {
        se_play(se_collide);
    } else if (!ToStairs) {
        chara_place_random(d);
    } else {
        const floor_object* stairs = nullptr;
        for (int i = 0; floor_object_list && i < list_count(floor_object_list) && !stairs; ++i) {
            const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
            const int kind = object_item_kind(o);
            if (kind == item_stairs_unused || kind == item_stairs) stairs = o;
        }
        const int room = stairs ? room_at(stairs->x, stairs->y) : -1;
        if (!stairs) {
            chara_place_near(d, d->x, d->y);
        } else if (room >= 0) {
            const struct room& rm = room_table[room];
            const int x = rnd(rm.x1, rm.x2);
            const int y = rnd(rm.y1, rm.y2);
            chara_place_near(d, x, y);
        } else {
            chara_place_near(d, stairs->x, stairs->y);
        }
    }
    d->shift_px = 0;
    reply_once(t, &r->b, &r->answered);
}

// ---- knock-backs ----

enum knockback_kind { kb_pull, kb_blow, kb_push };

int& knockback_progress(chara* c) { return is_player(c) ? current_run.view_px : c->shift_px; }

template <int Kind>
void knockback_create(tas_task* t) {
    knockback_rec* r = tas_rec<knockback_rec>(t);
    eff_blob* b = &r->b;
    chara* d = b->target;
    r->end_x = d->x;
    r->end_y = d->y;
    r->dx = Kind == kb_pull ? -b->p1 : b->p1;
    r->dy = Kind == kb_pull ? -b->p2 : b->p2;
    r->lost = 0;
    if (Kind == kb_push) {
        const int damage = calc_damage(b->attacker, d, dmg_blow);
        const bool seen = !b->attacker || b->attacker->ability[ab_invisible] == 0 ||
                          (player && player->ability[ab_see_invisible] != 0);
        fx_sparks(d->x, d->y, seen ? b->p1 : 0, seen ? b->p2 : 0);
        se_play(se_attack);
        chara_damage(b->attacker, d, damage, false);
    }
    eff_show_enemy_panel(t, b->attacker, d);
    if (d->dead) {
        reply_once(t, b, &r->answered);
        return;
    }
    eff_knockback_path(r);
}

void knockback_update(tas_task* t) {
    knockback_rec* r = tas_rec<knockback_rec>(t);
    if (r->answered) return;
    chara* d = r->b.target;
    if (d->x == r->end_x && d->y == r->end_y) {
        if (r->lost) {
            se_play(se_thunder);
            chara_die(d);
            fx_afterimage(d);
        } else {
            se_play(se_collide);
        }
        chara_place_near(d, d->x, d->y);
        reply_once(t, &r->b, &r->answered);
        return;
    }
    int& progress = knockback_progress(d);
    progress += 16 * step_units();
    if (progress >= cell_px) {
        progress = 0;
        d->x += r->dx;
        d->y += r->dy;
    }
    fx_trail_sparks(d->x, d->y, progress, r->dx, r->dy);
}

// ---- burrowing ----

struct burrow_rec {
    eff_blob b;
    int end_x, end_y;
    int dx, dy;
    int phase;     // 0 sinking, 1 travelling, 2 rising
    int travel;    // a monster's progress across a cell (the player's is the view's)
    uint8_t answered;
};

enum { burrow_sinking, burrow_travelling, burrow_rising };

bool burrow_end_free(const chara* c, int x, int y) { return !chara_at(x, y, c) && cell_walkable(c, x, y); }

// The player travels by the view's scroll; a monster burrowing (a skill the
// tables could give one) keeps its progress to itself, so the camera stays.
int& burrow_progress(burrow_rec* r) { return is_player(r->b.target) ? current_run.view_px : r->travel; }

void senpuku_create(tas_task* t) {
    burrow_rec* r = tas_rec<burrow_rec>(t);
    chara* d = r->b.target;
    r->dx = r->b.p1;
    r->dy = r->b.p2;
    r->end_x = d->x;
    r->end_y = d->y;
    r->phase = burrow_sinking;
    r->travel = 0;
    d->shift_dx = 0;
    d->shift_dy = 1;
    d->shift_px = 0;
    if (is_player(d)) {
        current_run.view_dx = -r->dx;
        current_run.view_dy = -r->dy;
        current_run.view_px = 0;
    }
    d->sinking = 1;
    // Two cells ahead when that one is free (the cell between may be wall),
    // else one ahead, else nowhere.
    const int x2 = d->x + 2 * r->dx, y2 = d->y + 2 * r->dy;
    const int x1 = d->x + r->dx, y1 = d->y + r->dy;
    if ((r->dx != 0 || r->dy != 0) && burrow_end_free(d, x2, y2)) {
        r->end_x = x2;
        r->end_y = y2;
    } else if ((r->dx != 0 || r->dy != 0) && burrow_end_free(d, x1, y1)) {
        r->end_x = x1;
        r->end_y = y1;
    }
}

void senpuku_update(tas_task* t) {
    burrow_rec* r = tas_rec<burrow_rec>(t);
    if (r->answered) return;
    chara* d = r->b.target;
    const int step = step_units();
    switch (r->phase) {
    case burrow_sinking:
        d->shift_px += 6 * step;
        if (d->shift_px >= 96) r->phase = burrow_travelling;
        break;
    case burrow_travelling: {
        if (d->x == r->end_x && d->y == r->end_y) {
            r->phase = burrow_rising;
            break;
        }
        int& progress = burrow_progress(r);
        progress += 4 * step;
        if (progress >= cell_px) {
            progress = 0;
            d->x += r->dx;
            d->y += r->dy;
        }
        break;
    }
    default:
        d->shift_px -= 6 * step;
        if (d->shift_px > 0) break;
        d->sinking = 0;
        d->shift_px = 0;
        reply_once(t, &r->b, &r->answered);
        break;
    }
}

// ---- the wall line ----

void breakwall_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    eff_break_wall_line(b->target->x, b->target->y, b->p1, b->p2);
    eff_reply(t, b);
}

// ---- the ice prison ----

// The blob's own fields: w0 the frame units since it began, w1 set once it
// has struck.
constexpr int ice_shards_until = 32;
constexpr int ice_strikes_at = 65;
constexpr int ice_status_turns = 5;

void ice_prison_create(tas_task* t) {
    eff_blob* b = tas_rec<eff_blob>(t);
    b->w0 = 0;
    b->w1 = 0;
}

void ice_prison_update(tas_task* t) {
    eff_blob* b = tas_rec<eff_blob>(t);
    chara* d = b->target;
    b->w0 += step_units();
    if (b->w0 < ice_shards_until) fx_ice_shards(d->x, d->y);
    if (b->w0 < ice_strikes_at || b->w1 != 0) return;
    b->w1 = 1;
    fx_ice_prison(d->x, d->y);
    se_play(se_reflect);
    fx_debris(d->x, d->y);
    const int damage = calc_damage(b->attacker, d, dmg_thunder);
    chara_damage(b->attacker, d, damage, false);
    static const int statuses[5] = {ab_paralysis, ab_confusion, ab_poison, ab_skill_sealed, ab_ability_sealed};
    const int pick = rnd(0, 4);
    // The status is drawn whatever the blow did, but one the blow killed has
    // nothing left to be frozen into: no status, no line after its death.
    if (!d->dead) status_apply(b->attacker, d, statuses[pick], ice_status_turns);
    eff_common_ending(t, b);
}

void ignore_message(tas_msg*) {}

// ---- traps appear ----

void trap_sc_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    if (player) {
        int x1 = player->x - 1, y1 = player->y - 1, x2 = player->x + 1, y2 = player->y + 1;
        const int room = room_at(player->x, player->y);
        if (room >= 0) {
            x1 = room_table[room].x1;
            y1 = room_table[room].y1;
            x2 = room_table[room].x2;
            y2 = room_table[room].y2;
        }
        int weights = 0;
        for (const trap_def& d : trap_def_table) weights += d.weight;
        const int n = rnd(0, 10) + 10;
        for (int i = 0; i < n; ++i) {
            const int c = rnd(1, weights);
            floor_object* trap = trap_object_new(trap_pick_by_weight(c));
            const int y = rnd(y1, y2);
            const int x = rnd(x1, x2);
            if (trap) floor_object_place_near(trap, x, y);
        }
    }
    log_add("罠がたくさん出来てしまった。");
    eff_reply(t, b);
}

}  // namespace

void eff_knockback_path(knockback_rec* r) {
    chara* d = r->b.target;
    if (is_player(d)) {
        current_run.view_dx = -r->dx;
        current_run.view_dy = -r->dy;
        current_run.view_px = 0;
    } else {
        d->shift_dx = r->dx;
        d->shift_dy = r->dy;
        d->shift_px = 0;
    }
    if (d->ability[ab_knockback_immune] != 0 || (r->dx == 0 && r->dy == 0)) return;
    for (int i = 0; i < knockback_cells; ++i) {
        const int nx = r->end_x + r->dx, ny = r->end_y + r->dy;
        if (terrain_is_wall(terrain_at(nx, ny)) && !cell_walkable(d, nx, ny)) break;
        if (chara_at(nx, ny, d)) break;
        r->end_x = nx;
        r->end_y = ny;
        if (d->ability[ab_fire_body] != 0 && terrain_is_water(terrain_at(nx, ny))) {
            r->lost = 1;
            break;
        }
    }
}

#define YP_MOVE_EFFECT(cls, create, update, message, rec)                       \
    extern const tas_class cls;                                                 \
    const tas_class cls = {kind_work, create, update, nullptr, message, #cls, sizeof(rec)}; \
    YP_REGISTER_CLASS(cls)

YP_MOVE_EFFECT(tas_exe_eff_otosiana, otosiana_create, otosiana_update, nullptr, once_rec);
YP_MOVE_EFFECT(task_exe_eff_c_place, c_place_create, nullptr, nullptr, eff_blob);
YP_MOVE_EFFECT(tas_exe_eff_warp, warp_create, warp_update<false>, nullptr, warp_rec);
YP_MOVE_EFFECT(tas_exe_eff_kaidanwarp, warp_create, warp_update<true>, nullptr, warp_rec);
YP_MOVE_EFFECT(tas_exe_eff_hikiyose, knockback_create<kb_pull>, knockback_update, nullptr, knockback_rec);
YP_MOVE_EFFECT(tas_exe_eff_fukitobasi, knockback_create<kb_blow>, knockback_update, nullptr, knockback_rec);
YP_MOVE_EFFECT(tas_exe_eff_tukitobasi, knockback_create<kb_push>, knockback_update, nullptr, knockback_rec);
YP_MOVE_EFFECT(tas_exe_eff_senpuku, senpuku_create, senpuku_update, nullptr, burrow_rec);
YP_MOVE_EFFECT(tas_exe_eff_breakwall, breakwall_create, nullptr, nullptr, eff_blob);
YP_MOVE_EFFECT(tas_exe_eff_ice_prison, ice_prison_create, ice_prison_update, ignore_message, eff_blob);
YP_MOVE_EFFECT(task_exe_eff_trap_sc_object, trap_sc_create, nullptr, nullptr, eff_blob);
