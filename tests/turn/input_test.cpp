// Key input: codes from what the keyboard and the joypad hold, frame by
// frame, with hold and repeat; recording while a live run is recorded and
// playback from the log; the input controller's commands and confusion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "dungeon/world/chara.h"
#include "dungeon/commands/input.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Windows virtual-key codes, used as indexes into the 256-byte keyboard state. The last one is the
// keypad's 1, which stands for down-left, so its expected direction is -1, 1.
constexpr int vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;
constexpr int vk_pad1 = 0x61;

// One message as the parent got it, reduced to its code and direction so that whole sequences can
// be compared with ==.
struct got {
    int code, dx, dy;
    bool operator==(const got& o) const { return code == o.code && dx == o.dx && dy == o.dy; }
};
// Lets gtest print a mismatch as {140, 0, 1} rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const got& g) {
    return os << "{" << g.code << ", " << g.dx << ", " << g.dy << "}";
}

std::vector<got> received;
// A message that carries no direction is noted as 0, 0, so a list of expected codes cannot tell it
// from one that carries a zero direction.
void collect(tas_msg* m) {
    const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
    received.push_back({m->type, d ? d->dx : 0, d ? d->dy : 0});
}
const tas_class collector = {kind_controller, nullptr, nullptr, nullptr, collect, "collector"};

// Runs the key input task as a child of the collector, so each code it sends lands in received.
// Tests set the keyboard or joypad first and then run a frame, since the state is read during the
// frame.
class KeyInput : public yptest::HeadlessTest {
protected:
    // The task lists must exist before the tasks are created. The run state, the key map and the
    // key memory are globals, so they are put back here to keep one test's keys or log from
    // reaching the next.
    void SetUp() override {
        yptest::HeadlessTest::SetUp();
        tas_init_lists();
        replay_free();
        current_run = run_state{};
        frame_step = 1;
        keymap_file = keymap_default;
        key_memory_reset();
        received.clear();
        parent = tas_create(nullptr, &collector, tas_state_exempt, nullptr, 0);
        tas_create(parent, &tas_exe_keyinput, tas_state_active, nullptr, 0);
    }
    // The tasks go before the lists that hold them. Clearing the keyboard and joypad matters
    // because their test state stays set until something replaces it.
    void TearDown() override {
        tas_kill(parent);
        tas_free_lists();
        replay_free();
        current_run.replay_state = 0;
        plat::test::clear_keyboard();
        plat::test::clear_joypad();
    }
    // Replaces the whole keyboard: the array starts at zero, so a key that is not named counts as
    // let go. The high bit, 0x80, marks a key as down.
    void hold(std::initializer_list<int> vks) {
        uint8_t state[256] = {};
        for (int vk : vks) state[vk] = 0x80;
        plat::test::set_keyboard(state);
    }
    // One frame per entry with those keys held; what the parent got.
    std::vector<got> run(std::initializer_list<std::initializer_list<int>> frames) {
        // Empties received first, so the result covers these frames alone. The key memory is left
        // as it is, so a key held at the end of one call may carry on as held in the next.
        received.clear();
        for (auto keys : frames) {
            hold(keys);
            tas_run_frame();
        }
        return received;
    }
    int key(int slot) const { return keymap_file.key[slot]; }
    tas_task* parent = nullptr;
};

// With one message a frame, index and frame agree: frame 0 starts the move, frames 1 to 29 are
// holds, and from frame 30 on it repeats.
TEST_F(KeyInput, HoldingADirectionWalksOnAsHoldThenRepeat) {
    received.clear();
    hold({vk_down});
    for (int i = 0; i < 32; ++i) tas_run_frame();
    ASSERT_EQ(received.size(), 32u);
    EXPECT_EQ(received[0], (got{msg_key_move, 0, 1}));
    for (int i = 1; i < 30; ++i) EXPECT_EQ(received[i].code, msg_key_move_hold) << i;
    EXPECT_EQ(received[30].code, msg_key_move_repeat);
    EXPECT_EQ(received[31].code, msg_key_move_repeat);
}

TEST_F(KeyInput, CodesFollowWhatIsHeldFrameByFrame) {
    const int attack = key(key_attack), dash = key(key_dash), turn = key(key_turn), diag = key(key_diagonal);
    // A frame that sends nothing leaves no entry, so expected may be shorter than frames: down,
    // nothing, down gives two codes for three frames.
    struct seq_case {
        const char* what;
        std::vector<std::vector<int>> frames;
        std::vector<got> expected;
    };
    // In the dash case the second frame sends 125 with the direction. The dash key's own codes
    // then start over, 122 and 123, although the key was never let go, so holding on does not dash
    // again.
    const seq_case cases[] = {
        {"a new direction starts over", {{vk_down}, {vk_down}, {vk_left}}, {{140, 0, 1}, {141, 0, 1}, {140, -1, 0}}},
        {"a let-go key starts over", {{vk_down}, {}, {vk_down}}, {{140, 0, 1}, {140, 0, 1}}},
        {"dash alone does nothing but its own code", {{dash}, {dash}}, {{122, 0, 0}, {123, 0, 0}}},
        {"dash then a direction dashes once",
         {{dash}, {dash, vk_right}, {dash, vk_right}, {dash, vk_right}},
         {{122, 0, 0}, {125, 1, 0}, {122, 1, 0}, {123, 1, 0}}},
        {"dash and diagonal-only want a new diagonal",
         {{dash, diag, vk_up, vk_left}, {dash, diag, vk_up, vk_left}},
         {{143, -1, -1}}},
        {"attack wins over everything", {{attack, dash, vk_down}}, {{118, 0, 1}}},
        {"turn with diagonal-only", {{turn, diag, vk_down, vk_right}}, {{146, 1, 1}}},
        {"a diagonal turn outlives letting go of one key",
         {{turn, vk_down, vk_left}, {turn, vk_down}, {turn, vk_down}},
         {{128, -1, 1}, {129, -1, 1}, {129, -1, 1}}},
        {"keypad digits are directions", {{vk_pad1}}, {{140, -1, 1}}},
        {"opposite keys cancel out", {{vk_up, vk_down}}, {}},
        {"functions by their order", {{key(key_menu), key(key_rest)}, {key(key_rest), key(key_map)}, {key(key_map)}},
         {{131, 0, 0}, {134, 0, 0}, {149, 0, 0}}},
        {"diagonal-only alone", {{diag, vk_up}}, {{137, 0, -1}}},
    };
    for (const seq_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the first frame of a case could count as a hold of the case before. "Dash
        // alone" ends with dash down and the next case begins with it, yet that one expects 122
        // and not 123.
        key_memory_reset();
        received.clear();
        for (const auto& keys : c.frames) {
            uint8_t state[256] = {};
            for (int vk : keys) state[vk] = 0x80;
            plat::test::set_keyboard(state);
            tas_run_frame();
        }
        EXPECT_THAT(received, ElementsAreArray(c.expected));
    }
}

// The two low joypad bits together give down-left. The second state has only the attack button, so
// the code goes out with 0, 0: the earlier direction is not kept.
TEST_F(KeyInput, TheJoypadAndItsButtonsCountAsTheKeys) {
    plat::test::set_joypad(2 | 1);
    tas_run_frame();
    plat::test::set_joypad(keymap_file.pad_mask[key_attack]);
    tas_run_frame();
    EXPECT_THAT(received, ElementsAre(got{140, -1, 1}, got{118, 0, 0}));
}

TEST_F(KeyInput, LiveCodesAreRecordedOnlyWhileARecordedRunRecords) {
    replay_begin(2, nullptr);
    // Positions are compared with the one after replay_begin and not with 0, so the test does not
    // depend on where the log starts.
    const int start = rec_pos;
    // Three frames add two entries, because the frame without keys has no code to record. Field b
    // of an entry holds dy, here 1 for down.
    run({{vk_down}, {vk_down}, {}});
    ASSERT_EQ(rec_pos, start + 2);
    EXPECT_EQ(rec_buf[start].code, msg_key_move);
    EXPECT_EQ(rec_buf[start].b, 1);
    EXPECT_EQ(rec_buf[start + 1].code, msg_key_move_hold);
    current_run.rec_on = 0;  // a scene or the settings screen
    run({{vk_up}});
    EXPECT_EQ(rec_pos, start + 2);
    EXPECT_EQ(received.size(), 1u) << "still sent";
    // The recording flag alone is not enough: with replay_state at 0 the run is not a recorded
    // one, and the position stays at start + 2.
    current_run.rec_on = 1;
    current_run.replay_state = 0;
    run({{vk_up}});
    EXPECT_EQ(rec_pos, start + 2);
}

TEST_F(KeyInput, PlaybackSendsTheRecordedCodesAndDashSkipsHeldDashes) {
    replay_begin(2, nullptr);
    const int start = rec_pos;
    const got log[] = {{140, 1, 0}, {123, 0, 0}, {124, 0, 0}, {118, -1, 1}, {123, 0, 0}, {131, 0, 0}};
    // Each put moves rec_pos on by itself, so end is the position behind the last of the six
    // entries, and start is where playback must be rewound to.
    for (const got& g : log) replay_put(g.code, g.dx, g.dy);
    const int end = rec_pos;
    current_run.replay_state = 1;
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        // Both passes play the same entries. At normal speed six frames send all six; with dash
        // held, 123, 124 and 123 are dropped and 140, 118 and 131 remain, still within the six
        // frames.
        rec_pos = start;
        received.clear();
        // The keyboard says something else: playback does not read it.
        for (int i = 0; i < 6; ++i) {
            if (fast)
                hold({key(key_dash)});
            else
                hold({vk_left});
            tas_run_frame();
        }
        if (fast) {
            EXPECT_THAT(received, ElementsAre(got{140, 1, 0}, got{118, -1, 1}, got{131, 0, 0}));
            EXPECT_EQ(current_run.replay_fast, 1);
        } else {
            EXPECT_THAT(received, ElementsAreArray(log));
            EXPECT_EQ(current_run.replay_fast, 0);
        }
        EXPECT_GE(rec_pos, end);
    }
    EXPECT_EQ(current_run.replay_menu_req, 0);
    // The menu key is the exception to playback ignoring the keyboard, as dash is: it only raises
    // a request in the run state. The count is taken after this frame, so the next comparison
    // concerns an ordinary frame beyond the log.
    hold({key(key_menu)});
    tas_run_frame();
    EXPECT_EQ(current_run.replay_menu_req, 1) << "asked for; opens at the turn's end";
    const size_t before = received.size();
    tas_run_frame();  // past the end of the log: nothing is sent
    EXPECT_EQ(received.size(), before);
}

// Covers live input (state 0) and playback (state 1). A hold of 3 swallows three whole frames
// without moving the log position, and the fourth frame sends one code again.
TEST_F(KeyInput, NothingIsReadWhileInputIsHeldBack) {
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        replay_free();
        replay_begin(2, nullptr);
        const int at = rec_pos;
        replay_put(140, 0, 1);
        // Steps back over the entry just written, so that playback finds it as the next one to
        // send.
        rec_pos = at;
        current_run.replay_state = state;
        current_run.input_hold = 3;
        received.clear();
        hold({vk_down});
        tas_run_frame();
        tas_run_frame();
        tas_run_frame();
        EXPECT_TRUE(received.empty());
        EXPECT_EQ(rec_pos, at);
        tas_run_frame();
        EXPECT_EQ(received.size(), 1u);
    }
}

// ---- the dungeon's input controller ----

class DnInput : public KeyInput {
protected:
    // The player stands at 30, 30 facing down, and the expected facings below build on that. The
    // state must be playing, since the controller answers some other states by itself before any
    // key.
    void SetUp() override {
        KeyInput::SetUp();
        chara_list = list_new_default();
        player = player_new();
        player_init(0);
        player->x = 30;
        player->y = 30;
        player->dir[0][0] = 0;
        player->dir[0][1] = 1;
        chara_pext(player)->dungeon_state = dstate_playing;
        list_append(chara_list, player);
    }
    // The base class kills the tasks first, while the characters still exist. The player is in the
    // list and is freed with the others, so the pointer is only set to null here.
    void TearDown() override {
        KeyInput::TearDown();
        while (list_count(chara_list) > 0) chara_free(static_cast<chara*>(list_pop_last(chara_list)));
        list_free(chara_list);
        chara_list = nullptr;
        player = nullptr;
    }
    // The command the controller sends for one code, or none (code 0).
    got command(int code, int dx, int dy) {
        // Clearing first makes received[0] the controller's first answer. The code is sent to it
        // directly and it is killed before any frame runs, so the keyboard plays no part.
        received.clear();
        tas_task* in = tas_create(parent, &tas_ctr_dninput, tas_state_exempt, nullptr, 0);
        const int d[2] = {dx, dy};
        tas_send(nullptr, in, code, d, sizeof d);
        tas_kill(in);
        return received.empty() ? got{0, 0, 0} : received[0];
    }
};

TEST_F(DnInput, CodesBecomeTurnCommands) {
    struct map_case {
        int code, dx, dy;
        got expected;
    };
    // Code 143 passes only a diagonal: 1, 0 gives nothing, while -1, 1 gives command 11. The rows
    // share one player, and the last two rely on the facing still being 0, 1, so the codes before
    // them must not turn the player.
    const map_case cases[] = {
        {118, 0, 0, {7, 0, 0}},    {118, 1, 0, {7, 1, 0}},    {125, 0, 0, {0, 0, 0}},   {125, 0, 1, {11, 0, 1}},
        {129, 0, 0, {0, 0, 0}},    {130, -1, 0, {10, -1, 0}}, {131, 0, 0, {12, 0, 0}},  {134, 0, 0, {2, 0, 0}},
        {135, 0, 0, {3, 0, 0}},    {136, 0, 1, {3, 0, 1}},    {137, 0, 1, {0, 0, 0}},   {138, 1, 1, {9, 1, 1}},
        {140, 0, -1, {9, 0, -1}},  {142, 1, 0, {9, 1, 0}},    {143, 1, 0, {0, 0, 0}},   {143, -1, 1, {11, -1, 1}},
        {147, 0, 1, {0, 0, 0}},    {148, 1, -1, {10, 1, -1}}, {149, 0, 0, {4, 0, 0}},   {151, 0, 0, {4, 0, 0}},
        {119, 0, 0, {0, 0, 0}},    {122, 0, 0, {0, 0, 0}},    {123, 0, 0, {0, 0, 0}},   {144, 1, 1, {0, 0, 0}},
        {128, 0, 0, {10, 0, 1}},  // nobody beside: the facing itself
        {146, 0, 0, {0, 0, 0}},   // facing down is no diagonal
    };
    for (const map_case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(command(c.code, c.dx, c.dy), c.expected);
    }
}

TEST_F(DnInput, TheStateOfThePlayerDecidesBeforeAnyKey) {
    struct state_case {
        int dungeon_state, ability, expected;
    };
    // An ability of -1 means that none is set. The others are set to 3 and put back to 0 after the
    // case, or sleep would still be on when charm is tried.
    const state_case cases[] = {
        {dstate_floor_start, -1, msg_cmd_floor_event}, {dstate_dead, -1, msg_cmd_floor_event},
        {dstate_loaded, -1, msg_cmd_floor_event},      {dstate_playing, ab_sleep, msg_cmd_sleep},
        {dstate_playing, ab_charm, msg_cmd_auto},      {dstate_playing, ab_berserk, msg_cmd_auto},
    };
    for (const state_case& c : cases) {
        SCOPED_TRACE(c.expected);
        chara_pext(player)->dungeon_state = c.dungeon_state;
        if (c.ability >= 0) player->ability[c.ability] = 3;
        received.clear();
        tas_task* in = tas_create(parent, &tas_ctr_dninput, tas_state_exempt, nullptr, 0);
        // The answer comes while the controller is being created, with no frame run, and no key
        // input child is made. In the plain playing state below, that child must exist.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].code, c.expected);
        EXPECT_EQ(tas_find_child(in, &tas_exe_keyinput), nullptr);
        tas_kill(in);
        if (c.ability >= 0) player->ability[c.ability] = 0;
    }
    chara_pext(player)->dungeon_state = dstate_playing;
    tas_task* in = tas_create(parent, &tas_ctr_dninput, tas_state_exempt, nullptr, 0);
    EXPECT_NE(tas_find_child(in, &tas_exe_keyinput), nullptr);
}

TEST_F(DnInput, TheTurnKeyFacesTheNextVisibleNeighbourClockwise) {
    chara* m = monster_new(1);
    list_append(chara_list, m);
    struct face_case {
        int mx, my;
        bool invisible, see_invisible;
        int fx, fy;  // facing at the start
        got expected;
    };
    // With y growing downwards, clockwise from down runs -1, 1, then -1, 0, -1, -1, 0, -1, 1, -1
    // and 1, 0. The first row thus takes six steps to the right-hand neighbour, and the last takes
    // five from right to up-left.
    const face_case cases[] = {
        {31, 30, false, false, 0, 1, {10, 1, 0}},   // down, then on clockwise to the right
        {29, 31, false, false, 0, 1, {10, -1, 1}},  // the next one after down
        {30, 31, false, false, 0, 1, {10, 0, 1}},   // only the facing itself, after a full turn
        {31, 30, true, false, 0, 1, {10, 0, 1}},    // unseen: passed over
        {31, 30, true, true, 0, 1, {10, 1, 0}},
        {29, 29, false, false, 1, 0, {10, -1, -1}},
    };
    for (const face_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        m->x = c.mx;
        m->y = c.my;
        m->ability[ab_invisible] = c.invisible;
        player->ability[ab_see_invisible] = c.see_invisible;
        player->dir[0][0] = c.fx;
        player->dir[0][1] = c.fy;
        EXPECT_EQ(command(128, 0, 0), c.expected);
    }
}

TEST_F(DnInput, ConfusionDrawsTheDirectionBeforeTheCommandGoes) {
    player->ability[ab_confusion] = 2;
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        SCOPED_TRACE(seed);
        plat::mt_seed(seed);
        int dx, dy;
        // Mirrors the controller's own draw: dx before dy, and both again when they come out 0, 0.
        // Each rejected pair uses up two more numbers, so order and count must match for the same
        // seed.
        do {
            dx = rnd(-1, 1);
            dy = rnd(-1, 1);
        } while (dx == 0 && dy == 0);
        // The number after the draw pins down how many were taken; one draw more or less in the
        // controller would shift the sequence and fail the comparison below.
        const uint32_t next = plat::mt_next();
        for (int code : {118, 140, 125}) {
            // Seeded again for each code, so attack, move and dash must all draw the same
            // direction. It replaces the 0, 1 that was sent and also becomes the player's facing.
            plat::mt_seed(seed);
            got g = command(code, 0, 1);
            EXPECT_EQ(g.dx, dx);
            EXPECT_EQ(g.dy, dy);
            EXPECT_EQ(player->dir[0][0], dx);
            EXPECT_EQ(player->dir[0][1], dy);
            EXPECT_EQ(plat::mt_next(), next);
        }
    }
    // Not confused: nothing is drawn.
    player->ability[ab_confusion] = 0;
    // The first number after seeding must still be the next one once the command has gone, which
    // shows that it took none.
    plat::mt_seed(5);
    const uint32_t first = plat::mt_next();
    plat::mt_seed(5);
    EXPECT_EQ(command(140, 1, 0), (got{9, 1, 0}));
    EXPECT_EQ(plat::mt_next(), first);
}

}  // namespace
