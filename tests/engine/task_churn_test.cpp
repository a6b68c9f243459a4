// Tasks that create, message, pause and kill each other from inside their
// own callbacks over many frames. Run under the sanitizers, this is the
// check that the engine never touches a freed task or leaks one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/task.h"
#include "platform/platform.h"

namespace {

uint32_t lcg = 12345;
int pick(int n) {
    lcg = lcg * 1103515245u + 12345u;
    return static_cast<int>((lcg >> 16) % static_cast<uint32_t>(n));
}

int alive = 0;
tas_class churn;
tas_task* root = nullptr;

struct Node {
    int serial;
    int budget;
};

void c_create(tas_task* t) {
    alive++;
    if (pick(10) == 0) tas_pause(t);
    if (pick(50) == 0) tas_kill(t);
}
void c_destroy(tas_task*) { alive--; }

tas_task* random_child(tas_task* t) {
    int n = list_count(t->children);
    return n > 0 ? static_cast<tas_task*>(list_get(t->children, pick(n))) : nullptr;
}

void c_update(tas_task* t) {
    Node* node = tas_rec<Node>(t);
    switch (pick(8)) {
        case 0:
        case 1:
            if (node->budget > 0 && alive < 4000) {
                Node n{node->serial + 1, node->budget - 1};
                tas_create(t, &churn, pick(6) == 0 ? tas_state_exempt : 0, &n, sizeof n);
            }
            break;
        case 2: tas_send(t, t->parent, 1, node, sizeof *node); break;
        case 3: tas_send(t, random_child(t), 2, nullptr, 0); break;
        case 4: tas_pause(random_child(t)); break;
        case 5: tas_resume(random_child(t)); break;
        case 6:
            if (pick(3) == 0) tas_kill(t);
            break;
        default: break;
    }
}

void c_message(tas_msg* m) {
    tas_task* t = m->target;
    if (t == root) {
        // The root keeps the tree churning: resume somebody, make somebody.
        tas_resume(random_child(t));
        if (alive < 3000) {
            Node n{0, 6};
            tas_create(t, &churn, 0, &n, sizeof n);
        }
        return;
    }
    switch (pick(5)) {
        case 0: tas_kill(m->sender); break;
        case 1: tas_kill(t); break;
        case 2: {
            Node n{1, 2};
            tas_create(t, &churn, 0, &n, sizeof n);
            break;
        }
        case 3: tas_send(nullptr, t, 3, nullptr, 0); break;  // a task that drives itself
        default: break;
    }
}

TEST(TaskChurn, ThousandsOfTasksOverManyFramesStayConsistent) {
    plat::test::enable_virtual_clock(true);
    churn = tas_class{kind_work, c_create, c_update, c_destroy, c_message, "tas_exe_churn", sizeof(Node)};
    tas_class root_class{kind_controller, nullptr, nullptr, nullptr, c_message, "tas_ctr_churnroot"};
    tas_init_lists();
    root = tas_create(nullptr, &root_class, tas_state_exempt, nullptr, 0);
    for (int i = 0; i < 200; ++i) {
        Node n{0, 8};
        tas_create(root, &churn, 0, &n, sizeof n);
    }
    int peak = 0;
    for (int frame = 0; frame < 400; ++frame) {
        tas_send(nullptr, root, 0, nullptr, 0);
        tas_run_frame();
        if (alive > peak) peak = alive;
        // Every listed task is either alive or freed: after the reap only
        // live tasks remain in the active list.
        const ptr_list* act = tas_active_list();
        for (int i = 0; i < act->count; ++i)
            ASSERT_NE(static_cast<tas_task*>(act->items[i])->state, tas_state_dead);
    }
    EXPECT_GT(peak, 1000);
    tas_kill(root);
    EXPECT_EQ(alive, 0);
    tas_run_frame();
    EXPECT_EQ(tas_active_list()->count, 0);
    tas_free_lists();
    plat::test::enable_virtual_clock(false);
}

}  // namespace
