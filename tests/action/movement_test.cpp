// Movement effects on the small world: the pitfall, swapping places, the
// warps' rise and where they land, the knock-backs against walls,
// characters and water, the push's blow, burrowing, the wall line, the ice
// prison and the traps scroll, each with its draws in order and one answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/movement.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/task_registry.h"
#include "data/trap_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "support/action_world.h"
#include "support/draw_trace.h"

namespace {

using acttest::draw_reader;
using acttest::low_high;
using acttest::pairs;

// Reports an unknown name as a failure but still returns the null, since gtest's ASSERT macros
// cannot be used in a function with a return value.
const tas_class* cls(const char* name) {
    const tas_class* c = tas_class_by_name(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Most effects here run over many frames, so starting and finishing are separate steps. A test
// calls start, looks at the state on chosen frames and then calls finish for the one answer; an
// effect that answers at once has its reply as soon as start returns.
class Movement : public acttest::ActionWorld {
protected:
    void SetUp() override {
        ActionWorld::SetUp();
        se_on_before = se_on;
        // The sound checks read the last effect played, so sound is switched on whatever the
        // setting was. The -1 below keeps a sound from an earlier test from passing for this
        // one's.
        se_on = 1;
        sound_log.last_se = -1;
    }
    void TearDown() override {
        se_on = se_on_before;
        // Tests change the frame step, which is global, so it goes back to 1 here and cannot leak
        // into the next case.
        frame_step = 1;
        ActionWorld::TearDown();
    }
    // A fresh world for the next case of a table.
    void restart() {
        // The order matters: the old world goes first, then the lists that still refer to it, then
        // a new one is built. The floor has to be laid again afterwards, and a frame step set
        // before this call is lost.
        TearDown();
        monsters.clear();
        replies.clear();
        log_lines.clear();
        SetUp();
    }
    void start(const char* name, chara* attacker, chara* target, int p1 = 0, int p2 = 0) {
        replies.clear();
        // Frames are counted from the start of the effect, so the frame stored with a reply is the
        // effect's length.
        frame_no = 0;
        eff_start(parent, cls(name), attacker, target, nullptr, msg_effect_done, p1, p2);
    }
    // Runs until the answer and a few frames more: it came once, naming
    // the effect.
    void finish(int n = 600) {
        // The frames run after the answer would show a second one. A failed ASSERT leaves only
        // this helper and not the calling test.
        ASSERT_TRUE(run_until_reply(n));
        frame(4);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_TRUE(replies[0].had_sender);
    }
    // A straight east-west corridor of the given length with the player at
    // its west end; the rest is rock.
    void corridor(int length) {
        draw({std::string("p") + std::string(length - 1, '.')});
    }
    uint8_t se_on_before = 1;
};

// ---- the pitfall ----

TEST_F(Movement, APitfallDropsAMonsterToItsDeathAndDoesNothingOnTheLastFloor) {
    standard_floor();
    chara* m = monsters[0];
    // Any floor above the last will do: the pitfall acts here and is refused once floor_no equals
    // last_floor.
    floor_no = 3;
    last_floor = 10;
    start("tas_exe_eff_otosiana", player, m);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(m->sinking, 1);
    EXPECT_EQ(m->shift_dy, 1);
    // At 4 pixels a frame, 23 frames give 92, one step short of the 96 at which the fall ends.
    frame(23);
    EXPECT_EQ(m->shift_px, 92);
    EXPECT_TRUE(replies.empty());
    finish();
    EXPECT_EQ(replies[0].frame, 24) << "96 pixels at 4 a frame unit";
    EXPECT_EQ(m->dead, 1);
    EXPECT_EQ(m->sinking, 0);
    EXPECT_EQ(m->shift_px, 0);
    // The kill list may be null, which counts as no kills.
    EXPECT_EQ(chara_pext(player)->kills ? list_count(chara_pext(player)->kills) : 0, 0) << "nobody's kill";

    chara* other = monsters[1];
    floor_no = last_floor;
    log_lines.clear();
    start("tas_exe_eff_otosiana", player, other);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(other->sinking, 0);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], std::string("しかし罠は発動しなかった。"));
    // Longer than a whole fall of 24 frames, so a drop that began late, or a second answer, would
    // show.
    frame(40);
    EXPECT_EQ(other->dead, 0);
    EXPECT_EQ(replies.size(), 1u);
}

// ---- swapping places ----

TEST_F(Movement, SwappingPlacesExchangesTheCellsAndSettlesEach) {
    standard_floor();
    chara* m = monsters[1];  // in the corridor
    // Both cells are noted before the effect, which overwrites them.
    const int px = player->x, py = player->y, mx = m->x, my = m->y;
    draw_trace t;
    start("task_exe_eff_c_place", player, m);
    ASSERT_EQ(replies.size(), 1u);
    draw_reader r(t);
    // Two placements are drawn, one for each of the two, even though each cell has just been left
    // by the other.
    r.place();
    r.place();
    r.end();
    EXPECT_EQ(player->x, mx);
    EXPECT_EQ(player->y, my);
    EXPECT_EQ(m->x, px);
    EXPECT_EQ(m->y, py);
    EXPECT_EQ(sound_log.last_se, se_warp);
}

// ---- the warps ----

TEST_F(Movement, AWarpRisesSeventeenUpdatesAtAnyFrameStepThenLandsInARoom) {
    for (int step : {1, 2, 4}) {
        SCOPED_TRACE(step);
        restart();
        standard_floor();
        // Set after restart, which puts the step back to 1. The rise is counted in updates and not
        // in frame units, so all three steps must give the same length.
        frame_step = step;
        chara* m = monsters[1];
        start("tas_exe_eff_warp", player, m);
        EXPECT_EQ(sound_log.last_se, se_warp);
        EXPECT_EQ(m->shift_dy, -1);
        frame(16);
        EXPECT_TRUE(replies.empty());
        // The trace starts near the end of the rise, so its first draw is the room chosen for the
        // landing.
        draw_trace t;
        finish();
        EXPECT_EQ(replies[0].frame, 18) << "seventeen updates of rise, the landing on the next";
        EXPECT_EQ(m->shift_px, 0);
        EXPECT_EQ(room_at(m->x, m->y), 0) << "a random cell of a room";
        ASSERT_FALSE(t.draws.empty());
        EXPECT_EQ(t.draws[0].low, 0);
        EXPECT_EQ(t.draws[0].high, 11) << "a room drawn first";
    }
}

TEST_F(Movement, AKnockbackImmuneCharacterHopsInPlace) {
    standard_floor();
    chara* m = monsters[1];
    m->ability[ab_knockback_immune] = 1;
    const int x = m->x, y = m->y;
    start("tas_exe_eff_warp", player, m);
    int highest = 0;
    // The height is sampled on each frame because the hop ends where it began; the final offset
    // alone could not tell a hop from standing still.
    for (int i = 0; i < 17; ++i) {
        frame();
        highest = std::max(highest, m->shift_px);
    }
    EXPECT_EQ(m->shift_px, 0) << "up and back down over the seventeen updates";
    EXPECT_EQ(highest, 72);
    draw_trace t;
    finish();
    EXPECT_TRUE(t.draws.empty());
    EXPECT_EQ(sound_log.last_se, se_collide);
    EXPECT_EQ(m->x, x);
    EXPECT_EQ(m->y, y);
}

TEST_F(Movement, TheStairsWarpEndsInTheStairsRoomOrNearTheStairsOrWhereItWas) {
    // Stairs in the room: x, then y, then the placement, in the room.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        restart();
        standard_floor();
        seed_rules(seed);
        chara* m = monsters[1];
        floor_object* stairs = add_item(item_stairs, cx(2), cy(4));
        ASSERT_NE(stairs, nullptr);
        // Read after the floor is laid, since the room's bounds are the ranges expected for the
        // draws.
        const room& rm = room_table[0];
        start("tas_exe_eff_kaidanwarp", player, m);
        draw_trace t;
        finish();
        draw_reader r(t);
        const int x = r.step(rm.x1, rm.x2);
        const int y = r.step(rm.y1, rm.y2);
        r.place();
        r.end();
        EXPECT_EQ(room_at(m->x, m->y), 0);
        // The drawn cell is where the placement starts and not a promise. The monster may settle a
        // little way off, so up to four cells, counted along both axes, are allowed.
        EXPECT_LE(std::abs(m->x - x) + std::abs(m->y - y), 4);
    }
    // Stairs in the corridor: beside them; no stairs: where it was.
    restart();
    standard_floor();
    chara* m = monsters[0];
    add_item(item_stairs, cx(10), cy(4));
    start("tas_exe_eff_kaidanwarp", player, m);
    {
        draw_trace t;
        finish();
        // With the stairs outside a room no cell is drawn; the single draw is the placement, which
        // starts from the stairs' cell.
        EXPECT_EQ(pairs(t).size(), 1u);
        EXPECT_EQ(m->x, cx(10));
        EXPECT_EQ(m->y, cy(4));
    }
    while (list_count(floor_object_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
    const int x = m->x, y = m->y;
    start("tas_exe_eff_kaidanwarp", player, m);
    draw_trace t;
    finish();
    // Without stairs the monster still goes through a placement, now from its own cell, so one
    // draw is made though it does not move.
    EXPECT_EQ(pairs(t).size(), 1u);
    EXPECT_EQ(m->x, x);
    EXPECT_EQ(m->y, y);
}

// ---- knock-backs ----

struct knock_case {
    const char* what;
    std::vector<std::string> floor;  // 'P' the attacker, 'M' the target
    const char* cls;
    // The direction as a step in x and y from attacker to target. The pull takes the same 1, 0 as
    // the others and moves the target the opposite way.
    int p1, p2;
    int end_dx;       // cells the target ends east of where it started
    bool dies;
};

TEST_F(Movement, KnockBacksStopAtWallsAndCharactersAndCarryOverWater) {
    // The target starts in column 1 in the first four rows. The wall in column 5 stops it in
    // column 4 after three cells, and the monster in column 4 stops it in column 3 after two. The
    // six water cells end at column 8, so eight cells carry it to dry floor in column 9. The pull
    // goes from column 9 to 6, next to the attacker.
    const std::vector<knock_case> cases = {
        {"open floor: eight cells", {"PMRRRRRRRRRRRR"}, "tas_exe_eff_fukitobasi", 1, 0, 8, false},
        {"a wall three cells on", {"PMRRR#RRRR"}, "tas_exe_eff_fukitobasi", 1, 0, 3, false},
        {"another character", {"PMRRMRRRRR"}, "tas_exe_eff_fukitobasi", 1, 0, 2, false},
        {"over water, settled on the far side", {"PMR~~~~~~RRRR"}, "tas_exe_eff_fukitobasi", 1, 0, 8, false},
        {"the pull comes toward the attacker", {"RRRRRPRRRM"}, "tas_exe_eff_hikiyose", 1, 0, -3, false},
    };
    for (const knock_case& k : cases) {
        SCOPED_TRACE(k.what);
        restart();
        draw(k.floor);
        // The first M of the drawing is the target; a second one only stands in the way.
        chara* m = monsters[0];
        const int x0 = m->x;
        draw_trace t;
        start(k.cls, player, m, k.p1, k.p2);
        EXPECT_TRUE(replies.empty());
        finish();
        draw_reader r(t);
        // One placement for the whole flight, at its end: the cells passed on the way, water
        // included, are not settled on.
        r.place();
        r.end();
        EXPECT_EQ(m->x - x0, k.end_dx);
        EXPECT_EQ(terrain_at(m->x, m->y), ter_floor);
        EXPECT_EQ(sound_log.last_se, se_collide);
        EXPECT_EQ(m->dead, 0);
    }
}

TEST_F(Movement, AKnockBackMovesACellEveryFourFrameUnits) {
    for (int step : {1, 2, 4}) {
        SCOPED_TRACE(step);
        restart();
        draw({"PMRRRRRRRRRRRR"});
        frame_step = step;
        chara* m = monsters[0];
        const int x0 = m->x;
        start("tas_exe_eff_fukitobasi", player, m, 1, 0);
        EXPECT_EQ(m->shift_dx, 1);
        // A cell takes four frame units, so 4, 2 or 1 frames at steps 1, 2 and 4.
        const int per_cell = 4 / step;
        frame(per_cell);
        EXPECT_EQ(m->x, x0 + 1);
        EXPECT_EQ(m->shift_px, 0);
        finish();
        // Eight cells and one more frame to answer: 33 frames at step 1, 17 at step 2 and 9 at
        // step 4.
        EXPECT_EQ(replies[0].frame, 8 * per_cell + 1);
        EXPECT_EQ(m->x, x0 + 8);
    }
    // The player is carried by the view's scroll.
    restart();
    draw({"MPRRRRRRRRRR"});
    start("tas_exe_eff_fukitobasi", monsters[0], player, 1, 0);
    // The view moves against the direction of flight, so a player thrown east gives -1.
    EXPECT_EQ(current_run.view_dx, -1);
    frame(2);
    EXPECT_EQ(current_run.view_px, 32);
    finish();
    EXPECT_EQ(player->x, cx(9));
}

TEST_F(Movement, AFireCreatureBlownIntoWaterIsPutOutAndAnImmuneOneStays) {
    draw({"PMRR~~RRRR"});
    chara* m = monsters[0];
    // The eight cells would carry the target past the two water cells to dry floor in column 9,
    // yet it has to die.
    m->ability[ab_fire_body] = 1;
    draw_trace t;
    start("tas_exe_eff_fukitobasi", player, m, 1, 0);
    finish();
    EXPECT_EQ(m->dead, 1);
    EXPECT_EQ(sound_log.last_se, se_thunder);
    draw_reader r(t);
    r.place();  // the arrival's placement, lost or not
    r.end();

    restart();
    draw({"PMRRRRRR"});
    m = monsters[0];
    m->ability[ab_knockback_immune] = 1;
    const int x = m->x;
    start("tas_exe_eff_fukitobasi", player, m, 1, 0);
    finish();
    // An immune target still answers on the first frame and not within start, so the caller gets
    // its reply the same way as after a flight.
    EXPECT_EQ(replies[0].frame, 1);
    EXPECT_EQ(m->x, x);
    EXPECT_EQ(sound_log.last_se, se_collide);
}

TEST_F(Movement, APushStrikesFirstAndWhatItKillsDoesNotMove) {
    draw({"PMRRRRRRRRRR"});
    player->strength = 500;
    chara* m = monsters[0];
    // Enough HP to outlast the blow, so that the flight after it can be seen.
    m->hp = m->max_hp = 5000;
    const int x0 = m->x;
    {
        draw_trace t;
        start("tas_exe_eff_tukitobasi", player, m, 1, 0);
        // The blow falls within start. The trace already holds its one draw before any frame has
        // run.
        EXPECT_EQ(t.draws.size(), 1u) << "the blow's damage, before any move";
        EXPECT_LT(m->hp, 5000);
        EXPECT_EQ(sound_log.last_se, se_attack);
        EXPECT_TRUE(replies.empty());
        finish();
        EXPECT_EQ(m->x, x0 + 8);
    }
    restart();
    draw({"PMRRRRRRRRRR"});
    player->strength = 500;
    m = monsters[0];
    m->hp = 1;
    start("tas_exe_eff_tukitobasi", player, m, 1, 0);
    ASSERT_EQ(replies.size(), 1u) << "at once";
    EXPECT_EQ(m->dead, 1);
    EXPECT_EQ(m->x, cx(1));
    // An unhindered flight takes 33 frames, so 40 would show a dead target that still flew, or a
    // second answer.
    frame(40);
    EXPECT_EQ(replies.size(), 1u);
}

// ---- burrowing ----

TEST_F(Movement, BurrowingGoesTwoCellsOneOrNoneAndTheCellBetweenMayBeWall) {
    struct burrow_case {
        const char* what;
        std::vector<std::string> floor;
        int moved;
    };
    // The player stands in column 1 and tries two cells ahead first, then one. A wall in column 2
    // does not matter when column 3 is open; a monster in column 3 leaves column 2; with both
    // taken the player comes up where it went down.
    const std::vector<burrow_case> cases = {
        {"through a wall to the cell beyond", {"RP#RRR"}, 2},
        {"a monster two ahead, open one ahead", {"RPRMRR"}, 1},
        {"both blocked", {"RPM#RR"}, 0},
    };
    for (const burrow_case& k : cases) {
        SCOPED_TRACE(k.what);
        restart();
        draw(k.floor);
        const int x0 = player->x;
        start("tas_exe_eff_senpuku", player, player, 1, 0);
        EXPECT_EQ(player->sinking, 1);
        EXPECT_EQ(current_run.view_dx, -1);
        frame(16);
        // Sixteen frames at 6 pixels sink the player by 96, and only then does the travel begin.
        EXPECT_EQ(player->shift_px, 96) << "sunk";
        finish();
        EXPECT_EQ(player->x - x0, k.moved);
        EXPECT_EQ(player->sinking, 0);
        EXPECT_EQ(player->shift_px, 0);
        // Sixteen frames down, sixteen a cell, one to see it has arrived,
        // sixteen up.
        EXPECT_EQ(replies[0].frame, 16 + 16 * k.moved + 1 + 16);
    }
    // A monster burrows without moving the camera.
    restart();
    draw({"PRMRRR"});
    chara* m = monsters[0];
    start("tas_exe_eff_senpuku", m, m, 1, 0);
    finish();
    EXPECT_EQ(m->x, cx(4));
    // Both view fields must still be at rest, since only the player's own travel scrolls the view.
    EXPECT_EQ(current_run.view_px, 0);
    EXPECT_EQ(current_run.view_dx, 0);
}

// ---- the wall line ----

TEST_F(Movement, TheWallLineCarvesTenStraightCellsWithinTheInterior) {
    struct line_case {
        const char* what;
        int x;
        int dx, dy;
        int carved;
    };
    // The middle row starts four cells before the interior's edge, so the line stops after 4 of
    // its 10 cells.
    const std::vector<line_case> cases = {
        {"into rock", cx(5), 1, 0, 10},
        {"up to the interior's edge", play_x2 - 4, 1, 0, 4},
        {"a diagonal carves nothing", cx(5), 1, 1, 0},
    };
    for (const line_case& k : cases) {
        SCOPED_TRACE(k.what);
        restart();
        // The whole map becomes rock with a single corridor cell, so any other corridor cell found
        // later was carved by the effect.
        for (int x = 0; x < map_w; ++x)
            for (int y = 0; y < map_h; ++y) floor_map[x][y].terrain = ter_wall;
        floor_map[k.x][cy(2)].terrain = ter_corridor;
        player->x = k.x;
        player->y = cy(2);
        start("tas_exe_eff_breakwall", player, player, k.dx, k.dy);
        ASSERT_EQ(replies.size(), 1u);
        int carved = 0;
        // Counts the cells east of the start on its own row, and the next loop those on the
        // diagonal. The start cell is left out because it was a corridor before.
        for (int x = k.x + 1; x < map_w; ++x) carved += terrain_at(x, cy(2)) == ter_corridor;
        for (int i = 1; i < 12; ++i) carved += terrain_at(k.x + i, cy(2) + i) == ter_corridor;
        EXPECT_EQ(carved, k.carved);
        EXPECT_TRUE(terrain_is_wall(terrain_at(play_x2 + 1, cy(2))));
    }
}

// ---- the ice prison ----

TEST_F(Movement, TheIcePrisonStrikesOnceAtSixtyFiveThenGivesOneOfFiveStatuses) {
    standard_floor();
    chara* m = monsters[0];
    m->hp = m->max_hp = 5000;
    start("tas_exe_eff_ice_prison", player, m);
    // One frame short of the strike: nothing may have happened yet.
    frame(64);
    EXPECT_EQ(m->hp, 5000);
    EXPECT_TRUE(replies.empty());
    draw_trace t;
    frame();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_LT(m->hp, 5000);
    // The blow draws first and the status last, so there are at least two draws and the status is
    // read from the end.
    ASSERT_GE(t.draws.size(), 2u);
    EXPECT_EQ(pairs(t).back(), (low_high{0, 4})) << "the status last";
    // In the order of the draw, so a result of 2 means poison. Whichever is given must stand at 5.
    static const int statuses[5] = {ab_paralysis, ab_confusion, ab_poison, ab_skill_sealed, ab_ability_sealed};
    EXPECT_EQ(m->ability[statuses[t.draws.back().result]], 5);

    // Killed by the blow: the status is still drawn, last, but none is
    // given and nothing is said of it after the death.
    chara* weak = monsters[1];
    weak->hp = 1;
    // Cleared first, so anything found later can only have come from the effect.
    for (int id : statuses) weak->ability[id] = 0;
    replies.clear();
    start("tas_exe_eff_ice_prison", player, weak);
    frame(64);
    // Cleared just before the striking frame, so only lines from the blow onward are examined.
    log_lines.clear();
    draw_trace k;
    frame();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(weak->dead, 1);
    ASSERT_FALSE(k.draws.empty());
    EXPECT_EQ(pairs(k).back(), (low_high{0, 4}));
    for (int id : statuses) EXPECT_EQ(weak->ability[id], 0) << id;
    const std::string said = std::string(chara_name(weak)) + "は";
    // Searching backwards from position 0 matches only at the start of a line, so a line that
    // merely mentions the name further in is allowed.
    for (const std::string& line : log_lines) EXPECT_NE(line.rfind(said, 0), 0u) << line;
}

// ---- traps appear ----

TEST_F(Movement, TheTrapsScrollDrawsHowManyThenEachTrapsRowYAndX) {
    standard_floor();
    // In the corridor: the 3 x 3 square around the reader.
    player->x = cx(10);
    player->y = cy(3);
    log_lines.clear();
    draw_trace t;
    start("task_exe_eff_trap_sc_object", player, player);
    ASSERT_EQ(replies.size(), 1u);
    draw_reader r(t);
    // The draw of 0 to 10 is added to a base of ten, so a scroll makes 10 to 20 traps.
    const int n = r.step(0, 10) + 10;
    for (int i = 0; i < n; ++i) {
        // For each trap the kind is drawn by weight, then y before x, then the placement. Swapping
        // any two would change every later result for the same seed.
        r.step(1, trap_weight_total);
        r.step(player->y - 1, player->y + 1);
        r.step(player->x - 1, player->x + 1);
        r.place();
    }
    r.end();
    int traps = 0;
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, i));
        if (!object_trap(o)) continue;
        ++traps;
        EXPECT_TRUE(terrain_is_dry_floor(terrain_at(o->x, o->y)));
    }
    // The square has nine cells and at least ten traps are made, so drawn cells must repeat. All
    // the traps have to end up on the floor all the same, each on dry ground.
    EXPECT_EQ(traps, n);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], std::string("罠がたくさん出来てしまった。"));
}

}  // namespace
