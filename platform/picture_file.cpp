// The two picture formats the game ships, BMP and TGA, decoded straight into
// the raster's pixels: one pass, no intermediate picture, and every size the
// header claims checked against the file and the caller's limits before a
// byte is allocated.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/internal.h"

namespace plat::detail {
namespace {

// Builds the value byte by byte, low byte first, so p needs no alignment and the host's byte order
// does not matter. Nothing checks bounds here: the caller must know that both bytes exist.
uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t u32(const uint8_t* p) { return u16(p) | u16(p + 2) << 16; }
int32_t s32(const uint8_t* p) { return int32_t(u32(p)); }

// The largest side any picture may claim, whatever the caller allows: far
// beyond every sheet the game uses, small enough that w * h * 4 stays sane.
constexpr int hard_side_limit = 16384;

// Stores a decoded colour: the key colour keeps alpha 0, every other pixel
// is opaque.
struct Keyer {
    // Compared with colours whose top byte is 0, so its own top byte must be 0 too; decode_picture
    // masks it before building the Keyer.
    uint32_t key;
    // Turns true at the first match and stays so; decode_picture hands it back as has_key.
    bool any = false;
    uint32_t operator()(uint32_t c) {
        const bool k = c == key;
        any |= k;
        return k ? c : c | 0xff000000u;
    }
};

// Filled by parse_bmp and read by the two BMP decoders. The palette pointer aims into the file's
// bytes and owns nothing, so those bytes must outlive it.
struct Bmp {
    uint32_t offset = 0;
    int bpp = 0;
    uint32_t compression = 0;
    bool top_down = false;
    // Red, green, blue, in that order; they stay zero for formats that do not go through masks.
    uint32_t masks[3] = {0, 0, 0};
    const uint8_t* palette = nullptr;
    // Holds the header's figure at first, then, for depths up to 8 bits, the number of entries
    // really present, which palette_rgb uses as its bound.
    int palette_count = 0;
    int palette_entry = 4;  // bytes per palette entry (3 in the old OS/2 header)
};

// Filled by parse_tga for decode_tga. In type, bit 8 marks run-length packets and the low bits
// give the kind: 1 colour-mapped, 2 direct colour, 3 grey. As in Bmp, the map pointer aims into
// the file's bytes.
struct Tga {
    int type = 0;
    int bpp = 0;
    bool top_down = false;
    bool right_to_left = false;
    size_t data = 0;
    const uint8_t* cmap = nullptr;
    int cmap_first = 0, cmap_len = 0, cmap_bits = 0;
};

// The number of low zero bits and of set bits of a colour mask.
void mask_shape(uint32_t m, int* shift, int* bits) {
    *shift = 0;
    *bits = 0;
    // With no set bit the first loop below would never end, so an empty mask leaves here with
    // shift 0 and 0 bits.
    if (!m) return;
    while (!(m & 1u)) {
        m >>= 1;
        ++*shift;
    }
    while (m & 1u) {
        m >>= 1;
        ++*bits;
    }
}

// A channel of `bits` bits widened to 8 bits by repeating its top bits.
uint32_t widen(uint32_t v, int bits) {
    // A channel whose mask is empty comes out as 0.
    if (bits <= 0) return 0;
    if (bits >= 8) return (v >> (bits - 8)) & 255u;
    uint32_t out = 0;
    // For 5 bits and v = 16, two rounds give 16 << 5 | 16 = 528, ten bits in all; the return drops
    // the extra two, and 528 >> 2 = 132. A full 31 becomes 255 the same way.
    for (int have = 0; have < 8; have += bits) out = (out << bits) | v;
    return (out >> (((8 + bits - 1) / bits) * bits - 8)) & 255u;
}

// Checks the header and everything the decoders later rely on. On false, info and b may already be
// partly filled, so their contents mean nothing then.
bool parse_bmp(const uint8_t* d, size_t n, PictureInfo* info, Bmp* b) {
    // 26 bytes are the 14-byte file header plus the smallest picture header accepted, so the fixed
    // reads up to the size field stay inside the file.
    if (n < 26 || d[0] != 'B' || d[1] != 'M') return false;
    b->offset = u32(d + 10);
    const uint32_t hsize = u32(d + 14);
    int64_t w = 0, h = 0;
    int planes = 0;
    if (hsize == 12) {  // the old OS/2 header: 16-bit sizes, 3-byte palette entries
        if (n < 26) return false;
        w = u16(d + 18);
        // The cast brings back the sign, since a negative height marks rows stored from the top.
        h = int16_t(u16(d + 20));
        planes = int(u16(d + 22));
        b->bpp = int(u16(d + 24));
        b->palette_entry = 3;
    } else if (hsize >= 40 && hsize <= 124) {
        if (n < 14 + size_t(hsize)) return false;
        w = s32(d + 18);
        h = s32(d + 22);
        planes = int(u16(d + 26));
        b->bpp = int(u16(d + 28));
        b->compression = u32(d + 30);
        // Capped before the conversion to int so that a huge count cannot turn negative:
        // 0xffffffff becomes 257, which is cut to the depth's own maximum further down.
        b->palette_count = int(u32(d + 46) > 256 ? 257 : u32(d + 46));
        if (b->compression == 3 || b->compression == 6) {
            // The masks follow a 40-byte header, or stand inside a longer one.
            if (n < 14 + 40 + 12) return false;
            for (int i = 0; i < 3; ++i) b->masks[i] = u32(d + 54 + 4 * i);
        }
    } else {
        return false;
    }
    if (planes != 1 || w <= 0 || h == 0 || h == INT32_MIN) return false;
    // The sign must be noted before the height is made positive.
    b->top_down = h < 0;
    if (h < 0) h = -h;
    // Tested while both are still 64-bit, so the narrowing to int below loses nothing.
    if (w > hard_side_limit || h > hard_side_limit) return false;
    info->w = int(w);
    info->h = int(h);

    const uint32_t c = b->compression;
    const int bpp = b->bpp;
    // Compression 0 is plain pixels, 1 and 2 are run-length coding for 8 and 4 bits, 3 and 6 carry
    // explicit colour masks.
    const bool ok_depth = (c == 0 && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) ||
                          (c == 1 && bpp == 8) || (c == 2 && bpp == 4) ||
                          ((c == 3 || c == 6) && (bpp == 16 || bpp == 32));
    if (!ok_depth) return false;
    // Plain 16-bit pixels carry no masks in the file, so the 5-5-5 layout is set here and the mask
    // path decodes them like the rest.
    if (c == 0 && bpp == 16) {
        b->masks[0] = 0x7c00;
        b->masks[1] = 0x03e0;
        b->masks[2] = 0x001f;
    }
    if (bpp <= 8) {
        const size_t pal_at = 14 + size_t(hsize) + ((c == 3 || c == 6) && hsize == 40 ? 12 : 0);
        // A count of 0 in the header means a full table, 16 entries at 4 bits for example.
        int count = b->palette_count == 0 ? (1 << bpp) : b->palette_count;
        if (count > (1 << bpp)) count = 1 << bpp;
        // A palette cut short by the pixel data keeps the entries it has.
        size_t end = b->offset < n ? b->offset : n;
        // Must come before the subtraction below, which is unsigned and would wrap to a huge room.
        if (pal_at > end) return false;
        size_t room = (end - pal_at) / size_t(b->palette_entry);
        if (size_t(count) > room) count = int(room);
        b->palette = d + pal_at;
        b->palette_count = count;
    }
    // Run-length data is only required to start inside the file; its length is unknown beforehand,
    // so decode_bmp_rle checks bounds as it reads.
    if (b->offset >= n) return false;
    if (c == 0 || c == 3 || c == 6) {
        // Uncompressed rows must all be in the file.
        const uint64_t stride = ((uint64_t(info->w) * bpp + 31) / 32) * 4;
        // The sum is done in 64 bits, so a large offset cannot wrap round and pass.
        if (b->offset + stride * uint64_t(info->h) > n) return false;
    }
    return true;
}

// An index past the entries present gives black instead of reading beyond the palette. Entries are
// stored blue, green, red.
uint32_t palette_rgb(const Bmp& b, int i) {
    if (i >= b.palette_count) return 0;
    const uint8_t* e = b.palette + size_t(i) * size_t(b.palette_entry);
    return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
}

// Takes no file size: it reads without bounds checks because parse_bmp has already made sure that
// every row is in the file.
void decode_bmp_rgb(const uint8_t* d, const PictureInfo& info, const Bmp& b, Keyer& k, uint32_t* out) {
    const int w = info.w, h = info.h, bpp = b.bpp;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits take 15 bytes, and (120 + 31) / 32 * 4 gives
    // 16. This must match the stride parse_bmp checked.
    const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    int sh[3], bits[3];
    for (int i = 0; i < 3; ++i) mask_shape(b.masks[i], &sh[i], &bits[i]);
    for (int y = 0; y < h; ++y) {
        // Files normally store the bottom row first, so output row 0 then comes from the last
        // stored row.
        const uint8_t* s = d + b.offset + stride * size_t(b.top_down ? y : h - 1 - y);
        uint32_t* o = out + size_t(y) * w;
        switch (bpp) {
            case 24:
                for (int x = 0; x < w; ++x, s += 3) o[x] = k(uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0]);
                break;
            case 32:
                // Plain 32-bit pixels have no masks and a fixed byte order, with the fourth byte
                // ignored; masked ones fall through to the code shared with 16 bits.
                if (b.compression == 0) {
                    for (int x = 0; x < w; ++x, s += 4) o[x] = k(uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0]);
                    break;
                }
                [[fallthrough]];
            case 16:
                for (int x = 0; x < w; ++x) {
                    uint32_t v = bpp == 16 ? u16(s + 2 * size_t(x)) : u32(s + 4 * size_t(x));
                    uint32_t r = widen((v & b.masks[0]) >> sh[0], bits[0]);
                    uint32_t g = widen((v & b.masks[1]) >> sh[1], bits[1]);
                    uint32_t bl = widen((v & b.masks[2]) >> sh[2], bits[2]);
                    o[x] = k(r << 16 | g << 8 | bl);
                }
                break;
            default: {  // 1, 4 or 8 bits through the palette
                const int per = 8 / bpp, mask = (1 << bpp) - 1;
                for (int x = 0; x < w; ++x) {
                    int byte = s[x / per];
                    // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 reads byte 1
                    // with shift (2 - 1 - 1) * 4 = 0, the low half.
                    int idx = (byte >> ((per - 1 - x % per) * bpp)) & mask;
                    o[x] = k(palette_rgb(b, idx));
                }
                break;
            }
        }
    }
}

// Run-length BMP: pixels an escape skips stay palette entry 0's colour.
void decode_bmp_rle(const uint8_t* d, size_t n, const PictureInfo& info, const Bmp& b, Keyer& k, uint32_t* out) {
    const int w = info.w, h = info.h;
    // Coloured through k like any pixel, so skipped areas turn transparent when entry 0 is the key
    // colour.
    const uint32_t fill = k(palette_rgb(b, 0));
    for (size_t i = 0; i < size_t(w) * h; ++i) out[i] = fill;
    const bool four = b.compression == 2;
    int x = 0, row = 0;  // row counts from the bottom
    // x moves on even past the right edge, so a run that is too long is clipped there and does not
    // wrap into the next row.
    auto put = [&](int idx) {
        if (x < w && row < h) out[size_t(h - 1 - row) * w + x] = k(palette_rgb(b, idx));
        ++x;
    };
    size_t p = b.offset;
    // Each step needs a pair of bytes. Data that stops early simply ends the loop and leaves the
    // fill colour in place.
    while (p + 1 < n && row < h) {
        const int count = d[p], value = d[p + 1];
        p += 2;
        if (count > 0) {
            // In 4-bit files a run alternates the two halves of value: count 3 with 0x12 gives
            // indices 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of picture
            break;
        } else if (value == 2) {  // move
            if (p + 1 >= n) break;
            // Both distances are unsigned, so a move only goes right and up. It may land outside
            // the picture; put and the loop condition deal with that.
            x += d[p];
            row += d[p + 1];
            p += 2;
        } else {  // `value` literal pixels, padded to a 16-bit boundary
            const size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
            if (p + bytes > n) break;
            for (int i = 0; i < value; ++i) put(four ? (i & 1 ? d[p + i / 2] & 15 : d[p + i / 2] >> 4) : d[p + i]);
            // Five literal 8-bit pixels take 5 bytes and advance p by 6; five 4-bit ones take 3
            // and advance it by 4.
            p += (bytes + 1) & ~size_t(1);
        }
    }
}

// Accepts types 1 to 3 and their run-length forms 9 to 11, and records where the pixels begin. As
// with parse_bmp, info may be partly filled on false.
bool parse_tga(const uint8_t* d, size_t n, PictureInfo* info, Tga* t) {
    if (n < 18) return false;
    const int id_len = d[0], cmap_type = d[1];
    t->type = d[2];
    t->cmap_first = int(u16(d + 3));
    t->cmap_len = int(u16(d + 5));
    t->cmap_bits = d[7];
    info->w = int(u16(d + 12));
    info->h = int(u16(d + 14));
    t->bpp = d[16];
    t->top_down = (d[17] & 0x20) != 0;
    t->right_to_left = (d[17] & 0x10) != 0;
    if (info->w <= 0 || info->h <= 0 || info->w > hard_side_limit || info->h > hard_side_limit) return false;
    const int base = t->type & 7;
    if ((t->type & ~8) < 1 || (t->type & ~8) > 3) return false;
    if (base == 1 && (cmap_type != 1 || t->bpp != 8)) return false;
    if (base == 2 && t->bpp != 15 && t->bpp != 16 && t->bpp != 24 && t->bpp != 32) return false;
    if (base == 3 && t->bpp != 8) return false;
    size_t at = 18 + size_t(id_len);
    // A colour map is stepped over even when the pixels do not use it, because the pixel data
    // starts behind it.
    if (cmap_type == 1) {
        const int eb = t->cmap_bits;
        if (eb != 15 && eb != 16 && eb != 24 && eb != 32) return false;
        // Rounded up to whole bytes, so a 15-bit entry takes 2.
        const size_t bytes = size_t(t->cmap_len) * size_t((eb + 7) / 8);
        if (at + bytes > n) return false;
        t->cmap = d + at;
        at += bytes;
    }
    t->data = at;
    if (at > n) return false;
    // Lets decode_tga read plain pixels without bounds checks; packets have no size known in
    // advance and are checked while decoding.
    if (!(t->type & 8)) {
        const uint64_t need = uint64_t(info->w) * uint64_t(info->h) * uint64_t((t->bpp + 7) / 8);
        if (at + need > n) return false;
    }
    return true;
}

// The top bit of a 16-bit colour and the fourth byte of a 32-bit one are ignored, since
// transparency comes from the key colour alone. Any other depth is one grey byte copied to all
// three channels: 0x80 gives 0x808080.
uint32_t tga_colour(const uint8_t* p, int bits) {
    switch (bits) {
        case 15:
        case 16: {
            uint32_t v = u16(p);
            return widen((v >> 10) & 31, 5) << 16 | widen((v >> 5) & 31, 5) << 8 | widen(v & 31, 5);
        }
        case 24:
        case 32:
            return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        default:
            return uint32_t(p[0]) * 0x010101u;
    }
}

uint32_t tga_pixel(const Tga& t, const uint8_t* p) {
    const int base = t.type & 7;
    if (base == 1) {
        // The map may start at an index above 0, so the pixel's value is taken relative to it;
        // values outside the map give black.
        const int i = int(p[0]) - t.cmap_first;
        if (i < 0 || i >= t.cmap_len) return 0;
        return tga_colour(t.cmap + size_t(i) * size_t((t.cmap_bits + 7) / 8), t.cmap_bits);
    }
    return tga_colour(p, base == 3 ? 8 : t.bpp);
}

void decode_tga(const uint8_t* d, size_t n, const PictureInfo& info, const Tga& t, Keyer& k, uint32_t* out) {
    const int w = info.w, h = info.h;
    const size_t ps = size_t((t.bpp + 7) / 8);
    const size_t total = size_t(w) * h;
    // Turns a position in file order into a place in the output. With w = 4, h = 3 and bottom-up
    // rows, i = 1 is row 0, column 1, which lands at y = 2, x = 1, so out[9].
    auto place = [&](size_t i, uint32_t c) {
        const size_t row = i / size_t(w), col = i % size_t(w);
        const size_t y = t.top_down ? row : size_t(h) - 1 - row;
        const size_t x = t.right_to_left ? size_t(w) - 1 - col : col;
        out[y * size_t(w) + x] = k(c);
    };
    size_t p = t.data;
    if (!(t.type & 8)) {
        for (size_t i = 0; i < total; ++i, p += ps) place(i, tga_pixel(t, d + p));
        return;
    }
    // Packets may run across rows; a file that ends early leaves the rest black.
    size_t i = 0;
    while (i < total && p < n) {
        const int head = d[p++];
        // The low seven bits hold the count less one, so a packet covers 1 to 128 pixels.
        const size_t count = size_t(head & 0x7f) + 1;
        if (head & 0x80) {
            if (p + ps > n) break;
            const uint32_t c = tga_pixel(t, d + p);
            p += ps;
            // This k is a counter that hides the Keyer of the same name; place still colours
            // through the Keyer it captured. The test on total stops a packet that runs past the
            // last pixel.
            for (size_t k = 0; k < count && i < total; ++k) place(i++, c);
        } else {
            for (size_t k = 0; k < count && i < total; ++k, p += ps) {
                if (p + ps > n) {
                    i = total;
                    break;
                }
                place(i++, tga_pixel(t, d + p));
            }
        }
    }
    for (; i < total; ++i) place(i, 0);
}

// Setting bit 0x20 folds upper case to lower, so ".TGA" matches as well.
bool is_tga_name(const char* path) {
    const size_t len = std::strlen(path);
    if (len < 4) return false;
    const char* e = path + len - 4;
    return e[0] == '.' && (e[1] | 0x20) == 't' && (e[2] | 0x20) == 'g' && (e[3] | 0x20) == 'a';
}

}  // namespace

MappedFile::MappedFile(const char* path) {
    if (!path) return;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // Only regular files with contents are mapped; mmap refuses a length of 0.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            // The mapping stays valid after the descriptor is closed below. data_ is set only on
            // success, which is what the destructor goes by.
            data_ = static_cast<const uint8_t*>(p);
            size_ = size_t(st.st_size);
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (data_) munmap(const_cast<uint8_t*>(data_), size_);
}

// The name alone picks the format; the contents are not probed. The parsed header is dropped and
// only info is kept, for the caller to size its buffer before decode_picture.
bool read_picture_info(const char* path, const uint8_t* d, size_t n, PictureInfo* info) {
    *info = PictureInfo{};
    if (!d || !path) return false;
    info->tga = is_tga_name(path);
    if (info->tga) {
        Tga t;
        return parse_tga(d, n, info, &t);
    }
    Bmp b;
    return parse_bmp(d, n, info, &b);
}

// Parses the header again, since info carries only the size and format. out must hold info.w *
// info.h pixels; on false neither out nor has_key has been written.
bool decode_picture(const uint8_t* d, size_t n, const PictureInfo& info, uint32_t key, uint32_t* out,
                    bool* has_key) {
    PictureInfo check;
    check.tga = info.tga;
    Keyer k{key & 0xffffffu};
    if (info.tga) {
        Tga t;
        // The size must equal the one the caller sized out by, or decoding would write past its
        // end.
        if (!parse_tga(d, n, &check, &t) || check.w != info.w || check.h != info.h) return false;
        decode_tga(d, n, check, t, k, out);
    } else {
        Bmp b;
        if (!parse_bmp(d, n, &check, &b) || check.w != info.w || check.h != info.h) return false;
        if (b.compression == 1 || b.compression == 2)
            decode_bmp_rle(d, n, check, b, k, out);
        else
            decode_bmp_rgb(d, check, b, k, out);
    }
    *has_key = k.any;
    return check.w == info.w && check.h == info.h;
}

}  // namespace plat::detail
