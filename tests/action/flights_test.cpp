// Flights on the small world: projectiles and their one reflection, the
// magic arrow, thrown items and arrows with their miss rolls, catchers and
// drops, the piercing and the fire arrow, the monsters' shots and throws,
// the wall-breaking spell and the fire barn, and the arc throw with its
// cone. Each flight is followed cell by cell, frame by frame, draw by draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "action/flights.h"
#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "screen/flying.h"
#include "screen/particles.h"
#include "support/action_world.h"

namespace {

using acttest::draw_reader;
using acttest::pairs;
using acttest::low_high;

// ---- what the flights start ----

struct start_seen {
    // One effect start as the hook saw it, kept in the order of the starts.
    const tas_class* cls;
    const chara* attacker;
    const chara* target;
    // The cases read p1 as the horizontal way of the blow: 1 for a flight to the right, -1 for one
    // that was turned back to the left, 0 for an arc from above.
    int reply, p1, p2;
    int frame;
};
// These live outside the fixture because the hook is a plain function and has no fixture to reach
// into.
std::vector<start_seen> starts;
const int* frame_now = nullptr;
// Stamps the start with the current frame number, or -1 while no counter is set.
void note_start(const tas_class* c, const chara* a, const chara* t, const floor_object*, int r, int p1, int p2) {
    starts.push_back({c, a, t, r, p1, p2, frame_now ? *frame_now : -1});
}

// 薬草: a grass whose hit does nothing here (its effect is still to come).
constexpr int herb = 6;

// An effect that does nothing and answers at once.
void probe_create(tas_task* t) { eff_reply(t, tas_rec<eff_blob>(t)); }
// A flight started with act_start can be given its effect, and this one adds no damage and no
// draws of its own. Its record size must be that of eff_blob, because the create function reads
// the record as one and answers through it.
const tas_class probe = {kind_work, probe_create, nullptr, nullptr, nullptr, "test_flight_probe", sizeof(eff_blob)};

// A flight is judged by what it leaves behind: the effects in starts, its answer in replies, its
// draws in a draw_trace and the objects on the floor. Cases with several rows call TearDown and
// SetUp themselves to get a new world for each row, so the two must undo each other.
class Flights : public acttest::ActionWorld {
protected:
    void SetUp() override {
        ActionWorld::SetUp();
        // Cases that start the world afresh within one test begin clean.
        replies.clear();
        monsters.clear();
        log_lines.clear();
        dungeon_seen.clear();
        // Frame numbers in the cases count from the start of a round, so a restarted world must
        // begin at 0 again.
        frame_no = 0;
        starts.clear();
        frame_now = &frame_no;
        // Set last, when the list is empty and the counter pointer is good.
        eff_start_trace = note_start;
    }
    // Hook and pointer are globals that outlive the fixture. They go before the base is torn down,
    // as frame_now would otherwise point into a destroyed object. The frame step returns to 1
    // because some cases raise it to 2 or 4.
    void TearDown() override {
        eff_start_trace = nullptr;
        frame_now = nullptr;
        frame_step = 1;
        ActionWorld::TearDown();
    }
    // One room a single row high, cells cx(1)..cx(14) on row cy(1), walls
    // all round; the player on its west end.
    void hall() { draw({"################", "#PRRRRRRRRRRRRR#", "################"}); }
    // Writes the same direction into all entries of dir and sets step to 0, so the facing reads
    // the same whichever entry is looked at.
    static void face(chara* c, int dx, int dy) {
        c->step = 0;
        for (auto& d : c->dir) {
            d[0] = dx;
            d[1] = dy;
        }
    }
    // Null when there is no child and also when there are several, so a leftover flight is noticed
    // and not mistaken for the new one.
    tas_task* only_child() const {
        return list_count(parent->children) == 1 ? static_cast<tas_task*>(list_get(parent->children, 0)) : nullptr;
    }
    // The pointers lead into starts and go bad as soon as it grows or is cleared, so this is for
    // use once the run is over.
    std::vector<const start_seen*> starts_of(const tas_class* cls) const {
        std::vector<const start_seen*> out;
        for (const start_seen& s : starts)
            if (s.cls == cls) out.push_back(&s);
        return out;
    }
    // Throws a new item of the kind from the character, as the item command does.
    void throw_new(chara* c, int kind) {
        // The new item is in no list yet; from the throw on it is up to the flight whether it
        // lands, is caught or is used up. A failed ASSERT here leaves the helper but not the
        // calling test.
        floor_object* o = item_object_new(kind);
        ASSERT_NE(o, nullptr);
        act_throw_item_start(parent, o, c, anim_first_graphic(o->anim));
    }
    // Making an arrow takes a draw of its own. A trace opened before this call therefore begins
    // with it, which the cases account for with make(); a herb is made without a draw.
    void shoot_new(chara* c, int kind) {
        floor_object* o = item_object_new(kind);
        ASSERT_NE(o, nullptr);
        object_item(o)->value = 1;
        act_shoot_arrow_start(parent, o, c);
    }
    floor_object* object_on(int x, int y) const { return floor_object_at(x, y); }
    // A target that a thrown item never misses (the roll is still drawn).
    static void sure_to_be_hit(chara* c) { c->ability[ab_evasion] = -5; }
    // One that it always misses.
    static void never_hit(chara* c) { c->ability[ab_evasion] = 30; }
};

// ---- projectiles ----

TEST_F(Flights, AProjectileTurnsBackOnceFromAReflectorTheMagicArrowNever) {
    // The caster stands at column 1 and the reflector at column 6 of the hall. Who is hit in the
    // end tells whether the flight was turned, and the second row shows that a flight already
    // turned once strikes even a caster who reflects.
    struct reflect_case {
        const char* what;
        const tas_class* action;
        bool caster_reflects;
        bool back_to_caster;  // else the reflector is hit
    };
    const std::vector<reflect_case> cases = {
        {"fire ball", &tas_exe_act_fireball1, false, true},
        {"a reflecting caster is not turned again", &tas_exe_act_fireball3, true, true},
        {"dark fire", &tas_exe_act_darkfire, false, true},
        {"spell", &tas_exe_act_spell, false, true},
        {"magic arrow", &tas_exe_act_magicarrow, false, false},
    };
    for (const reflect_case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest sets the fixture up once for the whole test, so the world is renewed by hand;
        // otherwise the reflector of the row before would still stand in the hall.
        TearDown();
        SetUp();
        hall();
        face(player, 1, 0);
        player->ability[ab_reflect] = c.caster_reflects ? 1 : 0;
        chara* r = add_monster(1, cx(6), cy(1));
        r->ability[ab_reflect] = 1;
        // Put to sleep so that the waking can be seen further down.
        r->ability[ab_sleep] = 3;
        sound_log.last_se = -1;
        act_start(parent, player, c.action, &probe);
        // More frames than the way there and back needs: five cells each way at four frames a cell
        // make 40.
        ASSERT_TRUE(run_until_reply(200));
        EXPECT_EQ(replies[0].type, msg_action_done);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].cls, &probe);
        EXPECT_EQ(starts[0].target, c.back_to_caster ? player : r);
        EXPECT_EQ(starts[0].p1, c.back_to_caster ? -1 : 1) << "the blow comes the way the flight went";
        EXPECT_EQ(starts[0].reply, msg_effect_done);
        // The reflector woke when it turned the flight (and so does anyone an
        // effect reaches).
        if (c.back_to_caster) {
            EXPECT_EQ(r->ability[ab_sleep], 0);
            EXPECT_EQ(r->woken, 1);
        }
        // The answer may come before the tasks are gone. After ten more frames neither the flight
        // nor anything else may be left under the parent.
        frame(10);
        EXPECT_EQ(list_count(parent->children), 0);
    }
}

// The speed is fixed in frame units, not frames: a cell in view costs four units and frame_step
// says how many units a frame is worth.
TEST_F(Flights, OneCellTakesFourTwoOrOneFramesInViewAndAFlightOutOfViewEndsInItsFrame) {
    for (int step : {1, 2, 4}) {
        SCOPED_TRACE(step);
        TearDown();
        SetUp();
        hall();
        frame_step = step;
        face(player, 1, 0);
        add_monster(1, cx(5), cy(1));  // four cells ahead
        act_start(parent, player, &tas_exe_act_fireball2, &probe);
        ASSERT_TRUE(run_until_reply(200));
        ASSERT_EQ(starts.size(), 1u);
        // Four cells at 4 / step frames each: 16 frames at step 1, 8 at step 2, 4 at step 4.
        EXPECT_EQ(starts[0].frame, 4 * (4 / step));
        // Then the closing pause of 5 frame units.
        const int pause = (5 + step - 1) / step;
        EXPECT_EQ(replies[0].frame, starts[0].frame + pause);
    }
    // Far from the player's room: the whole flight, the effect and the
    // answer within the first frame.
    TearDown();
    SetUp();
    draw({"##############################",
          "#PRR#########################",
          "#RRR####.....................",
          "##############################"});
    // The two stand 15 cells apart in the corridor. In view that flight would take 60 frames at
    // step 1, so an answer in frame 1 shows that the waiting is skipped altogether.
    chara* a = add_monster(1, cx(10), cy(2));
    chara* b = add_monster(1, cx(25), cy(2));
    face(a, 1, 0);
    act_start(parent, a, &tas_exe_act_fireball1, &probe);
    ASSERT_TRUE(run_until_reply(5));
    EXPECT_EQ(replies[0].frame, 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].target, b);
    EXPECT_EQ(starts[0].frame, 1);
}

TEST_F(Flights, AProjectileFliesUntilAWallOrACharacterWithoutRange) {
    draw({"##############################",
          "#P...........................#",
          "##############################"});
    face(player, 1, 0);
    act_start(parent, player, &tas_exe_act_spell, &probe);
    // A flight that hits nothing must still answer, or whoever started it would wait on.
    ASSERT_TRUE(run_until_reply(400));
    EXPECT_TRUE(starts.empty()) << "28 cells and a wall: nothing hit";
    // The magic arrow stops after its range of empty cells.
    replies.clear();
    player->ability[ab_range_up] = 1;
    // With the ability at 1 the range is 16. From column 1, column 18 is 17 cells away and just
    // out of reach, while column 17, where the monster is moved next, is exactly the sixteenth
    // cell.
    chara* m = add_monster(1, cx(18), cy(1));  // past 16 cells
    act_start(parent, player, &tas_exe_act_magicarrow, &probe);
    ASSERT_TRUE(run_until_reply(400));
    EXPECT_TRUE(starts.empty());
    m->x = cx(17);
    replies.clear();
    act_start(parent, player, &tas_exe_act_magicarrow, &probe);
    ASSERT_TRUE(run_until_reply(400));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].target, m);
}

// No frame is run in this case, so what it checks is the state that the create step alone leaves:
// the picture exists, and the flight is on its actor's cell with its direction set.
TEST_F(Flights, EveryFlightMakesItsPictureAsItsOwnChild) {
    struct pic_case {
        const tas_class* action;
        const tas_class* picture;
    };
    const std::vector<pic_case> cases = {
        {&tas_exe_act_fireball1, &tas_scr_flyobject_fire1},   {&tas_exe_act_fireball2, &tas_scr_flyobject_fire2},
        {&tas_exe_act_fireball3, &tas_scr_flyobject_fire3},   {&tas_exe_act_darkfire, &tas_scr_flyobject_darkfire},
        {&tas_exe_act_spell, &tas_scr_flyobject_spell},       {&tas_exe_act_breakwallspell, &tas_scr_flyobject_spell},
        {&tas_exe_act_firebarn, &tas_scr_flyobject_fire2},    {&tas_exe_act_magicarrow, &tas_scr_magicarrow_item},
        {&tas_exe_act_itemthrow, &tas_scr_flyobject_item},    {&tas_exe_act_kantu_itemthrow, &tas_scr_flyobject_item},
        {&tas_exe_act_firearrow_itemthrow, &tas_scr_firearrow_item},
    };
    hall();
    face(player, 1, 0);
    for (const pic_case& c : cases) {
        SCOPED_TRACE(c.action->name);
        act_start(parent, player, c.action, &probe);
        tas_task* a = only_child();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(list_count(a->children), 1);
        tas_task* pic = static_cast<tas_task*>(list_get(a->children, 0));
        EXPECT_EQ(pic->cls, c.picture);
        // The picture does not keep a position of its own but points into the flight's record. It
        // must not outlive the flight, which is why it has to be the flight's child.
        EXPECT_EQ(tas_rec<flyobject_record>(pic)->flight, &tas_rec<flight_rec>(a)->b.flight);
        const flight_record& f = tas_rec<flight_rec>(a)->b.flight;
        EXPECT_EQ(f.cur_x, player->x);
        EXPECT_EQ(f.step_dx, 1);
        EXPECT_EQ(f.step_dy, 0);
        // Ends the flight before it moves. The next row needs an empty parent, since only_child
        // accepts exactly one task.
        tas_kill(a);
    }
    // The magic arrow's picture follows the facing; its range the ability.
    face(player, 1, -1);
    player->ability[ab_range_up] = 2;
    act_start(parent, player, &tas_exe_act_magicarrow, &probe);
    const act_blob& b = tas_rec<flight_rec>(only_child())->b;
    EXPECT_EQ(b.flight.picture, 1806);
    // Eight cells for each step of the ability, with one step free: 8 at 0, 16 at 1 and 24 at 2.
    EXPECT_EQ(b.range, 24);
    tas_kill(only_child());
}

// ---- thrown items ----

TEST_F(Flights, AThrownItemDropsOnTheLastCellOfItsRangeOrInFrontOfAWall) {
    struct drop_case {
        const char* what;
        int from;     // the thrower's column in the hall
        int range_up;
        int lands;    // column
    };
    // The hall's last open column is 14. From column 1 a range of 8 ends on column 9; a range of
    // 16 would end on 17, so the wall cuts it to 14. From column 14 the item cannot leave the
    // thrower's cell and lands there.
    const std::vector<drop_case> cases = {
        {"its whole range of 8", 1, 0, 9},
        {"a wall 3 cells ahead", 12, 0, 14},
        {"a wall right in front", 14, 0, 14},
        {"range 16 cut short by the wall", 1, 1, 14},
    };
    for (const drop_case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        hall();
        player->x = cx(c.from);
        player->ability[ab_range_up] = c.range_up;
        face(player, 1, 0);
        draw_trace tr;
        throw_new(player, herb);
        ASSERT_TRUE(run_until_reply(200));
        EXPECT_EQ(replies[0].type, msg_action_done);
        floor_object* o = object_on(cx(c.lands), cy(1));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(object_item_kind(o), herb);
        // Exactly one object on the whole floor: the throw neither loses nor doubles the item.
        EXPECT_EQ(list_count(floor_object_list), 1);
        draw_reader r(tr);
        // Nobody is in the way, so the draws are those of finding the landing place, with no miss
        // roll among them.
        r.place();
        r.end();
        EXPECT_TRUE(starts.empty());
    }
}

TEST_F(Flights, ACatcherSwallowsThrowsUntilItsMouthIsFullThenIsHitLikeAnyone) {
    hall();
    face(player, 1, 0);
    // Species 20 has the catching mouth and room for two.
    ASSERT_EQ(monster_def_table[20].catch_max, 2);
    chara* m = add_monster(20, cx(5), cy(1));
    ASSERT_NE(m->ability[ab_catch_missiles], 0);
    // Keeps the third throw, the one that does roll, from missing.
    sure_to_be_hit(m);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        replies.clear();
        draw_trace tr;
        throw_new(player, herb);
        ASSERT_TRUE(run_until_reply(200));
        // The counter caught and the list of carried items must grow together; the caught herb
        // itself ends up in that list.
        const int carried = list_count(chara_mext(m)->items);
        if (n <= 2) {
            EXPECT_EQ(chara_mext(m)->caught, n);
            EXPECT_EQ(carried, n);
            EXPECT_TRUE(tr.draws.empty()) << "a catch draws no miss roll";
            EXPECT_TRUE(starts.empty());
        } else {
            EXPECT_EQ(carried, 2);
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(starts[0].target, m);
            // With the mouth full, the ordinary miss roll from 0 to 19 is back and is the first
            // draw of the throw.
            EXPECT_EQ(pairs(tr).front(), (low_high{0, 19}));
        }
    }
    EXPECT_EQ(list_count(floor_object_list), 0) << "nothing dropped";
    // A piercing arrow is never caught; nor is anything a player catches.
    TearDown();
    // A new world also means an empty mouth, so a count of 0 below cannot be put down to the
    // catcher being full.
    SetUp();
    hall();
    face(player, 1, 0);
    m = add_monster(20, cx(5), cy(1));
    sure_to_be_hit(m);
    shoot_new(player, 163);
    ASSERT_TRUE(run_until_reply(200));
    EXPECT_EQ(chara_mext(m)->caught, 0);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].target, m);
    starts.clear();
    replies.clear();
    chara* thrower = add_monster(1, cx(9), cy(1));
    face(thrower, -1, 0);
    // Moved behind the thrower, out of the line of flight. The herb now goes left from column 9 to
    // the player on column 6.
    m->x = cx(12);
    player->x = cx(6);
    player->ability[ab_catch_missiles] = 1;
    sure_to_be_hit(player);
    throw_new(thrower, herb);
    ASSERT_TRUE(run_until_reply(200));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].target, player);
}

TEST_F(Flights, AMissRollOfAThrowHasNoCapAndTheSureShotDrawsNone) {
    for (int evasion : {0, 9, 15}) {
        for (unsigned seed = 1; seed <= 24; ++seed) {
            SCOPED_TRACE(testing::Message() << "evasion " << evasion << ", seed " << seed);
            TearDown();
            SetUp();
            hall();
            face(player, 1, 0);
            chara* m = add_monster(1, cx(4), cy(1));
            m->ability[ab_evasion] = evasion;
            seed_rules(seed);
            draw_trace tr;
            throw_new(player, herb);
            ASSERT_TRUE(run_until_reply(200));
            ASSERT_FALSE(tr.draws.empty());
            EXPECT_EQ(pairs(tr)[0], (low_high{0, 19}));
            // The draw runs from 0 to 19 and misses up to evasion + 1. Evasion 0 misses on 0 and
            // 1, evasion 9 on 0 to 10, evasion 15 on 0 to 16. The helpers use the same rule: -5
            // gives a limit of -4 that no draw reaches, 30 gives 31, which every draw stays under.
            const bool missed = tr.draws[0].result <= evasion + 1;
            EXPECT_EQ(starts.size(), missed ? 0u : 1u);
            // A miss drops the item on the target's cell (or beside it).
            EXPECT_EQ(list_count(floor_object_list), missed ? 1 : 0);
        }
    }
    TearDown();
    SetUp();
    hall();
    face(player, 1, 0);
    chara* m = add_monster(1, cx(4), cy(1));
    // The target that no roll could hit, so a hit below can come from nothing but the thrower's
    // ability.
    never_hit(m);
    player->ability[ab_sure_shot] = 1;
    draw_trace tr;
    throw_new(player, herb);
    ASSERT_TRUE(run_until_reply(200));
    EXPECT_TRUE(tr.draws.empty());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].target, m);
}

TEST_F(Flights, AHitUsesTheItemUpAndAThrownGrassIsIdentified) {
    hall();
    face(player, 1, 0);
    chara* m = add_monster(1, cx(4), cy(1));
    sure_to_be_hit(m);
    floor_object* grass = item_object_new(0);
    object_item(grass)->identified = 0;
    // Whether a kind is known is kept in the global item table, not in the item. It is cleared
    // here so that the 1 at the end must come from this throw.
    item_def_table[0].kind_known = 0;
    act_throw_item_start(parent, grass, player, anim_first_graphic(grass->anim));
    const tas_task* a = only_child();
    ASSERT_NE(a, nullptr);
    // The effect is already chosen when the throw starts, before a frame has run: it comes from
    // the kind of the item, not from the caller.
    EXPECT_EQ(tas_rec<flight_rec>(const_cast<tas_task*>(a))->b.effect, &tas_exe_eff_power_down);
    ASSERT_TRUE(run_until_reply(200));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].cls, &tas_exe_eff_power_down);
    EXPECT_EQ(starts[0].p1, 1);
    EXPECT_EQ(starts[0].p2, 0);
    EXPECT_EQ(item_def_table[0].kind_known, 1);
    EXPECT_EQ(list_count(floor_object_list), 0);
}

TEST_F(Flights, APiercingArrowHitsEveryoneItDoesNotMissAndIsFreedAtTheWall) {
    hall();
    face(player, 1, 0);
    chara* a = add_monster(1, cx(3), cy(1));
    chara* b = add_monster(1, cx(6), cy(1));
    chara* c = add_monster(1, cx(9), cy(1));
    // Enough HP to outlive the hits, so that no death adds draws to the sequence checked below.
    for (chara* m : {a, b, c}) m->max_hp = m->hp = 999;
    sure_to_be_hit(a);
    never_hit(b);
    sure_to_be_hit(c);
    draw_trace tr;
    shoot_new(player, 163);
    ASSERT_TRUE(run_until_reply(300));
    const auto hits = starts_of(&tas_exe_eff_pentration_arrow);
    // The arrow goes on after a hit and after a miss alike: b in the middle is passed over and c
    // behind it is still struck.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->target, a);
    EXPECT_EQ(hits[1]->target, c);
    // One roll for each of the three, each followed by the hit's own draw.
    draw_reader r(tr);
    r.make(163);
    r.step(0, 19);
    // Places in the trace: 0 makes the arrow, 1 rolls for a, 2 is the damage on a, 3 rolls for b,
    // 4 rolls for c, 5 is the damage on c. The bounds of 2 and 5 hang on the fighters' values and
    // are copied from the trace, with a guard in case it is too short.
    r.step(0, tr.draws.size() > 2 ? tr.draws[2].high : 0);  // the damage of the hit on a
    r.step(0, 19);
    r.step(0, 19);
    r.step(0, tr.draws.size() > 5 ? tr.draws[5].high : 0);  // the damage on c
    r.end();
    EXPECT_EQ(list_count(floor_object_list), 0) << "a piercing arrow never drops";
}

TEST_F(Flights, AFireArrowBurstsWhereItStopsHitOrMissButNeverOnItsShooter) {
    for (bool hit : {true, false}) {
        SCOPED_TRACE(hit ? "hit" : "miss");
        TearDown();
        SetUp();
        hall();
        face(player, 1, 0);
        // With the target on the next cell, the ring of the burst covers the shooter on one side
        // and the second monster on the other.
        chara* m = add_monster(1, cx(2), cy(1));  // right beside the shooter
        chara* behind = add_monster(1, cx(3), cy(1));
        m->max_hp = m->hp = behind->max_hp = behind->hp = 999;
        if (hit)
            sure_to_be_hit(m);
        else
            never_hit(m);
        shoot_new(player, 165);
        ASSERT_TRUE(run_until_reply(200));
        const auto centre = starts_of(&tas_exe_eff_firearrow_center_arrow);
        const auto around = starts_of(&tas_exe_eff_firearrow_other_arrow);
        ASSERT_EQ(centre.size(), 1u);
        // This holds for the miss as well: the roll does not save the target, as the arrow stops
        // and bursts on its cell either way.
        EXPECT_EQ(centre[0]->target, m);
        EXPECT_EQ(centre[0]->attacker, player);
        ASSERT_EQ(around.size(), 1u);
        EXPECT_EQ(around[0]->target, behind);
        // One burst effect on the centre and one on the ring make two. The hit itself starts no
        // further effect.
        EXPECT_EQ(starts.size(), 2u) << "the shooter is spared";
        EXPECT_EQ(list_count(floor_object_list), 0) << "the arrow burns up";
    }
}

// ---- the monsters' shots and throws ----

TEST_F(Flights, MonsterShootersMakeAFreshArrowOfTheirKindForEachShot) {
    struct shot_case {
        const tas_class* action;
        int kind;  // -1: drawn
    };
    // The kinds run from 160 to 165, one for each shooter; the last row leaves the kind to the
    // dice.
    const std::vector<shot_case> cases = {
        {&tas_exe_act_normalarrow_enemy, 160}, {&tas_exe_act_silverarrow_enemy, 161},
        {&tas_exe_act_statusarrow_enemy, 162}, {&tas_exe_act_pentarrow_enemy, 163},
        {&tas_exe_act_ironarrow_enemy, 164},   {&tas_exe_act_firearrow_enemy, 165},
        {&tas_exe_act_randamarrow_enemy, -1},
    };
    for (const shot_case& c : cases) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << c.action->name << ", seed " << seed);
            TearDown();
            SetUp();
            hall();
            player->x = cx(8);
            player->max_hp = player->hp = 999;
            chara* shooter = add_monster(1, cx(3), cy(1));
            face(shooter, 1, 0);
            sure_to_be_hit(player);
            // What the shooter carries is never shot.
            floor_object* own = item_object_new(160);
            // An arrow of the shooter's own, there as bait: the list must still hold one item
            // after the shot.
            list_append(chara_mext(shooter)->items, own);
            seed_rules(seed);
            draw_trace tr;
            // No effect is passed in, so what reaches the player follows from the kind of arrow
            // that was made.
            act_start(parent, shooter, c.action, nullptr);
            ASSERT_TRUE(run_until_reply(300));
            EXPECT_EQ(replies[0].type, msg_action_done);
            EXPECT_TRUE(replies[0].had_sender);
            EXPECT_EQ(list_count(chara_mext(shooter)->items), 1);
            draw_reader r(tr);
            int kind = c.kind;
            // The kind is drawn before the arrow is made. 160 plus 0 to 4 gives 160 to 164, which
            // leaves 165 out of reach.
            if (kind < 0) kind = 160 + r.step(0, 4);
            r.make(kind);
            if (c.kind < 0) {
                EXPECT_NE(kind, 165) << "the random arrow is never the fire arrow";
            }
            const char* effect = item_def_table[kind].effect_class;
            if (kind == 165) {
                ASSERT_FALSE(starts_of(&tas_exe_eff_firearrow_center_arrow).empty());
                EXPECT_EQ(starts_of(&tas_exe_eff_firearrow_center_arrow)[0]->target, player);
            } else {
                ASSERT_FALSE(starts.empty());
                // The item table holds the effect by its class name, so names are compared here
                // and not addresses.
                EXPECT_STREQ(starts[0].cls->name, effect);
                EXPECT_EQ(starts[0].target, player);
            }
            // The list is not closed with end() after this, because the draws of the hit itself
            // are of no concern here.
            r.step(0, 19);  // the miss roll comes after the arrow is made
        }
    }
}

TEST_F(Flights, MonsterThrowersThrowTheirLastItemOrFallBackAsTheirSkillSays) {
    hall();
    player->x = cx(6);
    player->max_hp = player->hp = 999;
    sure_to_be_hit(player);
    chara* m = add_monster(1, cx(3), cy(1));
    face(m, 1, 0);
    floor_object* first = item_object_new(herb);
    floor_object* last = item_object_new(1);
    list_append(chara_mext(m)->items, first);
    list_append(chara_mext(m)->items, last);
    // Both rounds feed on the same list. The gatherer takes the end of it, kind 1, which leaves
    // the herb for the picker, and after that the list is empty for the cases below.
    for (const tas_class* cls : {&tas_exe_act_gather_throw_enemy, &tas_exe_act_pick_throw_enemy}) {
        SCOPED_TRACE(cls->name);
        starts.clear();
        replies.clear();
        act_start(parent, m, cls, nullptr);
        ASSERT_TRUE(run_until_reply(200));
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_STREQ(starts[0].cls->name, item_def_table[cls == &tas_exe_act_gather_throw_enemy ? 1 : herb].effect_class);
    }
    EXPECT_EQ(list_count(chara_mext(m)->items), 0);
    // With nothing to throw: the gatherer gets its skill's cost back and
    // strikes; the picker tries to steal in front.
    struct empty_case {
        const tas_class* cls;
        int special;
        const tas_class* effect;
    };
    for (const empty_case& c : {empty_case{&tas_exe_act_gather_throw_enemy, 61, &tas_exe_eff_normalat},
                                empty_case{&tas_exe_act_gather_throw_all_enemy, 62, &tas_exe_eff_normalat},
                                empty_case{&tas_exe_act_pick_throw_enemy, 60, &tas_exe_eff_pickitem}}) {
        SCOPED_TRACE(c.cls->name);
        starts.clear();
        replies.clear();
        // Right in front of the monster on column 3, so that the fallback has somebody to reach.
        player->x = cx(4);
        const int old = monster_def_table[1].special_skill;
        // The skill is lent to the global monster table just for the length of the start and then
        // put back. The MP is checked before a frame is run, so the refund has to happen inside
        // the start.
        monster_def_table[1].special_skill = c.special;
        // A maximum well above 100 plus the cost, so that the refund is not cut off.
        m->max_mp = 999;
        m->mp = 100;
        act_start(parent, m, c.cls, nullptr);
        monster_def_table[1].special_skill = old;
        // The two gatherers end on 100 plus the cost of their skill. The picker gets nothing back
        // and stays at 100.
        EXPECT_EQ(m->mp, c.effect == &tas_exe_eff_normalat ? 100 + skill_def_table[c.special].mp_cost : 100);
        ASSERT_TRUE(run_until_reply(200));
        EXPECT_EQ(replies[0].type, msg_action_done);
        if (c.effect == &tas_exe_eff_normalat) {
            ASSERT_FALSE(starts.empty());
            EXPECT_EQ(starts[0].cls, c.effect);
        }
    }
    // The stat-down grass thrower draws its grass: 力低下の草 .. ＭＰ低下の草.
    for (unsigned seed : {5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        starts.clear();
        replies.clear();
        player->x = cx(6);
        seed_rules(seed);
        draw_trace tr;
        act_start(parent, m, &tas_exe_act_downgrass_enemy, nullptr);
        ASSERT_TRUE(run_until_reply(200));
        draw_reader r(tr);
        // The number drawn is the item kind itself, 0 to 4, without an offset as the arrows have.
        // The miss roll follows it.
        const int kind = r.step(0, 4);
        r.step(0, 19);
        ASSERT_FALSE(starts.empty());
        EXPECT_STREQ(starts[0].cls->name, item_def_table[kind].effect_class);
    }
}

// ---- the wall-breaking spell and the fire barn ----

TEST_F(Flights, TheWallBreakingSpellCarvesStraightLinesOfAtMostTenCells) {
    struct carve_case {
        const char* what;
        int px, py, fx, fy;
        int carved;  // cells turned into corridor
    };
    // Ten cells is the limit in open rock. In the second row the caster stands four rows below
    // play_y1, so the line ends after four cells, on play_y1 itself.
    const std::vector<carve_case> cases = {
        {"right into rock", cx(2), cy(1), 1, 0, 10},
        {"up to the interior's edge", cx(1), play_y1 + 4, 0, -1, 4},
        {"diagonally: nothing", cx(2), cy(2), 1, 1, 0},
    };
    // Counts over the whole map, so a cell carved beside the line would upset the number too.
    auto corridors = [] {
        int n = 0;
        for (int x = 0; x < map_w; ++x)
            for (int y = 0; y < map_h; ++y) n += terrain_at(x, y) == ter_corridor;
        return n;
    };
    for (const carve_case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        draw({"...", "...", "..."});
        // The caster's own cell becomes corridor before the first count, so it is not taken for a
        // carved one.
        floor_map[c.px][c.py].terrain = ter_corridor;
        player->x = c.px;
        player->y = c.py;
        face(player, c.fx, c.fy);
        const int before = corridors();
        act_start(parent, player, &tas_exe_act_breakwallspell, &probe);
        ASSERT_TRUE(run_until_reply(200));
        EXPECT_EQ(corridors() - before, c.carved);
        if (c.carved > 0) {
            // The count alone would not show where the cells lie. The far end of the line must be
            // open and the cell after it must still be wall.
            EXPECT_EQ(terrain_at(c.px + c.fx * c.carved, c.py + c.fy * c.carved), ter_corridor);
            EXPECT_TRUE(terrain_is_wall(terrain_at(c.px + c.fx * (c.carved + 1), c.py + c.fy * (c.carved + 1))));
        }
    }
}

TEST_F(Flights, TheFireBarnBurstsOnTheCharacterItReachesOrOnTheWallCellItEnters) {
    hall();
    face(player, 1, 0);
    chara* m = add_monster(1, cx(14), cy(1));  // beside the east wall
    m->max_hp = m->hp = 999;
    // The probe handed in does not turn up among the starts: the fire barn brings its own burst
    // effects.
    act_start(parent, player, &tas_exe_act_firebarn, &probe);
    ASSERT_TRUE(run_until_reply(300));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].cls, &tas_exe_eff_bigfire_center) << "burst on the monster it reached";
    EXPECT_EQ(starts[0].target, m);
    // Facing the wall with a monster beside it: the burst is centred on the
    // wall cell it entered, so the monster is in its ring and the caster,
    // also in it, is spared.
    starts.clear();
    replies.clear();
    player->x = cx(13);
    // The burst lies on row 0 above column 13. The monster at column 14, row 1 touches it at the
    // corner, and the caster at column 13, row 1 is right below it.
    face(player, 0, -1);
    act_start(parent, player, &tas_exe_act_firebarn, &probe);
    ASSERT_TRUE(run_until_reply(300));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].cls, &tas_exe_eff_bigfire_other);
    EXPECT_EQ(starts[0].target, m);
}

// ---- mended: a flight that could never stop ----

TEST_F(Flights, AFlightWithNoDirectionStopsWhereItIs) {
    draw({"##########", "#........#", "##########"});
    player->x = cx(1);
    player->y = cy(1);
    // Out of view a flight runs through its cells within one frame. One that never came to an end
    // would hang that frame, so this is the place where a missing direction matters most.
    chara* m = add_monster(1, cx(30), cy(20));  // out of every view box
    floor_map[cx(30)][cy(20)].terrain = ter_corridor;
    // A direction of 0, 0: each step would leave the flight on the cell where it is.
    face(m, 0, 0);
    for (const tas_class* cls : {&tas_exe_act_kantu_itemthrow, &tas_exe_act_fireball1, &tas_exe_act_itemthrow}) {
        SCOPED_TRACE(cls->name);
        replies.clear();
        starts.clear();
        if (cls == &tas_exe_act_fireball1) {
            act_start(parent, m, cls, &probe);
        } else {
            floor_object* o = item_object_new(cls == &tas_exe_act_kantu_itemthrow ? 163 : herb);
            if (cls == &tas_exe_act_kantu_itemthrow)
                act_shoot_arrow_start(parent, o, m);
            else
                act_throw_item_start(parent, o, m, 1790);
        }
        // Three frames are enough for an answer, and since the flight has gone nowhere, no effect
        // may have been started.
        ASSERT_TRUE(run_until_reply(3));
        EXPECT_TRUE(starts.empty());
    }
}

// ---- the blown-away item ----

TEST_F(Flights, AnItemBlownAwayFliesFromWhereItWasTheWayItsActorFaces) {
    hall();
    chara* m = add_monster(1, cx(5), cy(1));
    face(player, 1, 0);
    floor_object* o = item_object_new(herb);
    // The braces zero all fields, so those not filled in below begin as 0 or null.
    act_blob b{};
    // The actor supplies the direction and nothing else of the path: the flight begins on the
    // monster's cell, set below, not on the player's.
    b.actor = player;
    b.effect = &probe;
    b.flight.cur_x = m->x;
    b.flight.cur_y = m->y;
    b.flight.picture = 1790;
    b.item = o;
    b.range = 3;
    tas_create(parent, &tas_exe_act_itemfukitobasi, tas_state_active, &b, sizeof b);
    tas_task* a = only_child();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(list_count(a->children), 1);
    EXPECT_EQ(static_cast<tas_task*>(list_get(a->children, 0))->cls, &tas_scr_flyobject_item);
    ASSERT_TRUE(run_until_reply(200));
    // Column 5 plus a range of 3 is column 8, and it must be the very same object that lies there.
    EXPECT_EQ(object_on(cx(8), cy(1)), o);
}

// ---- the arc throw ----

TEST_F(Flights, TheFreeThrowsConeIsAQuarterTurnBoundsIncluded) {
    struct cone_case {
        // The facing and the offset of a cell from the thrower. y grows downward, so -1, -1 is up
        // and to the left.
        int fx, fy, dx, dy;
        bool in;
    };
    // Facing right, a cell is inside when it is no further up or down than it is to the right: 3,
    // 3 lies on the bound and counts, 3, 4 does not. Facing diagonally, the cone is the quadrant
    // between two axes with both axes included: 1, -1 holds 0, -2 and 2, 0 but not 2, 1.
    const std::vector<cone_case> cases = {
        // Facing left from (30, 20): the three cells of the edge case.
        {-1, 0, -3, -2, true},
        {-1, 0, -3, 3, true},
        {-1, 0, 0, -3, false},
        {-1, 0, -3, 0, true},
        {-1, 0, -3, -3, true},  // on the bound
        {-1, 0, -2, -3, false},
        {-1, 0, 3, 0, false},
        // Up-left straddles the half turn too.
        {-1, -1, -3, 0, true},
        {-1, -1, 0, -3, true},
        {-1, -1, -1, 2, false},
        {-1, -1, 2, -1, false},
        // The others.
        {0, -1, -3, -3, true},
        {0, -1, 3, -3, true},
        {0, -1, 4, -3, false},
        {1, -1, 0, -2, true},
        {1, -1, 2, 0, true},
        {1, -1, 2, 1, false},
        {1, 0, 3, -3, true},
        {1, 0, 3, 3, true},
        {1, 0, 3, 4, false},
        {1, 1, 3, 0, true},
        {1, 1, 0, 3, true},
        {1, 1, -1, 3, false},
        {0, 1, 3, 3, true},
        {0, 1, -3, 3, true},
        {0, 1, -4, 3, false},
        {-1, 1, 0, 2, true},
        {-1, 1, -2, 0, true},
        {-1, 1, -2, -1, false},
        // No facing, no cone.
        {0, 0, 1, 0, false},
    };
    for (const cone_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing (" << c.fx << ", " << c.fy << "), at (" << c.dx << ", " << c.dy << ")");
        EXPECT_EQ(throw_cone_holds(c.fx, c.fy, c.dx, c.dy), c.in);
    }
}

TEST_F(Flights, TheFreeThrowAimsAtTheNearestInTheConeTheEarlierOnATie) {
    draw({"#############", "#RRRRRRRRRRR#", "#RRRRRRRRRRR#", "#RRRRRPRRRRR#", "#RRRRRRRRRRR#", "#RRRRRRRRRRR#",
          "#############"});
    const int px = player->x, py = player->y;
    chara* far = add_monster(1, px + 4, py);
    // Two cells across and two up or down: both of the pair sit on the bound of the cone and are
    // equally far away, so neither distance nor angle can decide between them.
    chara* tie_a = add_monster(1, px + 2, py - 2);
    chara* tie_b = add_monster(1, px + 2, py + 2);
    chara* behind = add_monster(1, px - 1, py);
    // A newcomer joins the list right after the player: the later one is
    // the earlier in the list.
    auto index_of = [](const chara* c) {
        for (int i = 0; i < list_count(chara_list); ++i)
            if (list_get(chara_list, i) == c) return i;
        return -1;
    };
    // Read from the list and not assumed, so the case holds wherever newcomers are put in.
    chara* first = index_of(tie_a) < index_of(tie_b) ? tie_a : tie_b;
    chara* second = first == tie_a ? tie_b : tie_a;
    // The monster behind is nearest of all, one cell away, but lies outside the cone to the right.
    EXPECT_EQ(throw_pick_target(player, 1, 0, 8), first);
    first->ability[ab_charm] = 5;
    EXPECT_EQ(throw_pick_target(player, 1, 0, 8), second) << "the charmed are never aimed at";
    second->dead = 1;
    // The dead one is still in the list and has to be passed over there, which leaves the monster
    // four cells away.
    EXPECT_EQ(throw_pick_target(player, 1, 0, 8), far);
    EXPECT_EQ(throw_pick_target(player, 1, 0, 3), nullptr) << "beyond the reach";
    EXPECT_EQ(throw_pick_target(player, -1, 0, 8), behind);
    // The bomb sits on the bound of the cone to the left, one cell away, and the other monster is
    // moved back to three. By distance alone the bomb would be picked.
    chara* bomb = add_monster(mon_bomb, px - 1, py - 1);
    behind->x = px - 3;
    EXPECT_EQ(throw_pick_target(player, -1, 0, 8), behind) << "a bomb is never aimed at";
    (void)bomb;
}

// The player's free throw has two stages: the start opens the bag list as a child of the action,
// and the arc begins once an object is chosen. The cases therefore go through act_start, then
// choose, then the frames. The player stands in the middle of a room seven cells wide and three
// high.
class FreeThrow : public Flights {
protected:
    void SetUp() override {
        Flights::SetUp();
        draw({"#########", "#RRRRRRR#", "#RRRPRRR#", "#RRRRRRR#", "#########"});
        face(player, 1, 0);
        current_run.help_on = 0;
        // The starting bread and mana are not wanted here.
        while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
    }
    // The bag list waits for a choice; the player picks the object.
    void choose(floor_object* o) {
        tas_task* a = only_child();
        ASSERT_NE(a, nullptr);
        tas_task* list = tas_find_child(a, &tas_ctr_itemselect);
        ASSERT_NE(list, nullptr);
        // Speaks for the list to the action that owns it. The payload is the pointer itself, hence
        // the address of o and the size of a pointer.
        tas_send(list, a, msg_item_chosen, &o, sizeof o);
    }
};

TEST_F(FreeThrow, WithNothingInTheBagItSaysSoAndTheTurnIsUsed) {
    sound_log.last_se = -1;
    act_start(parent, player, &tas_exe_act_gather_throw_all_enemy, nullptr);
    // No frame has been run and no list was opened: the answer comes from within the start, and it
    // is the same one that a finished throw gives.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_action_done);
    EXPECT_EQ(sound_log.last_se, se_refuse);
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_EQ(log_lines[0], "投げるアイテムがありません。");
}

TEST_F(FreeThrow, WithNobodyInTheConeTheItemLandsTwoCellsAheadOrNearestIfThatIsWall) {
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "a wall there" : "open floor");
        replies.clear();
        player->x = wall ? cx(6) : cx(2);  // two ahead of cx(6) is the wall at cx(8)
        floor_object* o = bag_item(herb);
        act_start(parent, player, &tas_exe_act_gather_throw_all_enemy, nullptr);
        choose(o);
        // The item leaves the bag when it is chosen, before it flies.
        EXPECT_EQ(list_count(bag_list), 0);
        ASSERT_TRUE(run_until_reply(100));
        // From column 2 the aim is column 4. From column 6 it is the wall at 8, whose open
        // neighbours all lie on column 7 in rows 1 to 3, so the row is left open within those
        // bounds.
        EXPECT_EQ(o->x, wall ? cx(7) : cx(4));
        if (!wall) {
            EXPECT_EQ(o->y, cy(2));
        }
        EXPECT_GE(o->y, cy(1));
        EXPECT_LE(o->y, cy(3));
        EXPECT_EQ(list_count(floor_object_list), 1);
        // Off the list first and freed after, so the list does not hold a dead pointer; the next
        // round counts on an empty floor.
        list_remove_item(floor_object_list, o);
        floor_object_free(o);
    }
}

TEST_F(FreeThrow, TheArcTakesThirtyTwoFrameUnitsThenRollsOnceAndUsesTheItemsEffect) {
    for (int step : {1, 2, 4}) {
        for (bool hit : {true, false}) {
            SCOPED_TRACE(testing::Message() << "step " << step << (hit ? ", hit" : ", miss"));
            replies.clear();
            starts.clear();
            // The frame number of the answer is compared with the length of the arc, so each round
            // counts from 0.
            frame_no = 0;
            frame_step = step;
            chara* m = add_monster(1, player->x + 2, player->y - 1);
            m->max_hp = m->hp = 999;
            if (hit)
                sure_to_be_hit(m);
            else
                never_hit(m);
            floor_object* o = bag_item(0);  // 力低下の草
            act_start(parent, player, &tas_exe_act_gather_throw_all_enemy, nullptr);
            choose(o);
            // Opened after the choice, so that making the item and the monster is not in it.
            draw_trace tr;
            ASSERT_TRUE(run_until_reply(100));
            // 32 frames at step 1, 16 at step 2 and 8 at step 4.
            EXPECT_EQ(replies[0].frame, 32 / step);
            draw_reader r(tr);
            r.step(0, 19);
            // A hit is followed by the draws of the effect, which are left open. After a miss the
            // draws of the landing place must be the last.
            if (hit) {
                ASSERT_EQ(starts.size(), 1u);
                EXPECT_EQ(starts[0].cls, &tas_exe_eff_power_down);
                EXPECT_EQ(starts[0].target, m);
                EXPECT_EQ(starts[0].p1, 0) << "an arc comes from above";
                EXPECT_EQ(list_count(floor_object_list), 0);
            } else {
                r.place();
                r.end();
                EXPECT_TRUE(starts.empty());
                EXPECT_EQ(list_count(floor_object_list), 1);
                list_remove_item(floor_object_list, o);
                floor_object_free(o);
            }
            // Removed by hand, or the next round would find an old target on the cell where it
            // puts the new one.
            m->dead = 1;
            list_remove_item(chara_list, m);
            chara_free(m);
        }
    }
}

TEST_F(FreeThrow, AWornRingComesOffBeforeItIsThrown) {
    floor_object* ring = bag_item(item_pretty_ring);
    object_item(ring)->equipped = 1;
    act_start(parent, player, &tas_exe_act_gather_throw_all_enemy, nullptr);
    choose(ring);
    // Checked before a frame is run: the ring is off as soon as it is chosen, not when it lands.
    EXPECT_EQ(object_item(ring)->equipped, 0);
    ASSERT_TRUE(run_until_reply(100));
}

TEST_F(FreeThrow, TheArcIsDrawnOnePictureAFrameAlongItsCurve) {
    // The layers must be there before the throw so that the arc has somewhere to draw. They have
    // no parent, so the case has to kill them itself at the end.
    tas_task* back = tas_create(nullptr, &tas_scr_particle_b, tas_state_active, nullptr, 0);
    tas_task* front = tas_create(nullptr, &tas_scr_particle_f, tas_state_active, nullptr, 0);
    chara* m = add_monster(1, player->x + 2, player->y - 1);
    m->max_hp = m->hp = 999;
    floor_object* o = bag_item(herb);
    const int g = anim_first_graphic(o->anim);
    act_start(parent, player, &tas_exe_act_gather_throw_all_enemy, nullptr);
    choose(o);
    // Each picture lives one frame: after every frame exactly one is there.
    std::vector<std::pair<int, int>> seen;
    // Two frames more than the arc lasts, so a picture drawn after its end would make the count
    // below come out wrong.
    for (int f = 0; f < 34; ++f) {
        frame();
        const ptr_list* l = tas_rec<particle_layer_record>(front)->particles;
        int here = 0;
        for (int i = 0; l && i < list_count(l); ++i) {
            const particle* p = static_cast<const particle*>(list_get(l, i));
            // Other particles may share the layer; just the ones with the item's own graphic are
            // followed.
            if (p->draw != pd_icon_64 || p->p[0] != g) continue;
            ++here;
            // Positions carry ten fraction bits, and the shift drops them to leave whole pixels.
            seen.emplace_back(p->x >> 10, p->y >> 10);
        }
        EXPECT_LE(here, 1);
    }
    ASSERT_EQ(seen.size(), 32u);
    for (int n = 0; n < 32; ++n) {
        SCOPED_TRACE(n);
        // The target is two cells to the right and one up, at 64 pixels a cell, so each of the 32
        // pictures moves 4 to the right and 2 up. The last term of y is 64 at the start and 0 at
        // picture 16, which lifts the middle of the path: y is 208 at picture 0 and 112 at picture
        // 16.
        EXPECT_EQ(seen[n].first, 288 + n * ((2 * 64) / 32));
        EXPECT_EQ(seen[n].second, 144 + n * ((-1 * 64) / 32) + ((n - 16) * (n - 16)) / 4);
    }
    tas_kill(back);
    tas_kill(front);
}

TEST_F(FreeThrow, AMonstersArcThrowsItsLastItemAtItsTargetOrNothingWithoutOne) {
    chara* m = add_monster(1, cx(1), cy(1));
    // Room above the 50 MP, so that a refund would show if one were made.
    m->max_mp = 999;
    m->mp = 50;
    floor_object* carried = item_object_new(herb);
    list_append(chara_mext(m)->items, carried);
    // No target: the answer at once, the item kept, the MP not given back.
    act_start(parent, m, &tas_exe_act_gather_throw_all_enemy, nullptr);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(list_count(chara_mext(m)->items), 1);
    EXPECT_EQ(m->mp, 50);
    // At its target, over walls and heads alike.
    replies.clear();
    // A monster takes its aim from this field. It is given no facing here, as no cone is searched.
    m->target = player;
    sure_to_be_hit(player);
    player->max_hp = player->hp = 999;
    frame_no = 0;
    act_start(parent, m, &tas_exe_act_gather_throw_all_enemy, nullptr);
    // The item leaves the monster's list during the start; it is in the air from then on.
    EXPECT_EQ(list_count(chara_mext(m)->items), 0);
    EXPECT_EQ(carried->known, 1);
    ASSERT_TRUE(run_until_reply(100));
    // The target is three columns away here and two in the player's throws, yet the arc takes the
    // same 32 frames: its length does not depend on the distance.
    EXPECT_EQ(replies[0].frame, 32);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_STREQ(starts[0].cls->name, item_def_table[herb].effect_class);
    EXPECT_EQ(starts[0].target, player);
}

}  // namespace
