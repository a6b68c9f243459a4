// Hostile bytes as a picture file, read as BMP and as TGA: the header check
// must refuse or accept without reading past the data, and what it accepts
// must decode into exactly the pixels it claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"f.bmp", "f.tga"}) {
        plat::detail::PictureInfo info;
        if (!plat::detail::read_picture_info(name, data, size, &info)) continue;
        if (info.w <= 0 || info.h <= 0) std::abort();
        // Large claims are what the callers' limits are for; keep the
        // fuzzer's memory to what it can hold.
        if (size_t(info.w) * size_t(info.h) > (size_t(1) << 22)) continue;
        std::vector<uint32_t> px(size_t(info.w) * size_t(info.h));
        bool keyed = false;
        if (!plat::detail::decode_picture(data, size, info, 0, px.data(), &keyed)) std::abort();
        for (uint32_t p : px)
            if ((p >> 24) != 0 && (p >> 24) != 0xff) std::abort();
    }
    return 0;
}
