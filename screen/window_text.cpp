/*
 * Appends pieces of text to one string and copies the result into fixed-size fields without
 * splitting a two-byte unit. Both ways of storing end in window_text_store, which advances by
 * unit_length and stops at the first unit that would crowd out the terminator. The rest turns
 * small numbers into full-width text and graphic ids into picture handles, with draw_window_mark
 * going through window_handle for its range check.
 */
#include "screen/window_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/anim_table.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "platform/platform.h"
#include "screen/menu_window.h"

namespace {

// How many bytes the markup walker takes for the unit starting at p: the
// half-width characters and the line break one, everything else (two-byte
// characters, ASCII letters, the markup pairs) two.
size_t unit_length(const char* p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // strchr also matches the terminator, so a zero byte would count as one; the caller stops
    // before reaching it.
    if ((c >= '0' && c <= '9') || std::strchr(" ()+-=[]?", c)) return 1;
    return 2;
}

}  // namespace

window_text& window_text::add(const char* s) {
    if (s) s_ += s;
    return *this;
}

window_text& window_text::addf(const char* fmt, ...) {
    char piece[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(piece, sizeof piece, fmt, ap);
    va_end(ap);
    s_ += piece;
    return *this;
}

window_text& window_text::pad_to(size_t from, size_t bytes) {
    while (s_.size() < from + bytes) s_ += ' ';
    return *this;
}

void window_text::store(char* field, size_t size) const { window_text_store(field, size, s_.c_str()); }

void window_text_store(char* field, size_t size, const char* text) {
    if (!field || size == 0) return;
    size_t at = 0;
    if (text) {
        while (text[at]) {
            const size_t n = unit_length(text + at);
            if (n == 2 && !text[at + 1]) break;  // a lead byte before the end: the text ends there
            // One byte stays reserved for the terminator: with size 4, two digits and a two-byte
            // character keep only the digits, since 2 + 2 > 3.
            if (at + n > size - 1) break;
            at += n;
        }
        std::memmove(field, text, at);
    }
    field[at] = 0;
}

const char* format_signed_fullwidth(int value, int pad) {
    static char buf[16];
    // Widened first, because negating the smallest int would overflow.
    const long long v = value;
    const long long a = v < 0 ? -v : v;
    std::string s;
    if (pad == 1 && a < 10) s += "　";
    s += v == 0 ? "±" : (v > 0 ? "＋" : "－");
    // 123 gives the digits 2 and 3; the hundreds are dropped.
    if (a > 9) s += digit_fullwidth(static_cast<int>(a / 10 % 10));
    s += digit_fullwidth(static_cast<int>(a % 10));
    std::snprintf(buf, sizeof buf, "%s", s.c_str());
    return buf;
}

int window_handle(int graphic_id) {
    return graphic_id >= 0 && graphic_id < graphic_count ? graphic_table[graphic_id] : -1;
}

void draw_window_mark(int row, int x, int y, ui_menu_record* r, bool lively) {
    int g = -1;
    if (lively && r) g = anim_frame(row, &r->anim_frame, &r->anim_time);
    else g = anim_first_graphic(row);
    if (g >= 0) plat::draw_picture(x, y, window_handle(g), true);
}
