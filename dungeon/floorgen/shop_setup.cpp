// Stand-in for the shop's set-up until the shop itself is linked in: it
// draws exactly as the shop does (keepers placed at the entrances, the shop
// kind, the goods from the shop lottery), so floors built now stay the same
// floors afterwards; the books (goods value) are kept by the shop.
#include "dungeon/floorgen/shop_setup.h"

#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/random.h"

namespace {

struct keeper_cell {
    bool used;
    int x, y;
};
keeper_cell entrances[2];
const unsigned char* lottery = nullptr;

constexpr int stock_draw_bound = 100000;

}  // namespace

void shop_setup_use_lottery(const unsigned char* l) { lottery = l; }

shop_state_record shop_state{};

bool shop_keeper_hostile(int keeper) {
    if (keeper == 0) return shop_state.keeper_hostile != 0;
    if (keeper == 1) return shop_state.sister_hostile != 0;
    return false;
}

void shop_setup_clear() {
    entrances[0] = entrances[1] = {};
    shop_state = {};
}

bool shop_keeper_entrance(int k, int* x, int* y) {
    if (k < 0 || k > 1 || !entrances[k].used) return false;
    *x = entrances[k].x;
    *y = entrances[k].y;
    return true;
}

void shop_setup(int ri, int top_x, int bottom_x, int left_y, int right_y) {
    shop_setup_clear();
    if (ri < 0 || ri >= room_count) return;
    const room& r = room_table[ri];
    shop_state.active = 1;
    shop_state.room = ri;
    int keepers = 0;
    const int side_pos[4] = {top_x, bottom_x, left_y, right_y};
    for (int side = 0; side < 4 && keepers < 2; ++side) {
        int p = side_pos[side];
        if (p == -1) continue;
        int ex = side == 0 || side == 1 ? p : side == 2 ? r.x1 : r.x2;
        int ey = side == 0 ? r.y1 : side == 1 ? r.y2 : p;
        chara* c = monster_new(keepers == 0 ? mon_shopkeeper : mon_shop_sister);
        if (c) {
            chara_place_near(c, ex, ey);
            if (chara_list)
                chara_list_add(c);
            else
                chara_free(c);  // no floor to keep it on (tools laying out bare maps)
        }
        entrances[keepers] = {true, ex, ey};
        shop_state.entrance[keepers][0] = ex;
        shop_state.entrance[keepers][1] = ey;
        ++keepers;
    }
    int shop_kind = rnd(0, 26);
    int goods = 0;
    for (int guard = 0; lottery && goods < 9; ++guard) {
        if (guard >= stock_draw_bound) {
            ++floor_bound_hits;
            break;
        }
        int k = rnd(0, 1023);
        int kind = lottery[k];
        if (!item_kind_valid(kind)) continue;
        if (shop_kind < 5 && item_def_table[kind].category != shop_kind) continue;
        floor_object* o = item_object_new(kind);
        if (!o) continue;
        floor_object_place_near(o, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        object_item(o)->shop_goods = 1;
        ++goods;
    }
}
