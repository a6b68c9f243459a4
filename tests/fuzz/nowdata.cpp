// The mid-game save's reader on hostile bytes. A sound save of a small run
// is built once; the first input byte picks the form: odd, the rest of the
// input is the whole file as it lies on disk; even, the rest is a list of
// patches (a 3-byte little-endian offset, a length byte, that many bytes)
// written over the sound save, so the reader meets damage deep inside a file
// that passes its header, guard and directory checks. Nothing may crash or
// read out of bounds; a save taken restores a world that holds one player,
// first, and the summary of anything ends inside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "frontend/nowdata.h"
#include "frontend/replay_log.h"

namespace {

char field[nowdata_cwd_len];
const uint8_t guard = 0x42;

void free_chara(void* c) { chara_free(static_cast<chara*>(c)); }
void free_object(void* o) { floor_object_free(static_cast<floor_object*>(o)); }

void world_clear() {
    list_free_all(chara_list, free_chara);
    list_free_all(floor_object_list, free_object);
    list_free_all(bag_list, free_object);
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = nullptr;
}

const std::vector<uint8_t>& base() {
    static std::vector<uint8_t> image;
    if (!image.empty()) return image;
    nowdata_cwd_field("/fuzz/yurapeko", field);
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    current_run.dungeon_no = 0;
    current_run.chara_type = 0;
    floor_no = 1;
    player = player_new();
    player_init(0);
    player->hp = player->max_hp = 20;
    list_append(chara_list, player);
    if (chara* m = monster_new(1)) {
        m->x = m->y = 20;
        list_append(chara_list, m);
    }
    replay_begin(2, nullptr);
    replay_put(rec_seed, 7, 0);
    replay_put(rec_resume, 0, 0);
    image = nowdata_image(guard, field);
    world_clear();
    replay_free();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file;
    if (data[0] & 1) {
        file.assign(data + 1, data + size);
        (void)base();
    } else {
        file = base();
        for (size_t at = 1; at + 4 <= size;) {
            const size_t off = data[at] | (data[at + 1] << 8) | (static_cast<size_t>(data[at + 2]) << 16);
            const size_t n = data[at + 3];
            at += 4;
            for (size_t k = 0; k < n && at < size; ++k, ++at)
                if (off + k < file.size()) file[off + k] = data[at];
        }
    }
    char l1[nowdata_summary_len], l2[nowdata_summary_len];
    if (nowdata_summary_of(file.data(), file.size(), l1, sizeof l1, l2, sizeof l2)) {
        if (!std::memchr(l1, 0, sizeof l1) || !std::memchr(l2, 0, sizeof l2)) std::abort();
    }
    const char* why = nullptr;
    if (nowdata_restore(file.data(), file.size(), guard, field, &why)) {
        if (!player || list_count(chara_list) < 1 || list_get(chara_list, 0) != player) std::abort();
        for (int i = 1; i < list_count(chara_list); ++i)
            if (static_cast<chara*>(list_get(chara_list, i))->kind != chara_monster) std::abort();
        world_clear();
        replay_free();
    } else if (!why) {
        std::abort();
    }
    return 0;
}
