/*
 * Turns the codes of an owned key input task into list-screen messages for the parent, with a
 * decide passing through a timed wait while a replay is played back.
 */
#include "frontend/selectinput.h"

#include <cstring>

#include "action/act.h"
#include "data/task_registry.h"
#include "dungeon/commands/input.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"

namespace {

// The key input is the dungeon's own, so that list screens are recorded
// into a replay and read back from it like every other key of a run.
tas_task* key_child(tas_task* self) { return tas_find_child(self, &tas_exe_keyinput); }

void selectinput_create(tas_task* t) { tas_create(t, &tas_exe_keyinput, tas_state_active, nullptr, 0); }

// The key input pauses for the length of the wait, so no further key arrives before the held
// decide is delivered. The msg_key_decide_delayed case resumes it, so the two must stay paired.
void decide(tas_task* self) {
    if (current_run.replay_state == 1 && !current_run.replay_fast) {
        if (tas_task* k = key_child(self)) tas_pause(k);
        wait_start(self, playback_decide_delay, msg_key_decide_delayed);
        return;
    }
    tas_send(self, self->parent, msg_ui_ok, nullptr, 0);
}

void selectinput_message(tas_msg* m) {
    tas_task* self = m->target;
    switch (m->type) {
    case msg_key_attack:
        decide(self);
        break;
    // The sender is the finished wait. It is killed here and the key input resumed before the
    // parent hears msg_ui_ok.
    case msg_key_decide_delayed:
        tas_kill(m->sender);
        if (tas_task* k = key_child(self)) tas_resume(k);
        tas_send(self, self->parent, msg_ui_ok, nullptr, 0);
        break;
    case msg_key_dash:
        tas_send(self, self->parent, msg_ui_cancel, nullptr, 0);
        break;
    case msg_key_move:
    case msg_key_move_repeat: {
        // A message without a direction blob goes up as {0, 0}, so the parent still gets a full
        // blob to read.
        msg_dir_blob d{0, 0};
        if (const msg_dir_blob* got = tas_msg_as<msg_dir_blob>(m)) d = *got;
        tas_send(self, self->parent, m->type == msg_key_move ? msg_ui_dir : msg_ui_dir_repeat, &d, sizeof d);
        break;
    }
    default:
        break;
    }
}

}  // namespace

const tas_class tas_ctr_selectinput = {kind_controller, selectinput_create, nullptr, nullptr, selectinput_message,
                                       "tas_ctr_selectinput"};
YP_REGISTER_CLASS(tas_ctr_selectinput);

tas_task* selectinput_start(tas_task* parent) {
    return tas_create(parent, &tas_ctr_selectinput, tas_state_exempt, nullptr, 0);
}
