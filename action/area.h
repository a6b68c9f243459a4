// Attacks that strike many cells: meteor showers and their meteors, the two
// bombardment lines and the ring of explosions of the bosses, the attacks
// on everyone in a room (one target after the other, with a pause between),
// the blast of every item lying in a room, and the thunder bolt along a
// line. Pauses go through view_delay, so what the player cannot see takes
// no time; each replies msg_action_done once everything it started is over.
#pragma once

#include "action/act.h"

struct chara;

extern const tas_class tas_exe_act_meteo;          // a shower sized by the room; the effect field holds the meteor
extern const tas_class tas_exe_act_meteo_boss;     // a shower sized by the boss
extern const tas_class tas_exe_act_meteo_one;      // a burning meteor onto the actor's room
extern const tas_class tas_exe_act_darkmeteo_one;  // a dark one onto the actor's room
extern const tas_class tas_exe_act_darkmeteo2_one; // a dark one near the player
extern const tas_class tas_exe_act_icemeteo_one;   // ice falling straight down near the player
extern const tas_class tas_exe_act_bakuenken;      // a line of explosions
extern const tas_class tas_exe_act_anenken;        // a line of dark big fires
extern const tas_class tas_exe_act_bomb_chain;     // seven rings of explosions
extern const tas_class tas_exe_act_roomatack;            // everyone in the room but the actor and peaceful keepers
extern const tas_class tas_exe_act_nomychara_roomatack;  // everyone in the room but the player
extern const tas_class tas_exe_act_hakai_sc_roomatack;   // everyone in the room, the actor too
extern const tas_class tas_exe_act_room_object;    // every item lying in the room
extern const tas_class tas_exe_act_thunder;        // everyone on the line ahead up to the wall

// The record of these actions: the blob, whether the closing pause has
// begun, and whether the one answer has been given.
struct area_rec {
    act_blob b;
    uint8_t closing;
    uint8_t answered;
};

// Meteors of a shower cast by the actor: (width + 2) x (height + 2) / 15 + 1
// over its room, at most 30; 1 in a corridor.
int meteor_shower_size(const chara* actor);
// Meteors of a boss's shower by its species; 1 for a species without a size.
int boss_meteor_count(int species);
