/*
 * Answers which cells a character may enter and who stands on them, and moves characters to free
 * cells. The terrain tests depend on the character's abilities, so the same cell can suit one and
 * not another. Random placement draws a room and a starting cell, then chara_place_near searches
 * outwards and writes the position. Characters hold their own coordinates, so occupancy comes from
 * scanning chara_list.
 */
#include "dungeon/world/placement.h"

#include <cstdlib>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"
#include "engine/random.h"

namespace {

constexpr int draw_loop_bound = 100000;

bool has(const chara* c, int ability) { return c && c->ability[ability] != 0; }

}  // namespace

// Wider than cell_walkable: water passes for everyone, and ab_attack_in_wall is enough for a wall.
bool cell_approachable(const chara* c, int x, int y) {
    if (!cell_in_interior(x, y)) return false;
    if (!terrain_is_wall(floor_map[x][y].terrain)) return true;
    return has(c, ab_wall_walk) || has(c, ab_attack_in_wall);
}

bool cell_walkable(const chara* c, int x, int y) {
    if (!cell_in_interior(x, y)) return false;
    int t = floor_map[x][y].terrain;
    if (terrain_is_dry_floor(t)) return true;
    // Walking through walls covers water too, so either ability will do.
    if (terrain_is_water(t)) return has(c, ab_water_walk) || has(c, ab_wall_walk);
    return has(c, ab_wall_walk);
}

chara* chara_at(int x, int y, const chara* except) {
    if (!chara_list) return nullptr;
    for (int i = 0; i < chara_list->count; ++i) {
        chara* c = static_cast<chara*>(chara_list->items[i]);
        // The dead no longer block a cell.
        if (!c || c->dead || c == except) continue;
        if (c->x == x && c->y == y) return c;
    }
    return nullptr;
}

int chara_place_near(chara* c, int x, int y) {
    cell_step cell;
    int i = ring_pick(
        x, y,
        [](int cx, int cy, const void* ctx) {
            const chara* self = static_cast<const chara*>(ctx);
            // Passing itself as the exception lets the character stay on the cell it already
            // holds.
            return cell_walkable(self, cx, cy) && !chara_at(cx, cy, self);
        },
        c, &cell);
    // On failure the old position is kept. Success can return 0, so callers must compare with -1.
    if (i < 0) {
        ++floor_bound_hits;
        return -1;
    }
    c->x = cell.dx;
    c->y = cell.dy;
    return i;
}

void chara_place_random(chara* c) {
    int r = -1;
    for (int guard = 0; guard < draw_loop_bound; ++guard) {
        int k = rnd(0, 11);
        int kind = room_table[k].kind;
        if (kind != room_unused && kind != room_junction) {
            r = k;
            break;
        }
    }
    if (r < 0) {
        ++floor_bound_hits;
        return;
    }
    const room& rm = room_table[r];
    int x = rm.x1, y = rm.y1;
    for (int tries = 0; tries < 101; ++tries) {
        x = rnd(rm.x1, rm.x2);
        y = rnd(rm.y1, rm.y2);
        // Occupants are not checked here; chara_place_near steps aside for them, and also when all
        // 101 draws miss.
        if (cell_walkable(c, x, y)) break;
    }
    chara_place_near(c, x, y);
}


floor_object* floor_find_nearest_item(const chara* c, int mode) {
    if (!c || !floor_object_list || mode < 0 || mode > 2) return nullptr;
    // Outside a room the search covers just the nine cells around the character; inside one it
    // covers the whole room.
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
        // Items under another living character are skipped, but one under c itself counts, at
        // distance 0.
        if (chara_at(o->x, o->y, c)) continue;
        if (it->shop_goods) continue;
        if (o->x < x1 || o->x > x2 || o->y < y1 || o->y > y2) continue;
        bool take = mode == 0 ? it->def->category != cat_special
                  : mode == 1 ? it->def->category == cat_meat
                              : it->smelly != 0;
        if (!take) continue;
        int dx = std::abs(o->x - c->x), dy = std::abs(o->y - c->y);
        // A diagonal step counts as one, so 3 across and 2 down is distance 3. On a tie the item
        // earlier in the list wins.
        int d = dx > dy ? dx : dy;
        if (!best || d < best_d) {
            best = o;
            best_d = d;
        }
    }
    return best;
}
