// The replay log's readers on arbitrary bytes: record streams with snapshot
// groups, and valid snapshot images with bytes changed. Nothing may crash or
// read out of bounds; a refused snapshot changes nothing, an accepted one
// leaves a sound player and bag.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/floorgen/new_game.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"

namespace {

std::vector<uint8_t> base_image;

void set_up_world() {
    if (player) return;
    current_run.dungeon_no = 7;
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    player_init(0);
    list_append(chara_list, player);
    base_image = replay_snapshot_build();
}

void check_world(bool accepted, int bag_before) {
    if (list_count(chara_list) < 1 || list_get(chara_list, 0) != player) std::abort();
    player_ext* pe = chara_pext(player);
    if (!pe || !pe->kills) std::abort();
    for (floor_object* a : pe->arrow_stack)
        if (!object_item(a)) std::abort();
    if (!accepted && list_count(bag_list) != bag_before) std::abort();
    if (list_count(bag_list) > pe->bag_pages * 8) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_up_world();
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    size_t n = size - 1;
    int bag_before = list_count(bag_list);

    if (data[0] & 1) {
        // A valid image with (offset, byte) changes: three bytes per change.
        std::vector<uint8_t> img = base_image;
        for (size_t i = 0; i + 3 <= n; i += 3) {
            size_t at = (static_cast<size_t>(body[i]) | (static_cast<size_t>(body[i + 1]) << 8)) * 3 % img.size();
            img[at] = body[i + 2];
        }
        bool ok = replay_snapshot_apply(img.data(), img.size());
        check_world(ok, bag_before);
        return 0;
    }

    // A record stream, walked like the floor change and the input reader do
    // (without leaving on a damaged log: the refusals are what is checked).
    replay_free();
    replay_load_records(body, n);
    rec_pos = 0;
    int steps = 0;
    while (rec_pos < rec_chunks * rec_chunk_records && steps++ < 100000) {
        replay_record r = rec_buf[rec_pos];
        if (r.code == rec_snapshot) {
            int at = rec_pos++;
            bool ok = replay_restore_snapshot(r.a);
            if (!ok && rec_pos != at + 1) std::abort();  // a refusal reads no further
            check_world(ok, bag_before);
            bag_before = list_count(bag_list);
        } else {
            ++rec_pos;
        }
    }
    replay_free();
    return 0;
}
