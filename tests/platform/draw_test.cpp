// The test card drawn headless and checked pixel by pixel, and the drawing
// calls' edge cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "support/headless.h"
#include "tests/platform/card.h"

namespace {
using plat::rgb;
using yptest::pixel_near;

class DrawTest : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::delete_all_pictures();
        ASSERT_TRUE(card::load(dir.path(), &h));
    }
    void TearDown() override { plat::delete_all_pictures(); }
    yptest::GameDir dir;
    card::Handles h;
};

TEST_F(DrawTest, TestCard) {
    card::draw(h);
    if (const char* png = std::getenv("YP_CARD_PNG")) plat::test::save_screen_png(png);  // to look at by eye
    yptest::Shot s = yptest::back_screen();
    const int y = card::row_y;

    // Key colour: hidden with transparency, shown without.
    EXPECT_TRUE(pixel_near(s, card::keyed_trans_x + 2, y + 2, rgb(0, 0, 0)));
    EXPECT_TRUE(pixel_near(s, card::keyed_trans_x + 16, y + 16, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(s, card::keyed_opaque_x + 2, y + 2, rgb(0, 255, 255)));
    EXPECT_TRUE(pixel_near(s, card::keyed_opaque_x + 16, y + 16, rgb(255, 0, 0)));

    // Red at alpha 120 over white: 255 * (255 - 120) / 255 = 135 left of green and blue.
    EXPECT_TRUE(pixel_near(s, card::alpha_x + 16, y + 16, rgb(255, 135, 135)));
    // (100, 50, 0) added to grey 128.
    EXPECT_TRUE(pixel_near(s, card::add_x + 16, y + 16, rgb(228, 178, 128)));

    // Red tint on a white picture and on white text.
    EXPECT_TRUE(pixel_near(s, card::tint_x + 16, y + 16, rgb(255, 0, 0)));
    int ink = 0, wrong = 0;
    for (int yy = y; yy < y + 32; ++yy)
        for (int xx = card::tint_text_x; xx < card::tint_text_x + 32; ++xx) {
            uint32_t p = s.at(xx, yy);
            if (p == 0) continue;
            ++ink;
            if ((p & 0xffff) != 0) ++wrong;
        }
    EXPECT_GT(ink, 30) << "the glyph was not drawn";
    EXPECT_EQ(wrong, 0) << "text ignored the tint";

    // The inverted clip hid the full-screen box; the narrow clip cut the picture.
    EXPECT_TRUE(pixel_near(s, 630, 470, rgb(0, 0, 0)));
    EXPECT_TRUE(pixel_near(s, 5, 60, rgb(0, 0, 0)));
    EXPECT_TRUE(pixel_near(s, card::clip_x + 8, y + 16, rgb(255, 255, 255)));
    EXPECT_TRUE(pixel_near(s, card::clip_x + 24, y + 16, rgb(0, 0, 0)));

    // 45 degrees clockwise: the bar runs from upper left to lower right.
    EXPECT_TRUE(pixel_near(s, card::rot_cx + 15, card::rot_cy + 15, rgb(255, 0, 0), 10));
    EXPECT_TRUE(pixel_near(s, card::rot_cx - 15, card::rot_cy - 15, rgb(255, 0, 0), 10));
    EXPECT_TRUE(pixel_near(s, card::rot_cx + 15, card::rot_cy - 15, rgb(0, 0, 0), 10));
    EXPECT_TRUE(pixel_near(s, card::rot_cx - 15, card::rot_cy + 15, rgb(0, 0, 0), 10));
    // Outside the turned square the key colour never shows.
    EXPECT_TRUE(pixel_near(s, card::rot_cx + 31, card::rot_cy - 31, rgb(0, 0, 0)));

    // Tile map {0, -1, 2 / 1, 2, -1}: the empty cells stay black.
    const uint32_t tile[6] = {rgb(255, 0, 0), 0, rgb(0, 0, 255), rgb(0, 255, 0), rgb(0, 0, 255), 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(pixel_near(s, card::tile_x + 16 * (i % 3) + 8, card::tile_y + 16 * (i / 3) + 8, tile[i]))
            << "cell " << i;

    // Full-width text advances 32 pixels at size 32: the second glyph is the
    // first moved right by exactly 32.
    int first_ink = 0, mismatch = 0;
    for (int yy = card::text_y; yy < card::text_y + 32; ++yy)
        for (int xx = card::text_x; xx < card::text_x + 32; ++xx) {
            first_ink += s.at(xx, yy) != 0;
            mismatch += s.at(xx, yy) != s.at(xx + 32, yy);
        }
    EXPECT_GT(first_ink, 30);
    EXPECT_EQ(mismatch, 0);
    EXPECT_EQ(yptest::lit_pixels(s, card::text_x + 64, card::text_y, card::text_x + 96, card::text_y + 32), 0);
    // Half-width letters advance 16.
    mismatch = 0;
    int half_ink = 0;
    for (int yy = card::half_text_y; yy < card::half_text_y + 32; ++yy)
        for (int xx = card::half_text_x; xx < card::half_text_x + 16; ++xx) {
            half_ink += s.at(xx, yy) != 0;
            mismatch += s.at(xx, yy) != s.at(xx + 16, yy);
        }
    EXPECT_GT(half_ink, 10);
    EXPECT_EQ(mismatch, 0);

    // Line and outlined box.
    EXPECT_TRUE(pixel_near(s, 50, card::line_y, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(s, 10, card::box_y + 20, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(s, 49, card::box_y + 20, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(s, 30, card::box_y + 20, rgb(0, 0, 0)));
}

TEST_F(DrawTest, OpaqueDrawsShowTheKeyColourUnderEveryBlend) {
    struct Case {
        int mode, param;
        uint32_t key_px, centre_px;  // over a black screen
    } cases[] = {
        {plat::blend_none, 0, rgb(0, 255, 255), rgb(255, 0, 0)},
        {plat::blend_alpha, 255, rgb(0, 255, 255), rgb(255, 0, 0)},
        {plat::blend_alpha, 128, rgb(0, 128, 128), rgb(128, 0, 0)},
        {plat::blend_add, 255, rgb(0, 255, 255), rgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        plat::clear_screen();
        plat::set_blend(c.mode, c.param);
        plat::draw_picture(0, 0, h.keyed, false);
        plat::draw_picture(40, 0, h.keyed, true);
        // The same through the stretching and turning paths.
        plat::draw_stretched(0, 40, 32, 72, h.keyed, false);
        plat::draw_stretched(40, 40, 72, 72, h.keyed, true);
        plat::draw_rotated(16, 96, 1.0, 0.0, h.keyed, false);
        plat::set_blend(plat::blend_none, 0);
        yptest::Shot s = yptest::back_screen();
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " param " << c.param);
        for (int y : {0, 40, 80}) {
            EXPECT_TRUE(pixel_near(s, 2, y + 2, c.key_px)) << y;
            EXPECT_TRUE(pixel_near(s, 16, y + 16, c.centre_px)) << y;
        }
        for (int y : {0, 40}) {
            EXPECT_TRUE(pixel_near(s, 42, y + 2, 0)) << y;
            EXPECT_TRUE(pixel_near(s, 56, y + 16, c.centre_px)) << y;
        }
    }
}

TEST_F(DrawTest, BlendParameterIsClampedAndTintAppliesToBoxesAndLines) {
    plat::draw_box(0, 0, 32, 32, rgb(255, 255, 255), true);
    plat::set_blend(plat::blend_alpha, 999);  // clamps to 255: fully opaque
    plat::draw_picture(0, 0, h.red, true);
    plat::set_blend(plat::blend_alpha, -5);  // clamps to 0: invisible
    plat::draw_picture(40, 0, h.red, true);
    plat::set_blend(plat::blend_none, 0);
    plat::set_tint(0, 300, 0);  // clamps to 255
    plat::draw_box(80, 0, 100, 20, rgb(255, 255, 255), true);
    plat::draw_line(80, 30, 100, 30, rgb(255, 255, 255));
    plat::set_tint(128, 128, 128);
    plat::draw_picture(120, 0, h.white, true);
    plat::set_tint(255, 255, 255);
    yptest::Shot s = yptest::back_screen();
    EXPECT_TRUE(pixel_near(s, 16, 16, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(s, 56, 16, 0));
    EXPECT_TRUE(pixel_near(s, 90, 10, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(s, 90, 30, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(s, 136, 16, rgb(128, 128, 128)));
}

TEST_F(DrawTest, StretchAndDegenerateSizes) {
    plat::draw_stretched(0, 0, 64, 16, h.keyed, true);  // 2x wide, half high
    plat::draw_stretched(100, 0, 100, 50, h.white, true);  // zero width
    plat::draw_stretched(200, 50, 150, 0, h.white, true);  // inverted
    plat::draw_rotated(300, 300, 0.0, 0.0, h.white, true);  // scale 0
    plat::draw_rotated(400, 300, -1.0, 0.0, h.white, true);
    plat::draw_picture(0, 100, -1, true);      // failed loads draw nothing
    plat::draw_picture(0, 100, 123456, true);
    int none[4];
    EXPECT_EQ(plat::load_divided(dir.file("white.bmp").c_str(), 4, 1 << 20, 1 << 20, 1 << 12, 1 << 12, none), 0);
    for (int v : none) EXPECT_EQ(v, -1);  // cells far outside the sheet
    yptest::Shot s = yptest::back_screen();
    EXPECT_TRUE(pixel_near(s, 32, 8, rgb(255, 0, 0)));   // centre of the red square
    EXPECT_TRUE(pixel_near(s, 10, 8, rgb(0, 0, 0)));     // key area, scaled
    EXPECT_EQ(yptest::lit_pixels(s, 64, 0, 640, 480), 0);
    EXPECT_EQ(yptest::lit_pixels(s, 0, 16, 64, 480), 0);
}

TEST_F(DrawTest, RotationScalesAboutTheCentre) {
    plat::draw_rotated(320, 240, 2.0, 0.0, h.white, true);  // 64x64 around the centre
    yptest::Shot s = yptest::back_screen();
    EXPECT_TRUE(pixel_near(s, 289, 209, rgb(255, 255, 255)));
    EXPECT_TRUE(pixel_near(s, 350, 270, rgb(255, 255, 255)));
    EXPECT_TRUE(pixel_near(s, 286, 240, 0));
    EXPECT_TRUE(pixel_near(s, 354, 240, 0));
}

TEST_F(DrawTest, ClipRectangles) {
    struct Case {
        int x1, y1, x2, y2;
        int lit;  // pixels of a full-screen white box left
    } cases[] = {
        {10, 10, 20, 30, 10 * 20},
        {20, 20, 20, 40, 0},         // empty
        {30, 30, 10, 10, 0},         // inverted
        {-50, -50, 5, 5, 25},        // clamped to the screen
        {630, 470, 9999, 9999, 100},
        {700, 10, 800, 20, 0},       // wholly outside
    };
    for (const Case& c : cases) {
        plat::clear_screen();
        plat::set_clip(c.x1, c.y1, c.x2, c.y2);
        plat::draw_box(0, 0, 640, 480, rgb(255, 255, 255), true);
        plat::reset_clip();
        yptest::Shot s = yptest::back_screen();
        EXPECT_EQ(yptest::lit_pixels(s, 0, 0, 640, 480), c.lit) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

TEST_F(DrawTest, ClearIgnoresTheClipAndTheClipSurvivesFlips) {
    plat::draw_box(0, 0, 640, 480, rgb(255, 255, 255), true);
    plat::set_clip(0, 0, 10, 10);
    plat::clear_screen();
    EXPECT_EQ(yptest::lit_pixels(yptest::back_screen(), 0, 0, 640, 480), 0);
    plat::flip();
    plat::clear_screen();
    plat::draw_box(0, 0, 640, 480, rgb(255, 255, 255), true);
    EXPECT_EQ(yptest::lit_pixels(yptest::back_screen(), 0, 0, 640, 480), 100);
}

TEST_F(DrawTest, AClearLeavesNothingOfAnyEarlierFrameOnEitherScreen) {
    // A clear blacks out only what was drawn on that screen since its last
    // clear; over many frames on both screens, with every kind of draw and
    // some frames that draw nothing new, a cleared screen is black.
    struct Draw {
        void (*draw)(const card::Handles& h, int i);
    } draws[] = {
        {[](const card::Handles& h, int i) { plat::draw_picture(37 * i % 600, 23 * i % 440, h.white, true); }},
        {[](const card::Handles&, int i) { plat::draw_box(i * 11 % 500, i * 7 % 400, 630, 470, plat::rgb(9, 9, 9), false); }},
        {[](const card::Handles& h, int i) { plat::draw_stretched(-50, i % 300, 700, i % 300 + 9, h.red, false); }},
        {[](const card::Handles& h, int i) { plat::draw_rotated(i * 13 % 640, i * 17 % 480, 3.0, 0.3 * i, h.bar, true); }},
        {[](const card::Handles&, int i) { plat::draw_line(-3000, i * 5 % 480, 4000, 479 - i * 5 % 480, plat::rgb(255, 255, 0)); }},
        {[](const card::Handles& h, int i) { plat::draw_text(i * 31 % 600, i * 29 % 440, "漢A", -1, plat::rgb(200, 200, 200), h.font); }},
        {[](const card::Handles&, int) {}},
    };
    for (int i = 0; i < 60; ++i) {
        plat::clear_screen();
        EXPECT_EQ(yptest::lit_pixels(yptest::back_screen(), 0, 0, 640, 480), 0) << "frame " << i;
        plat::set_blend(i % 3 == 0 ? plat::blend_add : plat::blend_none, 200);
        draws[i % 7].draw(h, i);
        if (i % 5 == 0) draws[(i / 5) % 7].draw(h, i + 1);
        plat::set_blend(plat::blend_none, 255);
        plat::flip();
    }
}

TEST_F(DrawTest, DividedSheets) {
    // A 3x2 grid asked of a sheet that holds only 3x1 cells: the second row is -1.
    int out[8];
    ASSERT_EQ(plat::load_divided(dir.file("tiles.bmp").c_str(), 8, 3, 2, 16, 16, out), 0);
    for (int i = 0; i < 3; ++i) EXPECT_GE(out[i], 0);
    for (int i = 3; i < 8; ++i) EXPECT_EQ(out[i], -1) << i;
    int w = 0, hh = 0;
    ASSERT_TRUE(plat::picture_size(out[1], &w, &hh));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(hh, 16);
    plat::draw_picture(0, 0, out[2], false);
    EXPECT_TRUE(pixel_near(yptest::back_screen(), 8, 8, rgb(0, 0, 255)));

    int missing[4] = {7, 7, 7, 7};
    EXPECT_EQ(plat::load_divided(dir.file("nothing.bmp").c_str(), 4, 2, 2, 8, 8, missing), -1);
    for (int v : missing) EXPECT_EQ(v, -1);
    EXPECT_EQ(plat::load_picture(dir.file("nothing.bmp").c_str()), -1);
    FILE* f = std::fopen(dir.file("broken.bmp").c_str(), "wb");
    std::fputs("BM not really", f);
    std::fclose(f);
    EXPECT_EQ(plat::load_picture(dir.file("broken.bmp").c_str()), -1);

    plat::delete_all_pictures();
    EXPECT_FALSE(plat::picture_size(out[0], &w, &hh));
    plat::draw_picture(0, 0, out[0], true);  // stale handle: nothing, no crash
}

TEST_F(DrawTest, TargaPicturesLoad) {
    // A minimal uncompressed 24-bit TGA, bottom-up, 2x2: red, green / blue, white.
    const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0,
                                 255, 0, 0, 255, 255, 255,  // bottom row: blue, white (BGR)
                                 0, 0, 255, 0, 255, 0};     // top row: red, green
    std::string path = dir.file("p.tga");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(tga, 1, sizeof tga, f);
    std::fclose(f);
    plat::set_transparent_color(255, 255, 255);
    int p = plat::load_picture(path.c_str());
    ASSERT_GE(p, 0);
    plat::draw_stretched(0, 0, 20, 20, p, true);
    yptest::Shot s = yptest::back_screen();
    EXPECT_TRUE(pixel_near(s, 5, 5, rgb(255, 0, 0)));
    EXPECT_TRUE(pixel_near(s, 15, 5, rgb(0, 255, 0)));
    EXPECT_TRUE(pixel_near(s, 5, 15, rgb(0, 0, 255)));
    EXPECT_TRUE(pixel_near(s, 15, 15, rgb(0, 0, 0)));  // white was the key
}

}  // namespace
