// Actions and effects: the creation blobs every action and effect task is
// made from, and the starters through which the rest of the game makes them.
//
// An action (an attack, a skill, a staff, a scroll, a thrown item, an arrow,
// a trap) is a kind-0 task whose record begins with an `act_blob`; it starts
// an effect task on each character it reaches and replies msg_action_done
// to its parent when it is over. An effect (damage, a status, a heal, a
// warp...) is a kind-0 task whose record begins with an `eff_blob`, made only
// by eff_start; it replies its blob's `reply` type to its parent when done.
//
// Replies run on the caller's stack: an effect that finishes in its create
// callback, or a wait of 0 frames, answers inside the very call that started
// it. So an action that starts several things counts them (`pending`) and
// looks for completion only once it has started all of them (`started`).
// Whoever receives a reply kills the sender; a reply may come with no sender
// (a dead target, a light wall), and killing none is harmless.
#pragma once

#include <cstdint>

#include "engine/task.h"

struct chara;
struct floor_object;
struct ptr_list;

// Where a flying object is. The flying-object screen task keeps a pointer to
// this record for the whole flight, so it lives inside the action's record,
// which never moves while the action lives.
struct flight_record {
    int cur_x, cur_y;      // the cell the object is in
    int step_dx, step_dy;  // cell step per move (-1, 0, 1); a reflection negates both
    int progress;          // 0..63 across the current cell; the object moves on at 64
    int picture;           // graphic id (arrows, thrown items; the fire size of fire balls)
    uint8_t reflected;     // turned back once by a reflecting target
};

struct act_blob {
    chara* actor;
    chara* target;             // aimed at or hit now, or null
    ptr_list* targets;         // of chara, for actions that gather several; freed by the action
    const tas_class* effect;   // started on each target (a meteor shower keeps its one-meteor action)
    flight_record flight;
    uint8_t returning;         // the lunge is on its way back
    uint8_t started;           // everything is started / the animation is over / the flight stopped
    uint8_t effect_done;       // the effect of a lunge or dash is over
    int pending;               // effects, explosions or meteors outstanding
    int waves;                 // meteors to launch, rings of explosions to set off
    floor_object* item;        // the thrown item or arrow
    int range;                 // cells a flight may still cross; a meteor's fall; a dash's steps
    ptr_list* objects;         // of floor_object, for the room object action
    int line_dx, line_dy;      // a bombardment line's direction; the spin's starting facing
    int point_x, point_y;      // a bombardment line's current point
    int arc_frame;             // an arc throw's frame (0..32)
    int aim_x, aim_y;          // an arc throw's landing cell
};

// An effect class that needs more keeps this as the first member of its own
// record and declares that record's size in its class.
struct eff_blob {
    chara* attacker;      // null for explosions and other sourceless effects
    chara* target;
    floor_object* extra;  // the item a scroll acts on, the object of a room object action
    int p1, p2;           // by convention a direction (dx, dy), else 0
    int w0, w1, w2;       // the effect class's own
    int reply;            // message type sent to the parent when done
    int w3, w4, w5, w6, w7;  // the effect class's own
};

struct wait_blob {
    int frames;  // frame units still to wait
    int reply;
};

// Draws the big fire's picture at a cell (an effect spawner).
using area_draw_fn = void (*)(int x, int y);

struct bigfire_blob {
    int x, y;
    chara* attacker;
    const tas_class* centre;  // effect on the centre cell
    const tas_class* other;   // effect on the eight cells around
    area_draw_fn draw;
    int counter;
};

struct areamagic_blob {
    int x, y;
    chara* attacker;
    const tas_class* effect;
    int counter;
};

struct bomb_blob {
    int x, y;
};

// ---- starters ----

// A wait under parent: after `frames` frame units it sends `reply` to the
// parent (naming itself) every frame until the parent kills it. A wait of 0
// frames or fewer answers inside this call.
void wait_start(tas_task* parent, int frames, int reply);

// An action of the class under parent, acting for actor, with the effect
// class it starts on what it reaches (null for the actions that pick their
// own). A null action class starts nothing: the parent gets
// msg_action_done at once with no sender, as from an action that failed.
void act_start(tas_task* parent, chara* actor, const tas_class* action, const tas_class* effect);

// A thrown item's flight: the item kind's use effect, the picture and a
// range of 8 cells plus 8 per level of the thrower's range ability.
void act_throw_item_start(tas_task* parent, floor_object* item, chara* thrower, int picture);

// An arrow's flight, only for the six arrow kinds (nothing is made for
// anything else): the arrow kind's use effect, the picture of the shooter's
// facing, the range as for a throw.
void act_shoot_arrow_start(tas_task* parent, floor_object* arrow, chara* shooter);

// The one way an effect is started. A dead target, or a light wall that
// stops the class, gets `reply` sent to parent at once with no sender and no
// task made; otherwise the effect task is made under parent (its create
// runs at once and often replies inside this call).
void eff_start(tas_task* parent, const tas_class* effect, chara* attacker, chara* target, floor_object* extra,
               int reply, int p1, int p2);

// The requested frames when the cell (the character's, if one is given,
// else (x, y)) lies within two cells of the player's room, or within the
// 5 x 5 square around the player in a corridor; 0 otherwise. Every pause of
// an action goes through here, so fights out of view take no time.
int view_delay(int frames, const chara* c, int x = 0, int y = 0);

// Inside the player's room grown by one cell, or the 3 x 3 square around
// the player in a corridor: flights and lunges outside it run to their end
// within one frame.
bool in_sight_box(int x, int y);

// A sleeping monster hit by anything wakes (the player never wakes here).
void chara_wake(chara* c);

// Tells the enemy panel which monster the player has just affected, when the
// player can inspect monsters. Nearly every effect ends with it.
void eff_show_enemy_panel(tas_task* task, const chara* attacker, const chara* target);

// Sends the effect's reply to its parent, naming the effect as sender.
void eff_reply(tas_task* t, const eff_blob* b);

// Tests: called with every effect start, before anything is decided.
extern void (*eff_start_trace)(const tas_class* effect, const chara* attacker, const chara* target, const floor_object* extra,
                        int reply, int p1, int p2);

// ---- tables ----

// The effect classes a light wall does not stop, in table order.
constexpr int barrier_exempt_count = 33;
extern const char* const barrier_exempt_names[barrier_exempt_count];
bool barrier_exempt(const tas_class* effect);
