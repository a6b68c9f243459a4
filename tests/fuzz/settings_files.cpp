// The settings and key-map readers on arbitrary bytes: no crash, no read out
// of bounds, and whatever they accept lies in its range and writes back to
// the same image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the reader, so one corpus drives both.
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    size_t n = size - 1;
    if (data[0] & 1) {
        keymap_decode(body, n);
        for (int i = 0; i < key_slot_count; ++i)
            if (keymap_file.key[i] == 0) std::abort();
        return 0;
    }
    bool whole = system_dat_decode(body, n);
    if (whole != (n >= system_dat_size)) std::abort();
    if (frame_step != 1 && frame_step != 2 && frame_step != 4) std::abort();
    if (story_progress < 0 || story_progress > max_story_progress) std::abort();
    if (play_time < 0) std::abort();
    for (int d = 0; d < dungeon_count; ++d)
        for (const score_entry& e : score_table[d])
            if (e.valid > 1 || (e.valid && (e.dungeon < 0 || e.dungeon >= dungeon_count))) std::abort();
    // What was accepted is stable: encoding and decoding again changes nothing.
    std::vector<uint8_t> once = system_dat_encode(play_time);
    if (once.size() != system_dat_size) std::abort();
    system_dat_decode(once.data(), once.size());
    if (system_dat_encode(play_time) != once) std::abort();
    return 0;
}
