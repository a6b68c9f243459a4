/*
 * Drives small task trees through the engine one frame at a time and checks the order in which
 * callbacks run. Each task carries its name as its creation blob, and the shared callbacks append
 * event and name to the global trace, which tests compare whole or filter by prefix. A created
 * task waits in the new list until tas_run_frame admits it to the active list, and a killed one
 * keeps its memory until a frame has run. The fixture starts each test with fresh lists, an empty
 * trace and the virtual clock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/task.h"
#include "platform/platform.h"

namespace {

// Every callback appends "<event>:<name>" here so a test can read the order.
std::vector<std::string> trace;

// Works only for tasks whose data is a terminated string, as make() creates them. Tests that send
// other blobs use classes without these callbacks.
const char* name_of(tas_task* t) { return static_cast<const char*>(t->data); }

void on_create(tas_task* t) { trace.push_back(std::string("create:") + name_of(t)); }
void on_update(tas_task* t) { trace.push_back(std::string("update:") + name_of(t)); }
// The name is read here, so a task's data must outlive its destroy callback.
void on_destroy(tas_task* t) { trace.push_back(std::string("destroy:") + name_of(t)); }
void on_message(tas_msg* m) {
    trace.push_back(std::string("msg") + std::to_string(m->type) + ":" + name_of(m->target));
}

tas_class make_class(int kind) {
    // Zero-filled, so rec_size stays 0 and a task keeps its blob at the size it was sent.
    tas_class c{};
    c.kind = kind;
    c.create = on_create;
    c.update = on_update;
    c.destroy = on_destroy;
    c.message = on_message;
    std::strcpy(c.name, "tas_exe_test");
    return c;
}

// The digits in each name are the kind, which decides the place in the active list: lower kinds
// come first.
tas_class k0 = make_class(0), k1 = make_class(1), k2 = make_class(2), k4 = make_class(4),
          k12 = make_class(12);

tas_task* make(tas_task* parent, const tas_class* c, const char* name, int state = 0) {
    // The + 1 copies the terminator too, which name_of relies on.
    return tas_create(parent, c, state, name, static_cast<int>(std::strlen(name)) + 1);
}

std::vector<std::string> active_names() {
    std::vector<std::string> v;
    const ptr_list* l = tas_active_list();
    for (int i = 0; i < l->count; ++i) v.push_back(name_of(static_cast<tas_task*>(l->items[i])));
    return v;
}

std::vector<std::string> only(const std::string& prefix) {
    std::vector<std::string> v;
    for (auto& s : trace)
        if (s.rfind(prefix, 0) == 0) v.push_back(s);
    return v;
}

// The clock is switched on before the lists are set up and off after they are freed.
class TaskEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::test::enable_virtual_clock(true);
        tas_init_lists();
        trace.clear();
    }
    void TearDown() override {
        tas_free_lists();
        plat::test::enable_virtual_clock(false);
    }
};

// Kind 4 goes ahead of both tasks of kind 12, while "a" and "c" keep the order in which they were
// made.
TEST_F(TaskEngine, AdmissionKeepsKindOrderAndArrivalWithinKind) {
    make(nullptr, &k12, "a");
    make(nullptr, &k4, "b");
    make(nullptr, &k12, "c");
    tas_run_frame();
    EXPECT_EQ(active_names(), (std::vector<std::string>{"b", "a", "c"}));

    tas_init_lists();
    make(nullptr, &k1, "x");
    make(nullptr, &k2, "y");
    tas_run_frame();
    // x and y are already active, so z must be inserted in front of them by its kind and not
    // appended.
    make(nullptr, &k0, "z");
    tas_run_frame();
    EXPECT_EQ(active_names(), (std::vector<std::string>{"z", "x", "y"}));
}

TEST_F(TaskEngine, FirstUpdateComesInTheFrameAfterCreation) {
    make(nullptr, &k0, "a");
    EXPECT_TRUE(only("update").empty());
    tas_run_frame();
    EXPECT_EQ(only("update"), (std::vector<std::string>{"update:a"}));
    // Earlier tests in the same process also ran frames, so a count of 1 shows that the count
    // restarts with the lists.
    EXPECT_EQ(tas_frame_count(), 1);
}

namespace parent_creates {
void create(tas_task* t) {
    on_create(t);
    // Runs while tas_create is still busy with the parent, so both children are queued before it.
    make(t, &k1, "child1");
    make(t, &k1, "child2");
}
}  // namespace parent_creates

TEST_F(TaskEngine, ChildrenMadeInCreateAreAdmittedBeforeTheirParent) {
    // Parent and children share kind 1, leaving arrival as the only thing that orders them.
    tas_class parent = make_class(1);
    parent.create = parent_creates::create;
    make(nullptr, &parent, "parent");
    tas_run_frame();
    EXPECT_EQ(only("update"), (std::vector<std::string>{"update:child1", "update:child2", "update:parent"}));
}

TEST_F(TaskEngine, KillRunsDestroysLastCreatedFirstDepthFirst) {
    tas_task* top = make(nullptr, &k1, "top");
    tas_task* a = make(top, &k1, "A");
    make(a, &k1, "A1");
    tas_task* b = make(top, &k1, "B");
    make(b, &k1, "B1");
    make(b, &k1, "B2");
    tas_task* c = make(top, &k1, "C");
    make(c, &k1, "C1");
    trace.clear();
    // Each task goes after its own children, and the newest child goes first: C1 before C, then
    // B2, B1 and B, then A1 and A, with top last.
    tas_kill(top);
    EXPECT_EQ(only("destroy"),
              (std::vector<std::string>{"destroy:C1", "destroy:C", "destroy:B2", "destroy:B1", "destroy:B",
                                        "destroy:A1", "destroy:A", "destroy:top"}));
    trace.clear();
    // top may still be passed here because no frame has run since the kill, so its memory has not
    // been freed.
    tas_kill(top);  // a second kill of a dead task does nothing
    EXPECT_TRUE(trace.empty());
    tas_run_frame();
    EXPECT_EQ(tas_new_list()->count, 0);
    EXPECT_EQ(tas_active_list()->count, 0);
}

// A pause passes through an exempt task without changing it but still reaches the tasks below, so
// "under" is paused although its parent is not.
TEST_F(TaskEngine, PauseAndResumeLeaveExemptTasksAlone) {
    tas_task* top = make(nullptr, &k1, "top");
    tas_task* ex = make(top, &k1, "exempt", tas_state_exempt);
    tas_task* under = make(ex, &k0, "under");
    // Despite its name, this is an ordinary active child, paused only along with top.
    tas_task* was_paused = make(top, &k0, "was_paused");
    (void)was_paused;
    tas_run_frame();
    tas_pause(top);
    EXPECT_EQ(top->state, tas_state_paused);
    EXPECT_EQ(ex->state, tas_state_exempt);
    EXPECT_EQ(under->state, tas_state_paused);
    tas_resume(top);
    EXPECT_EQ(top->state, tas_state_active);
    EXPECT_EQ(ex->state, tas_state_exempt);
    EXPECT_EQ(under->state, tas_state_active);
    trace.clear();
    tas_run_frame();
    // "exempt" is absent although its class has an update callback: a task in the exempt state is
    // not updated. The two tasks of kind 0 come before top, which is kind 1.
    EXPECT_EQ(only("update"), (std::vector<std::string>{"update:under", "update:was_paused", "update:top"}));
}

TEST_F(TaskEngine, MessagesReachPausedAndKilledThisFrameTasks) {
    tas_task* p = make(nullptr, &k0, "p");
    tas_task* d = make(nullptr, &k0, "d");
    tas_run_frame();
    tas_pause(p);
    tas_kill(d);
    trace.clear();
    // Messages are delivered inside tas_send, so the trace can be read without running a frame. A
    // null target is ignored, and the killed task still answers because it is freed only by the
    // next frame.
    tas_send(nullptr, p, 5, nullptr, 0);
    tas_send(nullptr, d, 6, nullptr, 0);
    tas_send(nullptr, nullptr, 7, nullptr, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"msg5:p", "msg6:d"}));
    tas_run_frame();
}

TEST_F(TaskEngine, CreatedAndKilledInOneFrameIsNeverUpdated) {
    tas_task* t = make(nullptr, &k0, "brief");
    tas_kill(t);
    tas_run_frame();
    EXPECT_TRUE(only("update").empty());
    // The destroy callback ran at the kill, and the frame that frees the task must not run it
    // again.
    EXPECT_EQ(only("destroy"), (std::vector<std::string>{"destroy:brief"}));
    EXPECT_EQ(tas_new_list()->count, 0);
    EXPECT_EQ(tas_active_list()->count, 0);
}

namespace selfkill {
void create(tas_task* t) { tas_kill(t); }
}  // namespace selfkill

TEST_F(TaskEngine, TaskKilledInItsOwnCreateIsFreedAtFrameEnd) {
    tas_class c = make_class(0);
    c.create = selfkill::create;
    make(nullptr, &c, "s");
    // The dead task is still queued, so tas_create can finish with it after its create callback
    // returns; the next frame removes it.
    EXPECT_EQ(tas_new_list()->count, 1);
    tas_run_frame();
    EXPECT_EQ(tas_new_list()->count, 0);
    EXPECT_TRUE(only("update").empty());
}

namespace done_protocol {
// The child tells its parent it is done from its update; the parent kills
// the sender inside the message callback and the child's update returns.
void child_update(tas_task* t) {
    on_update(t);
    // By the time this returns, the parent has killed t. Returning into this function is sound
    // only because the memory lasts until the end of the frame.
    tas_send(t, t->parent, 15, nullptr, 0);
    trace.push_back("after-send");
}
void parent_message(tas_msg* m) {
    on_message(m);
    tas_kill(m->sender);
}
}  // namespace done_protocol

TEST_F(TaskEngine, ChildKilledByParentInsideItsReplyFinishesItsUpdate) {
    tas_class parent = make_class(1);
    parent.message = done_protocol::parent_message;
    parent.update = nullptr;
    tas_class child = make_class(0);
    child.update = done_protocol::child_update;
    tas_task* p = make(nullptr, &parent, "parent", tas_state_exempt);
    make(p, &child, "child");
    tas_run_frame();
    // The events nest: the message and the destroy both happen inside the child's update, before
    // "after-send".
    EXPECT_EQ(trace, (std::vector<std::string>{"create:parent", "create:child", "update:child", "msg15:parent",
                                               "destroy:child", "after-send"}));
    EXPECT_EQ(tas_active_list()->count, 1);
    EXPECT_EQ(list_count(p->children), 0);
}

TEST_F(TaskEngine, FindChildSkipsKilledChildren) {
    tas_task* p = make(nullptr, &k1, "p");
    tas_task* a = make(p, &k0, "a");
    make(p, &k4, "other");
    tas_task* b = make(p, &k0, "b");
    // Two children have class k0, and the one created first is found.
    EXPECT_EQ(tas_find_child(p, &k0), a);
    tas_kill(a);
    // No frame has run yet, so a is dead but not freed, and the search has to pass over it by its
    // state.
    EXPECT_EQ(tas_find_child(p, &k0), b);
    EXPECT_EQ(tas_find_child(p, &k12), nullptr);
    EXPECT_EQ(tas_find_child(nullptr, &k0), nullptr);
    tas_run_frame();
}

TEST_F(TaskEngine, BlobsAreByteCopies) {
    tas_class plain{};
    int blob[3] = {1, 2, 3};
    tas_task* t = tas_create(nullptr, &plain, 0, blob, sizeof blob);
    // Changing the caller's array after creation must not reach the task, which still reads 1.
    blob[0] = 99;
    EXPECT_NE(t->data, static_cast<void*>(blob));
    EXPECT_EQ(static_cast<int*>(t->data)[0], 1);
    tas_task* none = tas_create(nullptr, &plain, 0, nullptr, 0);
    EXPECT_EQ(none->data, nullptr);
    tas_kill(t);
    tas_kill(none);
    tas_run_frame();
}


// A record that begins with its creation blob, as a class declares it.
struct seed_blob {
    int a, b;
};
// The blob type has to be the first member, because the blob's bytes are copied to the start of
// the record.
struct grown_record {
    seed_blob in;
    int extra[5];
};

TEST_F(TaskEngine, DeclaredRecordsAreZeroFilledWithTheBlobAtTheirStart) {
    tas_class grown{};
    // The record is seven ints and the blob two, so the five in extra must come out as zero.
    grown.rec_size = sizeof(grown_record);
    seed_blob in{7, 8};
    tas_task* t = tas_create(nullptr, &grown, 0, &in, sizeof in);
    grown_record* r = tas_rec<grown_record>(t);
    EXPECT_EQ(r->in.a, 7);
    EXPECT_EQ(r->in.b, 8);
    for (int v : r->extra) EXPECT_EQ(v, 0);
    // No blob at all still gives the class its record.
    tas_task* bare = tas_create(nullptr, &grown, 0, nullptr, 0);
    ASSERT_NE(bare->data, nullptr);
    EXPECT_EQ(tas_rec<grown_record>(bare)->in.a, 0);
    // A class that keeps its blob as sent is read at the blob's size.
    tas_class plain{};
    // With rec_size 0, tas_rec goes by the size of the blob that was sent.
    tas_task* p = tas_create(nullptr, &plain, 0, &in, sizeof in);
    EXPECT_EQ(tas_rec<seed_blob>(p)->b, 8);
    tas_kill(t);
    tas_kill(bare);
    tas_kill(p);
    tas_run_frame();
}

// The record holds seven ints and is read as a type of two; the program must stop and name the
// class. EXPECT_DEATH runs the read in a child process, so this test carries on afterwards.
TEST(TaskEngineDeathTest, ARecordReadAsTheWrongTypeStopsTheProgram) {
    tas_init_lists();
    tas_class grown{};
    grown.rec_size = sizeof(grown_record);
    std::strcpy(grown.name, "tas_exe_grown");
    tas_task* t = tas_create(nullptr, &grown, 0, nullptr, 0);
    EXPECT_DEATH(tas_rec<seed_blob>(t), "tas_exe_grown");
    tas_free_lists();
}

TEST_F(TaskEngine, MessageBlobsAreReadAtTheirSize) {
    // Static, because a lambda used as a plain function pointer cannot capture locals.
    static const seed_blob* seen = nullptr;
    static const grown_record* too_big = nullptr;
    static int calls = 0;
    tas_class receiver{};
    receiver.message = [](tas_msg* m) {
        ++calls;
        seen = tas_msg_as<seed_blob>(m);
        if (seen) {
            EXPECT_EQ(seen->a, 3);
        }
        too_big = tas_msg_as<grown_record>(m);
    };
    tas_task* t = tas_create(nullptr, &receiver, 0, nullptr, 0);
    seed_blob b{3, 4};
    tas_send(nullptr, t, 5, &b, sizeof b);
    // The message holds two ints, enough for seed_blob but not for grown_record, so the second
    // read gives null.
    EXPECT_EQ(too_big, nullptr);
    tas_send(nullptr, t, 5, nullptr, 0);
    EXPECT_EQ(seen, nullptr);
    // The pointers start out null, so the null checks prove something only if both messages
    // arrived.
    EXPECT_EQ(calls, 2);
    tas_kill(t);
    tas_run_frame();
}

}  // namespace
