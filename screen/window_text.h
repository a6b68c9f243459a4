// What the dungeon's windows share: the text they compose, kept in an append
// buffer and stored into a record's fixed field cut at a whole character;
// the signed full-width numbers of the status and job pages; the animated
// marks (page arrows, the blinking mark) stepped with a record's animation
// state; the picture handle of a graphic id.
#pragma once

#include <cstddef>
#include <string>

struct ui_menu_record;

// A window's text while it is composed. Every piece is appended, never
// formatted over the text itself, so no call reads the bytes it writes.
class window_text {
public:
    window_text& add(const char* s);
    window_text& add(const std::string& s) { return add(s.c_str()); }
    // printf-style piece (at most 1023 bytes).
    window_text& addf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Half-width spaces up to `bytes` bytes since `from` (a length taken
    // with size() before the piece).
    window_text& pad_to(size_t from, size_t bytes);
    size_t size() const { return s_.size(); }
    const std::string& str() const { return s_; }
    // Into a field of `size` bytes with its terminator, cut where the whole
    // text no longer fits (see window_text_store).
    void store(char* field, size_t size) const;

private:
    std::string s_;
};

// Copies text into a field of `size` bytes, always terminated. A text that
// does not fit is cut before the first character (a two-byte character, or
// a markup pair) that would not fit whole, so the field never ends in half
// of one.
void window_text_store(char* field, size_t size, const char* text);

// A sign and one or two full-width digits: with pad 1 and |value| < 10 a
// leading full-width space; "±" for 0, "＋" above, "－" below; the tens digit
// when |value| > 9 (each place taken modulo 10), then the units digit. The
// text lives in one shared buffer that the next call overwrites.
const char* format_signed_fullwidth(int value, int pad);

// The picture handle of a graphic id, -1 outside the table.
int window_handle(int graphic_id);
// An animation row's current picture at (x, y), transparent: stepped with
// the record's animation state while `lively`, else its first frame.
void draw_window_mark(int row, int x, int y, ui_menu_record* r, bool lively);
