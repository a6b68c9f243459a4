// The floor objects' fixed little-endian byte images, as the mid-game save
// and the replay snapshots store them.
#pragma once

#include "engine/bytes.h"

struct floor_object;

constexpr int item_image_size = 132;
constexpr int trap_image_size = 52;
constexpr int object_head_size = 44;

// An item as 132 bytes, a trap as 52, anything else as the 44-byte head plus
// four zero bytes. References are written as 0 and the row ids after them.
void floor_object_put(byte_writer& w, const floor_object* o);
// Reads one object written by floor_object_put. Null (nothing allocated) when
// the data runs short or names no row of the tables.
floor_object* floor_object_get(byte_reader& r);
