// The collection database under a stand-in title: the three lookups over
// the tables, the completion rates from the records, paging and its sounds,
// and replaying an event from its file (played, never played, missing,
// damaged), with what the scene leaves behind when it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/event_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/turn/floor_start.h"
#include "dungeon/world/chara.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/database.h"
#include "frontend/selectinput.h"
#include "frontend/event_player.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

std::vector<int> parent_got;
void fake_title_message(tas_msg* m) { parent_got.push_back(m->type); }
const tas_class fake_title = {kind_controller, nullptr, nullptr, nullptr, fake_title_message, "test_fake_title"};

// Filled through se_observer while a Database test runs. Tests clear it just before the step under
// test, so the comparison covers that step's sounds alone.
std::vector<int> sounds;
void note_sound(int se) { sounds.push_back(se); }

// The three record arrays are globals that outlive a test, so they are zeroed both before and
// after each Database test, and again before each completion case.
void clear_records() {
    for (int32_t& k : kill_count) k = 0;
    for (int32_t& s : item_seen) s = 0;
    for (int32_t& s : event_seen) s = 0;
}

// The bytes of an event file: the number, then the script stored so that
// the game's unscrambling gives it back.
std::vector<uint8_t> event_file(int number, const std::string& script) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(number)};
    for (size_t k = 1; k <= script.size(); ++k) {
        const uint8_t plain = static_cast<uint8_t>(script[k - 1]);
        // The number takes offset 0, so k, counted from 1, is also the byte's offset in the file.
        // The subtraction may go below zero; the cast wraps it modulo 256, and adding the same key
        // byte back gives the plain one.
        out.push_back(static_cast<uint8_t>(plain - unscramble_byte(0, static_cast<int>(k))));
    }
    return out;
}

// An empty vector still creates a file of zero length, and an existing file is replaced. ASSERT_NE
// leaves only this helper: on failure the calling test is marked failed but carries on.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// ---- the tables ----

TEST(DatabaseLookups, EveryNumberFindsOneRowAndNothingLiesBeyondTheLast) {
    // Collects the ids behind the numbers. A species standing under two numbers would leave the
    // set smaller than the count of numbers.
    std::set<int> species;
    for (int n = 1; n <= db_monster_numbers; ++n) {
        const monster_def* m = monster_def_by_number(n);
        ASSERT_NE(m, nullptr) << n;
        EXPECT_EQ(m->db_number, n);
        species.insert(m->id);
    }
    EXPECT_EQ(species.size(), size_t(db_monster_numbers)) << "one species per number";
    for (int n : {0, -1, db_monster_numbers + 1}) EXPECT_EQ(monster_def_by_number(n), nullptr) << n;

    // Starts below id 0 so that the first row passes. Demanding a strictly greater id each time
    // also rules out a kind being listed twice.
    int last_id = -1;
    for (int n = 1; n <= db_item_numbers; ++n) {
        const item_def* d = item_def_nth_listed(n);
        ASSERT_NE(d, nullptr) << n;
        EXPECT_EQ(d->listed, 1);
        EXPECT_GT(d->id, last_id) << "listed in id order";
        last_id = d->id;
    }
    EXPECT_EQ(item_def_nth_listed(db_item_numbers + 1), nullptr);
    EXPECT_EQ(item_def_nth_listed(0), nullptr);
    for (int kind : {int(item_coin), int(item_stairs), int(item_companion)}) {
        for (int n = 1; n <= db_item_numbers; ++n) EXPECT_NE(item_def_nth_listed(n)->id, kind);
    }

    // The events page shows the episodes' scenes and the closing scene.
    for (int n = 1; n <= db_event_numbers; ++n) {
        // Numbers on the page count from 1 and event ids from 0, so number n must be event n - 1
        // and the last number must be the closing scene.
        ASSERT_NE(event_def_nth_listed(n), nullptr);
        EXPECT_EQ(event_def_nth_listed(n)->id, n - 1);
    }
    EXPECT_EQ(event_def_nth_listed(db_event_numbers)->id, event_closing);
    EXPECT_STREQ(event_def_table[0].title, "第１話　その１");
    EXPECT_STREQ(event_def_table[13].title, "第３話　その４　シギル");
    EXPECT_STREQ(event_def_table[event_closing].title, "エンディング");
    EXPECT_STREQ(event_def_table[55].title, "試練の館　ラズ");
    EXPECT_STREQ(event_def_table[93].title, "ロストダンジョン　イーサ");
}

// ---- the innate abilities' badges ----

TEST(DatabaseBadges, UpToEightStandInOneCentredRowMoreInTwoRowsTheFirstTakingTheOddOne) {
    // Badges stand 64 apart and the first row is centred on x 320, so first_x is 320 - 32 *
    // first_row. With 9 entries the first row takes 5 and starts at 320 - 160 = 160; with 20 it
    // takes 10 and starts at 0.
    struct layout_case {
        int count;
        int first_x;
        int first_row;  // entries on the row at y 288
    } cases[] = {
        {0, 0, 0}, {1, 288, 1}, {2, 256, 2}, {8, 64, 8}, {9, 160, 5}, {10, 160, 5}, {11, 128, 6}, {20, 0, 10},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.count);
        // Works on a copy, so blanking and refilling the abilities leaves the shared table as it
        // was.
        monster_def m = monster_def_table[1];
        for (int& a : m.innate) a = ab_none;
        // Spread over the list with gaps: only the entries that name an
        // ability are placed, in list order.
        for (int i = 0; i < c.count; ++i) m.innate[i < 10 ? 2 * i : 2 * (i - 10) + 1] = i;
        db_badge_place p[monster_innate_max];
        ASSERT_EQ(database_innate_places(m, p), c.count);
        for (int i = 0; i < c.count; ++i) {
            const bool first = i < c.first_row;
            // The column starts again at 0 on the second row, which begins at the first row's x
            // and is not centred by itself: with 9 entries, the four lower badges also start at
            // 160.
            const int col = first ? i : i - c.first_row;
            EXPECT_EQ(p[i].x, c.first_x + 64 * col) << i;
            EXPECT_EQ(p[i].y, first ? 288 : 322) << i;
        }
        // The order must be that of the slots, not of the ability numbers. With 11 entries,
        // ability 10 sits in slot 1, so the badges must read 0, 10, 1, 2 and so on; walking the
        // list gives that order.
        int order = 0;
        for (int a : m.innate) {
            if (a != ab_none) {
                EXPECT_EQ(p[order++].ability, a);
            }
        }
    }
}

// ---- completion ----

TEST(DatabaseCompletion, CountsMetEntriesOfEachPageOnly) {
    // The line shows 100 * met / entries of the page to one decimal: 1 of 140 monsters is 0.714,
    // shown as 0.7, and 1 of 52 events is 1.92, shown as 1.9.
    struct completion_case {
        int page, met;
        const char* line;
    } cases[] = {
        {db_page_monsters, 0, "達成率　0.0％"},      {db_page_monsters, 1, "達成率　0.7％"},
        {db_page_monsters, 70, "達成率　50.0％"},    {db_page_monsters, 140, "達成率　100.0％"},
        {db_page_items, 91, "達成率　50.0％"},       {db_page_items, 182, "達成率　100.0％"},
        {db_page_events, 26, "達成率　50.0％"},      {db_page_events, 52, "達成率　100.0％"},
        {db_page_events, 1, "達成率　1.9％"},
    };
    for (const completion_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " met " << c.met);
        clear_records();
        for (int n = 1; n <= c.met; ++n) {
            // The kills differ from species to species, 1 up to met, yet 70 species must give
            // exactly half: a species counts once however often it was killed.
            if (c.page == db_page_monsters) kill_count[monster_def_by_number(n)->id] = n;
            if (c.page == db_page_items) item_seen[item_def_nth_listed(n)->id] = 1;
            if (c.page == db_page_events) event_seen[event_def_nth_listed(n)->id] = 1;
        }
        char line[64];
        database_completion_line(database_completion(c.page), line, sizeof line);
        EXPECT_STREQ(line, c.line);
        for (int p = 0; p < db_page_count; ++p) {
            if (p != c.page) {
                EXPECT_EQ(database_completion(p), 0.0) << "page " << p;
            }
        }
    }
    // What the pages never show does not count: species without a number,
    // kinds not listed (the coin), events past the closing scene.
    clear_records();
    for (const monster_def& m : monster_def_table)
        if (m.db_number == 0) kill_count[m.id] = 5;
    item_seen[item_coin] = 1;
    item_seen[item_stairs] = 1;
    for (int e = event_closing + 1; e < event_count; ++e) event_seen[e] = 1;
    for (int p = 0; p < db_page_count; ++p) EXPECT_EQ(database_completion(p), 0.0) << "page " << p;
    clear_records();
}

// ---- the controller ----

class Database : public yptest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tas_init_lists();
        clear_records();
        parent_got.clear();
        sounds.clear();
        se_observer = note_sound;
        effects_on = 1;
        std::filesystem::create_directories(dir.file("event"));
        title = tas_create(nullptr, &fake_title, tas_state_exempt, nullptr, 0);
        db = tas_create(title, &tas_ctr_database_control, tas_state_active, nullptr, 0);
        ASSERT_NE(db, nullptr);
        s = database_record(db);
        ASSERT_NE(s, nullptr);
    }
    // The sound hook and the tint are global. Both are put back here, since a test may stop
    // halfway with the screen still dark.
    void TearDown() override {
        se_observer = nullptr;
        fx_bright(255, 255, 255);
        tas_free_lists();
        clear_records();
    }
    // Hands the message straight to the controller, with no key press or input task between. Tests
    // read the record right after the call, without running a frame.
    void send(int type, int dx = 0, int dy = 0) {
        msg_dir_blob d{dx, dy};
        tas_send(nullptr, db, type, &d, sizeof d);
    }
    // Null while no scene runs, which is how the tests tell that a decide started nothing.
    tas_task* scene() const { return tas_find_child(db, &tas_ctr_ivent_control); }

    yptest::GameDir dir{};
    tas_task* title = nullptr;
    tas_task* db = nullptr;
    database_state* s = nullptr;
};

TEST_F(Database, OpensOnTheFirstMonsterWithItsDrawingTaskAndInput) {
    EXPECT_EQ(s->page, db_page_monsters);
    for (int p = 0; p < db_page_count; ++p) EXPECT_EQ(s->number[p], 1);
    EXPECT_EQ(s->monster, monster_def_by_number(1));
    EXPECT_EQ(s->item, item_def_nth_listed(1));
    EXPECT_EQ(s->event, &event_def_table[0]);
    tas_task* put = tas_find_child(db, &tas_scr_database_put);
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(database_record(put), s) << "the drawing task draws from the controller's record";
    EXPECT_NE(tas_find_child(db, &tas_ctr_selectinput), nullptr);
}

TEST_F(Database, DirectionsTurnPagesAndEntriesWrappingAtBothEndsWithTheirSounds) {
    // The steps run on one database and each starts where the one before ended, so their order
    // matters. number is the entry expected on the page reached by the step, and the whole sound
    // list must be the single sound se.
    struct step {
        int type, dx, dy;
        int page, number, se;
    } steps[] = {
        {msg_ui_dir, -1, 0, db_page_monsters, 140, se_page},  // left on monster 1
        {msg_ui_dir, 1, 0, db_page_monsters, 1, se_page},     // right on monster 140
        {msg_ui_dir, 0, -1, db_page_events, 1, se_select},    // up from the monsters
        {msg_ui_dir, 0, 1, db_page_monsters, 1, se_select},   // down from the events
        {msg_ui_dir, 0, 1, db_page_items, 1, se_select},
        {msg_ui_dir_repeat, -1, 0, db_page_items, 182, se_page},  // held: pages too
        {msg_ui_dir_repeat, 1, 0, db_page_items, 1, se_page},     // right on item 182
        {msg_ui_dir, 1, 0, db_page_items, 2, se_page},
        {msg_ui_dir, 0, 1, db_page_events, 1, se_select},
        {msg_ui_dir, -1, 0, db_page_events, 52, se_page},
        {msg_ui_dir, 1, 0, db_page_events, 1, se_page},
        {msg_ui_dir, 0, -1, db_page_items, 2, se_select},  // each page keeps its number
    };
    for (const step& st : steps) {
        SCOPED_TRACE(testing::Message() << "type " << st.type << " dx " << st.dx << " dy " << st.dy);
        sounds.clear();
        send(st.type, st.dx, st.dy);
        EXPECT_EQ(s->page, st.page);
        EXPECT_EQ(s->number[st.page], st.number);
        EXPECT_EQ(sounds, std::vector<int>{st.se});
    }
    EXPECT_EQ(s->monster, monster_def_by_number(1));
    EXPECT_EQ(s->item, item_def_nth_listed(2));
    EXPECT_EQ(s->event, &event_def_table[0]);
    EXPECT_TRUE(parent_got.empty());
}

TEST_F(Database, MonsterPagesChooseTheSpritesColourRowAndKeepTheOneColouredOnesRow) {
    for (int n = 1; n <= db_monster_numbers; ++n) {
        const monster_def* m = monster_def_by_number(n);
        // For a coloured species, anim, anim + 1 and anim + 2 are all accepted. Asking twelve
        // times gives a row outside that range more chances to show than a single call would.
        for (int i = 0; i < 12; ++i) {
            const int row = database_sprite_row(m);
            if (monster_species_coloured(m->id)) {
                EXPECT_GE(row, m->anim) << m->id;
                EXPECT_LE(row, m->anim + 2) << m->id;
            } else {
                EXPECT_EQ(row, m->anim) << "species " << m->id << " has one row of pictures";
            }
        }
    }
    // Names this species outright, so its single row is checked even if monster_species_coloured
    // were to change its answer.
    EXPECT_EQ(database_sprite_row(&monster_def_table[mon_dark_stalker]), monster_def_table[mon_dark_stalker].anim);
    // Paging resets the sprite's animation.
    s->sprite_frame = 3;
    s->sprite_time = 12345;
    send(msg_ui_dir, 1, 0);
    EXPECT_EQ(s->sprite_frame, 0);
    EXPECT_EQ(s->sprite_time, 0);
    const monster_def* m = monster_def_by_number(2);
    EXPECT_GE(s->sprite_row, m->anim);
    EXPECT_LE(s->sprite_row, m->anim + 2);
}

TEST_F(Database, CancelClosesOntoTheTitle) {
    send(msg_ui_cancel);
    EXPECT_EQ(parent_got, std::vector<int>{msg_screen_closed});
}

// Event 0 is both met and on disk here, so on the monsters page only the page itself can be what
// keeps decide from playing it.
TEST_F(Database, DecidePlaysOnlyAMetEventAndOnlyOnTheEventsPage) {
    write_file(dir.file("event/E010199.dat"), event_file(0, "#10,"));
    event_seen[0] = 1;
    send(msg_ui_ok);  // the monsters page
    EXPECT_EQ(scene(), nullptr);
    EXPECT_TRUE(sounds.empty());

    // Up from the monsters, the first page, wraps to the events, the last.
    send(msg_ui_dir, 0, -1);
    send(msg_ui_dir, 1, 0);  // event 2, never played
    sounds.clear();
    send(msg_ui_ok);
    EXPECT_EQ(scene(), nullptr);
    EXPECT_EQ(sounds, std::vector<int>{se_refuse});
    EXPECT_EQ(db->state, tas_state_active);
}

TEST_F(Database, AMetEventPlaysFromItsFileAndTheDatabaseComesBackUntintedAndSilent) {
    // The leading number must agree with the event played, hence 8 for row 8. The script sets
    // music 3 and a wait of 10, the two values checked once the scene is open.
    write_file(dir.file("event/E020299.dat"), event_file(8, "%,3,#,10,"));
    event_seen[8] = 1;
    send(msg_ui_dir, 0, -1);
    // Eight steps from number 1 lead to number 9, which is row 8 of the table.
    for (int i = 0; i < 8; ++i) send(msg_ui_dir, 1, 0);
    ASSERT_EQ(s->event, &event_def_table[8]);
    sounds.clear();
    send(msg_ui_ok);
    tas_task* sc = scene();
    ASSERT_NE(sc, nullptr);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(db->state, tas_state_paused) << "the pages wait while the scene plays";
    EXPECT_EQ(sc->state, tas_state_active);
    // The scene got the script: it plays its music and waits its ten frames.
    EXPECT_EQ(current_music, 3);
    EXPECT_EQ(tas_rec<event_state>(sc)->wait, 10);

    // The scene ends faded out with music of its own.
    music_play(3);
    fx_bright(0, 0, 0);
    // The test plays the scene's part and reports the end itself instead of running the wait out.
    // The scene is marked dead at once but its task can still be read on the next line.
    tas_send(sc, db, msg_scene_end, nullptr, 0);
    EXPECT_EQ(sc->state, tas_state_dead);
    EXPECT_EQ(db->state, tas_state_active);
    EXPECT_EQ(current_music, music_none);
    const fx_tint t = fx_tint_now();
    EXPECT_EQ(t.r, 255);
    EXPECT_EQ(t.g, 255);
    EXPECT_EQ(t.b, 255);
    EXPECT_EQ(s->page, db_page_events);
    EXPECT_EQ(s->number[db_page_events], 9);
    EXPECT_TRUE(parent_got.empty());
}

// The record says the event was played but its file is not there: the answer is the same refusal
// as for an event never played, and the game goes on.
TEST_F(Database, AMetEventWhoseFileIsMissingIsRefused) {
    event_seen[0] = 1;
    send(msg_ui_dir, 0, -1);
    sounds.clear();
    send(msg_ui_ok);
    EXPECT_EQ(scene(), nullptr);
    EXPECT_EQ(sounds, std::vector<int>{se_refuse});
    EXPECT_EQ(db->state, tas_state_active);
}

using DatabaseDeathTest = Database;

// Unlike a missing file, a file that is present but wrong stops the game.
TEST_F(DatabaseDeathTest, AnEventFileOfAnotherNumberOrEmptyEndsTheGame) {
    // In this style the child process runs the test again from its start, SetUp included, rather
    // than continuing from a fork in the middle.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    event_seen[0] = 1;
    send(msg_ui_dir, 0, -1);
    // Event 0 is asked for, so these are a file numbered 7 with a sound script, a file without
    // even the number byte, and a number of 0x80 with no script after it.
    const std::vector<uint8_t> bad[] = {event_file(7, "#10,"), {}, event_file(0x80, "")};
    for (const std::vector<uint8_t>& b : bad) {
        SCOPED_TRACE(b.size());
        write_file(dir.file("event/E010199.dat"), b);
        // The exit happens in a child process, so the database in this process is untouched and
        // the next bad file can be tried on it. The text is matched against what the child writes
        // to stderr.
        EXPECT_EXIT(send(msg_ui_ok), testing::ExitedWithCode(1),
                    reinterpret_cast<const char*>(u8"イベントファイルが不正です。終了します。"));
    }
}

}  // namespace
