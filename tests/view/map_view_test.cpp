// The floor map in its two layers, the scroll of the camera, the lit-area
// clip, and the overview map with its symbols, read back from the screen.
#include "screen/map_view.h"

#include <gtest/gtest.h>

#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "view/view_scene.h"

namespace viewtest {
namespace {

using yptest::pixel_near;

class MapView : public Scene {};

// The middle pixel of a cell with the view at rest, and its expected chip.
struct cell_probe {
    int x, y;
    int layer;
    int terrain;
};

TEST_F(MapView, RoomShowsLitAroundTheRoomAndUnlitBeyond) {
    make(&tas_scr_base);
    frame();
    const yptest::Shot s = shot();
    const int px = 33, py = 22;
    const cell_probe probes[] = {
        {33, 22, 1, ter_floor},      // the player's cell
        {pond_x, pond_y, 1, ter_water_edge},  // water below dry ground is its edge
        {30, 22, 1, ter_wall},       // one cell left of the room: still lit
        {29, 22, 0, ter_wall},       // two cells left: unlit
        {35, 22, 1, ter_corridor},   // the corridor's first cell, next to the room
        {36, 22, 0, ter_corridor},   // further along: unlit
        {33, 20, 1, ter_wall_face},  // the wall face above the room
        {33, 24, 1, ter_wall},       // below the room
        {33, 25, 0, ter_wall},
    };
    for (const cell_probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "cell " << p.x << "," << p.y);
        EXPECT_TRUE(pixel_near(s, cell_x(p.x, px) + 32, cell_y(p.y, py) + 32, chip_colour(p.layer, p.terrain)));
    }
    // The lit rectangle's edges: (96, 80) to (480, 400).
    EXPECT_TRUE(pixel_near(s, 96, 200, chip_colour(1, ter_wall)));
    EXPECT_TRUE(pixel_near(s, 95, 200, chip_colour(0, ter_wall)));
    EXPECT_TRUE(pixel_near(s, 479, 240, chip_colour(1, ter_corridor)));
    EXPECT_TRUE(pixel_near(s, 480, 240, chip_colour(0, ter_corridor)));
    EXPECT_TRUE(pixel_near(s, 200, 79, chip_colour(0, ter_wall)));
    EXPECT_TRUE(pixel_near(s, 200, 80, chip_colour(1, ter_wall_face)));
}

TEST_F(MapView, ScrollMovesCellsAndTheRoomsLight) {
    make(&tas_scr_base);
    struct scroll_case {
        int dx, dy, px;
        int probe_x, probe_y;
        int layer, terrain;
    };
    // Camera offset (dx * px, dy * px); a cell is drawn at its resting place
    // plus the offset, offsets beyond one cell included.
    const scroll_case cases[] = {
        {1, 0, 20, cell_x(pond_x, 33) + 20 + 2, 240, 1, ter_water_edge},
        {1, 0, 20, cell_x(pond_x, 33) + 18, 240, 1, ter_floor},  // still the cell to its left
        {0, -1, 40, 300, cell_y(23, 22) - 40 + 10, 1, ter_floor},
        {0, -1, 40, 300, cell_y(23, 22) - 40 + 64 + 10, 1, ter_wall},
        {-1, 0, 100, cell_x(pond_x, 33) - 100 + 30, 240, 1, ter_water_edge},
        {1, 0, 64, cell_x(pond_x, 33) + 64 + 30, 240, 1, ter_water_edge},
        // The room's light moves with the camera: at +20 its left edge is x 116.
        {1, 0, 20, 100, 200, 0, ter_wall},
        {1, 0, 20, 117, 200, 1, ter_wall},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << c.dx << "," << c.dy << " by " << c.px << " probe "
                                        << c.probe_x << "," << c.probe_y);
        current_run.view_dx = c.dx;
        current_run.view_dy = c.dy;
        current_run.view_px = c.px;
        frame();
        EXPECT_TRUE(pixel_near(shot(), c.probe_x, c.probe_y, chip_colour(c.layer, c.terrain)));
    }
}

TEST_F(MapView, CorridorLightsTheNineCellsAndStaysStillWhileScrolling) {
    player->x = 40;
    player->y = corridor_y;
    make(&tas_scr_base);
    current_run.view_dx = 1;
    current_run.view_px = 20;
    frame();
    const yptest::Shot s = shot();
    // Lit from (224, 144) to (416, 336) whatever the offset.
    EXPECT_TRUE(pixel_near(s, 224, 240, chip_colour(1, ter_corridor)));
    EXPECT_TRUE(pixel_near(s, 223, 240, chip_colour(0, ter_corridor)));
    EXPECT_TRUE(pixel_near(s, 415, 240, chip_colour(1, ter_corridor)));
    EXPECT_TRUE(pixel_near(s, 416, 240, chip_colour(0, ter_corridor)));
    EXPECT_TRUE(pixel_near(s, 300, 143, chip_colour(0, ter_wall)));
    EXPECT_TRUE(pixel_near(s, 300, 144, chip_colour(1, ter_wall_face)));
    EXPECT_TRUE(pixel_near(s, 300, 335, chip_colour(1, ter_wall)));
    EXPECT_TRUE(pixel_near(s, 300, 336, chip_colour(0, ter_wall)));
    const view_rect r = lit_area(20, 0);
    EXPECT_EQ(r.x1, 224);
    EXPECT_EQ(r.y1, 144);
    EXPECT_EQ(r.x2, 416);
    EXPECT_EQ(r.y2, 336);
}

TEST_F(MapView, BrightMapLightsTheWholeScreen) {
    player->x = 40;
    player->y = corridor_y;
    player->ability[ab_bright_map] = 1;
    make(&tas_scr_base);
    frame();
    const yptest::Shot s = shot();
    EXPECT_TRUE(pixel_near(s, 5, 5, chip_colour(1, ter_wall)));
    EXPECT_TRUE(pixel_near(s, 635, 240, chip_colour(1, ter_corridor)));
}

TEST(LitArea, RoomRectangleIsKeptOnTheScreen) {
    // A room larger than the screen: every side clamped.
    room saved = room_table[0];
    chara p{};
    p.x = 40;
    p.y = 30;
    chara* old = player;
    player = &p;
    for (int r = 0; r < room_count; ++r) room_table[r].kind = room_unused;
    room_table[0] = {room_normal, 20, 12, 60, 45, 0, 0, ""};
    const view_rect v = lit_area(0, 0);
    EXPECT_EQ(v.x1, 0);
    EXPECT_EQ(v.y1, 0);
    EXPECT_EQ(v.x2, 640);
    EXPECT_EQ(v.y2, 480);
    // The room's edge on screen follows the offsets.
    room_table[0] = {room_normal, 38, 29, 41, 31, 0, 0, ""};
    const view_rect w = lit_area(-10, 6);
    EXPECT_EQ(w.x1, 64 * (38 - 40) - 10 + 224);
    EXPECT_EQ(w.y1, 64 * (29 - 30) + 6 + 144);
    EXPECT_EQ(w.x2, 64 * (41 - 40) - 10 + 416);
    EXPECT_EQ(w.y2, 64 * (31 - 30) + 6 + 336);
    room_table[0] = saved;
    room_table[0].kind = room_unused;
    player = old;
}

TEST_F(MapView, CellClipIsOneCellWideAnd69Tall) {
    // Drawn through the clip of the cell right of the player: a full-screen
    // picture shows only there.
    clip_to_cell(1, 0, 0, 0);
    plat::draw_stretched(0, 0, 640, 480, graphic_table[50], false);
    clip_reset();
    const yptest::Shot s = shot();
    EXPECT_EQ(yptest::lit_pixels(s, 0, 0, 640, 480), 64 * 69);
    EXPECT_TRUE(pixel_near(s, 352, 208, chip_colour(0, 0)));
    EXPECT_TRUE(pixel_near(s, 415, 276, chip_colour(0, 0)));
    // Kept on the screen at the edges.
    plat::clear_screen();
    clip_to_cell(-5, -4, 0, 0);
    plat::draw_stretched(0, 0, 640, 480, graphic_table[50], false);
    clip_reset();
    EXPECT_EQ(yptest::lit_pixels(shot(), 0, 0, 640, 480), 32 * (208 - 256 + 69));
}

// ---- overview map ----

class Overview : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        for (int x = room_x1 - 1; x <= room_x2 + 1; ++x)
            for (int y = room_y1 - 1; y <= room_y2 + 1; ++y)
                if (terrain_is_dry_floor(terrain_at(x, y))) seen_grid[y][x] = 0;
        seen_grid[pond_y][pond_x] = 1;
        for (int x = corridor_x1; x <= 40; ++x) seen_grid[corridor_y][x] = 0;
    }
    static int chip_px(int x) { return 8 * x + 4; }
    static int chip_py(int y) { return 8 * y - 40 + 4; }
};

uint32_t blended(uint32_t c, int alpha) {
    const int r = (c >> 16 & 255) * alpha / 255, g = (c >> 8 & 255) * alpha / 255, b = (c & 255) * alpha / 255;
    return plat::rgb(r, g, b);
}

TEST_F(Overview, NormalModeIsTranslucentAndFullModeOpaqueWithRays) {
    tas_task* map = make(&tas_scr_bigmap);
    frame();
    yptest::Shot s = shot();
    EXPECT_TRUE(pixel_near(s, chip_px(33), chip_py(22), blended(bigmap_colour(32), 120), 4));
    EXPECT_TRUE(pixel_near(s, chip_px(pond_x), chip_py(pond_y), blended(bigmap_colour(33), 120), 4));
    EXPECT_TRUE(pixel_near(s, chip_px(41), chip_py(corridor_y), 0));  // unexplored

    seen_grid[23][31] = 1;  // water off the rays
    tas_send(nullptr, map, msg_map_full, nullptr, 0);
    frame();
    s = shot();
    EXPECT_TRUE(pixel_near(s, chip_px(31), chip_py(21), bigmap_colour(36)));
    EXPECT_TRUE(pixel_near(s, chip_px(31), chip_py(23), bigmap_colour(37)));
    // Rays from the player (33, 22) over the explored cells, stopping at the
    // first unexplored one.
    const struct {
        int x, y, chip;
    } rays[] = {
        {34, 22, 47}, {40, 22, 47}, {32, 21, 45}, {34, 23, 45}, {34, 21, 46}, {32, 23, 46}, {33, 21, 48}, {33, 23, 48},
        {pond_x, pond_y, 47},
    };
    for (const auto& r : rays) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        EXPECT_TRUE(pixel_near(s, chip_px(r.x), chip_py(r.y), bigmap_colour(r.chip)));
    }
    EXPECT_TRUE(pixel_near(s, chip_px(41), chip_py(22), 0));
    EXPECT_TRUE(pixel_near(s, chip_px(35), chip_py(20), 0));  // the wall cells stay unexplored

    tas_send(nullptr, map, msg_map_normal, nullptr, 0);
    frame();
    EXPECT_TRUE(pixel_near(shot(), chip_px(34), chip_py(22), blended(bigmap_colour(32), 120), 4));
}

TEST_F(Overview, SymbolsOfObjectsAndCharacters) {
    add_item(212, 31, 21);               // stairs
    add_item(213, 34, 23);               // magic circle
    add_item(1, 31, 23);                 // an ordinary item
    add_item(1, 34, 21, false);          // not known: hidden
    add_trap(0, 40, 22, true);           // a known trap in the corridor
    add_trap(1, 41, 22, false);          // unknown trap
    chara* red = add_monster(1, 32, 21, colour_red);
    chara* blue = add_monster(1, 34, 22, colour_blue);
    chara* far = add_monster(1, 44, 22, colour_yellow);  // outside the seen area
    chara* ghost = add_monster(1, 31, 22, colour_yellow);
    ghost->ability[ab_invisible] = 1;
    (void)red;
    (void)blue;
    (void)far;
    make(&tas_scr_bigmap_point);
    frame();
    yptest::Shot s = shot();
    const struct {
        int x, y;
        uint32_t colour;
    } expect[] = {
        {31, 21, bigmap_colour(35)}, {34, 23, bigmap_colour(38)}, {31, 23, bigmap_colour(34)}, {34, 21, 0},
        {40, 22, bigmap_colour(39)}, {41, 22, 0},                  {32, 21, bigmap_colour(41)}, {34, 22, bigmap_colour(42)},
        {44, 22, 0},                 {31, 22, 0},                  {33, 22, bigmap_colour(44)},
    };
    for (const auto& e : expect) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
        EXPECT_TRUE(pixel_near(s, 8 * e.x + 4, 8 * e.y - 36, e.colour));
    }
    // The senses show what is hidden: unknown items and traps, every
    // monster anywhere, invisible ones with the sight for them.
    player->ability[ab_sense_items] = 1;
    player->ability[ab_sense_traps] = 1;
    player->ability[ab_sense_monsters] = 1;
    player->ability[ab_see_invisible] = 1;
    frame();
    s = shot();
    EXPECT_TRUE(pixel_near(s, 8 * 34 + 4, 8 * 21 - 36, bigmap_colour(34)));
    EXPECT_TRUE(pixel_near(s, 8 * 41 + 4, 8 * 22 - 36, bigmap_colour(39)));
    EXPECT_TRUE(pixel_near(s, 8 * 44 + 4, 8 * 22 - 36, bigmap_colour(43)));
    EXPECT_TRUE(pixel_near(s, 8 * 31 + 4, 8 * 22 - 36, bigmap_colour(43)));
    // The dead are never shown.
    blue->dead = 1;
    frame();
    EXPECT_TRUE(pixel_near(shot(), 8 * 34 + 4, 8 * 22 - 36, 0));
}

}  // namespace
}  // namespace viewtest
