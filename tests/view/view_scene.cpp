/*
 * Builds a small, fully known dungeon state for each test, with flat-coloured pictures in place of
 * real art, so that one pixel shows which graphic was drawn. Pictures and fonts are loaded once
 * per program and kept, while the graphic table, run state, floor, lists and tasks are set up
 * afresh for each test. SetUp must run before the add and make helpers, since these append to the
 * global lists and create tasks under the parent made there. TearDown then ends the tasks before
 * it frees the characters and objects.
 */
#include "view/view_scene.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data/task_registry.h"
#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "screen/map_view.h"

namespace viewtest {

// The terrain sets red and the layer sets green and blue, so each pair differs: layer 1, terrain 2
// gives (100, 220, 60).
uint32_t chip_colour(int layer, int terrain) {
    return plat::rgb(30 + 35 * terrain, layer ? 220 : 90, layer ? 60 : 160);
}
// Green runs from 10 at id 32 to 234 at id 48, so no channel passes 255. The steps in the
// functions below are also sized to fit their ranges, such as 8 * 31 + 5 = 253 for the last status
// icon.
uint32_t bigmap_colour(int id) { return plat::rgb(180, 10 + 14 * (id - 32), 90); }
uint32_t status_icon_colour(int icon) { return plat::rgb(8 * icon + 5, 230, 120); }
uint32_t player_cell_colour(int cell) { return plat::rgb(5 * cell + 10, 40, 250); }
uint32_t monster_cell_colour(int cell) { return plat::rgb(250, 8 * cell + 10, 200); }
uint32_t item_cell_colour(int cell) { return plat::rgb(100, 200, 9 * cell + 5); }
uint32_t trap_cell_colour(int cell) { return plat::rgb(150, 20 * cell + 10, 20); }
uint32_t digit_colour(int colour_row, int n) { return plat::rgb(50 + 20 * n, 60 * colour_row + 20, 200); }
uint32_t num_cell_colour(int cell) { return plat::rgb(250, 10 * (cell - 72) + 20, 40); }
uint32_t rank_cell_colour(int cell) { return plat::rgb(60, 100, 10 * cell + 10); }

namespace {

// The layer and the fonts stay up between tests; ending the layer once after
// the last test lets the leak checker see nothing left behind.
struct end_layer : ::testing::Environment {
    void TearDown() override {
        plat::end();
        FcFini();
    }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so it must not be deleted here.
const auto* const end_layer_env = ::testing::AddGlobalTestEnvironment(new end_layer);

std::string picture_dir() {
    // Removed when the test program ends.
    static std::string dir = yptest::make_temp_dir("yp_view_");
    return dir;
}

// The counter gives each picture its own file name, and the file is deleted once loaded. Returns
// -1 if the file can't be written, the same value install_pictures uses for an empty table entry.
int solid(int w, int h, uint32_t colour) {
    static int n = 0;
    const std::string path = picture_dir() + "/p" + std::to_string(n++) + ".bmp";
    if (!yptest::write_solid_bmp(path, w, h, colour)) return -1;
    const int handle = plat::load_picture(path.c_str());
    std::remove(path.c_str());
    return handle;
}

struct picture_set {
    std::vector<std::pair<int, int>> ids;  // {graphic id, handle}
    int fonts[3];
};

picture_set load_all() {
    picture_set s;
    plat::set_transparent_color(0, 0, 0);
    auto add = [&](int id, int w, int h, uint32_t c) { s.ids.push_back({id, solid(w, h, c)}); };
    for (int layer = 0; layer < 2; ++layer)
        for (int t = 0; t < 6; ++t) add(50 + 6 * layer + t, 64, 64, chip_colour(layer, t));
    for (int id = 32; id <= 48; ++id) add(id, 8, 8, bigmap_colour(id));
    for (int i = 0; i < 32; ++i) add(i, 16, 16, status_icon_colour(i));
    for (int c = 0; c < 48; ++c) add(938 + c, 64, 96, player_cell_colour(c));
    for (int c = 0; c < 30; ++c) add(1226 + c, 64, 96, monster_cell_colour(c));
    for (int c = 0; c < 27; ++c) add(1788 + c, 64, 64, item_cell_colour(c));
    for (int c = 0; c < 10; ++c) add(1816 + c, 64, 64, trap_cell_colour(c));
    // Rows are 12 ids apart but only the first 10 are filled. Row 2, digit 5 is cell 24 + 24 + 5 =
    // 53, id 1887; row 3 ends before cell 72, where the next loop starts.
    for (int row = 0; row < 4; ++row)
        for (int n = 0; n < 10; ++n) add(1834 + 24 + 12 * row + n, 16, 16, digit_colour(row, n));
    for (int c = 72; c < 84; ++c) add(1834 + c, 16, 16, num_cell_colour(c));
    for (int c = 0; c < 24; ++c) add(2271 + c, 8, 8, rank_cell_colour(c));
    add(1826, 280, 11, bar_back_colour);
    add(1827, 280, 11, bar_hp_colour);
    add(1828, 280, 11, bar_mp_colour);
    add(1829, 100, 4, satiety_back_colour);
    add(1830, 100, 4, satiety_colour);
    add(1831, 100, 4, satiety_search_colour);
    add(1832, 640, 64, status_back_colour);
    add(1833, 72, 120, panel_colour);
    add(2333, 96, 24, white_colour);
    s.fonts[0] = plat::create_font("ＭＳ ゴシック", 8, 4);
    s.fonts[1] = plat::create_font("ＭＳ ゴシック", 10, 4);
    s.fonts[2] = plat::create_font("ＭＳ ゴシック", 40, 5);
    return s;
}

// Clears the back screen at the start of every frame, as the shell does.
void clear_update(tas_task*) { plat::clear_screen(); }
const tas_class test_clear = {kind_clear, nullptr, clear_update, nullptr, nullptr, "view_test_clear"};

}  // namespace

void install_pictures() {
    // The static runs load_all on the first call only; later calls just refill the table from the
    // kept handles.
    static const picture_set set = load_all();
    // Every entry is emptied first, so a handle left by another test can't be drawn by mistake.
    for (int i = 0; i < graphic_count; ++i) graphic_table[i] = -1;
    for (const auto& [id, handle] : set.ids) graphic_table[id] = handle;
    small_panel_font = set.fonts[0];
    panel_font = set.fonts[1];
    title_font = set.fonts[2];
}

void Scene::SetUp() {
    yptest::HeadlessTest::SetUp();
    install_pictures();
    frame_step = 1;
    effects_on = 1;
    current_run = run_state{};
    fast_move_flag = 0;
    floor_no = 1;
    // GoogleTest makes a new fixture for each test, so the clock starts at 100000 ms each time.
    set_clock(clock_ms);

    floor_grid_reset();
    for (int x = room_x1; x <= room_x2; ++x)
        for (int y = room_y1; y <= room_y2; ++y) floor_set_cell(x, y, ter_floor);
    // Must follow the room fill, which would otherwise turn the pond back into floor.
    floor_set_cell(pond_x, pond_y, ter_water);
    for (int x = corridor_x1; x <= corridor_x2; ++x) floor_set_cell(x, corridor_y, ter_corridor);
    room_table[0].kind = room_normal;
    room_table[0].x1 = room_x1;
    room_table[0].y1 = room_y1;
    room_table[0].x2 = room_x2;
    room_table[0].y2 = room_y2;

    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    // Receives only the number 0 and no pointer, so the global player is assigned first. The
    // position and facing are set afterwards so that they stand.
    player_init(0);
    player->x = 33;
    player->y = 22;
    player->dir[0][0] = 0;
    player->dir[0][1] = 1;
    chara_list_add(player);

    tas_init_lists();
    static const tas_class parent_class = {kind_controller, nullptr, nullptr, nullptr, nullptr, "view_test_parent"};
    parent = tas_create(nullptr, &parent_class, tas_state_exempt, nullptr, 0);
    clearer = tas_create(nullptr, &test_clear, tas_state_active, nullptr, 0);
}

void Scene::TearDown() {
    tas_kill(parent);
    tas_kill(clearer);
    // Run after the kills but before anything is freed, so task code that still runs in this frame
    // finds the characters and objects alive.
    tas_run_frame();
    tas_free_lists();
    // The player was added to this list in SetUp and is freed with it; the pointer is only cleared
    // below.
    list_free_all(chara_list, [](void* c) { chara_free(static_cast<chara*>(c)); });
    chara_list = nullptr;
    player = nullptr;
    list_free_all(floor_object_list, [](void* o) { floor_object_free(static_cast<floor_object*>(o)); });
    floor_object_list = nullptr;
    list_free_all(bag_list, [](void* o) { floor_object_free(static_cast<floor_object*>(o)); });
    bag_list = nullptr;
    floor_grid_reset();
    current_run.view_dx = current_run.view_dy = current_run.view_px = 0;
    fast_move_flag = 0;
    plat::set_tint(255, 255, 255);
}

// The list owns the monster and TearDown frees it, so a test must not. The colour is stored before
// chara_pick_sprite, which gets nothing but the character to work from.
chara* Scene::add_monster(int species, int x, int y, int colour) {
    chara* m = monster_new(species);
    m->x = x;
    m->y = y;
    m->colour = colour;
    chara_pick_sprite(m);
    m->action[0] = m->action[1] = plan_none;
    chara_list_add(m);
    return m;
}

floor_object* Scene::add_item(int item_kind, int x, int y, bool known) {
    floor_object* o = item_object_new(item_kind);
    o->x = x;
    o->y = y;
    o->known = known ? 1 : 0;
    list_append(floor_object_list, o);
    return o;
}

floor_object* Scene::add_trap(int trap, int x, int y, bool known) {
    floor_object* o = trap_object_new(trap);
    o->x = x;
    o->y = y;
    o->known = known ? 1 : 0;
    list_append(floor_object_list, o);
    return o;
}

// The task hangs under parent, which TearDown kills, and gets no start data.
tas_task* Scene::make(const tas_class* cls, int state) { return tas_create(parent, cls, state, nullptr, 0); }

void Scene::frame() { tas_run_frame(); }

// Keeps the member and the platform clock equal, so a test can step on from the current time:
// set_clock(clock_ms + 16) goes from 100000 to 100016.
void Scene::set_clock(uint32_t ms) {
    clock_ms = ms;
    plat::test::set_clock_ms(ms);
}

}  // namespace viewtest
