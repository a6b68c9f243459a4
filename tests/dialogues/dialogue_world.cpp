/*
 * Runs dialogues inside a real dungeon run and collects what they answer. A test begins a run,
 * which goes on until the player may act, then opens a dialogue under a probe task that stands in
 * for its usual parent. The probe notes the type of each message and kills the sender, so a
 * dialogue ends with its first reply. The notes go through a file-level pointer that is set only
 * between SetUp and TearDown. The other helpers press keys, read the log and arrange the bag and
 * floor.
 */
#include "dialogues/dialogue_world.h"

#include "data/ability_def.h"
#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/task.h"
#include "screen/log_window.h"

namespace dialoguetest {

namespace {

std::vector<int>* probe_replies = nullptr;

void probe_message(tas_msg* m) {
    if (probe_replies) probe_replies->push_back(m->type);
    tas_kill(m->sender);
}

const tas_class probe_class = {kind_controller, nullptr, nullptr, nullptr, probe_message, "test_dialogue_probe"};
std::vector<int> seen;

}  // namespace

void DialogueWorld::SetUp() {
    TurnWorld::SetUp();
    seen.clear();
    probe_replies = &seen;
}

void DialogueWorld::TearDown() {
    probe_replies = nullptr;
    probe = nullptr;
    TurnWorld::TearDown();
}

void DialogueWorld::begin(int dungeon, int character) {
    start_run(dungeon, character);
    ASSERT_TRUE(run_until_input());
}

void DialogueWorld::press(int vk) {
    hold({vk});
    frame();
    release();
    frame(2);
}

tas_task* DialogueWorld::open(const tas_class* cls, const void* blob, int size) {
    // The probe is made once and shared by later dialogues. The dungeon's input is paused first,
    // so it does not act on keys meant for the dialogue.
    if (!probe) {
        if (tas_task* in = dninput()) tas_pause(in);
        probe = tas_create(dnormal(), &probe_class, tas_state_exempt, nullptr, 0);
    }
    return tas_create(probe, cls, tas_state_active, blob, size);
}

std::vector<int> DialogueWorld::replies() const { return seen; }

std::string DialogueWorld::pending_log() {
    const log_window* w = log_window_record(log_window_task);
    return w ? w->pending : std::string();
}

std::string DialogueWorld::shown_log() {
    const log_window* w = log_window_record(log_window_task);
    return w && w->show_timer > 0 ? w->shown : std::string();
}

// Searches depth first. A dead task is not returned, but its children are still searched.
tas_task* DialogueWorld::find(tas_task* t, const tas_class* cls) {
    if (!t) return nullptr;
    for (int i = 0; i < list_count(t->children); ++i) {
        tas_task* c = static_cast<tas_task*>(list_get(t->children, i));
        if (c->cls == cls && c->state != tas_state_dead) return c;
        if (tas_task* d = find(c, cls)) return d;
    }
    return nullptr;
}

bool DialogueWorld::until_input(int n) {
    for (int i = 0; i < n; ++i) {
        if (dninput()) return true;
        if (!dnormal()) return false;
        // Every sixtieth frame taps the decide key, so a wait for a key does not use up all n
        // frames.
        if (i % 60 == 59) {
            hold({'C'});
            frame();
            release();
        }
        frame();
    }
    return dninput() != nullptr;
}

bool DialogueWorld::keys(const std::vector<int>& vks) {
    if (vks.empty()) return false;
    for (int vk : vks) {
        // A frame with no key held comes before each press, so the same key twice in a row counts
        // as two presses.
        release();
        frame();
        hold({vk});
        frame();
    }
    release();
    frame();
    return until_input();
}

void DialogueWorld::quiet() {
    while (floor_object* x = floor_object_at(player->x, player->y)) {
        list_remove_item(floor_object_list, x);
        floor_object_free(x);
    }
    for (int i = list_count(chara_list) - 1; i >= 0; --i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        // Keeps the others asleep, so they do not disturb the test on their turns.
        if (c != player) c->ability[ab_sleep] = 200;
    }
}

floor_object* DialogueWorld::bag_add(int kind) {
    floor_object* o = item_object_new(kind);
    list_append(bag_list, o);
    return o;
}

floor_object* DialogueWorld::bag_kind(int kind) {
    for (int i = 0; i < list_count(bag_list); ++i) {
        auto* o = static_cast<floor_object*>(list_get(bag_list, i));
        if (object_item_kind(o) == kind) return o;
    }
    return nullptr;
}

// Clears the square first, so o is the only object found there. The floor list holds o from here
// on.
floor_object* put_under_player(floor_object* o) {
    while (floor_object* old = floor_object_at(player->x, player->y)) {
        list_remove_item(floor_object_list, old);
        floor_object_free(old);
    }
    o->x = player->x;
    o->y = player->y;
    list_append(floor_object_list, o);
    return o;
}

}  // namespace dialoguetest
