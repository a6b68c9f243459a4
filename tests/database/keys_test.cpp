// The collection database as a player reaches it: from the title by keys,
// with the records read from the game folder's system.dat at start-up.
// Paging the three pages (a met entry drawn in full, an unmet one as
// question marks), a held direction, an event played again and the way
// back; and records files that are missing, short, corrupt or hostile.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/event_def.h"
#include "engine/fx.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/database.h"
#include "frontend/event_player.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "support/headless.h"
#include "support/root_run.h"

namespace {

constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;
constexpr int vk_decide = 'C', vk_cancel = 'X';

std::vector<int> sounds;
void note_sound(int se) { sounds.push_back(se); }

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<uint8_t> event_file(int number, const std::string& script) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(number)};
    for (size_t k = 1; k <= script.size(); ++k)
        out.push_back(static_cast<uint8_t>(static_cast<uint8_t>(script[k - 1]) - unscramble_byte(0, static_cast<int>(k))));
    return out;
}

// A records file made by the game's own writer from a block set up by
// `fill`; the block goes back to its defaults afterwards, so what the game
// shows comes from the file.
std::vector<uint8_t> records_with(const std::function<void()>& fill) {
    settings_defaults();
    fill();
    std::vector<uint8_t> image = system_dat_encode(0);
    settings_defaults();
    return image;
}

// Pixels of the rectangle that differ between two screens.
int differing(const yptest::Shot& a, const yptest::Shot& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

class DatabaseKeys : public yptest::RootRun {
protected:
    void game_dir_ready() override {
        std::filesystem::create_directories(dir->file("event"));
        if (records) write_file(dir->file("system.dat"), *records);
        for (const auto& [path, bytes] : files) write_file(dir->file(path), bytes);
    }
    void SetUp() override {
        sounds.clear();
        se_observer = note_sound;
        RootRun::SetUp();
    }
    void TearDown() override {
        se_observer = nullptr;
        RootRun::TearDown();
        settings_defaults();
    }
    tas_task* title() const { return tas_find_child(root, &tas_ctr_title); }
    tas_task* database() const { return title() ? tas_find_child(title(), &tas_ctr_database_control) : nullptr; }
    database_state* rec() const { return database_record(database()); }
    tas_task* scene() const { return database() ? tas_find_child(database(), &tas_ctr_ivent_control) : nullptr; }
    void tap(int vk) {
        press({vk});
        frame(3);
    }
    // From the start to the title's database item, and in.
    void open_database() {
        frame(5);
        ASSERT_NE(title(), nullptr);
        while (title_record(title())->cursor != title_database) {
            const int before = title_record(title())->cursor;
            tap(vk_down);
            ASSERT_NE(title_record(title())->cursor, before);
        }
        tap(vk_decide);
        ASSERT_NE(database(), nullptr);
        EXPECT_EQ(title()->state, tas_state_paused);
        frame(2);
    }

    const std::vector<uint8_t>* records = nullptr;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
};

// Kills of the first monster, the second item kind seen, the first event played.
const std::vector<uint8_t>& some_met() {
    static const std::vector<uint8_t> image = records_with([] {
        database_open = 1;
        kill_count[monster_def_by_number(1)->id] = 3;
        item_seen[item_def_nth_listed(2)->id] = 1;
        event_seen[0] = 1;
    });
    return image;
}

class DatabaseWithRecords : public DatabaseKeys {
protected:
    void game_dir_ready() override {
        records = &some_met();
        files.push_back({"event/E010199.dat", event_file(0, "%,3,#,30,")});
        DatabaseKeys::game_dir_ready();
    }
};

TEST_F(DatabaseWithRecords, PagesShowMetEntriesInFullAndTheOthersAsQuestionMarks) {
    open_database();
    database_state* s = rec();
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->completion[db_page_monsters], 100.0 / 140, 1e-9);
    EXPECT_NEAR(s->completion[db_page_items], 100.0 / 182, 1e-9);
    EXPECT_NEAR(s->completion[db_page_events], 100.0 / 52, 1e-9);
    const yptest::Shot monster_met = yptest::last_frame();

    tap(vk_right);
    EXPECT_EQ(s->number[db_page_monsters], 2);
    const yptest::Shot monster_unmet = yptest::last_frame();
    tap(vk_down);
    EXPECT_EQ(s->page, db_page_items);
    const yptest::Shot item_unmet = yptest::last_frame();
    tap(vk_right);
    EXPECT_EQ(s->number[db_page_items], 2);
    const yptest::Shot item_met = yptest::last_frame();
    tap(vk_down);
    EXPECT_EQ(s->page, db_page_events);
    const yptest::Shot event_met = yptest::last_frame();
    tap(vk_right);
    const yptest::Shot event_unmet = yptest::last_frame();

    // The name line: the same question marks on every unmet page, a name or
    // a title on a met one.
    const int name_y1 = 142, name_y2 = 174;
    EXPECT_EQ(differing(monster_unmet, item_unmet, 100, name_y1, 540, name_y2), 0);
    EXPECT_EQ(differing(monster_unmet, event_unmet, 100, name_y1, 540, name_y2), 0);
    EXPECT_GT(yptest::lit_pixels(monster_unmet, 100, name_y1, 540, name_y2), 0);
    for (const yptest::Shot* met : {&monster_met, &item_met, &event_met})
        EXPECT_GT(differing(*met, monster_unmet, 100, name_y1, 540, name_y2), 50);
    // Under it: the stats and abilities of a killed monster, the price and
    // the fusion line of a seen item; nothing on an unmet page.
    EXPECT_GT(differing(monster_met, monster_unmet, 60, 182, 600, 278), 200);
    EXPECT_EQ(differing(monster_unmet, item_unmet, 0, 182, 640, 480), 0);
    EXPECT_GT(differing(item_met, item_unmet, 100, 202, 540, 294), 200);
    EXPECT_EQ(differing(event_met, event_unmet, 0, 182, 640, 480), 0) << "an event shows its title alone";
    // The header tells the pages apart: title, rate and number line.
    EXPECT_GT(differing(monster_unmet, item_unmet, 480, 72, 640, 104), 50);
    EXPECT_GT(differing(monster_met, monster_unmet, 30, 80, 220, 96), 10) << "number 1 and number 2";

    tap(vk_cancel);
    EXPECT_EQ(database(), nullptr);
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(title()->state, tas_state_active);
    EXPECT_EQ(title_record(title())->cursor, title_database);
}

TEST_F(DatabaseWithRecords, UpAndDownWrapThePagesLeftAndRightTheEntries) {
    open_database();
    database_state* s = rec();
    tap(vk_up);
    EXPECT_EQ(s->page, db_page_events);
    tap(vk_down);
    EXPECT_EQ(s->page, db_page_monsters);
    tap(vk_left);
    EXPECT_EQ(s->number[db_page_monsters], 140);
    EXPECT_EQ(s->monster, monster_def_by_number(140));
    tap(vk_down);
    tap(vk_left);
    EXPECT_EQ(s->number[db_page_items], 182);
    tap(vk_right);
    EXPECT_EQ(s->number[db_page_items], 1);
    EXPECT_EQ(s->number[db_page_monsters], 140);
}

TEST_F(DatabaseWithRecords, AHeldDirectionPagesEveryFrameWithItsSound) {
    open_database();
    database_state* s = rec();
    sounds.clear();
    hold({vk_right});
    frame(100);
    release();
    frame(2);
    int pages = 0;
    for (int se : sounds) {
        EXPECT_EQ(se, se_page);
        pages += se == se_page;
    }
    EXPECT_GT(pages, 60) << "after the first press, one page a frame once held long enough";
    EXPECT_EQ(s->number[db_page_monsters], 1 + pages % 140);
    EXPECT_EQ(s->monster, monster_def_by_number(s->number[db_page_monsters]));
}

TEST_F(DatabaseWithRecords, AnEventPlayedBeforePlaysAgainAndTheDatabaseComesBack) {
    open_database();
    database_state* s = rec();
    tap(vk_up);
    tap(vk_right);  // event 2, never played
    sounds.clear();
    tap(vk_decide);
    EXPECT_EQ(scene(), nullptr);
    EXPECT_EQ(sounds, std::vector<int>{se_refuse});
    tap(vk_left);
    const yptest::Shot before = yptest::last_frame();

    tap(vk_decide);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(database()->state, tas_state_paused);
    // The scene ends by itself or on a key, whichever the player does.
    for (int i = 0; i < 600 && scene(); ++i) {
        if (i % 20 == 19) press({vk_decide});
        frame();
    }
    ASSERT_EQ(scene(), nullptr);
    release();
    frame(3);
    EXPECT_EQ(database()->state, tas_state_active);
    EXPECT_EQ(current_music, music_none) << "no music after the scene";
    EXPECT_EQ(s->page, db_page_events);
    EXPECT_EQ(s->number[db_page_events], 1);
    const yptest::Shot after = yptest::last_frame();
    EXPECT_EQ(differing(before, after, 0, 100, 640, 480), 0) << "the page as it was, not darkened";
    EXPECT_EQ(event_seen[0], 1);

    tap(vk_cancel);
    EXPECT_EQ(database(), nullptr);
}

// ---- hostile records ----

struct records_case {
    const char* what;
    std::vector<uint8_t> image;  // empty with missing set: no file at all
    bool missing;
};

std::vector<records_case> hostile_cases() {
    std::vector<records_case> c;
    c.push_back({"missing", {}, true});
    c.push_back({"empty", {}, false});
    c.push_back({"short", std::vector<uint8_t>(17000, 0xFF), false});
    std::vector<uint8_t> noise(system_dat_size);
    uint32_t x = 12345;
    for (uint8_t& b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    c.push_back({"noise", noise, false});
    c.push_back({"all bits set", std::vector<uint8_t>(system_dat_size, 0xFF), false});
    std::vector<uint8_t> longer = noise;
    longer.resize(system_dat_size + 5000, 0x7F);
    c.push_back({"too long", longer, false});
    // A sane head with counters that are huge, negative or everything at once.
    std::vector<uint8_t> counters = records_with([] { database_open = 1; });
    for (size_t i = 15813; i < system_dat_size; ++i) counters[i] = static_cast<uint8_t>(i % 3 == 0 ? 0x80 : i);
    c.push_back({"wild counters", counters, false});
    return c;
}

class HostileRecords : public DatabaseKeys, public testing::WithParamInterface<int> {
protected:
    void game_dir_ready() override {
        static const std::vector<records_case> cases = hostile_cases();
        const records_case& c = cases[GetParam()];
        if (!c.missing) records = &c.image;
        DatabaseKeys::game_dir_ready();
    }
};

TEST_P(HostileRecords, TheDatabaseOpensAndEveryPageTurnsWithoutFault) {
    frame(5);
    ASSERT_NE(title(), nullptr) << "the game starts whatever the records file holds";
    database_open = 1;  // a file that reads as defaults keeps it closed
    open_database();
    database_state* s = rec();
    ASSERT_NE(s, nullptr);
    for (int page = 0; page < db_page_count; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(s->page, page);
        EXPECT_GE(s->completion[page], 0.0);
        EXPECT_LE(s->completion[page], 100.0 + 1e-9);
        // Every entry of the page, one a frame.
        hold({vk_right});
        frame(240);
        release();
        frame(2);
        tap(vk_down);
    }
    tap(vk_up);
    tap(vk_decide);  // an event: played, refused or damaged file, never a fault
    for (int i = 0; i < 600 && scene(); ++i) {
        if (i % 20 == 19) press({vk_decide});
        frame();
    }
    tap(vk_cancel);
    if (database()) tap(vk_cancel);
    EXPECT_EQ(database(), nullptr);
}

std::string case_name(const testing::TestParamInfo<int>& i) {
    static const char* const names[] = {"Missing", "Empty", "Short", "Noise", "AllBitsSet", "TooLong", "WildCounters"};
    return names[i.param];
}
INSTANTIATE_TEST_SUITE_P(Files, HostileRecords, testing::Range(0, 7), case_name);

TEST_F(DatabaseKeys, WithoutARecordsFileNothingIsMetAndTheTitleHidesTheDatabase) {
    frame(5);
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(database_open, 0);
    for (int i = 0; i < 8; ++i) {
        tap(vk_down);
        EXPECT_NE(title_record(title())->cursor, title_database);
    }
    for (int p = 0; p < db_page_count; ++p) EXPECT_EQ(database_completion(p), 0.0);
}

}  // namespace
