/*
 * Brings up the library and fills the tables of picture and font handles that drawing code reads,
 * showing a progress screen before each load. init_media runs the whole sequence; media_reload
 * repeats only the picture and font part, which media_set_window_mode uses after a screen switch.
 * The order is fixed: init_font_and_loading_screen must run before load_graphics, because every
 * progress screen draws with the loading picture and the interface font. Handles are replaced in
 * place, so ids and font globals stay good across a reload while the handle values behind them do
 * not.
 */
#include "engine/media.h"

#include <cstdio>
#include <cstdlib>

#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/sound.h"
#include "platform/platform.h"

// Holds zeros until init_font_and_loading_screen sets every entry to -1. Read a handle from here
// at each draw; a copy kept across a reload names a deleted picture.
int graphic_table[graphic_count];

// The six fonts hold -1 until created and go back to -1 at each reload. This one is made with the
// loading screen, the other five at the end of load_graphics.
int interface_font = -1;
int frame_rate_font = -1;
int small_panel_font = -1;
int panel_font = -1;
int text_font = -1;
int title_font = -1;

// Relative path, so the working directory must be the game's folder when init_media runs.
const char* const window_icon_path = "cg/icon.bmp";

namespace {
// Shared by the six fonts and the library's default font, so a change here alters all text.
const char* const font_face = "ＭＳ ゴシック";
const char* const caption = "ゆらぺこ Ver1.03";
}  // namespace

// Steps 1 and 2 are the TGA files, keyed on white; 3..52 on cyan; 53 on, black.
const picture_step picture_steps[picture_step_count] = {
    {"cg/num.tga", 84, 12, 7, 16, 16, 1834},
    {"cg/status2.tga", 0, 0, 0, 0, 0, 1832},
    {"cg/bigmapchip.bmp", 18, 4, 5, 8, 8, 32},
    {"cg/mapchip.bmp", 72, 6, 12, 64, 64, 50},
    {"cg/enemy.bmp", 562, 10, 57, 64, 96, 1226},
    {"cg/item.bmp", 27, 10, 3, 64, 64, 1788},
    {"cg/status1.bmp", 3, 1, 3, 280, 11, 1826},
    {"cg/status3.bmp", 0, 0, 0, 0, 0, 1833},
    {"cg/status4.bmp", 32, 32, 1, 16, 16, 0},
    {"cg/status5.bmp", 3, 1, 3, 100, 4, 1829},
    {"cg/particle1.bmp", 2, 2, 1, 32, 32, 1918},
    {"cg/ice.bmp", 0, 0, 0, 0, 0, 1815},
    {"cg/nor_mes_window.bmp", 2, 1, 2, 640, 128, 2178},
    {"cg/item_mes_window.bmp", 2, 1, 2, 416, 288, 2180},
    {"cg/item_mes_cursor.bmp", 2, 1, 2, 384, 32, 2182},
    {"cg/action_mes_window.bmp", 6, 1, 6, 128, 32, 2184},
    {"cg/action_mes_cursor.bmp", 2, 1, 2, 96, 32, 2190},
    {"cg/menu_mes_window.bmp", 2, 1, 2, 384, 128, 2192},
    {"cg/menu_mes_cursor.bmp", 2, 1, 2, 96, 32, 2194},
    {"cg/menu_sub_window.bmp", 2, 1, 2, 400, 96, 2196},
    {"cg/window_object.bmp", 4, 4, 1, 32, 32, 2198},
    {"cg/yesno_mes_cursor.bmp", 2, 1, 2, 288, 32, 2202},
    {"cg/window_title_object.bmp", 24, 8, 3, 32, 32, 2247},
    {"cg/skill_mes_window.bmp", 2, 1, 2, 416, 224, 2204},
    {"cg/item1_mes_window.bmp", 2, 1, 2, 416, 64, 2206},
    {"cg/arrow_mes_window.bmp", 2, 1, 2, 352, 224, 2208},
    {"cg/arrow_mes_cursor.bmp", 2, 1, 2, 320, 32, 2210},
    {"cg/itemname_mes_window.bmp", 2, 1, 2, 288, 64, 2212},
    {"cg/chara_mes_window.bmp", 2, 1, 2, 448, 288, 2214},
    {"cg/chara_abi_mes_window.bmp", 2, 1, 2, 576, 288, 2216},
    {"cg/status_mes_window.bmp", 2, 1, 2, 448, 160, 2218},
    {"cg/ability.bmp", 3, 3, 1, 64, 32, 2244},
    {"cg/ring_mes_window.bmp", 2, 1, 2, 576, 297, 2220},
    {"cg/ring_mes_cursor.bmp", 2, 1, 2, 544, 32, 2222},
    {"cg/look_cursor.bmp", 2, 2, 1, 64, 64, 2226},
    {"cg/enemy_level.bmp", 24, 4, 6, 8, 8, 2271},
    {"cg/jobchange_mes_cursor.bmp", 2, 1, 2, 416, 32, 2224},
    {"cg/trap.bmp", 10, 10, 1, 64, 64, 1816},
    {"cg/system_mes_window.bmp", 2, 1, 2, 400, 224, 2228},
    {"cg/system_mes_cursor0.bmp", 2, 1, 2, 96, 32, 2230},
    {"cg/system_mes_cursor1.bmp", 2, 1, 2, 64, 32, 2232},
    {"cg/system_mes_cursor2.bmp", 2, 1, 2, 48, 32, 2234},
    {"cg/replay_menu_window.bmp", 2, 1, 2, 192, 192, 2236},
    {"cg/replay_menu_cursor.bmp", 2, 1, 2, 160, 32, 2238},
    {"cg/event_mapchip1.bmp", 256, 16, 16, 32, 32, 170},
    {"cg/event_mapchip2.bmp", 256, 16, 16, 32, 32, 426},
    {"cg/event_mapchip3.bmp", 256, 16, 16, 32, 32, 682},
    {"cg/text_mes_bar.bmp", 4, 4, 1, 32, 32, 2240},
    {"cg/title_back.bmp", 0, 0, 0, 0, 0, 2295},
    {"cg/extra_back.bmp", 0, 0, 0, 0, 0, 2304},
    {"cg/story_back.bmp", 0, 0, 0, 0, 0, 2320},
    {"cg/score_back.bmp", 0, 0, 0, 0, 0, 2322},
    {"cg/sigir_dot.bmp", 48, 6, 8, 64, 96, 938},
    {"cg/fio_dot.bmp", 48, 6, 8, 64, 96, 986},
    {"cg/eol_dot.bmp", 48, 6, 8, 64, 96, 1034},
    {"cg/sira_dot.bmp", 48, 6, 8, 64, 96, 1082},
    {"cg/urz_dot.bmp", 48, 6, 8, 64, 96, 1130},
    {"cg/isa_dot.bmp", 48, 6, 8, 64, 96, 1178},
    {"cg/particle2.bmp", 8, 8, 1, 32, 32, 1920},
    {"cg/thunder.bmp", 0, 0, 0, 0, 0, 1928},
    {"cg/light.bmp", 0, 0, 0, 0, 0, 1929},
    {"cg/leffect1.bmp", 16, 2, 8, 256, 256, 1930},
    {"cg/leffect2.bmp", 16, 2, 8, 256, 256, 1946},
    {"cg/leffect3.bmp", 16, 2, 8, 256, 256, 1962},
    {"cg/meffect1.bmp", 32, 4, 8, 160, 160, 1978},
    {"cg/meffect2.bmp", 32, 4, 8, 160, 160, 2010},
    {"cg/meffect3.bmp", 32, 4, 8, 160, 160, 2042},
    {"cg/seffect1.bmp", 48, 8, 6, 72, 72, 2082},
    {"cg/seffect2.bmp", 48, 8, 6, 72, 72, 2130},
    {"cg/barrier.bmp", 8, 8, 1, 64, 64, 2074},
    {"cg/title_logo.bmp", 0, 0, 0, 0, 0, 2296},
    {"cg/title_txt0.bmp", 0, 0, 0, 0, 0, 2297},
    {"cg/title_txt1.bmp", 0, 0, 0, 0, 0, 2298},
    {"cg/title_txt2.bmp", 0, 0, 0, 0, 0, 2299},
    {"cg/title_txt3.bmp", 0, 0, 0, 0, 0, 2300},
    {"cg/title_txt4.bmp", 0, 0, 0, 0, 0, 2301},
    {"cg/title_txt5.bmp", 0, 0, 0, 0, 0, 2302},
    {"cg/title_txt6.bmp", 0, 0, 0, 0, 0, 2303},
    {"cg/extra_txt.bmp", 0, 0, 0, 0, 0, 2305},
    {"cg/chselect_txt.bmp", 0, 0, 0, 0, 0, 2307},
    {"cg/story_text.bmp", 0, 0, 0, 0, 0, 2321},
    {"cg/replay_save_text.bmp", 0, 0, 0, 0, 0, 2324},
    {"cg/replay_load_text.bmp", 0, 0, 0, 0, 0, 2325},
    {"cg/highscore_text.bmp", 0, 0, 0, 0, 0, 2326},
    {"cg/database_text.bmp", 0, 0, 0, 0, 0, 2327},
    {"cg/left_score_text.bmp", 0, 0, 0, 0, 0, 2328},
    {"cg/left_dselect_text.bmp", 0, 0, 0, 0, 0, 2329},
    {"cg/right_dselect_text.bmp", 0, 0, 0, 0, 0, 2330},
    {"cg/right_spitem_text.bmp", 0, 0, 0, 0, 0, 2331},
    {"cg/right_sselect_text.bmp", 0, 0, 0, 0, 0, 2332},
    {"cg/replay_text.bmp", 0, 0, 0, 0, 0, 2333},
    {"cg/copyright.bmp", 0, 0, 0, 0, 0, 2334},
    {"cg/version.bmp", 0, 0, 0, 0, 0, 2335},
    {"cg/sigir_sel.bmp", 0, 0, 0, 0, 0, 2308},
    {"cg/fio_sel.bmp", 0, 0, 0, 0, 0, 2309},
    {"cg/eol_sel.bmp", 0, 0, 0, 0, 0, 2310},
    {"cg/sira_sel.bmp", 0, 0, 0, 0, 0, 2311},
    {"cg/urz_sel.bmp", 0, 0, 0, 0, 0, 2312},
    {"cg/isa_sel.bmp", 0, 0, 0, 0, 0, 2313},
    {"cg/sigir_txt.bmp", 0, 0, 0, 0, 0, 2314},
    {"cg/fio_txt.bmp", 0, 0, 0, 0, 0, 2315},
    {"cg/eol_txt.bmp", 0, 0, 0, 0, 0, 2316},
    {"cg/sira_txt.bmp", 0, 0, 0, 0, 0, 2317},
    {"cg/urz_txt.bmp", 0, 0, 0, 0, 0, 2318},
    {"cg/isa_txt.bmp", 0, 0, 0, 0, 0, 2319},
};

// Draws and shows a complete screen by itself, so it must not be called in the middle of a frame:
// it clears what was drawn and flips. It also leaves alpha blending at 255 in force for later
// drawing.
void draw_loading_progress(const char* label, int n, int total) {
    // Set directly: the loading screen shows whatever the effects setting.
    plat::set_blend(plat::blend_alpha, 255);
    char text[128];
    // snprintf returns the length the full text would have had, or a negative number on failure.
    // Since draw_text is given this length, it is brought back to what the buffer holds: a text of
    // 140 bytes is cut to 127, a failure draws nothing.
    int len = std::snprintf(text, sizeof text, "%s%d/%d", label, n, total);
    if (len < 0) len = 0;
    if (len >= static_cast<int>(sizeof text)) len = static_cast<int>(sizeof text) - 1;
    plat::clear_screen();
    plat::draw_picture(40, 240, graphic_table[graphic_loading], true);
    plat::draw_text(300, 410, text, len, plat::rgb(255, 255, 255), interface_font);
    plat::flip();
    // Leaves one trace entry per screen, so the last one shows how far loading got.
    shell_trace("loading %d/%d", n, total);
}

// Clears the library's pictures and fonts first, then loads just the two things a progress screen
// needs. Afterwards every other id and font is -1 until load_graphics has run.
void init_font_and_loading_screen() {
    plat::draw_to_back_screen();
    plat::delete_all_pictures();
    // The deletions come before the tables are reset and refilled; done later they would also take
    // away the new loading picture and interface font.
    plat::delete_all_fonts();
    // Every old handle is gone; ids left unfilled must not name a stale one.
    for (int& h : graphic_table) h = -1;
    interface_font = frame_rate_font = small_panel_font = panel_font = text_font = title_font = -1;
    // The key colour applies to pictures loaded after it is set, so black must be chosen before
    // the loading picture is read. This also undoes whatever key an earlier load_graphics left.
    plat::set_transparent_color(0, 0, 0);
    graphic_table[graphic_loading] = plat::load_picture("cg/loading.bmp", plat::screen_w, plat::screen_h);
    // Has to exist before the first progress screen, which is why it is made here and not with the
    // other fonts.
    interface_font = plat::create_font(font_face, 16, 6);
}

// Walks picture_steps in order and then makes the fonts. Expects init_font_and_loading_screen to
// have just run, as it deletes nothing itself and would only overwrite the old handles.
void load_graphics() {
    for (int i = 0; i < picture_step_count; ++i) {
        // Steps count from 1 for the display, so step 1 is picture_steps[0] and the last shows
        // 105/105.
        const int step = i + 1;
        draw_loading_progress("グラフィックデータ　", step, picture_step_count);
        // The key colour stays in force until the next change, so a picture's key follows from its
        // place in the list alone. Adding, removing or moving a row across steps 3 or 53 gives the
        // pictures that shift another transparent colour unless these numbers change too.
        if (step == 1)
            plat::set_transparent_color(255, 255, 255);
        else if (step == 3)
            plat::set_transparent_color(0, 255, 255);
        else if (step == 53)
            plat::set_transparent_color(0, 0, 0);
        // A sheet must be exactly its grid, and a single picture no larger
        // than the screen: a file that claims more is refused before
        // anything is allocated for it.
        const picture_step& p = picture_steps[i];
        // A sheet fills consecutive ids from first_id. "cg/num.tga" has 84 cells, 12 across and 7
        // down at 16 x 16, so the image is 192 x 112 and takes ids 1834..1917; the next sheet at
        // 1918 follows directly. For every row, across times down must equal cells, and first_id
        // plus cells must not pass graphic_count, or handles would be written outside the table.
        if (p.cells == 0)
            graphic_table[p.first_id] = plat::load_picture(p.file, plat::screen_w, plat::screen_h);
        else
            plat::load_divided(p.file, p.cells, p.across, p.down, p.cell_w, p.cell_h, &graphic_table[p.first_id], true);
    }
    // Pairs each remaining global with its size and thickness, so one loop can create them. The
    // interface font is absent because it is already in use for the progress text.
    struct {
        int* font;
        int size, thickness;
    } const fonts[5] = {
        {&frame_rate_font, 16, 3}, {&small_panel_font, 8, 4}, {&panel_font, 10, 4},
        {&text_font, 32, 1},       {&title_font, 40, 5},
    };
    // The 5 here, in the progress total and in the array size belong together; a further font
    // needs all three changed.
    for (int k = 0; k < 5; ++k) {
        draw_loading_progress("フォントデータ　　　", k + 1, 5);
        *fonts[k].font = plat::create_font(font_face, fonts[k].size, fonts[k].thickness);
    }
    // The library's own font, used by its one-line text entry box.
    plat::set_default_font(font_face, 32, 1);
}

// The settings must have been read before this call, because window_mode decides how the window
// opens. Nothing can be loaded until plat::init has succeeded, and sound comes after the pictures.
void init_media() {
    plat::Config cfg;
    cfg.caption = caption;
    // window_mode is 0 for full screen, the reverse of this flag.
    cfg.fullscreen = window_mode == 0;
    cfg.icon_path = window_icon_path;
    if (!plat::init(cfg)) {
        // The library has said why on stderr (no display, most likely);
        // nothing of the records has changed yet, so nothing is written.
        std::exit(1);
    }
    init_font_and_loading_screen();
    load_graphics();
    // The screen is drawn before each load, so the number shown is the piece being loaded, not the
    // count already done.
    for (int row = 0; row < music_count; ++row) {
        draw_loading_progress("サウンドデータ　　　", row + 1, music_count);
        music_load(row);
    }
    for (int e = 0; e < se_count; ++e) {
        draw_loading_progress("効果音データ　　　　", e + 1, se_count);
        se_load(e);
    }
    // Shows the finished count for two more flips after the last effect is in.
    draw_loading_progress("効果音データ　　　　", se_count, se_count);
    draw_loading_progress("効果音データ　　　　", se_count, se_count);
}

// Music and sound effects are left alone, as the picture and font deletions do not touch them. The
// caller waits while every picture is read again, with progress screens in place of its frame.
void media_reload() {
    init_font_and_loading_screen();
    load_graphics();
}

// Any nonzero mode counts as 1, and the current setting is reduced the same way before comparing,
// so 5 asked for while in window mode changes nothing and saves a full reload.
void media_set_window_mode(uint8_t mode) {
    mode = mode ? 1 : 0;
    if (mode == (window_mode ? 1 : 0)) return;
    window_mode = mode;
    // The screen is switched first and the media loaded afterwards, so the progress screens
    // already appear in the new mode.
    plat::set_fullscreen(mode == 0);
    media_reload();
}

// The handle table and font globals keep their old values after this, so nothing may be drawn any
// more.
void media_end() { plat::end(); }
