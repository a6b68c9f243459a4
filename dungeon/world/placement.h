// Characters on the map: where a character may go, who stands on a cell,
// where a character is put, and the nearest item a character sees. Above
// the geometry (floor_map.h), the characters (chara.h) and the objects
// (floor_object.h), which know nothing of one another's placement.
#pragma once

struct chara;
struct floor_object;

// May the character attack or swing into the cell: inside the interior and not
// wall, or anywhere inside with wall walking or attacking into walls.
bool cell_approachable(const chara* c, int x, int y);
// May the character stand on the cell: room floor and corridor always, water
// with water or wall walking, wall only with wall walking; interior only.
bool cell_walkable(const chara* c, int x, int y);
// The first living character in turn order standing on the cell, other than
// except; null for none.
chara* chara_at(int x, int y, const chara* except);
// Moves the character to a random one of the nearest free walkable cells
// around (x, y); returns the index of the chosen candidate, -1 when the whole
// map holds no free cell for it (it then stays where it was).
int chara_place_near(chara* c, int x, int y);
// Puts the character on a random free walkable cell of a random room.
void chara_place_random(chara* c);
// Nearest item the mode selects that the character can see: 0 any but the
// special objects, 1 meats, 2 smelly items; other modes nothing.
floor_object* floor_find_nearest_item(const chara* c, int mode);
