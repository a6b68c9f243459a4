/*
 * Builds floor objects and keeps the list of those lying on the floor. The item and trap makers
 * fill the payload that floor_object_new allocates, and an object joins floor_object_list only
 * when it is placed. Random placement merely picks a starting cell and leaves the rest to
 * floor_object_place_near, which finds the free cell, writes the position and appends. The map
 * stores no occupants, so whether a cell is free is found by scanning the list.
 */
#include "dungeon/world/floor_object.h"

#include <cstdlib>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/trap_def.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/item_abilities.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"

ptr_list* floor_object_list = nullptr;
ptr_list* bag_list = nullptr;

namespace {

constexpr int draw_loop_bound = 100000;

const trap_def** trap_cell(const floor_object* o) {
    // The payload is a small cell that holds the pointer to the table row, hence the double
    // pointer. Other kinds hold something else there, so they give null.
    return o && o->kind == obj_trap ? static_cast<const trap_def**>(o->payload) : nullptr;
}

// Items and traps count alike, so a cell holding either is taken; except lets an object being
// placed ignore itself.
bool object_on_cell(int x, int y, const floor_object* except) {
    if (!floor_object_list) return false;
    for (int i = 0; i < floor_object_list->count; ++i) {
        const floor_object* o = static_cast<const floor_object*>(floor_object_list->items[i]);
        if (o && o != except && o->x == x && o->y == y) return true;
    }
    return false;
}

void ensure_list() {
    if (!floor_object_list) floor_object_list = list_new_default();
}

}  // namespace

const trap_def* object_trap(const floor_object* o) {
    const trap_def** cell = trap_cell(o);
    return cell ? *cell : nullptr;
}

int object_item_kind(const floor_object* o) {
    const item_instance* it = object_item(o);
    return it && it->def ? it->def->id : -1;
}

int object_category(const floor_object* o) {
    const item_instance* it = object_item(o);
    return it && it->def ? it->def->category : -1;
}

// Zeroed memory gives a null def and position (0, 0). Even obj_other gets a payload of its own, so
// floor_object_free needs no cases.
floor_object* floor_object_new(int kind) {
    floor_object* o = static_cast<floor_object*>(std::calloc(1, sizeof(floor_object)));
    o->kind = kind;
    if (kind == obj_item)
        o->payload = std::calloc(1, sizeof(item_instance));
    else if (kind == obj_trap)
        o->payload = std::calloc(1, sizeof(const trap_def*));
    else
        o->payload = std::calloc(1, 1);
    return o;
}

floor_object* item_object_new(int id) {
    if (!item_kind_valid(id)) return nullptr;
    const item_def& d = item_def_table[id];
    floor_object* o = floor_object_new(obj_item);
    item_instance* it = object_item(o);
    it->def = &d;
    it->slot_count = d.slot_count;
    // Zero is a real ability id, so the zeroed slots must get the empty marker first;
    // item_add_ability would otherwise find no free place.
    for (int& s : it->slots) s = ab_none;
    switch (d.category) {
        case cat_staff:
            it->base_value = rnd(3, 6);
            it->value = it->base_value;
            o->anim = 323;
            break;
        case cat_ring: {
            o->anim = 327;
            // One ring in three gets 0 outright, and the other draw can give 0 too: 1/3 + 2/3 *
            // 1/7, so 3 in 7 have no plus.
            if (rnd(0, 2) == 0) {
                it->value = 0;
            } else {
                it->value = rnd(-2, 4);
            }
            if (id == item_random_ring) {
                if (current_run.rules_version > 1) {
                    int k = rnd(0, ring_pool_len - 1);
                    item_add_ability(o, ring_ability_pool[k]);
                } else {
                    int k = rnd(0, ring_pool_old_len - 1);
                    item_add_ability(o, ring_ability_pool_old[k]);
                }
            }
            if (rnd(0, 3) == 0) item_add_ability(o, ab_cursed);
            // One ring in five gets one of the five abilities whose ids run on from
            // ab_strength_up. No recipes are run here.
            if (rnd(0, 4) == 0) {
                int k = rnd(0, 4);
                item_add_ability(o, ab_strength_up + k);
            }
            break;
        }
        case cat_magic_stone: o->anim = 326; it->identified = 1; break;
        case cat_grass: o->anim = 324; break;
        case cat_scroll: o->anim = 321; break;
        case cat_arrow:
            it->value = rnd(3, 6);
            o->anim = 322;
            it->identified = 1;
            break;
        case cat_meat: it->value = 50; o->anim = 328; it->identified = 1; break;
        case cat_mana: o->anim = 329; it->identified = 1; break;
        case cat_bread: o->anim = 325; it->identified = 1; break;
        case cat_orb: o->anim = 330; it->identified = 1; break;
        case cat_coin:
            it->value = rnd(0, 1000) + 200;
            o->anim = 320;
            it->identified = 1;
            break;
        default:
            it->identified = 1;
            if (id == 211) o->anim = 331;
            else if (id == 212) o->anim = 332;
            else if (id == 213) o->anim = 333;
            else if (id == 214) o->anim = 392;
            break;
    }
    return o;
}

floor_object* trap_object_new(int trap_id) {
    if (!trap_id_valid(trap_id)) return nullptr;
    floor_object* o = floor_object_new(obj_trap);
    *trap_cell(o) = &trap_def_table[trap_id];
    o->anim = trap_def_table[trap_id].anim;
    return o;
}

// Takes nothing off any list, so whoever holds the object must drop it first. The def and trap
// rows belong to the tables and stay.
void floor_object_free(floor_object* o) {
    if (!o) return;
    std::free(o->payload);
    std::free(o);
}

void floor_object_place_random(floor_object* o) {
    int r = -1;
    for (int guard = 0; guard < draw_loop_bound; ++guard) {
        int k = rnd(0, 11);
        int kind = room_table[k].kind;
        if (kind == room_unused || kind == room_junction) continue;
        if (o->kind == obj_item && kind == room_shop) continue;
        r = k;
        break;
    }
    // No draw hit a suitable room: start from the middle of the interior, (40, 29), so the object
    // is still placed.
    if (r < 0) {
        ++floor_bound_hits;
        floor_object_place_near(o, (play_x1 + play_x2) / 2, (play_y1 + play_y2) / 2);
        return;
    }
    const room& rm = room_table[r];
    int x = rm.x1, y = rm.y1;
    // After 101 draws the last cell is used even if it is not floor, because the search below
    // moves outwards from it. Occupied cells are left to that search as well.
    for (int tries = 0; tries < 101; ++tries) {
        x = rnd(rm.x1, rm.x2);
        y = rnd(rm.y1, rm.y2);
        if (terrain_is_dry_floor(terrain_at(x, y))) break;
    }
    floor_object_place_near(o, x, y);
}

bool floor_object_place_near(floor_object* o, int x, int y) {
    ensure_list();
    // Callers take the object off the floor first; one that forgot must not
    // end up listed twice.
    list_remove_item(floor_object_list, o);
    cell_step cell;
    bool found = ring_pick(
                     x, y,
                     [](int cx, int cy, const void* self) {
                         return terrain_is_dry_floor(terrain_at(cx, cy)) &&
                                !object_on_cell(cx, cy, static_cast<const floor_object*>(self));
                     },
                     o, &cell) >= 0;
    if (found) {
        o->x = cell.dx;
        o->y = cell.dy;
    } else {
        ++floor_bound_hits;
        // Clamped to the map's edge: an x of -3 becomes 0, one of 85 becomes 79.
        o->x = x < 0 ? 0 : x >= map_w ? map_w - 1 : x;
        o->y = y < 0 ? 0 : y >= map_h ? map_h - 1 : y;
    }
    // Appended in both cases, so the object is on the list even when false is returned.
    list_append(floor_object_list, o);
    return found;
}

floor_object* floor_object_at(int x, int y) {
    if (!floor_object_list) return nullptr;
    for (int i = 0; i < floor_object_list->count; ++i) {
        floor_object* o = static_cast<floor_object*>(floor_object_list->items[i]);
        if (o && o->x == x && o->y == y) return o;
    }
    return nullptr;
}

