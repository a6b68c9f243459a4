#include "dungeon/floorgen/floor_gen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dungeon/floorgen/premade_maps.h"
#include "dungeon/floorgen/shop_setup.h"
#include "engine/random.h"
#include "platform/mt19937.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

int floor_last_layout = -1;

namespace {

// A draw loop that a valid floor leaves after a handful of tries; reaching
// this many means the floor is broken, and the floor tests count it.
constexpr int draw_loop_bound = 100000;

bool is_early(int dungeon, int floor) { return !(dungeon >= 7 || floor >= 5); }

// The variant of one cell from its neighbours above and below.
void fix_variant(int x, int y) {
    if (y <= 0 || y >= map_h - 1) return;
    int& t = floor_map[x][y].terrain;
    if (terrain_is_wall(t))
        t = terrain_is_wall(floor_map[x][y + 1].terrain) ? ter_wall : ter_wall_face;
    else if (terrain_is_water(t))
        t = terrain_is_water(floor_map[x][y - 1].terrain) ? ter_water : ter_water_edge;
}

void fill_rect(int x1, int y1, int x2, int y2, int t) {
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) floor_set_cell(x, y, t);
}

int room_links(const room_link& l) {
    return (l.up_link != -1) + (l.down_link != -1) + (l.left_link != -1) + (l.right_link != -1);
}

bool is_cut(int kind) { return kind == room_cut_across || kind == room_cut_along; }

// Joins room r with its neighbour in direction dir (0 up, 1 down, 2 left,
// 3 right), records the link on both and forgets the two neighbour fields.
void join_neighbours(room_link links[room_count], int r, int dir, int terrain) {
    room_link& a = links[r];
    switch (dir) {
        case 0: {
            int n = a.up;
            rooms_connect(r, &a.door_top_x, n, &links[n].door_bottom_x, side_vertical, terrain);
            a.up_link = n;
            links[n].down_link = r;
            a.up = -1;
            links[n].down = -1;
            break;
        }
        case 1: {
            int n = a.down;
            rooms_connect(r, &a.door_bottom_x, n, &links[n].door_top_x, side_vertical, terrain);
            a.down_link = n;
            links[n].up_link = r;
            a.down = -1;
            links[n].up = -1;
            break;
        }
        case 2: {
            int n = a.left;
            rooms_connect(r, &a.door_left_y, n, &links[n].door_right_y, side_horizontal, terrain);
            a.left_link = n;
            links[n].right_link = r;
            a.left = -1;
            links[n].right = -1;
            break;
        }
        default: {
            int n = a.right;
            rooms_connect(r, &a.door_right_y, n, &links[n].door_left_y, side_horizontal, terrain);
            a.right_link = n;
            links[n].left_link = r;
            a.right = -1;
            links[n].left = -1;
            break;
        }
    }
}

int neighbour_in(const room_link& l, int dir) {
    switch (dir) {
        case 0: return l.up;
        case 1: return l.down;
        case 2: return l.left;
        default: return l.right;
    }
}

int link_in(const room_link& l, int dir) {
    switch (dir) {
        case 0: return l.up_link;
        case 1: return l.down_link;
        case 2: return l.left_link;
        default: return l.right_link;
    }
}

}  // namespace

void floor_set_cell(int x, int y, int t) {
    if (!cell_in_map(x, y)) return;
    floor_map[x][y].terrain = t;
    floor_map[x][y].x = x;
    floor_map[x][y].y = y;
    if (y == 0 || y == map_h - 1) return;
    fix_variant(x, y);
    fix_variant(x, y - 1);
    fix_variant(x, y + 1);
}

void floor_grid_reset() {
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) floor_set_cell(x, y, ter_wall);
    for (int y = 0; y < map_h; ++y)
        for (int x = 0; x < map_w; ++x) seen_grid[y][x] = -1;
    for (room& r : room_table) {
        std::memset(&r, 0, sizeof r);
        r.kind = room_unused;
    }
    shop_setup_clear();
}

void room_set_kind(int r, int kind) {
    if (r >= 0 && r < room_count) room_table[r].kind = kind;
}

void floor_load_premade(int n) {
    floor_grid_reset();
    if (n < 0 || n >= premade_map_count) n = 0;
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) floor_set_cell(x, y, premade_map_data[n][y][x]);
    room& r = room_table[0];
    r.kind = room_normal;
    r.x1 = play_x1;
    r.y1 = play_y1;
    r.x2 = play_x2;
    r.y2 = play_y2;
}

void floor_generate_random(int dungeon, int floor) {
    floor_grid_reset();
    int a = rnd(1, 27);
    static const int weights[7] = {1, 1, 1, 1, 1, 11, 11};
    int layout = 6;
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        sum += weights[i];
        if (sum >= a) {
            layout = i;
            break;
        }
    }
    floor_last_layout = layout;
    switch (layout) {
        case layout_id_one_room: layout_one_room(dungeon, floor); break;
        case layout_id_two_rooms: layout_two_rooms(dungeon, floor); break;
        case layout_id_four_rooms: layout_four_rooms(dungeon, floor); break;
        case layout_id_tall_left: layout_tall(dungeon, floor, true); break;
        case layout_id_tall_right: layout_tall(dungeon, floor, false); break;
        case layout_id_grid_3x3: layout_grid(dungeon, 3); break;
        default: layout_grid(dungeon, 4); break;
    }
}

// ---- the five simple layouts ------------------------------------------------------

void layout_one_room(int dungeon, int floor) {
    // The chance is drawn on every floor, early or not.
    bool house = chance(70);
    room_set_kind(0, house && !is_early(dungeon, floor) ? room_house : room_normal);
    room_carve(10, 10, 60, 38, 0);
}

void layout_two_rooms(int dungeon, int floor) {
    int a = rnd(0, 2);
    bool early = is_early(dungeon, floor);
    for (int i = 0; i < 2; ++i) room_set_kind(i, a == i && !early ? room_house : room_normal);
    room_carve(10, 10, 30, 38, 0);
    room_carve(40, 10, 30, 38, 1);
    rooms_connect(0, nullptr, 1, nullptr, side_horizontal, ter_corridor);
}

void layout_four_rooms(int dungeon, int floor) {
    int a = rnd(0, 5);
    bool early = is_early(dungeon, floor);
    for (int i = 0; i < 4; ++i) room_set_kind(i, a == i && !early ? room_house : room_normal);
    room_carve(10, 10, 30, 19, 0);
    room_carve(40, 10, 30, 19, 1);
    room_carve(10, 29, 30, 19, 2);
    room_carve(40, 29, 30, 19, 3);
    rooms_connect(0, nullptr, 1, nullptr, side_horizontal, ter_corridor);
    rooms_connect(0, nullptr, 2, nullptr, side_vertical, ter_corridor);
    rooms_connect(1, nullptr, 3, nullptr, side_vertical, ter_corridor);
    rooms_connect(2, nullptr, 3, nullptr, side_horizontal, ter_corridor);
}

void layout_tall(int dungeon, int floor, bool left) {
    int a = rnd(0, 5);
    bool early = is_early(dungeon, floor);
    for (int i = 0; i < 3; ++i) room_set_kind(i, a == i && !early ? room_house : room_normal);
    int big_x = left ? 10 : 40;
    int small_x = left ? 40 : 10;
    room_carve(big_x, 10, 30, 38, 0);
    room_carve(small_x, 10, 30, 19, 1);
    room_carve(small_x, 29, 30, 14, 2);
    const room& r0 = room_table[0];
    const room& r1 = room_table[1];
    const room& r2 = room_table[2];
    int mid = (r0.y1 + r0.y2) / 2;
    int edge0 = left ? r0.x2 : r0.x1;
    int edge1 = left ? r1.x1 : r1.x2;
    int edge2 = left ? r2.x1 : r2.x2;
    corridor_dig(r0.y1, mid, edge0, nullptr, r1.y1, r1.y2, edge1, nullptr, side_horizontal, ter_corridor);
    corridor_dig(mid, r0.y2, edge0, nullptr, r2.y1, r2.y2, edge2, nullptr, side_horizontal, ter_corridor);
}

// ---- grids ------------------------------------------------------------------------

void layout_grid(int dungeon, int columns) {
    const bool wide = columns == 4;
    const int cw = wide ? 15 : 20;
    const int ch = 12;
    const int limit = wide ? 4 : 3;
    int p = 1;
    if (dungeon == 10) p = wide ? 2 : 3;
    int unused = 0;
    int junctions = 0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < 3; ++r) {
            int idx = c + columns * r;
            int kind;
            if (chance(p)) {
                kind = room_house;
            } else {
                // Both draws are made whatever the counts say.
                int u = rnd(0, 5);
                if (u == 0 && unused < limit) {
                    kind = room_unused;
                    ++unused;
                } else {
                    kind = room_normal;
                    int j = rnd(0, 7);
                    if (j == 0 && junctions < limit) {
                        kind = room_junction;
                        ++junctions;
                    }
                }
            }
            room_set_kind(idx, kind);
            room_carve(10 + c * cw, 10 + r * ch, cw, ch, idx);
        }
    }
    room_link links[room_count];
    rooms_build_neighbours(links, columns);
    int streams = wide ? rnd(0, 2) : rnd(0, 1);
    rooms_connect_extra(streams, ter_water, links);
    rooms_build_neighbours(links, columns);
    rooms_connect_spanning(links);
    int extra = wide ? rnd(0, 4) : rnd(0, 3);
    rooms_connect_extra(extra, ter_corridor, links);
    int channels = rnd(0, 2);
    floor_add_water_channels(channels, links);
    int ponds = rnd(0, 1);
    floor_add_ponds(ponds, links);
    floor_pick_shop_room(dungeon, links);
    floor_rooms_finish();
}

void room_carve(int x, int y, int w, int h, int r) {
    room& rm = room_table[r];
    if (rm.kind == room_unused) return;
    if (rm.kind == room_junction) {
        int cx = rnd(x + 2, x + w - 2);
        int cy = rnd(y + 2, y + h - 2);
        rm.x1 = rm.x2 = cx;
        rm.y1 = rm.y2 = cy;
        floor_set_cell(cx, cy, ter_corridor);
        return;
    }
    rm.x1 = rnd(x + 2, x + w / 3);
    rm.y1 = rnd(y + 2, y + h / 3);
    rm.x2 = rnd(x + (w / 3) * 2, x + w - 2);
    rm.y2 = rnd(y + (h / 3) * 2, y + h - 2);
    fill_rect(rm.x1, rm.y1, rm.x2, rm.y2, ter_floor);
}

void rooms_connect(int a, int* door_a, int b, int* door_b, int side, int terrain) {
    if (room_table[a].kind == room_unused || room_table[b].kind == room_unused) return;
    const room* p = &room_table[a];
    const room* q = &room_table[b];
    int* door_p = door_a;
    int* door_q = door_b;
    bool swap = side == side_vertical ? q->y1 < p->y1 : q->x1 < p->x1;
    if (swap) {
        const room* t = p;
        p = q;
        q = t;
        int* d = door_p;
        door_p = door_q;
        door_q = d;
    }
    if (side == side_vertical)
        corridor_dig(p->x1, p->x2, p->y2, door_p, q->x1, q->x2, q->y1, door_q, side, terrain);
    else
        corridor_dig(p->y1, p->y2, p->x2, door_p, q->y1, q->y2, q->x1, door_q, side, terrain);
}

void corridor_dig(int a_lo, int a_hi, int a_edge, int* a_door, int b_lo, int b_hi, int b_edge,
                  int* b_door, int side, int terrain) {
    // P is the left or upper room.
    int p_lo = a_lo, p_hi = a_hi, p_edge = a_edge;
    int q_lo = b_lo, q_hi = b_hi, q_edge = b_edge;
    int* p_door = a_door;
    int* q_door = b_door;
    if (b_edge < a_edge) {
        p_lo = b_lo, p_hi = b_hi, p_edge = b_edge, p_door = b_door;
        q_lo = a_lo, q_hi = a_hi, q_edge = a_edge, q_door = a_door;
    }
    const bool horizontal = side == side_horizontal;
    int r = 0, t = 0, l = 0;
    for (int failed = 0;; ++failed) {
        r = rnd(p_lo, p_hi);
        t = rnd(q_lo, q_hi);
        if (p_door) *p_door = r;
        if (q_door) *q_door = t;
        l = rnd(p_edge + 2, q_edge - 2);
        if (failed > 1000) break;
        int lo = r < t ? r : t;
        int hi = r < t ? t : r;
        // Side by side the two legs are rows and the turn a column; one above
        // the other the other way round.
        if (corridor_clear_of_neighbours(r, p_edge + 1, l, horizontal) &&
            corridor_clear_of_neighbours(t, l, q_edge - 1, horizontal) &&
            corridor_clear_of_neighbours(l, lo, hi, !horizontal))
            break;
    }
    auto dig = [&](int along, int across) {
        // along: position on the legs' axis (column side by side), across: the line.
        if (horizontal)
            floor_set_cell(along, across, terrain);
        else
            floor_set_cell(across, along, terrain);
    };
    for (int i = q_edge - 1; i >= l + 1; --i) dig(i, t);
    int lo = r < t ? r : t;
    int hi = r < t ? t : r;
    for (int j = hi; j >= lo; --j) {
        if (horizontal)
            floor_set_cell(l, j, terrain);
        else
            floor_set_cell(j, l, terrain);
    }
    for (int i = l - 1; i >= p_edge + 1; --i) dig(i, r);
}

bool corridor_clear_of_neighbours(int line, int from, int to, bool horizontal) {
    for (int side = -1; side <= 1; side += 2) {
        int run = 0;
        for (int i = from; i <= to; ++i) {
            int t = horizontal ? terrain_at(i, line + side) : terrain_at(line + side, i);
            run = t == ter_corridor ? run + 1 : 0;
            if (run >= 2) return false;
        }
    }
    return true;
}

void rooms_build_neighbours(room_link links[room_count], int columns) {
    for (int i = 0; i < room_count; ++i) {
        room_link& l = links[i];
        l.up = l.down = l.left = l.right = -1;
        l.up_link = l.down_link = l.left_link = l.right_link = -1;
        l.door_top_x = l.door_bottom_x = l.door_left_y = l.door_right_y = -1;
        l.channel_pos = -1;
        l.half_reached[0] = l.half_reached[1] = 2;
        l.state = room_table[i].kind == room_unused ? 2 : 1;
    }
    const int rows = 3;
    for (int i = 0; i < columns * rows; ++i) {
        room_link& l = links[i];
        if (l.state == 2) continue;
        int c = i % columns;
        int r = i / columns;
        for (int rr = r - 1; rr >= 0; --rr)
            if (room_table[c + columns * rr].kind != room_unused) {
                l.up = c + columns * rr;
                break;
            }
        for (int rr = r + 1; rr < rows; ++rr)
            if (room_table[c + columns * rr].kind != room_unused) {
                l.down = c + columns * rr;
                break;
            }
        for (int cc = c - 1; cc >= 0; --cc)
            if (room_table[cc + columns * r].kind != room_unused) {
                l.left = cc + columns * r;
                break;
            }
        for (int cc = c + 1; cc < columns; ++cc)
            if (room_table[cc + columns * r].kind != room_unused) {
                l.right = cc + columns * r;
                break;
            }
    }
}

void rooms_connect_spanning(room_link links[room_count]) {
    int count = 0;
    for (int i = 0; i < room_count; ++i) count += links[i].state == 1;
    if (count == 0) return;
    int start = -1;
    for (int guard = 0; guard < draw_loop_bound; ++guard) {
        int k = rnd(0, 11);
        if (links[k].state == 1) {
            start = k;
            break;
        }
    }
    if (start < 0) {
        ++floor_bound_hits;
        return;
    }
    links[start].state = 0;
    if (count < 2) return;
    int joined = 0;
    for (int guard = 0; joined < count - 1; ++guard) {
        if (guard >= draw_loop_bound) {
            ++floor_bound_hits;
            return;
        }
        int k = rnd(0, 11);
        int r = -1;
        for (int i = 0; i < room_count; ++i) {
            int j = (k + i) % room_count;
            if (links[j].state == 1) {
                r = j;
                break;
            }
        }
        if (r < 0) return;
        int cand[4];
        int n = 0;
        for (int dir = 0; dir < 4; ++dir) {
            int nb = neighbour_in(links[r], dir);
            if (nb != -1 && links[nb].state == 0) cand[n++] = dir;
        }
        if (n == 0) continue;
        int pick = rnd(0, n - 1);
        join_neighbours(links, r, cand[pick], ter_corridor);
        links[r].state = 0;
        ++joined;
    }
}

void rooms_connect_extra(int n, int terrain, room_link links[room_count]) {
    for (int tries = 0; n > 0 && tries < 1001; ++tries) {
        int b = rnd(0, 11);
        if (links[b].state == 2) continue;
        int dir = rnd(0, 3);
        int nb = neighbour_in(links[b], dir);
        if (nb == -1) continue;
        if (terrain == ter_water &&
            (room_table[b].kind == room_junction || room_table[nb].kind == room_junction))
            continue;
        join_neighbours(links, b, dir, terrain);
        --n;
    }
}

void floor_add_water_channels(int n, room_link links[room_count]) {
    for (int tries = 0; n >= 1 && tries < 1001; ++tries) {
        int b = rnd(0, 11);
        room& rm = room_table[b];
        if (rm.kind != room_normal) continue;
        room_link& l = links[b];
        bool along = rnd(0, 1) == 1;
        int g;
        if (along) {
            g = rnd(rm.x1 + 1, rm.x2 - 1);
            if ((l.door_top_x != -1 && g == l.door_top_x) || (l.door_bottom_x != -1 && g == l.door_bottom_x))
                continue;
        } else {
            g = rnd(rm.y1 + 1, rm.y2 - 1);
            if ((l.door_left_y != -1 && g == l.door_left_y) || (l.door_right_y != -1 && g == l.door_right_y))
                continue;
        }
        rm.kind = along ? room_cut_along : room_cut_across;
        l.channel_pos = g;
        if (rooms_check_connected(links)) {
            if (along)
                for (int y = rm.y1; y <= rm.y2; ++y) floor_set_cell(g, y, ter_water);
            else
                for (int x = rm.x1; x <= rm.x2; ++x) floor_set_cell(x, g, ter_water);
            --n;
        } else {
            rm.kind = room_normal;
            l.channel_pos = -1;
        }
    }
}

// The check as it reads, one rnd at a time: what a watched run (the draw
// tests' observer) goes through, and what the quick walk below must match.
bool rooms_check_connected_plain(room_link links[room_count]) {
    int unreached = 0;
    for (int i = 0; i < room_count; ++i) {
        bool used = room_table[i].kind != room_unused;
        links[i].state = used ? 1 : 2;
        links[i].half_reached[0] = links[i].half_reached[1] = 1;
        unreached += used;
    }
    int start = -1;
    for (int guard = 0; guard < draw_loop_bound; ++guard) {
        int k = rnd(0, 11);
        if (links[k].state == 1 && !is_cut(room_table[k].kind)) {
            start = k;
            break;
        }
    }
    if (start < 0) {
        ++floor_bound_hits;
        return false;
    }
    links[start].state = 0;
    --unreached;
    if (unreached == 0) return true;
    // This walk is where a grid floor spends most of its draws: a channel
    // that cuts a room off is only found out after all 1001 steps.
    for (int step = 0; step < 1001; ++step) {
        int from = -1;
        for (int guard = 0; guard < draw_loop_bound; ++guard) {
            int k = rnd(0, 11);
            if (links[k].state == 0) {
                from = k;
                break;
            }
        }
        if (from < 0) {
            ++floor_bound_hits;
            return false;
        }
        int dir = rnd(0, 3);  // room_pick_side
        int to = link_in(links[from], dir);
        if (to == -1 || links[to].state != 1) continue;
        room_link& t = links[to];
        int kind = room_table[to].kind;
        if (!is_cut(kind)) {
            t.state = 0;
        } else {
            // Which half the entry door opens into: 0 left or upper, 1 right or lower.
            int half;
            const bool along = kind == room_cut_along;
            switch (dir) {
                case 0:  // followed an up link: entered from below
                    half = along ? (t.channel_pos < t.door_bottom_x ? 1 : 0) : 1;
                    break;
                case 1:  // entered from above
                    half = along ? (t.channel_pos < t.door_top_x ? 1 : 0) : 0;
                    break;
                case 2:  // followed a left link: entered from the right
                    half = along ? 1 : (t.channel_pos < t.door_right_y ? 1 : 0);
                    break;
                default:  // entered from the left
                    half = along ? 0 : (t.channel_pos < t.door_left_y ? 1 : 0);
                    break;
            }
            t.half_reached[half] = 0;
            if (t.half_reached[0] == 0 && t.half_reached[1] == 0) t.state = 0;
        }
        if (t.state == 0 && --unreached == 0) return true;
    }
    return false;
}

namespace {

// rnd(0, 11) until one names a room of `mask` (a bit per room): the room,
// or -1 after draw_loop_bound draws, exactly the draws the plain loop
// makes. Eight draws are tested at a time without a branch, straight from
// the generator's block of tempered outputs (no observer is watching).
int pick_room(uint32_t mask) {
    int drawn = 0;
    while (drawn < draw_loop_bound) {
        if (plat::mt::next_index >= plat::mt::block) plat::mt::refill();
        const uint32_t* o = plat::mt::out + plat::mt::next_index;
        const int avail = std::min(plat::mt::block - plat::mt::next_index, draw_loop_bound - drawn);
        int i = 0;
        for (; i + 8 <= avail; i += 8) {
            uint32_t hits = 0;
            for (int j = 0; j < 8; ++j) hits |= ((mask >> ((uint64_t(o[i + j]) * 12u) >> 32)) & 1u) << j;
            if (hits) {
                const int j = __builtin_ctz(hits);
                plat::mt::next_index += i + j + 1;
                return int((uint64_t(o[i + j]) * 12u) >> 32);
            }
        }
        for (; i < avail; ++i) {
            const int k = int((uint64_t(o[i]) * 12u) >> 32);
            if ((mask >> k) & 1u) {
                plat::mt::next_index += i + 1;
                return k;
            }
        }
        plat::mt::next_index += avail;
        drawn += avail;
    }
    return -1;
}

// A bit per output of o[0..n) (n <= 64), set where the output read as
// rnd(0, 11) names a room of `mask`. The room is floor(12 u / 2^32), which
// for u = a * 2^30 + b is 3a + floor(3b / 2^30), all in 32 bits, so eight
// outputs are read at once where the processor has AVX2 (the generator's
// wide way).
uint64_t rooms_named(const uint32_t* o, int n, uint32_t mask) {
    uint64_t b = 0;
    for (int j = 0; j < n; ++j) b |= uint64_t((mask >> ((uint64_t(o[j]) * 12u) >> 32)) & 1u) << j;
    return b;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) uint64_t rooms_named_wide(const uint32_t* o, int n, uint32_t mask) {
    const __m256i m = _mm256_set1_epi32(int(mask)), low = _mm256_set1_epi32(0x3fffffff);
    uint64_t b = 0;
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + j));
        const __m256i a = _mm256_srli_epi32(u, 30);
        const __m256i lo = _mm256_and_si256(u, low);
        const __m256i room = _mm256_add_epi32(_mm256_add_epi32(_mm256_add_epi32(a, a), a),
                                              _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(lo, lo), lo), 30));
        const __m256i hit = _mm256_slli_epi32(_mm256_srlv_epi32(m, room), 31);
        b |= uint64_t(uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(hit)))) << j;
    }
    return j < n ? b | (rooms_named(o + j, n - j, mask) << j) : b;
}
#endif

// Which half of cut room `to` a link followed in direction dir enters: 0
// left or upper, 1 right or lower.
int entry_half(const room_link& t, bool along, int dir) {
    switch (dir) {
        case 0: return along ? (t.channel_pos < t.door_bottom_x ? 1 : 0) : 1;  // entered from below
        case 1: return along ? (t.channel_pos < t.door_top_x ? 1 : 0) : 0;     // from above
        case 2: return along ? 1 : (t.channel_pos < t.door_right_y ? 1 : 0);    // from the right
        default: return along ? 0 : (t.channel_pos < t.door_left_y ? 1 : 0);    // from the left
    }
}

}  // namespace

bool rooms_check_connected(room_link links[room_count]) {
    if (rnd_observer) return rooms_check_connected_plain(links);
    // The same walk, made cheap: the rooms reached as a bit mask, and for
    // every room and side whether following it would reach anything new.
    // Between two such steps nothing changes, so the draws in between (all
    // but a few of the millions a heavy grid floor makes here) are read
    // straight from the generator's block: the next room to go from is the
    // first set bit of a mask of the outputs naming a reached room, the side
    // the output after it, in the same order and number as the plain loop
    // draws them.
    int unreached = 0;
    uint32_t startable = 0;
    for (int i = 0; i < room_count; ++i) {
        bool used = room_table[i].kind != room_unused;
        links[i].state = used ? 1 : 2;
        links[i].half_reached[0] = links[i].half_reached[1] = 1;
        unreached += used;
        if (used && !is_cut(room_table[i].kind)) startable |= 1u << i;
    }
    const int start = pick_room(startable);
    if (start < 0) {
        ++floor_bound_hits;
        return false;
    }
    links[start].state = 0;
    uint32_t reached = 1u << start;
    if (--unreached == 0) return true;

    uint8_t opens[room_count * 4];  // following side d of room f reaches something new
    bool any_open = false;
    auto find_openings = [&] {
        any_open = false;
        for (int f = 0; f < room_count; ++f)
            for (int d = 0; d < 4; ++d) {
                const int to = link_in(links[f], d);
                bool open = to != -1 && links[to].state == 1;
                if (open && is_cut(room_table[to].kind))
                    open = links[to].half_reached[entry_half(links[to], room_table[to].kind == room_cut_along, d)] != 0;
                opens[f * 4 + d] = open;
                any_open |= open;
            }
    };
    find_openings();
    // Which outputs of the generator's block, read as rnd(0, 11), name a
    // reached room: a bit per output, worked out 64 outputs at a time when
    // the walk gets there, and again when a room is reached.
    int chunk = -1;  // the 64 outputs `bits` stands for
    uint64_t bits = 0;
    auto hits_in = [&](int c) {
        const uint32_t* o = plat::mt::out + 64 * c;
        const int n = std::min(64, plat::mt::block - 64 * c);
#if defined(__x86_64__)
        const uint64_t b = plat::mt::wide > 0 ? rooms_named_wide(o, n, reached) : rooms_named(o, n, reached);
#else
        const uint64_t b = rooms_named(o, n, reached);
#endif
        chunk = c;
        bits = b;
        return b;
    };
    auto mark_hits = [&] { chunk = -1; };
    auto next_block = [&] {
        plat::mt::refill();
        chunk = -1;
    };
    mark_hits();
    if (plat::mt::next_index >= plat::mt::block) next_block();
    int misses = 0;  // draws of the room to go from that named none yet
    int at = plat::mt::next_index;  // the generator's next output, kept here while walking
    const uint32_t* const out = plat::mt::out;
    int step = 0;
    // Follows side dir of room `from`, which reaches something new: true
    // once every room is reached.
    auto follow = [&](int from, int dir) {
        const int to = link_in(links[from], dir);
        room_link& t = links[to];
        const int kind = room_table[to].kind;
        if (!is_cut(kind)) {
            t.state = 0;
        } else {
            t.half_reached[entry_half(t, kind == room_cut_along, dir)] = 0;
            if (t.half_reached[0] == 0 && t.half_reached[1] == 0) t.state = 0;
        }
        if (t.state == 0) {
            reached |= 1u << to;
            if (--unreached == 0) return true;
            mark_hits();
        }
        find_openings();
        return false;
    };
    // The steps come a word of 64 outputs at a time. A hit begins a step
    // unless the output before it began one (it is then that step's side),
    // so in a run of hits every second one, from the run's first, begins a
    // step: the steps' starts follow from the mask of hits. The first start
    // whose step opens something new ends the word's quick part; without
    // one, only how many steps and draws the word holds matters.
    constexpr uint64_t even = 0x5555555555555555u;
    for (;;) {
        const int w = at >> 6, base = 64 * w;
        const int end = std::min(base + 64, plat::mt::block);
        const uint64_t h = (w == chunk ? bits : hits_in(w)) & (~uint64_t(0) << (at & 63));
        const uint64_t runs_from_even = h & ~(h + (h & ~(h << 1) & even));
        uint64_t starts = (runs_from_even & even) | (h & ~runs_from_even & ~even);
        // Up to the first start (or the end of the word) only misses.
        const int gap = (starts ? base + __builtin_ctzll(starts) : end) - at;
        if (misses + gap >= draw_loop_bound) {
            plat::mt::next_index = at + (draw_loop_bound - misses);
            ++floor_bound_hits;
            return false;
        }
        if (!starts) {
            misses += gap;
            at = end;
            if (at >= plat::mt::block) {
                next_block();
                at = 0;
            }
            continue;
        }
        // A step begun by the block's last output takes its side from the
        // next block: that one is taken on its own, last.
        const uint64_t last = end == plat::mt::block ? starts & (uint64_t(1) << (end - 1 - base)) : 0;
        uint64_t inner = starts & ~last;
        int stop = -1;  // the first inner start whose step opens something new
        if (any_open)
            for (uint64_t m = inner; m; m &= m - 1) {
                const int i = base + __builtin_ctzll(m);
                const int from = int((uint64_t(out[i]) * 12u) >> 32);
                if (opens[from * 4 + int(out[i + 1] >> 30)]) {
                    stop = i - base;
                    break;
                }
            }
        const uint64_t before = stop >= 0 ? inner & ((uint64_t(1) << stop) - 1) : inner;
        const int n = __builtin_popcountll(before);
        const int left = 1001 - step;
        if (n >= left) {
            // The walk's last step lies among these: it ends after its side.
            for (int k = 1; k < left; ++k) inner &= inner - 1;
            at = base + __builtin_ctzll(inner) + 2;
            if (at >= plat::mt::block) {
                next_block();
                at -= plat::mt::block;
            }
            plat::mt::next_index = at;
            return false;
        }
        step += n;
        if (stop >= 0 || last) {
            const int i = stop >= 0 ? base + stop : plat::mt::block - 1;
            const int from = int((uint64_t(out[i]) * 12u) >> 32);
            at = i + 1;
            if (at >= plat::mt::block) {
                next_block();
                at = 0;
            }
            const int dir = int(out[at++] >> 30);  // rnd(0, 3), room_pick_side
            ++step;
            misses = 0;
            if (opens[from * 4 + dir] && follow(from, dir)) {
                plat::mt::next_index = at;
                return true;
            }
        } else {
            const int after = base + 63 - __builtin_clzll(inner) + 2;  // past the last step's side
            misses = std::max(0, end - after);
            at = std::max(after, end);
            if (at >= plat::mt::block) {
                next_block();
                at -= plat::mt::block;
            }
        }
        if (step >= 1001) {
            plat::mt::next_index = at;
            return false;
        }
        if (at >= plat::mt::block) {
            next_block();
            at = 0;
        }
    }
}

void floor_add_ponds(int n, room_link links[room_count]) {
    for (int tries = 0; n > 0 && tries < 1001; ++tries) {
        int a = rnd(0, 11);
        room& rm = room_table[a];
        if (rm.kind != room_normal || rm.x2 - rm.x1 <= 2 || rm.y2 - rm.y1 <= 2) continue;
        int e = rnd(rm.x1 + 1, (rm.x1 + rm.x2) / 2);
        int g = rnd((rm.x1 + rm.x2) / 2, rm.x2 - 1);
        int top = rnd(rm.y1 + 1, (rm.y1 + rm.y2) / 2);
        int bottom = rnd((rm.y1 + rm.y2) / 2, rm.y2 - 1);
        if (g - e <= 1) continue;
        int o = (e + g) / 2;
        int s = rnd(e, o);
        int f = rnd(o, g);
        int middle = (top + bottom) / 2;
        for (int y = top; y <= bottom; ++y) {
            for (int x = s; x <= f; ++x) floor_set_cell(x, y, ter_water);
            if (y <= middle) {
                s -= rnd(0, 2);
                f += rnd(0, 2);
            } else {
                s += rnd(0, 2);
                f -= rnd(0, 2);
            }
            if (s < e) s = e;
            if (s > g) s = g;
            if (f < e) f = e;
            if (f > g) f = g;
        }
        const room_link& l = links[a];
        if (l.door_top_x != -1)
            for (int y = rm.y1; y <= rm.y2 && !floor_dig_door(l.door_top_x, y); ++y) {}
        if (l.door_bottom_x != -1)
            for (int y = rm.y2; y >= rm.y1 && !floor_dig_door(l.door_bottom_x, y); --y) {}
        if (l.door_left_y != -1)
            for (int x = rm.x1; x <= rm.x2 && !floor_dig_door(x, l.door_left_y); ++x) {}
        if (l.door_right_y != -1)
            for (int x = rm.x2; x >= rm.x1 && !floor_dig_door(x, l.door_right_y); --x) {}
        rm.kind = room_pond;
        --n;
    }
}

bool floor_dig_door(int x, int y) {
    floor_set_cell(x, y, ter_floor);
    int n = terrain_is_dry_floor(terrain_at(x - 1, y)) + terrain_is_dry_floor(terrain_at(x + 1, y)) +
            terrain_is_dry_floor(terrain_at(x, y - 1)) + terrain_is_dry_floor(terrain_at(x, y + 1));
    return n >= 2;
}

void floor_pick_shop_room(int dungeon, room_link links[room_count]) {
    // The draw is made in every dungeon; dungeon 8 ignores it.
    int d = rnd(0, 99);
    if (!(d < 18 || dungeon == 8)) return;
    for (int tries = 0; tries < 1000; ++tries) {
        // 12 names no room: that try is spent.
        int r = rnd(0, 12);
        if (r >= room_count) continue;
        if (room_table[r].kind != room_normal) continue;
        int n = room_links(links[r]);
        if (n < 1 || n > 2) continue;
        room_table[r].kind = room_shop;
        const room_link& l = links[r];
        shop_setup(r, l.door_top_x, l.door_bottom_x, l.door_left_y, l.door_right_y);
        return;
    }
}

void floor_rooms_finish() {
    for (room& r : room_table) {
        if (r.kind == room_junction)
            r.kind = room_unused;
        else if (r.kind >= 5 && r.kind <= 8)
            r.kind = room_normal;
    }
}
