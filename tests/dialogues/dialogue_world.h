// A live run for the item dialogues: a recorded game in a dungeon, keys
// pressed as a player presses them, the log's lines and what reached the
// dungeon task, and a probe controller to open a dialogue under when the
// test wants it alone (the turn's input controller then waits paused).
#pragma once

#include <string>
#include <vector>

#include "support/turn_world.h"

struct floor_object;
struct tas_class;
struct tas_task;

namespace dialoguetest {

class DialogueWorld : public turntest::TurnWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A recorded run in the dungeon with the character, up to its first key.
    void begin(int dungeon, int character);
    // The key held one frame, then two frames with nothing held.
    void press(int vk);
    // Opens the class under the probe, with the blob, as a command opens a
    // dialogue under the screen that ran it.
    tas_task* open(const tas_class* cls, const void* blob, int size);
    // The replies the probe got (it kills each sender).
    std::vector<int> replies() const;
    // This turn's log lines not yet shown away (CP932, each ending in "?").
    static std::string pending_log();
    // The text the help line shows now (empty while the window is hidden).
    static std::string shown_log();
    // A child of the class anywhere under t (depth first), or null.
    static tas_task* find(tas_task* t, const tas_class* cls);

    // Frames until the game asks for a key, stopping on that very frame; a
    // log that waits to page on is paged with the attack key now and then.
    bool until_input(int n = 3000);
    // Each key pressed and let go, then until_input; false for no keys.
    bool keys(const std::vector<int>& vks);
    // Every monster asleep and the player's cell cleared: nothing else acts
    // or logs while a test runs its commands.
    static void quiet();
    // An item of the kind put at the end of the bag.
    static floor_object* bag_add(int kind);
    static floor_object* bag_kind(int kind);

    tas_task* probe = nullptr;
};

// The item placed on the player's cell (the cell cleared first).
floor_object* put_under_player(floor_object* o);

}  // namespace dialoguetest
