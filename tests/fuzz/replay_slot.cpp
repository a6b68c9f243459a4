// The slot lists' header reader on hostile bytes. The first byte picks the
// form: even, the bytes are a replay file as it lies on disk; odd, they are
// the decompressed records, packed here into a sound zlib stream so that the
// reader gets past the stream and meets the records themselves. Nothing may
// crash or read out of bounds; a header taken names a rules version, a
// dungeon and a character the game has, and its two list lines end inside
// their 256 bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/dungeon_def.h"
#include "frontend/replay_files.h"
#include "frontend/score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    size_t n = size - 1;
    std::vector<uint8_t> packed;
    if (data[0] & 1) {
        uLongf len = compressBound(n);
        packed.resize(len);
        if (compress(packed.data(), &len, body, n) != Z_OK) std::abort();
        packed.resize(len);
        body = packed.data();
        n = packed.size();
    }
    replay_header h;
    if (!replay_header_decode(body, n, &h)) return 0;
    if (h.version < 0 || h.version > 2) std::abort();
    if (!dungeon_no_valid(h.dungeon) || h.character < 0 || h.character > 5) std::abort();
    // Past the 1024 bytes a list reads, nothing counts.
    if (n > replay_header_read_limit) {
        replay_header again;
        if (!replay_header_decode(body, replay_header_read_limit, &again)) std::abort();
        if (std::memcmp(&again, &h, sizeof h) != 0) std::abort();
    }
    char l1[score_line_size], l2[score_line_size];
    std::memset(l1, 0x55, sizeof l1);
    std::memset(l2, 0x55, sizeof l2);
    score_line_format(0, h.dungeon, h.floor, h.character, h.score, h.date, h.flags, l1, l2);
    if (!std::memchr(l1, 0, sizeof l1) || !std::memchr(l2, 0, sizeof l2)) std::abort();
    return 0;
}
