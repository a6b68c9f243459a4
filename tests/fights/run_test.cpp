// Whole runs with fights, headless, played by keys: a recorded run in which
// the player fights plays back to the same world, and a soak of many turns
// on generated floors (and each dungeon's last floor) in every dungeon.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "data/dungeon_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "fights/bot.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "support/turn_world.h"

namespace {

using fighttest::fighting_key;

// What a playback must reproduce: every character's kind, cell, HP and MP,
// the player's experience, satiety and turn, the floor, the kills.
struct world_state {
    std::vector<std::tuple<int, int, int, int, int, int>> charas;  // species (-1 player), x, y, hp, mp, dead
    int exp = 0, satiety = 0, turn = 0, floor = 0, kills = 0;
    bool operator==(const world_state&) const = default;
};

int total_kills() {
    int n = 0;
    for (int k = 0; k < records_monster_kinds; ++k) n += kill_count[k];
    return n;
}

world_state state_now(int kills_before) {
    world_state s;
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        const monster_def* def = chara_species(c);
        s.charas.emplace_back(def ? def->id : -1, c->x, c->y, c->hp, c->mp, c->dead);
    }
    const player_ext* pe = chara_pext(player);
    s.exp = pe->exp;
    s.satiety = pe->satiety;
    s.turn = pe->turn;
    s.floor = floor_no;
    s.kills = total_kills() - kills_before;
    return s;
}

class FightRun : public turntest::TurnWorld {
protected:
    // Frames until the game asks for a key; a log that waits to page on is
    // paged with the decide key. False when it never asks (a hang) or the
    // run ended.
    bool until_input(int n = 3000) {
        for (int i = 0; i < n; ++i) {
            if (dninput()) return true;
            if (!dnormal()) return false;
            if (i % 60 == 59) {
                hold({'C'});
                frame();
                release();
            }
            frame();
        }
        return dninput() != nullptr;
    }
    // A key pressed anew: the input sees it let go for a frame first, as a
    // held key does not repeat most commands.
    bool key(int vk) {
        release();
        frame();
        if (!dninput()) return until_input();
        hold({vk});
        frame();
        release();
        return until_input();
    }
    // Leaves for the next floor from the waiting turn, as the stairs do.
    void next_floor() {
        floor_next(0);
        tas_send(dninput(), dnormal(), msg_closed_no_turn, nullptr, 0);
    }
};

TEST_F(FightRun, ARecordedRunWithFightsPlaysBackToTheSameWorld) {
    const int dungeon = 7, character = 3;
    plat::mt_seed(424242u);
    const int kills0 = total_kills();
    start_run(dungeon, character);
    ASSERT_TRUE(until_input());
    int hurt = 0;
    for (int k = 0; k < 150; ++k) {
        // Stop while the player still stands: this is about the fights.
        if (player->hp * 3 < player->max_hp) break;
        const int hp = player->hp;
        ASSERT_TRUE(key(fighting_key())) << "key " << k;
        if (player->hp < hp) ++hurt;
    }
    const world_state live = state_now(kills0);
    ASSERT_GT(live.kills, 0) << "a run with fights kills something";
    ASSERT_GT(hurt, 0) << "and is struck";
    const int recorded = rec_pos;
    end_run();

    const int kills1 = total_kills();
    start_playback(dungeon, character);
    for (int i = 0; i < 100000 && rec_pos < recorded; ++i) frame();
    ASSERT_TRUE(until_input());
    const world_state played = state_now(kills1);
    EXPECT_EQ(played.turn, live.turn);
    EXPECT_EQ(played.exp, live.exp);
    EXPECT_EQ(played.kills, live.kills);
    EXPECT_EQ(played.charas, live.charas);
    EXPECT_TRUE(played == live);
}

TEST_F(FightRun, SoakEveryDungeonFightsOnWithoutFault) {
    // Each dungeon: its first floors and its last, fighting every foe the
    // player meets. The player is kept alive and fed (that is the test's,
    // not the game's), so the fights go on.
    constexpr int turns_per_floor = 60;
    constexpr int floors = 6;
    int kills = 0, blows_taken = 0, turns = 0;
    for (int dungeon = 0; dungeon < dungeon_row_count; ++dungeon) {
        SCOPED_TRACE(dungeon);
        plat::mt_seed(1000u + static_cast<unsigned>(dungeon));
        const int kills0 = total_kills();
        start_run(dungeon, dungeon % 3, false);
        frame_step = 4;
        ASSERT_TRUE(until_input());
        for (int f = 0; f < floors + 1; ++f) {
            if (f == floors) {
                // The last floor, with its story monsters.
                if (last_floor < 2) break;
                floor_no = last_floor - 1;
            }
            if (f > 0) {
                next_floor();
                if (!until_input()) break;  // the dungeon was cleared, the run is over
            }
            for (int t = 0; t < turns_per_floor && dnormal(); ++t) {
                player_ext* pe = chara_pext(player);
                if (player->hp * 2 < player->max_hp) player->hp = player->max_hp;
                if (pe->satiety < 50) pe->satiety = 100;
                const int hp = player->hp;
                const int fl = floor_no;
                ASSERT_TRUE(key(fighting_key()) || !dnormal()) << "no answer on floor " << floor_no << " turn " << t;
                if (player && player->hp < hp) ++blows_taken;
                ++turns;
                if (floor_no != fl) break;  // down the stairs it found
            }
            if (!dnormal()) break;
        }
        kills += total_kills() - kills0;
        end_run();
        replay_free();
        current_run.replay_state = 0;
    }
    std::printf("soak: %d turns, %d kills, %d turns the player was struck\n", turns, kills, blows_taken);
    EXPECT_GT(kills, 0);
    EXPECT_GT(blows_taken, 0);
}

}  // namespace
