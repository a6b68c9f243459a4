// Fixed-advance text, the font lookup and the modal text entry.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/headless.h"

namespace {
using plat::rgb;

class TextTest : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::delete_all_fonts();
        f32 = plat::create_font("ＭＳ ゴシック", 32, 1);
        f16 = plat::create_font("ＭＳ ゴシック", 16, 6);
        ASSERT_GE(f32, 0);
        ASSERT_GE(f16, 0);
    }
    int f32 = -1, f16 = -1;
};

TEST_F(TextTest, WidthsFollowTheByteRule) {
    struct Case {
        const char* text;
        int len;
        int w32, w16;
    } cases[] = {
        {"", -1, 0, 0},
        {"A", -1, 16, 8},
        {"あ", -1, 32, 16},
        {"ＨＰ 12", -1, 32 * 2 + 16 * 3, 16 * 2 + 8 * 3},
        {"\xb1\xb2\xb3", -1, 48, 24},  // half-width katakana are one byte each
        {"あいう", 4, 64, 32},          // len counts bytes: two characters
        {"\x82", -1, 16, 8},            // a lead byte cut off counts as one byte
        {"FPS:060", -1, 112, 56},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::text_width(c.text, c.len, f32), c.w32) << c.text;
        EXPECT_EQ(plat::text_width(c.text, c.len, f16), c.w16) << c.text;
    }
    EXPECT_EQ(plat::text_width("abc", -1, 999), 0);
    EXPECT_EQ(plat::create_font("ＭＳ ゴシック", 0, 1), -1);
}

TEST_F(TextTest, UnknownFaceFallsBackToAJapaneseFace) {
    int f = plat::create_font("No Such Face At All", 32, 1);
    ASSERT_GE(f, 0);
    plat::draw_text(0, 0, "漢字", -1, rgb(255, 255, 255), f);
    yptest::Shot s = yptest::back_screen();
    EXPECT_GT(yptest::lit_pixels(s, 0, 0, 32, 32), 30);
    EXPECT_GT(yptest::lit_pixels(s, 32, 0, 64, 32), 30);
}

TEST_F(TextTest, DrawsInTheGivenColourWithinItsCells) {
    plat::draw_text(100, 100, "あA", -1, rgb(0, 255, 0), f32);
    yptest::Shot s = yptest::back_screen();
    int ink = 0, other = 0;
    for (int y = 90; y < 150; ++y)
        for (int x = 90; x < 170; ++x) {
            uint32_t p = s.at(x, y);
            if (!p) continue;
            bool inside = x >= 100 && x < 148 && y >= 100 && y < 134;
            if (!inside || p != rgb(0, 255, 0)) ++other;
            ++ink;
        }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(other, 0);
    // Spaces draw nothing but advance.
    plat::clear_screen();
    plat::draw_text(0, 0, "　 A", -1, rgb(255, 255, 255), f32);
    s = yptest::back_screen();
    EXPECT_EQ(yptest::lit_pixels(s, 0, 0, 48, 40), 0);
    EXPECT_GT(yptest::lit_pixels(s, 48, 0, 64, 40), 10);
}

TEST_F(TextTest, TextHonoursBlendAndClip) {
    plat::draw_box(0, 0, 200, 40, rgb(0, 0, 255), true);
    plat::set_blend(plat::blend_alpha, 128);
    plat::draw_text(0, 0, "■", -1, rgb(255, 0, 0), f32);
    plat::set_blend(plat::blend_none, 0);
    plat::set_clip(100, 0, 116, 40);
    plat::draw_text(100, 0, "■", -1, rgb(255, 255, 255), f32);
    plat::reset_clip();
    yptest::Shot s = yptest::back_screen();
    EXPECT_TRUE(yptest::pixel_near(s, 16, 16, rgb(128, 0, 127), 3));
    EXPECT_TRUE(yptest::pixel_near(s, 108, 16, rgb(255, 255, 255)));
    EXPECT_TRUE(yptest::pixel_near(s, 124, 16, rgb(0, 0, 255)));
}

// ---- text entry ----

class InputLineTest : public yptest::HeadlessTest {};

// Typed text arrives as UTF-8, whatever the program's own literals are.
void type(const char8_t* utf8) { plat::test::feed_text(reinterpret_cast<const char*>(utf8)); }

TEST_F(InputLineTest, ConfirmsTypedTextAsCp932) {
    struct Case {
        std::vector<const char8_t*> text;  // UTF-8 events
        std::vector<int> keys_after;
        int max_bytes;
        std::string want;  // CP932 (compiled literal)
    } cases[] = {
        {{u8"ゆら"}, {}, 16, "ゆら"},
        {{u8"abc"}, {}, 16, "ａｂｃ"},                  // letters widen
        {{u8"12(3)[4]+-"}, {}, 16, "12(3)[4]+-"},      // digits and the accepted signs stay
        {{u8"\\"}, {}, 16, "\\"},                      // the pricing request
        {{u8"\xc2\xa5"}, {}, 16, "\\"},                // U+00A5 is the same key
        {{u8"a b"}, {}, 16, "ａ　ｂ"},
        {{u8"あいうえおかきくけ"}, {}, 16, "あいうえおかきく"},  // stops at 16 bytes
        {{u8"あいうえおかき", u8"1", u8"く"}, {}, 16, "あいうえおかき1"},  // 15 bytes: a two-byte char no longer fits
        {{u8"あ", u8"い"}, {0x08}, 16, "あ"},           // back space removes a whole character
        {{u8"😀あ"}, {}, 16, "あ"},                    // no CP932 form: refused
        {{u8"ｱｲ"}, {}, 16, "\xb1\xb2"},                // half-width katakana are one byte
    };
    for (const Case& c : cases) {
        for (const char8_t* t : c.text) type(t);
        for (int k : c.keys_after) plat::test::feed_key(k);
        plat::test::feed_key(0x0d);
        std::string out = "junk";
        EXPECT_EQ(plat::input_line(48, 112, c.max_bytes, true, &out), 1);
        EXPECT_EQ(out, c.want) << reinterpret_cast<const char*>(c.text[0]);
    }
}

TEST_F(InputLineTest, CancelCloseAndNoInput) {
    EXPECT_FALSE(SDL_IsTextInputActive());  // off outside the box: no input method eats game keys
    std::string out;
    type(u8"abc");
    plat::test::feed_key(0x1b);
    EXPECT_EQ(plat::input_line(48, 112, 16, true, &out), 2);
    EXPECT_EQ(out, "");

    // Escape is ignored when cancelling is not allowed.
    plat::test::feed_key(0x1b);
    type(u8"x");
    plat::test::feed_key(0x0d);
    EXPECT_EQ(plat::input_line(48, 112, 16, false, &out), 1);
    EXPECT_EQ(out, "ｘ");

    type(u8"abc");
    plat::test::request_quit();
    EXPECT_EQ(plat::input_line(48, 112, 16, true, &out), 0);
    EXPECT_EQ(plat::process_messages(), -1);
    plat::test::reset_quit();

    // Nobody types into a headless run: the box gives up instead of hanging.
    int before = plat::test::presents();
    EXPECT_EQ(plat::input_line(48, 112, 16, true, &out), 0);
    EXPECT_GE(plat::test::presents() - before, 600);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(InputLineTest, DrawsOverTheLastFrameAndLeavesTheDrawingStateAlone) {
    plat::draw_box(0, 0, 640, 480, rgb(0, 0, 200), true);
    plat::flip();
    plat::set_tint(10, 20, 30);
    plat::set_blend(plat::blend_add, 77);
    plat::set_clip(0, 0, 5, 5);

    type(u8"あ");
    plat::test::feed_key(0x0d);
    std::string out;
    int before = plat::test::presents();
    ASSERT_EQ(plat::input_line(48, 112, 16, true, &out), 1);
    EXPECT_GE(plat::test::presents() - before, 1);
    // The frame the box showed: the old picture around it, the typed text inside.
    yptest::Shot s = yptest::last_frame();
    EXPECT_TRUE(yptest::pixel_near(s, 600, 400, rgb(0, 0, 200)));
    EXPECT_GT(yptest::lit_pixels(s, 48, 112, 80, 144), 0);
    int white = 0;
    for (int y = 112; y < 144; ++y)
        for (int x = 48; x < 80; ++x) white += s.at(x, y) == rgb(255, 255, 255);
    EXPECT_GT(white, 30);

    // The game's tint, blend and clip are as it left them.
    plat::clear_screen();
    plat::draw_box(0, 0, 640, 480, rgb(255, 255, 255), true);
    yptest::Shot after = yptest::back_screen();
    EXPECT_EQ(yptest::lit_pixels(after, 0, 0, 640, 480), 25);
    EXPECT_TRUE(yptest::pixel_near(after, 2, 2, rgb(3, 6, 9), 2));
}

}  // namespace
