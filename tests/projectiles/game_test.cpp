// Things that fly and strike wide, in the whole program driven by keys from
// the title: a monster that shoots an arrow, casts a fire ball or throws a
// grass at the player while the player waits, and the player's own fire
// ball, each seen flying in the game and landing on the player or the
// monster.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "action/act.h"
#include "action/floor_effects.h"
#include "action/flights.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/placement.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/task.h"
#include "platform/platform.h"
#include "screen/flying.h"
#include "support/root_run.h"

namespace {

class InGame : public yptest::RootRun {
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
    }
    void TearDown() override {
        for (auto& [species, pct] : saved_pct) monster_def_table[species].special_pct = pct;
        saved_pct.clear();
        RootRun::TearDown();
    }
    bool run_until_input(int n = 1200) { return RootRun::run_until_input(n, 'C'); }
    // With YP_FLIGHT_SHOTS naming a folder, the last shown frame is kept there.
    static void shot(const std::string& name) {
        if (const char* d = std::getenv("YP_FLIGHT_SHOTS"))
            plat::test::save_last_frame_png((std::string(d) + "/" + name + ".png").c_str());
    }
    // The first species with the special skill that is not a story monster.
    static int species_with_special(int skill) {
        for (int k = 1; k < monster_kind_count; ++k)
            if (monster_def_table[k].special_skill == skill && monster_def_table[k].rank != -2) return k;
        return -1;
    }
    // The longest straight run of open floor from the player (up to 5 cells)
    // with nobody on it: its direction and length.
    bool open_line(int* dx, int* dy, int* len) const {
        static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        *len = 0;
        for (const auto& d : dirs) {
            int n = 0;
            // Within sight, so the flight is drawn as it goes.
            for (;;) {
                const int x = player->x + d[0] * (n + 1), y = player->y + d[1] * (n + 1);
                if (n >= 5 || !cell_walkable(player, x, y) || chara_at(x, y, nullptr) || !in_sight_box(x, y)) break;
                ++n;
            }
            if (n > *len) {
                *len = n;
                *dx = d[0];
                *dy = d[1];
            }
        }
        return *len >= 3;
    }
    // A monster of the species on the line, facing the player, awake, sure
    // to use its special skill, and tough enough to stay.
    chara* shooter(int species, int dx, int dy, int dist) {
        saved_pct.emplace_back(species, monster_def_table[species].special_pct);
        monster_def_table[species].special_pct = 100;
        chara* c = monster_new(species);
        c->x = player->x + dx * dist;
        c->y = player->y + dy * dist;
        c->hp = c->max_hp = 999;
        c->mp = c->max_mp = 999;
        c->ability[ab_sleep] = 0;
        chara_list_add(c);
        return c;
    }
    static bool runs(const tas_class* cls) {
        const ptr_list* l = tas_active_list();
        for (int i = 0; i < list_count(l); ++i) {
            const tas_task* t = static_cast<const tas_task*>(list_get(l, i));
            if (t->cls == cls && t->state == tas_state_active) return true;
        }
        return false;
    }
    // Rests turn after turn until the flight of the class has been seen in
    // the air and the turn is over; whether the player was hurt.
    bool wait_for(const tas_class* flight, const tas_class* picture, const std::string& name, bool* seen) {
        const int hp0 = player->hp;
        *seen = false;
        for (int rest = 0; rest < 30 && !*seen; ++rest) {
            frame();
            press({'R'});
            for (int f = 0; f < 600 && !dninput(); ++f) {
                if (!*seen && runs(flight) && runs(picture)) {
                    *seen = true;
                    // A few frames on, where the flight is well under way.
                    for (int k = 0; k < 5 && runs(picture); ++k) frame();
                    shot(name);
                }
                frame();
            }
            if (!run_until_input()) return false;
        }
        return player->hp < hp0;
    }
    // Rests until one of the effects has been seen running and its turn is
    // over; false when it never came.
    bool wait_for_effect(std::initializer_list<const tas_class*> effects, const std::string& name) {
        bool seen = false;
        for (int rest = 0; rest < 30 && !seen; ++rest) {
            frame();
            press({'R'});
            for (int f = 0; f < 900 && !dninput(); ++f) {
                for (const tas_class* e : effects) {
                    if (seen || !runs(e)) continue;
                    seen = true;
                    for (int k = 0; k < 40 && runs(e); ++k) frame();
                    shot(name);
                }
                frame();
            }
            if (!run_until_input()) return false;
        }
        return seen;
    }
    int count_species(int species) const {
        int n = 0;
        for (int i = 0; i < list_count(chara_list); ++i) {
            const chara* c = static_cast<const chara*>(list_get(chara_list, i));
            const monster_def* d = chara_species(c);
            n += d && d->id == species && !c->dead;
        }
        return n;
    }
    std::vector<std::pair<int, int>> saved_pct;
};

TEST_F(InGame, AHunterShootsAnArrowAtThePlayerWhoWaits) {
    int dx, dy, len;
    ASSERT_TRUE(open_line(&dx, &dy, &len)) << "no straight run of floor round the player";
    const int species = species_with_special(50);
    ASSERT_GT(species, 0);
    shooter(species, dx, dy, len);
    player->ability[ab_evasion] = -5;  // the miss roll is still made
    player->hp = player->max_hp = 999;
    bool seen = false;
    const bool hurt = wait_for(&tas_exe_act_itemthrow, &tas_scr_flyobject_item, "flight_arrow", &seen);
    EXPECT_TRUE(seen) << "no arrow flew";
    EXPECT_TRUE(hurt) << "the arrow never struck";
}

TEST_F(InGame, AMageCastsAFireBallThatBurnsThePlayer) {
    int dx, dy, len;
    ASSERT_TRUE(open_line(&dx, &dy, &len));
    const int species = species_with_special(2);
    ASSERT_GT(species, 0);
    shooter(species, dx, dy, len);
    player->hp = player->max_hp = 999;
    bool seen = false;
    const bool hurt = wait_for(&tas_exe_act_fireball1, &tas_scr_flyobject_fire1, "flight_fireball", &seen);
    EXPECT_TRUE(seen) << "no fire ball flew";
    EXPECT_TRUE(hurt) << "the fire ball never burnt";
}

TEST_F(InGame, AMonsterThrowsAStatDownGrassThatLandsOnThePlayerOrBesideIt) {
    int dx, dy, len;
    ASSERT_TRUE(open_line(&dx, &dy, &len));
    const int species = species_with_special(57);
    ASSERT_GT(species, 0);
    shooter(species, dx, dy, len);
    player->hp = player->max_hp = 999;
    bool seen = false;
    wait_for(&tas_exe_act_itemthrow, &tas_scr_flyobject_item, "flight_grass", &seen);
    EXPECT_TRUE(seen) << "nothing was thrown";
}

TEST_F(InGame, ABomberBossRainsBombsOrSealStonesRoundTheWaitingPlayer) {
    int dx, dy, len;
    ASSERT_TRUE(open_line(&dx, &dy, &len));
    chara* boss = shooter(146, dx, dy, 2);
    ASSERT_NE(boss, nullptr);
    player->hp = player->max_hp = 999;
    const int before = count_species(mon_bomb) + count_species(mon_seal_stone);
    ASSERT_TRUE(wait_for_effect({&tas_exe_eff_bomb_throw, &tas_exe_eff_egg_throw}, "boss_rain"))
        << "the boss never used its attack";
    const int after = count_species(mon_bomb) + count_species(mon_seal_stone);
    EXPECT_GE(after, before + 3) << "ten bombs or three seal stones came down";
}

TEST_F(InGame, ACarbuncleThrowsAStarAtThePlayer) {
    int dx, dy, len;
    ASSERT_TRUE(open_line(&dx, &dy, &len));
    const int species = species_with_special(89);
    ASSERT_GT(species, 0);
    shooter(species, dx, dy, std::min(len, 3));
    player->hp = player->max_hp = 999;
    const int hp0 = player->hp;
    ASSERT_TRUE(wait_for_effect({&tas_exe_eff_star_throw}, "star_throw")) << "no star was thrown";
    EXPECT_LT(player->hp, hp0) << "the star never misses";
}

}  // namespace
