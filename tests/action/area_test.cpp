// Area attacks on the small world: meteor showers and their meteors, the
// bombardment lines and the ring of explosions, the room attacks with
// their reflections, the blast of a room's items and the thunder bolt;
// their timing in view and out of it, and every draw in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "action/act.h"
#include "action/area.h"
#include "action/classes.h"
#include "data/ability_def.h"
#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "screen/flying.h"
#include "support/action_world.h"

namespace {

using acttest::draw_reader;
using acttest::low_high;
using acttest::pairs;

// One effect start as the trace hook reports it. The frame is -1 when no fixture clock is
// connected.
struct start_seen {
    const tas_class* cls;
    const chara* attacker;
    const chara* target;
    const floor_object* extra;
    int reply, p1, p2;
    int frame;
};
std::vector<start_seen> starts;
// Points at the fixture's frame_no while a test runs, so that the free functions below can stamp
// what they record without access to the fixture.
const int* frame_now = nullptr;
void note_start(const tas_class* c, const chara* a, const chara* t, const floor_object* e, int r, int p1, int p2) {
    starts.push_back({c, a, t, e, r, p1, p2, frame_now ? *frame_now : -1});
}

// Answers from inside its own creation, so frame counts measured with the probe consist of the
// attack's own pauses and no effect time.
void probe_create(tas_task* t) { eff_reply(t, tas_rec<eff_blob>(t)); }
const tas_class probe = {kind_work, probe_create, nullptr, nullptr, nullptr, "test_area_probe", sizeof(eff_blob)};

// A meteor that notes when it was made and lands after a number of frames.
std::vector<int> meteors_made;
// Read when a meteor is created; changing it later does not affect meteors already falling. SetUp
// puts it back to 3.
int meteor_frames = 3;
struct fake_meteor {
    act_blob b;
    int left;
};
void fake_meteor_create(tas_task* t) {
    meteors_made.push_back(frame_now ? *frame_now : -1);
    tas_rec<fake_meteor>(t)->left = meteor_frames;
}
// Counts down before testing, so with 3 the answer goes out on the third update. The test is for
// exactly 0, so a further update would take the count negative and not answer twice.
void fake_meteor_update(tas_task* t) {
    fake_meteor* m = tas_rec<fake_meteor>(t);
    if (--m->left == 0) tas_send(t, t->parent, msg_action_done, nullptr, 0);
}
const tas_class fake_meteor_class = {kind_work, fake_meteor_create, fake_meteor_update, nullptr, nullptr,
                                     "test_fake_meteor", sizeof(fake_meteor)};

// Fixture for all the area attacks. It connects the effect trace and the frame clock to the
// file-level vectors, and offers helpers to lay out a room and to look inside the running action
// task.
class Area : public acttest::ActionWorld {
protected:
    // The recording vectors live at file level and outlast a fixture, so they are emptied here;
    // otherwise one test would see the starts of the one before. The hooks go in last, after the
    // base has built its world.
    void SetUp() override {
        ActionWorld::SetUp();
        replies.clear();
        monsters.clear();
        log_lines.clear();
        frame_no = 0;
        starts.clear();
        meteors_made.clear();
        meteor_frames = 3;
        frame_now = &frame_no;
        eff_start_trace = note_start;
    }
    // The hooks are taken out before the base tears down. frame_now points into this object and
    // must not outlive it.
    void TearDown() override {
        eff_start_trace = nullptr;
        frame_now = nullptr;
        ActionWorld::TearDown();
    }
    // Restarts the world in the middle of a test, for loops over cases. Replies, starts and the
    // frame count begin again, and characters and rooms have to be set up anew, so pointers kept
    // from before must not be used.
    void fresh() {
        TearDown();
        SetUp();
    }
    // Writes the same direction into every entry of dir, so the facing is the same whichever entry
    // the code under test reads.
    static void face(chara* c, int dx, int dy) {
        c->step = 0;
        for (auto& d : c->dir) {
            d[0] = dx;
            d[1] = dy;
        }
    }
    // Null when the parent has no child or more than one. An action that has already answered and
    // gone therefore gives null, which is why the callers assert on the result before using it.
    tas_task* only_child() const {
        return list_count(parent->children) == 1 ? static_cast<tas_task*>(list_get(parent->children, 0)) : nullptr;
    }
    // The explosions under a task now, as (x, y).
    static std::vector<std::pair<int, int>> bombs_under(tas_task* a) {
        // Both explosion classes are gathered into one list in child order. Tasks already marked
        // dead can still be listed for a while and are skipped, and a null task gives an empty
        // list.
        std::vector<std::pair<int, int>> out;
        for (int i = 0; a && i < list_count(a->children); ++i) {
            tas_task* c = static_cast<tas_task*>(list_get(a->children, i));
            if (c->cls == &tas_exe_bomb && c->state != tas_state_dead) {
                const bomb_blob* b = tas_rec<bomb_blob>(c);
                out.emplace_back(b->x, b->y);
            }
            if (c->cls == &tas_exe_bigfire && c->state != tas_state_dead) {
                const bigfire_blob* b = static_cast<const bigfire_blob*>(c->data);
                out.emplace_back(b->x, b->y);
            }
        }
        return out;
    }
    // A room rectangle in the room table, every cell of it floor; the
    // player stands at its first cell unless moved.
    void room_of(int x1, int y1, int x2, int y2) {
        // Uses entry 0 of the room table and overwrites what was there. Both corners are
        // inclusive, so 20 to 29 is ten cells wide.
        room& r = room_table[0];
        r.kind = room_normal;
        r.x1 = x1;
        r.y1 = y1;
        r.x2 = x2;
        r.y2 = y2;
        for (int x = x1; x <= x2; ++x)
            for (int y = y1; y <= y2; ++y) floor_map[x][y].terrain = ter_floor;
        player->x = x1;
        player->y = y1;
    }
};

// ---- meteor showers ----

TEST_F(Area, AShowersSizeComesFromTheRoomOrTheBoss) {
    // One room size and the number of meteors expected for an attacker standing in it.
    struct size_case {
        const char* what;
        int w, h;  // 0: a corridor
        int meteors;
    };
    const std::vector<size_case> cases = {
        {"a corridor", 0, 0, 1},
        {"10 x 8", 10, 8, 9},
        {"20 x 14", 20, 14, 24},
        {"30 x 20, capped", 30, 20, 30},
        {"1 x 1", 1, 1, 1},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (c.w > 0) {
            // The -1 is there because room_of takes inclusive corners: 10 x 8 becomes x 20 to 29
            // and y 15 to 22.
            room_of(20, 15, 20 + c.w - 1, 15 + c.h - 1);
        } else {
            // The corridor case sets a single corridor cell and no room, then puts the player on
            // it.
            floor_map[30][30].terrain = ter_corridor;
            player->x = player->y = 30;
        }
        EXPECT_EQ(meteor_shower_size(player), c.meteors);
    }
    // The boss count takes only the species, so the room plays no part in it. Species 1 stands for
    // one without a count of its own and gets a single meteor.
    for (auto [species, n] : {std::pair{162, 12}, {167, 8}, {168, 25}, {172, 8}, {173, 10}, {1, 1}})
        EXPECT_EQ(boss_meteor_count(species), n) << species;
}

// Fake meteors with a fixed life of 3 frames stand in for the real ones, so the recorded creation
// frames show the shower's own spacing. The same nine-meteor room is then used far from the
// player, where spacing and closing pause both vanish.
TEST_F(Area, MeteorsStartTenFramesApartInViewAllAtOnceOutOfItAndTheShowerAnswersOnce) {
    room_of(20, 15, 29, 22);  // 10 x 8: nine meteors
    act_start(parent, player, &tas_exe_act_meteo, &fake_meteor_class);
    ASSERT_TRUE(run_until_reply(300));
    ASSERT_EQ(meteors_made.size(), 9u);
    // The nine meteors start at frames 0, 10, 20 and so on up to 80.
    for (size_t i = 0; i < meteors_made.size(); ++i) EXPECT_EQ(meteors_made[i], static_cast<int>(10 * i)) << i;
    // The last lands 3 frames after it starts; then the closing pause of 5.
    EXPECT_EQ(replies[0].frame, 80 + 3 + 5);
    // Runs on past the answer to show that no second one follows and that the shower has left the
    // parent.
    frame(20);
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(list_count(parent->children), 0);
    // A monster's shower far from the player: no pause at all.
    fresh();
    room_of(20, 15, 29, 22);
    room& far = room_table[1];
    // Copies the first room so that its kind and its rows 15 to 22 carry over; only the columns
    // are then moved to 50 to 59.
    far = room_table[0];
    far.x1 = 50;
    far.x2 = 59;
    for (int x = 50; x <= 59; ++x)
        for (int y = 15; y <= 22; ++y) floor_map[x][y].terrain = ter_floor;
    chara* m = add_monster(1, 55, 18);
    act_start(parent, m, &tas_exe_act_meteo, &fake_meteor_class);
    // Checked before any frame has run: nine entries, each with frame 0. The player is still at
    // (20, 15), thirty columns from this room.
    EXPECT_EQ(meteors_made, std::vector<int>(9, 0));
    ASSERT_TRUE(run_until_reply(10));
    EXPECT_EQ(replies[0].frame, 3);
}

// Reads the landing cell back from the recorded random draws instead of fixing it, then follows
// the fall from that cell. This ties the order of the draws, x before y, to the place where the
// fire appears.
TEST_F(Area, AMeteorDrawsItsCellXFirstFallsTenCellsAndBurstsThere) {
    struct fall_case {
        const char* what;
        const tas_class* cls;
        bool in_room;
        const tas_class* picture;
        int sx;  // the start is (x + sx, y - 10)
        const tas_class* centre;  // the big fire's centre class, null for the ice
    };
    const std::vector<fall_case> cases = {
        {"meteor in a room", &tas_exe_act_meteo_one, true, &tas_scr_flyobject_fire2, -10, &tas_exe_eff_bigfire_center},
        {"meteor in a corridor", &tas_exe_act_meteo_one, false, &tas_scr_flyobject_fire2, -10,
         &tas_exe_eff_bigfire_center},
        {"dark meteor", &tas_exe_act_darkmeteo_one, true, &tas_scr_flyobject_darkfire, -10,
         &tas_exe_eff_darkbigfire_center},
        {"dark meteor near the player", &tas_exe_act_darkmeteo2_one, true, &tas_scr_flyobject_darkfire, -10,
         &tas_exe_eff_darkbigfire_center},
        {"ice", &tas_exe_act_icemeteo_one, true, &tas_scr_flyobject_icemeteo, 0, nullptr},
    };
    for (const fall_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        room_of(20, 15, 29, 22);
        player->x = 24;
        player->y = 18;
        chara* a = add_monster(1, 22, 16);
        if (!c.in_room) {
            floor_map[40][30].terrain = ter_corridor;
            a->x = 40;
            a->y = 30;
        }
        seed_rules(9);
        // Made just before the action starts, so it holds the draws of the start alone.
        draw_trace tr;
        act_start(parent, a, c.cls, nullptr);
        tas_task* t = only_child();
        ASSERT_NE(t, nullptr);
        draw_reader r(tr);
        int x, y;
        // These two classes aim around the attacker, or over its whole room; the other two aim
        // around the player.
        if (c.cls == &tas_exe_act_meteo_one || c.cls == &tas_exe_act_darkmeteo_one) {
            if (c.in_room) {
                // One cell beyond the room on each side: columns 20 to 29 give 19 to 30, and rows
                // 15 to 22 give 14 to 23.
                x = r.step(19, 30);
                y = r.step(14, 23);
            } else {
                // In a corridor the area is the attacker's cell (40, 30) and its direct
                // neighbours.
                x = r.step(39, 41);
                y = r.step(29, 31);
            }
        } else {
            // Up to six columns and four rows from the player at (24, 18).
            x = r.step(18, 30);
            y = r.step(14, 22);
        }
        r.end();
        const act_blob& b = tas_rec<area_rec>(t)->b;
        // A fire meteor drawn for (25, 18) starts at (15, 8) and falls on the diagonal; the ice
        // starts straight above its cell.
        EXPECT_EQ(b.flight.cur_x, x + c.sx);
        EXPECT_EQ(b.flight.cur_y, y - 10);
        EXPECT_EQ(b.range, 10);
        ASSERT_EQ(list_count(t->children), 1);
        EXPECT_EQ(static_cast<tas_task*>(list_get(t->children, 0))->cls, c.picture);
        // Forty frames to fall at a frame step of 1, whether in view or not.
        frame(39);
        EXPECT_TRUE(bombs_under(t).empty());
        // Each cell takes four frames, so after 39 frames nine of the ten steps are done and one
        // is left.
        EXPECT_EQ(b.range, 1);
        EXPECT_EQ(b.flight.cur_x, x - (c.sx ? 1 : 0));
        EXPECT_EQ(b.flight.cur_y, y - 1);
        frame(1);
        // Where it lands is where its fire is; the ice and a fire out of view
        // are over (and gone) in that frame.
        if (c.centre && !c.in_room) {
            // Out of view the big fire is over in the frame it starts.
            ASSERT_EQ(replies.size(), 1u);
            EXPECT_EQ(replies[0].frame, 40);
        } else if (c.centre) {
            // In view the fire is burning on the drawn cell, and the meteor task stays paused
            // until the fire is over.
            ASSERT_EQ(bombs_under(t), (std::vector<std::pair<int, int>>{{x, y}}));
            // Child 0 is the flying picture checked above, so the fire is child 1.
            EXPECT_EQ(static_cast<const bigfire_blob*>(static_cast<tas_task*>(list_get(t->children, 1))->data)->centre,
                      c.centre);
            EXPECT_EQ(t->state, tas_state_paused);
            ASSERT_TRUE(run_until_reply(20));
        } else {
            ASSERT_EQ(replies.size(), 1u) << "the ice answers as it lands";
        }
        EXPECT_EQ(replies[0].type, msg_action_done);
    }
}

// Steers each meteor onto a chosen cell and reads the draws made on landing. Thirty seeds are run
// against a monster, the caster and an empty cell; only the monster may cause draws or lose HP.
TEST_F(Area, TheIceMeteorHurtsWhomItLandsOnThenDrawsItsStatusNeverHurtingItsCaster) {
    room_of(20, 15, 29, 22);
    player->x = 24;
    player->y = 18;
    // High HP keeps the characters standing through all the seeds.
    player->max_hp = player->hp = 900;
    chara* caster = add_monster(1, 22, 16);
    chara* m = add_monster(1, 26, 19);
    m->max_hp = m->hp = 900;
    struct land_case {
        const char* what;
        chara* on;  // who stands where it lands, null: nobody
    };
    // The order matters: the result of the status draw is compared with the index in this array.
    static const int statuses[5] = {ab_paralysis, ab_confusion, ab_poison, ab_skill_sealed, ab_ability_sealed};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        for (const land_case& c : {land_case{"a monster", m}, land_case{"the caster", caster},
                                   land_case{"nobody", nullptr}}) {
            SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
            replies.clear();
            act_start(parent, caster, &tas_exe_act_icemeteo_one, nullptr);
            tas_task* t = only_child();
            ASSERT_NE(t, nullptr);
            act_blob& b = tas_rec<area_rec>(t)->b;
            const int lx = c.on ? c.on->x : 28, ly = c.on ? c.on->y : 21;
            // Overwrites the start position chosen by the action. The ice falls straight down for
            // ten cells, so starting ten rows above (lx, ly) makes it land exactly there.
            b.flight.cur_x = lx;
            b.flight.cur_y = ly - 10;
            // Clears what an earlier seed left, so a status found afterwards comes from this
            // landing.
            for (int s : statuses) m->ability[s] = 0;
            const int hp = m->hp, caster_hp = caster->hp;
            // Seeded after the action has made its starting draws, so the trace below holds only
            // those of the fall and the landing.
            seed_rules(seed);
            draw_trace tr;
            ASSERT_TRUE(run_until_reply(60));
            draw_reader r(tr);
            if (c.on == m) {
                // The upper bound of the damage is taken from the trace itself; only the lower
                // bound 0 and the place of this draw are fixed here.
                r.step(0, tr.draws.empty() ? 0 : tr.draws[0].high);  // the damage
                // Eleven equally likely results, of which 0 to 4 pick a status and 5 to 10 leave
                // the target without one.
                const int pick = r.step(0, 10);
                // The damage draw starts at 0, so unchanged HP is accepted as well.
                EXPECT_LT(m->hp, hp + 1);
                for (int k = 0; k < 5; ++k) EXPECT_EQ(m->ability[statuses[k]] != 0, pick == k) << k;
                m->hp = 900;
            }
            // For the caster and the empty cell no step was read, so this demands that the landing
            // drew nothing at all.
            r.end();
            EXPECT_EQ(caster->hp, caster_hp);
        }
    }
}

// ---- bombardment lines and the ring ----

TEST_F(Area, ABombardmentWalksBackOffTheScreenThenBlastsEveryTwoCellsAcrossIt) {
    // The boss shares row 30 with the player, so the line runs along x without a draw for the
    // axis. The explosions are then collected frame by frame and compared with the full line.
    room_of(30, 24, 50, 36);
    player->x = 40;
    player->y = 30;
    player->max_hp = player->hp = 900;
    player->ability[ab_blast_immune] = 1;
    chara* boss = add_monster(1, 35, 30);
    boss->ability[ab_blast_immune] = 1;
    draw_trace tr;
    act_start(parent, boss, &tas_exe_act_bakuenken, nullptr);
    tas_task* t = only_child();
    ASSERT_NE(t, nullptr);
    draw_reader r(tr);
    // The x draw, three columns either side of the player, is made but not needed for a line along
    // x; the y draw decides the row.
    r.step(37, 43);
    const int y = r.step(28, 32);
    r.end();  // straight along x: no axis draw
    // Six columns left of the player at 40, where the first explosion falls.
    EXPECT_EQ(tas_rec<area_rec>(t)->b.point_x, 34);
    std::vector<std::pair<int, int>> seen;
    for (int f = 0; f < 200 && replies.empty(); ++f) {
        frame();
        if (!replies.empty()) break;  // the action is gone
        // An explosion lasts several frames, so each cell is kept only at its first sighting; the
        // vector then gives the order of the blasts.
        for (auto p : bombs_under(t))
            if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
        // With f counted from 0, 31 frames have run by now, one short of the blade's 32.
        if (f == 30) {
            EXPECT_TRUE(seen.empty()) << "the blade shows for 32 frame units first";
        }
    }
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{34, y}, {36, y}, {38, y}, {40, y}, {42, y}, {44, y}}));
    // Off both axes: one more draw, which keeps one axis.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        replies.clear();
        // The boss now differs from the player in both column and row, so neither axis is given
        // and a draw has to choose.
        boss->x = 34;
        boss->y = 27;
        seed_rules(seed);
        draw_trace tr2;
        act_start(parent, boss, &tas_exe_act_anenken, nullptr);
        tas_task* a = only_child();
        ASSERT_NE(a, nullptr);
        draw_reader r2(tr2);
        r2.step(38, 42);
        r2.step(28, 32);
        const int axis = r2.step(0, 1);
        r2.end();
        const act_blob& b = tas_rec<area_rec>(a)->b;
        // A draw of 1 sends the line along x, 0 along y; one of the two steps is always 0, so the
        // line is never diagonal.
        EXPECT_EQ(b.line_dx, axis == 1 ? 1 : 0);
        EXPECT_EQ(b.line_dy, axis == 1 ? 0 : 1);
        ASSERT_TRUE(run_until_reply(300));
    }
}

// Follows the counter of remaining waves to find the frame of each ring, then checks the total
// time and the blasts on the actor's own cell.
TEST_F(Area, TheRingPutsEightExplosionsOnTheActorThenRingsOutToSixCells) {
    room_of(25, 20, 45, 35);
    player->x = 35;
    player->y = 28;
    player->ability[ab_blast_immune] = 1;
    chara* boss = add_monster(1, 34, 27);
    boss->ability[ab_blast_immune] = 1;
    act_start(parent, boss, &tas_exe_act_bomb_chain, nullptr);
    tas_task* t = only_child();
    ASSERT_NE(t, nullptr);
    // Taken before any frame has run: the first ring is already there when the action has started.
    std::vector<std::pair<int, int>> first = bombs_under(t);
    const std::vector<std::pair<int, int>> eight_on_actor(8, {34, 27});
    EXPECT_EQ(first, eight_on_actor);
    // Begins with 0 for that first ring, which happens before the loop can watch the counter
    // change.
    std::vector<int> wave_frames{0};
    int waves = tas_rec<area_rec>(t)->b.waves;
    EXPECT_EQ(waves, 6);
    for (int f = 0; f < 300 && replies.empty(); ++f) {
        frame();
        if (!replies.empty()) break;  // the action is gone
        // Each change of the counter marks one ring. Six remain after the start, five frames
        // apart, so the last comes at frame 30.
        if (tas_rec<area_rec>(t)->b.waves != waves) wave_frames.push_back(frame_no);
        waves = tas_rec<area_rec>(t)->b.waves;
    }
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(wave_frames, (std::vector<int>{0, 5, 10, 15, 20, 25, 30}));
    // Each explosion waits 10 frames before its blast; the last wave's end,
    // then the closing pause of 5.
    EXPECT_EQ(replies[0].frame, 30 + 10 + 5);
    // The actor's own cell is blasted by the eight of the first ring.
    int on_boss = 0;
    for (const start_seen& s : starts) on_boss += s.cls == &tas_exe_eff_bombin && s.target == boss;
    // A lower bound, since a blast from a later ring that reaches the boss would be counted too.
    EXPECT_GE(on_boss, 8);

    // A ring with no actor has no centre: it answers at once instead of
    // waiting for explosions that never come.
    fresh();
    act_start(parent, nullptr, &tas_exe_act_bomb_chain, nullptr);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_action_done);
}

// ---- room attacks ----

TEST_F(Area, ARoomAttackServesItsTargetsLastFirstWithAPauseAndTurnsOnReflectors) {
    // Characters are placed in the drawing's coordinates, which cx and cy turn into floor cells.
    draw({"##########", "#RRRRRRRR#", "#RPRRRRRR#", "#RRRRRRRR#", "##########", "..........."});
    chara* a = add_monster(1, cx(4), cy(1));
    chara* b = add_monster(1, cx(6), cy(3));
    chara* outside = add_monster(1, cx(3), cy(5));  // below the wall: outside the room box
    chara* keeper = add_monster(mon_shopkeeper, cx(7), cy(2));
    (void)outside;
    face(player, 1, 0);
    act_start(parent, player, &tas_exe_act_roomatack, &probe);
    ASSERT_TRUE(run_until_reply(200));
    ASSERT_EQ(starts.size(), 2u);
    // List order, then served from its end.
    std::vector<const chara*> listed;
    // The expected order is read from chara_list, so the test does not assume where add_monster
    // inserts.
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        if (c == a || c == b) listed.push_back(c);
    }
    EXPECT_EQ(starts[0].target, listed[1]);
    EXPECT_EQ(starts[1].target, listed[0]);
    EXPECT_EQ(starts[0].p1, 1) << "the actor's facing";
    EXPECT_EQ(starts[0].reply, msg_room_effect_done);
    EXPECT_EQ(starts[0].frame, 0);
    EXPECT_EQ(starts[1].frame, 10);
    // Ten frames of pause after each of the two targets, then the closing five: 25 in all.
    EXPECT_EQ(replies[0].frame, 10 + 10 + 5);
    // Two reflectors: the caster takes it twice.
    starts.clear();
    replies.clear();
    frame_no = 0;
    // Both earlier targets now reflect, so each sends the attack back at whoever casts it.
    a->ability[ab_reflect] = b->ability[ab_reflect] = 1;
    sound_log.last_se = -1;
    chara* caster = add_monster(1, cx(2), cy(1));
    // Put to sleep beforehand so that waking can be seen. The probe does not touch the status, so
    // its clearing below is not the probe's doing.
    caster->ability[ab_sleep] = 4;
    act_start(parent, caster, &tas_exe_act_roomatack, &probe);
    ASSERT_TRUE(run_until_reply(200));
    int on_caster = 0;
    for (const start_seen& s : starts) on_caster += s.target == caster;
    EXPECT_EQ(on_caster, 2);
    EXPECT_EQ(caster->ability[ab_sleep], 0);
    EXPECT_EQ(sound_log.last_se, se_reflect);
    // The keeper at peace was never among them; once hostile, it is.
    EXPECT_EQ(std::count_if(starts.begin(), starts.end(), [&](const start_seen& s) { return s.target == keeper; }), 0);
}

// Runs each attack class once by the player and once by a monster, and notes whether the actor and
// the player were among the targets. The plain attack spares its actor, the second class spares
// the player whoever casts it, and the third spares neither.
TEST_F(Area, WhomEachRoomAttackSpares) {
    struct spare_case {
        const tas_class* cls;
        bool by_monster;
        bool hits_actor, hits_player;
    };
    const std::vector<spare_case> cases = {
        {&tas_exe_act_roomatack, false, false, false},
        {&tas_exe_act_roomatack, true, false, true},
        {&tas_exe_act_nomychara_roomatack, false, false, false},
        {&tas_exe_act_nomychara_roomatack, true, true, false},
        {&tas_exe_act_hakai_sc_roomatack, false, true, true},
        {&tas_exe_act_hakai_sc_roomatack, true, true, true},
    };
    for (const spare_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cls->name << (c.by_monster ? " by a monster" : " by the player"));
        fresh();
        standard_floor();
        chara* m = monsters[0];
        // When the player casts, actor and player are the same character, so both expectations in
        // such a row agree.
        chara* actor = c.by_monster ? m : player;
        act_start(parent, actor, c.cls, &probe);
        ASSERT_TRUE(run_until_reply(200));
        bool actor_hit = false, player_hit = false;
        for (const start_seen& s : starts) {
            actor_hit = actor_hit || s.target == actor;
            player_hit = player_hit || s.target == player;
        }
        EXPECT_EQ(actor_hit, c.hits_actor);
        EXPECT_EQ(player_hit, c.hits_player);
    }
    // Nobody to reach: only the final pause.
    fresh();
    // The player is alone here and this class spares its actor, so the target list is empty and
    // only the closing five frames pass.
    draw({"#####", "#RPR#", "#####"});
    act_start(parent, player, &tas_exe_act_roomatack, &probe);
    ASSERT_TRUE(run_until_reply(50));
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(replies[0].frame, 5);
}

// The item travels as the extra object of the effect while the target is the reader. The first run
// uses the probe to see order and arguments, the second the real effect to see the light wall.
TEST_F(Area, TheRoomsItemsAreEachAimedAtTheReaderAndALightWallCostsACharge) {
    draw({"#######", "#RRRRR#", "#RPRRR#", "#RRRRR#", "#######", "......."});
    floor_object* a = add_item(6, cx(1), cy(1));
    floor_object* b = add_item(20, cx(5), cy(3));
    add_item(212, cx(4), cy(1));  // the stairs are never blown up
    add_item(6, cx(3), cy(5));    // outside the room box
    face(player, 0, 1);
    act_start(parent, player, &tas_exe_act_room_object, &probe);
    ASSERT_TRUE(run_until_reply(200));
    ASSERT_EQ(starts.size(), 2u);
    // Item b was added after a and is served before it, from the end of the list as with the
    // characters.
    EXPECT_EQ(starts[0].extra, b);
    EXPECT_EQ(starts[1].extra, a);
    for (const start_seen& s : starts) {
        EXPECT_EQ(s.target, player);
        EXPECT_EQ(s.attacker, player);
        // The actor faces (0, 1), and p2 carries the second part of that direction.
        EXPECT_EQ(s.p2, 1);
    }
    // The real scroll's effect behind a light wall: one charge per item,
    // and the items stay where they lie.
    starts.clear();
    replies.clear();
    chara_pext(player)->barrier_status[ab_light_wall] = 5;
    // The charges were written straight into the record, so the derived state has to be recomputed
    // before the attack.
    chara_recompute(player);
    const int objects = list_count(floor_object_list);
    act_start(parent, player, &tas_exe_act_room_object, &tas_exe_eff_objectbomb);
    ASSERT_TRUE(run_until_reply(200));
    // Two items in the room, so 5 - 2 = 3 charges remain.
    EXPECT_EQ(chara_pext(player)->barrier_status[ab_light_wall], 3);
    EXPECT_EQ(list_count(floor_object_list), objects);
}

// ---- the thunder bolt ----

TEST_F(Area, TheThunderReachesEveryoneUpToTheWallOverWaterAndShowsEvenWhenItHitsNobody) {
    draw({"##############", "#P..w~w......#", "##############"});
    chara* a = add_monster(1, cx(3), cy(1));
    chara* b = add_monster(1, cx(5), cy(1));  // on the water
    chara* c = add_monster(1, cx(11), cy(1));
    face(player, 1, 0);
    sound_log.last_se = -1;
    act_start(parent, player, &tas_exe_act_thunder, &probe);
    EXPECT_EQ(sound_log.last_se, se_thunder);
    ASSERT_TRUE(run_until_reply(50));
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].target, a);
    EXPECT_EQ(starts[1].target, b);
    EXPECT_EQ(starts[2].target, c);
    EXPECT_EQ(starts[0].reply, msg_effect_done);
    EXPECT_EQ(starts[0].p1, 1);
    // Three targets and still only five frames: unlike the room attack, the bolt adds no pause for
    // each target.
    EXPECT_EQ(replies[0].frame, 5);
    // Straight into the wall beside the actor.
    starts.clear();
    replies.clear();
    // Column 0 is wall and the player stands in column 1, so the first step is already blocked.
    face(player, -1, 0);
    // Reset so that the check below proves a new sound and not the one left from the first bolt.
    sound_log.last_se = -1;
    act_start(parent, player, &tas_exe_act_thunder, &probe);
    EXPECT_EQ(sound_log.last_se, se_thunder);
    ASSERT_TRUE(run_until_reply(50));
    EXPECT_TRUE(starts.empty());
    // With no facing, nothing is walked and it still ends.
    replies.clear();
    face(player, 0, 0);
    act_start(parent, player, &tas_exe_act_thunder, &probe);
    ASSERT_TRUE(run_until_reply(50));
}

}  // namespace
