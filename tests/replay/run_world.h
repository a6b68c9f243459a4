// A run's world for the log tests: the three lists, a player and the game
// folder's data files, torn down again after each test.
#pragma once

#include <cstdint>
#include <vector>

#include "support/headless.h"

struct chara;

namespace replaytest {

// Makes the lists in a copy of the game's data folder; dungeon and character
// as given. The destructor frees the world and the log.
class World {
public:
    World(int dungeon, int type);
    ~World();
    // What the title and the dungeon controller do for a new recorded run:
    // the log's header and first seed, the player, the set-up, floor 1.
    void start_recorded_run();
    // The same set-up for a playback of the log now held (already loaded).
    void start_playback();

private:
    yptest::GameDir dir_;
};

// Frees every character but the player, the floor objects and the bag.
void clear_world();

// The image carried by the snapshot whose (160) record is at index at.
std::vector<uint8_t> snapshot_image_at(int at);
// Index of the n-th record with the code (from 0), -1 when there are fewer.
int find_record(int code, int n);

}  // namespace replaytest
