// The three checks of a turn: explosions setting each other off, the split
// draws and the level-up that a kill earns once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "dungeon/world/chara.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/task.h"
#include "platform/platform.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// ---- a parent that takes the replies ----
std::vector<int> replies;
void parent_message(tas_msg* m) {
    replies.push_back(m->type);
    tas_kill(m->sender);
}
const tas_class fake_parent = {kind_controller, nullptr, nullptr, nullptr, parent_message, "fake_parent"};

// ---- an explosion: sets the fire-hit flag of everyone around, as its fire
// damage does, and replies at once (out of sight) or a frame later ----
bool blast_at_once = true;
std::vector<std::pair<int, int>> blasts;
struct cell_blob {
    int x, y;
};
void blast(tas_task* t) {
    const int at[2] = {tas_rec<cell_blob>(t)->x, tas_rec<cell_blob>(t)->y};
    for (int i = 0; i < list_count(chara_list); ++i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (!c->dead && c->x >= at[0] - 1 && c->x <= at[0] + 1 && c->y >= at[1] - 1 && c->y <= at[1] + 1)
            c->fire_hit = 1;
    }
    tas_send(t, t->parent, msg_bomb_done, nullptr, 0);
}
void bomb_create(tas_task* t) {
    blasts.emplace_back(tas_rec<cell_blob>(t)->x, tas_rec<cell_blob>(t)->y);
    if (blast_at_once) blast(t);
}
void bomb_update(tas_task* t) {
    if (!blast_at_once) blast(t);
}
const tas_class fake_bomb = {kind_work, bomb_create, bomb_update, nullptr, nullptr, "fake_bomb", sizeof(cell_blob)};

// ---- the split and level-up effects: note the target, reply at once ----
std::vector<chara*> effect_targets;
void effect_create(tas_task* t) {
    const eff_blob* b = tas_rec<eff_blob>(t);
    effect_targets.push_back(b->target);
    tas_send(t, t->parent, b->reply, nullptr, 0);
}
const tas_class fake_effect = {kind_work, effect_create, nullptr, nullptr, nullptr, "fake_effect", sizeof(eff_blob)};

class Checks : public ::testing::Test {
protected:
    void SetUp() override { begin(); }
    void TearDown() override { finish(); }
    // One world; a loop over cases ends one and begins the next.
    void begin() {
        finish();
        tas_init_lists();
        chara_list = list_new_default();
        replies.clear();
        blasts.clear();
        effect_targets.clear();
        turn_stage_substitutes_clear();
        turn_stage_substitute(&tas_exe_bomb, &fake_bomb);
        turn_stage_substitute(&tas_exe_eff_bunretu_difcolor, &fake_effect);
        turn_stage_substitute(&tas_exe_eff_level_up1, &fake_effect);
        parent = tas_create(nullptr, &fake_parent, tas_state_exempt, nullptr, 0);
    }
    void finish() {
        if (!parent) return;
        tas_kill(parent);
        parent = nullptr;
        tas_free_lists();
        for (int i = 0; i < list_count(chara_list); ++i) {
            chara* c = static_cast<chara*>(list_get(chara_list, i));
            if (c != player) chara_free(c);
        }
        list_free(chara_list);
        chara_list = nullptr;
        if (player) chara_free(player);
        player = nullptr;
        turn_stage_substitutes_clear();
    }
    chara* add_monster(int x, int y) {
        chara* c = monster_new(1);
        c->x = x;
        c->y = y;
        list_append(chara_list, c);
        return c;
    }
    chara* add_player(int x, int y) {
        player = player_new();
        player->x = x;
        player->y = y;
        list_insert_at(chara_list, player, 0);
        return player;
    }
    tas_task* parent = nullptr;
};

TEST_F(Checks, AnExplosionSetsOffTheBomberBesideItAndEachExplodesOnce) {
    for (bool at_once : {true, false}) {
        SCOPED_TRACE(at_once);
        begin();
        blast_at_once = at_once;
        chara* a = add_monster(20, 20);
        chara* b = add_monster(21, 20);  // beside a
        chara* c = add_monster(22, 20);  // beside b only
        chara* far = add_monster(40, 40);
        for (chara* m : {a, b, c, far}) m->ability[ab_fire_explodes] = 1;
        chara* bystander = add_monster(20, 21);
        a->fire_hit = 1;
        far->exploded = 1;  // already gone off in this check's turn: stays quiet
        far->fire_hit = 1;
        bombcheck_start(parent, msg_bombcheck_done_2);
        for (int i = 0; i < 10 && replies.empty(); ++i) tas_run_frame();
        EXPECT_THAT(replies, ElementsAre(msg_bombcheck_done_2));
        EXPECT_THAT(blasts, ElementsAre(std::make_pair(20, 20), std::make_pair(21, 20), std::make_pair(22, 20)));
        for (chara* m : {a, b, c, far, bystander}) {
            EXPECT_EQ(m->exploded, 0);
            EXPECT_EQ(m->fire_hit, 0);
        }
        tas_run_frame();
        EXPECT_EQ(replies.size(), 1u) << "one reply only";
        finish();
    }
}

// ---- who sets off whom: an explosion that lights the fire of the bombers
// its table row names, at once or a frame later ----
struct ignite_row {
    const char* name;
    std::vector<int> fire;                  // bombers hit by fire before the check
    std::vector<std::vector<int>> ignites;  // per bomber, the bombers its explosion lights
    std::vector<int> at_once;               // order when each explosion finishes inside its creation
    std::vector<int> later;                 // order when each finishes in a later frame
};
const ignite_row* ignite_now = nullptr;
std::vector<chara*> bombers;
std::vector<int> order;
int bomber_at(const tas_task* t) {
    int at[2];
    std::memcpy(at, t->data, sizeof at);
    return at[0] - 30;  // bomber i stands at (30 + i, 30)
}
void table_blast(tas_task* t) {
    for (int j : ignite_now->ignites[static_cast<size_t>(bomber_at(t))]) bombers[static_cast<size_t>(j)]->fire_hit = 1;
    tas_send(t, t->parent, msg_bomb_done, nullptr, 0);
}
void table_bomb_create(tas_task* t) {
    order.push_back(bomber_at(t));
    if (blast_at_once) table_blast(t);
}
void table_bomb_update(tas_task* t) {
    if (!blast_at_once) table_blast(t);
}
const tas_class table_bomb = {0, table_bomb_create, table_bomb_update, nullptr, nullptr, "table_bomb"};

// An explosion that finishes at once brings the count to 0 inside its own
// creation, and the rescan starts there and then from the first character:
// the first bomber in the list with its fire lit goes next. Explosions that
// take frames are all started by one scan, and the rescan waits for the last.
TEST_F(Checks, ExplosionOrderByWhoSetsOffWhom) {
    const ignite_row rows[] = {
        {"one lights the next", {0}, {{1}, {2}, {}}, {0, 1, 2}, {0, 1, 2}},
        {"the first lights one before a bomber already burning", {0, 2}, {{1}, {}, {}}, {0, 1, 2}, {0, 2, 1}},
        {"a later one lights the first", {1, 2}, {{}, {}, {0}}, {1, 2, 0}, {1, 2, 0}},
        {"one lights the first while another still burns", {1, 2}, {{}, {0}, {}}, {1, 0, 2}, {1, 2, 0}},
        {"a chain back and forth", {3}, {{}, {2}, {}, {1, 0}}, {3, 0, 1, 2}, {3, 0, 1, 2}},
        {"two burning, the first starts a chain between them", {0, 3}, {{2}, {}, {1}, {}}, {0, 2, 1, 3}, {0, 3, 2, 1}},
        {"lit twice, explodes once", {0, 1}, {{1, 2}, {2}, {0, 1}}, {0, 1, 2}, {0, 1, 2}},
        {"a bomber without fire stays", {}, {{1}, {}}, {}, {}},
    };
    for (const ignite_row& r : rows) {
        for (bool at_once : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (at_once ? ", at once" : ", a frame later"));
            begin();
            turn_stage_substitute(&tas_exe_bomb, &table_bomb);
            blast_at_once = at_once;
            ignite_now = &r;
            bombers.clear();
            order.clear();
            for (size_t i = 0; i < r.ignites.size(); ++i) {
                chara* c = add_monster(30 + static_cast<int>(i), 30);
                c->ability[ab_fire_explodes] = 1;
                bombers.push_back(c);
            }
            for (int i : r.fire) bombers[static_cast<size_t>(i)]->fire_hit = 1;
            bombcheck_start(parent, msg_bombcheck_done_1);
            for (int i = 0; i < 20 && replies.empty(); ++i) tas_run_frame();
            EXPECT_THAT(replies, ElementsAre(msg_bombcheck_done_1));
            EXPECT_EQ(order, at_once ? r.at_once : r.later);
            for (chara* c : bombers) {
                EXPECT_EQ(c->exploded, 0);
                EXPECT_EQ(c->fire_hit, 0);
            }
            tas_run_frame();
            EXPECT_EQ(replies.size(), 1u) << "one reply only";
            finish();
        }
    }
    blast_at_once = true;
}

TEST_F(Checks, NothingToExplodeRepliesAtOnceAndKeepsTheFlagsOfTheDead) {
    chara* dead = add_monster(10, 10);
    dead->dead = 1;
    dead->fire_hit = 1;  // not a bomber
    chara* plain = add_monster(12, 12);
    plain->fire_hit = 1;
    bombcheck_start(parent, msg_bombcheck_done_3);
    EXPECT_THAT(replies, ElementsAre(msg_bombcheck_done_3));
    EXPECT_TRUE(blasts.empty());
    EXPECT_EQ(plain->fire_hit, 0);
    EXPECT_EQ(dead->fire_hit, 1);
}

// The draws of the split check for one seed, worked out apart: rnd(0, 3) for
// every living, damaged splitter in list order, and rnd(0, 2) after it for
// the player when the first came out 0.
struct split_case {
    bool is_player;
    bool dead;
    bool damaged;
    bool splits;
};

TEST_F(Checks, SplitDrawsComeOnlyForDamagedLivingSplittersInListOrder) {
    const split_case cast[] = {
        {true, false, true, true},    // the player: two draws when the first is 0
        {false, false, true, true},   // a monster: one draw
        {false, false, true, false},  // damaged, cannot split: no draw
        {false, true, true, true},    // dead: no draw
        {false, false, false, true},  // not damaged: no draw
        {false, false, true, true},
    };
    int splits_seen = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        begin();
        std::vector<chara*> cs;
        for (const split_case& k : cast) {
            chara* c = k.is_player ? add_player(15, 15) : add_monster(20 + static_cast<int>(cs.size()), 20);
            c->dead = k.dead;
            c->damaged = k.damaged;
            c->ability[ab_split] = k.splits ? 1 : 0;
            cs.push_back(c);
        }
        // The expected choice, drawn the same way from the same seed.
        plat::mt_seed(seed);
        std::vector<chara*> chosen;
        for (size_t i = 0; i < cs.size(); ++i) {
            const split_case& k = cast[i];
            if (k.dead || !k.damaged || !k.splits) continue;
            if (rnd(0, 3) != 0) continue;
            if (k.is_player && rnd(0, 2) != 0) continue;
            chosen.push_back(cs[i]);
        }
        const uint32_t next_after = plat::mt_next();
        std::vector<chara*> expected(chosen.rbegin(), chosen.rend());  // the last collected first

        plat::mt_seed(seed);
        divisioncheck_start(parent, msg_splitcheck_done_2);
        EXPECT_EQ(plat::mt_next(), next_after) << "the same number of draws";
        EXPECT_THAT(replies, ElementsAre(msg_splitcheck_done_2));
        EXPECT_THAT(effect_targets, ElementsAreArray(expected));
        for (chara* c : cs) EXPECT_EQ(c->damaged, 0) << "cleared whatever the draw";
        splits_seen += static_cast<int>(expected.size());
        finish();
    }
    EXPECT_GT(splits_seen, 0);
}

TEST_F(Checks, AMonsterThatKilledTwiceLevelsUpOncePerCheck) {
    chara* p = add_player(10, 10);
    chara* twice = add_monster(11, 10);
    chara* once = add_monster(12, 10);
    chara* none = add_monster(13, 10);
    chara* dead = add_monster(14, 10);
    chara_mext(twice)->killed_one = 1;  // a flag, not a count
    chara_mext(once)->killed_one = 1;
    chara_mext(dead)->killed_one = 1;
    dead->dead = 1;
    (void)p;
    (void)none;
    levelupcheck_start(parent, msg_levelupcheck_done_1);
    EXPECT_THAT(replies, ElementsAre(msg_levelupcheck_done_1));
    // Last collected first; the dead one gets its reply without an effect.
    EXPECT_THAT(effect_targets, ElementsAre(once, twice));
    for (chara* m : {twice, once, dead}) EXPECT_EQ(chara_mext(m)->killed_one, 0);
    levelupcheck_start(parent, msg_levelupcheck_done_3);
    EXPECT_THAT(replies, ElementsAre(msg_levelupcheck_done_1, msg_levelupcheck_done_3));
    EXPECT_EQ(effect_targets.size(), 2u);
}

}  // namespace
