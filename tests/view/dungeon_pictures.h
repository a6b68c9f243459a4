// The game's own pictures of the dungeon screen, loaded from the built game
// folder into the graphic table (the sheets of the map, the sprites, the
// status bar, the icons and the log window) with the fonts the screen uses.
// Shared by the screenshot test and the frame benchmark.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/media.h"
#include "platform/platform.h"

namespace viewtest {

inline bool load_game_pictures() {
    const char* game = std::getenv("YP_GAME_DIR");
    const std::string dir = game ? game : "game";
    const int steps[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 21, 36, 38, 53, 54, 55, 56, 57, 58, 91};
    for (int step : steps) {
        const picture_step& p = picture_steps[step - 1];
        if (step <= 2) plat::set_transparent_color(255, 255, 255);
        else if (step <= 52) plat::set_transparent_color(0, 255, 255);
        else plat::set_transparent_color(0, 0, 0);
        const std::string path = dir + "/" + p.file;
        if (p.cells == 0) {
            graphic_table[p.first_id] = plat::load_picture(path.c_str());
            if (graphic_table[p.first_id] < 0) return false;
        } else if (plat::load_divided(path.c_str(), p.cells, p.across, p.down, p.cell_w, p.cell_h,
                                      &graphic_table[p.first_id]) != 0) {
            return false;
        }
    }
    plat::set_transparent_color(0, 0, 0);
    static const int fonts[4] = {plat::create_font("ＭＳ ゴシック", 8, 4), plat::create_font("ＭＳ ゴシック", 10, 4),
                                 plat::create_font("ＭＳ ゴシック", 32, 1), plat::create_font("ＭＳ ゴシック", 40, 5)};
    small_panel_font = fonts[0];
    panel_font = fonts[1];
    text_font = fonts[2];
    title_font = fonts[3];
    return true;
}

}  // namespace viewtest
