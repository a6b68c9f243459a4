// Setting up the floor's shop in the room the generator picked: keepers at
// the entrances, nine goods in the middle. Entrances are given by position
// along the room's top row, bottom row, left column and right column, -1 for
// a side without one.
#pragma once

#include <cstdint>

// The floor's shop: zeroed at every floor change, filled by the set-up; the
// keepers turn hostile when the player strikes them or robs the shop.
struct shop_state_record {
    uint8_t active;  // the floor has a shop
    int room;
    uint8_t robbed;
    uint8_t inside;
    int goods_value;
    int goods_count;
    uint8_t keeper_hostile;
    uint8_t sister_hostile;
    int aside[2][2];     // {x, y} beside each keeper's entrance
    int entrance[2][2];  // {x, y} where each keeper stands
};
extern shop_state_record shop_state;

// Keeper 0 (the shopkeeper) or 1 (the sister) fights the player.
bool shop_keeper_hostile(int keeper);

struct floor_object;
// The price of an item by its category, kind price and value.
int item_price(const floor_object* o);
// Items lying in the shop room; the shop's goods on the floor and in the bag
// and their total price; the total price of the items lying in the shop room
// whose goods flag is `goods` (1 the shop's, 0 the player's).
int shop_room_item_count();
int shop_goods_count();
int shop_goods_value();
int shop_room_value(int goods);
// The cell lies in the shop's room (false with no shop).
bool shop_cell_in_room(int x, int y);

void shop_setup(int room, int top_x, int bottom_x, int left_y, int right_y);

// Where the keepers stand after shop_setup: their entrance cells. Traps keep
// clear of them. False when the floor has no shop or keeper k (0 or 1) has no
// entrance.
bool shop_keeper_entrance(int k, int* x, int* y);
// Forgets the floor's shop (a new floor).
void shop_setup_clear();

// The shop lottery the goods are drawn from (1024 item kinds); the floor
// change hands over the dungeon's before generating. Null: no goods.
void shop_setup_use_lottery(const unsigned char* lottery);
