// The collection database, opened from the title once it is open: three
// pages (the monsters by their database number, the item kinds, the story
// events), each with its completion rate and one entry at a time. An entry
// shows in full only once it was met (a monster killed, an item kind
// identified, an event played), else as "？？？？？？？？"; a met event can
// be played again from its page.
//
// What was met comes from the records (engine/settings.h: kill_count,
// item_seen, event_seen), which may come from a damaged file: each counter is
// only ever asked whether it is 0.
#pragma once

#include <cstdint>

#include "data/event_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "engine/task.h"

enum database_page : int32_t {
    db_page_monsters = 0,
    db_page_items = 1,
    db_page_events = 2,
    db_page_count = 3,
};

// Entries of each page, numbered from 1.
constexpr int db_monster_numbers = 140;
constexpr int db_item_numbers = 182;
constexpr int db_event_numbers = 52;

// The controller's record; its address is the drawing task's blob.
struct database_state {
    int32_t page;
    double completion[db_page_count];  // percent
    const monster_def* monster;        // the rows shown (null: no such row)
    const item_def* item;
    const event_def* event;
    int32_t number[db_page_count];  // 1..140, 1..182, 1..52
    int32_t arrow_frame, arrow_time;
    int32_t sprite_frame, sprite_time;
    int32_t sprite_row;  // animation row of the shown monster's sprite
};

// kind 1, child of the paused title; replies msg_screen_closed on cancel.
extern const tas_class tas_ctr_database_control;
// kind 4, draws the page (blob: the controller's record address).
extern const tas_class tas_scr_database_put;

// The record of a database controller or its drawing task; null otherwise.
database_state* database_record(tas_task* t);

// The row whose database number is n, the n-th listed item kind in id order,
// the n-th listed event; null when there is none.
const monster_def* monster_def_by_number(int n);
const item_def* item_def_nth_listed(int n);
const event_def* event_def_nth_listed(int n);

// Met: the monster killed, the item kind seen, the event played (false for
// null).
bool database_monster_met(const monster_def* m);
bool database_item_met(const item_def* d);
bool database_event_met(const event_def* e);

// The completion of a page from the records as they stand, in percent.
double database_completion(int page);
// "達成率　%3.1lf％" of a completion (CP932) into out.
void database_completion_line(double percent, char* out, int out_size);

// Where a monster's innate abilities stand, in the order of its list (the
// entries that are not ab_none): badge and tag at (x, y). Returns how many.
struct db_badge_place {
    int ability, x, y;
};
int database_innate_places(const monster_def& m, db_badge_place out[monster_innate_max]);

// The sprite row a monster is shown with: its own row for a species drawn in
// one colour, else one of its three colour rows (cosmetic_rnd).
int database_sprite_row(const monster_def* m);
