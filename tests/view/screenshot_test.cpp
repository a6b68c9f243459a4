// A generated floor drawn with the game's own pictures: the floor map, the
// player with monsters and items around, the status bar and the log; then
// the big overview map. The pictures are written under the build folder
// (screenshots/) for a look by eye; the test checks only that the scene
// drew the things it should.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/task_registry.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "floors/world.h"
#include "platform/platform.h"
#include "screen/log_window.h"
#include "screen/map_view.h"
#include "screen/enemy_panel.h"
#include "screen/sprites.h"
#include "screen/status_bar.h"
#include "view/dungeon_pictures.h"
#include "view/view_scene.h"

namespace viewtest {
namespace {

// Builds a floor from a fixed random seed, puts monsters and items around the player, runs the
// dungeon screen's tasks for a few frames and saves the result as PNG files. The fixture loads the
// game's pictures into the shared graphic_table and puts the old entries back after the test. Both
// tests keep one order: tables, world, characters, mark_seen, task lists, screen tasks, messages,
// frames, picture. They finish by killing the holder, running one more frame and freeing the
// lists. The pixel counts are loose lower bounds, so a changed look still passes as long as enough
// is drawn in the right area.
class Screenshot : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        yptest::HeadlessTest::SetUp();
        // Copied before the load is asserted: if that assertion stops SetUp, gtest skips the test
        // body but still runs TearDown, which writes this copy back.
        saved.assign(graphic_table, graphic_table + graphic_count);
        ASSERT_TRUE(load_game_pictures());
        frame_step = 1;
        effects_on = 1;
        current_run = run_state{};
    }
    void TearDown() override {
        std::copy(saved.begin(), saved.end(), graphic_table);
    }
    std::vector<int> saved;
};

// Falls back to the working directory when YP_BINARY_DIR is unset. create_directories accepts a
// folder that already exists and throws when it cannot make one, so a returned path has its folder
// in place.
std::string shot_path(const char* name) {
    const char* bin = std::getenv("YP_BINARY_DIR");
    const std::filesystem::path dir = std::filesystem::path(bin ? bin : ".") / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The dungeon screen's tasks under a holder of their own, as the dungeon
// controller makes them, after a clearing task.
struct dungeon_screen {
    // Plain handles that own nothing; the tests end the whole screen through holder and do not
    // touch the others afterwards.
    tas_task* holder = nullptr;
    tas_task* map = nullptr;
    tas_task* sprites = nullptr;
    tas_task* base = nullptr;
    tas_task* status = nullptr;
    tas_task* panel = nullptr;
};

dungeon_screen make_dungeon_screen() {
    dungeon_screen d;
    // Static because tas_create is given the class by address and the tasks go on running after
    // this function has returned.
    static const tas_class holder = {kind_controller, nullptr, nullptr, nullptr, nullptr, "view_shot_holder"};
    d.holder = tas_create(nullptr, &holder, tas_state_exempt, nullptr, 0);
    static const tas_class clear = {kind_clear, nullptr, [](tas_task*) { plat::clear_screen(); }, nullptr, nullptr,
                                    "view_shot_clear"};
    tas_create(d.holder, &clear, tas_state_active, nullptr, 0);
    // The class address tells which handle to keep. The log text and the big map's point task run
    // as well, but no test addresses them, so their handles are dropped.
    for (const tas_class* c : {&tas_scr_base, &tas_scr_status, &tas_scr_chara_obj, &tas_scr_enemy_status,
                               &tas_scr_textput, &tas_scr_bigmap, &tas_scr_bigmap_point}) {
        tas_task* t = tas_create(d.holder, c, tas_state_active, nullptr, 0);
        if (c == &tas_scr_bigmap) d.map = t;
        if (c == &tas_scr_chara_obj) d.sprites = t;
        if (c == &tas_scr_base) d.base = t;
        if (c == &tas_scr_status) d.status = t;
        if (c == &tas_scr_enemy_status) d.panel = t;
    }
    return d;
}

TEST_F(Screenshot, FloorWithMonstersItemsStatusAndOverview) {
    const dungeon_tables tables = load_dungeon_tables(0);
    ASSERT_TRUE(tables.ok);
    world w;
    current_run.dungeon_no = 0;
    floor_no = 4;
    // The seed is set right before the build so that the same floor comes out on each run; random
    // draws added between the two lines would change the picture.
    plat::mt_seed(20);
    w.build(0, floor_no, tables);
    player_ext* pe = chara_pext(player);
    pe->gold = 1520;
    pe->exp = 348;
    pe->satiety = 72;
    player->max_hp = 150;
    player->max_mp = 140;
    player->hp = 118;
    player->mp = 60;
    player->colour = colour_red;
    // A few monsters and items beside the player, inside its room.
    const int species[] = {1, 9, 12, 23};
    const int colours[] = {colour_red, colour_blue, colour_yellow, colour_red};
    for (int i = 0; i < 4; ++i) {
        chara* m = monster_new(species[i]);
        chara_set_colour(m, colours[i]);
        // The two conditions spread the four monsters over the corners around the player: offsets
        // (-2, -1), (2, -1), (-2, 1) and (2, 1) for i = 0 to 3.
        chara_place_near(m, player->x + (i % 2 ? 2 : -2), player->y + (i < 2 ? -1 : 1));
        chara_list_add(m);
        // Gives two of the monsters a status, so that the picture also has icons above their
        // heads.
        if (i == 1) m->ability[ab_poison] = 3;
        if (i == 2) m->ability[ab_sleep] = 3;
    }
    for (int kind : {1, 150, 212}) {
        floor_object* o = item_object_new(kind);
        // All three items ask for the same cell, one right and one down from the player, and rely
        // on the placing call to spread them.
        floor_object_place_near(o, player->x + 1, player->y + 1);
        o->known = 1;
    }
    mark_seen();

    tas_init_lists();
    const dungeon_screen d = make_dungeon_screen();
    tas_task* h = d.holder;
    tas_task* map = d.map;
    tas_task* sprites = d.sprites;
    tas_task* base = d.base;
    int32_t gain = 48;
    tas_send(nullptr, d.status, msg_exp_popup, &gain, sizeof gain);
    chara* shown = static_cast<chara*>(list_get(chara_list, 1));
    // The payload is the pointer itself, so the message takes the variable's address and the size
    // of a pointer, not the monster's.
    tas_send(nullptr, d.panel, msg_enemy_panel_show, &shown, sizeof shown);
    log_show("@7シギルは@1スライム@7を倒した。?@448@7の経験値を得た。");
    // The experience popup and the enemy panel each last 500 frame units; at frame step 1 both are
    // still up after three frames.
    for (int i = 0; i < 3; ++i) tas_run_frame();
    const std::string floor_png = shot_path("dungeon_floor.png");
    ASSERT_TRUE(plat::test::save_screen_png(floor_png.c_str()));
    const yptest::Shot s = yptest::back_screen();
    // The area is 64 x 96 = 6144 pixels, so about a sixth of it has to be lit; the bar below needs
    // about a quarter of its 40960.
    EXPECT_GT(yptest::lit_pixels(s, 288, 176, 352, 272), 1000);  // the player
    EXPECT_GT(yptest::lit_pixels(s, 0, 0, 640, 64), 10000);      // the status bar

    // The big map, as the controller shows it: overview in full, the floor
    // and the sprites paused.
    // Most of the floor explored by now.
    for (int y = 0; y < map_h; ++y)
        for (int x = 0; x < map_w; ++x) {
            // The two grids are indexed in opposite order: floor_map by x then y, seen_grid by y
            // then x. Terrain that is neither dry floor nor water keeps the value mark_seen left.
            const int t = floor_map[x][y].terrain;
            if (terrain_is_dry_floor(t)) seen_grid[y][x] = 0;
            else if (terrain_is_water(t)) seen_grid[y][x] = 1;
        }
    // Covers each object on the floor, including those the build placed, not only the three added
    // above.
    for (int i = 0; i < list_count(floor_object_list); ++i)
        static_cast<floor_object*>(list_get(floor_object_list, i))->known = 1;
    tas_send(nullptr, map, msg_map_full, nullptr, 0);
    tas_pause(sprites);
    tas_pause(base);
    tas_run_frame();
    const std::string map_png = shot_path("overview_map.png");
    ASSERT_TRUE(plat::test::save_screen_png(map_png.c_str()));
    EXPECT_GT(yptest::lit_pixels(yptest::back_screen(), 0, 0, 640, 480), 500);

    tas_kill(h);
    tas_run_frame();
    tas_free_lists();
    std::printf("screenshots: %s %s\n", floor_png.c_str(), map_png.c_str());
}

// A floor with monsters of many families around the player, each in its
// own look, the enemy panel naming one of them: for looking at by eye.
TEST_F(Screenshot, FloorWithManySpecies) {
    const dungeon_tables tables = load_dungeon_tables(13);
    ASSERT_TRUE(tables.ok);
    world w;
    // The dungeon number goes to the tables, the run state and the build; the three have to agree.
    current_run.dungeon_no = 13;
    floor_no = 12;
    plat::mt_seed(31);
    w.build(13, floor_no, tables);
    player->colour = colour_blue;
    player->max_hp = player->hp = 150;
    player->max_mp = 140;
    player->mp = 96;
    chara_pext(player)->gold = 2480;
    chara_pext(player)->exp = 5120;
    chara_pext(player)->satiety = 88;
    struct placed {
        int species, colour, dx, dy;
    } monsters[] = {
        {79, colour_red, -2, -1},   {106, colour_blue, 0, -2},  {65, colour_yellow, 2, -1},
        {36, colour_blue, -2, 1},   {23, colour_yellow, 2, 1},  {33, colour_red, 1, -3},
        {20, colour_yellow, -3, 0}, {82, colour_blue, 3, 0},    {41, colour_red, -1, -3},
        {62, colour_blue, 4, -2},   {56, colour_yellow, -4, -2},
    };
    chara* monkey = nullptr;
    for (const placed& p : monsters) {
        chara* m = monster_new(p.species);
        chara_set_colour(m, p.colour);
        chara_place_near(m, player->x + p.dx, player->y + p.dy);
        chara_list_add(m);
        // The panel message below needs this pointer. If species 79 leaves the table, monkey stays
        // null and the panel is sent a null character.
        if (p.species == 79) monkey = m;
    }
    mark_seen();
    tas_init_lists();
    const dungeon_screen d = make_dungeon_screen();
    tas_send(nullptr, d.panel, msg_enemy_panel_show, &monkey, sizeof monkey);
    log_show("@7万引きサルが現れた！");
    for (int i = 0; i < 3; ++i) tas_run_frame();
    const std::string png = shot_path("floor_species.png");
    ASSERT_TRUE(plat::test::save_screen_png(png.c_str()));
    // Starts at y 64 to leave out the status bar, which alone could light enough pixels to pass.
    EXPECT_GT(yptest::lit_pixels(yptest::back_screen(), 0, 64, 640, 352), 20000);
    tas_kill(d.holder);
    tas_run_frame();
    tas_free_lists();
    std::printf("screenshot: %s\n", png.c_str());
}

}  // namespace
}  // namespace viewtest
