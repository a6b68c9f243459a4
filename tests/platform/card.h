// The test card: one screen that exercises every drawing feature, drawn by
// the headless probes and by the real-window check alike.
#pragma once

#include <cmath>
#include <string>

#include "platform/platform.h"
#include "support/headless.h"

namespace card {

// Picture and font handles for the card. Each starts at -1, the value a failed load gives, so a
// handle that was never loaded can be told apart.
struct Handles {
    int keyed = -1;   // 32x32: cyan (the key) with a red 16x16 centre
    int white = -1;   // 32x32 white
    int red = -1;     // 32x32 red
    int orange = -1;  // 32x32 (100, 50, 0)
    int bar = -1;     // 64x64: cyan with a red bar over rows 28..35
    int tiles[3] = {-1, -1, -1};  // 16x16 red, green, blue cells of one sheet
    int font = -1;    // 32 px
};

// Reads a pixel from a row-major buffer of width w; the caller keeps x and y inside it.
inline uint32_t at(int w, int x, int y, const std::vector<uint32_t>& px) { return px[size_t(y) * w + x]; }

// Writes the card's pictures into dir and loads them.
inline bool load(const std::string& dir, Handles* h) {
    // Pictures are written to disk and read back, so the card goes through the real loader. Any
    // failed write, load or font creation makes the function return false.
    const uint32_t cyan = plat::rgb(0, 255, 255), red = plat::rgb(255, 0, 0);
    std::vector<uint32_t> keyed(32 * 32, cyan);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) keyed[y * 32 + x] = red;
    std::vector<uint32_t> bar(64 * 64, cyan);
    for (int y = 28; y < 36; ++y)
        for (int x = 0; x < 64; ++x) bar[y * 64 + x] = red;
    std::vector<uint32_t> tiles(48 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) tiles[y * 48 + x] = x < 16 ? red : x < 32 ? plat::rgb(0, 255, 0) : plat::rgb(0, 0, 255);
    // The chain stops at the first write that fails, and nothing is loaded then.
    bool ok = yptest::write_bmp(dir + "/keyed.bmp", 32, 32, keyed) &&
              yptest::write_bmp(dir + "/bar.bmp", 64, 64, bar) &&
              yptest::write_bmp(dir + "/tiles.bmp", 48, 16, tiles) &&
              yptest::write_solid_bmp(dir + "/white.bmp", 32, 32, plat::rgb(255, 255, 255)) &&
              yptest::write_solid_bmp(dir + "/red.bmp", 32, 32, red) &&
              yptest::write_solid_bmp(dir + "/orange.bmp", 32, 32, plat::rgb(100, 50, 0));
    if (!ok) return false;
    // A picture takes the key colour in force when it is loaded, so cyan is set just for these
    // two. Black follows for the rest, which contain no black pixel and so lose nothing.
    plat::set_transparent_color(0, 255, 255);
    h->keyed = plat::load_picture((dir + "/keyed.bmp").c_str());
    h->bar = plat::load_picture((dir + "/bar.bmp").c_str());
    plat::set_transparent_color(0, 0, 0);
    h->white = plat::load_picture((dir + "/white.bmp").c_str());
    h->red = plat::load_picture((dir + "/red.bmp").c_str());
    h->orange = plat::load_picture((dir + "/orange.bmp").c_str());
    // One row of three 16x16 cells is cut from the 48x16 sheet; 0 means success.
    if (plat::load_divided((dir + "/tiles.bmp").c_str(), 3, 3, 1, 16, 16, h->tiles) != 0) return false;
    h->font = plat::create_font("ＭＳ ゴシック", 32, 1);
    return h->keyed >= 0 && h->bar >= 0 && h->white >= 0 && h->red >= 0 && h->orange >= 0 && h->font >= 0;
}

// Screen areas, left to right along the top row unless said otherwise.
constexpr int keyed_trans_x = 10, keyed_opaque_x = 50, alpha_x = 90, add_x = 130, tint_x = 170;
constexpr int tint_text_x = 210, clip_x = 250, row_y = 10;
// The turned 64x64 bar reaches about 45 pixels from its centre, so it spans x 295 to 385 and stays
// clear of the clip area and the tiles.
constexpr int rot_cx = 340, rot_cy = 42;
constexpr int tile_x = 400, tile_y = 10;
constexpr int text_x = 10, text_y = 100;
constexpr int half_text_x = 200, half_text_y = 100;
constexpr int line_y = 200, box_y = 220;

// Each step that changes the blend, tint or clip puts it back afterwards, because those settings
// carry over to every later draw.
inline void draw(const Handles& h) {
    plat::clear_screen();
    plat::draw_picture(keyed_trans_x, row_y, h.keyed, true);
    plat::draw_picture(keyed_opaque_x, row_y, h.keyed, false);

    plat::draw_box(alpha_x, row_y, alpha_x + 32, row_y + 32, plat::rgb(255, 255, 255), true);
    plat::set_blend(plat::blend_alpha, 120);
    plat::draw_picture(alpha_x, row_y, h.red, true);

    // Blending goes off before the grey box, which must lie opaque as a known base for the
    // additive draw.
    plat::set_blend(plat::blend_none, 0);
    plat::draw_box(add_x, row_y, add_x + 32, row_y + 32, plat::rgb(128, 128, 128), true);
    plat::set_blend(plat::blend_add, 255);
    plat::draw_picture(add_x, row_y, h.orange, true);
    plat::set_blend(plat::blend_none, 0);

    // White sources take on exactly the tint colour, which makes a picture or text that ignores it
    // easy to spot.
    plat::set_tint(255, 0, 0);
    plat::draw_picture(tint_x, row_y, h.white, true);
    plat::draw_text(tint_text_x, row_y, "漢", -1, plat::rgb(255, 255, 255), h.font);
    plat::set_tint(255, 255, 255);

    plat::set_clip(600, 400, 20, 20);  // inverted: hides everything
    plat::draw_box(0, 0, 640, 480, plat::rgb(255, 255, 255), true);
    plat::draw_picture(0, 0, h.white, true);
    plat::draw_text(0, 0, "あ", -1, plat::rgb(255, 255, 255), h.font);
    // The clip is 16 wide over a 32 wide picture, so only the left half remains.
    plat::set_clip(clip_x, row_y, clip_x + 16, row_y + 32);
    plat::draw_picture(clip_x, row_y, h.white, true);
    plat::reset_clip();

    plat::draw_rotated(rot_cx, rot_cy, 1.0, M_PI / 4, h.bar, true);

    // Indices into the three tiles, row by row in three columns; -1 leaves a cell undrawn.
    const int cells[6] = {0, -1, 2, 1, 2, -1};
    plat::draw_tile_map(tile_x, tile_y, cells, 3, 2, 16, 16, h.tiles, 3, false);

    // The same character twice, so the second glyph can be compared with the first to measure the
    // advance.
    plat::draw_text(text_x, text_y, "ああ", -1, plat::rgb(255, 255, 255), h.font);
    plat::draw_text(half_text_x, half_text_y, "AA", -1, plat::rgb(255, 255, 255), h.font);

    plat::draw_line(10, line_y, 100, line_y, plat::rgb(255, 0, 0));
    // The far corner is exclusive: the right edge falls on x 49, not 50.
    plat::draw_box(10, box_y, 50, box_y + 40, plat::rgb(0, 255, 0), false);
}

}  // namespace card
