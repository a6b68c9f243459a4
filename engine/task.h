// The task engine: a tree of tasks updated once per frame in kind order and
// talking only through synchronous messages.
#pragma once

#include "engine/ptr_list.h"

struct tas_task;
struct tas_msg;

struct tas_class {
    int kind;  // 0..15: update order, and so drawing order for screen tasks
    void (*create)(tas_task*);
    void (*update)(tas_task*);
    void (*destroy)(tas_task*);
    void (*message)(tas_msg*);
    char name[256];
};

enum {
    tas_state_active = 0,
    tas_state_paused = 1,
    tas_state_exempt = 2,  // never updated, never paused or resumed
    tas_state_dead = 3,
};

struct tas_task {
    int state;
    const tas_class* cls;
    void* data;  // private copy of the creation blob; freed with the task
    tas_task* parent;
    ptr_list* children;
};

struct tas_msg {
    tas_task* sender;
    tas_task* target;
    int type;
    void* blob;
};

void tas_init_lists();
void tas_free_lists();
tas_task* tas_create(tas_task* parent, const tas_class* cls, int state, const void* blob, int length);
void tas_kill(tas_task* task);
void tas_send(tas_task* sender, tas_task* target, int type, const void* blob, int length);
void tas_pause(tas_task* task);
void tas_resume(tas_task* task);
tas_task* tas_find_child(tas_task* task, const tas_class* cls);
void tas_run_frame();
int tas_frame_count();

// For tests and tools: the engine's two lists, as they stand.
const ptr_list* tas_active_list();
const ptr_list* tas_new_list();
