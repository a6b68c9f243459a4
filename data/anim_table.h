// The animation table: every animated picture of the game is a row of up to
// ten {graphic id, milliseconds} frames, ended by the entry whose graphic id
// is anim_end (one past the last id of graphic_table).
//
// Row ranges:
//   0..215    the six player characters, 36 rows each (walking, attack poses)
//   216..319  monsters and other animated things
//   320..333  item pictures, one frame each; the "#" icons of the text markup
//   334..343  the ten traps
//   344       the blinking mark ("more" in the log, the ring window)
//   345, 346  the two large page arrows (eight frames of 50 ms)
//   347, 348  the two small page arrows (six frames of 50 ms, forward then back)
//   349..400  monsters and other animated things
//
// The item rows are cells of cg/item.bmp (ids 1788..1814, 64 x 64): cells 0
// to 3 the two stairs, the job altar and the companion item (rows 331, 332,
// 333, 392), the category icons in cells 4-9 and 19-24 around the flying
// arrows of cells 10-18 (row 320 coin is cell 22, 321 scroll 8, 322 arrow 9,
// 323 staff 4, 324 grass 7, 325 bread 21, 326 magic stone 6, 327 ring 5,
// 328 meat 19, 329 mana 20, 330 orb 23). The
// traps are the ten cells of cg/trap.bmp (1816..1825), the blinking mark
// cells 0 and 1 of cg/window_object.bmp (2198, 2199), and the page arrows
// the 24 cells of cg/window_title_object.bmp (2247..2270): cells 0..7 row
// 345, 8..15 row 346, 16..19 row 347 (the right-hand small arrow, shown
// 0 1 2 3 2 1), 20..23 row 348 (the left-hand one).
//
// Rows of characters and monsters that no picture has been chosen for yet
// hold no frames (only the end entry); anim_frame then gives -1.
#pragma once

#include <cstdint>

constexpr int anim_row_count = 401;
constexpr int anim_row_entries = 11;  // up to ten frames and the end entry
constexpr int32_t anim_end = 2336;    // graphic id that ends a row

struct anim_entry {
    int32_t graphic;  // graphic id (index into graphic_table), or anim_end
    int32_t ms;       // how long the frame shows
};

// Built at compile time; read-only.
extern const anim_entry (&anim_row)[anim_row_count][anim_row_entries];

// Rows named by the screens.
constexpr int anim_item_first = 320;  // + (icon byte AND 0x7F) for the "#" markup
constexpr int anim_trap_first = 334;
constexpr int anim_blink_mark = 344;
constexpr int anim_arrow_large_a = 345;
constexpr int anim_arrow_large_b = 346;
constexpr int anim_arrow_small_a = 347;
constexpr int anim_arrow_small_b = 348;
constexpr int anim_companion_item = 392;

// Frames of a row before its end entry (0 for a row outside the table or one
// that holds no frames yet).
int anim_frame_count(int row);
// The graphic id of a row's first frame, or -1 when the row lies outside the
// table or has no frames.
int anim_first_graphic(int row);

// Steps an animation held as {current frame, time of the last change in
// milliseconds of plat::ticks_ms}: when the current frame's duration (divided
// by 8 while `fast` is set) has passed, moves on by exactly one frame,
// wrapping to the first, and returns the graphic id of the current frame. A
// frame index outside the row's frames starts over at 0. A row outside the
// table or without frames gives -1 and leaves the state alone.
int anim_frame_at(int row, int32_t* frame, int32_t* time, uint32_t now_ms, bool fast);

// anim_frame_at on the game's clock, eight times faster while the dash and
// rest steps set fast_move_flag.
int anim_frame(int row, int32_t* frame, int32_t* time);
