#include "fx/fx_scene.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <utility>

#include "dungeon/world/chara.h"
#include "dungeon/floorgen/floor_gen.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/floorgen/new_game.h"
#include "engine/media.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "platform/platform.h"
#include "screen/map_view.h"
#include "screen/sprites.h"
#include "screen/status_bar.h"

namespace fxtest {

// Green grows with id / 40 and blue with id % 40, so the two together give the id back; for 1790
// they are 40 + 132 = 172 and 60 + 120 = 180, with red 170. Red, green and blue start at 40, 40
// and 60, which keeps clear of the black that is loaded as transparent.
uint32_t fx_colour(int id) {
    // Distinct for every id below 2400 and never near black.
    return plat::rgb(40 + (id * 7) % 200, 40 + (id / 40) * 3 % 200, 60 + (id % 40) * 4);
}

namespace {

struct end_layer : ::testing::Environment {
    void TearDown() override {
        plat::end();
        FcFini();
    }
};
// Registered during static initialisation, before the tests run; googletest owns the object and
// calls its TearDown once, after the last test.
const auto* const end_layer_env = ::testing::AddGlobalTestEnvironment(new end_layer);

std::string picture_dir() {
    // Removed when the test program ends.
    static std::string dir = yptest::make_temp_dir("yp_fx_");
    return dir;
}

// Makes a one-colour picture by way of a bitmap file, which can go as soon as it is loaded. The
// counter gives each file its own name. Returns -1 if the file can't be written.
int solid(int w, int h, uint32_t colour) {
    static int n = 0;
    const std::string path = picture_dir() + "/p" + std::to_string(n++) + ".bmp";
    if (!yptest::write_solid_bmp(path, w, h, colour)) return -1;
    const int handle = plat::load_picture(path.c_str());
    std::remove(path.c_str());
    return handle;
}

// {first id, count, w, h}
struct sheet {
    int first, count, w, h;
};
// A row covers the ids first to first + count - 1, so {1788, 27} ends at 1814, just before the ice
// at 1815. Ids in no row, such as 1829 to 1833, stay at -1 in the table.
constexpr sheet stand_in_sheets[] = {
    {938, 48, 64, 96},     // player 0's sprites
    {1226, 30, 64, 96},    // monster sprites
    {1788, 27, 64, 64},    // items, the ice block last
    {1815, 1, 64, 64},     // ice
    {1826, 3, 280, 11},    // bars
    {1834, 84, 16, 16},    // figures
    {1918, 2, 32, 32},     // fire and smoke puffs
    {1920, 8, 32, 32},     // sparks, arrows, stars
    {1928, 1, 640, 64},    // bolt
    {1929, 1, 128, 128},   // light
    {1930, 48, 256, 256},  // large sheets
    {1978, 96, 160, 160},  // medium sheets
    {2074, 8, 64, 64},     // barrier
    {2082, 96, 72, 72},    // small sheets
};

std::vector<std::pair<int, int>> load_stand_ins() {
    std::vector<std::pair<int, int>> ids;
    plat::set_transparent_color(0, 0, 0);
    for (const sheet& s : stand_in_sheets)
        for (int i = 0; i < s.count; ++i) ids.push_back({s.first + i, solid(s.w, s.h, fx_colour(s.first + i))});
    return ids;
}

// The pictures are loaded once per program, but the table is refilled for each test because
// game_pictures() overwrites all of it.
void install_stand_ins() {
    static const std::vector<std::pair<int, int>> ids = load_stand_ins();
    for (int i = 0; i < graphic_count; ++i) graphic_table[i] = -1;
    for (const auto& [id, handle] : ids) graphic_table[id] = handle;
}

// Without this, pictures from earlier frames would pile up in a shot.
void clear_update(tas_task*) { plat::clear_screen(); }
const tas_class test_clear = {kind_clear, nullptr, clear_update, nullptr, nullptr, "fx_test_clear"};
// Has no callbacks: it only holds the layers and screens as children, so that killing it ends them
// too.
const tas_class parent_class = {kind_controller, nullptr, nullptr, nullptr, nullptr, "fx_test_parent"};

}  // namespace

// A particle with no speed and no fade, tied to the player's cell, or to the scene's fixed start
// cell when there is no player. With life_dec 0 its life doesn't run down. x and y are stored as
// given, in the particle's own units of 1024 to a pixel.
particle still(int x, int y, int life, int life_dec, particle_draw draw, int p0, int p1) {
    particle p{};
    p.ref_x = player ? player->x : player_x;
    p.ref_y = player ? player->y : player_y;
    p.x = x;
    p.y = y;
    p.alpha = 255;
    p.life = life;
    p.life_dec = life_dec;
    p.floor = particle_no_floor;
    p.draw = draw;
    p.p[0] = p0;
    p.p[1] = p1;
    return p;
}

// x2 and y2 are excluded, so a 64 by 64 picture wholly inside counts 4096.
int count_colour(const yptest::Shot& s, int x1, int y1, int x2, int y2, uint32_t colour, int tol) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (yptest::near_color(s.at(x, y), colour, tol)) ++n;
    return n;
}

void Scene::SetUp() {
    yptest::HeadlessTest::SetUp();
    install_stand_ins();
    frame_step = 1;
    effects_on = 1;
    current_run = run_state{};
    fast_move_flag = 0;
    floor_no = 1;
    // A fixed seed makes the cosmetic random numbers repeat from run to run.
    cosmetic_seed(1);

    floor_grid_reset();
    for (int x = room_x1; x <= room_x2; ++x)
        for (int y = room_y1; y <= room_y2; ++y) floor_set_cell(x, y, ter_floor);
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
    player_init(0);
    player->x = player_x;
    player->y = player_y;
    player->dir[0][0] = 0;
    player->dir[0][1] = 1;
    chara_list_add(player);

    // The task lists must exist before the first tas_create.
    tas_init_lists();
    parent = tas_create(nullptr, &parent_class, tas_state_exempt, nullptr, 0);
    clearer = tas_create(nullptr, &test_clear, tas_state_active, nullptr, 0);
    back = tas_create(parent, &tas_scr_particle_b, tas_state_active, nullptr, 0);
    front = tas_create(parent, &tas_scr_particle_f, tas_state_active, nullptr, 0);
}

void Scene::TearDown() {
    tas_kill(parent);
    tas_kill(clearer);
    // Runs once more after the kills, while the characters and objects that tasks may refer to
    // still exist; the lists are freed only after it.
    tas_run_frame();
    tas_free_lists();
    // The player was added to this list in SetUp and is freed with it, so the pointer is only
    // cleared below.
    list_free_all(chara_list, [](void* c) { chara_free(static_cast<chara*>(c)); });
    chara_list = nullptr;
    player = nullptr;
    list_free_all(floor_object_list, [](void* o) { floor_object_free(static_cast<floor_object*>(o)); });
    floor_object_list = nullptr;
    list_free_all(bag_list, [](void* o) { floor_object_free(static_cast<floor_object*>(o)); });
    bag_list = nullptr;
    floor_grid_reset();
    current_run = run_state{};
    frame_step = 1;
    effects_on = 1;
    plat::set_tint(255, 255, 255);
}

void Scene::frame() { tas_run_frame(); }

void Scene::keep(const std::string& name) const {
    const char* dir = std::getenv("YP_FX_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    plat::test::save_screen_png((std::string(dir) + "/" + name + ".png").c_str());
}

namespace {

// The game's own pictures, loaded once into a table of their own.
std::vector<int> load_game_table() {
    // Ids that no step loads keep -1.
    std::vector<int> table(graphic_count, -1);
    const char* game = std::getenv("YP_GAME_DIR");
    const std::string dir = game ? game : "game";
    // num, status2, mapchip, enemy, item, status1, status4, status5,
    // particle1, ice, enemy_level, sigir, particle2 .. barrier.
    const int steps[] = {1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 36, 53, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
    for (int step : steps) {
        // Step numbers count from 1, the array from 0.
        const picture_step& p = picture_steps[step - 1];
        // The transparent colour has to be set before each load: white for steps 1 and 2, cyan up
        // to 52, black from 53 on.
        if (step <= 2) plat::set_transparent_color(255, 255, 255);
        else if (step <= 52) plat::set_transparent_color(0, 255, 255);
        else plat::set_transparent_color(0, 0, 0);
        const std::string path = dir + "/" + p.file;
        // Zero cells means one whole picture; otherwise the sheet is cut into cells whose handles
        // fill the table from first_id on. One failed load gives up the whole table.
        if (p.cells == 0) {
            table[p.first_id] = plat::load_picture(path.c_str());
            if (table[p.first_id] < 0) return {};
        } else if (plat::load_divided(path.c_str(), p.cells, p.across, p.down, p.cell_w, p.cell_h,
                                      &table[p.first_id]) != 0) {
            return {};
        }
    }
    plat::set_transparent_color(0, 0, 0);
    return table;
}

}  // namespace

bool Scene::game_pictures() {
    static const std::vector<int> table = load_game_table();
    if (table.empty()) return false;
    std::copy(table.begin(), table.end(), graphic_table);
    return true;
}

void Scene::with_world_screens() {
    tas_create(parent, &tas_scr_base, tas_state_active, nullptr, 0);
    tas_create(parent, &tas_scr_chara_obj, tas_state_active, nullptr, 0);
    tas_create(parent, &tas_scr_status, tas_state_active, nullptr, 0);
}

// The character list owns the monster, so the pointer holds until TearDown. Both action slots are
// set to plan_none, leaving it without a planned move.
chara* Scene::add_monster(int species, int x, int y) {
    chara* m = monster_new(species);
    m->x = x;
    m->y = y;
    m->colour = 1;
    chara_pick_sprite(m);
    m->action[0] = m->action[1] = plan_none;
    chara_list_add(m);
    return m;
}

}  // namespace fxtest
