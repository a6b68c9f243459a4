/*
 * Keeps the task tree and runs it frame by frame. tas_create links a task to its parent and queues
 * it in new_list; the next tas_run_frame moves it into active_list, sorted by kind, and calls the
 * update callbacks in that order. tas_kill marks tasks dead and unlinks them, and their records
 * are freed at the end of the frame, so pointers used during an update stay valid until then.
 * Messages do not wait for the frame: tas_send calls the receiver directly. tas_init_lists must
 * come before the first tas_create.
 */
#include "engine/task.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {
ptr_list* active_list = nullptr;
ptr_list* new_list = nullptr;
int frame_counter = 0;

// Frees the children list but not the children, which have entries of their own in the engine's
// lists.
void free_task_record(tas_task* t) {
    list_free(t->children);
    std::free(t->data);
    std::free(t);
}

// At exit every record still listed goes, with its blob and children list:
// nothing is left for a leak checker to report.
void free_records(ptr_list* list) {
    if (!list) return;
    for (int i = 0; i < list->count; ++i) {
        auto* t = static_cast<tas_task*>(list->items[i]);
        if (t) free_task_record(t);
    }
    list_free(list);
}

void insert_by_kind(tas_task* task) {
    int kind = task->cls->kind;
    // Searching from the back puts a task behind its equals: with kinds 1, 2, 2, 14 a new task of
    // kind 2 goes to index 3, before the 14.
    for (int i = active_list->count - 1; i >= 0; --i) {
        auto* t = static_cast<tas_task*>(active_list->items[i]);
        if (t->cls->kind <= kind) {
            list_insert_at(active_list, task, i + 1);
            return;
        }
    }
    list_insert_at(active_list, task, 0);
}

void reap(ptr_list* list) {
    // Restart from the front after every removal, as destroy callbacks have
    // already run and freeing cannot reorder anything else.
    bool found = true;
    while (found) {
        found = false;
        for (int i = 0; i < list->count; ++i) {
            auto* t = static_cast<tas_task*>(list->items[i]);
            if (t->state == tas_state_dead) {
                list_remove_at(list, i);
                free_task_record(t);
                found = true;
                break;
            }
        }
    }
}

// Goes on below tasks whose own state does not match, so active children of an exempt scene are
// still changed. Pauses are not counted: one resume undoes several.
void set_subtree(tas_task* task, int from, int to) {
    if (!task) return;
    if (task->state == from) task->state = to;
    for (int i = 0; i < task->children->count; ++i)
        set_subtree(static_cast<tas_task*>(task->children->items[i]), from, to);
}
}  // namespace

void tas_init_lists() {
    frame_counter = 0;
    free_records(active_list);
    free_records(new_list);
    active_list = list_new_default();
    new_list = list_new_default();
}

void tas_free_lists() {
    free_records(active_list);
    free_records(new_list);
    active_list = nullptr;
    new_list = nullptr;
}

tas_task* tas_create(tas_task* parent, const tas_class* cls, int state, const void* blob, int length) {
    auto* t = static_cast<tas_task*>(std::calloc(1, sizeof(tas_task)));
    t->children = list_new_default();
    if (length < 0) length = 0;
    if (cls->rec_size > 0) {
        // A 24-byte record with an 8-byte blob gets 24 bytes, the last 16 of them zero; a 40-byte
        // blob would enlarge it to 40.
        t->data_size = cls->rec_size > length ? cls->rec_size : length;
        t->data = std::calloc(1, t->data_size);
        if (blob && length > 0) std::memcpy(t->data, blob, length);
    } else if (blob) {
        // An empty blob still gets one byte, so data does not depend on what malloc returns for
        // size 0.
        t->data = std::malloc(length > 0 ? length : 1);
        t->data_size = length;
        if (length > 0) std::memcpy(t->data, blob, length);
    }
    t->state = state;
    t->cls = cls;
    t->parent = parent;
    if (parent) list_append(parent->children, t);
    // The callback runs before the task is queued. Children it creates therefore stand earlier in
    // new_list and, when of the same kind, update before their parent.
    if (cls->create) cls->create(t);
    list_append(new_list, t);
    return t;
}

void tas_kill(tas_task* task) {
    // A second kill of a task that is already dead must not run its destroy
    // callback again.
    if (!task || task->state == tas_state_dead) return;
    // Marked before any callback runs, so a destroy callback that kills this task again is stopped
    // by the check above.
    task->state = tas_state_dead;
    if (task->parent) list_remove_item(task->parent->children, task);
    // The youngest child goes first, and the task's own destroy callback runs after those of its
    // children.
    int n = task->children->count;
    for (int i = 0; i < n; ++i) {
        auto* child = static_cast<tas_task*>(list_pop_last(task->children));
        // The child's own unlink finds nothing: it was popped already.
        tas_kill(child);
    }
    if (task->cls->destroy) task->cls->destroy(task);
}

// The receiver's callback has finished when this returns. The blob is a copy that is freed right
// after the call, so a receiver must copy what it wants to keep. The target's state is not looked
// at, so paused tasks get messages too.
void tas_send(tas_task* sender, tas_task* target, int type, const void* blob, int length) {
    tas_msg msg{};
    msg.sender = sender;
    msg.target = target;
    msg.type = type;
    if (length < 0) length = 0;
    if (blob) {
        msg.blob = std::malloc(length > 0 ? length : 1);
        msg.length = length;
        if (length > 0) std::memcpy(msg.blob, blob, length);
    }
    if (target && target->cls->message) target->cls->message(&msg);
    std::free(msg.blob);
}

void tas_pause(tas_task* task) { set_subtree(task, tas_state_active, tas_state_paused); }

void tas_resume(tas_task* task) { set_subtree(task, tas_state_paused, tas_state_active); }

tas_task* tas_find_child(tas_task* task, const tas_class* cls) {
    if (!task) return nullptr;
    for (int i = 0; i < task->children->count; ++i) {
        auto* c = static_cast<tas_task*>(task->children->items[i]);
        if (c->cls == cls) return c;
    }
    return nullptr;
}

void tas_run_frame() {
    frame_counter++;
    // Tasks created by an update wait in new_list for the next frame, so active_list keeps its
    // length and order during the update loop.
    int n = new_list->count;
    for (int i = 0; i < n; ++i) insert_by_kind(static_cast<tas_task*>(list_remove_at(new_list, 0)));
    n = active_list->count;
    for (int i = 0; i < n; ++i) {
        auto* t = static_cast<tas_task*>(active_list->items[i]);
        // The state is read at each task's turn, so one killed or paused by an earlier update of
        // this frame is skipped.
        if (t->state == tas_state_active && t->cls->update) t->cls->update(t);
    }
    reap(active_list);
    // A task killed before its first frame is still in new_list and has to be freed from there.
    reap(new_list);
    plat::sleep_ms(1);
}

int tas_frame_count() { return frame_counter; }

void tas_record_fault(const tas_task* t, int want, int have) {
    std::fprintf(stderr, "task %s: record of %d bytes read as %d bytes\n", t->cls->name, have, want);
    std::abort();
}

const ptr_list* tas_active_list() { return active_list; }
const ptr_list* tas_new_list() { return new_list; }
