// fxshow: the fight effects in the game's own window, family by family, over
// a floor of the first episode with the player, a few monsters and the
// status bar, for looking at them as a player sees them.
//
//   fxshow [FAMILY ...]
//
// FAMILY is one of: numbers, popups, bolts, barriers, sheets, bars, bursts,
// arrows, flight (all of them, in that order, by default). Each family is
// played for a while; at its most telling frame the program prints
// "hold FAMILY" on stdout and keeps that frame on screen for two seconds
// (for a screenshot), then goes on. Closing the window ends it. The pictures
// and sounds come from the game folder (YP_GAME_DIR, else game/ beside this
// program).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "platform/platform.h"
#include "screen/effects.h"
#include "screen/enemy_panel.h"
#include "screen/flying.h"
#include "screen/map_view.h"
#include "screen/particles.h"
#include "screen/sprites.h"
#include "screen/status_bar.h"

namespace {

// The environment variable wins and is used unchecked; main finds out whether the folder exists
// when it changes into it. Otherwise the program's own path is cut at its last slash:
// /opt/tools/fxshow gives /opt/tools/game. If the link can't be read, the folder is taken relative
// to the current directory.
std::string game_dir() {
    if (const char* g = std::getenv("YP_GAME_DIR")) return g;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "game";
    // readlink writes no terminator, which is why one byte of the buffer was held back for it.
    exe[n] = 0;
    std::string p = exe;
    return p.substr(0, p.rfind('/')) + "/game";
}

// A stand-in flight: a kind-0 task whose record holds the flight that a
// flying-object task draws, moved along a row as a flight action would.
struct show_flight {
    flight_record flight;
    int frames;
};
// Each frame adds 8 times frame_step; at 64 the flight moves on by one step and keeps the
// remainder. With frame_step at 1 that is one cell every 8 frames. The loop covers a frame_step
// large enough to cross several cells at once.
void flight_update(tas_task* t) {
    auto* f = tas_rec<show_flight>(t);
    f->flight.progress += 8 * frame_step;
    while (f->flight.progress >= 64) {
        f->flight.progress -= 64;
        f->flight.cur_x += f->flight.step_dx;
        f->flight.cur_y += f->flight.step_dy;
    }
    f->frames += frame_step;
}
const tas_class show_flight_class = {kind_work, nullptr, flight_update, nullptr, nullptr, "fxshow_flight",
                                     static_cast<int>(sizeof(show_flight))};
const tas_class show_holder = {kind_controller, nullptr, nullptr, nullptr, nullptr, "fxshow_holder"};

// Parent of every task made here. main sets it before any family plays, because fly() and the bars
// family both use it.
tas_task* holder = nullptr;

// Starts a flight at cell x, y that moves by dx, dy for each cell crossed.
void fly(const tas_class* cls, int x, int y, int dx, int dy, int picture) {
    show_flight f{};
    f.flight = {x, y, dx, dy, 0, picture, 0};
    tas_task* t = tas_create(holder, &show_flight_class, tas_state_active, &f, static_cast<int>(sizeof f));
    // The drawing task gets a pointer into the new task's own record, not to the local f, which is
    // gone once this function returns.
    flyobject_start(t, cls, &tas_rec<show_flight>(t)->flight);
}

// step is called before every frame with the frame's number, counted from 0, and the player's
// cell. hold_at has to be below length, or the still is never reached.
struct family {
    const char* name;
    int hold_at;  // frame of the still
    int length;   // frames in all
    std::function<void(int frame, int px, int py)> step;
};

// The order of the entries is the order of play, whatever the order on the command line. Most
// steps act on frame 0 alone, since a step that acted on every call would start its effects anew
// each frame.
std::vector<family> families() {
    return {
        {"numbers", 14, 70,
         [](int f, int px, int py) {
             if (f == 0) {
                 fx_sparks(px + 1, py, 1, 0);
                 fx_damage_number(px + 1, py, 37);
                 fx_sparks_blue(px - 1, py, -1, 0);
                 fx_damage_number(px - 1, py, -1);
                 fx_damage_number(px, py, -15);
                 fx_recovery_sparkle(px, py, 1);
             }
         }},
        {"popups", 20, 90,
         [](int f, int px, int py) {
             if (f == 0) {
                 fx_value_popup(px + 1, py, 2, 1);
                 fx_value_popup(px - 1, py + 1, 3, 2);
                 fx_value_popup(px + 1, py - 1, 5, 3);
                 fx_dust_cloud(px + 1, py, particle_white);
             }
         }},
        {"bolts", 6, 60,
         [](int f, int px, int py) {
             // One bolt for each of the eight neighbouring directions, ending three cells away
             // sideways and two up or down: direction 1, -1 ends at px + 3, py - 2.
             if (f == 0)
                 for (int dx = -1; dx <= 1; ++dx)
                     for (int dy = -1; dy <= 1; ++dy)
                         if (dx || dy) fx_lightning(px, py, dx, dy, px + 3 * dx, py + 2 * dy);
         }},
        {"barriers", 14, 60,
         [](int f, int px, int py) {
             if (f == 0) {
                 fx_barrier_flash(px + 1, py, particle_rgb(255, 255, 32));
                 fx_barrier_in(px - 1, py, particle_rgb(120, 200, 255));
                 fx_barrier_out(px, py + 1);
                 fx_status_burst(px, py - 1, ab_poison);
                 fx_status_burst(px + 2, py - 1, ab_sleep);
                 fx_status_burst(px - 2, py - 1, ab_paralysis);
             }
         }},
        {"sheets", 10, 140,
         [](int f, int px, int py) {
             if (f == 0) {
                 fx_leffect1(px + 2, py);
                 fx_meffect1(px - 2, py - 1);
                 fx_seffect_a(px - 1, py + 1);
             }
             // The later sheets start at frames 40 and 80, after the still at frame 10, so the
             // still shows only the first three.
             if (f == 40) fx_leffect2(px, py + 1);
             if (f == 80) fx_meffect3(px, py);
         }},
        {"bars", 12, 80,
         [](int f, int, int) {
             if (f == 0) {
                 // The drains are started before the points are taken off, so each call still
                 // finds the old values in the characters.
                 fx_bar_drain(nullptr, player, 45, 0);
                 fx_bar_drain(player, player, 30, 1);
                 player->hp -= 45;
                 player->mp -= 30;
                 // Entry 1 exists only when the list holds at least two characters; without it the
                 // enemy panel and the monster's bar are left out.
                 chara* m = list_count(chara_list) > 1 ? static_cast<chara*>(list_get(chara_list, 1)) : nullptr;
                 if (m) {
                     tas_task* panel = tas_find_child(holder, &tas_scr_enemy_status);
                     // The message carries the address of the pointer m and the size of a pointer,
                     // not the character's record.
                     tas_send(nullptr, panel, 97, &m, static_cast<int>(sizeof m));
                     fx_bar_drain(player, m, m->hp / 2, 0);
                     // Halving rounds the loss down, so a monster with 9 points loses 4 and keeps
                     // 5. The monster's points are not given back afterwards.
                     m->hp -= m->hp / 2;
                 }
             }
             // Frame 79 is the last of this family's 80, so the player's points are back before
             // the next family. If the length changes, this number has to change with it.
             if (f == 79) {
                 player->hp += 45;
                 player->mp += 30;
             }
         }},
        {"bursts", 12, 90,
         [](int f, int px, int py) {
             if (f == 0) {
                 fx_fire_burst(px + 1, py, 9, 0);
                 fx_fire_burst(px - 1, py, 8, 1);
                 fx_debris(px, py + 1);
                 fx_ice_shards(px - 2, py - 1);
                 fx_starlight(px + 2, py - 1);
                 fx_power_burst(px, py - 1, 28);
                 fx_stat_stream(px, py, 15);
             }
         }},
        {"arrows", 8, 70,
         [](int f, int px, int py) {
             if (f == 0) {
                 fx_ice_prison(px - 2, py);
                 fx_fountain(px + 2, py);
                 fx_blade_sparks(px, py - 1, 1, 0, particle_rgb(255, 96, 32));
                 fx_stat_stream(px, py, 23);
                 fx_afterimage(player);
             }
         }},
        {"flight", 18, 60,
         [](int f, int px, int py) {
             // Four flights leave in the four straight directions. The last has a zero step, so
             // its progress runs on while its cell stays the same.
             if (f == 0) {
                 fly(&tas_scr_flyobject_fire3, px, py - 1, 1, 0, 0);
                 fly(&tas_scr_flyobject_darkfire, px, py + 1, -1, 0, 0);
                 fly(&tas_scr_magicarrow_item, px, py, 0, -1, 1799);
                 fly(&tas_scr_firearrow_item, px, py, 0, 1, 1799);
                 fly(&tas_scr_flyobject_icemeteo, px - 2, py, 0, 0, 0);
             }
         }},
    };
}

// Messages are handled before each frame, and a nonzero answer ends the whole program on the spot,
// without the clean-up at the end of main.
void run_frames(int n) {
    for (int i = 0; i < n; ++i) {
        if (plat::process_messages() != 0) std::exit(0);
        tas_run_frame();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A name that matches no family is ignored; if none match, nothing is played and the program
    // still ends normally.
    std::vector<std::string> wanted(argv + 1, argv + argc);
    const std::string dir = game_dir();
    // From here on relative paths start in the game folder, which is why the dungeon's data file
    // is opened below by its bare name.
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "fxshow: no game folder at %s\n", dir.c_str());
        return 1;
    }
    settings_defaults();
    settings_start_values();
    // Set after the two settings calls, so these values hold whatever those calls put there.
    frame_step = 1;
    effects_on = 1;
    init_media();

    current_run.dungeon_no = 0;
    current_run.rules_version = 2;
    char why[400];
    if (!dungeon_data_load(0, dungeon_def_table[0].data_file, why, sizeof why)) {
        std::fprintf(stderr, "fxshow: %s\n", why);
        return 1;
    }
    // The lists and the player are made before floor_build, which works on these globals.
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    player_init(0);
    chara_list_add(player);
    chara_pext(player)->last_room = -1;
    floor_no = 3;
    // A fixed seed, set right before the floor is built, gives the same floor on every start, so
    // stills can be compared.
    plat::mt_seed(11);
    floor_build(floor_recipe_of_run(floor_no));
    // Below their maximum, so the bars start partly empty, and high enough for the bars family:
    // 120 - 45 leaves 75, and 70 - 30 leaves 40.
    player->max_hp = 150;
    player->hp = 120;
    player->max_mp = 90;
    player->mp = 70;
    player->ability[ab_bright_map] = 1;
    player->ability[ab_inspect_monster] = 1;
    // Two monsters beside the player, where the numbers and sparks land.
    for (int i = 0; i < 2; ++i) {
        // The first pass asks for monster_new(1) at the player's x + 1, the second for
        // monster_new(5) at x - 1.
        chara* m = monster_new(1 + 4 * i);
        chara_place_near(m, player->x + 1 - 2 * i, player->y);
        chara_list_add(m);
    }
    mark_seen();

    // The task lists have to exist before the first tas_create.
    tas_init_lists();
    holder = tas_create(nullptr, &show_holder, tas_state_exempt, nullptr, 0);
    // Clearing comes first and flipping last, with the picture's layers between them. The enemy
    // status task must be among the holder's children, as the bars family looks it up there.
    for (const tas_class* c : {&tas_scr_clear, &tas_scr_base, &tas_scr_particle_b, &tas_scr_chara_obj,
                               &tas_scr_status, &tas_scr_enemy_status, &tas_scr_particle_f, &tas_scr_flip})
        tas_create(holder, c, tas_state_active, nullptr, 0);
    run_frames(30);

    for (const family& f : families()) {
        bool want = wanted.empty();
        // With no names given want is already true; otherwise one match is enough.
        for (const std::string& w : wanted) want = want || w == f.name;
        if (!want) continue;
        for (int i = 0; i < f.length; ++i) {
            // The step runs before the frame, so what it starts is already there when the tasks
            // run.
            f.step(i, player->x, player->y);
            run_frames(1);
            if (i == f.hold_at) {
                std::printf("hold %s\n", f.name);
                // Without the flush the line could sit in a buffer when stdout is a pipe, and a
                // watching script would miss the still.
                std::fflush(stdout);
                // The frame stays in the window while nothing is presented.
                for (int k = 0; k < 20; ++k) {
                    // Twenty waits of 100 ms make the two seconds; handling messages between them
                    // lets the window close during the still.
                    if (plat::process_messages() != 0) return 0;
                    plat::sleep_ms(100);
                }
            }
        }
        // Sixty frames without new effects let the last ones fade before the next family starts.
        run_frames(60);
    }
    std::printf("done\n");
    // The order matters: the holder is killed and a last frame is run while the task lists still
    // exist, and only then are the lists freed and the media closed.
    tas_kill(holder);
    tas_run_frame();
    tas_free_lists();
    media_end();
    return 0;
}
