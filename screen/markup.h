// The markup text renderer: CP932 text with colour, break, icon and badge
// markup, laid out on a grid of 16-pixel half columns and 32-pixel rows and
// drawn with the 32-pixel text font.
//
// The layout counts bytes, never font metrics: how many rows a log turn
// takes decides how many keys the turn waits for, and so what a replay holds.
//
//   one half column: "0".."9", space, "(", ")", "+", "-", "=", "[", "]"
//   two half columns: every other byte starts a two-byte character (ASCII
//       letters too), and "#" + icon byte (an item icon)
//   no column: "@0".."@7" colour from here on, "$0".."$6" corner icons and
//       badges; "@" or "$" with another argument skips both bytes
//   "?": a line break, unless it is the last byte or the row is still empty
//
// A new row begins before a byte at e >= 2 * end_col, and before any byte
// but a digit, space, "(", ")", "+", "-", "[" or "]" at the last half column.
// A segment begun at half column e of row i is drawn at
// x = 16 (e + 1), y = y0 + 32 i + 16.
//
// A text that ends in the middle of a two-byte character or a markup pair
// ends there; nothing reads past the terminator. An end column at or before
// the start column gives an empty layout.
#pragma once

#include "platform/platform.h"

// Lays the text out from full column col0 (half column 2 col0) on row row0,
// the right edge at full column end_col (from the screen edge), and draws
// rows row0 .. stop_row - 1. True when it stopped because the row reached
// stop_row (at once when stop_row == row0), false when the text ended first.
// A stop_row below row0 is never reached.
bool draw_markup_text(int col0, int row0, int end_col, int stop_row, const char* text, int y0);
// The whole text, however many rows it takes (the windows' form).
inline bool draw_markup_text(int col0, int row0, int end_col, const char* text, int y0) {
    return draw_markup_text(col0, row0, end_col, -1, text, y0);
}

// Walks the same layout without drawing. Returns where row stop_row begins,
// or null when the text ends before it. rows_out (may be null) gets the rows
// used so far, colour_out (may be null) the digit of the last colour markup
// passed ('7' when none), so a later page can start in the right colour.
const char* markup_measure(int col0, int row0, int end_col, int stop_row, const char* text,
                           int* rows_out, char* colour_out);

// Cuts the text in place where row stop_row begins; a shorter text is left
// as it is.
void markup_truncate_rows(int col0, int row0, int end_col, int stop_row, char* text);

// The eight markup colours, "@0" .. "@7".
plat::Color markup_colour(int digit);

// Where the renderer's output goes. Drawing goes to the screen unless a test
// installs its own sink; graphic ids are indices into graphic_table.
struct markup_sink {
    void* ctx;
    // One text segment (len bytes, CP932) at its top-left corner.
    void (*text)(void* ctx, int x, int y, const char* bytes, int len, plat::Color colour);
    // An item icon stretched into [x1, x2) x [y1, y2), transparent.
    void (*icon)(void* ctx, int x1, int y1, int x2, int y2, int graphic_id);
    // A corner icon or badge at (x, y), transparent.
    void (*badge)(void* ctx, int x, int y, int graphic_id);
};
// Null restores drawing to the screen.
void markup_set_sink(const markup_sink* sink);
