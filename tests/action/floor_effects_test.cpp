// Floor, summon and collection effects on the small world: the monster
// house scrolls with their jump out of a corridor, the offering's miracles,
// trap and x-ray sight, decoys and dolls, gathering items and monsters,
// the thrown bomb and star, the rains and the summons, draw by draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "action/floor_effects.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "support/action_world.h"
#include "support/draw_trace.h"

namespace {

using acttest::draw_reader;
using acttest::low_high;
using acttest::pairs;

// One effect start as the trace hook saw it. The pointers are borrowed and compared by identity,
// so a test can say which effect class was started and on whom.
struct start_seen {
    const tas_class* cls;
    const chara* attacker;
    const chara* target;
    int reply;
};
// At namespace scope because the hook is a plain function and cannot reach the fixture. SetUp
// empties it, so it holds the starts of the current case.
std::vector<start_seen> starts;
// Matches the signature of eff_start_trace. The effect a test starts itself is recorded too, so a
// size of 1 means that nothing followed from it, and starts[1] is the first effect it set off.
void note_start(const tas_class* c, const chara* a, const chara* t, const floor_object*, int r, int, int) {
    starts.push_back({c, a, t, r});
}

const std::string nothing = "しかし何も起きなかった・・・。";
constexpr int slime = 1;  // drawn in three colours: monster_new draws rnd(1, 3)

// Gives -1 for a chara without a species, so callers can compare the result with an id without a
// null check.
int species_of(const chara* c) { return chara_species(c) ? chara_species(c)->id : -1; }

// Adds to the small world a record of started effects and empty spawn tables. A test draws its
// map, sets the tables it needs, starts an effect and then compares the replies, the log lines and
// the random draws.
class FloorEffects : public acttest::ActionWorld {
protected:
    // The base world comes first, then the logs are emptied, so that counts such as replies.size()
    // start from zero in each case.
    void SetUp() override {
        ActionWorld::SetUp();
        replies.clear();
        monsters.clear();
        log_lines.clear();
        dungeon_seen.clear();
        frame_no = 0;
        starts.clear();
        eff_start_trace = note_start;
        // 255 marks an empty slot. With the whole table empty, a test gets monsters only from the
        // slots it fills, and an effect that draws another slot makes nobody.
        for (auto& row : spawn_table)
            for (auto& s : row) s = 255;
        // A range of 0 to 0 holds no floor from 1 up, so no den owner turns up unless a test opens
        // a range.
        for (auto& r : den_floor_ranges) r[0] = r[1] = 0;
    }
    // The hook is taken out before the base world goes down, and frame_step goes back to 1 so that
    // a changed value cannot carry over into the next test.
    void TearDown() override {
        eff_start_trace = nullptr;
        frame_step = 1;
        ActionWorld::TearDown();
    }
    // Rebuilds the world inside one test, so that the cases of a loop do not see each other's
    // monsters, log or replies. Take charas, items and rooms anew after it, and draw the map
    // again.
    void fresh() {
        TearDown();
        SetUp();
    }
    // A room of 8 x 4 with the player in it, a corridor going east.
    void hall() {
        // The player stands with two room cells to the west, five to the east, one row above and
        // two below. Tests that place monsters up to four cells east of the player rely on this to
        // stay inside the room.
        draw({"##########", "#RRRRRRRR#", "#RRPRRRRR......", "#RRRRRRRR#", "#RRRRRRRR#", "##########"});
    }
    // Starts the effect the way a scroll or a skill does: on the reader.
    void start(const tas_class* cls, chara* who, int reply = msg_effect_done) {
        // The same chara is passed as attacker and target, with no object. A test whose attacker
        // and target differ has to call eff_start itself.
        eff_start(parent, cls, who, who, nullptr, reply, 0, 0);
    }
    // Every entry of dir gets the same direction and step goes back to 0, so the facing does not
    // depend on which entry an effect reads.
    static void face(chara* c, int dx, int dy) {
        c->step = 0;
        for (auto& d : c->dir) {
            d[0] = dx;
            d[1] = dy;
        }
    }
    // Everyone on the list but the player, in list order. Charas already marked dead but still
    // listed are included; count_species leaves those out.
    std::vector<chara*> others() const {
        std::vector<chara*> out;
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (c != player) out.push_back(c);
        }
        return out;
    }
    int count_species(int s) const {
        int n = 0;
        // The comparison binds tighter than +=, so each chara adds 0 or 1. A dead one adds 0,
        // which is how a monster turned into a doll stops counting under its old species.
        for (chara* c : others()) n += species_of(c) == s && !c->dead;
        return n;
    }
    // Seeds the rules so that the next rnd(low, high) gives `want`.
    static void seed_for(int low, int high, int want) {
        // Tries seeds upwards from 1. The trial draw uses up the number it finds, so the seed is
        // set a second time to rewind. The result holds just for the very next draw: call this
        // after the world is set up and right before the effect starts. FAIL leaves this function
        // only, not the calling test.
        for (unsigned s = 1; s < 100000; ++s) {
            seed_rules(s);
            if (rnd(low, high) == want) {
                seed_rules(s);
                return;
            }
        }
        FAIL() << "no seed gives " << want;
    }
};

// ---- monster houses ----

TEST_F(FloorEffects, AMonsterHouseFillsTheReadersRoomInItsDrawOrder) {
    hall();
    // Floor 3 reads row 2, since rows count from 0. Even slots hold slimes and odd ones are empty,
    // so the parity of a drawn slot tells below whether a monster was made.
    floor_no = 3;
    for (int s = 0; s < spawn_row_len; ++s) spawn_table[2][s] = s % 2 ? 255 : slime;
    // A reference, not a copy, so the checks after the start see what the effect wrote into the
    // room.
    const room& rm = room_table[room_at(player->x, player->y)];
    // The trace has to exist before the start, because the house makes its draws inside that call:
    // no update is run in this test.
    draw_trace tr;
    start(&tas_exe_eff_monsterhouse_sc, player);
    ASSERT_EQ(replies.size(), 1u) << "a reader in a room sees the house at once";
    EXPECT_TRUE(replies[0].had_sender);
    EXPECT_EQ(rm.kind, room_house);
    EXPECT_EQ(rm.house_kind, house_ordinary);
    EXPECT_STREQ(rm.owner_name, "");
    EXPECT_EQ(chara_pext(player)->last_room, -1);

    draw_reader r(tr);
    int colour = 0;
    // A second draw for the colour follows only when the first gives 0. With 1 or 2 the house has
    // no colour, kept as 0, and the next draw is already the number of monsters.
    if (r.step(0, 2) == 0) colour = r.step(1, 3);
    EXPECT_EQ(rm.house_colour, colour);
    // This counts attempts, not monsters. With n = 10 and four odd slots among the draws, six
    // slimes are made and the four empty slots use no further draws.
    const int n = r.step(10, 18);
    int made = 0;
    for (int i = 0; i < n; ++i) {
        if (r.step(0, 15) % 2) continue;  // an empty slot makes nobody
        r.step(1, 3);                     // the slime's colour, then the house's (if any) over it
        r.step(rm.y1, rm.y2);             // y before x
        r.step(rm.x1, rm.x2);
        r.place();
        ++made;
    }
    // Unlike the monsters, each item attempt yields an object, so the number drawn must equal the
    // length of the floor object list at the end.
    const int items = r.step(7, 10);
    for (int i = 0; i < items; ++i) {
        r.step(0, 1023);
        r.step(rm.y1, rm.y2);
        r.step(rm.x1, rm.x2);
        r.place();
    }
    r.end();
    EXPECT_EQ(count_species(slime), made);
    for (chara* c : others()) {
        EXPECT_EQ(c->ability[ab_sleep], 1) << "the house sleeps until the player walks in";
        EXPECT_EQ(c->action[0], plan_none);
        EXPECT_GE(room_at(c->x, c->y), 0);
        // Checked only for a coloured house: without one, each slime keeps the colour of its own
        // draw, which may be any of the three.
        if (colour != 0) {
            EXPECT_EQ(c->colour, colour);
        }
    }
    EXPECT_EQ(list_count(floor_object_list), items);
    EXPECT_TRUE(log_lines.empty());
}

TEST_F(FloorEffects, TheUniqueScrollBringsAnOwnerUpToFloorFiftyOnly) {
    struct owner_case {
        int floor;
        bool defeated;
        bool owner;
    };
    // The last case shows that the floor limit is a rule of its own: the ranges 1 to 60 opened
    // below do hold floor 51, and still no owner comes.
    for (const owner_case& c : std::vector<owner_case>{{10, false, true}, {10, true, false}, {51, false, false}}) {
        SCOPED_TRACE(c.floor);
        fresh();
        hall();
        floor_no = c.floor;
        // Two den owners' ranges hold the floor; the third's does not.
        den_floor_ranges[2][0] = 1;
        den_floor_ranges[2][1] = 60;
        den_floor_ranges[5][0] = 1;
        den_floor_ranges[5][1] = 60;
        den_floor_ranges[7][0] = 61;
        den_floor_ranges[7][1] = 70;
        // Den owner i is species 115 + i, so ranges 2 and 5 belong to species 117 and 120. Both
        // have to be marked as done, or the one left over would still come.
        if (c.defeated) monster_def_table[115 + 2].unique_done = monster_def_table[115 + 5].unique_done = 1;
        draw_trace tr;
        start(&tas_exe_eff_uniqcome_sc, player);
        ASSERT_EQ(replies.size(), 1u);
        const room& rm = room_table[room_at(player->x, player->y)];
        draw_reader r(tr);
        // The house's colour is settled before the owner, so these draws must be read off first to
        // reach the owner's.
        if (r.step(0, 2) == 0) r.step(1, 3);
        if (c.owner) {
            // The bounds cover the owners whose range holds the floor: two of them here, hence 0
            // to 1. The owner of 61 to 70 does not widen the draw. A 0 gives species 117 and a 1
            // gives 120.
            const int pick = r.step(0, 1);
            const int species = pick == 0 ? 117 : 120;
            // Has to be fatal, since the owner looked up next is dereferenced.
            ASSERT_EQ(count_species(species), 1);
            chara* owner = nullptr;
            for (chara* m : others())
                if (species_of(m) == species) owner = m;
            EXPECT_EQ(std::string(rm.owner_name), std::string(chara_name(owner)));
            EXPECT_EQ(owner->ability[ab_sleep], 1);
        } else {
            EXPECT_STREQ(rm.owner_name, "");
            // The room still becomes a house, but every slot of the spawn table is empty, so
            // without an owner nobody stands in it.
            EXPECT_TRUE(others().empty());
        }
        EXPECT_EQ(rm.kind, room_house);
    }
}

TEST_F(FloorEffects, AReaderInACorridorJumpsIntoARoomFirstUnlessNothingMovesIt) {
    for (bool immune : {false, true}) {
        SCOPED_TRACE(immune);
        fresh();
        draw({"##########", "#RRRRRRRR#", "#RRRRRRRR..p...", "#RRRRRRRR#", "##########"});
        player->ability[ab_knockback_immune] = immune ? 1 : 0;
        // Set to a value that is no sound in use here, so the check after the start proves that
        // this effect played the warp sound.
        sound_log.last_se = -1;
        start(&tas_exe_eff_monsterhouse_sc, player);
        EXPECT_TRUE(replies.empty());
        EXPECT_EQ(sound_log.last_se, se_warp);
        int highest = 0;
        // The jump rises during these 17 updates. The expected height is the sum of 16 to 32, 17
        // terms with a mean of 24, so 408.
        for (int f = 0; f < 17; ++f) {
            frame();
            highest = std::max(highest, player->shift_px);
        }
        EXPECT_TRUE(replies.empty());
        if (immune)
            EXPECT_EQ(player->shift_px, 0) << "a hop in place comes back down";
        else
            EXPECT_EQ(highest, 16 + 17 + 18 + 19 + 20 + 21 + 22 + 23 + 24 + 25 + 26 + 27 + 28 + 29 + 30 + 31 + 32);
        // The eighteenth update ends the jump. The landing, the house and the reply all belong to
        // it, which is why no reply was allowed before.
        frame();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(player->shift_px, 0);
        const int r = room_at(player->x, player->y);
        // The immune reader comes down where it stood, in the corridor. There is no room to turn
        // into a house, so the effect answers with the line for nothing happening and leaves the
        // only room alone.
        if (immune) {
            EXPECT_EQ(r, -1);
            EXPECT_EQ(sound_log.last_se, se_collide);
            EXPECT_EQ(log_lines, (std::vector<std::string>{nothing}));
            EXPECT_EQ(room_table[0].kind, room_normal);
        } else {
            ASSERT_GE(r, 0);
            EXPECT_EQ(room_table[r].kind, room_house);
            EXPECT_TRUE(log_lines.empty());
        }
    }
}

TEST_F(FloorEffects, TheShopNeverBecomesAMonsterHouse) {
    hall();
    room_table[0].kind = room_shop;
    draw_trace tr;
    start(&tas_exe_eff_monsterhouse_sc, player);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(room_table[0].kind, room_shop);
    EXPECT_EQ(log_lines, (std::vector<std::string>{nothing}));
    // The shop is refused before the colour draw, so a failed scroll leaves the random sequence
    // untouched. The reply is still sent.
    EXPECT_TRUE(tr.draws.empty());
}

// ---- the offering ----

TEST_F(FloorEffects, EachMiracleOfTheOfferingDoesWhatItSays) {
    struct miracle_case {
        int miracle;
        std::string line;  // empty: none
    };
    // The skill and house miracles are not in this table; they need other set-ups and have tests
    // of their own.
    const std::vector<miracle_case> cases = {
        {miracle_staffs, "所持している全ての杖の使用回数が１増えた。"},
        {miracle_rings, "所持している全ての指輪の防御力が１増えた。"},
        {miracle_stats, "の全てのステータスが１上がった。"},
        {miracle_hp_one, "フロア中のモンスターのＨＰが１になった。"},
        {miracle_full, "ＨＰ・満腹度が最大まで回復した。"},
        {miracle_chain, "フロア中のモンスターを連鎖状態にした。"},
        {miracle_uncurse, nothing},
        {miracle_sight, ""},
        {miracle_rise, "フロア中のモンスターがライズ状態になった。"},
        {miracle_barriers, "フロア中のモンスターにバリアが張られた。"},
    };
    for (const miracle_case& c : cases) {
        SCOPED_TRACE(c.miracle);
        fresh();
        standard_floor();
        chara* m = monsters[0];
        m->hp = 20;
        floor_object* staff = bag_item(30);
        floor_object* ring = bag_item(120);
        const int staff_uses = object_item(staff)->value;
        // A known starting value, so that the ring miracle must give exactly 3 and the staff
        // miracle must leave it at 2.
        object_item(ring)->value = 2;
        ASSERT_EQ(object_category(staff), cat_staff);
        ASSERT_EQ(object_category(ring), cat_ring);
        chara* p = player;
        // Both HP and satiety start below their maximum, since otherwise the recovery of
        // miracle_full could not be told from no change.
        p->hp = 10;
        chara_pext(p)->satiety = 30;
        const int strength = p->strength, max_hp = p->max_hp;
        // Comes after all the set-up, so that no other draw can take the number chosen for the
        // miracle.
        seed_for(0, 12, c.miracle);
        start(&tas_exe_eff_kyomupower, p);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].type, msg_effect_done);
        if (c.line.empty()) {
            // Only the statuses' own line: the sight one of seeing everything.
            EXPECT_EQ(log_lines, (std::vector<std::string>{std::string(chara_name(p)) + "は色々見えるようになった。"}));
        } else if (c.miracle == miracle_stats) {
            EXPECT_EQ(log_lines.back(), std::string(chara_name(p)) + c.line);
        } else {
            // Only the last line is compared. For miracle_uncurse it is the line for nothing
            // happening, because no curse was put on the ring in the bag.
            EXPECT_EQ(log_lines.back(), c.line);
        }
        switch (c.miracle) {
        case miracle_staffs:
            EXPECT_EQ(object_item(staff)->value, staff_uses + 1);
            EXPECT_EQ(object_item(ring)->value, 2);
            break;
        case miracle_rings:
            EXPECT_EQ(object_item(ring)->value, 3);
            EXPECT_EQ(object_item(staff)->value, staff_uses);
            break;
        case miracle_stats:
            EXPECT_EQ(p->strength, strength + 1);
            EXPECT_EQ(p->max_hp, max_hp + 1);
            // The single point is added to the current HP of 10 as well as to the maximum; the
            // miracle does not heal.
            EXPECT_EQ(p->hp, 11);
            break;
        case miracle_hp_one: EXPECT_EQ(m->hp, 1); break;
        case miracle_full:
            EXPECT_EQ(p->hp, p->max_hp);
            EXPECT_EQ(chara_pext(p)->satiety, 100);
            // This miracle sets the light wall to 5 on the player, whereas miracle_barriers sets
            // it to 3 on the monsters.
            EXPECT_EQ(p->ability[ab_light_wall], 5);
            EXPECT_NE(p->ability[ab_power_rise], 0);
            break;
        case miracle_chain: EXPECT_EQ(m->ability[ab_chain_any], 1); break;
        case miracle_sight:
            for (int id : {ab_see_invisible, ab_inspect_monster, ab_sense_traps, ab_sense_items, ab_sense_monsters,
                           ab_bright_map})
                EXPECT_NE(p->ability[id], 0) << id;
            EXPECT_EQ(seen_grid[cy(3)][cx(3)], 1) << "the pond is seen water";
            EXPECT_EQ(seen_grid[cy(2)][cx(9)], 0) << "the corridor is seen floor";
            break;
        case miracle_rise:
            EXPECT_NE(m->ability[ab_power_rise], 0);
            EXPECT_EQ(m->ability[ab_power_stock], 3);
            EXPECT_EQ(p->ability[ab_power_rise], 0) << "the player is left out";
            break;
        case miracle_barriers:
            EXPECT_EQ(m->ability[ab_light_wall], 3);
            EXPECT_NE(m->ability[ab_phys_barrier], 0);
            break;
        default: break;
        }
    }
}

TEST_F(FloorEffects, TheSkillMiracleRaisesOneOfSixElementsAndNeverTheVoid) {
    for (int e = 0; e < 6; ++e) {
        for (bool full : {false, true}) {
            fresh();
            standard_floor();
            player_ext* pe = chara_pext(player);
            for (int& l : pe->skill_level) l = 0;
            // Level 6 is the top and must stay at 6, while level 2 must rise to 3.
            pe->skill_level[e] = full ? 6 : 2;
            // The miracle, then its element.
            for (unsigned s = 1;; ++s) {
                // seed_for fixes one draw only, and here two in a row have to fit, the miracle and
                // then the element. The search has no upper bound and runs until a seed fits both.
                seed_rules(s);
                const int m = rnd(0, 12);
                const int el = rnd(0, 5);
                if (m == miracle_skill && el == e) {
                    seed_rules(s);
                    break;
                }
            }
            draw_trace tr;
            start(&tas_exe_eff_kyomupower, player);
            ASSERT_EQ(replies.size(), 1u);
            // The same two draws are expected at the top level: a full element is not taken out of
            // the draw, it can be hit and then nothing happens.
            EXPECT_EQ(pairs(tr), (std::vector<low_high>{{0, 12}, {0, 5}}));
            EXPECT_EQ(pe->skill_level[e], full ? 6 : 3);
            EXPECT_EQ(pe->skill_level[elem_void], 0);
            static const char* names[6] = {"火", "風", "水", "土", "光", "闇"};
            EXPECT_EQ(log_lines.back(), full ? nothing : std::string(names[e]) + "属性のスキルレベルが上がった。");
        }
    }
}

TEST_F(FloorEffects, TheUncurseMiracleFreesEveryCursedRingInTheBag) {
    standard_floor();
    floor_object* cursed = bag_item(120);
    // A second ring without a curse, so that the single log line below shows that the clean one is
    // passed over in silence.
    floor_object* clean = bag_item(121);
    item_instance* it = object_item(cursed);
    // The curse is written over the first ability slot, so the ring must have at least one.
    ASSERT_GT(it->slot_count, 0);
    it->slots[0] = ab_cursed;
    ASSERT_TRUE(item_has_ability(cursed, ab_cursed));
    ASSERT_FALSE(item_has_ability(clean, ab_cursed));
    sound_log.last_se = -1;
    seed_for(0, 12, miracle_uncurse);
    start(&tas_exe_eff_kyomupower, player);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(item_has_ability(cursed, ab_cursed));
    EXPECT_EQ(sound_log.last_se, se_warp);
    ASSERT_EQ(log_lines.size(), 1u) << "the uncursing's own line, once";
    EXPECT_NE(log_lines[0].find("の呪いを解き放った。"), std::string::npos);
}

TEST_F(FloorEffects, TheHouseMiraclesAnswerOnlyWhenTheirHouseHasAnswered) {
    draw({"##########", "#RRRRRRRR#", "#RRRRRRRR..p...", "#RRRRRRRR#", "##########"});
    seed_for(0, 12, miracle_house);
    start(&tas_exe_eff_kyomupower, player);
    EXPECT_TRUE(replies.empty()) << "the reader jumps out of the corridor first";
    // Forty updates are an upper bound, enough for the jump out of the corridor and the house that
    // follows.
    ASSERT_TRUE(run_until_reply(40));
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, msg_effect_done);
    EXPECT_GE(room_at(player->x, player->y), 0);
    // A few updates beyond the reply, to show that the house inside the miracle and the miracle
    // itself do not both answer, and that no child task stays behind.
    frame(3);
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(list_count(parent->children), 0);
}

// ---- sight ----

TEST_F(FloorEffects, TrapSightAndXRaySightLastForGood) {
    standard_floor();
    // -1 stands for a cell not yet seen. Starting from it, the checks can tell floor shown (0) and
    // water shown (1) from cells that the effect did not touch.
    for (auto& row : seen_grid)
        for (int& s : row) s = -1;
    start(&tas_exe_eff_wanamie, player);
    EXPECT_NE(player->ability[ab_sense_traps], 0);
    EXPECT_EQ(log_lines.back(), std::string(chara_name(player)) + "は罠が見えるようになった。");
    EXPECT_EQ(seen_grid[cy(2)][cx(2)], -1) << "trap sight shows no map";

    // Emptied between the two effects, because the second must write no line at all. The replies
    // are not emptied, hence the 2 at the end.
    log_lines.clear();
    start(&tas_exe_eff_tousi, player);
    for (int id : {ab_sense_items, ab_sense_monsters, ab_bright_map}) EXPECT_NE(player->ability[id], 0) << id;
    EXPECT_TRUE(log_lines.empty());
    EXPECT_EQ(seen_grid[cy(2)][cx(2)], 0);
    EXPECT_EQ(seen_grid[cy(3)][cx(3)], 1);
    EXPECT_EQ(seen_grid[cy(2)][cx(10)], 0);
    EXPECT_EQ(seen_grid[cy(0)][cx(0)], -1) << "walls stay as they were";
    EXPECT_EQ(replies.size(), 2u);
}

// ---- decoys and dolls ----

TEST_F(FloorEffects, DecoysAndDollsStandInFrontOfTheirMaker) {
    hall();
    face(player, 1, 0);
    draw_trace tr;
    start(&tas_exe_eff_bunsin, player);
    ASSERT_EQ(others().size(), 1u);
    chara* decoy = others()[0];
    draw_reader r(tr);
    // The drawn number is itself the species of the decoy, one of the six from 176 to 181.
    EXPECT_EQ(species_of(decoy), r.step(176, 181));
    r.place();
    r.end();
    EXPECT_EQ(decoy->x, player->x + 1);
    EXPECT_EQ(decoy->y, player->y);

    start(&tas_exe_eff_doll_sk, player);
    ASSERT_EQ(count_species(mon_doll), 1);
    chara* doll = nullptr;
    for (chara* c : others())
        if (species_of(c) == mon_doll) doll = c;
    // The decoy already holds the cell in front of the maker, so the doll may have to stand
    // further off; up to two cells are accepted.
    EXPECT_LE(std::abs(doll->x - player->x), 2);
    EXPECT_EQ(replies.size(), 2u);
}

TEST_F(FloorEffects, TheDollScrollFillsTheFreeFloorRoundTheReaderButTheCellItFaces) {
    // In a corridor with a side branch: the reader faces east.
    draw({"#######", "###.###", "#..p...", "#######"});
    // The free neighbours are west, north and east. East is the faced cell and has to stay empty,
    // which leaves two dolls.
    face(player, 1, 0);
    start(&tas_exe_eff_doll_sc, player);
    ASSERT_EQ(replies.size(), 1u);
    std::vector<std::pair<int, int>> at;
    for (chara* c : others()) {
        EXPECT_EQ(species_of(c), mon_doll);
        at.emplace_back(c->x - player->x, c->y - player->y);
    }
    // Sorted so that the comparison does not depend on the order in which the dolls are made.
    // Pairs order by x first, so west comes before north.
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}})) << "west and the branch north";
}

TEST_F(FloorEffects, TheDollStaffTurnsOrdinaryMonstersIntoDollsAndLeavesUniquesAndBossesAlone) {
    struct staff_case {
        const char* what;
        int species;  // -1: the player
        bool becomes_doll;
    };
    for (const staff_case& c : std::vector<staff_case>{
             {"an ordinary monster", slime, true}, {"a den owner", 117, false}, {"a story monster", 162, false},
             {"the player", -1, true}}) {
        SCOPED_TRACE(c.what);
        fresh();
        hall();
        player->ability[ab_inspect_monster] = 1;
        chara* t = c.species < 0 ? player : add_monster(c.species, player->x + 2, player->y);
        // Called directly, since the staff's user and its target are different charas.
        eff_start(parent, &tas_exe_eff_doll_st, player, t, nullptr, msg_effect_done, 1, 0);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(count_species(mon_doll), c.becomes_doll ? 1 : 0);
        // A monster that is changed is marked dead and a separate doll chara appears, so the old
        // pointer can still be read here. For the player only the doll is checked.
        if (c.species >= 0) {
            EXPECT_EQ(t->dead != 0, c.becomes_doll);
        }
        ASSERT_EQ(dungeon_count(msg_enemy_panel_show), 1) << "the panel names the doll or the untouched monster";
        const chara* shown = dungeon_seen.back().shown;
        if (c.becomes_doll)
            EXPECT_EQ(species_of(shown), mon_doll);
        else
            EXPECT_EQ(shown, t);
    }
}

// ---- gathering ----

TEST_F(FloorEffects, GatheringLiftsEverythingForSixteenUpdatesSetsItDownBesideThePlayerAndAnswersAtThirtyTwo) {
    draw({"####################", "#RRRRR######RRRRRRR#", "#RRPRR......RRRRRRR#", "#RRRRR######RRRRRRR#",
          "####################"});
    floor_object* a = add_item(0, cx(15), cy(1));
    floor_object* b = add_item(0, cx(8), cy(2));
    // Stairs belong to cat_special, the category that gathering leaves where it is.
    floor_object* stairs = add_item(211, cx(16), cy(3));
    ASSERT_EQ(object_category(stairs), cat_special);
    start(&tas_exe_eff_itemcollect, player);
    frame(17);
    EXPECT_EQ(a->x, cx(15)) << "still where it lay while it rises";
    EXPECT_GT(a->shift_px, 300);
    // The eighteenth update is where the cells change. Until then the lift shows in the shift
    // alone and the items keep their old x and y.
    frame();
    EXPECT_LE(std::abs(a->x - player->x), 1);
    EXPECT_LE(std::abs(a->y - player->y), 1);
    EXPECT_LE(std::abs(b->x - player->x), 1);
    EXPECT_EQ(stairs->x, cx(16)) << "the special objects stay";
    EXPECT_TRUE(replies.empty());
    // 17 + 1 + 14 makes 32 updates, and there must still be no reply. The next one is the 33rd,
    // and it answers.
    frame(14);
    EXPECT_TRUE(replies.empty());
    frame();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].frame, 33) << "updates 0 to 31 move, the 33rd answers";
    EXPECT_EQ(a->shift_px, 0);
    EXPECT_EQ(a->shift_dy, 0);
}

TEST_F(FloorEffects, GatheringMonstersWakesThemAllButTheUnmovableOnlyHop) {
    draw({"####################", "#RRRRR######RRRRRRR#", "#RRPRR......RRRRRRR#", "#RRRRR######RRRRRRR#",
          "####################"});
    chara* far = add_monster(slime, cx(15), cy(2));
    chara* rock = add_monster(slime, cx(16), cy(2));
    chara* keeper = add_monster(mon_shopkeeper, cx(17), cy(2));
    // Killed this turn and not yet taken off the list: left where it fell,
    // without a placement draw.
    chara* fallen = add_monster(slime, cx(14), cy(2));
    fallen->dead = 1;
    far->ability[ab_sleep] = 5;
    // The immune slime and the shopkeeper must both be on their old cells at the end, while the
    // plain slime moves beside the player.
    rock->ability[ab_knockback_immune] = 1;
    // Opened after the monsters are added, because making a slime draws its colour and would spoil
    // the count of one placement at the end.
    draw_trace tr;
    start(&tas_exe_eff_monstercollect, player);
    // Checked before any update has run: the sleepers wake at the start of the effect, not on
    // arrival.
    EXPECT_EQ(far->ability[ab_sleep], 0);
    ASSERT_TRUE(run_until_reply(40));
    EXPECT_EQ(replies[0].frame, 33);
    EXPECT_LE(std::abs(far->x - player->x), 1);
    EXPECT_EQ(rock->x, cx(16));
    EXPECT_EQ(keeper->x, cx(17));
    EXPECT_EQ(fallen->x, cx(14));
    EXPECT_EQ(fallen->shift_px, 0);
    EXPECT_EQ(rock->shift_px, 0);
    EXPECT_EQ(far->shift_px, 0);
    EXPECT_EQ(pairs(tr).size(), 1u) << "one placement: the one that moves";
}

// ---- the thrown bomb and star ----

TEST_F(FloorEffects, WhomAMonsterThrowsAtThrowerInRange) {
    struct reach_case {
        int species;
        int reach;
    };
    standard_floor();
    for (const reach_case& c : std::vector<reach_case>{{8, 3}, {9, 6}, {10, 10}, {33, 3}, {34, 8}, {35, 15}, {slime, 0}}) {
        SCOPED_TRACE(c.species);
        chara* m = add_monster(c.species, cx(1), cy(1));
        // The target stands on the diagonal at full reach on both axes, so the reach is measured
        // per axis and the distances are not added. Reach 3 covers an offset of 3 and 3, but not
        // of 4 and 3.
        chara* t = add_monster(slime, cx(1) + c.reach, cy(1) + c.reach);
        EXPECT_EQ(thrower_in_range(m, t), c.reach > 0);
        t->x += 1;
        EXPECT_FALSE(thrower_in_range(m, t));
        // Moved back into reach first, so that being invisible is the one reason left for the
        // refusal.
        t->x -= 1;
        t->ability[ab_invisible] = 1;
        EXPECT_FALSE(thrower_in_range(m, t)) << "nobody throws at what it cannot see";
    }
    EXPECT_FALSE(thrower_in_range(player, monsters[0]));
    EXPECT_FALSE(thrower_in_range(monsters[0], nullptr));
}

TEST_F(FloorEffects, ThePlayersBombFliesTwoCellsAheadLitAndStays) {
    hall();
    face(player, 1, 0);
    draw_trace tr;
    start(&tas_exe_eff_bomb_one_throw, player);
    ASSERT_EQ(count_species(mon_bomb), 1);
    chara* bomb = others()[0];
    EXPECT_EQ(bomb->ability[ab_time_bomb], 4) << "lit as it leaves the hand";
    // During the flight the bomb keeps the thrower's cell, and only its shifts move. The cell
    // changes on landing.
    EXPECT_EQ(bomb->x, player->x);
    // The sixteenth update has index 15. Sideways, two cells at 2 per update give 60. The height
    // is 1 / 4 in whole numbers, so 0, minus 64: the top of the arc. At index 0 the same formula
    // gives 256 / 4 - 64 = 0, level with the hand.
    frame(16);
    EXPECT_EQ(bomb->shift_px, 1);
    EXPECT_EQ(bomb->shift_dx, 2 * 2 * 15);
    EXPECT_EQ(bomb->shift_dy, (15 - 16) * (15 - 16) / 4 - 64);
    ASSERT_TRUE(run_until_reply(40));
    EXPECT_EQ(replies[0].frame, 33);
    EXPECT_EQ(bomb->x, player->x + 2);
    EXPECT_EQ(bomb->shift_dx, 0);
    EXPECT_EQ(pairs(tr), (std::vector<low_high>{{0, 0}})) << "no target, no miss roll: the placement only";
    EXPECT_TRUE(starts.size() == 1 && starts[0].cls == &tas_exe_eff_bomb_one_throw);
}

TEST_F(FloorEffects, AMonstersBombRollsToHitItsTargetAndLandsOnItsCellEitherWay) {
    for (bool hit : {true, false}) {
        SCOPED_TRACE(hit);
        fresh();
        hall();
        chara* bomber = add_monster(8, player->x + 3, player->y);
        bomber->target = player;
        // The evasion is pushed far to one side or the other to settle hit or miss, so no seed has
        // to be picked for the roll of 0 to 19.
        player->ability[ab_evasion] = hit ? -5 : 30;
        draw_trace tr;
        start(&tas_exe_eff_bomb_one_throw, bomber);
        ASSERT_TRUE(run_until_reply(60));
        draw_reader r(tr);
        r.step(0, 19);
        if (hit) {
            // A hit sets off the arrow effect on the target as a second start. A miss sets off
            // nothing, yet the bomb lands all the same.
            ASSERT_EQ(starts.size(), 2u);
            EXPECT_EQ(starts[1].cls, &tas_exe_eff_normal_arrow);
            EXPECT_EQ(starts[1].target, player);
        } else {
            EXPECT_EQ(starts.size(), 1u);
        }
        EXPECT_EQ(count_species(mon_bomb), 1);
        for (chara* c : others())
            if (species_of(c) == mon_bomb) {
                // The target stands on the cell aimed at, so the bomb may be placed on a
                // neighbouring one.
                EXPECT_LE(std::abs(c->x - player->x), 1);
                EXPECT_EQ(c->ability[ab_time_bomb], 3) << "a monster's bomb is not lit further";
            }
    }
    // Out of reach: nothing is thrown, and the answer comes at once.
    fresh();
    hall();
    // Species 8 throws up to three cells, so four is the first distance at which it does not.
    chara* bomber = add_monster(8, player->x + 4, player->y);
    bomber->target = player;
    start(&tas_exe_eff_bomb_one_throw, bomber);
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(count_species(mon_bomb), 0);
}

TEST_F(FloorEffects, AStarTurnedBackByAReflectorStrikesItsThrowerWhoWakes) {
    hall();
    chara* caster = add_monster(33, player->x + 3, player->y);
    caster->target = player;
    caster->ability[ab_sleep] = 4;
    player->ability[ab_reflect] = 1;
    draw_trace tr;
    start(&tas_exe_eff_star_throw, caster);
    ASSERT_TRUE(run_until_reply(100));
    // The first arc takes frames 1 to 33 and the way back frames 34 to 66.
    EXPECT_EQ(replies[0].frame, 66) << "two arcs of 32 updates, each ending on an update of its own";
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].cls, &tas_exe_eff_starlight);
    EXPECT_EQ(starts[1].target, caster);
    // The reflected star counts as the thrower's own: it is both the attacker and the target of
    // the light.
    EXPECT_EQ(starts[1].attacker, caster);
    EXPECT_EQ(caster->ability[ab_sleep], 0);
    // The star never misses: the only draw is the light's damage.
    EXPECT_EQ(pairs(tr).size(), 1u);
}

TEST_F(FloorEffects, ThePlayersStarFindsTheNearestInItsConeOrFallsTwoCellsAhead) {
    hall();
    face(player, 1, 0);
    // One cell off the facing line but nearer than the slime four cells ahead. The third slime,
    // right behind the player, is the closest of all and must be passed over because it lies
    // outside the cone.
    chara* near = add_monster(slime, player->x + 2, player->y + 1);
    add_monster(slime, player->x + 4, player->y);
    add_monster(slime, player->x - 1, player->y);
    start(&tas_exe_eff_star_throw, player);
    ASSERT_TRUE(run_until_reply(40));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].target, near);

    // Facing the wall with nobody in the cone, it shines on nobody.
    fresh();
    hall();
    // Facing west, two cells ahead is the last floor cell before the wall. The only slime is to
    // the east, behind the player.
    face(player, -1, 0);
    add_monster(slime, player->x + 2, player->y);
    draw_trace tr;
    start(&tas_exe_eff_star_throw, player);
    ASSERT_TRUE(run_until_reply(40));
    EXPECT_EQ(starts.size(), 1u);
    // With nobody struck there is no damage to draw, and the star's fall takes no placement draw
    // either.
    EXPECT_TRUE(tr.draws.empty());
}

// ---- the rains ----

TEST_F(FloorEffects, BombAndEggRainsRiseOneInTenThenComeDownRoundThePlayer) {
    struct rain_case {
        const tas_class* cls;
        int species, count, landing, reply;
    };
    for (const rain_case& c : std::vector<rain_case>{{&tas_exe_eff_bomb_throw, mon_bomb, 10, 117, 132},
                                                     {&tas_exe_eff_egg_throw, mon_seal_stone, 3, 47, 62}}) {
        SCOPED_TRACE(c.species);
        fresh();
        hall();
        chara* boss = add_monster(146, player->x + 2, player->y);
        draw_trace tr;
        start(c.cls, boss);
        std::vector<int> risen;
        int seen = 0;
        // The limit of 200 updates ends the loop if the reply never comes; the count of replies is
        // checked right after it.
        while (replies.empty() && frame_no < 200) {
            frame();
            if (count_species(c.species) != seen) risen.push_back(frame_no);
            seen = count_species(c.species);
        }
        ASSERT_EQ(replies.size(), 1u);
        // The reply comes 42 updates after the last rise: ten bombs end rising at update 90, so
        // 132, and three stones at update 20, so 62. The added 1 is there because frame_no counts
        // the first update as 1.
        EXPECT_EQ(replies[0].frame, c.reply + 1);
        std::vector<int> every_ten;
        for (int i = 0; i < c.count; ++i) every_ten.push_back(1 + 10 * i);
        EXPECT_EQ(risen, every_ten);
        draw_reader r(tr);
        for (int i = 0; i < c.count; ++i) {
            // Each landing cell is drawn within three cells of the player, not of the boss who
            // throws.
            r.step(player->y - 3, player->y + 3);  // y first
            r.step(player->x - 3, player->x + 3);
            r.place();
        }
        r.end();
        for (chara* m : others()) {
            if (m == boss) continue;
            EXPECT_EQ(m->shift_px, 0);
            // Three cells come from the draw; the rest is room for the placement to move aside
            // when the drawn cell is a wall or taken.
            EXPECT_LE(std::abs(m->x - player->x), 5);
        }
    }
}

// ---- summons ----

TEST_F(FloorEffects, ASummonBringsThreeOfOneSpeciesInTheThreeColours) {
    hall();
    floor_no = 4;
    // Floors 2..4 may be drawn: only the row of floor 3 holds anyone, a unique
    // and a plain slime.
    spawn_table[2][3] = 117;
    // Row 2 has two filled slots, but drawing the unique in slot 3 does not end the search; the
    // summon draws again until it meets the slime in slot 9.
    spawn_table[2][9] = slime;
    chara* boss = add_monster(146, player->x + 2, player->y);
    draw_trace tr;
    start(&tas_exe_eff_monster_comefrom, boss);
    ASSERT_EQ(replies.size(), 1u);
    std::vector<int> colours;
    for (chara* c : others())
        if (c != boss) {
            EXPECT_EQ(species_of(c), slime);
            EXPECT_EQ(c->action[0], plan_none);
            colours.push_back(c->colour);
        }
    std::sort(colours.begin(), colours.end());
    // The three differ in colour whatever their own colour draws gave, since the summon gives one
    // of each.
    EXPECT_EQ(colours, (std::vector<int>{colour_red, colour_blue, colour_yellow}));
    draw_reader r(tr);
    // Follows the summon's retries: every attempt takes a floor and a slot, and both are drawn
    // again when the slot is unusable. Drawing 2 and then 9 is the only pair that ends it here.
    for (;;) {
        const int f = r.step(1, 3);
        const int slot = r.step(0, 15);
        if (f == 2 && slot == 9) break;
    }
    for (int i = 0; i < 3; ++i) {
        r.step(1, 3);  // the slime's own colour, then the summon's over it
        r.place();
    }
    r.end();
}

TEST_F(FloorEffects, ASummonOnTheFirstFloorDrawsFromItsOwnRowAndATableOfNobodyGivesUp) {
    hall();
    // On floor 1 the upper bound floor_no - 1 is below the lower one. The draw is still made and
    // yields 1, so the summon reads row 1, the one filled below.
    floor_no = 1;
    spawn_table[1][4] = slime;  // the row of floor 2
    chara* boss = add_monster(146, player->x + 2, player->y);
    draw_trace tr;
    start(&tas_exe_eff_monster_comefrom, boss);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_GE(tr.draws.size(), 2u);
    EXPECT_EQ(pairs(tr)[0], low_high(1, 0)) << "the floor draw is made, and gives 1";
    EXPECT_EQ(count_species(slime), 3);

    fresh();
    hall();
    floor_no = 5;
    chara* b2 = add_monster(146, player->x + 2, player->y);
    draw_trace none;
    start(&tas_exe_eff_monster_comefrom, b2);
    ASSERT_EQ(replies.size(), 1u) << "an empty table ends the summon";
    // Two draws for each attempt, floor and slot, until comefrom_tries attempts are used up. No
    // colour or placement draw follows, and the boss stays the only one besides the player.
    EXPECT_EQ(none.total, static_cast<size_t>(2 * comefrom_tries));
    EXPECT_EQ(others().size(), 1u);
}

TEST_F(FloorEffects, TheMonsterScrollDrawsFourTimesFallingBackOnTheFloorBefore) {
    struct scroll_case {
        int floor;
        bool previous_row_drawn;
    };
    for (const scroll_case& c : std::vector<scroll_case>{{3, true}, {1, false}}) {
        SCOPED_TRACE(c.floor);
        fresh();
        hall();
        floor_no = c.floor;
        // Odd slots of this floor's row are empty; the row before holds slimes
        // in its even slots.
        for (int s = 0; s < spawn_row_len; ++s) {
            // The row before gets the same pattern, so the parity test works on either row. Floor
            // 1 has no row before it, and the condition below keeps the index from going negative.
            spawn_table[c.floor - 1][s] = s % 2 ? 255 : slime;
            if (c.floor > 1) spawn_table[c.floor - 2][s] = s % 2 ? 255 : slime;
        }
        draw_trace tr;
        start(&tas_exe_eff_monster_sc, player);
        ASSERT_EQ(replies.size(), 1u);
        draw_reader r(tr);
        int made = 0;
        for (int i = 0; i < 4; ++i) {
            int slot = r.step(0, 15);
            // Slot 5, say, is empty, so the row of the floor before is drawn from: slot 8 there
            // gives a slime, slot 11 gives nobody and the attempt is lost. On floor 1 an empty
            // slot costs a single draw.
            if (slot % 2 && c.previous_row_drawn) slot = r.step(0, 15);
            if (slot % 2) continue;
            r.step(1, 3);
            r.place();
            ++made;
        }
        r.end();
        EXPECT_EQ(count_species(slime), made);
        for (chara* m : others()) EXPECT_EQ(m->ability[ab_sleep], 0) << "they come awake";
    }
}

}  // namespace
