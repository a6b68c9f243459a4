// The shop at work: the keeper's greeting and farewell as the player comes
// and goes, the theft when goods leave the room unpaid, and the talk with a
// keeper that settles up (what the player leaves in the room is bought,
// what the player took from its floor is sold).
#pragma once

#include <cstdint>

#include "engine/task.h"

// At the end of every turn and dash step (room_entry_check).
void shop_turn_check();

// Kind 1; blob: the speaker's title ("店主" or "店主妹"), a text. Made by the
// attack command facing a peaceful keeper; asks with tas_ctr_yesnoselect and
// replies msg_action_done to its parent (the talk uses the turn).
extern const tas_class tas_ctr_shop_pay;

// The record of the talk: the title is where the blob lands.
struct shop_pay_record {
    char title[256];
    uint8_t phase;  // 1 selling, 0 buying
    int price;
};

// The bill of the two phases as they stand now: what the shop pays for the
// player's items lying in the room (and for goods put down beyond its
// books), and what the player owes for the goods taken off the room's floor.
int shop_sell_price();
int shop_buy_price();

// The texts the talk and the check say.
extern const char shop_line_welcome[];
extern const char shop_line_thief[];
extern const char shop_line_thanks[];
