#include "shop/shop_world.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/commands/yesno.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/turn/shop.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "screen/dialog_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"

namespace shoptest {

// A global because the message handler is a plain function and can't reach the fixture.
std::vector<reply_seen> replies;

namespace {

// The sender is killed here, so after a reply the fixture's pay pointer must no longer be
// followed.
void parent_message(tas_msg* m) {
    replies.push_back({m->type});
    tas_kill(m->sender);
}
// Only the message handler is given; the task does nothing by itself.
const tas_class fake_turn = {kind_controller, nullptr, nullptr, nullptr, parent_message, "test_shop_fake_turn"};

// Looks one level down only. A null task gives null, so lookups can be chained without a check
// between them. Dead children may still be in the list and are passed over.
tas_task* child_of(const tas_task* t, const tas_class* cls) {
    if (!t) return nullptr;
    for (int i = 0; i < list_count(t->children); ++i) {
        tas_task* c = static_cast<tas_task*>(list_get(t->children, i));
        if (c->cls == cls && c->state != tas_state_dead) return c;
    }
    return nullptr;
}

}  // namespace

void ShopWorld::SetUp() {
    HeadlessTest::SetUp();
    // The task lists must exist before the first tas_create below.
    tas_init_lists();
    replies.clear();
    frame_step = 1;
    current_run = run_state{};
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    pe = chara_pext(player);
    pe->satiety = 100;
    upkeep_reset();
    // Added first, so the player is at index 0 and tests can start at 1 to go through the others.
    chara_list_add(player);
    parent = tas_create(nullptr, &fake_turn, tas_state_exempt, nullptr, 0);
    tas_create(nullptr, &tas_scr_textput, tas_state_active, nullptr, 0);
    for (auto& col : floor_map)
        for (auto& c : col) c.terrain = ter_wall;
    auto set_room = [](room& r, int kind, int x1, int y1, int x2, int y2) {
        r = room{};
        r.kind = kind;
        r.x1 = x1;
        r.y1 = y1;
        r.x2 = x2;
        r.y2 = y2;
    };
    for (auto& r : room_table) set_room(r, room_unused, 0, 0, 0, 0);
    // The shop, its door and corridor, and a room of the floor's own far off.
    set_room(room_table[0], room_shop, room_x1, room_y1, room_x2, room_y2);
    // This second room gives the hunters somewhere to appear besides the shop.
    set_room(room_table[1], room_normal, 40, 21, 45, 24);
    for (int r = 0; r < 2; ++r)
        for (int x = room_table[r].x1; x <= room_table[r].x2; ++x)
            for (int y = room_table[r].y1; y <= room_table[r].y2; ++y) floor_map[x][y].terrain = ter_floor;
    // The corridor leads up from the door, along out_y to column 40, and down to row 20, just
    // above the second room.
    for (int y = out_y; y < room_y1; ++y) floor_map[door_x][y].terrain = ter_corridor;
    for (int x = door_x; x <= 40; ++x) floor_map[x][out_y].terrain = ter_corridor;
    for (int y = out_y; y < 21; ++y) floor_map[40][y].terrain = ter_corridor;

    // Grass costs its kind's price whatever its value, so the prices set below are exactly what an
    // item costs. 1005 is odd to show the rounding.
    ASSERT_EQ(item_def_table[kind_a].category, cat_grass);
    ASSERT_EQ(item_def_table[kind_b].category, cat_grass);
    saved_price_a = item_def_table[kind_a].price;
    saved_price_b = item_def_table[kind_b].price;
    item_def_table[kind_a].price = 1000;
    item_def_table[kind_b].price = 1005;
    music_on = 1;
    music_play(music_none);
    player->x = out_x;
    player->y = out_y;
    // No room, which matches the corridor cell the player starts on.
    pe->last_room = -1;
}

void ShopWorld::TearDown() {
    item_def_table[kind_a].price = saved_price_a;
    item_def_table[kind_b].price = saved_price_b;
    music_play(music_none);
    // The log window was created without a parent, so it is killed on its own. Both kills come
    // before the task lists are freed.
    if (log_window_task) tas_kill(log_window_task);
    if (parent) tas_kill(parent);
    parent = nullptr;
    tas_free_lists();
    log_window_task = nullptr;
    while (list_count(chara_list) > 0) {
        chara* c = static_cast<chara*>(list_pop_last(chara_list));
        // The player is left out here and freed once after the loop.
        if (c != player) chara_free(c);
    }
    chara_free(player);
    player = nullptr;
    list_free(chara_list);
    chara_list = nullptr;
    while (list_count(floor_object_list) > 0)
        floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
    list_free(floor_object_list);
    floor_object_list = nullptr;
    while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
    list_free(bag_list);
    bag_list = nullptr;
    shop_setup_clear();
}

// Needs the rooms and corridors from SetUp. It lays no goods; tests do that with item_at.
void ShopWorld::open_shop() {
    shop_setup_use_lottery(nullptr);
    shop_setup(0, door_x, -1, -1, -1);
}

// A negative x puts the item in the bag. The list it joins owns it, and the pointer returned is
// only for looking at or moving it.
floor_object* ShopWorld::item_at(int kind, int x, int y, bool goods) {
    floor_object* o = item_object_new(kind);
    object_item(o)->shop_goods = goods ? 1 : 0;
    if (x < 0) {
        list_append(bag_list, o);
    } else {
        o->x = x;
        o->y = y;
        list_append(floor_object_list, o);
    }
    return o;
}

// Call it once the stock is laid and before anything is moved, since later differences from these
// figures are what the shop bills, buys or calls theft.
void ShopWorld::close_books() {
    shop_state.goods_value = shop_goods_value();
    shop_state.goods_count = shop_goods_count();
}

tas_task* ShopWorld::talk(const char* title) {
    replies.clear();
    // The length includes the closing zero, so the task gets a complete string.
    pay = tas_create(parent, &tas_ctr_shop_pay, tas_state_active, title, static_cast<int>(std::strlen(title)) + 1);
    return pay;
}

std::string ShopWorld::question() const {
    // After a reply the payment task is gone, so it must not be searched.
    if (!replies.empty()) return {};
    tas_task* yn = child_of(pay, &tas_ctr_yesnoselect);
    tas_task* w = child_of(yn, &tas_scr_yesnoput);
    if (!w) return {};
    const ui_menu_record* r = *tas_rec<ui_menu_record*>(w);
    return r ? r->text : "";
}

void ShopWorld::answer(bool yes) {
    tas_task* yn = child_of(pay, &tas_ctr_yesnoselect);
    ASSERT_NE(yn, nullptr) << "no question open";
    tas_send(nullptr, yn, yes ? msg_ui_ok : msg_ui_cancel, nullptr, 0);
}

std::string ShopWorld::log_text() const {
    const log_window* w = log_window_record(log_window_task);
    // Text still waiting to be shown counts too, so tests needn't run frames first.
    return w ? w->shown + w->pending : std::string();
}

void ShopWorld::clear_log() {
    if (log_window* w = log_window_record(log_window_task)) {
        w->shown.clear();
        w->pending.clear();
    }
}

// Gives the first shopkeeper in the list. Fetch her before a theft, which adds seven more of her
// species.
chara* ShopWorld::keeper() const {
    for (int i = 0; i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (chara_species(c) == &monster_def_table[mon_shopkeeper]) return c;
    }
    return nullptr;
}

}  // namespace shoptest
