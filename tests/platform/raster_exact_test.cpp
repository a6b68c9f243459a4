// The headless raster's blended and tinted copies, checked to the last bit
// against the arithmetic they stand for, on rows whose widths do not divide
// into the four-pixel steps, with key pixels in among the ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "support/headless.h"

namespace {
using plat::rgb;

// Thirteen columns are three four-pixel steps and one pixel over; the three rows each put the key
// pixels in different columns.
constexpr int pic_w = 13, pic_h = 3;
constexpr uint32_t key = 0;  // black is the key colour unless the game says otherwise

// Key pixels fall on a diagonal: columns 0, 5 and 10 in row 0, then 1, 6 and 11, then 2, 7 and 12.
// The final | 1 sets the lowest blue bit, so no ink pixel can come out as key black by chance.
uint32_t source_px(int x, int y) {
    if ((x * 7 + y * 3) % 5 == 0) return key;
    return rgb((x * 37 + y * 91) & 255, (x * 151 + 17) & 255, (255 - x * 23 - y * 59) & 255) | 1;
}
// Takes screen coordinates, where source_px takes picture coordinates; the tests must keep the two
// apart when they compare.
uint32_t under_px(int x, int y) { return rgb((x * 53 + 200) & 255, (y * 97 + x * 11) & 255, (x * 131) & 255); }

// Works out one pixel in plain integers. The key test looks at the source before tinting, so ink
// that a tint darkens to black is still drawn. With trans false a key pixel counts as ordinary
// black, which blend_alpha mixes in and blend_add leaves without effect.
uint32_t expected(uint32_t d, uint32_t s, bool trans, int mode, int p, int tr, int tg, int tb) {
    const bool is_key = (s & 0xffffffu) == key;
    if (trans && is_key) return d & 0xffffffu;
    auto ch = [](uint32_t v, int shift) { return int((v >> shift) & 255); };
    // Tinting truncates: 254 under a tint of 90 gives 22860 / 255 = 89, not 90.
    int sc[3] = {ch(s, 16) * tr / 255, ch(s, 8) * tg / 255, ch(s, 0) * tb / 255};
    int dc[3] = {ch(d, 16), ch(d, 8), ch(d, 0)};
    int out[3];
    for (int i = 0; i < 3; ++i) {
        // Here the + 127 rounds to nearest, unlike the tint. In the additive case the product is
        // rounded before the sum is capped: 100 at 200 gives 78, and over 200 that makes 278, held
        // to 255.
        if (mode == plat::blend_alpha)
            out[i] = (sc[i] * p + dc[i] * (255 - p) + 127) / 255;
        else if (mode == plat::blend_add)
            out[i] = std::min(255, dc[i] + (sc[i] * p + 127) / 255);
        else
            out[i] = sc[i];
    }
    return rgb(out[0], out[1], out[2]);
}

class RasterExactTest : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::delete_all_pictures();
        std::vector<uint32_t> px;
        for (int y = 0; y < pic_h; ++y)
            for (int x = 0; x < pic_w; ++x) px.push_back(source_px(x, y));
        ASSERT_TRUE(yptest::write_bmp(dir.file("rows.bmp"), pic_w, pic_h, px));
        // The handle is loaded afresh for each test, since TearDown deletes all pictures.
        handle = plat::load_picture(dir.file("rows.bmp").c_str());
        ASSERT_GE(handle, 0);
    }
    void TearDown() override { plat::delete_all_pictures(); }
    yptest::GameDir dir;
    int handle = -1;
};

TEST_F(RasterExactTest, BlendedAndTintedCopiesMatchTheirArithmeticExactly) {
    struct Case {
        // blend_none ignores param in expected(); the alpha values 1 and 254 sit next to the ends,
        // where a rounding slip shows.
        int mode, param, tr, tg, tb;
    } cases[] = {
        {plat::blend_none, 255, 255, 255, 255},  {plat::blend_none, 255, 200, 77, 1},
        {plat::blend_alpha, 128, 255, 255, 255}, {plat::blend_alpha, 1, 255, 255, 255},
        {plat::blend_alpha, 254, 90, 255, 13},   {plat::blend_add, 255, 255, 255, 255},
        {plat::blend_add, 100, 255, 255, 255},   {plat::blend_add, 200, 33, 160, 250},
    };
    // Clipped on the left so the rows start off the four-pixel grid too.
    const int clip_left = 6;
    for (const Case& c : cases)
        for (bool trans : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " param " << c.param << " tint " << c.tr << ","
                                            << c.tg << "," << c.tb << " trans " << trans);
            plat::clear_screen();
            plat::set_blend(plat::blend_none, 255);
            plat::set_tint(255, 255, 255);
            // The backdrop is laid pixel by pixel with blend, tint and clip neutral, so under_px
            // is exactly what the copy meets.
            for (int y = 0; y < pic_h; ++y)
                for (int x = 0; x < pic_w + clip_left; ++x)
                    plat::draw_box(x, y, x + 1, y + 1, under_px(x, y), true);
            // The picture is drawn at clip_left, but the clip edge is one further right, so
            // picture column 0 is cut off and screen column 6 must keep its backdrop.
            plat::set_clip(clip_left + 1, 0, plat::screen_w, plat::screen_h);
            plat::set_blend(c.mode, c.param);
            plat::set_tint(c.tr, c.tg, c.tb);
            plat::draw_picture(clip_left, 0, handle, trans);
            plat::set_blend(plat::blend_none, 255);
            plat::set_tint(255, 255, 255);
            plat::reset_clip();
            yptest::Shot s = yptest::back_screen();
            for (int y = 0; y < pic_h; ++y)
                for (int x = 0; x < pic_w; ++x) {
                    const int sx = clip_left + x;
                    const uint32_t want = sx <= clip_left ? under_px(sx, y)
                                                          : expected(under_px(sx, y), source_px(x, y), trans, c.mode,
                                                                     c.param, c.tr, c.tg, c.tb);
                    EXPECT_EQ(s.at(sx, y) & 0xffffffu, want & 0xffffffu) << "at " << sx << "," << y;
                }
        }
}

TEST_F(RasterExactTest, StretchedCopiesTakeTheNearestPixelAndBlendTheSame) {
    // Three times as wide and twice as high (and once a third as wide): every
    // screen pixel shows picture pixel (x * w / W, y * h / H) by the same
    // arithmetic as an unscaled copy, clipped on the left off the grid.
    struct Size {
        // The sizes are 39 x 6, 5 x 3 and the unscaled 13 x 3. At width 5 the columns show picture
        // columns 0, 2, 5, 7 and 10, and clipping leaves just three of them, fewer than one
        // four-pixel step.
        int w, h;
    } sizes[] = {{3 * pic_w, 2 * pic_h}, {pic_w / 3 + 1, pic_h}, {pic_w, pic_h}};
    struct Case {
        int mode, param, tr, tg, tb;
    } cases[] = {{plat::blend_none, 255, 255, 255, 255},
                 {plat::blend_alpha, 100, 200, 120, 255},
                 {plat::blend_add, 180, 255, 60, 90}};
    // In this test clip_left is the clip edge itself and left is where the picture starts, hence
    // the < below where the other test has <=.
    const int left = 5, clip_left = 7;
    for (const Size& z : sizes)
        for (const Case& c : cases)
            for (bool trans : {false, true}) {
                SCOPED_TRACE(testing::Message() << z.w << "x" << z.h << " mode " << c.mode << " trans " << trans);
                plat::clear_screen();
                plat::set_blend(plat::blend_none, 255);
                plat::set_tint(255, 255, 255);
                for (int y = 0; y < z.h; ++y)
                    for (int x = 0; x < left + z.w; ++x) plat::draw_box(x, y, x + 1, y + 1, under_px(x, y), true);
                plat::set_clip(clip_left, 0, plat::screen_w, plat::screen_h);
                plat::set_blend(c.mode, c.param);
                plat::set_tint(c.tr, c.tg, c.tb);
                plat::draw_stretched(left, 0, left + z.w, z.h, handle, trans);
                plat::set_blend(plat::blend_none, 255);
                plat::set_tint(255, 255, 255);
                // State is restored before the comparison, because a failing ASSERT_EQ leaves the
                // test at once and would otherwise leave blend, tint and clip set.
                plat::reset_clip();
                yptest::Shot s = yptest::back_screen();
                for (int y = 0; y < z.h; ++y)
                    for (int x = 0; x < z.w; ++x) {
                        const int sx = left + x;
                        // The source column counts from the picture's left edge, not the clip
                        // edge: at width 5, screen column 7 is x = 2 and shows picture column 2 *
                        // 13 / 5 = 5.
                        const uint32_t want =
                            sx < clip_left ? under_px(sx, y)
                                           : expected(under_px(sx, y), source_px(x * pic_w / z.w, y * pic_h / z.h),
                                                      trans, c.mode, c.param, c.tr, c.tg, c.tb);
                        ASSERT_EQ(s.at(sx, y) & 0xffffffu, want & 0xffffffu) << "at " << sx << "," << y;
                    }
            }
}

}  // namespace
