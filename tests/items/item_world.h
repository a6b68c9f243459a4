// The small action world for the item tests: the standard floor with its
// two monsters, an empty bag, nothing of any kind known, the sounds the game asked for,
// the draws as (low, high) pairs, and an item maker that sets the numbers a
// case needs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/action_world.h"
#include "support/draw_trace.h"

struct chara;
struct floor_object;
struct player_ext;

namespace itemtest {

using low_high = std::pair<int, int>;
std::vector<low_high> pairs(const draw_trace& t);

// The bytes as hex, for failure messages about CP932 text.
std::string hex(const std::string& s);

class ItemWorld : public acttest::ActionWorld {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts afresh within one test (for tables of cases).
    void restart();

    // A new item of the kind, in no list; its kind known or not as asked.
    floor_object* item(int kind, bool kind_known = false);
    // Freed at the end of the test (objects in no list).
    floor_object* keep(floor_object* o);
    void forget(floor_object* o);
    std::vector<floor_object*> made;
    // The kind's run-time columns.
    static void know(int kind, bool known = true);

    chara* m = nullptr;       // beside the player, to its right
    chara* far = nullptr;     // in the corridor
    player_ext* pe = nullptr;

public:
    std::vector<int> sounds;  // every effect asked for, in order
    void sounds_push(int effect) { sounds.push_back(effect); }
};

}  // namespace itemtest
