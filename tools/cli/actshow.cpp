// actshow: the game's flights and area attacks, carried out by their real
// actions in the game's own window over a floor of the first episode, for
// looking at them as a player sees them.
//
//   actshow [SCENE ...]
//
// SCENE is one of: arrow, fireball, throw, reflect, meteor, thunder, room,
// bombard, house, dolls, gather, bomb, star, rain, summon (all of them, in
// that order, by default). Each scene starts its
// action and runs it to its end; at its most telling frame the program
// prints "hold SCENE" on stdout and keeps that frame on screen for two
// seconds (for a screenshot). Closing the window ends it. The pictures and
// sounds come from the game folder (YP_GAME_DIR, else game/ beside this
// program).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/area.h"
#include "action/classes.h"
#include "action/flights.h"
#include "action/floor_effects.h"
#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/dungeon_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "platform/platform.h"
#include "screen/enemy_panel.h"
#include "screen/flying.h"
#include "screen/log_window.h"
#include "screen/map_view.h"
#include "screen/particles.h"
#include "screen/sprites.h"
#include "screen/status_bar.h"

namespace {

// YP_GAME_DIR wins when set. Otherwise the folder is worked out from the running binary, so
// /opt/yp/actshow gives /opt/yp/game whatever directory it was started from. If the link can't be
// read, the answer is plain "game", relative to the current directory.
std::string game_dir() {
    if (const char* g = std::getenv("YP_GAME_DIR")) return g;
    char exe[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for the one
    // stored below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "game";
    exe[n] = 0;
    std::string p = exe;
    return p.substr(0, p.rfind('/')) + "/game";
}

// Takes the action's answer and lets it go, as the turn would.
bool answered = false;
// Called with each message sent to the holder; only msg_action_done counts. It raises the flag
// that main's scene loop polls and kills the task that sent the answer.
void holder_message(tas_msg* m) {
    if (m->type != msg_action_done) return;
    answered = true;
    tas_kill(m->sender);
}
// Only the message handler is filled in. The task made from this class is the parent of the screen
// tasks and is passed to every action and effect, which is how their answers reach holder_message.
const tas_class show_holder = {kind_controller, nullptr, nullptr, nullptr, holder_message, "actshow_holder"};
tas_task* holder = nullptr;

// Window messages are handled before each frame. A nonzero result leaves the process on the spot,
// so main's closing steps are skipped.
void run_frames(int n) {
    for (int i = 0; i < n; ++i) {
        if (plat::process_messages() != 0) std::exit(0);
        tas_run_frame();
    }
}

// Every entry of dir gets the same direction, so the facing is the same whichever entry is read
// later.
void face(chara* c, int dx, int dy) {
    c->step = 0;
    for (auto& d : c->dir) {
        d[0] = dx;
        d[1] = dy;
    }
}

// The first straight direction from the player with `len` open cells.
bool open_line(int len, int* dx, int* dy) {
    // Tried in the order right, left, down, up, and the first that fits wins. With len 4 and the
    // player at (10, 10), the first try tests (11, 10) to (14, 10).
    static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : dirs) {
        bool ok = true;
        for (int k = 1; k <= len && ok; ++k) {
            const int x = player->x + d[0] * k, y = player->y + d[1] * k;
            // Nobody is left out of the occupancy test; k starts at 1, so the player's own cell is
            // never asked about.
            ok = cell_walkable(player, x, y) && !chara_at(x, y, nullptr);
        }
        if (ok) {
            *dx = d[0];
            *dy = d[1];
            return true;
        }
    }
    // On failure dx and dy are left unwritten, so a caller must not use them; the scenes return at
    // once.
    return false;
}

// The cell isn't checked here, so the caller picks a free one. The monster goes into chara_list,
// and clear_monsters later takes it out and frees it, so a pointer to it is good only within its
// scene.
chara* monster_at(int species, int x, int y) {
    chara* m = monster_new(species);
    m->x = x;
    m->y = y;
    m->hp = m->max_hp = 900;
    m->mp = m->max_mp = 900;
    m->ability[ab_sleep] = 0;
    chara_list_add(m);
    return m;
}

// The first species whose special skill it is (a hunter for the arrows).
int species_with_special(int skill) {
    // Entry 0 is never considered, and species 1 is the fallback when nobody has the skill.
    for (int k = 1; k < monster_kind_count; ++k)
        if (monster_def_table[k].special_skill == skill) return k;
    return 1;
}

void clear_monsters() {
    // Walks from the end so that a removal doesn't shift entries still to be visited. With player,
    // a, b in the list, b goes first, then a, and the player is passed over.
    for (int i = list_count(chara_list) - 1; i >= 0; --i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (c == player) continue;
        list_remove_item(chara_list, c);
        chara_free(c);
    }
}

// Whether any task of the class is alive and running.
bool runs(const tas_class* cls) {
    const ptr_list* l = tas_active_list();
    for (int i = 0; i < list_count(l); ++i) {
        const tas_task* t = static_cast<const tas_task*>(list_get(l, i));
        // The state is tested as well as the class, so a task that is listed but paused, for
        // instance, doesn't count.
        if (t->cls == cls && t->state == tas_state_active) return true;
    }
    return false;
}

// One entry of the show. main calls start once, then asks ready before each frame until it first
// says yes; after that it isn't asked again, so a counter inside it stops there.
struct scene {
    const char* name;
    std::function<void()> start;
    // The frame to hold: the first frame this says yes, plus `after`.
    std::function<bool()> ready;
    // Counted in loop turns from the yes. Thunder says yes at turn 0 with after 2, so the frame
    // run in turn 2, the third since the start, is held.
    int after;
};

// Shared by the scenes that pick their frame by counting; main sets it back to 0 before each
// start. Meteor's test first passes on its 52nd call, so the 52nd frame is held.
int seen_frames = 0;

// The order here is the order of play, and the names are what the command line is matched against.
// The functions use the global player and holder, so they may run only after main has set both up.
std::vector<scene> scenes() {
    return {
        {"arrow",
         [] {
             int dx, dy;
             if (!open_line(4, &dx, &dy)) return;
             chara* m = monster_at(species_with_special(50), player->x + 4 * dx, player->y + 4 * dy);
             // The archer stands at the far end of the line and looks back along it: with dx 1 it
             // is four cells to the right and faces left.
             face(m, -dx, -dy);
             act_start(holder, m, &tas_exe_act_normalarrow_enemy, nullptr);
         },
         [] { return runs(&tas_scr_flyobject_item); }, 6},
        {"fireball",
         [] {
             int dx, dy;
             if (!open_line(5, &dx, &dy)) return;
             monster_at(1, player->x + 5 * dx, player->y + 5 * dy);
             face(player, dx, dy);
             act_start(holder, player, &tas_exe_act_fireball3, &tas_exe_eff_fire3);
         },
         [] { return runs(&tas_scr_flyobject_fire3); }, 9},
        {"throw",
         [] {
             int dx, dy;
             if (!open_line(4, &dx, &dy)) return;
             monster_at(5, player->x + 4 * dx, player->y + 4 * dy);
             face(player, dx, dy);
             floor_object* o = item_object_new(6);
             act_throw_item_start(holder, o, player, anim_first_graphic(o->anim));
         },
         [] { return runs(&tas_scr_flyobject_item); }, 7},
        {"reflect",
         [] {
             int dx, dy;
             if (!open_line(4, &dx, &dy)) return;
             chara* m = monster_at(1, player->x + 4 * dx, player->y + 4 * dy);
             m->ability[ab_reflect] = 1;
             face(player, dx, dy);
             act_start(holder, player, &tas_exe_act_darkfire, &tas_exe_eff_darkfire);
         },
         [] {
             const ptr_list* l = tas_active_list();
             for (int i = 0; i < list_count(l); ++i) {
                 tas_task* t = static_cast<tas_task*>(list_get(l, i));
                 // The class test must come first, because the task's record may be read as a
                 // flight_rec only for a task of this class.
                 if (t->cls == &tas_exe_act_darkfire && tas_rec<flight_rec>(t)->b.flight.reflected) return true;
             }
             return false;
         },
         6},
        {"meteor",
         [] {
             // These places are fixed offsets from the player, not tested for walls. They depend
             // on where the seeded floor puts the player, so look at this scene again after
             // changing the seed or floor.
             monster_at(1, player->x + 1, player->y + 1);
             monster_at(5, player->x - 2, player->y);
             act_start(holder, player, &tas_exe_act_meteo, &tas_exe_act_meteo_one);
         },
         [] { return ++seen_frames >= 52; }, 0},
        {"thunder",
         [] {
             int dx, dy;
             if (!open_line(3, &dx, &dy)) return;
             monster_at(1, player->x + 2 * dx, player->y + 2 * dy);
             monster_at(5, player->x + 3 * dx, player->y + 3 * dy);
             face(player, dx, dy);
             act_start(holder, player, &tas_exe_act_thunder, &tas_exe_eff_thunder);
         },
         [] { return true; }, 2},
        {"room",
         [] {
             monster_at(1, player->x + 1, player->y);
             monster_at(5, player->x - 1, player->y + 1);
             monster_at(9, player->x + 2, player->y - 1);
             act_start(holder, player, &tas_exe_act_roomatack, &tas_exe_eff_bigfire);
         },
         [] { return ++seen_frames >= 14; }, 0},
        {"bombard",
         [] {
             int dx, dy;
             if (!open_line(3, &dx, &dy)) return;
             chara* boss = monster_at(1, player->x + 3 * dx, player->y + 3 * dy);
             boss->ability[ab_blast_immune] = 1;
             player->ability[ab_blast_immune] = 1;
             act_start(holder, boss, &tas_exe_act_bakuenken, nullptr);
         },
         [] { return ++seen_frames >= 60; }, 0},
        // The floor effects answer the holder as an action would.
        {"house",
         [] { eff_start(holder, &tas_exe_eff_monsterhouse_sc, player, player, nullptr, msg_action_done, 0, 1); },
         [] { return true; }, 3},
        {"dolls", [] { eff_start(holder, &tas_exe_eff_doll_sc, player, player, nullptr, msg_action_done, 0, 1); },
         [] { return true; }, 8},
        {"gather",
         [] {
             monster_at(1, player->x + 3, player->y + 1);
             monster_at(5, player->x - 3, player->y);
             monster_at(9, player->x + 2, player->y - 2);
             eff_start(holder, &tas_exe_eff_monstercollect, player, player, nullptr, msg_action_done, 0, 1);
         },
         [] { return ++seen_frames >= 12; }, 0},
        {"bomb",
         [] {
             int dx, dy;
             if (!open_line(2, &dx, &dy)) return;
             face(player, dx, dy);
             eff_start(holder, &tas_exe_eff_bomb_one_throw, player, player, nullptr, msg_action_done, dx, dy);
         },
         [] { return ++seen_frames >= 14; }, 0},
        {"star",
         [] {
             int dx, dy;
             if (!open_line(3, &dx, &dy)) return;
             chara* m = monster_at(species_with_special(89), player->x + 3 * dx, player->y + 3 * dy);
             m->target = player;
             // The direction is reversed because the thrower is the monster: dx, dy leads from the
             // player to it, and the throw goes back.
             eff_start(holder, &tas_exe_eff_star_throw, m, m, nullptr, msg_action_done, -dx, -dy);
         },
         [] { return ++seen_frames >= 20; }, 0},
        {"rain",
         [] {
             int dx, dy;
             if (!open_line(2, &dx, &dy)) return;
             chara* boss = monster_at(146, player->x + 2 * dx, player->y + 2 * dy);
             eff_start(holder, &tas_exe_eff_bomb_throw, boss, boss, nullptr, msg_action_done, 0, 1);
         },
         [] { return ++seen_frames >= 124; }, 0},
        {"summon",
         [] {
             int dx, dy;
             if (!open_line(2, &dx, &dy)) return;
             chara* boss = monster_at(147, player->x + 2 * dx, player->y + 2 * dy);
             eff_start(holder, &tas_exe_eff_monster_comefrom, boss, boss, nullptr, msg_action_done, 0, 1);
         },
         [] { return true; }, 6},
    };
}

}  // namespace

int main(int argc, char** argv) {
    // An empty list means every scene; a name that matches none is passed over silently.
    std::vector<std::string> wanted(argv + 1, argv + argc);
    const std::string dir = game_dir();
    // Done before anything is loaded, so that relative file names resolve inside the game folder.
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "actshow: no game folder at %s\n", dir.c_str());
        return 1;
    }
    settings_defaults();
    settings_start_values();
    // Set after the two settings calls, so these values stand over whatever those left.
    frame_step = 1;
    effects_on = 1;
    init_media();

    current_run.dungeon_no = 0;
    current_run.rules_version = 2;
    char why[400];
    if (!dungeon_data_load(0, dungeon_def_table[0].data_file, why, sizeof why)) {
        std::fprintf(stderr, "actshow: %s\n", why);
        return 1;
    }
    // The lists must exist before the player is added and the floor is built.
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    player_init(0);
    chara_list_add(player);
    chara_pext(player)->last_room = -1;
    floor_no = 3;
    // Seeded right before the floor is built, so the same floor comes out on every run. A random
    // draw slipped in between would change the layout and with it every scene.
    plat::mt_seed(11);
    floor_build(floor_recipe_of_run(floor_no));
    player->max_hp = player->hp = 900;
    player->max_mp = player->mp = 200;
    player->ability[ab_bright_map] = 1;
    player->ability[ab_inspect_monster] = 1;
    mark_seen();

    tas_init_lists();
    // The task lists must be set up first. The holder has no parent itself and comes before the
    // screen tasks because they are created under it.
    holder = tas_create(nullptr, &show_holder, tas_state_exempt, nullptr, 0);
    // Listed in the order a picture is built up, from clearing the screen to the flip that shows
    // it.
    for (const tas_class* c : {&tas_scr_clear, &tas_scr_base, &tas_scr_particle_b, &tas_scr_chara_obj,
                               &tas_scr_status, &tas_scr_enemy_status, &tas_scr_particle_f, &tas_scr_flip})
        tas_create(holder, c, tas_state_active, nullptr, 0);
    run_frames(30);

    for (const scene& s : scenes()) {
        bool want = wanted.empty();
        for (const std::string& w : wanted) want = want || w == s.name;
        if (!want) continue;
        // The last scene's monsters must go before start runs, or they could block the cells
        // open_line tests. The flag and counter below are also reset first, since an effect may
        // answer during start.
        clear_monsters();
        player->hp = player->max_hp;
        face(player, 0, 1);
        answered = false;
        seen_frames = 0;
        s.start();
        int hold_at = -1;
        bool held = false;
        // An effect that is over within its start still has its frame held.
        for (int i = 0; i < 1200; ++i) {
            // Once set, hold_at is never moved.
            if (hold_at < 0 && s.ready()) hold_at = i + s.after;
            // An answer ends the loop only if no hold is pending. Should dolls answer within its
            // start, the loop still runs to turn 8, holds that frame and leaves at turn 9. A scene
            // that never answers stops after 1200 turns.
            if (answered && (hold_at < 0 || held)) break;
            run_frames(1);
            if (!held && i == hold_at) {
                held = true;
                std::printf("hold %s\n", s.name);
                // Flushed so that a script reading through a pipe gets the line while the frame is
                // still on screen.
                std::fflush(stdout);
                // The frame stays in the window while nothing is presented.
                for (int k = 0; k < 20; ++k) {
                    if (plat::process_messages() != 0) return 0;
                    plat::sleep_ms(100);
                }
            }
        }
        // Gives what is still on screen a second or so of frames to play out before the next scene
        // frees the monsters.
        run_frames(60);
    }
    std::printf("done\n");
    // Keep this order: the kill, one more frame for the task system to act on it, and only then
    // the freeing of the lists.
    tas_kill(holder);
    tas_run_frame();
    tas_free_lists();
    media_end();
    return 0;
}
