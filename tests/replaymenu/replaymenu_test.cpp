// The replay menu by keys, in the whole program from its title: a recorded
// run of several floors (one of the corpus, saved into a slot as the save
// screen saves a finished run) chosen from the title's list and played back;
// the menu asked for with the menu key opens at the turn's end and holds the
// playback; a floor jump back and forth reaches the very world the playback
// reached on that floor, and the playback goes on from there to the same
// end; the bag, the status and the settings looked at and left; the floor
// question's refusals; the end of the replay straight to the title.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "autoplay/corpus.h"
#include "autoplay/world_hash.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/commands/look.h"
#include "dungeon/commands/replay_menu.h"
#include "dungeon/commands/settings_screen.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/replay_files.h"
#include "frontend/replay_log.h"
#include "frontend/score.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "screen/menu_window.h"
#include "support/root_run.h"

namespace {

constexpr int vk_up = 0x26;
constexpr int vk_down = 0x28;
constexpr int vk_enter = 0x0d;
constexpr int vk_escape = 0x1b;

// ---- the pieces on their own ----

TEST(ReplayMenuCursor, NewPressesWrapHeldKeysStop) {
    struct Case {
        int cursor, dy;
        bool held;
        int want;
    };
    const Case cases[] = {
        {0, 1, false, 1}, {3, 1, false, 4}, {4, 1, false, 0}, {0, -1, false, 4}, {2, -1, false, 1},
        {4, 1, true, 4},  {0, -1, true, 0}, {1, 1, true, 2},  {3, -1, true, 2},  {2, 0, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay_menu_cursor_move(c.cursor, c.dy, c.held), c.want)
            << c.cursor << " by " << c.dy << (c.held ? " held" : " new");
}

TEST(ReplayFloorQuestion, OnlyAFloorInPlainDigitsWithinTheBoundIsTaken) {
    struct Case {
        int got;
        const char* text;
        int want;
        bool refused;
    };
    const Case cases[] = {
        {1, "5", 5, false},    {1, "1", 1, false},   {1, "12", 12, false},  {1, "07", 7, false},
        {1, "13", 0, true},    // beyond the bound
        {1, "0", 0, true},     {1, "00", 0, true},   {1, "a", 0, true},     {1, "1a", 0, true},
        {1, "\x82\x54", 0, true},  // a full-width digit
        {1, " 5", 0, true},    {1, "-1", 0, true},
        {1, "", 0, false},     // empty: silent
        {2, "5", 0, false},    // cancelled: silent
        {0, "5", 0, false},    // the window closed
    };
    for (const Case& c : cases) {
        bool refused = !c.refused;
        EXPECT_EQ(replay_floor_parse(c.got, c.text, 12, &refused), c.want) << '"' << c.text << '"';
        EXPECT_EQ(refused, c.refused) << '"' << c.text << '"';
    }
}

TEST(ReplayFloorQuestion, TheBoundIsTheFloorReachedWithinTheDungeon) {
    const run_state saved_run = current_run;
    const int saved_floor = replay_floor;
    current_run.dungeon_no = 0;
    const int deepest = dungeon_def_table[0].last_floor;
    replay_floor = 3;
    EXPECT_EQ(replay_jump_highest(), 3);
    replay_floor = deepest + 5;  // a header that claims more than the dungeon has
    EXPECT_EQ(replay_jump_highest(), deepest);
    replay_floor = 0;  // a replay never given its result
    EXPECT_EQ(replay_jump_highest(), 0);
    replay_floor = saved_floor;
    current_run = saved_run;
}

// ---- the menu in the game ----

// What a playback came to, floor by floor: the world as each floor change
// begins, as each floor first asks for its start (after whatever the turn
// that brought the player there did), and as the fallen player reaches the
// floor's event.
struct seen_run {
    std::vector<uint64_t> changes;
    std::vector<int> start_floors;
    std::vector<uint64_t> starts;
    uint64_t death = 0;
    bool armed = false;
};
seen_run* seen = nullptr;

void note_change(int) {
    if (!seen) return;
    seen->changes.push_back(autoplay::world_hash());
    seen->armed = true;
}

void note_command(int type) {
    if (!seen || type != msg_cmd_floor_event) return;
    const player_ext* pe = chara_pext(player);
    if (seen->armed) {
        seen->armed = false;
        seen->start_floors.push_back(floor_no);
        seen->starts.push_back(autoplay::world_hash());
    }
    if (pe && pe->dungeon_state == dstate_dead && !seen->death) seen->death = autoplay::world_hash();
}

std::vector<int> effects_heard;
void hear(int effect) { effects_heard.push_back(effect); }

std::string corpus_dir() {
    const char* src = std::getenv("YP_SOURCE_DIR");
    return src ? std::string(src) + "/tests/corpus" : std::string();
}

class ReplayMenu : public yptest::RootRun {
protected:
    void SetUp() override {
        RootRun::SetUp();
        floor_change_observer = note_change;
        dnormal_trace = note_command;
        se_observer = hear;
    }
    void TearDown() override {
        floor_change_observer = nullptr;
        dnormal_trace = nullptr;
        se_observer = nullptr;
        seen = nullptr;
        plat::test::clear_feed();
        RootRun::TearDown();
    }

    // The corpus run saved into slot 0 with its result filled in, as the save
    // screen leaves a finished run: the floor reached bounds the jump.
    void save_corpus_run(const std::string& name) {
        autoplay::corpus c;
        std::string why;
        ASSERT_TRUE(autoplay::corpus_read(corpus_dir() + "/runs.txt", c, &why)) << why;
        for (const autoplay::corpus_run& r : c.runs)
            if (r.name == name) run = r;
        ASSERT_EQ(run.name, name);
        std::vector<uint8_t> plain;
        ASSERT_TRUE(replay_inflate_file(autoplay::corpus_replay_path(corpus_dir(), run).c_str(), plain));
        std::vector<replay_record> records(plain.size() / 12);
        for (size_t i = 0; i < records.size(); ++i) {
            int32_t v[3];
            for (int k = 0; k < 3; ++k) {
                uint32_t w = 0;
                for (int b = 0; b < 4; ++b) w |= static_cast<uint32_t>(plain[12 * i + 4 * k + b]) << (8 * b);
                v[k] = static_cast<int32_t>(w);
            }
            records[i] = replay_record{v[0], v[1], v[2]};
        }
        ASSERT_GT(records.size(), 9u);
        ASSERT_EQ(records[9].code, rec_final_floor);
        records[9].a = run.result.floor;
        ASSERT_TRUE(replay_deflate_file("replay/yp_replay0.dat", records.data(), records.size()));
    }

    // The one scene under the root, or null.
    const tas_class* scene() const {
        for (int i = 0; i < root->children->count; ++i) {
            const tas_class* c = static_cast<tas_task*>(root->children->items[i])->cls;
            if (c == &tas_ctr_title || c == &tas_ctr_dungeon || c == &tas_ctr_putscore_control ||
                c == &tas_ctr_replaysave_control)
                return c;
        }
        return nullptr;
    }
    tas_task* title() const { return tas_find_child(root, &tas_ctr_title); }
    void tap(int vk) {
        press({vk});
        frame(3);
    }
    bool run_until(const tas_class* want, int frames) {
        for (int i = 0; i < frames && scene() != want; ++i) frame();
        return scene() == want;
    }

    // Slot 0 chosen from the title's list.
    void start_playback() {
        frame(5);
        ASSERT_EQ(scene(), &tas_ctr_title);
        tap(vk_down);  // the extra dungeons are not open: straight to the replays
        ASSERT_EQ(title_record(title())->cursor, title_replay);
        tap('C');
        ASSERT_NE(tas_find_child(title(), &tas_ctr_replayload_control), nullptr);
        tap('C');
        ASSERT_EQ(scene(), &tas_ctr_dungeon);
        ASSERT_EQ(current_run.replay_state, 1);
    }

    tas_task* menu() const {
        tas_task* n = dnormal();
        return n ? tas_find_child(n, &tas_ctr_replay_menu) : nullptr;
    }
    int cursor() const { return tas_rec<menu_record>(menu())->cursor; }
    // Plays on until the game asks for a command on floor f.
    bool play_to_floor(int f, int frames = 40000) {
        for (int i = 0; i < frames; ++i) {
            if (floor_no == f && dninput()) return true;
            if (scene() != &tas_ctr_dungeon) return false;
            frame();
        }
        return false;
    }
    // The menu key held for a frame; the menu opens at the end of the turn.
    bool open_menu() {
        press({'A'});
        for (int i = 0; i < 3000 && !menu(); ++i) frame();
        frame(2);
        return menu() != nullptr;
    }
    void cursor_to(int want) {
        while (cursor() != want) tap(cursor() < want ? vk_down : vk_up);
    }
    // The floor question answered by typing text (and then confirming), or
    // by the given key alone.
    void ask_floor(const char* utf8, int key = vk_enter) {
        cursor_to(2);
        plat::test::clear_feed();
        if (utf8 && *utf8) plat::test::feed_text(utf8);
        plat::test::feed_key(key);
        tap('C');
        frame(5);
    }

    autoplay::corpus_run run;
};

// A short run of five floors that ends in death.
constexpr const char* five_floors = "d08c1s9011";

TEST_F(ReplayMenu, AfterJumpsBackAndForthThePlaybackGoesOnToTheRecordedEnd) {
    save_corpus_run(five_floors);
    ASSERT_EQ(run.result.floor, 5);
    ASSERT_EQ(run.result.end, autoplay::run_end::death);
    seen_run jumped;
    seen = &jumped;
    start_playback();
    ASSERT_TRUE(play_to_floor(3));

    // Back to floor 2, and at once on to floor 4, a floor this playback has
    // not reached yet.
    ASSERT_TRUE(open_menu());
    ask_floor("2");
    EXPECT_EQ(menu(), nullptr) << "a jump closes the menu";
    EXPECT_EQ(current_run.replay_state, 1);
    ASSERT_TRUE(play_to_floor(2, 3000));
    ASSERT_TRUE(open_menu());
    jumped = seen_run{};
    ask_floor("4");
    ASSERT_TRUE(play_to_floor(4, 3000));

    // From there the run's own floor change and its death, as recorded.
    ASSERT_TRUE(run_until(&tas_ctr_putscore_control, 60000)) << "the playback did not end";
    ASSERT_EQ(jumped.changes.size(), 2u) << "the jump's floor change, then the run's into floor 5";
    EXPECT_EQ(jumped.changes[1], run.result.floor_hashes[4]);
    EXPECT_EQ(jumped.death, run.result.hash);
    EXPECT_EQ(floor_no, 5);
    EXPECT_EQ(current_run.replay_state, 3) << "the sheet of a playback";
}

// A recorded run, its floors, and the floors jumped to one after the other.
struct JumpCase {
    const char* run;
    int floors;
    std::vector<int> jumps;
};
void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.run; }

class ReplayMenuJumps : public ReplayMenu, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(ReplayMenuJumps, EachJumpReachesTheFloorsStartAsThePlaybackReachedIt) {
    const JumpCase& c = GetParam();
    save_corpus_run(c.run);
    ASSERT_EQ(run.result.floor, c.floors);
    seen_run straight;
    seen = &straight;
    start_playback();
    ASSERT_TRUE(play_to_floor(c.floors));
    ASSERT_EQ(straight.starts.size(), static_cast<size_t>(c.floors));
    // Left through the menu's end, to the title; or, where the player falls
    // before the turn ends, through the playback's score sheet.
    if (open_menu()) {
        cursor_to(4);
        tap('C');
    } else {
        ASSERT_TRUE(run_until(&tas_ctr_putscore_control, 60000));
        frame(5);
        tap('C');
    }
    ASSERT_TRUE(run_until(&tas_ctr_title, 200));

    seen_run jumped;
    seen = &jumped;
    start_playback();
    ASSERT_TRUE(play_to_floor(1));
    for (int to : c.jumps) {
        SCOPED_TRACE("to floor " + std::to_string(to));
        ASSERT_TRUE(open_menu());
        jumped = seen_run{};
        ask_floor(std::to_string(to).c_str());
        ASSERT_TRUE(play_to_floor(to, 6000));
        ASSERT_FALSE(jumped.starts.empty());
        EXPECT_EQ(jumped.start_floors[0], to);
        EXPECT_EQ(jumped.starts[0], straight.starts[to - 1]);
    }
}

// Forward and back, near and far; the floors entered by falling through a
// pitfall (the third of the first, the fifth of the last) with the rest of
// the turn that fell.
INSTANTIATE_TEST_SUITE_P(CorpusRuns, ReplayMenuJumps,
                         ::testing::Values(JumpCase{five_floors, 5, {4, 2, 3, 1, 4, 5}},
                                           JumpCase{"d09c2s10022", 4, {3, 1, 4, 3, 2}},
                                           JumpCase{"d11c4s12041", 5, {5, 2, 5}}),
                         [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.run); });

TEST_F(ReplayMenu, TheMenuHoldsThePlaybackAndItsScreensOnlyLook) {
    save_corpus_run(five_floors);
    start_playback();
    ASSERT_TRUE(play_to_floor(2));
    effects_heard.clear();
    ASSERT_TRUE(open_menu());
    ASSERT_FALSE(effects_heard.empty());
    EXPECT_EQ(effects_heard.back(), se_select) << "the menu's own sound, after the turn's";
    EXPECT_EQ(current_run.replay_state, 0) << "held while open";
    EXPECT_EQ(cursor(), 0);
    const int pos = rec_pos;
    const uint64_t world = autoplay::world_hash();
    frame(120);
    EXPECT_EQ(rec_pos, pos) << "nothing is read from the log while the menu is open";

    // New presses wrap.
    tap(vk_up);
    EXPECT_EQ(cursor(), 4);
    tap(vk_down);
    EXPECT_EQ(cursor(), 0);

    // The bag: a decide on an item does nothing; a cancel closes it.
    tap('C');
    tas_task* bag = tas_find_child(menu(), &tas_ctr_itemselect);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(menu()->state, tas_state_paused);
    tap('C');
    EXPECT_EQ(tas_find_child(menu(), &tas_ctr_itemselect), bag) << "the bag is for looking only";
    EXPECT_EQ(tas_find_child(bag, &tas_ctr_itemselectexe), nullptr);
    tap('X');
    EXPECT_EQ(tas_find_child(menu(), &tas_ctr_itemselect), nullptr);
    EXPECT_EQ(menu()->state, tas_state_active);

    // The status of the player.
    tap(vk_down);
    tap('C');
    tas_task* info = tas_find_child(menu(), &tas_ctr_chara_info);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(look_record(info)->character, player);
    tap('X');
    EXPECT_EQ(tas_find_child(menu(), &tas_ctr_chara_info), nullptr);

    // The settings.
    tap(vk_down);
    tap(vk_down);
    ASSERT_EQ(cursor(), 3);
    tap('C');
    ASSERT_NE(tas_find_child(menu(), &tas_ctr_systemsetting), nullptr);
    tap('X');
    EXPECT_EQ(tas_find_child(menu(), &tas_ctr_systemsetting), nullptr);
    EXPECT_EQ(menu()->state, tas_state_active);

    EXPECT_EQ(rec_pos, pos);
    EXPECT_EQ(autoplay::world_hash(), world) << "looking changes nothing of the run";

    // A cancel lets the playback go on where it was.
    tap('X');
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(current_run.replay_state, 1);
    EXPECT_EQ(floor_no, 2);
    ASSERT_TRUE(run_until(&tas_ctr_putscore_control, 60000)) << "the playback goes on to its end";
}

TEST_F(ReplayMenu, TheFloorQuestionRefusesWhatIsNoFloorOfTheReplay) {
    save_corpus_run(five_floors);
    start_playback();
    ASSERT_TRUE(play_to_floor(2));
    ASSERT_TRUE(open_menu());
    const int pos = rec_pos;
    const uint64_t world = autoplay::world_hash();
    struct Case {
        const char* text;
        int key;
        bool error_sound;
    };
    const Case cases[] = {
        {"0", vk_enter, true},
        {"a", vk_enter, true},  // becomes a full-width letter
        {"6", vk_enter, true},  // the replay came to floor 5
        {"99", vk_enter, true},
        {"", vk_enter, false},  // nothing typed
        {"3", vk_escape, false},  // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        effects_heard.clear();
        ask_floor(c.text, c.key);
        ASSERT_NE(menu(), nullptr) << "the menu stays";
        EXPECT_EQ(menu()->state, tas_state_active);
        EXPECT_EQ(tas_find_child(menu(), &tas_ctr_replay_menu_floor_move), nullptr);
        const std::vector<int> want = c.error_sound ? std::vector<int>{se_select, se_refuse} : std::vector<int>{se_select};
        EXPECT_EQ(effects_heard, want);
        EXPECT_EQ(floor_no, 2);
        EXPECT_EQ(rec_pos, pos);
        EXPECT_EQ(current_run.replay_state, 0);
    }
    EXPECT_EQ(autoplay::world_hash(), world);
}

TEST_F(ReplayMenu, EndingTheReplayGoesStraightToTheTitle) {
    save_corpus_run(five_floors);
    start_playback();
    ASSERT_TRUE(play_to_floor(3));
    ASSERT_TRUE(open_menu());
    cursor_to(4);
    tap('C');
    // The sheet of a playback left through its menu shows nothing.
    ASSERT_TRUE(run_until(&tas_ctr_title, 10));
    EXPECT_EQ(current_run.replay_state, 0);
    EXPECT_EQ(rec_buf, nullptr) << "the log is freed";
}

}  // namespace
