// Flying objects: the screen tasks that draw a fire ball, a meteor, a thrown
// item, an arrow or a spell while it is in flight. The flight action makes
// one as its own child, right after filling its flight record, with the
// record's address as the blob:
//
//     flight_record* f = &tas_rec<act_blob>(action)->flight;
//     tas_create(action, &tas_scr_flyobject_item, tas_state_active, &f, sizeof f);
//
// (or flyobject_start below). Every frame the task reads the record where
// it lies and sends the object's pictures and its trail to the front
// particle layer; it never changes the flight, except that the fire-ball
// classes write their fire size into the picture field when made. As the
// action's child it stops drawing while the action is paused (at a hit) and
// goes with it.
//
// The tasks run after the front layer in the frame (same kind, made later),
// so what they send is drawn in the next frame: each picture lives exactly
// one frame, and the object is always drawn one frame behind its record.
#pragma once

#include "engine/task.h"

struct flight_record;

// The task's record: the flight it draws, inside the action's own record.
struct flyobject_record {
    flight_record* flight;
};

extern const tas_class tas_scr_flyobject_fire1;     // fire size 7: the small fire ball
extern const tas_class tas_scr_flyobject_fire2;     // 8: fire ball 2, the fire barn, one meteor
extern const tas_class tas_scr_flyobject_fire3;     // 9: the big fire ball
extern const tas_class tas_scr_flyobject_darkfire;  // 11: dark fire and dark meteors (smoke)
extern const tas_class tas_scr_flyobject_icemeteo;  // the falling ice of an ice meteor
extern const tas_class tas_scr_flyobject_item;      // a thrown or blown item: its picture
extern const tas_class tas_scr_firearrow_item;      // a fire arrow: its picture in flames
extern const tas_class tas_scr_magicarrow_item;     // a magic arrow: its picture and glints
extern const tas_class tas_scr_flyobject_spell;     // a spell: glints only

// Makes the flying-object task of class cls under the action, drawing f.
tas_task* flyobject_start(tas_task* action, const tas_class* cls, flight_record* f);
