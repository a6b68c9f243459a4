// The task engine: a tree of tasks updated once per frame in kind order and
// talking only through synchronous messages.
#pragma once

#include "engine/ptr_list.h"

struct tas_task;
struct tas_msg;

// Task kinds: the order in which the frame updates the active tasks, and so,
// from 2 on, the order in which the screen tasks draw (back to front). A new
// task joins the active list at the end of its kind's run, so tasks of one
// kind update in the order they were created.
enum tas_kind : int {
    kind_work = 0,        // actions, effects, key input, waits and step tasks: they act before anyone reacts
    kind_controller = 1,  // controllers: scenes, the turn and its stages, menus, list screens
    kind_clear = 2,       // clears the back screen (tas_scr_clear)
    kind_tint = 3,        // tints set before the map: red flash, floor title and game-over fades
    kind_backdrop = 4,    // the dungeon map and every full-screen front-end picture
    kind_overview = 5,    // overview map, look cursor
    kind_unused_6 = 6,    // nothing draws here
    kind_particles_back = 7,   // back particle layer, drawn under the sprites
    kind_sprites = 8,          // character and object sprites
    kind_status = 9,           // status bar, overview-map points
    kind_enemy_panel = 10,     // enemy panel
    kind_particles_front = 11, // front particle layer, flying objects, event particles
    kind_window = 12,          // text windows and overlay texts, over everything of the world
    kind_fps = 13,             // frame-rate display
    kind_flip = 14,            // flips the back screen onto the window (tas_scr_flip)
    kind_flag_clear = 15,      // end-of-frame flag clearing, after the frame is shown
};

struct tas_class {
    int kind;  // a tas_kind
    void (*create)(tas_task*);
    void (*update)(tas_task*);
    void (*destroy)(tas_task*);
    void (*message)(tas_msg*);
    char name[256];
    // Size of the task's record. 0: the record is the copy of the creation
    // blob as sent. Otherwise the record is allocated at this size (or the
    // blob's, if larger), zero-filled, with the blob copied to its start:
    // a record that begins with its creation blob, as a thinker begins with
    // its thinker, needs no hand-made reallocation in its create callback.
    int rec_size = 0;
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
    void* data;  // the task's record (see tas_class::rec_size); freed with the task
    tas_task* parent;
    ptr_list* children;
    int data_size;  // bytes at data
};

struct tas_msg {
    tas_task* sender;
    tas_task* target;
    int type;
    void* blob;
    int length;  // bytes at blob
};

// A wrong record type is a programming fault: say which task and stop.
[[noreturn]] void tas_record_fault(const tas_task* t, int want, int have);

// The task's record as its type. The size is checked against what the class
// declares (or, for a class that keeps its blob as sent, against the blob).
template <class T>
T* tas_rec(tas_task* t) {
    int have = t->cls->rec_size ? t->cls->rec_size : t->data_size;
    if (!t->data || have != static_cast<int>(sizeof(T))) tas_record_fault(t, static_cast<int>(sizeof(T)), have);
    return static_cast<T*>(t->data);
}

// A message's blob as its type, or null when the message carries none or
// too little for it.
template <class T>
const T* tas_msg_as(const tas_msg* m) {
    if (!m->blob || m->length < static_cast<int>(sizeof(T))) return nullptr;
    return static_cast<const T*>(m->blob);
}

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
