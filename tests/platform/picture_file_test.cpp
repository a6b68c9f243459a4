// Picture files: the BMP and TGA forms decoded pixel for pixel, the size
// rules of the callers, and hostile headers refused before anything is
// allocated for them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {
using plat::rgb;
using bytes = std::vector<uint8_t>;

void put16(bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(bytes& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// A BMP file: the 14-byte file header, a 40-byte info header, then `extra`
// (masks, palette) and the pixel bytes; the pixel offset follows from them.
bytes bmp(int32_t w, int32_t h, int bpp, uint32_t compression, const bytes& extra, const bytes& pixels,
          uint32_t colours_used = 0) {
    bytes b = {'B', 'M'};
    put32(b, uint32_t(14 + 40 + extra.size() + pixels.size()));
    put32(b, 0);
    put32(b, uint32_t(14 + 40 + extra.size()));
    put32(b, 40);
    put32(b, uint32_t(w));
    put32(b, uint32_t(h));
    put16(b, 1);
    put16(b, uint32_t(bpp));
    put32(b, compression);
    put32(b, uint32_t(pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colours_used);
    put32(b, 0);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

bytes tga(int type, int w, int h, int bpp, int descriptor, const bytes& cmap_spec, const bytes& data) {
    bytes b = {0, uint8_t(cmap_spec.empty() ? 0 : 1), uint8_t(type)};
    if (cmap_spec.empty()) {
        b.insert(b.end(), 5, 0);
    } else {
        b.insert(b.end(), cmap_spec.begin(), cmap_spec.begin() + 5);
    }
    put16(b, 0);
    put16(b, 0);
    put16(b, uint32_t(w));
    put16(b, uint32_t(h));
    b.push_back(uint8_t(bpp));
    b.push_back(uint8_t(descriptor));
    if (!cmap_spec.empty()) b.insert(b.end(), cmap_spec.begin() + 5, cmap_spec.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The same 3 x 2 picture in every form: top row red, green, blue; bottom
// row white, black, (64, 128, 192).
const uint32_t want[6] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255),
                          rgb(255, 255, 255), rgb(0, 0, 0), rgb(64, 128, 192)};
const uint32_t palette_colours[6] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255),
                                     rgb(255, 255, 255), rgb(0, 0, 0), rgb(64, 128, 192)};

bytes palette_bgrx() {
    bytes p;
    for (uint32_t c : palette_colours) {
        p.push_back(uint8_t(c));
        p.push_back(uint8_t(c >> 8));
        p.push_back(uint8_t(c >> 16));
        p.push_back(0);
    }
    return p;
}

struct Form {
    const char* name;
    const char* file;
    bytes data;
    uint32_t tolerance_bits;  // low bits a narrow form cannot carry
};

std::vector<Form> forms() {
    std::vector<Form> f;
    // 24-bit, bottom-up with rows padded to four bytes (9 + 3).
    f.push_back({"bmp24", "a.bmp",
                 bmp(3, 2, 24, 0, {},
                     {255, 255, 255, 0, 0, 0, 192, 128, 64, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}),
                 0});
    // The same, top-down.
    f.push_back({"bmp24_top_down", "a.bmp",
                 bmp(3, -2, 24, 0, {},
                     {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 192, 128, 64, 0, 0, 0}),
                 0});
    {
        bytes px;
        for (int y = 1; y >= 0; --y)
            for (int x = 0; x < 3; ++x) {
                uint32_t c = want[y * 3 + x];
                px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0x55});
            }
        f.push_back({"bmp32", "a.bmp", bmp(3, 2, 32, 0, {}, px), 0});
        bytes masks;
        put32(masks, 0x00ff0000);
        put32(masks, 0x0000ff00);
        put32(masks, 0x000000ff);
        f.push_back({"bmp32_bitfields", "a.bmp", bmp(3, 2, 32, 3, masks, px), 0});
    }
    {
        // 16-bit 5-5-5, and 5-6-5 through bit fields.
        bytes p555, p565;
        for (int y = 1; y >= 0; --y) {
            for (int x = 0; x < 3; ++x) {
                uint32_t c = want[y * 3 + x];
                uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                put16(p555, (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                put16(p565, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
            }
            put16(p555, 0);
            put16(p565, 0);
        }
        f.push_back({"bmp16", "a.bmp", bmp(3, 2, 16, 0, {}, p555), 7});
        bytes masks;
        put32(masks, 0xf800);
        put32(masks, 0x07e0);
        put32(masks, 0x001f);
        f.push_back({"bmp16_565", "a.bmp", bmp(3, 2, 16, 3, masks, p565), 7});
    }
    // 8-bit through a six-entry palette.
    f.push_back({"bmp8", "a.bmp", bmp(3, 2, 8, 0, palette_bgrx(), {3, 4, 5, 0, 0, 1, 2, 0}, 6), 0});
    // 4-bit: two pixels a byte, high nibble first.
    f.push_back({"bmp4", "a.bmp", bmp(3, 2, 4, 0, palette_bgrx(), {0x34, 0x50, 0, 0, 0x01, 0x20, 0, 0}, 6), 0});
    // Run-length 8-bit: a run, a literal stretch and the line ends.
    f.push_back({"bmp_rle8", "a.bmp",
                 bmp(3, 2, 8, 1, palette_bgrx(), {1, 3, 0, 3, 4, 5, 0, 0, 0, 0, 0, 3, 0, 1, 2, 0, 0, 0, 0, 1}, 6), 0});
    // Run-length 4-bit.
    f.push_back({"bmp_rle4", "a.bmp",
                 bmp(3, 2, 4, 2, palette_bgrx(), {1, 0x30, 2, 0x45, 0, 0, 0, 3, 0x01, 0x20, 0, 0, 0, 1}, 6), 0});
    {
        // TGA: true colour bottom-up and top-down, 32-bit, 16-bit, run-length
        // across rows, colour-mapped, and right to left.
        bytes up, down, p32, p16, right_to_left;
        for (int y = 1; y >= 0; --y)
            for (int x = 0; x < 3; ++x) {
                uint32_t c = want[y * 3 + x];
                up.insert(up.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                uint32_t c = want[y * 3 + x];
                down.insert(down.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
                p32.insert(p32.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0x80});
                uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                put16(p16, (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
            }
        for (int y = 0; y < 2; ++y)
            for (int x = 2; x >= 0; --x) {
                uint32_t c = want[y * 3 + x];
                right_to_left.insert(right_to_left.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            }
        f.push_back({"tga24", "a.tga", tga(2, 3, 2, 24, 0, {}, up), 0});
        f.push_back({"tga24_top_down", "a.tga", tga(2, 3, 2, 24, 0x20, {}, down), 0});
        f.push_back({"tga32", "a.tga", tga(2, 3, 2, 32, 0x28, {}, p32), 0});
        f.push_back({"tga16", "a.tga", tga(2, 3, 2, 16, 0x20, {}, p16), 7});
        f.push_back({"tga24_right_to_left", "a.tga", tga(2, 3, 2, 24, 0x30, {}, right_to_left), 0});
        // One raw packet of two, then a raw packet running over the row's end.
        bytes rle = {0x01};
        rle.insert(rle.end(), down.begin(), down.begin() + 6);
        rle.push_back(0x03);
        rle.insert(rle.end(), down.begin() + 6, down.end());
        f.push_back({"tga_rle", "a.tga", tga(10, 3, 2, 24, 0x20, {}, rle), 0});
        bytes spec = {0, 0, 6, 0, 24};  // first entry 0, six entries of 24 bits
        for (uint32_t c : palette_colours) spec.insert(spec.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        f.push_back({"tga_mapped", "a.tga", tga(1, 3, 2, 8, 0x20, spec, {0, 1, 2, 3, 4, 5}), 0});
    }
    return f;
}

class PictureFileTest : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::delete_all_pictures();
        plat::set_transparent_color(1, 2, 3);  // no pixel of the forms above
    }
    void TearDown() override { plat::delete_all_pictures(); }
    std::string write(const char* name, const bytes& b) {
        std::string path = dir.file(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
            std::fclose(f);
        }
        return path;
    }
    yptest::GameDir dir;
};

TEST_F(PictureFileTest, EveryFormDecodesToTheSamePixels) {
    for (const Form& f : forms()) {
        SCOPED_TRACE(f.name);
        const int h = plat::load_picture(write(f.file, f.data).c_str());
        ASSERT_GE(h, 0);
        int w = 0, hh = 0;
        ASSERT_TRUE(plat::picture_size(h, &w, &hh));
        EXPECT_EQ(w, 3);
        EXPECT_EQ(hh, 2);
        plat::clear_screen();
        plat::draw_picture(0, 0, h, false);
        const yptest::Shot s = yptest::back_screen();
        for (int i = 0; i < 6; ++i) {
            const uint32_t got = s.at(i % 3, i / 3), mask = ~(f.tolerance_bits * 0x010101u) & 0xffffffu;
            EXPECT_EQ(got & mask, want[i] & mask) << "pixel " << i << ": " << std::hex << got;
        }
    }
}

TEST_F(PictureFileTest, TheKeyColourIsTransparentWhateverTheForm) {
    plat::set_transparent_color(0, 0, 255);
    for (const Form& f : forms()) {
        if (f.tolerance_bits) continue;  // 5-bit blue is not exactly 255
        SCOPED_TRACE(f.name);
        const int h = plat::load_picture(write(f.file, f.data).c_str());
        ASSERT_GE(h, 0);
        plat::clear_screen();
        plat::draw_box(0, 0, 3, 2, rgb(9, 9, 9), true);
        plat::draw_picture(0, 0, h, true);
        const yptest::Shot s = yptest::back_screen();
        EXPECT_EQ(s.at(2, 0), rgb(9, 9, 9));  // the blue pixel let the box show
        EXPECT_EQ(s.at(0, 0), rgb(255, 0, 0));
    }
}

long max_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST_F(PictureFileTest, HostileHeadersAreRefusedBeforeAnythingIsAllocated) {
    // A 154-byte file claiming 30000 x 30000 (3.6 GB of pixels), and its TGA
    // and run-length cousins, where the file cannot hold what it claims.
    bytes huge = bmp(30000, 30000, 24, 0, {}, bytes(100, 0x7f));
    ASSERT_EQ(huge.size(), 154u);
    struct Case {
        const char* name;
        const char* file;
        bytes data;
    } cases[] = {
        {"bmp 30000 x 30000", "h.bmp", huge},
        {"bmp 30000 x 30000 top-down", "h.bmp", bmp(30000, -30000, 32, 0, {}, bytes(100, 1))},
        {"bmp run-length 30000 x 30000", "h.bmp", bmp(30000, 30000, 8, 1, palette_bgrx(), {0, 1}, 6)},
        {"tga 30000 x 30000", "h.tga", tga(2, 30000, 30000, 24, 0, {}, bytes(100, 1))},
        {"tga run-length 65535 x 65535", "h.tga", tga(10, 65535, 65535, 24, 0, {}, {0xff, 1, 2, 3})},
        {"bmp zero width", "h.bmp", bmp(0, 2, 24, 0, {}, bytes(24, 0))},
        {"bmp 7 bits a pixel", "h.bmp", bmp(3, 2, 7, 0, {}, bytes(24, 0))},
        {"bmp rows cut short", "h.bmp", bmp(3, 2, 24, 0, {}, bytes(23, 0))},
        {"bmp palette past the end", "h.bmp", bmp(3, 2, 8, 0, {}, {}, 200)},
        {"bmp run-length with 4 bits a pixel claimed as 8", "h.bmp", bmp(3, 2, 4, 1, palette_bgrx(), {0, 1}, 6)},
        {"tga colour map past the end", "h.tga", tga(1, 3, 2, 8, 0, {0, 0, 200, 0, 24}, {0, 0, 0, 0, 0, 0})},
        {"tga 12 bits a pixel", "h.tga", tga(2, 3, 2, 12, 0, {}, bytes(12, 0))},
        {"tga pixels cut short", "h.tga", tga(2, 3, 2, 24, 0, {}, bytes(17, 0))},
        {"not a picture", "h.bmp", {'P', 'K', 3, 4}},
        {"a PNG", "h.png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'}},
        {"empty", "h.bmp", {}},
    };
    const size_t held = plat::test::picture_memory();
    const long rss = max_rss_kb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(plat::load_picture(write(c.file, c.data).c_str()), -1);
        int out[4] = {7, 7, 7, 7};
        EXPECT_EQ(plat::load_divided(dir.file(c.file).c_str(), 4, 2, 2, 16, 16, out), -1);
        for (int v : out) EXPECT_EQ(v, -1);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(plat::test::picture_memory(), held);
    }
    // Not a page of the claimed gigabytes was ever touched.
    EXPECT_LT(max_rss_kb() - rss, 64 * 1024);
}

TEST_F(PictureFileTest, RunLengthDataThatOverrunsItsPictureStaysInside) {
    // Runs and moves that point past the last pixel and the last row, and a
    // literal stretch longer than the file: the picture decodes, in bounds.
    const bytes rle8 = bmp(3, 2, 8, 1, palette_bgrx(), {255, 1, 0, 2, 200, 200, 9, 2, 0, 40, 1, 2}, 6);
    EXPECT_GE(plat::load_picture(write("r.bmp", rle8).c_str()), 0);
    const bytes rle_tga = tga(10, 3, 2, 24, 0, {}, {0xff, 1, 2, 3, 0x7f, 4, 5});
    EXPECT_GE(plat::load_picture(write("r.tga", rle_tga).c_str()), 0);
}

TEST_F(PictureFileTest, CallersLimitsOnTheSize) {
    // 48 x 16 pixels: three 16 x 16 cells across.
    std::vector<uint32_t> px(48 * 16, rgb(10, 20, 30));
    ASSERT_TRUE(yptest::write_bmp(dir.file("s.bmp"), 48, 16, px));
    const std::string s = dir.file("s.bmp");
    EXPECT_GE(plat::load_picture(s.c_str(), 48, 16), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(plat::load_picture(s.c_str(), 47, 16), -1);
    EXPECT_EQ(plat::load_picture(s.c_str(), 48, 15), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("s.bmp"), std::string::npos) << said;

    int out[6];
    EXPECT_EQ(plat::load_divided(s.c_str(), 3, 3, 1, 16, 16, out, true), 0);
    for (int i = 0; i < 3; ++i) EXPECT_GE(out[i], 0);
    // A sheet must be its whole grid, neither less nor more.
    testing::internal::CaptureStderr();
    EXPECT_EQ(plat::load_divided(s.c_str(), 6, 3, 2, 16, 16, out, true), -1);
    EXPECT_EQ(plat::load_divided(s.c_str(), 2, 2, 1, 16, 16, out, true), -1);
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(out[i], -1);
    // Without that rule the cells that fit are cut.
    EXPECT_EQ(plat::load_divided(s.c_str(), 2, 2, 1, 16, 16, out), 0);
    EXPECT_GE(out[1], 0);
}

}  // namespace
