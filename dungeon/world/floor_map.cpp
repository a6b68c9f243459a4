#include "dungeon/world/floor_map.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dungeon/world/chara.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "screen/log_window.h"

map_cell floor_map[map_w][map_h];
room room_table[room_count];
int seen_grid[map_h][map_w];
int floor_bound_hits = 0;

// The shop's per-turn check belongs to the shop; until it is linked in, the
// room check simply has no shop to ask.
void shop_turn_check() __attribute__((weak));

namespace {

constexpr int draw_loop_bound = 100000;

// True once the square of radius r around (x, y) covers the whole map.
bool covers_map(int x, int y, int r) {
    return x - r <= 0 && x + r >= map_w - 1 && y - r <= 0 && y + r >= map_h - 1;
}

bool has(const chara* c, int ability) { return c && c->ability[ability] != 0; }

}  // namespace

bool cell_approachable(const chara* c, int x, int y) {
    if (!cell_in_interior(x, y)) return false;
    if (!terrain_is_wall(floor_map[x][y].terrain)) return true;
    return has(c, ab_wall_walk) || has(c, ab_attack_in_wall);
}

bool cell_walkable(const chara* c, int x, int y) {
    if (!cell_in_interior(x, y)) return false;
    int t = floor_map[x][y].terrain;
    if (terrain_is_dry_floor(t)) return true;
    if (terrain_is_water(t)) return has(c, ab_water_walk) || has(c, ab_wall_walk);
    return has(c, ab_wall_walk);
}

chara* chara_at(int x, int y, const chara* except) {
    if (!chara_list) return nullptr;
    for (int i = 0; i < chara_list->count; ++i) {
        chara* c = static_cast<chara*>(chara_list->items[i]);
        if (!c || c->dead || c == except) continue;
        if (c->x == x && c->y == y) return c;
    }
    return nullptr;
}

int room_at(int x, int y) {
    for (int i = 0; i < room_count; ++i) {
        const room& r = room_table[i];
        if (r.kind == room_unused) continue;
        if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return i;
    }
    return -1;
}

int chara_place_near(chara* c, int x, int y) {
    static std::vector<cell_step> cand;
    for (int r = 0;; ++r) {
        cand.clear();
        // The ring of the square, in the square's column-by-column order.
        for (int cx = x - r; cx <= x + r; ++cx) {
            bool edge = cx == x - r || cx == x + r;
            for (int cy = y - r; cy <= y + r; cy += edge || r == 0 ? 1 : 2 * r) {
                if (!cell_walkable(c, cx, cy) || chara_at(cx, cy, c)) continue;
                cand.push_back({cx, cy});
            }
        }
        if (!cand.empty()) {
            int i = rnd(0, static_cast<int>(cand.size()) - 1);
            c->x = cand[i].dx;
            c->y = cand[i].dy;
            return i;
        }
        if (covers_map(x, y, r)) {
            ++floor_bound_hits;
            return -1;
        }
    }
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
        if (cell_walkable(c, x, y)) break;
    }
    chara_place_near(c, x, y);
}

int dir_to_facing(int d) {
    switch (d) {
        case 6: return 0;
        case 3: return 1;
        case 2: return 2;
        case 1: return 3;
        case 4: return 4;
        case 9: return -1;
        case 8: return -2;
        case 7: return -3;
        default: return 0;
    }
}

void house_announcement(const room& r, char* out, int out_size) {
    static const char* const adjective[4] = {"", "赤い", "青い", "黄色い"};
    static const char* const colour_word[4] = {"", "レッド", "ブルー", "イエロー"};
    static const char* const den[6] = {
        "パワーモンスターの巣窟だ！",   "マジックモンスターの巣窟だ！",
        "アンデッドモンスターの巣窟だ！", "飛び道具モンスターの巣窟だ！",
        "泥棒モンスターの巣窟だ！",     "バッドステータスモンスターの巣窟だ！",
    };
    int colour = r.house_colour >= 0 && r.house_colour <= 3 ? r.house_colour : 0;
    if (r.owner_name[0])
        std::snprintf(out, out_size, "%s%s%s", adjective[colour], r.owner_name, "のすみかだ！");
    else if (r.house_kind == house_ordinary || r.house_kind < 0 || r.house_kind > 5)
        std::snprintf(out, out_size, "%s%s", colour_word[colour], "モンスターハウスだ！");
    else
        std::snprintf(out, out_size, "%s%s", adjective[colour], den[r.house_kind]);
}

void room_entry_check() {
    if (!player) return;
    player_ext* pe = chara_pext(player);
    if (!pe) return;
    int old_room = pe->last_room;
    int new_room = room_at(player->x, player->y);
    if (old_room != new_room) {
        const int rooms[2] = {old_room, new_room};
        for (int k = 0; k < 2; ++k) {
            int ri = rooms[k];
            if (ri < 0 || ri >= room_count) continue;
            room& r = room_table[ri];
            bool entered_house = false;
            if (r.kind == room_house) {
                music_play(0);
                r.kind = room_normal;
                char line[512];
                house_announcement(r, line, sizeof line);
                log_add(line);
                if (replay_state == 1) input_hold = 100;
                entered_house = true;
            }
            for (int i = 0; chara_list && i < chara_list->count; ++i) {
                chara* c = static_cast<chara*>(chara_list->items[i]);
                if (!c) continue;
                if (c->x < r.x1 - 1 || c->x > r.x2 + 1 || c->y < r.y1 - 1 || c->y > r.y2 + 1) continue;
                if (c->ability[ab_sleep] == 0) continue;
                // Every sleeper draws, also one that wakes anyway.
                int d = rnd(0, 2);
                if (d != 0 || entered_house) {
                    c->ability[ab_sleep] = 0;
                    c->action[0] = 0;
                    c->action[1] = 0;
                }
            }
        }
    }
    if (shop_turn_check) shop_turn_check();
    pe->last_room = new_room;
}
