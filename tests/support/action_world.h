// A small world for the actions and effects, headless and without the
// dungeon's controllers: a hand-made floor, the player, a few monsters, the
// bag, a parent task that takes every reply, a stand-in dungeon task and log
// window that keep what reaches them, a frame driver, and the draw recorder.
//
//   class MyTest : public acttest::ActionWorld {};
//   TEST_F(MyTest, Burns) {
//       standard_floor();                     // or draw({...})
//       chara* m = add_monster(1, 24, 22);
//       draw_trace t;
//       eff_start(parent, &some_effect, player, m, nullptr, msg_effect_done, 0, 0);
//       run_until_reply();
//       EXPECT_EQ(pairs(t), (std::vector<low_high>{{0, 19}}));
//   }
#pragma once

#include <gtest/gtest.h>

#include "support/draw_trace.h"

#include <string>
#include <utility>
#include <vector>


struct chara;
struct floor_object;
struct tas_task;
struct tas_msg;

namespace acttest {

// A reply the parent got: its type, whether it named a sender, and the
// frame it came in (0 before the first frame).
struct reply_seen {
    int type;
    bool had_sender;
    int frame;
};

// A message that reached the stand-in dungeon task.
struct dungeon_message {
    int type;
    int value;             // the int of an experience popup
    const chara* shown;    // the monster of an enemy panel message
};


using low_high = std::pair<int, int>;
// The draws of a trace as (low, high) pairs, in order.
std::vector<low_high> pairs(const draw_trace& t);

// Reads a trace draw by draw in the order the rules should have made them,
// failing the test at the first draw out of place:
//   draw_reader r(trace);
//   if (r.step(0, 14) == 0) r.drop(183);   // a roll, then what it makes
//   r.end();                               // and no draw more
class draw_reader {
public:
    explicit draw_reader(const draw_trace& t) : t_(t) {}
    // The next draw has these bounds; its result.
    int step(int low, int high);
    // A placement near a cell: one draw among the nearest free cells.
    void place();
    // What making an item of the kind draws (arrows, coins and staffs; not rings).
    void make(int kind);
    // An item made, then placed.
    void drop(int kind) {
        make(kind);
        place();
    }
    void end();

private:
    bool next_ok();
    const draw_trace& t_;
    size_t at_ = 0;
};

// Origin of drawn floors: the text's top-left character is this cell.
constexpr int origin_x = 20;
constexpr int origin_y = 20;

class ActionWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A floor drawn in text (everything else is wall), top-left at origin:
    //   '#' wall, '.' corridor, 'R' room floor (each connected block of room
    //   cells is a room, its bounding box the rectangle), '~' water inside a
    //   room, 'w' water on its own, 'P' the player on room floor, 'p' on a
    //   corridor, 'M' a monster (species 1) on room floor, 'm' on a corridor.
    // Monsters are added in reading order and kept in `monsters`.
    void draw(const std::vector<std::string>& rows);
    // The floor most tests use: a room with a pond, a corridor off its east
    // side, the player in the room and two monsters, one beside the player
    // and one in the corridor.
    void standard_floor();

    chara* add_monster(int species, int x, int y);
    floor_object* add_item(int kind, int x, int y);
    // An item put in the bag.
    floor_object* bag_item(int kind);

    void frame(int n = 1);
    // Frames until the parent has a reply (at most n); true when it has.
    bool run_until_reply(int n = 600);
    // Cells relative to the origin.
    static int cx(int x) { return origin_x + x; }
    static int cy(int y) { return origin_y + y; }

public:
    tas_task* parent = nullptr;    // takes every reply and kills its sender
    std::vector<reply_seen> replies;
    std::vector<dungeon_message> dungeon_seen;
    std::vector<std::string> log_lines;  // CP932 as added
    std::vector<chara*> monsters;
    int frame_no = 0;

    // The messages of one type the dungeon task got.
    int dungeon_count(int type) const;
    void replies_push(const tas_msg* m);
};

}  // namespace acttest
