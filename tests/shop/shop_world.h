// A small floor with one shop for the shop's tests: a room of 9 × 4 cells
// whose one door is in its top wall, a corridor from that door, the
// shopkeeper in the doorway, a log window, and a parent that takes the
// talk's replies. Goods and the player's items are laid out by each case.
#pragma once

#include <string>
#include <vector>

#include "support/headless.h"

struct chara;
struct floor_object;
struct tas_task;
struct player_ext;

namespace shoptest {

// The room's corners and its door (x at the top row's y1 - 1 is corridor).
constexpr int room_x1 = 21, room_y1 = 21, room_x2 = 29, room_y2 = 24;
constexpr int door_x = 27;
// A cell in the corridor, outside the room.
constexpr int out_x = 27, out_y = 18;

// The two kinds the cases price: a grass at 1000 G and one at 1005 G
// (tables restored after each test).
constexpr int kind_a = 0;
constexpr int kind_b = 6;

struct reply_seen {
    int type;
};
extern std::vector<reply_seen> replies;

class ShopWorld : public yptest::HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shop set up by the game's own set-up, with no goods drawn (the
    // cases lay them out), keeper 0 placed at the door.
    void open_shop();
    // A good of the shop (flag 1) or an item of the player's (flag 0) lying
    // at the cell, or in the bag when x is -1.
    floor_object* item_at(int kind, int x, int y, bool goods);
    // The books as the set-up leaves them: what the shop counts as its own.
    void close_books();
    // The keeper the player talks to; the talk begins as the attack
    // command begins it.
    tas_task* talk(const char* title = "店主");
    // The open question of the talk (empty when none), and its answer.
    std::string question() const;
    void answer(bool yes);

    std::string log_text() const;
    void clear_log();
    chara* keeper() const;

    tas_task* parent = nullptr;
    tas_task* pay = nullptr;
    player_ext* pe = nullptr;
    int saved_price_a = 0, saved_price_b = 0;
};

}  // namespace shoptest
