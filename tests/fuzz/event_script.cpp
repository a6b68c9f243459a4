// A story scene on hostile bytes, as an edited or damaged event file hands
// them to the scene: the bytes are the script (up to the zero byte the
// loader puts after them), played by the real scene tasks frame after frame
// while keys are pressed as an impatient player presses them (attack, then
// the dash held), for a bounded number of frames.
//
// Nothing may crash or read or write out of bounds; a scene that is kept
// going by its keys ends, and reports its end once; the rules' generator is
// never drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dungeon/commands/input.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "frontend/event_player.h"
#include "platform/platform.h"

namespace {

int ends = 0;
void host_message(tas_msg* m) {
    if (m->type != msg_scene_end) return;
    ++ends;
    tas_kill(m->sender);
}
const tas_class fuzz_host = {kind_controller, nullptr, nullptr, nullptr, host_message, "fuzz_host"};

void no_rules_draw(const rnd_draw&) { std::abort(); }

void hold(int vk) {
    uint8_t keys[256] = {};
    keys[vk & 0xFF] = 0x80;
    plat::test::set_keyboard(keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        plat::test::enable_virtual_clock(true);
        settings_defaults();
        rnd_observer = no_rules_draw;
        return true;
    }();
    (void)once;
    // The loader's form: at most 65,533 script bytes and a zero after them.
    const size_t n = size < 65533 ? size : 65533;
    std::vector<char> script(data, data + n);
    script.push_back(0);
    key_memory_reset();
    current_run = run_state{};
    frame_step = 1 + (n % 3 == 2 ? 3 : n % 3);  // 1, 2 or 4
    ends = 0;
    tas_init_lists();
    tas_task* host = tas_create(nullptr, &fuzz_host, tas_state_exempt, nullptr, 0);
    char* p = script.data();
    tas_create(host, &tas_ctr_ivent_control, tas_state_active, &p, sizeof p);
    // One press of attack, then the dash held three frames: every key wait
    // and page goes on and every wait, move and fade ends on the next update.
    for (int f = 0; f < 3000 && ends == 0; ++f) {
        hold(keymap_file.key[f % 4 ? 1 : 0]);
        tas_run_frame();
    }
    if (ends > 1) std::abort();
    tas_kill(host);
    tas_run_frame();
    tas_free_lists();
    plat::test::clear_keyboard();
    frame_step = 1;
    return 0;
}
