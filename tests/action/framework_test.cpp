// The action framework on the small world: what eff_start decides before an
// effect runs, the wait, the two visibility boxes, the area tasks and the
// effects that wrap them, and the starters of actions and flights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "action/flights.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "support/action_world.h"

namespace {


// ---- a probe effect: notes each one made, answers as told ----
struct probe_made {
    // The class the task was really created with. Since the probes share their callbacks, this
    // pointer is what tells one from another.
    const tas_class* cls;
    eff_blob blob;
};
// Filled by probe_create in creation order and emptied by SetUp. A case that starts several
// effects and checks this count must clear it itself.
std::vector<probe_made> made;
// With at_create the reply arrives while eff_start is still running, so a test can check it on the
// next line. With at_update it comes on the first update, which lets a test see whether an area
// task waits for its effects.
enum class answer { at_create, at_update };
answer probe_answer = answer::at_create;

// The blob is copied before the reply goes out, because the fixture's parent kills what answers it
// and the record may not outlive that. Tests therefore look at the copy, not at the task.
void probe_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    made.push_back({t->cls, *b});
    if (probe_answer == answer::at_create) eff_reply(t, b);
}
// Field w0 serves as the "has answered" flag: the first update sets it and replies, later updates
// return early. A probe left alive by its parent thus still answers only once.
void probe_update(tas_task* t) {
    eff_blob* b = tas_rec<eff_blob>(t);
    if (probe_answer != answer::at_update || b->w0) return;
    b->w0 = 1;
    eff_reply(t, b);
}
// The record size must be that of eff_blob, since both callbacks read the task's record as one.
const tas_class probe = {kind_work, probe_create, probe_update, nullptr, nullptr, "test_probe_effect", sizeof(eff_blob)};
// An action that keeps its blob as the starter filled it and does nothing.
const tas_class probe_action = {kind_work, nullptr, nullptr, nullptr, nullptr, "test_probe_action", sizeof(act_blob)};
// Behaves exactly like probe but has its own address, so the big fire test can tell which class
// was started on the centre cell and which on the cells around it.
const tas_class probe_centre = {kind_work, probe_create, probe_update, nullptr, nullptr, "test_probe_centre",
                                sizeof(eff_blob)};
// Named as an effect a light wall lets through.
const tas_class probe_exempt = {kind_work, probe_create, probe_update, nullptr, nullptr, "tas_exe_eff_breakwall",
                                sizeof(eff_blob)};

// ---- every eff_start, as the framework sees it ----
struct start_seen {
    const tas_class* cls;
    const chara* attacker;
    const chara* target;
    const floor_object* extra;
    int reply, p1, p2;
};
// Every start passed to the trace, including nested ones: an effect that starts another effect
// leaves two entries, the outer one first.
std::vector<start_seen> starts;
// A plain function pointer, so only a lambda without captures can be put here. It is called from
// within the trace, which lets a test change the world while a walk over the characters is under
// way.
void (*on_start)() = nullptr;
// The start is recorded before the hook runs, so anything the hook causes is logged after the
// start that set it off.
void note_start(const tas_class* c, const chara* a, const chara* t, const floor_object* e, int r, int p1, int p2) {
    starts.push_back({c, a, t, e, r, p1, p2});
    if (on_start) on_start();
}

class Framework : public acttest::ActionWorld {
protected:
    // The base set-up runs first because it builds the world the rest relies on. The probe logs
    // and the answer mode are globals that outlive a test, so they are reset here rather than
    // trusted to be fresh.
    void SetUp() override {
        ActionWorld::SetUp();
        made.clear();
        starts.clear();
        probe_answer = answer::at_create;
        on_start = nullptr;
        eff_start_trace = note_start;
        standard_floor();
    }
    // The trace and the hook are unhooked before the base tears the world down, so nothing that
    // happens during the teardown is noted or calls back into a finished test.
    void TearDown() override {
        eff_start_trace = nullptr;
        on_start = nullptr;
        ActionWorld::TearDown();
    }
    int children() const { return list_count(parent->children); }
    // A 3 x 3 block of characters around (cx(4), cy(2)), the player at its
    // north-west corner; by cell, x outer, y inner.
    std::vector<chara*> fill_block() {
        // The standard monsters are only flagged dead and stay in the character list. Code that
        // walks the list without looking at the flag still meets them, which the explosion test
        // counts on.
        for (chara* m : monsters) m->dead = 1;
        std::vector<chara*> at;
        player->x = cx(3);
        player->y = cy(1);
        // The index of a cell is (dx + 1) * 3 + (dy + 1): the player at dx -1, dy -1 is at[0], and
        // the centre at dx 0, dy 0 is at[4]. Tests compare the order of starts with this order, so
        // the nesting of the loops matters.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                at.push_back(dx == -1 && dy == -1 ? player : add_monster(1, cx(4) + dx, cy(2) + dy));
        return at;
    }
    // The index is not checked, so assert on children() first. The pointer is good only until the
    // child is killed.
    tas_task* child(int i) const { return static_cast<tas_task*>(list_get(parent->children, i)); }
};

// ---- eff_start ----

TEST_F(Framework, EffectStartDecidesBeforeAnyTaskIsMade) {
    // The attacker is named by role because the characters are created afresh for each case, after
    // the table is built.
    enum who { none, by_player, by_monster };
    struct start_case {
        const char* what;
        int species;   // the target's species, -1 the player
        who attacker;
        bool dead, asleep, charmed;
        int light_wall;
        const tas_class* cls;
        // expected
        bool task_made, woken;
        // Checked for monster targets only; in the player's branch just the sleep value is
        // compared.
        int light_wall_after;
        bool keeper_hostile, sister_hostile, charm_kept;
    };
    const std::vector<start_case> cases = {
        {"a dead target gets its reply and is not woken", 1, by_player, true, true, false, 0, &probe,
         false, false, 0, false, false, false},
        {"a plain hit makes the effect", 1, by_player, false, false, false, 0, &probe,
         true, false, 0, false, false, false},
        {"a sleeper is woken, also behind a light wall, which takes a charge", 1, by_player, false, true, false, 2,
         &probe, false, true, 1, false, false, false},
        {"an exempt effect passes the light wall and keeps its charge", 1, by_monster, false, false, false, 2,
         &probe_exempt, true, false, 2, false, false, false},
        {"the player is never woken", -1, by_monster, false, true, false, 0, &probe,
         true, false, 0, false, false, false},
        {"the player's effect on the shopkeeper, even a kind one, angers him", mon_shopkeeper, by_player, false,
         false, false, 0, &probe, true, false, 0, true, false, false},
        {"and on the sister, her", mon_shop_sister, by_player, false, false, false, 0, &probe,
         true, false, 0, false, true, false},
        {"a monster's effect on the shopkeeper leaves him calm", mon_shopkeeper, by_monster, false, false, false, 0,
         &probe, true, false, 0, false, false, false},
        {"an effect with no source leaves him calm", mon_shopkeeper, none, false, false, false, 0, &probe,
         true, false, 0, false, false, false},
        {"the player breaks a charm", 1, by_player, false, false, true, 0, &probe,
         true, false, 0, false, false, false},
        {"but not a decoy's", mon_player_first + 2, by_player, false, false, true, 0, &probe,
         true, false, 0, false, false, true},
        {"a monster's effect keeps the charm", 1, by_monster, false, false, true, 0, &probe,
         true, false, 0, false, false, true},
        {"a light wall stops the effect of a source-less start too", 1, none, false, false, false, 1, &probe,
         false, false, 0, false, false, false},
    };
    // One start per case, all in the same world, so each pass clears what the last one left: the
    // logs, the shop's hostility flags, the two characters and the player's statuses.
    for (const start_case& c : cases) {
        SCOPED_TRACE(c.what);
        made.clear();
        replies.clear();
        shop_state.keeper_hostile = shop_state.sister_hostile = 0;
        chara* target = c.species < 0 ? player : add_monster(c.species, cx(3), cy(1));
        chara* other = add_monster(1, cx(2), cy(1));
        chara* attacker = c.attacker == by_player ? player : c.attacker == by_monster ? other : nullptr;
        if (target == player) {
            // The player's ability values are derived from the statuses in its extension, so those
            // are set first and chara_recompute carries them over. A monster's abilities are
            // written directly.
            chara_pext(player)->timed_status[ab_sleep] = c.asleep ? 3 : 0;
            chara_pext(player)->barrier_status[ab_light_wall] = c.light_wall;
            chara_recompute(player);
        } else {
            target->ability[ab_sleep] = c.asleep ? 3 : 0;
            target->ability[ab_light_wall] = c.light_wall;
        }
        target->ability[ab_charm] = c.charmed ? 5 : 0;
        target->dead = c.dead;
        target->woken = 0;
        eff_start(parent, c.cls, attacker, target, nullptr, msg_effect_done, 1, 0);
        // The probe answers in its creation and a refused start is answered by eff_start itself,
        // so either way exactly one reply is in by now. Checking it fatally protects the indexing
        // below.
        ASSERT_EQ(replies.size(), 1u) << "the reply comes inside eff_start";
        EXPECT_EQ(replies[0].type, msg_effect_done);
        // The sender tells the two kinds of reply apart: a probe that was made answers as itself,
        // while a refused start is answered with no sender.
        EXPECT_EQ(replies[0].had_sender, c.task_made);
        EXPECT_EQ(made.size(), c.task_made ? 1u : 0u);
        if (c.task_made) {
            EXPECT_EQ(made[0].blob.attacker, attacker);
            EXPECT_EQ(made[0].blob.target, target);
            EXPECT_EQ(made[0].blob.p1, 1);
            EXPECT_EQ(made[0].blob.reply, msg_effect_done);
        }
        if (target != player) {
            EXPECT_EQ(target->woken, c.woken ? 1 : 0);
            // Sleep is lost only by waking. The dead sleeper keeps its 3 turns because it is not
            // woken, while the sleeper behind the light wall drops to 0.
            EXPECT_EQ(target->ability[ab_sleep], c.asleep && !c.woken ? 3 : 0);
            EXPECT_EQ(target->ability[ab_light_wall], c.light_wall_after);
        } else {
            EXPECT_EQ(player->ability[ab_sleep], c.asleep ? 3 : 0);
        }
        EXPECT_EQ(shop_state.keeper_hostile, c.keeper_hostile ? 1 : 0);
        EXPECT_EQ(shop_state.sister_hostile, c.sister_hostile ? 1 : 0);
        if (c.charmed) {
            EXPECT_EQ(target->ability[ab_charm], c.charm_kept ? 5 : 0);
        }
        // Every case puts its characters on the same two cells, so the used ones are flagged dead
        // before the next pair arrives.
        target->dead = 1;  // out of the way of the next case
        other->dead = 1;
        // The player is the one target that is reused, so the dead flag just set is taken back and
        // its statuses are cleared, with a recompute to bring the abilities in line.
        if (target == player) {
            player->dead = 0;
            chara_pext(player)->barrier_status[ab_light_wall] = 0;
            chara_pext(player)->timed_status[ab_sleep] = 0;
            chara_recompute(player);
        }
    }
}

// The charges are set anew on each pass, so the passes are independent: from 2 charges the wall
// holds with sound 3 and no message, from 1 it breaks with sound 20 and one log line.
TEST_F(Framework, TheLastChargeOfALightWallShattersIt) {
    chara* m = monsters[0];
    for (int charges : {2, 1}) {
        SCOPED_TRACE(charges);
        m->ability[ab_light_wall] = charges;
        log_lines.clear();
        eff_start(parent, &probe, player, m, nullptr, msg_effect_done, 0, 0);
        EXPECT_EQ(sound_log.last_se, charges == 1 ? 20 : 3);
        EXPECT_EQ(log_lines.size(), charges == 1 ? 1u : 0u);
        if (charges == 1) {
            EXPECT_NE(log_lines[0].find("の光の壁は砕け散った。"), std::string::npos);
        }
    }
    // The player's charges are its barrier status.
    chara_pext(player)->barrier_status[ab_light_wall] = 1;
    chara_recompute(player);
    eff_start(parent, &probe, m, player, nullptr, msg_effect_done, 0, 0);
    // Both the stored status and the derived ability must reach 0. If only the ability were
    // lowered, the next recompute would bring the charge back.
    EXPECT_EQ(chara_pext(player)->barrier_status[ab_light_wall], 0);
    EXPECT_EQ(player->ability[ab_light_wall], 0);
    // Covers all three starts above, since the log is not cleared in between: even the charge that
    // breaks the wall still stops its effect.
    EXPECT_TRUE(made.empty());
}

TEST_F(Framework, AMonsterTeachesThePlayerItsSkillByAnyEffectButTheBlow) {
    chara* m = add_monster(98, cx(3), cy(1));  // its special skill can be mimicked
    // The test rests on species 98 having a skill that can be mimicked. Asserting it makes a
    // change in the monster data fail here, not as a puzzling mismatch below.
    ASSERT_TRUE(chara_is_mimicable_skill(chara_species(m)->special_skill));
    // The normal blow goes first, while the player has no mimicked skill yet; after the probe a
    // value of 0 could no longer show that the blow teaches nothing.
    eff_start(parent, &tas_exe_eff_normalat, m, player, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(chara_pext(player)->mimic_skill, 0);
    eff_start(parent, &probe, m, player, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(chara_pext(player)->mimic_skill, chara_species(m)->special_skill);
    // Cleared so that the start without an attacker, which has no species to learn from, can be
    // seen to leave it at 0.
    chara_pext(player)->mimic_skill = 0;
    eff_start(parent, &probe, nullptr, player, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(chara_pext(player)->mimic_skill, 0);
}

TEST_F(Framework, NoEffectClassAnswersAsAFinishedEffect) {
    eff_start(parent, nullptr, player, monsters[0], nullptr, msg_room_effect_done, 0, 0);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_room_effect_done);
    EXPECT_FALSE(replies[0].had_sender);
    // A missing target is handled like a missing class. The replies are not cleared, so the count
    // of 2 means that this start added exactly one.
    eff_start(parent, &probe, player, nullptr, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_TRUE(made.empty());
}

// ---- the wait ----

int stubborn_replies = 0;
// Counts messages of any type and never kills the sender, so a child that keeps answering shows up
// as a rising count.
void stubborn_message(tas_msg*) { ++stubborn_replies; }
const tas_class stubborn_parent = {kind_controller, nullptr, nullptr, nullptr, stubborn_message, "test_stubborn"};

TEST_F(Framework, AWaitAnswersAfterItsFrameUnitsThenEveryFrameUntilKilled) {
    struct wait_case {
        int frames, step;
        int answer_frame;  // 0: inside wait_start
    };
    // The wait counts down by frame_step and answers once nothing is left, so the frame is the
    // quotient rounded up: 5 at step 2 has covered 2, 4 and then 6, answering on frame 3. Zero and
    // negative lengths answer before wait_start returns.
    for (const wait_case& c : std::vector<wait_case>{{5, 1, 5}, {5, 2, 3}, {5, 4, 2}, {1, 4, 1}, {0, 1, 0},
                                                     {-3, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at step " << c.step);
        replies.clear();
        // Replies carry the frame number they came on, so restarting the count here makes that
        // number the length of the wait.
        frame_no = 0;
        frame_step = c.step;
        wait_start(parent, c.frames, msg_effect_done);
        if (c.answer_frame == 0) {
            ASSERT_EQ(replies.size(), 1u);
            // Even a wait of no length is a real task: its reply names a sender, unlike the reply
            // to a refused eff_start.
            EXPECT_TRUE(replies[0].had_sender);
            continue;
        }
        ASSERT_TRUE(run_until_reply(20));
        EXPECT_EQ(replies[0].frame, c.answer_frame);
        frame(3);
        EXPECT_EQ(replies.size(), 1u) << "killed on its answer";
    }
    // The step still holds the last case's value of 2 and must be 1 again for the frame count
    // below.
    frame_step = 1;
    stubborn_replies = 0;
    tas_task* p = tas_create(nullptr, &stubborn_parent, tas_state_exempt, nullptr, 0);
    wait_start(p, 2, msg_effect_done);
    frame(5);
    // A wait of 2 that nobody kills answers on frames 2, 3, 4 and 5. Whoever starts a wait has to
    // kill it on the first answer or be ready for repeats.
    EXPECT_EQ(stubborn_replies, 4) << "frames 2 to 5";
    tas_kill(p);
}

// ---- the two boxes ----

TEST_F(Framework, ViewDelayAndTheSightBoxFollowThePlayersRoomOrSquare) {
    // With every other room unused, the corridor cases at (40, 30) surely lie in no room and the
    // box is taken around the player's own square.
    for (auto& r : room_table) r.kind = room_unused;
    room_table[0] = {};
    room_table[0].kind = room_normal;
    room_table[0].x1 = 20;
    room_table[0].y1 = 15;
    room_table[0].x2 = 29;
    room_table[0].y2 = 22;
    struct box_case {
        const char* what;
        int px, py;  // the player
        int x, y;    // the cell asked about
        bool delay, sight;
    };
    // The delay box reaches 2 cells past the room or the player, the sight box 1. For the room
    // from (20, 15) to (29, 22), the cell (18, 13) is exactly 2 off on both axes: inside the
    // first, outside the second.
    const std::vector<box_case> cases = {
        {"inside the room", 22, 18, 25, 20, true, true},
        {"one off the room", 22, 18, 19, 14, true, true},
        {"two off the room", 22, 18, 18, 13, true, false},
        {"three off the room", 22, 18, 17, 13, false, false},
        {"three off on one axis", 22, 18, 32, 18, false, false},
        {"corridor, beside", 40, 30, 41, 29, true, true},
        {"corridor, two away", 40, 30, 42, 28, true, false},
        {"corridor, three away", 40, 30, 43, 30, false, false},
        {"corridor, three away on the other axis", 40, 30, 40, 27, false, false},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.what);
        player->x = c.px;
        player->y = c.py;
        EXPECT_EQ(view_delay(7, nullptr, c.x, c.y), c.delay ? 7 : 0);
        EXPECT_EQ(in_sight_box(c.x, c.y), c.sight);
        chara* m = monsters[0];
        m->x = c.x;
        m->y = c.y;
        // The cell (0, 0) lies outside the delay box in every case, so a result of 7 can only come
        // from the character's position.
        EXPECT_EQ(view_delay(7, m, 0, 0), c.delay ? 7 : 0) << "the character's cell counts";
    }
}

// ---- area tasks ----

TEST_F(Framework, TheBigFireReachesColumnByColumnSkipsItsSourceAndAnswersLast) {
    std::vector<chara*> at = fill_block();
    // Answering on the first update keeps the effects open past the creation but has them done
    // well before the pause, so the reply on frame 5 shows that the task waits for both.
    probe_answer = answer::at_update;
    bigfire_blob b{};
    b.x = cx(4);
    b.y = cy(2);
    b.attacker = player;
    b.centre = &probe_centre;
    b.other = &probe;
    const int se_before = sound_log.se_plays;
    tas_create(parent, &tas_exe_bigfire, tas_state_active, &b, sizeof b);
    EXPECT_EQ(sound_log.se_plays, se_before + 1);
    EXPECT_EQ(sound_log.last_se, 0);
    // Nine characters stand in the block and the attacker is left out, which leaves 8.
    ASSERT_EQ(starts.size(), 8u);
    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        // The skipped player is at[0], so the i-th start belongs to at[i + 1]. The centre, at[4],
        // is therefore start number 3 and the only one to get the centre class.
        EXPECT_EQ(starts[i].target, at[i + 1]);
        EXPECT_EQ(starts[i].attacker, player);
        EXPECT_EQ(starts[i].cls, i + 1 == 4 ? &probe_centre : &probe);
        EXPECT_EQ(starts[i].reply, msg_effect_done);
    }
    ASSERT_TRUE(run_until_reply(20));
    EXPECT_EQ(replies[0].type, msg_bigfire_done);
    EXPECT_EQ(replies[0].frame, 5) << "the pause is the last to end";
    // More frames than the pause itself, to catch a second answer from a task that was not
    // finished properly.
    frame(10);
    EXPECT_EQ(replies.size(), 1u);
}

TEST_F(Framework, AreaMagicTakesItsSourceToo) {
    std::vector<chara*> at = fill_block();
    areamagic_blob b{};
    b.x = cx(4);
    b.y = cy(2);
    b.attacker = player;
    b.effect = &probe;
    tas_create(parent, &tas_exe_areamagic, tas_state_active, &b, sizeof b);
    // Here the attacker is not skipped, so the starts match the block one to one from at[0] on.
    ASSERT_EQ(starts.size(), 9u);
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i].target, at[i]);
    ASSERT_TRUE(run_until_reply(20));
    EXPECT_EQ(replies[0].type, msg_areamagic_done);
    // The probes have all answered during the creation, yet the reply still comes on frame 5: the
    // pause alone holds it back.
    EXPECT_EQ(replies[0].frame, 5);
}

TEST_F(Framework, AnAreaFarFromThePlayerTakesNoTime) {
    // Everyone in the corridor far east of the room; the player stays inside.
    for (chara* m : monsters) m->dead = 1;
    // The room ends at column 7 and the target stands in column 20, far beyond the 2 cells of the
    // delay box. The pause is then 0 and the wait answers at once, so the whole task finishes
    // inside tas_create.
    draw({"############", "#RRPRRRR....................#", "############"});
    chara* m = add_monster(1, cx(20), cy(1));
    areamagic_blob b{};
    b.x = m->x;
    b.y = m->y;
    b.effect = &probe;
    tas_create(parent, &tas_exe_areamagic, tas_state_active, &b, sizeof b);
    ASSERT_EQ(replies.size(), 1u) << "answered inside its creation";
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(Framework, AnExplosionMarksItsCentreAndBlastsEveryoneWithinACellInTurnOrder) {
    std::vector<chara*> at = fill_block();
    // Two columns from the centre, so just out of reach. It shows that the blast covers one cell
    // in each direction and no more.
    chara* outside = add_monster(1, cx(6), cy(2));
    const bomb_blob b{cx(4), cy(2)};
    tas_create(parent, &tas_exe_bomb, tas_state_active, &b, sizeof b);
    EXPECT_EQ(sound_log.last_se, 14);
    // The mark is set on the character at the centre during the creation, whereas the blast
    // effects start only after the pause of 10 frames.
    EXPECT_EQ(at[4]->exploded, 1);
    EXPECT_EQ(at[0]->exploded, 0);
    EXPECT_TRUE(starts.empty()) << "the blast waits for its pause";
    ASSERT_TRUE(run_until_reply(20));
    EXPECT_EQ(replies[0].type, msg_bomb_done);
    EXPECT_EQ(replies[0].frame, 10);
    // Everyone within a cell, in turn order; the dead are asked too and
    // answered at once.
    std::vector<const chara*> expect;
    // The expected targets are built from the live character list because the blast follows its
    // order, not the cell order of the block. The dead flag is deliberately not tested.
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        if (std::abs(c->x - b.x) <= 1 && std::abs(c->y - b.y) <= 1) expect.push_back(c);
    }
    EXPECT_EQ(std::count(expect.begin(), expect.end(), outside), 0);
    std::vector<const chara*> blasted;
    for (const start_seen& s : starts) {
        EXPECT_EQ(s.cls, &tas_exe_eff_bombin);
        // An explosion passes no attacker on, not even to the effects it starts, so nothing in
        // eff_start that depends on a source applies to its victims.
        EXPECT_EQ(s.attacker, nullptr);
        EXPECT_EQ(s.reply, msg_room_effect_done);
        blasted.push_back(s.target);
    }
    EXPECT_EQ(blasted, expect);
    EXPECT_EQ(expect.size(), 10u) << "the block and the dead monster under it";
}

// Reading pinned: the blast walks the list by index and reads its length
// afresh, so a character that joins at the end of the list during the walk
// (a dark stalker let out by a death) is blasted too when it stands near.
TEST_F(Framework, ACharacterAddedToTheEndDuringTheBlastIsBlastedToo) {
    for (chara* m : monsters) m->dead = 1;
    chara* first = add_monster(1, cx(4), cy(2));
    // Static because the hook's lambda cannot capture. The assignment below resets it, since the
    // initialiser runs only once even if the test is repeated in one process.
    static chara* newcomer = nullptr;
    newcomer = nullptr;
    on_start = [] {
        // Only the first start adds a character. Without this guard each newcomer's own start
        // would append another one within reach, and the walk over the growing list would never
        // end.
        if (newcomer) return;
        newcomer = monster_new(1);
        newcomer->x = cx(5);
        newcomer->y = cy(2);
        list_append(chara_list, newcomer);
    };
    const bomb_blob b{cx(4), cy(2)};
    tas_create(parent, &tas_exe_bomb, tas_state_active, &b, sizeof b);
    ASSERT_TRUE(run_until_reply(20));
    ASSERT_NE(newcomer, nullptr);
    bool newcomer_blasted = false, first_blasted = false;
    // Only the presence of both targets matters here; the flags leave the order and any other
    // starts open.
    for (const start_seen& s : starts) {
        newcomer_blasted = newcomer_blasted || s.target == newcomer;
        first_blasted = first_blasted || s.target == first;
    }
    EXPECT_TRUE(first_blasted);
    EXPECT_TRUE(newcomer_blasted);
}

// ---- the effects that wrap an area task ----

TEST_F(Framework, WrapperEffectsAnswerWhenTheirAreaTaskIsDone) {
    struct wrap_case {
        const tas_class* cls;
        int frames;      // until the answer, in view
        int se;          // the sound at the start, -1 none (the recoveries': the heal's own)
        const tas_class* inner;  // the effect the area task starts
    };
    const std::vector<wrap_case> cases = {
        {&tas_exe_eff_bigfire, 5, 0, &tas_exe_eff_bigfire_other},
        {&tas_exe_eff_meet_arearecovery, 5, se_recovery, &tas_exe_eff_meet_recovery},
        {&tas_exe_eff_arearecovery, 5, se_recovery, &tas_exe_eff_recovery2},
        {&tas_exe_eff_bomb, 10, 14, &tas_exe_eff_bombin},
    };
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(c.cls->name);
        replies.clear();
        starts.clear();
        frame_no = 0;
        // A value no sound uses, so a wrapper that plays nothing cannot pass on the sound left by
        // the case before.
        sound_log.last_se = -1;
        // The big fire burns for real: each case starts with the monster whole.
        monsters[0]->dead = 0;
        monsters[0]->hp = monsters[0]->max_hp = 999;
        eff_start(parent, c.cls, player, player, nullptr, msg_effect_done, 0, 0);
        EXPECT_EQ(sound_log.last_se, c.se);
        EXPECT_TRUE(replies.empty());
        ASSERT_TRUE(run_until_reply(30));
        EXPECT_EQ(replies[0].type, msg_effect_done);
        EXPECT_TRUE(replies[0].had_sender);
        // The wrapper adds no time of its own: its answer comes on the frame its area task
        // finishes, 5 for the fire and the recoveries, 10 for the bomb.
        EXPECT_EQ(replies[0].frame, c.frames);
        // The monster beside the player is reached by the inner effect.
        bool inner = false;
        // The log also holds the wrapper's own start and those on other characters, so the pair of
        // class and target is searched for instead of read at a fixed index.
        for (const start_seen& s : starts) inner = inner || (s.cls == c.inner && s.target == monsters[0]);
        EXPECT_TRUE(inner);
        frame(12);
        EXPECT_EQ(replies.size(), 1u);
    }
}

// A parent that never kills what answers it: every effect and area task
// still answers once only (the wait alone goes on until it is killed).
TEST_F(Framework, AnEffectThatHasAnsweredAndLivesOnDoesNotAnswerAgain) {
    for (const tas_class* cls : {&tas_exe_eff_bigfire, &tas_exe_eff_arearecovery, &tas_exe_eff_meet_arearecovery,
                                 &tas_exe_eff_bomb, &tas_exe_eff_dropeatitem, &tas_exe_eff_gatheritem}) {
        SCOPED_TRACE(cls->name);
        stubborn_replies = 0;
        tas_task* p = tas_create(nullptr, &stubborn_parent, tas_state_exempt, nullptr, 0);
        // Laid anew for each class, so the eating effect finds something underfoot and cannot take
        // its quick way out.
        add_item(183, player->x, player->y);  // something to eat
        eff_start(p, cls, player, player, nullptr, msg_effect_done, 0, 0);
        // Well past the longest pause, which is 10 frames, so a repeated answer has time to show.
        frame(30);
        EXPECT_EQ(stubborn_replies, 1);
        tas_kill(p);
        frame(1);
    }
    // The area tasks on their own, too.
    for (int which = 0; which < 2; ++which) {
        stubborn_replies = 0;
        tas_task* p = tas_create(nullptr, &stubborn_parent, tas_state_exempt, nullptr, 0);
        // The blobs are zeroed first, so there is no attacker and the big fire has nobody to leave
        // out. With both of its classes set to the probe, every effect it starts answers at once.
        if (which == 0) {
            bigfire_blob b{};
            b.x = player->x;
            b.y = player->y;
            b.centre = b.other = &probe;
            tas_create(p, &tas_exe_bigfire, tas_state_active, &b, sizeof b);
        } else {
            areamagic_blob b{};
            b.x = player->x;
            b.y = player->y;
            b.effect = &probe;
            tas_create(p, &tas_exe_areamagic, tas_state_active, &b, sizeof b);
        }
        frame(30);
        EXPECT_EQ(stubborn_replies, 1) << which;
        tas_kill(p);
        frame(1);
    }
}

TEST_F(Framework, AnObjectBombBlowsUpWhereTheObjectLayAndTheObjectIsGone) {
    floor_object* o = add_item(5, monsters[0]->x, monsters[0]->y);
    const int count = list_count(floor_object_list);
    // Attacker and target are both the player, and the object comes in as the extra argument. Only
    // its cell can put the centre on the monster, as the two exploded marks below confirm.
    eff_start(parent, &tas_exe_eff_objectbomb, player, player, o, msg_effect_done, 0, 0);
    // The object leaves the floor during eff_start, before the pause has run, so its cell has to
    // be read before it is removed.
    EXPECT_EQ(list_count(floor_object_list), count - 1);
    EXPECT_EQ(monsters[0]->exploded, 1) << "the blast is centred on the object's cell";
    EXPECT_EQ(player->exploded, 0);
    ASSERT_TRUE(run_until_reply(30));
    EXPECT_EQ(replies[0].frame, 10);
}

TEST_F(Framework, GatheringMovesAnItemFromTheFloorToTheMonstersPack) {
    chara* m = monsters[0];
    monster_ext* me = chara_mext(m);
    floor_object* stairs = add_item(item_stairs, m->x, m->y);
    eff_start(parent, &tas_exe_eff_gatheritem, m, m, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(list_count(me->items), 0) << "special objects stay";
    // Taken off the list before it is freed, or the list would keep a dangling pointer. It also
    // has to go so that the grass is the only thing on this cell.
    list_remove_item(floor_object_list, stairs);
    floor_object_free(stairs);
    floor_object* grass = add_item(5, m->x, m->y);
    // One item is already in the pack, so the grass at index 1 shows that it was appended and not
    // put in front.
    floor_object* held = item_object_new(6);
    list_append(me->items, held);
    eff_start(parent, &tas_exe_eff_gatheritem, m, m, nullptr, msg_effect_done, 0, 0);
    ASSERT_EQ(list_count(me->items), 2);
    EXPECT_EQ(list_get(me->items, 1), grass) << "to the end of its pack";
    // Removal returns null for an item that is not in the list, which proves that the grass has
    // left the floor and is not held by both lists.
    EXPECT_EQ(list_remove_item(floor_object_list, grass), nullptr);
    // The player has no pack: nothing happens, the answer comes.
    floor_object* under = add_item(5, player->x, player->y);
    replies.clear();
    eff_start(parent, &tas_exe_eff_gatheritem, player, player, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(replies.size(), 1u);
    // This removal succeeds, so the item was still on the floor; it also unlinks the item, ready
    // for the free that follows.
    EXPECT_NE(list_remove_item(floor_object_list, under), nullptr);
    floor_object_free(under);
}

TEST_F(Framework, EatingWhatLiesUnderfoot) {
    chara* m = monsters[0];
    m->step = 1;
    // Set for step 1, the same sub-step the monster is given, since the facing is read from the
    // player's table at the eater's step. The expected p1 and p2 below are these two values.
    player->dir[1][0] = -1;
    player->dir[1][1] = 1;
    // Nothing there, or a trap: the answer at once.
    eff_start(parent, &tas_exe_eff_dropeatitem, m, m, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(replies.size(), 1u);
    // Bread and mana are only eaten up.
    for (int kind : {167, 172}) {
        replies.clear();
        add_item(kind, m->x, m->y);
        eff_start(parent, &tas_exe_eff_dropeatitem, m, m, nullptr, msg_effect_done, 0, 0);
        EXPECT_EQ(replies.size(), 1u);
        // The item is gone although it had no effect to work, and the single reply came within
        // eff_start.
        EXPECT_EQ(floor_object_at(m->x, m->y), nullptr);
    }
    // Anything else works on the eater as its use effect, facing the way the
    // player faces at the eater's sub-step.
    replies.clear();
    starts.clear();
    add_item(183, m->x, m->y);
    eff_start(parent, &tas_exe_eff_dropeatitem, m, m, nullptr, msg_effect_done, 0, 0);
    EXPECT_EQ(floor_object_at(m->x, m->y), nullptr);
    // Entry 0 is the eating effect itself and entry 1 the item's use effect that it starts.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_STREQ(starts[1].cls->name, item_def_table[183].effect_class);
    EXPECT_EQ(starts[1].target, m);
    EXPECT_EQ(starts[1].extra, nullptr);
    // The use effect reports to the eating effect with this message, and the eating effect then
    // answers the parent with msg_effect_done. The parent therefore sees one reply and never the
    // inner one.
    EXPECT_EQ(starts[1].reply, msg_action_done);
    EXPECT_EQ(starts[1].p1, -1);
    EXPECT_EQ(starts[1].p2, 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_effect_done);
    EXPECT_TRUE(replies[0].had_sender);
}

TEST_F(Framework, TheEnemyPanelHearsOfTheMonstersThePlayerCanInspect) {
    tas_task* t = parent;
    chara_pext(player)->base_ability[ab_inspect_monster] = 0;
    chara_recompute(player);
    eff_show_enemy_panel(t, player, monsters[0]);
    EXPECT_EQ(dungeon_count(msg_enemy_panel_show), 0);
    chara_pext(player)->base_ability[ab_inspect_monster] = 1;
    chara_recompute(player);
    // Five pairs are tried and only this one counts: the player must be the attacker and a monster
    // the target. The reversed pair, two monsters and either side null add nothing.
    eff_show_enemy_panel(t, player, monsters[0]);
    eff_show_enemy_panel(t, monsters[0], player);
    eff_show_enemy_panel(t, monsters[1], monsters[0]);
    eff_show_enemy_panel(t, player, nullptr);
    eff_show_enemy_panel(t, nullptr, monsters[0]);
    ASSERT_EQ(dungeon_count(msg_enemy_panel_show), 1);
    EXPECT_EQ(dungeon_seen.back().shown, monsters[0]);
}

// ---- starting actions and flights ----

TEST_F(Framework, StartersFillTheBlobsTheirActionsRead) {
    chara* m = monsters[0];
    act_start(parent, nullptr, nullptr, &probe);
    // Without an action class nothing is created, so the starter answers in the action's place;
    // otherwise whoever waits for the action would wait forever.
    ASSERT_EQ(replies.size(), 1u) << "no action: the answer at once";
    EXPECT_EQ(replies[0].type, msg_action_done);
    EXPECT_FALSE(replies[0].had_sender);
    EXPECT_EQ(children(), 0);

    // This action has no callbacks and so never replies, which keeps the child alive long enough
    // to read its blob.
    act_start(parent, m, &probe_action, &probe);
    ASSERT_EQ(children(), 1);
    const act_blob* b = tas_rec<act_blob>(child(0));
    EXPECT_EQ(b->actor, m);
    EXPECT_EQ(b->effect, &probe);
    EXPECT_EQ(b->target, nullptr);
    EXPECT_EQ(b->targets, nullptr);
    EXPECT_EQ(b->pending, 0);
    // The blob belongs to the task, so the child is killed only after the last check through b.
    tas_kill(child(0));

    struct arrow_case {
        int kind;
        const tas_class* cls;  // null: nothing made
    };
    const std::vector<arrow_case> arrows = {
        {160, &tas_exe_act_itemthrow},         {161, &tas_exe_act_itemthrow},
        {162, &tas_exe_act_itemthrow},         {163, &tas_exe_act_kantu_itemthrow},
        {164, &tas_exe_act_itemthrow},         {165, &tas_exe_act_firearrow_itemthrow},
        {166, nullptr},                        {item_stairs, nullptr},
    };
    // The range bonus of 2 is in place for the expected range of 24 in this loop; the monster's
    // plain throw further down gets 8.
    player->ability[ab_range_up] = 2;
    player->step = 1;
    player->dir[1][0] = 1;
    player->dir[1][1] = -1;
    for (const arrow_case& a : arrows) {
        SCOPED_TRACE(a.kind);
        floor_object* o = item_object_new(a.kind);
        act_shoot_arrow_start(parent, o, player);
        ASSERT_EQ(children(), a.cls ? 1 : 0);
        if (a.cls) {
            tas_task* t = child(0);
            EXPECT_EQ(t->cls, a.cls);
            // Flight tasks keep a larger record with the action blob inside it as b, so the record
            // has to be read as flight_rec first.
            const act_blob* s = &tas_rec<flight_rec>(t)->b;
            EXPECT_EQ(s->actor, player);
            EXPECT_EQ(s->item, o);
            EXPECT_EQ(s->flight.picture, 1806) << "facing up and right";
            EXPECT_EQ(s->range, 24);
            // An arrow whose table entry names no effect has a null effect pointer, which is
            // compared as an empty name.
            EXPECT_STREQ(s->effect ? s->effect->name : "", item_def_table[a.kind].effect_class);
            tas_kill(t);
        }
        // The starter does not take the item over: the flight only points to it, so the test frees
        // it after the task is killed.
        floor_object_free(o);
    }
    floor_object* grass = item_object_new(5);
    act_throw_item_start(parent, grass, m, 1234);
    ASSERT_EQ(children(), 1);
    const act_blob* t = &tas_rec<flight_rec>(child(0))->b;
    EXPECT_EQ(child(0)->cls, &tas_exe_act_itemthrow);
    EXPECT_EQ(t->actor, m);
    // A throw shows the picture it is handed, whereas the arrows above get theirs from the facing.
    EXPECT_EQ(t->flight.picture, 1234);
    EXPECT_EQ(t->range, 8);
    EXPECT_STREQ(t->effect->name, item_def_table[5].effect_class);
    tas_kill(child(0));
    floor_object_free(grass);
}

TEST_F(Framework, TheExemptTableNamesThirtyThreeClassesAllKnownToTheRegistry) {
    // Exemption goes by the class name, not by the address: probe_exempt is a different object
    // that merely carries a listed name, and it passes the light wall too. A misspelt name would
    // silently exempt nothing, so each one must be found in the registry.
    for (const char* n : barrier_exempt_names) {
        SCOPED_TRACE(n);
        const tas_class* c = tas_class_by_name(n);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(barrier_exempt(c));
    }
    EXPECT_FALSE(barrier_exempt(&tas_exe_eff_normalat));
    // A null class is a legal question and counts as not exempt.
    EXPECT_FALSE(barrier_exempt(nullptr));
}

}  // namespace
