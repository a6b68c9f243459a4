// Drawing switches that honour the drawing-effects setting, the full-width
// digit of on-screen numbers, and the byte transform of the scrambled data
// and event files.
#pragma once

#include <cstdint>

// Blend mode for later drawing (0 none, 1 alpha, 2 additive; parameter 0..255),
// only while drawing effects are on: with them off pictures draw opaque.
void fx_blend(int mode, int param);
// Colour tint for later drawing (each channel a factor, 255 or 256 full), only
// while drawing effects are on.
void fx_bright(int r, int g, int b);
// The tint in force, for a draw that tints a picture of its own and then
// puts back what the fades and the red flash had set for the rest of the
// frame (with fx_bright, so it too acts only while drawing effects are on).
struct fx_tint {
    int r, g, b;
};
fx_tint fx_tint_now();
// The CP932 full-width digit of n mod 10 ("０".."９") in a static buffer that
// the next call overwrites.
const char* digit_fullwidth(int n);
// The plain byte of a scrambled file's byte at a position: byte plus the
// table entry at position mod 256, wrapping at 8 bits.
uint8_t unscramble_byte(int byte, int position);
