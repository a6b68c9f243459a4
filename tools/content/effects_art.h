// Pictures of the fight effects: the lightning bolt, the sparks and the
// mark of the chain popup. The particles tint and add them over the map, so
// they are light on black: black is the key, and a colour adds itself.
#pragma once

#include "art.h"

// cg/thunder.bmp: a bolt 640 pixels long along the middle of a 640 x 64
// picture (the game turns it to the bolt's direction about its centre), with
// its forks and its violet glow. The top row stays black: the file's last
// byte lies there, and the mid-game save rewrites it.
void paint_thunder(canvas& c);
// Cells 0..2 of cg/particle2.bmp: a white spark, largest first, with a soft
// glow; the tint of the particle gives it its colour.
void paint_spark(canvas& cell, int k);
// Cells 10 and 11 of a figure row of cg/num.tga: "連" and "鎖", the mark
// after the number of a chain popup ("3連鎖").
void paint_chain_mark(canvas& cell, int half, rgba colour);
