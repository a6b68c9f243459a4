// Fights in the whole program, driven by keys from the title as a player
// drives it: the monster in front struck down (the log says so, experience
// rises), a monster striking the player, and the player's death with the
// game over that follows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/ability_def.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/task.h"
#include "fights/bot.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "screen/log_window.h"
#include "screen/overlays.h"
#include "support/root_run.h"

namespace {

using fighttest::direction_key;

class Game : public yptest::RootRun {
protected:
    void SetUp() override {
        RootRun::SetUp();
        plat::mt_seed(20261219u);
        frame(5);
        for (int i = 0; i < 6 && !dungeon_task; ++i) {
            press({'C'});
            frame(60);
        }
        ASSERT_NE(dungeon_task, nullptr) << "the selects never started a run";
        ASSERT_TRUE(run_until_input());
        pe = chara_pext(player);
    }
    bool run_until_input(int n = 1200) { return RootRun::run_until_input(n, 'C'); }
    // With YP_FIGHT_SHOTS naming a folder, the last shown frame is kept there.
    static void shot(const char* name) {
        if (const char* d = std::getenv("YP_FIGHT_SHOTS"))
            plat::test::save_last_frame_png((std::string(d) + "/" + name + ".png").c_str());
    }
    // Everything the log has shown and still holds this turn.
    std::string log_seen() const {
        const log_window* w = log_window_record(log_window_task);
        return w ? w->shown + w->pending : std::string();
    }
    // A free cell next to the player where a monster can stand and be
    // struck: one of the four straight neighbours.
    bool free_beside(int* dx, int* dy) const {
        static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : dirs) {
            const int x = player->x + d[0], y = player->y + d[1];
            if (cell_walkable(player, x, y) && !chara_at(x, y, nullptr)) {
                *dx = d[0];
                *dy = d[1];
                return true;
            }
        }
        return false;
    }
    // A monster put next to the player, facing it.
    chara* monster_beside(int species, int* dx, int* dy) {
        if (!free_beside(dx, dy)) return nullptr;
        chara* c = monster_new(species);
        c->x = player->x + *dx;
        c->y = player->y + *dy;
        chara_list_add(c);
        return c;
    }
    // A key pressed, then the game run until it asks again.
    bool key(int vk) {
        frame();  // let go for a frame first, so the press is a new one
        press({vk});
        return run_until_input();
    }
    static bool task_of_class_runs(const tas_class* cls) {
        const ptr_list* l = tas_active_list();
        for (int i = 0; i < list_count(l); ++i)
            if (static_cast<const tas_task*>(list_get(l, i))->cls == cls) return true;
        return false;
    }
    player_ext* pe = nullptr;
};

TEST_F(Game, ThePlayerStrikesDownTheMonsterInFront) {
    int dx, dy;
    chara* slime = monster_beside(1, &dx, &dy);
    ASSERT_NE(slime, nullptr);
    slime->ability[ab_sleep] = 50;  // it stays where it is until struck
    slime->hp = 1;
    const std::string name = chara_name(slime);
    const std::string plain = name.substr(2, name.size() - 4);  // without its colour marks
    // Face it: the arrow towards it turns the player and uses no step.
    ASSERT_TRUE(key(direction_key(dx, dy)));
    EXPECT_EQ(player->dir[0][0], dx);
    EXPECT_EQ(player->dir[0][1], dy);
    EXPECT_FALSE(slime->dead);
    const int exp0 = pe->exp;
    bool seen_dead = false;
    for (int blow = 0; blow < 30 && !seen_dead; ++blow) {
        frame();
        press({'C'});
        for (int f = 0; f < 400 && !dninput(); ++f) {
            if (slime && slime->dead) seen_dead = true;
            if (f == 4) shot("fight_blow");
            frame();
        }
        if (!seen_dead && chara_at(player->x + dx, player->y + dy, player) != slime) seen_dead = true;
        ASSERT_TRUE(run_until_input());
    }
    ASSERT_TRUE(seen_dead) << "thirty blows and it still stands";
    shot("fight_killed");
    EXPECT_EQ(chara_at(player->x + dx, player->y + dy, player), nullptr) << "the dead leave the floor";
    EXPECT_NE(log_seen().find(plain), std::string::npos) << log_seen();
    EXPECT_NE(log_seen().find("を倒した。"), std::string::npos) << log_seen();
    EXPECT_GT(pe->exp, exp0);
}

TEST_F(Game, AMonsterStrikesThePlayer) {
    int dx, dy;
    chara* m = monster_beside(1, &dx, &dy);
    ASSERT_NE(m, nullptr);
    m->hp = m->max_hp = 999;
    m->ability[ab_sleep] = 0;
    const int hp0 = player->hp = player->max_hp;
    bool hurt = false;
    for (int rest = 0; rest < 20 && !hurt; ++rest) {
        frame();
        press({'R'});
        for (int f = 0; f < 400 && !dninput(); ++f) {
            if (player->hp < hp0) hurt = true;
            frame();
        }
        if (player->hp < hp0) hurt = true;
        ASSERT_TRUE(run_until_input());
    }
    EXPECT_TRUE(hurt) << "twenty turns beside it and never struck";
    shot("fight_struck");
}

TEST_F(Game, ThePlayerFallsAndTheGameOverFollows) {
    int dx, dy;
    chara* brute = monster_beside(1, &dx, &dy);
    ASSERT_NE(brute, nullptr);
    brute->hp = brute->max_hp = 999;
    brute->strength = 999;
    brute->ability[ab_sleep] = 0;
    brute->ability[ab_sure_hit] = 1;
    player->hp = 1;
    bool game_over_shown = false;
    for (int rest = 0; rest < 20 && dungeon_task && !player->dead; ++rest) {
        frame();
        press({'R'});
        for (int f = 0; f < 400 && dungeon_task && !dninput() && !player->dead; ++f) frame();
    }
    ASSERT_TRUE(dungeon_task == nullptr || player->dead) << "never struck down";
    EXPECT_NE(log_seen().find("は倒れた。"), std::string::npos) << log_seen();
    // The bag question and the game over, then the run's end leaves the
    // dungeon for the score sheet.
    for (int f = 0; f < 3000 && dungeon_task; ++f) {
        if (task_of_class_runs(&tas_scr_gameover)) {
            if (!game_over_shown) {
                frame(90);
                shot("fight_game_over");
            }
            game_over_shown = true;
        }
        // The bag's list, if the player chose to look, is left with cancel.
        if (f % 60 == 59) press({task_of_class_runs(&tas_ctr_itemselect) ? 'X' : 'C'});
        frame();
    }
    EXPECT_TRUE(game_over_shown);
    EXPECT_EQ(dungeon_task, nullptr) << "the run ended";
}

}  // namespace
