// The skill table: its rows and texts, every class it names known to the
// registry, and every skill used by an actor on the small world, answering
// within a bounded number of frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "action/act.h"
#include "action/classes.h"
#include "data/ability_def.h"
#include "data/skill_def.h"
#include "data/table_classes.h"
#include "data/task_registry.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/turn/player_move.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/task.h"
#include "platform/platform.h"
#include "support/action_world.h"

namespace {

std::string without_breaks(const char* s) {
    std::string out;
    for (; *s; ++s) {
        const unsigned char b = static_cast<unsigned char>(*s);
        // A lead byte of a two-byte character takes its trail byte along.
        if ((b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc)) {
            out += *s;
            if (s[1]) out += *++s;
            continue;
        }
        if (*s != '?') out += *s;
    }
    return out;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(SkillTable, RowsMarksAndTexts) {
    const std::set<int> unmarked = {61, 62, 65, 67, 68, 69, 70, 82, 87};
    for (int i = 0; i < skill_count; ++i) {
        SCOPED_TRACE(i);
        const skill_def& d = skill_def_table[i];
        EXPECT_EQ(d.id, i);
        EXPECT_EQ(skill_row(i), &d);
        ASSERT_NE(d.name, nullptr);
        ASSERT_NE(d.description, nullptr);
        ASSERT_NE(d.use_message, nullptr);
        EXPECT_NE(d.name[0], 0);
        const std::string text = without_breaks(d.description);
        int marks = 0;
        for (const char* m : skill_range_marks) marks += ends_with(text, m) ? 1 : 0;
        EXPECT_EQ(marks, unmarked.count(i) ? 0 : 1) << "the help text ends with its range mark";
        EXPECT_GE(d.mp_cost, 0);
    }
    EXPECT_EQ(skill_row(-1), nullptr);
    EXPECT_EQ(skill_row(skill_count), nullptr);
    EXPECT_EQ(skill_def_table[skill_mimic].action_class, nullptr);
    EXPECT_EQ(skill_def_table[skill_mimic].effect_class, nullptr);

    // The texts given to us word for word.
    const std::vector<std::pair<int, const char*>> quoted = {
        {0, "通常の攻撃。[前]"},
        {1, "周囲に通常攻撃によるダメージを与える。[周囲]"},
        {28, "まっすぐ走って攻撃をする。[自前]"},
        {33, "力をためて、５回だけ通常攻撃をクリティカルにする。[自]"},
        {34, "「全ての」効果を３回だけ完全に無効化するバリアを張る。[自]"},
        {35, "通常の２倍のダメージを与える。[前]"},
        {38, "魔法防御力を無視してダメージを与える炎を発する。[飛]"},
        {59, "９０％の確率で対象を呪い殺す。[前]"},
        {70, "直前に受けたスキルをものまね。"},
        {74, "最大ＭＰの半分を捧げることにより様々な奇跡を起こす。[全]"},
        {80, "攻撃力上昇・全土光スキル使用可能状態になり、$6３方 $6居合の能力が付く。[自]"},
        {90, "所持しているアイテムを最も近いモンスターに向かって投げつける。[自在飛]"},
    };
    for (auto [id, text] : quoted) EXPECT_EQ(without_breaks(skill_def_table[id].description), text) << id;
    const std::vector<std::pair<int, const char*>> messages = {
        {42, "はＭＰに攻撃した。"}, {44, "は腐った液を吐いた。"}, {45, "はライズの魔法を使った。"},
        {46, "は倍速の魔法を使った。"}, {47, "はバリアの魔法を使った。"}, {56, "はアイテムを狙って攻撃した。"},
        {58, "の目が妖しく光った。"}, {59, "の目が妖しく光った。"}, {65, "は仲間を呼んだ。"},
        {83, "は全体透明化の魔法を使った。"}, {84, "は全体倍速化の魔法を使った。"},
        {85, "は全体光の壁の魔法を使った。"}, {86, "は全体レベルアップの魔法を使った。"},
    };
    int with_message = 0;
    for (const skill_def& d : skill_def_table) with_message += d.use_message[0] ? 1 : 0;
    EXPECT_EQ(with_message, static_cast<int>(messages.size())) << "the other rows have none";
    for (auto [id, text] : messages) EXPECT_STREQ(skill_def_table[id].use_message, text) << id;
}

// Every class the table names answers to its name.
TEST(SkillTable, EveryClassIsKnownByItsName) {
    for (const skill_def& d : skill_def_table) {
        for (const char* n : {d.action_class, d.effect_class}) {
            if (!n) continue;
            const tas_class* c = tas_class_by_name(n);
            ASSERT_NE(c, nullptr) << n << " (skill " << d.id << ")";
            EXPECT_STREQ(c->name, n);
        }
        EXPECT_EQ(skill_action_class(d.id) ? skill_action_class(d.id)->name : nullptr,
                  d.action_class ? tas_class_by_name(d.action_class)->name : nullptr);
    }
    EXPECT_EQ(skill_action_class(-1), nullptr);
    EXPECT_EQ(skill_effect_class(skill_count), nullptr);
}

// The item picker open anywhere under the task, or null.
tas_task* open_picker(tas_task* t) {
    if (!t) return nullptr;
    if (t->cls == &tas_ctr_itemselect && t->state != tas_state_dead) return t;
    for (int i = 0; i < list_count(t->children); ++i)
        if (tas_task* p = open_picker(static_cast<tas_task*>(list_get(t->children, i)))) return p;
    return nullptr;
}

class SkillUse : public acttest::ActionWorld {
protected:
    void SetUp() override {
        ActionWorld::SetUp();
        standard_floor();
        player->max_mp = player->mp = 999;
    }
};

// Every row, used by the player and by a monster in sight: the cost is paid,
// the answer comes within a bounded number of frames, and nothing is left
// running.
TEST_F(SkillUse, EverySkillStartsAndAnswers) {
    chara* m = monsters[0];
    chara_pext(player)->mimic_skill = 16;
    for (chara* actor : {player, m}) {
        for (int id = 0; id < skill_count; ++id) {
            SCOPED_TRACE(testing::Message() << (actor == player ? "player" : "monster") << ", skill " << id);
            if (actor == m && id == skill_mimic) continue;  // the player's alone
            replies.clear();
            frame_no = 0;
            actor->max_mp = actor->mp = 999;
            actor->dead = 0;
            const int cost = skill_mp_cost(id, actor);
            // What earlier skills left lying (a thrown grass that missed) is
            // not for this one to eat.
            while (list_count(floor_object_list) > 0)
                floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
            if (actor == player && skill_action_class(id) == &tas_exe_act_gather_throw_all_enemy) {
                // The player's free throw asks the bag list for an item and
                // waits for a key; with an empty bag the list says so at once.
                while (list_count(bag_list) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
            }
            plat::mt_seed(42);
            chara_use_skill(parent, actor, id);
            // A skill that opens the item picker waits for the player's
            // choice: the first item of the bag is chosen, as a player would.
            if (tas_task* picker = open_picker(parent)) {
                ASSERT_GT(list_count(bag_list), 0);
                floor_object* first = static_cast<floor_object*>(list_get(bag_list, 0));
                tas_send(picker, picker->parent, msg_item_chosen, &first, sizeof first);
            }
            ASSERT_TRUE(run_until_reply(600));
            EXPECT_EQ(replies[0].type, msg_action_done);
            EXPECT_TRUE(replies[0].had_sender) << "an action was made";
            // The boss attack of anyone but a story monster passes, and a pass
            // gives the cost back.
            EXPECT_EQ(actor->mp, id == 82 ? 999 : 999 - cost);
            frame(2);
            EXPECT_EQ(replies.size(), 1u);
            EXPECT_EQ(list_count(parent->children), 0) << "nothing is left running";
        }
    }
}

TEST_F(SkillUse, AMonsterInSightSaysWhatItDoes) {
    chara* near = monsters[0];
    chara* far = add_monster(1, cx(30), cy(2));
    for (int y = 0; y < 3; ++y) floor_map[cx(30)][cy(2) + y - 1].terrain = ter_corridor;
    for (auto [who, heard] : {std::pair{near, true}, {far, false}, {player, false}}) {
        log_lines.clear();
        who->mp = 999;
        chara_use_skill(parent, who, 42);
        ASSERT_EQ(log_lines.size(), heard ? 1u : 0u);
        if (heard) {
            EXPECT_NE(log_lines[0].find("はＭＰに攻撃した。"), std::string::npos);
        }
        run_until_reply();
        replies.clear();
    }
}

TEST_F(SkillUse, FailingToPayOrToMimicUsesTheTurnWithoutAnAction) {
    struct fail_case {
        const char* what;
        int skill;
        int mp;
        bool sealed;
        int mimic;
    };
    const std::vector<fail_case> cases = {
        {"too little MP", 2, 5, false, 0},
        {"skills sealed", 2, 999, true, 0},
        {"nothing mimicked yet", skill_mimic, 999, false, 0},
        {"a mimic that cannot be mimicked", skill_mimic, 999, false, 70},
    };
    for (const fail_case& c : cases) {
        SCOPED_TRACE(c.what);
        replies.clear();
        log_lines.clear();
        player->fail_msg_shown = 0;
        player->mp = c.mp;
        chara_pext(player)->timed_status[ab_skill_sealed] = c.sealed ? 3 : 0;
        chara_recompute(player);
        player->mp = c.mp;
        chara_pext(player)->mimic_skill = c.mimic;
        chara_use_skill(parent, player, c.skill);
        ASSERT_EQ(replies.size(), 1u) << "at once";
        EXPECT_FALSE(replies[0].had_sender);
        EXPECT_EQ(player->mp, c.mp);
        EXPECT_EQ(player->action[player->step & 1], plan_wait);
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_NE(log_lines[0].find("は何かをしようとしたができなかった。"), std::string::npos);
    }
    // The normal attack is never sealed.
    replies.clear();
    chara_use_skill(parent, player, skill_normal_attack);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(list_count(parent->children), 1);
}

}  // namespace
