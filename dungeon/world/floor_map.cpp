/*
 * Holds the floor's shared grids and room table, with small lookups beside them. room_at turns a
 * cell into a room index, and ring_pick draws a random cell from the nearest square ring that has
 * a fitting one, leaving the test to the caller. dir_to_facing and house_announcement change no
 * shared state.
 */
#include "dungeon/world/floor_map.h"

#include <cstdio>
#include <vector>

#include "engine/random.h"

map_cell floor_map[map_w][map_h];
room room_table[room_count];
// Indexed [y][x], the reverse of floor_map.
int seen_grid[map_h][map_w];
int floor_bound_hits = 0;

int room_at(int x, int y) {
    for (int i = 0; i < room_count; ++i) {
        const room& r = room_table[i];
        if (r.kind == room_unused) continue;
        if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return i;
    }
    return -1;
}

// The test is also asked about cells outside the map and must reject them itself. It must not call
// ring_pick, since both calls would share cand.
int ring_pick(int x, int y, bool (*fits)(int x, int y, const void* ctx), const void* ctx, cell_step* out) {
    static std::vector<cell_step> cand;
    for (int r = 0;; ++r) {
        cand.clear();
        for (int cx = x - r; cx <= x + r; ++cx) {
            bool edge = cx == x - r || cx == x + r;
            // Edge columns are walked in full, inner ones at top and bottom only: r = 1 tests 3 +
            // 2 + 3 cells.
            for (int cy = y - r; cy <= y + r; cy += edge || r == 0 ? 1 : 2 * r)
                if (static_cast<int>(cand.size()) < ring_pick_max && fits(cx, cy, ctx)) cand.push_back({cx, cy});
        }
        if (!cand.empty()) {
            int i = rnd(0, static_cast<int>(cand.size()) - 1);
            *out = cand[i];
            return i;
        }
        // Once the square covers the whole map no further ring adds a cell.
        if (x - r <= 0 && x + r >= map_w - 1 && y - r <= 0 && y + r >= map_h - 1) return -1;
    }
}

// On a numeric keypad, clockwise from 6 counts up to 4 and anticlockwise down to -3. Unlisted
// values give 0, the same as 6.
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
    // An out-of-range colour becomes 0 to keep the table index valid.
    int colour = r.house_colour >= 0 && r.house_colour <= 3 ? r.house_colour : 0;
    if (r.owner_name[0])
        std::snprintf(out, out_size, "%s%s%s", adjective[colour], r.owner_name, "のすみかだ！");
    else if (r.house_kind == house_ordinary || r.house_kind < 0 || r.house_kind > 5)
        std::snprintf(out, out_size, "%s%s", colour_word[colour], "モンスターハウスだ！");
    else
        std::snprintf(out, out_size, "%s%s", adjective[colour], den[r.house_kind]);
}

