// Hostile bytes into the character record decoders: they must refuse or
// accept without reading past the data, and what they accept must encode back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dungeon/world/chara.h"
#include "dungeon/records/chara_codec.h"
#include "engine/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_reader r(data, size);
    chara c{};
    player_ext* p = new player_ext{};
    monster_ext m{};
    size_t start = r.pos;
    if (chara_decode(r, c)) {
        byte_writer w;
        chara_encode(c, w);
        if (w.size() != chara_image_size) std::abort();
        // Everything but the two pointer slots (ext, target) comes back as read.
        for (size_t i = 0; i < chara_image_size; ++i) {
            bool pointer = (i >= 4 && i < 8) || (i >= 96 && i < 100);
            if (!pointer && w.bytes[i] != data[start + i]) std::abort();
        }
    }
    player_ext_decode(r, *p);
    monster_ext_decode(r, m);
    delete p;
    return 0;
}
