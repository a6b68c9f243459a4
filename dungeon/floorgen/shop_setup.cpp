// The shop's set-up and books: keepers placed at the entrances with their
// places beside the doors, the shop kind, the goods from the shop lottery,
// and the counts and prices the keepers and the payment go by. The shop at
// work (the turn's check, the talk) is dungeon/turn/shop.
#include "dungeon/floorgen/shop_setup.h"

#include <climits>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/random.h"

namespace {

// An entrance cell with its own used flag, so that a keeper without an entrance is told apart from
// one standing at 0, 0.
struct keeper_cell {
    bool used;
    int x, y;
};
keeper_cell entrances[2];
// Borrowed, not owned: the 1024 entries must stay alive while shop_setup runs. shop_setup_clear
// leaves the pointer alone, so it can be handed over before the set-up.
const unsigned char* lottery = nullptr;

// Bounds the goods loop, which would not end if no lottery entry passed the checks, for example
// when none has the drawn category.
constexpr int stock_draw_bound = 100000;

bool room_floor_cell(int x, int y) { return terrain_at(x, y) == ter_floor; }

}  // namespace

void shop_setup_use_lottery(const unsigned char* l) { lottery = l; }

shop_state_record shop_state{};

bool shop_keeper_hostile(int keeper) {
    if (keeper == 0) return shop_state.keeper_hostile != 0;
    if (keeper == 1) return shop_state.sister_hostile != 0;
    return false;
}

// shop_setup runs this first, so even a call with a room out of range leaves a floor without a
// shop and not the last one's books.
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
    // Sides are taken as top, bottom, left, right and the first two with an entrance get the
    // keepers; a third gets none. With top_x = -1, bottom_x = 12 and left_y = 7, the shopkeeper
    // takes the bottom and the sister the left.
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
        // The entrance is recorded as given, even if chara_place_near put the keeper on another
        // cell or no keeper was kept.
        entrances[keepers] = {true, ex, ey};
        shop_state.entrance[keepers][0] = ex;
        shop_state.entrance[keepers][1] = ey;
        // Beside the door along the wall, on the side with two room cells
        // to spare, else on the other.
        static const int along[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        // For a top entrance at (12, 5) the cells (11, 5) and (10, 5) are tested; if both are room
        // floor the place aside is (11, 5), else (13, 5), which is taken untested.
        const int ax = along[side][0], ay = along[side][1];
        const bool first = room_floor_cell(ex + ax, ey + ay) && room_floor_cell(ex + 2 * ax, ey + 2 * ay);
        shop_state.aside[keepers][0] = first ? ex + ax : ex - ax;
        shop_state.aside[keepers][1] = first ? ey + ay : ey - ay;
        ++keepers;
    }
    // Draws 0 to 4 limit the goods to that item category; the other 22 of 27 leave the stock
    // mixed.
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
    // Taken once the goods are flagged: this is the full stock the keepers later measure the room
    // against.
    shop_state.goods_value = shop_goods_value();
    shop_state.goods_count = shop_goods_count();
}

namespace {

// Counts are unbounded (an arrow stack grows with every pick-up, a stored
// game can hold anything): the sum is taken wide and held within an int.
int price_in_range(long long price) {
    return price > INT_MAX ? INT_MAX : (price < INT_MIN ? INT_MIN : static_cast<int>(price));
}

}  // namespace

int item_price(const floor_object* o) {
    const item_instance* it = object_item(o);
    if (!it || !it->def) return 0;
    const long long p = it->def->price, v = it->value;
    switch (it->def->category) {
        case cat_staff:
        case cat_scroll:
        case cat_mana:
        case cat_bread:
            return price_in_range(p + 100 * v);
        // A ring gains 500 per point of value and 1000 per filled slot: price 1000, value 2 and
        // two abilities make 4000. A negative value can pull the sum below zero, which counts as
        // 0.
        case cat_ring: {
            int filled = 0;
            for (int s : it->slots)
                if (s != ab_none) ++filled;
            const long long price = p + 500 * v + 1000 * filled;
            return price < 0 ? 0 : price_in_range(price);
        }
        case cat_arrow:
            return price_in_range(p * v);
        default:
            return it->def->price;
    }
}

bool shop_cell_in_room(int x, int y) {
    if (!shop_state.active || shop_state.room < 0 || shop_state.room >= room_count) return false;
    const room& r = room_table[shop_state.room];
    return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

namespace {

bool in_shop_room(const floor_object* o) { return shop_cell_in_room(o->x, o->y); }

// Walks by index over a length read once, so f must not add to or remove from the list. Objects
// for which object_item gives nothing are passed over.
template <class F>
void each_item(const ptr_list* l, F f) {
    const int n = list_count(l);
    for (int i = 0; i < n; ++i)
        if (const floor_object* o = static_cast<const floor_object*>(list_get(l, i)); object_item(o)) f(o);
}

}  // namespace

int shop_room_item_count() {
    int n = 0;
    each_item(floor_object_list, [&](const floor_object* o) { n += in_shop_room(o) ? 1 : 0; });
    return n;
}

int shop_goods_count() {
    int n = 0;
    auto count = [&](const floor_object* o) { n += object_item(o)->shop_goods == 1 ? 1 : 0; };
    each_item(floor_object_list, count);
    each_item(bag_list, count);
    return n;
}

int shop_goods_value() {
    long long v = 0;
    auto add = [&](const floor_object* o) { v += object_item(o)->shop_goods == 1 ? item_price(o) : 0; };
    each_item(floor_object_list, add);
    each_item(bag_list, add);
    return price_in_range(v);
}

// Reads the floor list only, so a good carried in the bag no longer counts here while
// shop_goods_value still includes it.
int shop_room_value(int goods) {
    int v = 0;
    each_item(floor_object_list, [&](const floor_object* o) {
        if (in_shop_room(o) && object_item(o)->shop_goods == goods) v += item_price(o);
    });
    return v;
}
