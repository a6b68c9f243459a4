#include "support/turn_world.h"

#include <cstdio>
#include <cstring>

#include "dungeon/commands/menu.h"
#include "dungeon/commands/replay_menu.h"
#include "dungeon/turn/attack_phase.h"
#include "dungeon/turn/object_gather.h"
#include "dungeon/turn/player_move.h"
#include "dungeon/world/chara.h"
#include "screen/overlays.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/commands/input.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/fx.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"

namespace turntest {

root_log root_seen;
bool refuse_moves = false;

namespace {

// Points at the running fixture's trace vector, since the hook is a plain function with no object.
// It is null between tests, when the vector no longer exists.
std::vector<int>* trace_sink = nullptr;
void trace_hook(int type) {
    if (trace_sink) trace_sink->push_back(type);
}

// The dungeon controller sends the run's end itself, so killing the sender removes the whole run.
// Other messages are ignored.
void root_message(tas_msg* m) {
    if (m->type != msg_run_end) return;
    root_seen.run_ends += 1;
    tas_kill(m->sender);
}
const tas_class test_root = {kind_controller, nullptr, nullptr, nullptr, root_message, "test_root"};

// Answers from the create hook, so the stage is over without needing an update.
template <int reply>
void at_create(tas_task* t) {
    tas_send(t, t->parent, reply, nullptr, 0);
}
// Answers from the update hook. It does not end itself, so the parent has to kill it or the reply
// comes again with the next update.
template <int reply>
void at_update(tas_task* t) {
    tas_send(t, t->parent, reply, nullptr, 0);
}

// A refused move answers already at creation that no turn was used; otherwise nothing is sent here
// and the update reports the step as done.
void move_create(tas_task* t) {
    if (refuse_moves) tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
}

// Leaves full brightness and the playing state behind before it replies, so whoever handles the
// reply finds both set. Without a player record the state is simply not touched.
void intro_update(tas_task* t) {
    fx_bright(255, 255, 255);
    if (player_ext* pe = chara_pext(player)) pe->dungeon_state = dstate_playing;
    tas_send(t, t->parent, msg_closed_no_turn, nullptr, 0);
}

const tas_class fake_move = {kind_work, move_create, at_update<msg_step_done>, nullptr, nullptr, "fake_move"};
const tas_class fake_step = {kind_work, nullptr, at_update<msg_step_done>, nullptr, nullptr, "fake_step"};
const tas_class fake_gather = {kind_controller, at_create<msg_gather_done>, nullptr, nullptr, nullptr, "fake_gather"};
const tas_class fake_trap = {kind_controller, at_create<msg_enemy_trap_done>, nullptr, nullptr, nullptr, "fake_trap"};
const tas_class fake_timer = {kind_controller, at_create<msg_timer_bomb_done>, nullptr, nullptr, nullptr, "fake_timer"};
const tas_class fake_attacks = {kind_controller, at_create<msg_enemy_attacks_done>, nullptr, nullptr, nullptr, "fake_attacks"};
const tas_class fake_menu = {kind_controller, at_create<msg_closed_no_turn>, nullptr, nullptr, nullptr, "fake_menu"};
const tas_class fake_replay_menu = {kind_controller, nullptr, at_update<msg_replay_menu_closed>, nullptr, nullptr,
                                    "fake_replay_menu"};
const tas_class fake_intro = {kind_tint, nullptr, intro_update, nullptr, nullptr, "fake_intro"};

}  // namespace

// SetUp and TearDown both clear the substitutes, so a test calls this after SetUp and before the
// run builds its stages.
void substitute_turn_stages() {
    turn_stage_substitute(&tas_exe_move, &fake_move);
    turn_stage_substitute(&tas_exe_dash, &fake_move);
    for (const tas_class* s : {&tas_exe_rest, &tas_exe_sleep, &tas_exe_auto, &tas_exe_enemy_move})
        turn_stage_substitute(s, &fake_step);
    turn_stage_substitute(&tas_ctr_object_gather, &fake_gather);
    turn_stage_substitute(&tas_ctr_enemy_trap, &fake_trap);
    turn_stage_substitute(&tas_ctr_timer_bomb, &fake_timer);
    turn_stage_substitute(&tas_ctr_dnenemyatack, &fake_attacks);
    turn_stage_substitute(&tas_ctr_menu, &fake_menu);
    turn_stage_substitute(&tas_ctr_replay_menu, &fake_replay_menu);
    turn_stage_substitute(&tas_scr_floor_move, &fake_intro);
}

// The task lists must exist before the root is created, and the run, replay and key state is
// cleared first so that nothing from an earlier test reaches the new tree.
void TurnWorld::SetUp() {
    yptest::HeadlessTest::SetUp();
    tas_init_lists();
    replay_free();
    settings_defaults();
    current_run = run_state{};
    frame_step = 1;
    keymap_file = keymap_default;
    key_memory_reset();
    refuse_moves = false;
    root_seen = {};
    turn_stage_substitutes_clear();
    trace.clear();
    trace_sink = &trace;
    dnormal_trace = trace_hook;
    root = tas_create(nullptr, &test_root, tas_state_exempt, nullptr, 0);
}

// The run goes before its root and the root before the lists that hold them. The trace hook stays
// until the tasks are gone, so a late message still finds a live vector. The folder goes last,
// after whatever might still use its files.
void TurnWorld::TearDown() {
    end_run();
    tas_kill(root);
    root = nullptr;
    tas_free_lists();
    dnormal_trace = nullptr;
    trace_sink = nullptr;
    turn_stage_substitutes_clear();
    replay_free();
    current_run.replay_state = 0;
    plat::test::clear_keyboard();
    plat::test::clear_joypad();
    dir.reset();
}

void TurnWorld::make_dir(std::initializer_list<std::string> subdirs) { dir = std::make_unique<yptest::GameDir>(subdirs); }

void TurnWorld::start_run(int dungeon, int character, bool recorded) {
    if (!dir) make_dir();
    current_run.dungeon_no = dungeon;
    current_run.chara_type = character;
    // Recording begins before the controller is created, so the log is ready for whatever the
    // controller does on creation.
    if (recorded) replay_begin(2, nullptr);
    const uint8_t new_game = 1;
    tas_create(root, &tas_ctr_dungeon, tas_state_exempt, &new_game, 1);
}

// Needs a log already in memory. Playback state and position zero are set before the first read,
// and the header is read before the controller exists, so the run starts with the log standing
// behind its header.
void TurnWorld::start_playback(int dungeon, int character) {
    if (!dir) make_dir();
    current_run.dungeon_no = dungeon;
    current_run.chara_type = character;
    current_run.replay_state = 1;
    current_run.rec_on = 0;
    rec_pos = 0;
    replay_next();  // the header, up to its resume record
    const uint8_t new_game = 1;
    tas_create(root, &tas_ctr_dungeon, tas_state_exempt, &new_game, 1);
}

void TurnWorld::end_run() {
    if (!root) return;
    if (tas_task* d = tas_find_child(root, &tas_ctr_dungeon)) tas_kill(d);
}

void TurnWorld::frame(int n) {
    for (int i = 0; i < n; ++i) tas_run_frame();
}

void TurnWorld::hold(std::initializer_list<int> vks) {
    uint8_t state[256] = {};
    for (int vk : vks) state[vk & 0xFF] = 0x80;
    plat::test::set_keyboard(state);
}

tas_task* TurnWorld::dnormal() const {
    tas_task* d = root ? tas_find_child(root, &tas_ctr_dungeon) : nullptr;
    return d ? tas_find_child(d, &tas_ctr_dnormal) : nullptr;
}

tas_task* TurnWorld::dninput() const {
    tas_task* n = dnormal();
    tas_task* in = n ? tas_find_child(n, &tas_ctr_dninput) : nullptr;
    return in && tas_find_child(in, &tas_exe_keyinput) ? in : nullptr;
}

bool TurnWorld::run_until_input(int n) {
    for (int i = 0; i < n; ++i) {
        if (dninput()) return true;
        frame();
    }
    return dninput() != nullptr;
}

int TurnWorld::turn() const {
    const player_ext* pe = chara_pext(player);
    // Gives -1 while there is no player record, which keeps a missing player apart from turn 0.
    return pe ? pe->turn : -1;
}

void write_event_file(const std::string& path, int event, const std::string& script) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(event)};
    for (size_t i = 0; i < script.size(); ++i) {
        // Positions count from 1 at the first script byte; the event number in front is stored
        // plain and is not counted.
        const int k = static_cast<int>(i + 1);
        // Takes away what unscrambling adds to a zero at this position, modulo 256. If that amount
        // were 5, a byte of 65 would be stored as 60 and a byte of 2 as 253.
        bytes.push_back(static_cast<uint8_t>(static_cast<uint8_t>(script[i]) - unscramble_byte(0, k)));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace turntest
