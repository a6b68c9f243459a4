/*
 * Lays out marked-up CP932 text on a grid of half columns and rows, either drawing it or finding
 * where a given row begins. Both walks step through the bytes with a half column e and a row i and
 * share one test for row breaks, so a page cut by measuring matches what is drawn. The drawing
 * walk gathers characters into a segment and hands it to the current sink when a row, a colour or
 * an item icon interrupts it. A width or break rule changed in one walk must change in the other,
 * or the row counts drift apart.
 */
#include "screen/markup.h"

#include "data/anim_table.h"
#include "engine/media.h"

namespace {

bool is_half_width(unsigned c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '(' || c == ')' || c == '+' || c == '-' ||
           c == '=' || c == '[' || c == ']';
}

// The bytes that may stand on the last half column of a row; "=" is
// half-width but may not.
bool may_take_last_column(unsigned c) { return is_half_width(c) && c != '='; }

// Corner icons "$0".."$3" and ability badges "$4".."$6".
constexpr int corner_icon_first = 26;
constexpr int badge_first = 2244;

void screen_text(void*, int x, int y, const char* bytes, int len, plat::Color colour) {
    plat::draw_text(x, y, bytes, len, colour, text_font);
}

int handle_of(int graphic_id) {
    return graphic_id >= 0 && graphic_id < graphic_count ? graphic_table[graphic_id] : -1;
}

void screen_icon(void*, int x1, int y1, int x2, int y2, int graphic_id) {
    plat::draw_stretched(x1, y1, x2, y2, handle_of(graphic_id), true);
}

void screen_badge(void*, int x, int y, int graphic_id) { plat::draw_picture(x, y, handle_of(graphic_id), true); }

const markup_sink screen_sink = {nullptr, screen_text, screen_icon, screen_badge};
// Never null, since markup_set_sink puts the screen sink in place of null, so the drawing walk
// calls through it unchecked.
const markup_sink* sink = &screen_sink;

// Shared by both walkers: where a new row begins before the byte c at half
// column e.
bool row_ends_before(unsigned c, int e, int limit) {
    // With end_col 13 the limit is 26: at half column 25 a digit still fits, but a two-byte
    // character or a marker moves to the next row.
    return (e == limit - 1 && !may_take_last_column(c)) || e >= limit;
}

// The segment being collected: characters only, never markup bytes. A row
// of half-width characters is one byte per half column, so a buffer this
// size rarely fills; when it does, the part collected is drawn and the
// segment goes on from the current position, which draws the same pixels.
struct segment {
    char bytes[256];
    int len = 0;
    // Where the segment's first byte goes; the walk's own e and i run ahead of these until the
    // segment is drawn.
    int e = 0, i = 0;
};

}  // namespace

plat::Color markup_colour(int digit) {
    static const plat::Color colours[8] = {
        plat::rgb(140, 140, 140), plat::rgb(255, 140, 140), plat::rgb(140, 255, 140),
        plat::rgb(140, 140, 255), plat::rgb(255, 255, 140), plat::rgb(255, 140, 255),
        plat::rgb(140, 255, 255), plat::rgb(255, 255, 255),
    };
    return digit >= 0 && digit < 8 ? colours[digit] : colours[7];
}

// The pointer is kept, not a copy, so an installed sink must outlive its use and have all three
// functions set.
void markup_set_sink(const markup_sink* s) { sink = s ? s : &screen_sink; }

bool draw_markup_text(int col0, int row0, int end_col, int stop_row, const char* text, int y0) {
    if (!text || end_col <= col0) return false;
    if (stop_row == row0) return true;
    const int row_start = 2 * col0;
    const int limit = 2 * end_col;
    const markup_sink* out = sink;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int e = row_start;
    int i = row0;
    plat::Color colour = markup_colour(7);
    segment seg;
    seg.e = e;
    seg.i = i;

    auto emit = [&] {
        // Draws at the position the segment started from, then restarts it at the current one, so
        // callers move e and i first. A segment begun at e = 2, i = 2 with y0 = 0 lands at x = 48,
        // y = 80.
        if (seg.len > 0) out->text(out->ctx, 16 * (seg.e + 1), y0 + 32 * seg.i + 16, seg.bytes, seg.len, colour);
        seg.len = 0;
        seg.e = e;
        seg.i = i;
    };
    auto collect = [&](const unsigned char* from, int n) {
        // Flushing before the copy keeps a two-byte character whole, and the new segment starts in
        // the right place only because e is advanced after collect returns.
        if (seg.len + n > static_cast<int>(sizeof seg.bytes)) emit();
        for (int k = 0; k < n; ++k) seg.bytes[seg.len++] = static_cast<char>(from[k]);
    };

    for (;;) {
        const unsigned c = *p;
        if (c == 0) {
            emit();
            return false;
        }
        if (row_ends_before(c, e, limit)) {
            e = row_start;
            ++i;
            emit();
            if (i == stop_row) return true;
        }
        if (c == '?') {
            ++p;
            if (*p != 0 && e != row_start) {
                e = row_start;
                ++i;
            }
            emit();
            if (*p == 0) return false;
            if (i == stop_row) return true;
            continue;
        }
        if (c == '@' || c == '$' || c == '#') {
            const unsigned arg = p[1];
            if (arg == 0) {  // a marker cut off by the terminator ends the text
                emit();
                return false;
            }
            p += 2;
            if (c == '@') {
                if (arg < '0' || arg > '7') continue;
                // The waiting text must go out in the old colour before the new one is set.
                emit();
                if (*p == 0) return false;
                if (i == stop_row) return true;
                colour = markup_colour(static_cast<int>(arg - '0'));
            } else if (c == '$') {
                // Badges take no column and leave the segment open, so text waiting in it is drawn
                // after the badge.
                const int d = static_cast<int>(arg) - '0';
                if (d == 0) {
                    out->badge(out->ctx, 16 * e - 16, y0 + 32 * i + 32, corner_icon_first);
                } else if (d >= 1 && d <= 3) {
                    out->badge(out->ctx, 16 * e, y0 + 32 * i + 32, corner_icon_first + d);
                } else if (d >= 4 && d <= 6) {
                    out->badge(out->ctx, 16 * (e + 1), y0 + 32 * i + 17, badge_first + d - 4);
                }
            } else {
                // Only the low seven bits pick the icon, so bytes 0x01 and 0x81 name the same one,
                // and icon 0 has to be written as 0x80 because a zero byte ends the text.
                const int graphic = anim_first_graphic(anim_item_first + static_cast<int>(arg & 0x7F));
                const int x = 16 * (e + 1);
                const int y = y0 + 32 * i + 16;
                if (graphic >= 0) out->icon(out->ctx, x, y, x + 32, y + 32, graphic);
                // The columns are taken even when no graphic was found, so the layout stays the
                // same as in markup_measure.
                e += 2;
                emit();
                if (*p == 0) return false;
                if (i == stop_row) return true;
            }
            continue;
        }
        if (is_half_width(c)) {
            collect(p, 1);
            ++p;
            ++e;
            continue;
        }
        if (p[1] == 0) {  // a lead byte with no second byte ends the text
            emit();
            return false;
        }
        collect(p, 2);
        p += 2;
        e += 2;
    }
}

const char* markup_measure(int col0, int row0, int end_col, int stop_row, const char* text, int* rows_out,
                           char* colour_out) {
    int i = row0;
    char colour = '7';
    auto report = [&] {
        // Includes the row just begun, so stopping at row0 + 1 reports 2 rows.
        if (rows_out) *rows_out = i - row0 + 1;
        if (colour_out) *colour_out = colour;
    };
    if (!text || end_col <= col0) {
        report();
        return nullptr;
    }
    if (stop_row == row0) {
        report();
        return text;
    }
    const int row_start = 2 * col0;
    const int limit = 2 * end_col;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int e = row_start;
    for (;;) {
        const unsigned c = *p;
        if (c == 0) {
            report();
            return nullptr;
        }
        if (row_ends_before(c, e, limit)) {
            e = row_start;
            ++i;
            report();
            if (i == stop_row) return reinterpret_cast<const char*>(p);
        }
        if (c == '?') {
            ++p;
            if (*p != 0 && e != row_start) {
                e = row_start;
                ++i;
            }
            report();
            if (i == stop_row) return reinterpret_cast<const char*>(p);
            continue;
        }
        if (c == '@' || c == '$' || c == '#') {
            const unsigned arg = p[1];
            if (arg == 0) {
                report();
                return nullptr;
            }
            p += 2;
            if (c == '#') {
                e += 2;
                continue;
            }
            if (c == '@' && arg >= '0' && arg <= '7') colour = static_cast<char>(arg);
            report();
            continue;
        }
        if (is_half_width(c)) {
            ++p;
            ++e;
            continue;
        }
        if (p[1] == 0) {
            report();
            return nullptr;
        }
        p += 2;
        e += 2;
    }
}

void markup_truncate_rows(int col0, int row0, int end_col, int stop_row, char* text) {
    const char* at = markup_measure(col0, row0, end_col, stop_row, text, nullptr, nullptr);
    // The offset turns the const result into a writable place in the same buffer. The cut falls
    // where a row begins, so it never splits a two-byte character or a markup pair.
    if (at) text[at - text] = 0;
}
