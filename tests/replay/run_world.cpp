/*
 * Sets up the globals a run works on, starts a run in the order recording and playback share, and
 * reads records back out of the log. A World has to exist before either start method is called,
 * and only one can live at a time because its state is global. Both start methods deal with the
 * log's header first, since the random draws of the set-up depend on its seed.
 */
#include "replay/run_world.h"

#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/new_game.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"

namespace replaytest {

namespace {
void free_object(void* o) { floor_object_free(static_cast<floor_object*>(o)); }
void free_chara(void* c) { chara_free(static_cast<chara*>(c)); }
}  // namespace

World::World(int dungeon, int type) : dir_({"stdata"}) {
    replay_free();
    current_run = run_state{};
    current_run.dungeon_no = dungeon;
    current_run.chara_type = type;
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    // Null tells the destructor that no run was started.
    player = nullptr;
}

World::~World() {
    if (player) {
        bool listed = false;
        // A player who isn't on the list is added to it, so the list frees every character exactly
        // once.
        for (int i = 0; i < list_count(chara_list); ++i) listed |= list_get(chara_list, i) == player;
        if (!listed) list_append(chara_list, player);
    }
    list_free_all(chara_list, free_chara);
    chara_list = nullptr;
    list_free_all(floor_object_list, free_object);
    floor_object_list = nullptr;
    list_free_all(bag_list, free_object);
    bag_list = nullptr;
    player = nullptr;
    replay_free();
    current_run.replay_state = 0;
}

void World::start_recorded_run() {
    // Must come first: it seeds the generator that the set-up draws from.
    replay_begin(2, nullptr);
    player = player_new();
    new_game_setup();
    floor_next(0);
}

void World::start_playback() {
    current_run.replay_state = 1;
    current_run.rec_on = 0;
    rec_pos = 0;
    // Also sets the dungeon, character and seed, which the set-up below needs.
    replay_next();  // the header, up to its resume record
    player = player_new();
    new_game_setup();
    floor_next(0);
}

void clear_world() {
    while (list_count(chara_list) > 0) {
        chara* c = static_cast<chara*>(list_pop_last(chara_list));
        // The player is taken off with the others but kept, then put back as the only entry.
        if (c != player) chara_free(c);
    }
    list_append(chara_list, player);
    while (list_count(floor_object_list) > 0) free_object(list_pop_last(floor_object_list));
}

// Each record gives 8 bytes, a before b, lowest byte first: a = 0x04030201 becomes 1, 2, 3, 4. The
// index must be that of a snapshot record, as its a is taken as the size.
std::vector<uint8_t> snapshot_image_at(int at) {
    std::vector<uint8_t> img;
    int size = rec_buf[at].a;
    for (int k = 0; k < size / 8; ++k) {
        const replay_record& r = rec_buf[at + 1 + k];
        for (int i = 0; i < 4; ++i) img.push_back(static_cast<uint8_t>(static_cast<uint32_t>(r.a) >> (8 * i)));
        for (int i = 0; i < 4; ++i) img.push_back(static_cast<uint8_t>(static_cast<uint32_t>(r.b) >> (8 * i)));
    }
    return img;
}

int find_record(int code, int n) {
    // Searches the whole array, because playback sets rec_pos back to 0 while records still lie
    // ahead.
    for (int i = 0; i < rec_pos || (rec_buf && i < rec_chunks * rec_chunk_records); ++i) {
        // n goes down only on a match, so n = 1 passes over the first match and returns the
        // second.
        if (rec_buf[i].code == code && n-- == 0) return i;
    }
    return -1;
}

}  // namespace replaytest
