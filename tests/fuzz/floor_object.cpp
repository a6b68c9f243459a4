// Hostile bytes into the floor object reader used by the save and the replay
// snapshots: it must refuse or accept without reading past the data, and an
// object it accepts must write back to an image that reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dungeon/world/floor_object.h"
#include "dungeon/records/object_codec.h"
#include "engine/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_reader r(data, size);
    floor_object* o = floor_object_get(r);
    if (!o) return 0;
    byte_writer w;
    floor_object_put(w, o);
    byte_reader again(w.bytes.data(), w.size());
    floor_object* o2 = floor_object_get(again);
    if (!o2) std::abort();
    byte_writer w2;
    floor_object_put(w2, o2);
    if (w2.bytes != w.bytes) std::abort();
    floor_object_free(o2);
    floor_object_free(o);
    return 0;
}
