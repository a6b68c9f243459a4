/*
 * Draws the dungeon floor around the player and the small map over it. The floor task paints an
 * unlit chip layer across the screen and then a lit layer clipped to the area the player can see,
 * both shifted by the scroll offset of the current run. That area is worked out once a frame and
 * shared through a cache, so other drawing can clip to the same rectangle. The small map is drawn
 * by two further tasks, one for the seen terrain and one for the objects and characters, which
 * share an 8-pixel grid.
 */
#include "screen/map_view.h"

#include <cstdlib>

#include "data/dungeon_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "platform/platform.h"

int view_ox() { return current_run.view_dx * current_run.view_px; }
int view_oy() { return current_run.view_dy * current_run.view_px; }

namespace {

constexpr int terrain_kinds = 6;
constexpr int tileset_max = 6;  // chip-table rows 0 .. 13

// The lit area, kept for the frame it was worked out in.
view_rect lit_cache = {0, 0, plat::screen_w, plat::screen_h};
int lit_cache_frame = -1;

int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

int map_chip_first(int tileset, int layer) {
    // Each tileset owns twelve consecutive graphics, six for layer 0 followed by six for layer 1.
    // Tileset 2 with layer 1 gives 50 + 24 + 6 = 80. The clamp keeps a bad tileset inside the
    // block, whose last run starts at 50 + 72 + 6 = 128.
    return 50 + 12 * clamp_int(tileset, 0, tileset_max) + 6 * (layer ? 1 : 0);
}

int map_tileset() { return dungeon_no_valid(current_run.dungeon_no) ? dungeon_def_table[current_run.dungeon_no].tileset : 0; }

namespace {

// The window's chips; a cell lying wholly inside `hidden` (drawn over by the
// lit layer anyway) is left out.
void draw_chips(int first_col, int first_row, int ox, int oy, int layer, const view_rect* hidden) {
    // Whole cells of offset are traded for a shift of the first column, so the fixed-size window
    // still covers the screen. With 64-pixel cells, an offset of -150 from column 10 becomes -22
    // from column 12. An offset of exactly one cell is left as it is.
    while (std::abs(ox) > view_cell) {
        if (ox < 0) {
            ox += view_cell;
            ++first_col;
        } else {
            ox -= view_cell;
            --first_col;
        }
    }
    while (std::abs(oy) > view_cell) {
        if (oy < 0) {
            oy += view_cell;
            ++first_row;
        } else {
            oy -= view_cell;
            --first_row;
        }
    }
    const int left = ox - 96, top = oy - 112;
    int cells[view_rows][view_cols];
    for (int r = 0; r < view_rows; ++r)
        for (int c = 0; c < view_cols; ++c) {
            const int x = first_col + c, y = first_row + r;
            // A cell outside the map gets -1, the same value as a hidden one, so floor_map is
            // never read out of bounds. Note the index order: floor_map is [x][y], while cells is
            // [row][column].
            int v = cell_in_map(x, y) ? floor_map[x][y].terrain : -1;
            if (hidden) {
                const int sx = left + view_cell * c, sy = top + view_cell * r;
                if (sx >= hidden->x1 && sx + view_cell <= hidden->x2 && sy >= hidden->y1 &&
                    sy + view_cell <= hidden->y2)
                    v = -1;
            }
            cells[r][c] = v;
        }
    const int first = map_chip_first(map_tileset(), layer);
    plat::draw_tile_map(left, top, &cells[0][0], view_cols, view_rows, view_cell, view_cell, &graphic_table[first],
                        terrain_kinds, false);
}

}  // namespace

void draw_map_chips(int first_col, int first_row, int ox, int oy, int layer) {
    draw_chips(first_col, first_row, ox, oy, layer, nullptr);
}

void draw_map_layer(int centre_x, int centre_y, int ox, int oy, int layer) {
    // Six columns and five rows before the centre place the centre cell at -96 + 6 * 64 = 288 and
    // -112 + 5 * 64 = 208 when the offsets are 0.
    draw_map_chips(centre_x - 6, centre_y - 5, ox, oy, layer);
}

void clip_reset() { plat::set_clip(0, 0, plat::screen_w, plat::screen_h); }

view_rect lit_area(int ox, int oy) {
    if (!player) return {0, 0, plat::screen_w, plat::screen_h};
    if (player->ability[ab_bright_map] != 0) return {0, 0, plat::screen_w, plat::screen_h};
    const int r = room_at(player->x, player->y);
    // Outside a room the lit area is the 3 x 3 cells around the player, 288 - 64 to 352 + 64
    // across. It ignores the scroll offset, so it stays fixed on screen while the floor moves
    // beneath it.
    if (r < 0) return {224, 144, 416, 336};
    const room& rm = room_table[r];
    view_rect v;
    // The constants include a border of one cell around the room. With the player at x 12, a room
    // from x 10 to 15 and no offset, the area runs from 64 * -2 + 224 = 96 to 64 * 3 + 416 = 608.
    v.x1 = 64 * (rm.x1 - player->x) + ox + 224;
    v.y1 = 64 * (rm.y1 - player->y) + oy + 144;
    v.x2 = 64 * (rm.x2 - player->x) + ox + 416;
    v.y2 = 64 * (rm.y2 - player->y) + oy + 336;
    if (v.x1 < 0) v.x1 = 0;
    if (v.x2 > plat::screen_w) v.x2 = plat::screen_w;
    if (v.y1 < 0) v.y1 = 0;
    if (v.y2 > plat::screen_h) v.y2 = plat::screen_h;
    return v;
}

// The first call in a frame fixes the rectangle; later calls in that frame reuse it whatever
// offsets they pass.
void clip_to_view(int ox, int oy) {
    const int now = tas_frame_count();
    if (lit_cache_frame != now) {
        lit_cache = lit_area(ox, oy);
        lit_cache_frame = now;
    }
    plat::set_clip(lit_cache.x1, lit_cache.y1, lit_cache.x2, lit_cache.y2);
}

// dx and dy count cells from the player's own cell, so 0, 0 clips to the player's place on screen.
void clip_to_cell(int dx, int dy, int ox, int oy) {
    int x1 = view_player_x + 64 * dx + ox;
    int x2 = 352 + 64 * dx + ox;
    int y1 = view_player_y + 64 * dy + oy;
    int y2 = 277 + 64 * dy + oy;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > plat::screen_w) x2 = plat::screen_w;
    if (y2 > plat::screen_h) y2 = plat::screen_h;
    plat::set_clip(x1, y1, x2, y2);
}

namespace {

int handle_of(int graphic_id) {
    return graphic_id >= 0 && graphic_id < graphic_count ? graphic_table[graphic_id] : -1;
}

// ---- tas_scr_base ----

void base_update(tas_task*) {
    if (!player) return;
    const int ox = view_ox(), oy = view_oy();
    // The floor is the first to clip to the lit area in a frame: it works
    // the area out afresh, so a cache left by an earlier task tree (whose
    // frame count started from the same numbers) is never read.
    lit_cache_frame = -1;
    // The unlit layer under the lit area would be drawn over at once: the
    // cells wholly inside it are left out, which changes no pixel.
    clip_to_view(ox, oy);
    // The call above serves only to fill the cache. Its clip must be lifted again before the unlit
    // layer is drawn, or the floor outside the lit area would stay unpainted.
    const view_rect lit = lit_cache;
    clip_reset();
    draw_chips(player->x - 6, player->y - 5, ox, oy, 0, &lit);
    clip_to_view(ox, oy);
    draw_map_layer(player->x, player->y, ox, oy, 1);
    clip_reset();
}

// ---- tas_scr_bigmap ----

void put_chip(int x, int y, int graphic_id) {
    // The shift of 40 pixels matches the tile map's origin in bigmap_update, so symbols land on
    // their terrain; map row 5 is the first at the top of the screen. Change both together.
    plat::draw_picture(8 * x, 8 * y - 40, handle_of(graphic_id), true);
}

int ray_chip(int dx, int dy) {
    if (dx != 0 && dy != 0) return dx == dy ? bigmap_ray_first : bigmap_ray_first + 1;
    return dy == 0 ? bigmap_ray_first + 2 : bigmap_ray_first + 3;
}

void bigmap_update(tas_task* t) {
    const bool full = tas_rec<bigmap_record>(t)->mode == 1;
    if (!full) {
        fx_blend(1, 120);
        plat::draw_tile_map(0, -40, &seen_grid[0][0], map_w, map_h, 8, 8, &graphic_table[bigmap_normal_first], 2,
                            true);
        fx_blend(0, 0);
        return;
    }
    plat::draw_tile_map(0, -40, &seen_grid[0][0], map_w, map_h, 8, 8, &graphic_table[bigmap_full_first], 2, false);
    if (!player) return;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int chip = ray_chip(dx, dy);
            // Each ray starts one cell from the player and has no length limit: it ends at the
            // first unseen cell or at the map's edge, which a non-zero step must reach. seen_grid
            // is indexed [y][x], unlike floor_map.
            for (int k = 1;; ++k) {
                const int x = player->x + k * dx, y = player->y + k * dy;
                if (!cell_in_map(x, y) || seen_grid[y][x] == -1) break;
                put_chip(x, y, chip);
            }
        }
}

void bigmap_message(tas_msg* m) {
    bigmap_record* r = tas_rec<bigmap_record>(m->target);
    if (m->type == msg_map_full) r->mode = 1;
    else if (m->type == msg_map_normal) r->mode = 0;
}

// ---- tas_scr_bigmap_point ----

int object_symbol(const floor_object* o) {
    if (o->kind == obj_trap) {
        if (!o->known && player->ability[ab_sense_traps] == 0) return -1;
        return bigmap_trap;
    }
    if (!o->known && player->ability[ab_sense_items] == 0) return -1;
    const int kind = object_item_kind(o);
    if (kind == 211 || kind == 212) return bigmap_stairs;
    if (kind == 213) return bigmap_circle;
    return bigmap_item;
}

void bigmap_point_update(tas_task*) {
    if (!player) return;
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        const auto* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (!o) continue;
        const int symbol = object_symbol(o);
        if (symbol >= 0) put_chip(o->x, o->y, symbol);
    }
    // The seen area: the player's room and one cell around it, or the 3 x 3
    // cells around the player in a corridor.
    int x1 = player->x - 1, y1 = player->y - 1, x2 = player->x + 1, y2 = player->y + 1;
    const int r = room_at(player->x, player->y);
    if (r >= 0) {
        x1 = room_table[r].x1 - 1;
        y1 = room_table[r].y1 - 1;
        x2 = room_table[r].x2 + 1;
        y2 = room_table[r].y2 + 1;
    }
    const bool sense_all = player->ability[ab_sense_monsters] != 0;
    const bool see_invisible = player->ability[ab_see_invisible] != 0;
    for (int i = 0; i < list_count(chara_list); ++i) {
        const auto* c = static_cast<const chara*>(list_get(chara_list, i));
        if (!c) continue;
        const bool seen = c->x >= x1 && c->x <= x2 && c->y >= y1 && c->y <= y2;
        if (!seen && !sense_all) continue;
        // The player is drawn before the tests for death and invisibility, so neither removes the
        // player's mark.
        if (c == player || c->kind == chara_player) {
            put_chip(c->x, c->y, bigmap_player);
            continue;
        }
        if (c->dead) continue;
        // Sensing monsters lifts only the distance limit; an invisible one still needs the ability
        // to see it.
        if (c->ability[ab_invisible] != 0 && !see_invisible) continue;
        // The clamp keeps the colour within the four monster chips that start at bigmap_monster.
        put_chip(c->x, c->y, bigmap_monster + clamp_int(c->colour, 0, 3));
    }
}

}  // namespace

const tas_class tas_scr_base = {kind_backdrop, nullptr, base_update, nullptr, nullptr, "tas_scr_base"};
const tas_class tas_scr_bigmap = {kind_overview, nullptr, bigmap_update, nullptr, bigmap_message, "tas_scr_bigmap",
                                  sizeof(bigmap_record)};
const tas_class tas_scr_bigmap_point = {kind_status, nullptr, bigmap_point_update, nullptr, nullptr, "tas_scr_bigmap_point"};
YP_REGISTER_CLASS(tas_scr_base);
YP_REGISTER_CLASS(tas_scr_bigmap);
YP_REGISTER_CLASS(tas_scr_bigmap_point);
