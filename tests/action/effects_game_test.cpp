// Status, stat and level effects in the whole program, driven by keys from
// the title as a player drives it: every grass whose effect is a status, a
// stat change, a heal, a cure or a change of the player, drunk through the
// dungeon menu, changes the player as its row says; a slime struck until it
// splits puts a second slime beside itself; a monster that has killed
// grows into the next of its family at the end of the turn. With
// YP_EFFECT_SHOTS naming a folder, the telling frames are kept there (and,
// in a real window on an X display, taken from the X server: see
// scripts/effect-shots.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/placement.h"
#include "dungeon/world/status.h"
#include "engine/ptr_list.h"
#include "engine/task.h"
#include "support/menu_keys.h"
#include "platform/platform.h"
#include "screen/log_window.h"
#include "support/root_run.h"

namespace {

using namespace itemtest;

class EffectGame : public yptest::RootRun {
protected:
    void SetUp() override {
        RootRun::SetUp();
        plat::mt_seed(20261221u);
        frame(5);
        for (int i = 0; i < 6 && !dungeon_task; ++i) {
            press({'C'});
            frame(60);
        }
        ASSERT_NE(dungeon_task, nullptr) << "the selects never started a run";
        ASSERT_TRUE(run_until_input());
        pe = chara_pext(player);
        // Nobody walks up meanwhile: the cases set out what they need.
        for (int i = list_count(chara_list) - 1; i >= 0; --i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (c != player) c->ability[ab_sleep] = 500;
        }
    }
    bool run_until_input(int n = 1200) { return RootRun::run_until_input(n, 'C'); }
    // The frame on screen now, kept as a picture when asked: from the
    // raster, and from the X server when the window is a real one.
    static void shot(const char* name) {
        const char* d = std::getenv("YP_EFFECT_SHOTS");
        if (!d) return;
        const std::string base = std::string(d) + "/" + name;
        plat::test::save_last_frame_png((base + "_raster.png").c_str());
        const char* drv = std::getenv("SDL_VIDEODRIVER");
        if (drv && std::string(drv) == "x11" && std::getenv("DISPLAY")) {
            const std::string cmd = "import -window root '" + base + ".png'";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
    }
    std::string log_seen() const {
        const log_window* w = log_window_record(log_window_task);
        return w ? w->shown + w->pending : std::string();
    }
    floor_object* into_bag(int kind) {
        floor_object* o = item_object_new(kind);
        list_append(bag_list, o);
        return o;
    }
    // The keys, each pressed anew; after the last, `frames` frames.
    void keys(const std::vector<int>& vks, int frames = 2) {
        for (int vk : vks) {
            frame();
            press({vk});
        }
        frame(frames);
    }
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
    chara* monster_beside(int species, int* dx, int* dy) {
        if (!free_beside(dx, dy)) return nullptr;
        chara* c = monster_new(species);
        c->x = player->x + *dx;
        c->y = player->y + *dy;
        chara_list_add(c);
        return c;
    }
    int count_of(int species) const {
        int n = 0;
        for (int i = 0; i < list_count(chara_list); ++i) {
            const monster_def* d = chara_species(static_cast<chara*>(list_get(chara_list, i)));
            if (d && d->id == species && !static_cast<chara*>(list_get(chara_list, i))->dead) ++n;
        }
        return n;
    }
    player_ext* pe = nullptr;
};

int direction_key_of(int dx, int dy) { return dx > 0 ? vk_right : dx < 0 ? vk_left : dy > 0 ? vk_down : vk_up; }

// The player at a known point before each grass: no statuses, stats and
// HP and MP where a change shows.
void baseline(chara* p) {
    player_clear_statuses();
    p->strength = 100;
    p->magic = 100;
    p->dexterity = 100;
    p->max_hp = 200;
    p->hp = 120;
    p->max_mp = 100;
    p->mp = 100;
}

TEST_F(EffectGame, EveryGrassDrunkChangesThePlayerAsItsRowSays) {
    const std::string me = chara_name(player);
    struct row {
        int kind;
        const char* line;  // after the player's name, "" for none checked
        std::function<bool(const chara*, const player_ext*)> changed;
    };
    auto timed = [](int status, int turns) {
        return [status, turns](const chara*, const player_ext* e) {
            const int v = e->timed_status[status];
            return v == turns || v == turns - 1;  // the turn's upkeep may have counted once
        };
    };
    const std::vector<row> rows = {
        {7, "は毒を受けた。", timed(ab_poison, 30)},
        {0, "の腕力が３下がった。", [](const chara* c, const player_ext*) { return c->strength == 97; }},
        {1, "の魔力が３下がった。", [](const chara* c, const player_ext*) { return c->magic == 97; }},
        {2, "の器用さが３下がった。", [](const chara* c, const player_ext*) { return c->dexterity == 97; }},
        {3, "の最大ＨＰが５下がった。", [](const chara* c, const player_ext*) { return c->max_hp == 195; }},
        {4, "の最大ＭＰが５下がった。", [](const chara* c, const player_ext*) { return c->max_mp == 95; }},
        {6, "", [](const chara* c, const player_ext*) { return c->hp == c->max_hp; }},
        {8, "は麻痺した。", timed(ab_paralysis, 10)},
        {9, "は眠った。", timed(ab_sleep, 4)},
        {10, "は混乱した。", timed(ab_confusion, 20)},
        {11, "は魅了された。", timed(ab_charm, 10)},
        {12, "は狂戦士化した。", timed(ab_berserk, 20)},
        {13, "のスキルは封印された。", timed(ab_skill_sealed, 50)},
        {14, "の能力は封印された。", timed(ab_ability_sealed, 50)},
        {16, "の状態異常は回復された。", [](const chara*, const player_ext* e) { return e->timed_status[ab_poison] == 0; }},
        {17, "は２回行動になった。", timed(ab_double_speed, 15)},
        {18, "は連鎖状態になった。", timed(ab_chain_any, 15)},
        {19, "は無敵状態になった。", timed(ab_invincible, 10)},
        {20, "は色々見えるようになった。",
         [](const chara*, const player_ext* e) {
             return e->timed_status[ab_see_invisible] == -1024 && e->timed_status[ab_sense_traps] == -1024;
         }},
        {21, "は透明になった。", timed(ab_invisible, 15)},
        {22, "は炎を反射するようになった。", timed(ab_reflect, 20)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.kind);
        baseline(player);
        if (r.kind == 16) {
            pe->timed_status[ab_poison] = 9;
            chara_recompute(player);
        }
        floor_object* g = into_bag(r.kind);
        const std::vector<int> k = bag_verb_keys(g, verb_drink);
        ASSERT_FALSE(k.empty());
        keys(k);
        EXPECT_TRUE(r.changed(player, pe));
        if (r.line[0]) {
            EXPECT_NE(log_seen().find(me + r.line), std::string::npos) << log_seen();
        }
        if (r.kind == 7) shot("effect_poison_grass");
        if (r.kind == 17) shot("effect_double_speed_grass");
        // Back to the waiting turn, whatever the status did meanwhile.
        player_clear_statuses();
        ASSERT_TRUE(run_until_input());
    }
}

TEST_F(EffectGame, MeatsEatenHealCureAndCurseAsTheirRowsSay) {
    const std::string me = chara_name(player);
    // The beholder's meat is the curse eye on the one who eats it: a worn
    // ring is cursed.
    floor_object* ring = into_bag(146);
    object_item(ring)->equipped = 1;
    equip_abilities_recount();
    baseline(player);
    keys(bag_verb_keys(into_bag(197), verb_eat));
    EXPECT_TRUE(item_has_ability(ring, ab_cursed));
    EXPECT_NE(log_seen().find("は呪われてしまった。"), std::string::npos) << log_seen();
    shot("effect_curse_eye_meat");
    ASSERT_TRUE(run_until_input());

    // The monkey's meat cures.
    baseline(player);
    pe->timed_status[ab_confusion] = 0;
    pe->timed_status[ab_poison] = 7;
    chara_recompute(player);
    keys(bag_verb_keys(into_bag(198), verb_eat));
    EXPECT_EQ(pe->timed_status[ab_poison], 0);
    EXPECT_NE(log_seen().find(me + "の状態異常は回復された。"), std::string::npos) << log_seen();
    ASSERT_TRUE(run_until_input());

    // The horse's meat heals 50; the roasts feed as well.
    baseline(player);
    keys(bag_verb_keys(into_bag(199), verb_eat));
    EXPECT_GE(player->hp, 170);
    ASSERT_TRUE(run_until_input());
    baseline(player);
    pe->satiety = 10;
    keys(bag_verb_keys(into_bag(209), verb_eat));
    EXPECT_GE(pe->satiety, 10 + 35 + 15 - 1) << "the roast's 35 and a meal's 15, less a turn's hunger";
    ASSERT_TRUE(run_until_input());
    baseline(player);
    player->mp = 0;
    keys(bag_verb_keys(into_bag(210), verb_eat));
    EXPECT_EQ(player->hp, player->max_hp);
    EXPECT_GE(pe->satiety, 99);
    EXPECT_EQ(player->mp, player->max_mp);
    ASSERT_TRUE(run_until_input());
}

TEST_F(EffectGame, TheGrassesOfForgettingAndWeaknessTakeFromThePlayer) {
    for (int& a : pe->base_ability) a = 0;
    pe->base_ability[ab_critical] = 2;
    chara_recompute(player);
    pe->skill_level[elem_fire] = 2;
    keys(bag_verb_keys(into_bag(23), verb_drink));
    EXPECT_EQ(pe->base_ability[ab_critical], 0) << "two of three passes found it";
    EXPECT_NE(log_seen().find("の能力を忘れてしまった。"), std::string::npos) << log_seen();
    ASSERT_TRUE(run_until_input());
    keys(bag_verb_keys(into_bag(24), verb_drink));
    EXPECT_EQ(pe->skill_level[elem_fire], 1);
    EXPECT_NE(log_seen().find("全てのスキルレベルが下がってしまった！"), std::string::npos) << log_seen();
    ASSERT_TRUE(run_until_input());
}

// The movement effects by keys: the warp grass lifts the player off and
// puts it down on a cell of a room; the traps scroll lays its traps around;
// the stairs scroll ends in the stairs' room.
TEST_F(EffectGame, TheWarpGrassAndTheTrapsAndStairsScrollsMoveThePlayerOrLayTraps) {
    for (int kind : {15, 81, 88}) item_def_table[kind].kind_known = 1;
    player->max_mp = player->mp = 200;  // reading costs MP
    keys(bag_verb_keys(into_bag(15), verb_drink));
    frame(8);
    EXPECT_GT(player->shift_px, 0) << "rising";
    shot("effect_warp_rising");
    ASSERT_TRUE(run_until_input());
    EXPECT_GE(room_at(player->x, player->y), 0);
    EXPECT_EQ(player->shift_px, 0);
    shot("effect_warp_landed");

    auto traps = [] {
        int n = 0;
        for (int i = 0; i < list_count(floor_object_list); ++i)
            n += object_trap(static_cast<floor_object*>(list_get(floor_object_list, i))) != nullptr;
        return n;
    };
    const int before = traps();
    const std::vector<int> read_keys = bag_verb_keys(into_bag(88), verb_read);
    ASSERT_FALSE(read_keys.empty());
    keys(read_keys, 20);
    shot("effect_traps_scroll_read");
    ASSERT_TRUE(run_until_input());
    EXPECT_GE(traps() - before, 10);
    EXPECT_LE(traps() - before, 20);

    const floor_object* stairs = nullptr;
    for (int i = 0; i < list_count(floor_object_list) && !stairs; ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (object_item_kind(o) == item_stairs || object_item_kind(o) == item_stairs_unused) stairs = o;
    }
    ASSERT_NE(stairs, nullptr);
    keys(bag_verb_keys(into_bag(81), verb_read));
    ASSERT_TRUE(run_until_input());
    const int room = room_at(stairs->x, stairs->y);
    if (room >= 0) {
        const struct room& r = room_table[room];
        EXPECT_GE(player->x, r.x1 - 1);
        EXPECT_LE(player->x, r.x2 + 1);
        EXPECT_GE(player->y, r.y1 - 1);
        EXPECT_LE(player->y, r.y2 + 1);
    }
    shot("effect_stairs_warp");
}

TEST_F(EffectGame, ASlimeStruckUntilItSplitsPutsASecondSlimeBesideItself) {
    int dx = 0, dy = 0;
    chara* slime = monster_beside(1, &dx, &dy);
    ASSERT_NE(slime, nullptr);
    slime->ability[ab_sleep] = 500;
    slime->max_hp = slime->hp = 999;
    const int before = count_of(1);
    frame();
    press({direction_key_of(dx, dy)});
    ASSERT_TRUE(run_until_input());
    bool split = false;
    for (int blow = 0; blow < 60 && !split; ++blow) {
        frame();
        press({'C'});
        for (int f = 0; f < 400 && !dninput(); ++f) {
            if (count_of(1) > before) {
                if (!split) shot("effect_split");
                split = true;
            }
            frame();
        }
        slime->hp = 999;
        ASSERT_TRUE(run_until_input());
    }
    ASSERT_TRUE(split) << "sixty blows and the slime never split";
}

TEST_F(EffectGame, AMonsterThatHasKilledGrowsIntoTheNextOfItsFamily) {
    int dx = 0, dy = 0;
    chara* m = monster_beside(1, &dx, &dy);
    ASSERT_NE(m, nullptr);
    m->ability[ab_sleep] = 500;
    const std::string old_name = chara_name(m);
    // As if it had just struck something down.
    chara_mext(m)->killed_one = 1;
    frame();
    press({'R'});
    bool grown = false;
    for (int f = 0; f < 400 && !grown; ++f) {
        grown = chara_species(m)->id == 2;
        if (!grown) frame();
    }
    ASSERT_TRUE(grown);
    frame(6);  // the rising arrows under way
    shot("effect_level_up");
    EXPECT_EQ(m->max_hp, monster_def_table[2].max_hp);
    EXPECT_NE(log_seen().find("はレベルが上がって"), std::string::npos) << log_seen();
    ASSERT_TRUE(run_until_input());
}

}  // namespace
