// What lies under the player after a step: a hidden trap springs (or not),
// coins, arrows and items are picked up, anything else is only stood on.
#pragma once

#include "engine/task.h"

struct floor_object;

// kind 1; blob one byte: 0 after an ordinary step, 1 during a dash. Replies
// msg_gather_done (42) to its parent with itself as sender.
extern const tas_class tas_ctr_object_gather;

// The object's name as the log shows it: the true name of a known kind, else
// the player's name for it, else its unidentified name; a trap's name.
// Returned in a shared buffer that the next call overwrites.
const char* object_log_name(const floor_object* o);
