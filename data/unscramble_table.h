// The 256-byte table that turns the scrambled data and event files into plain
// bytes: plain = stored + table[position mod 256], wrapping at 8 bits.
#pragma once
#include <cstdint>

extern const uint8_t unscramble_table[256];
