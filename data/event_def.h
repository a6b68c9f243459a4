// The event table: one row per story scene, row = event number. The scenes'
// files are named in dungeon/turn/floor_start.h (event_file_path); what a
// row adds is its title and whether the collection database lists it.
#pragma once

#include <cstdint>

#include "engine/settings.h"

constexpr int event_title_len = 64;  // bytes with the terminator (CP932)
constexpr int event_closing = 51;    // the closing scene after the last episode

struct event_def {
    int id;          // = row number
    uint8_t listed;  // shown in the collection database
    char title[event_title_len];
};

// Indexed by event number (event_count rows). Read-only.
extern const event_def (&event_def_table)[event_count];

bool event_no_valid(int event);
