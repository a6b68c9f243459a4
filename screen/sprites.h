// The characters and the floor objects on the map: sprites in depth order,
// their animations, the slide of a monster's planned steps while the view
// scrolls, the status icons above each character and the rank signs of the
// monsters. One screen task (kind 8) draws them all every frame.
#pragma once

#include "engine/task.h"

struct chara;
struct ptr_list;

extern const tas_class tas_scr_chara_obj;

// The task's record: the characters in depth order, rebuilt every frame
// (the list does not own them).
struct sprite_record {
    ptr_list* depth;
};

// Rebuilds `out` from the characters list: by increasing row, and among
// equal rows a character later in the characters list first.
void sprite_depth_order(ptr_list* out);

// The player's facing as a keypad direction (2 when its facing is none of
// the nine steps).
int player_facing_dir(const chara* p);
// The player's picture this frame: the walking row of its facing, animated,
// or still while asleep or in the attack pose. Advances the animation.
int player_sprite_graphic(chara* p);

// Where a monster is drawn (top-left of its 64 x 96 picture) and which cell
// clips it, relative to the player's cell; clip_cell says whether that cell
// clip applies (a jump always, a sinking monster its own cell).
struct sprite_place {
    int x, y;
    bool clip_cell;
    int cell_dx, cell_dy;
};
sprite_place monster_sprite_place(const chara* m, int px, int py, int ox, int oy);

// The status icons of a character in drawing order (graphic ids of the
// status sheet); returns how many (at most `max`).
int chara_status_icons(const chara* c, int* out, int max);

// Who is drawn still: a sleeping character, or a keeper (174, 175) who is
// not hostile.
bool monster_drawn_still(const chara* m);

