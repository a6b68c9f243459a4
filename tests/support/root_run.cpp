/*
 * Runs the whole task tree against a made-up keyboard and a virtual clock. SetUp makes the game
 * folder, lets the test add its files, then builds the task lists and the root. Each later frame
 * is one pacing wait and one pass over the tasks, with the keys last set by hold().
 * run_until_input() ties these together: it looks for a waiting input controller between frames
 * and taps keys to get past pages and story scenes.
 */
#include "support/root_run.h"

#include <cstdint>
#include <string>

#include "dungeon/commands/input.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/turn/turn_ctl.h"
#include "engine/ptr_list.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "frontend/event_player.h"
#include "platform/platform.h"

namespace yptest {

void RootRun::SetUp() {
    dir = std::make_unique<GameDir>(std::initializer_list<std::string>{"cg", "wav", "sound", "stdata", "event", "replay"});
    game_dir_ready();
    plat::test::enable_virtual_clock(true);
    plat::test::reset_quit();
    tas_init_lists();
    root = tas_create(nullptr, &tas_ctr_root, tas_state_exempt, nullptr, 0);
}

void RootRun::TearDown() {
    // The root's end frees the task lists and ends the layer.
    if (root) tas_kill(root);
    root = nullptr;
    plat::test::clear_keyboard();
    plat::test::release_instance_lock();
    dir.reset();
}

void RootRun::frame(int n) {
    for (int i = 0; i < n; ++i) {
        frame_pace_wait();
        tas_run_frame();
    }
}

void RootRun::hold(std::initializer_list<int> vks) {
    uint8_t keys[256] = {};
    // The mask keeps the index inside the 256 entries; 0x80 is the high bit that marks a key as
    // down.
    for (int vk : vks) keys[vk & 0xFF] = 0x80;
    plat::test::set_keyboard(keys);
}

void RootRun::press(std::initializer_list<int> vks, int frames) {
    hold(vks);
    frame(frames);
    release();
}

tas_task* RootRun::dnormal() const { return dungeon_task ? tas_find_child(dungeon_task, &tas_ctr_dnormal) : nullptr; }

tas_task* RootRun::dninput() const {
    tas_task* n = dnormal();
    tas_task* in = n ? tas_find_child(n, &tas_ctr_dninput) : nullptr;
    // The controller counts as waiting only while it has a key reader below it.
    return in && tas_find_child(in, &tas_exe_keyinput) ? in : nullptr;
}

namespace {

bool in_scene(const tas_task* t) {
    if (!t || t->state == tas_state_dead) return false;
    if (t->cls == &tas_ctr_ivent_control) return true;
    for (int i = 0; t->children && i < list_count(t->children); ++i)
        if (in_scene(static_cast<const tas_task*>(list_get(t->children, i)))) return true;
    return false;
}

}  // namespace

bool RootRun::run_until_input(int n, int page_key) {
    for (int i = 0; i < n; ++i) {
        if (dninput()) return true;
        // The first paging press comes on pass 119. A press runs a frame of its own before the
        // plain one below, so n counts passes, not frames.
        if (page_key && i % 120 == 119) press({page_key});
        // A story scene at the floor's start is read on as a player would.
        if (i % 10 == 9 && in_scene(root)) press({keymap_file.key[0]});
        frame();
    }
    // Catches a wait for a key that began in the very last frame.
    return dninput() != nullptr;
}

}  // namespace yptest
