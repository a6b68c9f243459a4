#include "dungeon/world/floor_object.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/trap_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/floorgen/shop_setup.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"

ptr_list* floor_object_list = nullptr;
ptr_list* bag_list = nullptr;

namespace {

constexpr int draw_loop_bound = 100000;

const trap_def** trap_cell(const floor_object* o) {
    return o && o->kind == obj_trap ? static_cast<const trap_def**>(o->payload) : nullptr;
}

void add_ability_first_empty(item_instance* it, int ability) {
    for (int& s : it->slots)
        if (s == ab_none) {
            s = ability;
            return;
        }
}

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

void unlist(floor_object* o) {
    if (floor_object_list) list_remove_item(floor_object_list, o);
}

bool in_room(const floor_object* o) { return room_at(o->x, o->y) != -1; }

int pick_lottery(const floor_population& p) {
    int i = rnd(0, 1023);
    return p.item_lottery ? static_cast<int>(p.item_lottery[i]) : static_cast<int>(item_coin);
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
    for (int& s : it->slots) s = ab_none;
    switch (d.category) {
        case cat_staff:
            it->base_value = rnd(3, 6);
            it->value = it->base_value;
            o->anim = 323;
            break;
        case cat_ring: {
            o->anim = 327;
            if (rnd(0, 2) == 0) {
                it->value = 0;
            } else {
                it->value = rnd(-2, 4);
            }
            if (id == item_random_ring) {
                if (rules_version > 1) {
                    int k = rnd(0, ring_pool_len - 1);
                    add_ability_first_empty(it, ring_ability_pool[k]);
                } else {
                    int k = rnd(0, ring_pool_old_len - 1);
                    add_ability_first_empty(it, ring_ability_pool_old[k]);
                }
            }
            if (rnd(0, 3) == 0) add_ability_first_empty(it, ab_cursed);
            if (rnd(0, 4) == 0) {
                int k = rnd(0, 4);
                add_ability_first_empty(it, ab_strength_up + k);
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
    if (r < 0) {
        ++floor_bound_hits;
        floor_object_place_near(o, (play_x1 + play_x2) / 2, (play_y1 + play_y2) / 2);
        return;
    }
    const room& rm = room_table[r];
    int x = rm.x1, y = rm.y1;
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
    static std::vector<cell_step> cand;
    for (int r = 0;; ++r) {
        cand.clear();
        for (int cx = x - r; cx <= x + r; ++cx) {
            bool edge = cx == x - r || cx == x + r;
            for (int cy = y - r; cy <= y + r; cy += edge || r == 0 ? 1 : 2 * r) {
                if (!terrain_is_dry_floor(terrain_at(cx, cy)) || object_on_cell(cx, cy, o)) continue;
                cand.push_back({cx, cy});
            }
        }
        if (!cand.empty()) {
            int i = rnd(0, static_cast<int>(cand.size()) - 1);
            o->x = cand[i].dx;
            o->y = cand[i].dy;
            list_append(floor_object_list, o);
            return true;
        }
        if (x - r <= 0 && x + r >= map_w - 1 && y - r <= 0 && y + r >= map_h - 1) break;
    }
    ++floor_bound_hits;
    o->x = x < 0 ? 0 : x >= map_w ? map_w - 1 : x;
    o->y = y < 0 ? 0 : y >= map_h ? map_h - 1 : y;
    list_append(floor_object_list, o);
    return false;
}

floor_object* floor_object_at(int x, int y) {
    if (!floor_object_list) return nullptr;
    for (int i = 0; i < floor_object_list->count; ++i) {
        floor_object* o = static_cast<floor_object*>(floor_object_list->items[i]);
        if (o && o->x == x && o->y == y) return o;
    }
    return nullptr;
}

floor_object* floor_find_nearest_item(const chara* c, int mode) {
    if (!c || !floor_object_list || mode < 0 || mode > 2) return nullptr;
    int x1 = c->x - 1, y1 = c->y - 1, x2 = c->x + 1, y2 = c->y + 1;
    int ri = room_at(c->x, c->y);
    if (ri >= 0) {
        x1 = room_table[ri].x1;
        y1 = room_table[ri].y1;
        x2 = room_table[ri].x2;
        y2 = room_table[ri].y2;
    }
    floor_object* best = nullptr;
    int best_d = 0;
    for (int i = 0; i < floor_object_list->count; ++i) {
        floor_object* o = static_cast<floor_object*>(floor_object_list->items[i]);
        const item_instance* it = object_item(o);
        if (!it || !it->def) continue;
        if (chara_at(o->x, o->y, c)) continue;
        if (it->shop_goods) continue;
        if (o->x < x1 || o->x > x2 || o->y < y1 || o->y > y2) continue;
        bool take = mode == 0 ? it->def->category != cat_special
                  : mode == 1 ? it->def->category == cat_meat
                              : it->smelly != 0;
        if (!take) continue;
        int dx = std::abs(o->x - c->x), dy = std::abs(o->y - c->y);
        int d = dx > dy ? dx : dy;
        if (!best || d < best_d) {
            best = o;
            best_d = d;
        }
    }
    return best;
}

void floor_place_objects(const floor_population& p) {
    ensure_list();
    // Stairs.
    floor_object_place_random(item_object_new(item_stairs));
    // Job altars.
    if (p.dungeon == 10) {
        if (p.floor == 1)
            for (int i = 0; i < 7; ++i)
                floor_object_place_near(item_object_new(item_job_altar), player ? player->x : 40,
                                        player ? player->y : 29);
    } else if (p.floor >= p.job_floor + 3) {
        floor_object_place_random(item_object_new(item_job_altar));
    }
    // Items.
    int n = p.floor <= 10 ? rnd(2, 7) : p.floor <= 20 ? rnd(2, 6) : rnd(2, 5);
    for (int i = 0; i < n; ++i) {
        floor_object* o = item_object_new(pick_lottery(p));
        if (!o) continue;
        int guard = 0;
        do {
            unlist(o);
            floor_object_place_random(o);
        } while (!in_room(o) && ++guard < draw_loop_bound);
        if (guard >= draw_loop_bound) ++floor_bound_hits;
    }
    // Traps.
    n = rnd(p.traps_min, p.traps_max);
    for (int i = 0; i < n; ++i) {
        int c = rnd(1, trap_weight_total);
        floor_object* o = trap_object_new(trap_pick_by_weight(c));
        if (!o) continue;
        int guard = 0;
        for (;;) {
            unlist(o);
            floor_object_place_random(o);
            bool ok = in_room(o) && !(player && o->x == player->x && o->y == player->y);
            for (int k = 0; ok && k < 2; ++k) {
                int ex, ey;
                if (shop_keeper_entrance(k, &ex, &ey) && std::abs(o->x - ex) <= 1 && std::abs(o->y - ey) <= 1)
                    ok = false;
            }
            if (ok) break;
            if (++guard >= draw_loop_bound) {
                ++floor_bound_hits;
                break;
            }
        }
    }
    // Monster-house loot.
    for (int ri = 0; ri < room_count; ++ri) {
        const room& rm = room_table[ri];
        if (rm.kind != room_house) continue;
        n = rnd(7, 10);
        for (int i = 0; i < n; ++i) {
            floor_object* o = item_object_new(pick_lottery(p));
            if (!o) continue;
            int guard = 0;
            do {
                unlist(o);
                int y = rnd(rm.y1, rm.y2);
                int x = rnd(rm.x1, rm.x2);
                floor_object_place_near(o, x, y);
            } while (!in_room(o) && ++guard < draw_loop_bound);
            if (guard >= draw_loop_bound) ++floor_bound_hits;
        }
    }
}

void database_mark_items() {
    for (int i = 0; bag_list && i < bag_list->count; ++i) {
        const item_instance* it = object_item(static_cast<floor_object*>(bag_list->items[i]));
        if (it && it->def && it->def->kind_known) item_seen[it->def->id] = 1;
    }
    player_ext* pe = chara_pext(player);
    if (!pe) return;
    for (int k = 0; k < arrow_kind_count; ++k) {
        const item_instance* it = object_item(pe->arrow_stack[k]);
        if (it && it->value != 0) item_seen[item_arrow_first + k] = 1;
    }
}

void bag_sort_by_kind() {
    if (!bag_list) return;
    for (int oi = 0; oi < bag_category_order_len; ++oi) {
        int cat = bag_category_order[oi];
        int n = bag_list->count;
        int i = 0;
        for (int seen = 0; seen < n; ++seen) {
            floor_object* o = static_cast<floor_object*>(bag_list->items[i]);
            if (object_category(o) == cat) {
                list_remove_at(bag_list, i);
                list_append(bag_list, o);
            } else {
                ++i;
            }
        }
    }
}

void shop_sweep_bag() {
    if (!bag_list) return;
    player_ext* pe = chara_pext(player);
    for (int i = bag_list->count - 1; i >= 0; --i) {
        floor_object* o = static_cast<floor_object*>(bag_list->items[i]);
        item_instance* it = object_item(o);
        if (!it) continue;
        int kind = object_item_kind(o);
        if (it->shop_goods && it->def && it->def->category == cat_arrow && pe && kind >= item_arrow_first &&
            kind <= item_arrow_last && pe->arrow_stack[kind - item_arrow_first]) {
            item_instance* stack = object_item(pe->arrow_stack[kind - item_arrow_first]);
            if (stack) {
                stack->value += it->value;
                list_remove_at(bag_list, i);
                floor_object_free(o);
                continue;
            }
        }
        it->shop_goods = 0;
    }
}

void shop_clear_floor_flags() {
    for (int i = 0; floor_object_list && i < floor_object_list->count; ++i) {
        item_instance* it = object_item(static_cast<floor_object*>(floor_object_list->items[i]));
        if (it) it->shop_goods = 0;
    }
}

// ---- byte images -------------------------------------------------------------------

void floor_object_put(byte_writer& w, const floor_object* o) {
    w.put_i32(o->kind);
    w.put_zeros(4);  // payload reference
    w.put_i32(o->x);
    w.put_i32(o->y);
    w.put_i32(o->anim);
    w.put_i32(o->anim_pos);
    w.put_i32(o->anim_ms);
    w.put_i32(o->shift_dx);
    w.put_i32(o->shift_dy);
    w.put_i32(o->shift_px);
    w.put_u8(o->known);
    w.put_zeros(3);
    if (o->kind == obj_item) {
        const item_instance* it = object_item(o);
        w.put_i32(it->value);
        w.put_i32(it->base_value);
        w.put_u8(it->identified);
        w.put_zeros(3);
        w.put_zeros(4);  // def reference
        w.put_u8(it->equipped);
        w.put_u8(it->reserved_flag);
        w.put_u8(it->smelly);
        w.put_u8(0);
        w.put_i32(it->slot_count);
        for (int s : it->slots) w.put_i32(s);
        w.put_u8(it->shop_goods);
        w.put_zeros(3);
        w.put_i32(it->def ? it->def->id : 0);
    } else if (o->kind == obj_trap) {
        const trap_def* t = object_trap(o);
        w.put_zeros(4);  // row reference
        w.put_i32(t ? t->id : 0);
    } else {
        w.put_zeros(4);
    }
}

floor_object* floor_object_get(byte_reader& r) {
    int kind = r.get_i32();
    r.skip(4);
    floor_object head{};
    head.x = r.get_i32();
    head.y = r.get_i32();
    head.anim = r.get_i32();
    head.anim_pos = r.get_i32();
    head.anim_ms = r.get_i32();
    head.shift_dx = r.get_i32();
    head.shift_dy = r.get_i32();
    head.shift_px = r.get_i32();
    head.known = r.get_u8();
    r.skip(3);
    if (!r.ok()) return nullptr;
    floor_object* o = nullptr;
    if (kind == obj_item) {
        item_instance it{};
        it.value = r.get_i32();
        it.base_value = r.get_i32();
        it.identified = r.get_u8();
        r.skip(3);
        r.skip(4);
        it.equipped = r.get_u8();
        it.reserved_flag = r.get_u8();
        it.smelly = r.get_u8();
        r.skip(1);
        it.slot_count = r.get_i32();
        for (int& s : it.slots) s = r.get_i32();
        it.shop_goods = r.get_u8();
        r.skip(3);
        int id = r.get_i32();
        if (!r.ok() || !item_kind_valid(id)) return nullptr;
        // Every reader indexes ability tables by these.
        if (it.slot_count < 0 || it.slot_count > item_slot_max) return nullptr;
        for (int s : it.slots)
            if (s < 0 || s > ab_none) return nullptr;
        it.def = &item_def_table[id];
        o = floor_object_new(obj_item);
        *object_item(o) = it;
    } else if (kind == obj_trap) {
        r.skip(4);
        int id = r.get_i32();
        if (!r.ok() || !trap_id_valid(id)) return nullptr;
        o = floor_object_new(obj_trap);
        *trap_cell(o) = &trap_def_table[id];
    } else if (kind == obj_other) {
        r.skip(4);
        if (!r.ok()) return nullptr;
        o = floor_object_new(obj_other);
    } else {
        return nullptr;
    }
    void* payload = o->payload;
    *o = head;
    o->kind = kind;
    o->payload = payload;
    return o;
}
