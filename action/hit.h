// The effects that hurt a character: the resolution of a melee blow with its
// criticals, on-hit and when-hit chances, guards and counters; fixed and
// defence-ignoring damage; the hits of thrown items and arrows; the effects
// drawn from a table (chaos, the status arrow, random stat loss, bad food);
// being caught in an explosion; MP damage, drains and exchanges.
#pragma once

#include "action/act.h"

// The record of the blow's resolution: the effect's blob and the replies it
// still waits for (the blow itself, then each sub-effect it started).
struct normalat_rec {
    eff_blob b;
    int pending;
    uint8_t answered;
};

// The four tables an effect is drawn from, indexed by one rnd over the
// table's length.
constexpr int panic_table_count = 53;
constexpr int status_arrow_table_count = 6;
constexpr int stat_down_table_count = 5;
constexpr int bad_food_table_count = 13;
extern const tas_class* const panic_effect_table[panic_table_count];
extern const tas_class* const status_arrow_table[status_arrow_table_count];
extern const tas_class* const stat_down_table[stat_down_table_count];
extern const tas_class* const bad_food_table[bad_food_table_count];

// Whether the attacker is seen by the defender: not invisible, or the
// defender sees the invisible.
bool hit_visible(const chara* attacker, const chara* defender);

// The message callback of an effect that waits for what it started to
// answer msg_action_done: kills the sender and answers the effect's own
// reply, once (working field w0 marks it given).
void eff_forward_done_message(tas_msg* m);
