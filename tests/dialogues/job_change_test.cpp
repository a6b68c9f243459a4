// The job change at an altar, by keys: the list of jobs, the question over
// the job's data, the change after the magic circle, and what is left on
// screen after yes and after no.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/item_def.h"
#include "data/job_def.h"
#include "dungeon/commands/job_change.h"
#include "dungeon/commands/yesno.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "dialogues/dialogue_world.h"
#include "screen/dialog_windows.h"
#include "screen/info_windows.h"
#include "screen/menu_window.h"

namespace {

using dialoguetest::DialogueWorld;

// Opens the job change under a probe task, works it with keys, and checks the replies, the altars
// left on the floor, the experience and the jobs' taken marks. The job list stays open while a
// question is laid over it as child tasks, and it returns when the answer is no. A yes starts a
// change that ends some frames later, so the tests run 120 frames before they expect a reply. The
// probe kills whatever replies to it, so a pointer to the job list is of no use after that.
constexpr int vk_up = 0x26, vk_down = 0x28, vk_left = 0x25, vk_right = 0x27;

class JobChange : public DialogueWorld {
protected:
    // A fresh list at every call. One taken before a change may still name the altar that the
    // change used up.
    static std::vector<floor_object*> altars() {
        std::vector<floor_object*> out;
        for (int i = 0; i < list_count(floor_object_list); ++i) {
            auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            if (object_item_kind(o) == item_job_altar) out.push_back(o);
        }
        return out;
    }
    tas_task* at_altar(floor_object* altar) {
        // The blob is the pointer itself, so its address and size are passed, not those of the
        // object. The frame after it lets the dialogue run once before the first key.
        tas_task* t = open(&tas_ctr_jobchange, &altar, sizeof altar);
        frame();
        return t;
    }
    static bool alive(tas_task* t, const tas_class* cls) { return find(t, cls) != nullptr; }
    // Everything the question brings, under the job list.
    static int question_parts(tas_task* jc) {
        // Each part found adds one: 4 is the whole question, 0 is none of it, and anything between
        // means that a piece was left behind.
        return alive(jc, &tas_ctr_jobdata_put) + alive(jc, &tas_ctr_yesnoselect) + alive(jc, &tas_scr_jobdatatextput) +
               alive(jc, &tas_scr_yesnoput);
    }
};

}  // namespace

TEST_F(JobChange, TheQuestionGoesAfterNoAndAfterYesAndTheAltarServesOnce) {
    begin(7, 0);
    floor_object* altar = item_object_new(item_job_altar);
    dialoguetest::put_under_player(altar);
    chara_pext(player)->exp = 100000;
    // Groups cost 100, 200 and so on to 800, so the 100 taken below shows that the first group's
    // price was used.
    for (int g = 0; g < 8; ++g) job_cost[g] = 100 * (g + 1);

    tas_task* jc = at_altar(altar);
    ASSERT_TRUE(alive(probe, &tas_ctr_jobchange));
    EXPECT_TRUE(alive(jc, &tas_scr_jobchagetextput));
    EXPECT_EQ(job_change_menu(jc)->page, 0);
    // The number of the last page, so there are eight, one for each price group.
    EXPECT_EQ(job_change_menu(jc)->pages, 7);
    EXPECT_NE(shown_log().find(job_def_table[0].description), std::string::npos) << "the help line tells the job";

    // 見習い盗賊 on the first page, asked and declined.
    press(vk_down);
    press(vk_down);
    press('C');
    ASSERT_EQ(question_parts(jc), 4) << "decide asks over the job's data";
    EXPECT_EQ(jc->state, tas_state_paused) << "the list hides behind the question";
    EXPECT_NE(shown_log().find(job_def_table[2].name), std::string::npos);
    // The question opens on yes, so one press right is needed to decline.
    press(vk_right);
    press('C');
    EXPECT_EQ(question_parts(jc), 0) << "no leaves nothing of the question behind";
    EXPECT_EQ(jc->state, tas_state_active);
    EXPECT_EQ(job_def_table[2].taken, 0);

    // Asked again, and taken.
    const int hp = player->max_hp;
    // The cursor stayed on the third row while the question was open, so no arrow is pressed
    // before asking again.
    press('C');
    ASSERT_EQ(question_parts(jc), 4);
    press('C');
    EXPECT_EQ(question_parts(jc), 0) << "yes leaves nothing of the question behind";
    EXPECT_TRUE(replies().empty()) << "the change waits for the magic circle";
    frame(120);
    // One reply in all: the question's own yes stayed with the job list and did not reach the
    // probe.
    EXPECT_EQ(replies(), std::vector<int>{msg_closed_no_turn});
    EXPECT_EQ(sound_log.last_se, se_job_change);
    EXPECT_EQ(job_def_table[2].taken, 1);
    EXPECT_EQ(chara_pext(player)->exp, 100000 - 100);
    EXPECT_EQ(chara_pext(player)->job_floor, floor_no);
    // The growth comes in two parts, 1 and 7, and both must arrive.
    EXPECT_EQ(player->max_hp, hp + 1 + 7);
    EXPECT_TRUE(altars().empty()) << "the altar is used up";
    EXPECT_EQ(floor_object_at(player->x, player->y), nullptr);
    EXPECT_FALSE(alive(probe, &tas_ctr_jobchange)) << "the probe killed the dialogue on its reply";
}

TEST_F(JobChange, TooLittleExperienceKeepsTheListAndSaysSo) {
    begin(7, 0);
    floor_object* altar = dialoguetest::put_under_player(item_object_new(item_job_altar));
    // Every group costs the same, so with 499 the player is one point short wherever the cursor
    // stands.
    for (int g = 0; g < 8; ++g) job_cost[g] = 500;
    chara_pext(player)->exp = 499;
    tas_task* jc = at_altar(altar);
    press('C');
    press('C');
    EXPECT_EQ(sound_log.last_se, se_refuse);
    EXPECT_EQ(question_parts(jc), 0);
    EXPECT_EQ(jc->state, tas_state_active) << "back to the list";
    // Waits as long as a real change takes, to show that none is on its way.
    frame(120);
    EXPECT_TRUE(replies().empty());
    EXPECT_EQ(job_def_table[0].taken, 0);
    EXPECT_EQ(chara_pext(player)->exp, 499);
    EXPECT_EQ(altars().size(), 1u);
    EXPECT_NE(shown_log().find(job_short_exp_line), std::string::npos) << "the help line says why";
    EXPECT_TRUE(pending_log().empty()) << "nothing waits in the turn's log for after the altar";
    // Also moves the cursor to the second job, which is the one taken further down.
    press(vk_down);
    EXPECT_NE(shown_log().find(job_def_table[1].description), std::string::npos) << "a key brings the help back";

    // With the half-cost gift 499 is enough for 500.
    chara_pext(player)->base_ability[ab_job_half_cost] = 1;
    chara_recompute(player);
    press('C');
    press('C');
    frame(120);
    EXPECT_EQ(replies(), std::vector<int>{msg_closed_no_turn});
    // Half of 500 is 250, which 499 covers, so 249 is left.
    EXPECT_EQ(chara_pext(player)->exp, 499 - 250);
    EXPECT_EQ(job_def_table[1].taken, 1);
}

TEST_F(JobChange, PagesAndCursorMoveAsTheListSays) {
    begin(7, 0);
    floor_object* altar = dialoguetest::put_under_player(item_object_new(item_job_altar));
    tas_task* jc = at_altar(altar);
    const ui_menu_record* r = job_change_menu(jc);
    // The page goes from 0 to 7, then back to 0 and on to 1 with the two presses right.
    press(vk_left);
    EXPECT_EQ(r->page, 7) << "left from the first group wraps to the last";
    press(vk_right);
    press(vk_right);
    EXPECT_EQ(r->page, 1);
    press(vk_up);
    EXPECT_EQ(r->cursor, 7) << "a new press wraps";
    press(vk_down);
    EXPECT_EQ(r->cursor, 0);
    // Held: the cursor runs down and stops at the last row.
    hold({vk_down});
    frame(200);
    release();
    frame(2);
    EXPECT_EQ(r->cursor, 7);
    EXPECT_EQ(job_selected(r), 10);
    // An empty place refuses.
    press(vk_left);
    EXPECT_EQ(r->page, 0);
    press('C');
    EXPECT_EQ(sound_log.last_se, se_refuse);
    EXPECT_EQ(question_parts(jc), 0);
    // Cancel answers no turn.
    press('X');
    EXPECT_EQ(replies(), std::vector<int>{msg_closed_no_turn});
    EXPECT_EQ(altars().size(), 1u);
}

TEST_F(JobChange, EachAltarOfTheDungeonOfJobsServesExactlyOneChange) {
    begin(10, 0);
    std::vector<floor_object*> left = altars();
    ASSERT_EQ(left.size(), 7u) << "seven altars on the first floor";
    chara_pext(player)->exp = 1000000;
    for (int n = 0; n < 7; ++n) {
        // Takes whichever altar is first among those still standing, so no place on the floor is
        // assumed.
        floor_object* a = left[0];
        tas_task* jc = at_altar(a);
        // Taken jobs leave their rows, so a page can run empty under the cursor. Eight presses
        // right make one full round of the groups.
        for (int k = 0; k < 8 && job_selected(job_change_menu(jc)) == job_none; ++k) press(vk_right);
        press('C');
        press('C');
        frame(120);
        // The probe keeps earlier replies, so the count must rise by one with each change: 1 after
        // the first, 7 after the last.
        ASSERT_EQ(replies().size(), size_t(n + 1));
        left = altars();
        ASSERT_EQ(left.size(), size_t(6 - n)) << "one altar, one change";
        for (floor_object* o : left) ASSERT_NE(o, a);
    }
    int taken = 0;
    // Each mark is 0 or 1, so a job taken twice would count once and the sum would fall short of
    // 7.
    for (int j = 0; j < job_count; ++j) taken += job_def_table[j].taken;
    EXPECT_EQ(taken, 7) << "each change took a job of its own";
}

TEST_F(JobChange, TheYesNoQuestionByItself) {
    begin(7, 0);
    struct Case {
        std::vector<int> keys;
        int reply;
        bool sound;  // the decide sound of yes
    } cases[] = {
        {{'C'}, msg_ui_yes, true},
        {{vk_right, 'C'}, msg_ui_no, false},
        {{vk_right, vk_right, vk_left, 'C'}, msg_ui_yes, true},  // the cursor stops at いいえ, no wrap
        {{vk_left, 'C'}, msg_ui_yes, true},
        {{'X'}, msg_ui_no, false},
        {{vk_right, 'X'}, msg_ui_no, false},
    };
    int answered = 0;
    for (const Case& c : cases) {
        // An array and not a literal, because it is overwritten below.
        char question[] = "@7ゆらぺこ?よろしいですか？?　　　は　い　　　　　　　いいえ";
        const char* q = question;
        tas_task* yn = open(&tas_ctr_yesnoselect, &q, sizeof q);
        // Wiped before the first frame: a question that kept the pointer would show an empty help
        // line.
        std::memset(question, 0, sizeof question);  // the question was copied
        frame();
        EXPECT_NE(shown_log().find("ゆらぺこ"), std::string::npos);
        // The number of sounds so far, since the log runs on from case to case. In the cases
        // answered no it must not rise at all, so moving the cursor is silent too.
        const int plays = sound_log.se_plays;
        for (int k : c.keys) press(k);
        ++answered;
        ASSERT_EQ(replies().size(), size_t(answered));
        EXPECT_EQ(replies().back(), c.reply);
        EXPECT_EQ(sound_log.se_plays > plays, c.sound);
        EXPECT_FALSE(alive(probe, &tas_ctr_yesnoselect)) << "killed by the probe";
        (void)yn;
        // One more frame for the killed question to take its text away.
        frame();
        EXPECT_EQ(shown_log().find("ゆらぺこ"), std::string::npos) << "its end cleared the help line";
    }
}
