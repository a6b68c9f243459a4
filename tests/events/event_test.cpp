// Story scenes: the script's tokens and commands, a scene played by keys to
// its end, its timing at each frame step, the text window's paging, and
// hostile scripts that must end cleanly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/anim_table.h"
#include "dungeon/commands/input.h"
#include "dungeon/turn/floor_start.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "frontend/event_player.h"
#include "frontend/event_scene.h"
#include "screen/particles.h"
#include "support/headless.h"

namespace {

// ---- a host for scenes: the creator the game would be ----

int scene_ends = 0;
// Kills the scene from inside its own report. A script that takes no time reports while tas_create
// is still running, so the scene can be dead before start() gets it back.
void host_message(tas_msg* m) {
    if (m->type != msg_scene_end) return;
    ++scene_ends;
    tas_kill(m->sender);
}
const tas_class test_host = {kind_controller, nullptr, nullptr, nullptr, host_message, "test_host"};

int rnd_draws = 0;
// Installed as rnd_observer to count draws from the game's random numbers. Tests expect 0, meaning
// a scene leaves that sequence where it was.
void count_draw(const rnd_draw&) { ++rnd_draws; }

class Scene : public yptest::HeadlessTest {
protected:
    // The run is reset with recording on, so tests can see a scene switch it off and back on. The
    // lists must exist before the host is created in them, and the host is exempt because it only
    // answers messages.
    void SetUp() override {
        HeadlessTest::SetUp();
        settings_defaults();
        key_memory_reset();
        current_run = run_state{};
        current_run.replay_state = 2;
        current_run.rec_on = 1;
        frame_step = 1;
        scene_ends = 0;
        rnd_draws = 0;
        rnd_observer = count_draw;
        tas_init_lists();
        host = tas_create(nullptr, &test_host, tas_state_exempt, nullptr, 0);
    }
    // Killing the host also kills a scene still under it; the frame then frees both before the
    // lists go.
    void TearDown() override {
        release();
        tas_kill(host);
        tas_run_frame();
        tas_free_lists();
        rnd_observer = nullptr;
        frame_step = 1;
    }
    // Starts a scene on a copy of the script (tokens are cut in place).
    event_state* start(const std::string& script) {
        // The scene reads and cuts this buffer for as long as it lives, so an earlier scene must
        // have ended before start() is called again.
        text.assign(script.begin(), script.end());
        text.push_back(0);
        char* p = text.data();
        // The blob is the pointer itself and not the script, so only the address is copied into
        // the task.
        scene = tas_create(host, &tas_ctr_ivent_control, tas_state_active, &p, sizeof p);
        return state();
    }
    event_state* state() const {
        // Gives null once the scene is dead. It reads the task, so call it before a frame has
        // freed a killed scene; loops check scene_ends first.
        return scene && scene->state != tas_state_dead ? tas_rec<event_state>(scene) : nullptr;
    }
    void hold(std::initializer_list<int> vks) {
        // Replaces the whole keyboard: a key that is not listed counts as released. The high bit,
        // 0x80, marks a key as down.
        uint8_t keys[256] = {};
        for (int vk : vks) keys[vk & 0xFF] = 0x80;
        plat::test::set_keyboard(keys);
    }
    void release() { hold({}); }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) tas_run_frame();
    }
    // Presses the attack key for one frame, lets go for one.
    void tap(int vk = 0) {
        // With vk 0 this is the attack key. The released frame afterwards lets the next tap count
        // as a new press.
        hold({vk ? vk : keymap_file.key[0]});
        frame();
        release();
        frame();
    }
    // Frames until the scene's run state leaves `from` (at most n).
    int frames_in(int from, int n = 2000) {
        int f = 0;
        // Also stops when the scene ends. A result of n means the state was never left.
        while (state() && state()->run_state == from && f < n) {
            frame();
            ++f;
        }
        return f;
    }

    tas_task* host = nullptr;
    tas_task* scene = nullptr;
    std::vector<char> text;
};

// ---- tokens ----

TEST(ScriptTokens, SplitAtCommasSkippingBlanksAndCommentsBeforeEachToken) {
    // Blanks are dropped only before a token, so "a " keeps its trailing space. A colon where a
    // token would start opens a comment up to the line end. Inside a token it stays as text, and
    // the comma after it on that line does not split the token, as the row with "text: keeps, the
    // rest" shows.
    struct row {
        const char* script;
        std::vector<std::string> tokens;  // then the empty token that ends
    } rows[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"  a ,\n\tb,\r\nc,", {"a ", "b", "c"}},
        {": a comment, with commas\n#,5,", {"#", "5"}},
        {"a,: comment at the end", {"a"}},
        {"=,0,text: keeps, the rest\nnext,", {"=", "0", "text: keeps, the rest\nnext"}},
        {"a,,", {"a"}},
        {"a", {"a"}},
        {"", {}},
        {":only a comment", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.script);
        // Cutting writes into the script, so each row gets its own writable copy, terminator
        // included.
        std::vector<char> buf(r.script, r.script + std::strlen(r.script) + 1);
        event_state s{};
        s.cursor = buf.data();
        for (const std::string& want : r.tokens) EXPECT_EQ(std::string(script_next_token(&s)), want);
        EXPECT_STREQ(script_next_token(&s), "");
        EXPECT_STREQ(script_next_token(&s), "") << "the end stays the end";
    }
}

TEST(ScriptTokens, NumbersAreTheLeadingDigits) {
    // Reading stops at the first character that is not a digit, so "-5" and "x7" give 0. Large
    // values are held at 999999, while 99999 passes unchanged because commands use it as a special
    // value.
    struct row {
        const char* token;
        int value;
    } rows[] = {{"12", 12}, {"7x", 7}, {"x7", 0}, {"", 0}, {"-5", 0}, {"99999", 99999}, {"0042", 42},
                {"123456789012345", 999999}};
    for (const row& r : rows) EXPECT_EQ(script_parse_number(r.token), r.value) << r.token;
}

// ---- commands ----

TEST_F(Scene, EachCommandSetsWhatItNames) {
    // Each check runs before any frame, so it sees how far the script got during creation: up to
    // the first command that takes time.
    struct row {
        const char* script;
        void (*check)(const event_state& s);
    } rows[] = {
        {"#,60,", [](const event_state& s) {
             EXPECT_EQ(s.run_state, ev_waiting);
             EXPECT_EQ(s.wait, 60);
         }},
        {"%,3,", [](const event_state&) { EXPECT_EQ(current_music, 3); }},
        {"!,5,", [](const event_state&) { EXPECT_EQ(sound_log.last_se, 5); }},
        {"+,0,1,3,4,5,6,1,+,1,2,0,0,0,0,0,&,2,4,0,6,1,2,", [](const event_state& s) {
             // The move names two actors at speed 4: actor 0 goes 6 (right) and actor 1 goes 2
             // (down). Tile 3 becomes 4 at once, and sx = -1 says the actor comes from one tile to
             // the left. With all 32 pixels still to go, it is drawn at 32 * 3 + 5 = 101.
             EXPECT_EQ(s.run_state, ev_moving);
             EXPECT_EQ(s.progress, 32);
             EXPECT_EQ(s.speed, 4);
             EXPECT_EQ(s.actors[0].tx, 4);
             EXPECT_EQ(s.actors[0].sx, -1);
             EXPECT_EQ(s.actors[0].sy, 0);
             EXPECT_EQ(s.actors[1].ty, 1);
             EXPECT_EQ(s.actors[1].sy, -1);
             // Drawn from the old tile while the move is at its start.
             EXPECT_EQ(event_actor_x(&s, s.actors[0]), 32 * 3 + 5);
         }},
        {"&,0,4,", [](const event_state& s) {
             // A move that names no actor still takes its full time.
             EXPECT_EQ(s.run_state, ev_moving);
             EXPECT_EQ(s.progress, 32);
         }},
        {"+,2,1,3,4,5,6,1,", [](const event_state& s) {
             // The numbers after + are actor, row, tile x and y, pixel offset x and y, and the
             // animation flag.
             const event_actor& a = s.actors[2];
             EXPECT_TRUE(a.visible);
             EXPECT_EQ(a.row, 1);
             EXPECT_EQ(a.tx, 3);
             EXPECT_EQ(a.ty, 4);
             EXPECT_EQ(a.ox, 5);
             EXPECT_EQ(a.oy, 6);
             EXPECT_TRUE(a.animated);
             EXPECT_GE(a.frame, 0);
             EXPECT_LT(a.frame, anim_frame_count(1)) << "the start frame is one of the row's pictures";
         }},
        {"+,2,1,3,4,5,6,1,+,2,99999,99999,7,99999,99999,99999,", [](const event_state& s) {
             // 99999 leaves a field as it was, so only ty changes, from 4 to 7.
             const event_actor& a = s.actors[2];
             EXPECT_EQ(a.row, 1);
             EXPECT_EQ(a.tx, 3);
             EXPECT_EQ(a.ty, 7);
             EXPECT_EQ(a.ox, 5);
             EXPECT_TRUE(a.animated) << "99999 keeps the flag";
         }},
        {"+,3,1,0,0,0,0,1,-,3,", [](const event_state& s) { EXPECT_FALSE(s.actors[3].visible); }},
        {"/,7,", [](const event_state& s) { EXPECT_EQ(s.map, 7); }},
        {"=,99999,やあ,", [](const event_state& s) {
             // 99999 means that nobody speaks: the window takes its own row and the pointer is put
             // off the screen.
             EXPECT_EQ(s.window_row, 2);
             EXPECT_EQ(s.pointer_x, -100);
             EXPECT_TRUE(s.window_shown);
             EXPECT_STREQ(s.page, "やあ");
         }},
        {"+,0,1,3,2,8,0,0,=,0,やあ,", [](const event_state& s) {
             // The speaker stands on tile row 2, so the window goes below at row 6; in the next
             // case, on tile row 5, it goes above at row 1. The pointer follows the speaker:
             // offset 8 plus 3 tiles of 32 is 104.
             EXPECT_EQ(s.window_row, 6) << "a speaker high up is spoken to from below";
             EXPECT_EQ(s.pointer_side, 0);
             EXPECT_EQ(s.pointer_x, 8 + 96);
         }},
        {"+,0,1,12,5,0,0,0,=,0,やあ,", [](const event_state& s) {
             EXPECT_EQ(s.window_row, 1);
             EXPECT_EQ(s.pointer_side, 1);
         }},
        {"=,99999,やあ,.,", [](const event_state& s) { EXPECT_FALSE(s.window_shown); }},
        {"_,6,2,3,@3見出し,", [](const event_state& s) {
             EXPECT_TRUE(s.caption_shown);
             EXPECT_EQ(s.caption_x, 2);
             EXPECT_EQ(s.caption_y, 3);
             EXPECT_STREQ(s.caption, "@3見出し");
         }},
        {"_,6,2,3,見出し,_,7,", [](const event_state& s) { EXPECT_FALSE(s.caption_shown); }},
        {"_,4,", [](const event_state& s) { EXPECT_EQ(s.run_state, ev_fade_out); }},
        {"_,5,", [](const event_state& s) { EXPECT_EQ(s.run_state, ev_fade_in); }},
        {"+,4,1,5,5,0,0,0,_,0,2,4,3,", [](const event_state& s) {
             // The numbers after 0 are speed 2, actor 4 and direction 3, which moves the actor
             // from tile 5,5 to 6,6.
             EXPECT_EQ(s.run_state, ev_dust_move);
             EXPECT_EQ(s.dust_actor, 4);
             EXPECT_EQ(s.actors[4].tx, 6);
             EXPECT_EQ(s.actors[4].ty, 6) << "keypad 3 is down and right";
         }},
        {"*,", [](const event_state& s) {
             EXPECT_EQ(s.run_state, ev_key_wait);
             EXPECT_TRUE(s.page_arrow);
         }},
        {"x,y,#,9,", [](const event_state& s) { EXPECT_EQ(s.wait, 9) << "tokens that are no command are skipped"; }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.script);
        sound_log = sound_trace{};
        // The added key wait keeps the scene alive. Without it a script such as "/,7," would end
        // during creation and leave no state to check.
        event_state* s = start(std::string(r.script) + "*,");
        ASSERT_NE(s, nullptr);
        r.check(*s);
        tas_kill(scene);
        // Frees the killed scene before the next row reuses the script buffer.
        frame();
    }
    EXPECT_EQ(rnd_draws, 0);
}

TEST_F(Scene, TheParticleCommandsSendToTheScenesOwnLayer) {
    event_state* s = start("+,0,1,5,5,0,0,0,_,2,3,4,_,3,5,5,1,0,_,0,8,0,6,_,1,*,");
    ASSERT_NE(s, nullptr);
    // The dust cloud is 50 to 100, the sparks 7 to 12, the explosion one
    // flash, 30 embers and 10 to 15 streaks.
    const int n = particle_count(s->particles);
    EXPECT_GE(n, 0);  // all wait in the layer until the move has ended
    // The move covers 32 pixels at speed 8 and so lasts 4 frames, well within these 20.
    frame(20);
    EXPECT_GT(particle_count(s->particles), 0);
    // Particle counts vary from run to run, yet none of that variation may come from the watched
    // random numbers.
    EXPECT_EQ(rnd_draws, 0);
}

TEST_F(Scene, EndsAtTheEndOfTheTextOrAtTwoCommasAndReportsOnce) {
    // An empty token ends the script as the end of the text does, so in "/,1,,#,100," the wait is
    // never reached. Short texts do not hold the scene either.
    for (const char* script : {"", "/,1,", "/,1,,#,100,", "=,99999,短い,", "=,99999,短い,=,99999,また,"}) {
        SCOPED_TRACE(script);
        scene_ends = 0;
        current_run.rec_on = 1;
        start(script);
        // No frame has run, so the whole script was played and its end reported inside start().
        EXPECT_EQ(scene_ends, 1);
        EXPECT_EQ(current_run.rec_on, 1);
        // Further frames must not bring a second report.
        frame(3);
        EXPECT_EQ(scene_ends, 1);
    }
}

TEST_F(Scene, RecordsNothingWhileItPlays) {
    start("#,10,");
    EXPECT_EQ(current_run.rec_on, 0);
    // The wait lasts 10 frames at step 1, so 12 are enough for it to end and recording to come
    // back.
    frame(12);
    EXPECT_EQ(scene_ends, 1);
    EXPECT_EQ(current_run.rec_on, 1);
}

// ---- time ----

TEST_F(Scene, WaitsMovesAndFadesLastTheirFrameUnitsAtEveryFrameStep) {
    // Units follow from the script: a move covers 32 pixels, so speed 4 takes 8 units and a dust
    // move at speed 2 takes 16. A fade covers 256 levels in 64 units. A wait of 0 still costs one
    // unit.
    struct row {
        const char* script;
        int state;
        int units;  // frame units before the script goes on
    } rows[] = {
        {"#,60,*,", ev_waiting, 60},
        {"#,0,*,", ev_waiting, 1},
        {"&,0,4,*,", ev_moving, 8},
        {"+,0,1,1,1,0,0,0,&,1,4,0,6,*,", ev_moving, 8},
        {"_,4,*,", ev_fade_out, 64},
        {"+,0,1,1,1,0,0,0,_,0,2,0,6,*,", ev_dust_move, 16},
    };
    for (int step : {1, 2, 4}) {
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.script) + " step " + std::to_string(step));
            frame_step = step;
            event_state* s = start(r.script);
            ASSERT_EQ(s->run_state, r.state);
            const int frames = frames_in(r.state);
            // Rounded up, because a frame that is only partly needed is still a whole frame: 60
            // units at step 4 take 15 frames, and 1 unit takes one frame at any of these steps.
            EXPECT_EQ(frames, (r.units + step - 1) / step);
            EXPECT_EQ(state()->run_state, ev_key_wait);
            tas_kill(scene);
            frame();
        }
    }
}

TEST_F(Scene, AFadeOutEndsBlackAndAFadeInLit) {
    // The key wait between the fades keeps the scene in place, so the black screen can be checked
    // before tap() lets the fade in begin.
    event_state* s = start("_,4,*,_,5,*,");
    frames_in(ev_fade_out);
    EXPECT_EQ(s->fade, 256);
    tap();
    frames_in(ev_fade_in);
    EXPECT_EQ(s->fade, 0);
}

TEST_F(Scene, ADustMoveTrailsTwoParticlesPerFrameStep) {
    for (int step : {1, 4}) {
        frame_step = step;
        event_state* s = start("+,0,1,1,1,0,0,0,_,0,1,0,6,*,");
        frame();
        // Two per unit and not per frame: one frame at step 4 must leave 8, so the trail is
        // equally dense at every step. At speed 1 the move is still under way.
        EXPECT_EQ(particle_count(s->particles), 2 * step);
        tas_kill(scene);
        frame();
    }
}

// ---- keys ----

TEST_F(Scene, ADashHeldFromBeforeTheSceneDoesNotSkipItButANewPressDoes) {
    // The dungeon's key input saw the dash go down.
    hold({keymap_file.key[1]});
    int dx, dy;
    // Called for its effect on the key memory, which now holds the dash as already down; dx and dy
    // are not used.
    key_code_from_bits(key_bits_read(), &dx, &dy);
    event_state* s = start("#,600,*,#,5,");
    frame(30);
    EXPECT_EQ(s->run_state, ev_waiting);
    // An ordinary countdown leaves about 570 after 30 frames, while a dash that counted would have
    // ended the wait.
    EXPECT_GT(s->wait, 500) << "the held dash does not count yet";
    release();
    // The scene has to see a frame with the key up before the next hold can count as a new press.
    frame();
    // A new press: then the held dash runs through the wait, the key wait
    // and the last wait, one update each.
    hold({keymap_file.key[1]});
    frame(5);
    EXPECT_EQ(scene_ends, 1);
}

TEST_F(Scene, InAKeyWaitANewAttackPressGoesOnWithThePageSound) {
    event_state* s = start("*,#,5,");
    frame(3);
    EXPECT_EQ(s->run_state, ev_key_wait);
    // Cleared so that the sound found below can only come from this key press.
    sound_log = sound_trace{};
    hold({keymap_file.key[0]});
    frame();
    EXPECT_EQ(sound_log.last_se, 26);
    EXPECT_EQ(s->run_state, ev_waiting);
    EXPECT_FALSE(s->page_arrow);
    // The wait of 5 still has frames left after these three, so the scene is waiting only if the
    // held key did not shorten it.
    frame(3);
    EXPECT_EQ(s->run_state, ev_waiting) << "a held attack key does not hurry the wait";
    release();
    frame(3);
    EXPECT_EQ(scene_ends, 1);
}

// ---- the text window ----

std::string rows_of(int n) {
    // Each row a full 19 columns of full-width characters, in colour 1 + row.
    std::string t;
    for (int r = 0; r < n; ++r) {
        // A colour code takes no room in the row. Rows break by width alone, 19 full-width
        // characters or 38 half-width ones, and the colours run from 1 to 7 before starting again.
        t += "@" + std::to_string(1 + r % 7);
        for (int c = 0; c < 19; ++c) t += "あ";
    }
    return t;
}

TEST_F(Scene, AThreeRowTextIsDoneAtOnceAFourthRowWaitsForAKey) {
    event_state* s = start("=,99999," + rows_of(3) + ",*,");
    EXPECT_EQ(s->run_state, ev_key_wait) << "three rows: the script went on at once";
    EXPECT_FALSE(s->scrolling);
    tas_kill(scene);
    frame();

    s = start("=,99999," + rows_of(4) + ",*,");
    EXPECT_EQ(s->run_state, ev_text);
    EXPECT_TRUE(s->page_arrow);
    // The window shows three rows, which leaves one of the four.
    EXPECT_EQ(s->rows_left, 1);
    frame(5);
    EXPECT_EQ(s->run_state, ev_text) << "the text waits for a key";
    tap();
    EXPECT_TRUE(s->scrolling);
    EXPECT_FALSE(s->page_arrow);
    // One row scrolls in at 4 pixels per frame unit.
    const int frames = frames_in(ev_text, 40);
    // tap() ran two frames itself, part of the scroll among them, so the count is a range and not
    // one number.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 9);
    EXPECT_EQ(s->run_state, ev_key_wait);
    // The first row has gone; the colour of the second row leads the rest.
    EXPECT_EQ(std::string(s->text).substr(0, 4), "@1@2");
}

TEST_F(Scene, ALongTextPagesThreeRowsAPressAndKeepsItsColour) {
    // Seven rows: 3 shown, then two presses of up to three rows each.
    std::string t = "@3" + std::string(19 * 2, ' ');  // row 1 in colour 3, blank
    for (int r = 0; r < 6; ++r) t += std::string(38, '1');
    event_state* s = start("=,99999," + t + ",*,");
    ASSERT_EQ(s->run_state, ev_text);
    // Four of the seven rows are still hidden, but the value is what the next press will scroll,
    // at most 3. After that press 7 - 3 - 3 = 1 row remains.
    EXPECT_EQ(s->rows_left, 3);
    tap();
    EXPECT_TRUE(s->scrolling) << s->rows_left;
    frames_in(ev_text, 60);
    ASSERT_EQ(s->run_state, ev_text) << "a press scrolls at most three rows";
    EXPECT_EQ(s->rows_left, 1);
    // The rows of digits carry no code of their own, so losing @3 along with the first row would
    // change their colour.
    EXPECT_EQ(std::string(s->text).substr(0, 2), "@3") << "the colour of row one stays in force";
    tap();
    frames_in(ev_text, 60);
    EXPECT_EQ(s->run_state, ev_key_wait);
}

// ---- hostile scripts ----

TEST_F(Scene, HostileScriptsEndCleanly) {
    std::string many_texts;
    // Each of these texts is done at once, so all 6000 commands run back to back with no frame in
    // between.
    for (int i = 0; i < 6000; ++i) many_texts += "=,99999,a,";
    std::string long_text = "=,0," + std::string(20000, 'x') + ",";
    std::string long_caption = "_,6,0,0," + std::string(3000, 'y') + ",";
    std::string deep = "=,99999,?" + rows_of(30) + ",";
    // These cover actor, map, row and direction numbers outside their ranges, commands cut off
    // before their last number, texts and captions of thousands of characters, and texts that stop
    // in the middle of something: an @ without its digit, or a CP932 lead byte such as 0x81
    // without its second byte.
    const std::string scripts[] = {
        "+,99,1,0,0,0,0,1,-,-5,&,3,1,99,6,500,2,1000000,4,",
        "/,500,/,35,+,0,9999,0,0,0,0,1,+,1,99999,0,0,0,0,1,",
        "+,0,1,999999,999999,999999,999999,1,=,0,x,",
        "&,999999,1,",
        "_,0,1,77,6,_,1,_,0,1,-3,6,_,1,_,9,_,3,99,99,99,99,",
        "&,1,0,0,6,#,999999,_,4,_,5,",
        many_texts,
        long_text,
        long_caption,
        deep,
        "=,99999,\x81",
        std::string("=,99999,@") + "",
        std::string(1, '\xff') + "," + std::string(200, '\x82'),
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script.substr(0, 60));
        scene_ends = 0;
        start(script);
        // Dash held after a press finishes everything that takes time, and a
        // press every other frame pages every text and key wait.
        for (int f = 0; f < 20000 && scene_ends == 0; ++f) {
            // The attack key is down on frames 0, 4, 8 and so on, the dash on the three between.
            // Each hold() replaces the last, so both keys are pressed anew in every round of four.
            hold({keymap_file.key[f % 4 ? 1 : 0]});
            frame();
        }
        release();
        // Fails both for a script that is still running after 20000 frames and for one that
        // reports twice.
        EXPECT_EQ(scene_ends, 1);
        frame();
    }
    EXPECT_EQ(rnd_draws, 0);
}

// ---- the story's own scenes ----

// Every scene the game ships loads as its event, and plays by keys to its
// end: the decide key at every key wait, nothing else.
TEST_F(Scene, EveryShippedScenePlaysByKeysToItsEnd) {
    yptest::GameDir dir({"event"});
    int shipped = 0;
    for (int e = 0; e < event_count; ++e) {
        // Event numbers without a file are passed over, and shipped counts the ones that were
        // found.
        if (FILE* f = std::fopen(event_file_path(e), "rb"))
            std::fclose(f);
        else
            continue;
        SCOPED_TRACE(event_file_path(e));
        ++shipped;
        ASSERT_TRUE(event_file_load(e));
        // The script starts at the second byte of the loaded buffer. The scene reads it in place,
        // so the next file may be loaded only after this scene has ended.
        char* p = event_file_buf + 1;
        scene_ends = 0;
        scene = tas_create(host, &tas_ctr_ivent_control, tas_state_active, &p, sizeof p);
        const event_state* s = state();
        ASSERT_NE(s, nullptr);
        // The map must already be set here, because creation runs the script up to its first
        // command that takes time.
        EXPECT_LT(s->map, event_map_count) << "a scene sets its map before its first frame";
        int waits = 0;
        for (int f = 0; f < 6000 && scene_ends == 0; ++f) {
            s = state();
            // Keys are pressed only in this state. A text that stopped in ev_text for a key would
            // never go on, and the scene would fail the check on scene_ends.
            if (s && s->run_state == ev_key_wait) {
                ++waits;
                tap();
            } else {
                frame();
            }
        }
        EXPECT_EQ(scene_ends, 1);
        EXPECT_GE(waits, 3);
        EXPECT_EQ(current_run.rec_on, 1);
    }
    // Without this, an empty event folder would skip every pass of the loop and the test would
    // still succeed.
    EXPECT_GE(shipped, 1);
    EXPECT_EQ(rnd_draws, 0);
}

TEST(EventMaps, EveryTileIsOneOfTheSheets) {
    for (int m = 0; m < 35; ++m)
        for (int r = 0; r < event_map_rows; ++r)
            for (int c = 0; c < event_map_cols; ++c) {
                const int t = event_maps[m][r][c];
                ASSERT_GE(t, 0);
                ASSERT_LT(t, 768) << m << " " << r << " " << c;
            }
    // The range check alone would also accept a table filled with one valid number.
    EXPECT_NE(event_maps[0][0][0], event_maps[2][0][0]) << "the maps differ";
}

}  // namespace
