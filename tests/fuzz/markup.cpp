// The markup renderer on hostile bytes, as a replay snapshot or the mid-game
// save can hand it in the item names it carries (any bytes up to the field's
// terminator), alone and inside a line as the item windows compose one:
// colour, icon, the name, a badge, a break. The first four bytes choose the
// start column and row, the right edge and the row to stop at.
//
// Nothing may read past the terminator or crash; what the renderer draws
// is whole characters (a two-byte character is never cut between segments
// or rows), every icon and badge names a picture of the table; the drawing
// walk and the measuring walk agree on whether the stop row is reached, and
// cutting at the stop row leaves a text that ends there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media.h"
#include "screen/markup.h"

namespace {

bool half_width(unsigned char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '(' || c == ')' || c == '+' || c == '-' || c == '=' ||
           c == '[' || c == ']';
}

struct seen {
    size_t bytes = 0;
};

void on_text(void* ctx, int, int, const char* bytes, int len, plat::Color) {
    if (len <= 0 || len > 256) std::abort();
    for (int k = 0; k < len;) {
        const unsigned char c = static_cast<unsigned char>(bytes[k]);
        if (c == 0) std::abort();
        // The renderer's own pairing: a byte outside the half-width set
        // starts a two-byte character, whose second byte is in the segment.
        const int n = half_width(c) ? 1 : 2;
        if (k + n > len) std::abort();
        k += n;
    }
    static_cast<seen*>(ctx)->bytes += static_cast<size_t>(len);
}

void on_icon(void*, int x1, int y1, int x2, int y2, int graphic_id) {
    if (graphic_id < 0 || graphic_id >= graphic_count || x2 - x1 != 32 || y2 - y1 != 32) std::abort();
}

void on_badge(void*, int, int, int graphic_id) {
    if (graphic_id < 0 || graphic_id >= graphic_count) std::abort();
}

void run(int col0, int row0, int end_col, int stop_row, const std::string& text) {
    // Exactly the text and its terminator: a read past it is out of bounds.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);
    const size_t len = text.size();
    seen s;
    const markup_sink sink = {&s, on_text, on_icon, on_badge};
    markup_set_sink(&sink);
    const bool stopped = draw_markup_text(col0, row0, end_col, stop_row, buf.data(), 0);
    markup_set_sink(nullptr);
    if (s.bytes > len) std::abort();

    int rows = 0;
    char colour = 0;
    const char* at = markup_measure(col0, row0, end_col, stop_row, buf.data(), &rows, &colour);
    if (at && (at < buf.data() || at > buf.data() + len)) std::abort();
    if ((at != nullptr) != stopped) std::abort();
    if (colour < '0' || colour > '7' || rows < 1) std::abort();

    std::vector<char> cut = buf;
    markup_truncate_rows(col0, row0, end_col, stop_row, cut.data());
    const size_t cut_len = std::strlen(cut.data());
    if (cut_len > len || std::memcmp(cut.data(), buf.data(), cut_len) != 0) std::abort();
    if (at && cut_len != static_cast<size_t>(at - buf.data())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int col0 = data[0] % 24;
    const int row0 = data[1] % 8;
    const int end_col = data[2] % 40;
    const int stop_row = static_cast<int>(data[3] % 12) - 1;
    std::string bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    // The text as it stands, up to its first terminator.
    run(col0, row0, end_col, stop_row, bytes.substr(0, bytes.find('\0')));
    // A carried name: at most 63 bytes of its 64-byte field, inside a line
    // of an item window.
    std::string name = bytes.substr(0, 63);
    name = name.substr(0, name.find('\0'));
    const std::string line = "@7#\x82" + name + "$5@2?(" + name + ")";
    run(col0, row0, end_col, stop_row, line);
    return 0;
}
