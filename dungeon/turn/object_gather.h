// What lies under the player after a step: a hidden trap springs (or not),
// coins, arrows and items are picked up, anything else is only stood on.
#pragma once

#include "engine/task.h"

// kind 1; blob one byte: 0 after an ordinary step, 1 during a dash. Replies
// msg_gather_done (42) to its parent with itself as sender.
extern const tas_class tas_ctr_object_gather;
