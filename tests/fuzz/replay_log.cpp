// The replay log's readers on hostile bytes. The first byte picks the form:
//   0: a sound snapshot image (a bag of three items, named kinds) with
//      changes, three bytes each: a 16-bit offset (any byte of the image)
//      and the byte to put there;
//   1: a raw record stream (the seeds hold a whole header and floor group);
//   2: a recorded log (header, the first floor's whole group, a walk's input
//      records) with changes, four bytes each: a 24-bit offset into its
//      record bytes (any byte of any record) and the byte to put there.
// Streams are walked as the playback reads them (the header's records,
// seeds, snapshots restored), without leaving on a damaged log: the refusals
// are what is checked. Nothing may crash or read out of bounds; a refused
// snapshot changes nothing and reads no further, an accepted one leaves a
// sound player and bag.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"

namespace {

std::vector<uint8_t> base_image;
std::vector<uint8_t> base_log;  // its records' little-endian bytes

void set_up_world() {
    if (player) return;
    current_run.dungeon_no = 7;
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    player_init(0);
    list_append(chara_list, player);
    // A bag and named kinds, so that changes reach the bag entries and the
    // names as they stand in a played run.
    for (int kind : {6, 120, 165})
        if (floor_object* o = item_object_new(kind)) list_append(bag_list, o);
    std::strcpy(item_def_table[31].given_name, "name");
    item_def_table[31].kind_named = 1;
    base_image = replay_snapshot_build();

    // A log as a new game writes it: the header, the first floor's group,
    // then a walk of input records.
    current_run.replay_state = 2;
    replay_begin(2, nullptr);
    replay_put(rec_floor_enter, 1, 0);
    replay_put(rec_seed, 1234, 0);
    replay_put(rec_resume, 0, 0);
    replay_put_snapshot();
    for (int i = 0; i < 64; ++i) replay_put(140 + i % 3, i % 3 - 1, (i / 3) % 3 - 1);
    for (int i = 0; i < rec_pos; ++i)
        for (int32_t v : {rec_buf[i].code, rec_buf[i].a, rec_buf[i].b})
            for (int k = 0; k < 4; ++k) base_log.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    replay_free();
    current_run = run_state{};
    current_run.dungeon_no = 7;
}

void check_world(bool accepted, int bag_before) {
    if (list_count(chara_list) < 1 || list_get(chara_list, 0) != player) std::abort();
    player_ext* pe = chara_pext(player);
    if (!pe || !pe->kills) std::abort();
    for (floor_object* a : pe->arrow_stack)
        if (!object_item(a)) std::abort();
    if (!accepted && list_count(bag_list) != bag_before) std::abort();
}

// The playback's reading: header records set their globals (a value out of
// range is a damaged log: the reading stops), seeds reseed, a snapshot is
// restored or refused (a refusal is a damaged log too).
void walk_records() {
    int bag_before = list_count(bag_list);
    rec_pos = 0;
    int steps = 0;
    while (rec_pos < rec_chunks * rec_chunk_records && steps++ < 200000) {
        const replay_record r = rec_buf[rec_pos];
        if (r.code == rec_snapshot) {
            const int at = rec_pos++;
            const bool ok = replay_restore_snapshot(r.a);
            if (!ok && rec_pos != at + 1) std::abort();  // a refusal reads no further
            check_world(ok, bag_before);
            if (!ok) return;
            bag_before = list_count(bag_list);
            continue;
        }
        ++rec_pos;
        if (r.code == rec_character && (r.a < 0 || r.a > 5)) return;
        if (r.code == rec_dungeon && !dungeon_no_valid(r.a)) return;
        if (r.code == rec_seed) plat::mt_seed(static_cast<uint32_t>(r.a));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_up_world();
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    const int bag_before = list_count(bag_list);

    switch (data[0] % 3) {
    case 0: {
        std::vector<uint8_t> img = base_image;
        for (size_t i = 0; i + 3 <= n; i += 3) {
            const size_t at = (static_cast<size_t>(body[i]) | static_cast<size_t>(body[i + 1]) << 8) % img.size();
            img[at] = body[i + 2];
        }
        const bool ok = replay_snapshot_apply(img.data(), img.size());
        check_world(ok, bag_before);
        return 0;
    }
    case 1:
        replay_free();
        replay_load_records(body, n);
        break;
    default: {
        std::vector<uint8_t> log = base_log;
        for (size_t i = 0; i + 4 <= n; i += 4) {
            const size_t at = (static_cast<size_t>(body[i]) | static_cast<size_t>(body[i + 1]) << 8 |
                               static_cast<size_t>(body[i + 2]) << 16) %
                              log.size();
            log[at] = body[i + 3];
        }
        replay_free();
        replay_load_records(log.data(), log.size());
        break;
    }
    }
    walk_records();
    replay_free();
    current_run.dungeon_no = 7;
    current_run.chara_type = 0;
    return 0;
}
