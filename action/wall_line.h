// Carving a straight line of wall into corridor: the wall-breaking spell
// where it meets a wall, and the wall-breaking skill in front of its user.
#pragma once

// From the open cell (x, y) in the direction (dx, dy): up to 10 wall cells
// ahead become corridor, each with a white dust cloud, stopping at the first
// cell that is not wall, at the edge of the walkable interior, and never
// carving along a diagonal (nor for a direction of (0, 0)). Returns how
// many cells were carved.
int eff_break_wall_line(int x, int y, int dx, int dy);
