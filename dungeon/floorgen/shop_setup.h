// Setting up the floor's shop in the room the generator picked: keepers at
// the entrances, nine goods in the middle. Entrances are given by position
// along the room's top row, bottom row, left column and right column, -1 for
// a side without one.
#pragma once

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
