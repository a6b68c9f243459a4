// Every window kind of the dungeon drawn by its own task from a record, and
// drawn once more here by hand from the layout table below (where each
// picture, text frame, cursor and mark goes): the two screens must match
// pixel for pixel, with the game's own pictures and font. With
// YP_WINDOW_SHOTS naming a folder, each window's screen is kept there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/dialog_windows.h"
#include "screen/info_windows.h"
#include "screen/markup.h"
#include "screen/menu_window.h"
#include "support/headless.h"
#include "view/dungeon_pictures.h"

namespace viewtest {
namespace {

// One thing a window draws, in the layout's own numbers.
struct piece {
    enum kind_t { window, back, picture, markup, title, mark } kind;
    int id;  // window: its frame (the background is the next id); back, picture: graphic id; mark: animation row
    int x, y;       // pixels; markup: col0, row0
    int end_col;    // markup only
    int y0;         // markup only
    std::string text;  // markup and title
};

piece win(int frame_id, int x, int y) { return {piece::window, frame_id, x, y, 0, 0, ""}; }
piece pic(int id, int x, int y) { return {piece::picture, id, x, y, 0, 0, ""}; }
// A background alone, translucent.
piece bck(int id, int x, int y) { return {piece::back, id, x, y, 0, 0, ""}; }
piece txt(int col0, int row0, int end_col, const std::string& t, int y0 = 0) {
    return {piece::markup, 0, col0, row0, end_col, y0, t};
}
piece ttl(int x, int y, const std::string& t) { return {piece::title, 0, x, y, 0, 0, t}; }
piece mrk(int row, int x, int y) { return {piece::mark, row, x, y, 0, 0, ""}; }

int text_w(const std::string& s, int len = -1) {
    return plat::text_width(s.c_str(), len < 0 ? static_cast<int>(s.size()) : len, interface_font);
}

class WindowLayout : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        yptest::HeadlessTest::SetUp();
        saved.assign(graphic_table, graphic_table + graphic_count);
        ASSERT_TRUE(load_game_pictures());
        const char* game = std::getenv("YP_GAME_DIR");
        const std::string dir = game ? game : "game";
        plat::set_transparent_color(0, 255, 255);
        for (int step = 13; step <= 44; ++step) {
            const picture_step& p = picture_steps[step - 1];
            if (p.cells == 0) continue;
            ASSERT_EQ(plat::load_divided((dir + "/" + p.file).c_str(), p.cells, p.across, p.down, p.cell_w, p.cell_h,
                                         &graphic_table[p.first_id]),
                      0)
                << p.file;
        }
        plat::set_transparent_color(0, 0, 0);
        static const int ui_font = plat::create_font("ＭＳ ゴシック", 16, 6);
        interface_font = ui_font;
        effects_on = 1;
        frame_step = 1;
        current_run = run_state{};
        saved_player = player;
        player = player_new();
        player_init(1);
        player_init_type();
        saved_floor = floor_no;
        floor_no = 7;
        tas_init_lists();
    }
    void TearDown() override {
        tas_free_lists();
        chara_free(player);
        player = saved_player;
        floor_no = saved_floor;
        std::copy(saved.begin(), saved.end(), graphic_table);
    }

    // The layout drawn by hand; marks step with their own animation state,
    // as the window's do, on the same clock.
    yptest::Shot reference(const std::vector<piece>& pieces) {
        yptest::reset_headless();
        int32_t frame = 0, time = 0;
        for (const piece& p : pieces) {
            switch (p.kind) {
            case piece::window:
                fx_blend(1, 120);
                plat::draw_picture(p.x, p.y, graphic_table[p.id + 1], true);
                fx_blend(0, 0);
                plat::draw_picture(p.x, p.y, graphic_table[p.id], true);
                break;
            case piece::back:
                fx_blend(1, 120);
                plat::draw_picture(p.x, p.y, graphic_table[p.id], true);
                fx_blend(0, 0);
                break;
            case piece::picture:
                plat::draw_picture(p.x, p.y, graphic_table[p.id], true);
                break;
            case piece::markup:
                draw_markup_text(p.x, p.y, p.end_col, p.text.c_str(), p.y0);
                break;
            case piece::title:
                plat::draw_text(p.x, p.y, p.text.c_str(), static_cast<int>(p.text.size()), plat::rgb(255, 255, 255),
                                interface_font);
                break;
            case piece::mark:
                plat::draw_picture(p.x, p.y, graphic_table[anim_frame(p.id, &frame, &time)], true);
                break;
            }
        }
        return yptest::back_screen();
    }
    // The window task drawn alone: one update after its create.
    yptest::Shot drawn(const tas_class* cls, const void* blob, int len, const std::string& what) {
        static const tas_class holder = {kind_controller, nullptr, nullptr, nullptr, nullptr, "layout_holder"};
        tas_task* h = tas_create(nullptr, &holder, tas_state_exempt, nullptr, 0);
        tas_task* w = tas_create(h, cls, tas_state_active, blob, len);
        yptest::reset_headless();
        cls->update(w);
        yptest::Shot s = yptest::back_screen();
        if (const char* d = std::getenv("YP_WINDOW_SHOTS"))
            plat::test::save_screen_png((std::string(d) + "/" + shot_name(what) + ".png").c_str());
        tas_kill(h);
        return s;
    }
    // Differing pixels, with the first one reported.
    static int differ(const yptest::Shot& a, const yptest::Shot& b, std::string* first) {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (a.at(x, y) != b.at(x, y) && n++ == 0)
                    *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return n;
    }
    void expect_layout(const char* what, const tas_class* cls, const void* blob, int len, const std::vector<piece>& p) {
        SCOPED_TRACE(what);
        const yptest::Shot got = drawn(cls, blob, len, what);
        const yptest::Shot want = reference(p);
        std::string first;
        EXPECT_EQ(differ(got, want, &first), 0) << "first at " << first;
        EXPECT_GT(yptest::lit_pixels(got, 0, 0, 640, 480), 200) << "the window drew something";
    }

    // "job data" -> "window_job_data_2" for the second picture of a kind.
    std::string shot_name(const std::string& what) {
        std::string n = "window_";
        for (char c : what) n += c == ' ' || c == '/' ? '_' : c;
        const int k = ++shots_of[n];
        return k > 1 ? n + "_" + std::to_string(k) : n;
    }
    std::map<std::string, int> shots_of;
    std::vector<int> saved;
    chara* saved_player = nullptr;
    int saved_floor = 0;
};

TEST_F(WindowLayout, TheDungeonMenuAndItsInformationBox) {
    for (int cursor : {4, 0, 8}) {
        menu_record r{cursor};
        menu_record* rp = &r;
        char labels[256], info[256];
        menu_window_text(labels, sizeof labels);
        menu_info_text(info, sizeof info);
        expect_layout("menu", &tas_scr_menuput, &rp, sizeof rp,
                      {win(2192, 32, 64), txt(1, 2, 12, labels), pic(2195, 48 + 128 * (cursor % 3), 80 + 32 * (cursor / 3)),
                       win(2196, 32, 224), txt(1, 7, 13, info)});
    }
}

// With the drawing effects off, a window's background is drawn as it is,
// opaque, under its frame.
TEST_F(WindowLayout, WithoutEffectsTheBackgroundIsOpaque) {
    menu_record r{4};
    menu_record* rp = &r;
    char labels[256], info[256];
    menu_window_text(labels, sizeof labels);
    menu_info_text(info, sizeof info);
    effects_on = 0;
    expect_layout("menu without effects", &tas_scr_menuput, &rp, sizeof rp,
                  {pic(2193, 32, 64), pic(2192, 32, 64), txt(1, 2, 12, labels), pic(2195, 176, 112), pic(2197, 32, 224),
                   pic(2196, 32, 224), txt(1, 7, 13, info)});
    effects_on = 1;
    const yptest::Shot off = [&] {
        effects_on = 0;
        yptest::Shot s = drawn(&tas_scr_menuput, &rp, sizeof rp, "menu without effects");
        effects_on = 1;
        return s;
    }();
    const yptest::Shot on = drawn(&tas_scr_menuput, &rp, sizeof rp, "menu with effects");
    std::string first;
    EXPECT_GT(differ(off, on, &first), 1000) << "the effects make the background translucent";
}

TEST_F(WindowLayout, SmallDialogs) {
    ui_menu_record r{};
    ui_menu_record* rp = &r;
    std::strcpy(r.text, "@7ゲームを保存して終了します。?よろしいですか？?　　　は　い　　　　　　　いいえ");
    for (int c : {0, 1}) {
        r.cursor = c;
        expect_layout("yes/no", &tas_scr_yesnoput, &rp, sizeof rp, {pic(2203, 16 + 320 * c, 432)});
    }
    // The settings: each row's mark follows its setting, the cursor its
    // row and column.
    item_name_select = 0, window_mode = 1, se_on = 1, music_on = 0, fps_display = 1, frame_step = 2;
    const int first_x = 336, second_x = 416;
    for (int row = 0; row < 6; ++row) {
        r.row = row;
        r.column = row == 5 ? 2 : row % 2;
        std::vector<piece> p = {win(2228, 128, 96), txt(4, 3, 16, settings_window_text)};
        const bool first[5] = {false, false, true, false, true};
        for (int k = 0; k < 5; ++k) p.push_back(pic(first[k] ? 2232 : 2230, first[k] ? first_x : second_x, 112 + 32 * k));
        p.push_back(pic(2234, 400, 272));
        if (row == 5) p.push_back(pic(2235, 464, 272));
        else p.push_back(pic(r.column ? 2231 : 2233, r.column ? second_x : first_x, 112 + 32 * row));
        expect_layout("settings", &tas_scr_systemsetting_textput, &rp, sizeof rp, p);
    }
    frame_step = 1;
    // The replay menu.
    for (int c : {0, 4}) {
        menu_record m{c};
        menu_record* mp = &m;
        expect_layout("replay menu", &tas_scr_replay_menuput, &mp, sizeof mp,
                      {win(2236, 32, 64), txt(1, 2, 6, replay_menu_window_text), pic(2239, 48, 80 + 32 * c)});
    }
    // The arrows.
    for (int k = 0; k < 6; ++k) object_item(chara_pext(player)->arrow_stack[k])->value = k * 7;
    r.cursor = 2;
    char arrows[2048];
    arrow_window_text(arrows, sizeof arrows);
    expect_layout("arrows", &tas_scr_arrowtextput, &rp, sizeof rp,
                  {win(2208, 32, 96), txt(1, 3, 13, arrows), pic(2211, 48, 112 + 32 * 2)});
    // The look cursor, 64 pixels a cell from the player's at (288, 208).
    for (auto [col, row] : {std::pair{0, 0}, {-2, 1}, {4, -3}}) {
        r.column = col;
        r.row = row;
        expect_layout("look cursor", &tas_scr_lookcursorput, &rp, sizeof rp, {pic(2227, 288 + 64 * col, 208 + 64 * row)});
    }
    EXPECT_EQ(tas_scr_lookcursorput.kind, kind_overview) << "the look cursor lies under the sprites";
}

TEST_F(WindowLayout, TheVerbsAndTheObjectUnderfoot) {
    ui_menu_record r{};
    ui_menu_record* rp = &r;
    for (int n : {1, 4}) {
        r.count = n;
        for (int i = 0; i < n; ++i) r.actions[i] = i * 3;
        r.cursor = n - 1;
        char text[512];
        action_window_text(&r, text, sizeof text);
        // Pieces of 128 x 32, each background translucent then its frame:
        // the top at y 96, middles below it, the bottom at 96 + 32 count (a
        // list of one entry is a top and a bottom only). Frames are cells 0
        // to 2 of the sheet, their backgrounds cells 3 to 5.
        std::vector<piece> two_pass;
        for (int k = 0; k <= n; ++k) {
            const int cell = k == 0 ? 0 : (k == n ? 2 : 1);
            two_pass.push_back(bck(2187 + cell, 480, 96 + 32 * k));
            two_pass.push_back(pic(2184 + cell, 480, 96 + 32 * k));
        }
        two_pass.push_back(txt(15, 3, 18, text));
        two_pass.push_back(pic(2191, 496, 112 + 32 * (n - 1)));
        expect_layout("verbs", &tas_scr_actiontextput, &rp, sizeof rp, two_pass);
    }
    floor_object* stairs = item_object_new(item_stairs);
    r.object = stairs;
    expect_layout("one item", &tas_scr_item1textput, &rp, sizeof rp,
                  {win(2206, 32, 96), txt(1, 3, 13, window_object_name(stairs)), pic(2182, 48, 112)});
    floor_object_free(stairs);
}

// The bag's page: the page title over the window, the names one a row, the
// lively cursor and the two small arrows while the list takes keys; the
// still cursor and the arrows' first pictures while it is held.
TEST_F(WindowLayout, TheBagList) {
    ptr_list* saved_bag = bag_list;
    bag_list = list_new_default();
    // Known kinds as a new game knows them (the grass and the staff not yet).
    const uint8_t known[2] = {item_def_table[168].kind_known, item_def_table[120].kind_known};
    item_def_table[168].kind_known = item_def_table[120].kind_known = 1;
    for (int kind : {6, 110, 168, 30, 120}) list_append(bag_list, item_object_new(kind));
    ui_menu_record r{};
    ui_menu_record* rp = &r;
    for (const int active : {1, 0}) {
        r.active = static_cast<uint8_t>(active);
        r.cursor = 2;
        r.page = 0;
        item_window_select(&r);
        const std::string title = r.title, text = r.text;
        ASSERT_EQ(title, "Page(1/" + std::to_string(chara_pext(player)->bag_pages) + ")");
        std::vector<piece> p = {ttl(100, 48, title), win(2180, 32, 64), txt(1, 2, 13, text)};
        if (active) {
            p.push_back(pic(2183, 48, 80 + 32 * 2));
            p.push_back(mrk(anim_arrow_small_b, 56, 40));
            p.push_back(mrk(anim_arrow_small_a, text_w(title) + 107, 40));
        } else {
            p.push_back(pic(2182, 48, 80 + 32 * 2));
            p.push_back(pic(anim_first_graphic(anim_arrow_small_b), 56, 40));
            p.push_back(pic(anim_first_graphic(anim_arrow_small_a), text_w(title) + 107, 40));
        }
        expect_layout(active ? "bag list" : "bag list held", &tas_scr_itemtextput, &rp, sizeof rp, p);
    }
    list_free_all(bag_list, [](void* o) { floor_object_free(static_cast<floor_object*>(o)); });
    bag_list = saved_bag;
    item_def_table[168].kind_known = known[0];
    item_def_table[120].kind_known = known[1];
}

TEST_F(WindowLayout, InformationWindows) {
    ui_menu_record r{};
    ui_menu_record* rp = &r;
    // Object information.
    floor_object* bread = item_object_new(166);
    r.object = bread;
    object_info_compose(&r);
    const std::string bread_text = r.text;
    expect_layout("object information", &tas_scr_objectinfoput, &rp, sizeof rp,
                  {win(2214, 96, 64), txt(3, 2, 16, bread_text)});
    floor_object_free(bread);

    // Character information: the player's status page in the wide window,
    // with its page title and the two small arrows; an ability page in the
    // same window; a monster's page in the narrow one, without a title.
    r = ui_menu_record{};
    r.character = player;
    r.pages = chara_info_pages(player);
    ASSERT_GT(r.pages, 0);
    for (int page : {0, 1}) {
        r.page = page;
        chara_info_title(&r);
        chara_info_compose(&r);
        const std::string title = r.title, text = r.text;
        expect_layout("player information", &tas_scr_charainfoput, &rp, sizeof rp,
                      {ttl(140, 48, title), mrk(anim_arrow_small_b, 96, 40), mrk(anim_arrow_small_a, text_w(title) + 147, 40),
                       win(2216, 32, 64), txt(1, 2, 18, text)});
    }
    chara* m = monster_new(1);
    r = ui_menu_record{};
    r.character = m;
    chara_info_compose(&r);
    const std::string monster_text = r.text;
    expect_layout("monster information", &tas_scr_charainfoput, &rp, sizeof rp,
                  {win(2214, 96, 64), txt(3, 2, 16, monster_text)});
    chara_free(m);

    // The job change list: "Level", the group digits, the large arrows on
    // the current group's digit, the list and its cursor.
    r = ui_menu_record{};
    r.page = 3;
    r.cursor = 2;
    job_change_compose(&r);
    const std::string jobs = r.text;
    const std::string digits = "１２３４５６７８";
    const int ax = 188 + 3 * (text_w(digits) / 8);
    expect_layout("job change", &tas_scr_jobchagetextput, &rp, sizeof rp,
                  {ttl(140, 48, "Level"), ttl(196, 48, digits), mrk(anim_arrow_large_b, ax, 40),
                   mrk(anim_arrow_large_a, ax, 40), win(2214, 96, 64), txt(3, 2, 16, jobs), pic(2225, 112, 80 + 64)});
    // The job data, in the wide window with its header over the columns.
    r.mode = 11;
    job_data_compose(&r);
    const std::string data = r.text;
    expect_layout("job data", &tas_scr_jobdatatextput, &rp, sizeof rp,
                  {ttl(246, 48, "キャラ修正　　　 職業修正"), win(2216, 32, 64), txt(1, 2, 18, data)});

    // A ring: its own ability as the title raised by 16 pixels, the slots,
    // the cursor, the page, the stack limit under the cursor and, with more
    // than one page of recipes, the blinking mark.
    floor_object* ring = item_object_new(150);
    item_instance* it = object_item(ring);
    it->slot_count = 3;
    it->slots[0] = ab_critical, it->slots[1] = ab_strength_up, it->slots[2] = ab_none;
    for (int cursor : {0, 2}) {
        r = ui_menu_record{};
        r.object = ring;
        r.cursor = cursor;
        r.pages = cursor ? 2 : 0;
        r.page = cursor ? 1 : 0;
        ring_window_compose(&r);
        const std::string title = r.title, text = r.text;
        const int under = cursor == 0 ? it->def->own_ability : it->slots[cursor - 1];
        const std::string page = "Page(" + std::to_string(r.page + 1) + "/" + std::to_string(r.pages + 1) + ")";
        std::vector<piece> p = {win(2220, 32, 55), txt(1, 2, 18, title, -16), txt(1, 3, 18, text),
                                pic(2223, 48, cursor == 0 ? 64 : 80 + 32 * cursor), ttl(550, 455, page),
                                ttl(548, 380, "最大能力"),
                                ttl(548, 398, "重複数：" + std::to_string(ability_row(under).max_stack))};
        if (r.pages > 0) p.push_back(mrk(anim_blink_mark, 304, 448));
        expect_layout("ring", &tas_scr_ringtextput, &rp, sizeof rp, p);
    }
    floor_object_free(ring);

    // The skills of an element: the large arrows over the element's letter,
    // the title, the list and the cursor.
    r = ui_menu_record{};
    r.page = elem_water;
    r.cursor = 1;
    skill_window_compose(&r);
    const std::string skills = r.text, skill_title = r.title;
    const int sx = 56 + elem_water * (text_w("火風水土光闇無", 14) / 7);
    expect_layout("skills", &tas_scr_skilltextput, &rp, sizeof rp,
                  {mrk(anim_arrow_large_b, sx, 72), mrk(anim_arrow_large_a, sx, 72), ttl(64, 80, skill_title),
                   win(2204, 32, 96), txt(1, 3, 13, skills), pic(2183, 48, 112 + 32)});

    // The naming list, and the frame under a typed name.
    floor_object* grass = item_object_new(100);
    r = ui_menu_record{};
    r.object = grass;
    r.cursor = 3;
    item_name_list_compose(&r);
    const std::string names = r.text, names_title = r.title;
    expect_layout("naming list", &tas_scr_itemnametextput, &rp, sizeof rp,
                  {ttl(100, 48, names_title), win(2180, 32, 64), txt(1, 2, 13, names), pic(2183, 48, 80 + 96),
                   mrk(anim_arrow_small_b, 56, 40), mrk(anim_arrow_small_a, text_w(names_title) + 107, 40)});
    floor_object_free(grass);
    expect_layout("name frame", &tas_scr_itemnameput, &rp, sizeof rp, {win(2212, 32, 96)});
}

}  // namespace
}  // namespace viewtest
