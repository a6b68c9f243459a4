#include "data/anim_table.h"

#include "data/anim_rows_sprites.h"

#include "engine/shell.h"
#include "platform/platform.h"

namespace {

using table = anim_entry[anim_row_count][anim_row_entries];

struct table_box {
    table rows;
};

constexpr void set_frames(table_box& t, int row, const anim_entry* frames, int n) {
    for (int k = 0; k < n; ++k) t.rows[row][k] = frames[k];
}

constexpr void set_still(table_box& t, int row, int graphic) {
    t.rows[row][0] = {graphic, 1000};
    t.rows[row][1] = {anim_end, 0};
}

// cg/item.bmp: the stairs, the job altar and the companion item in cells 0
// to 3, the category icons 0-5 in cells 4-9 and 6-11 in cells 19-24 (the
// flying arrows hold 10-18); the rows run in their own order (320 coin,
// 321 scroll, ...).
constexpr int item_sheet = 1788;
constexpr int item_row_cell[14] = {
    19 + 3,  // 320 coin
    4 + 4,   // 321 scroll
    4 + 5,   // 322 arrow
    4 + 0,   // 323 staff
    4 + 3,   // 324 grass
    19 + 2,  // 325 bread
    4 + 2,   // 326 magic stone
    4 + 1,   // 327 ring
    19 + 0,  // 328 meat
    19 + 1,  // 329 mana
    19 + 4,  // 330 orb
    0,       // 331 stairs (item 211)
    1,       // 332 stairs (item 212)
    2,       // 333 job altar
};
constexpr int companion_item_cell = 3;
constexpr int trap_sheet = 1816;
constexpr int window_object_sheet = 2198;
constexpr int window_title_sheet = 2247;

constexpr table_box build() {
    table_box t{};
    for (int r = 0; r < anim_row_count; ++r)
        for (int k = 0; k < anim_row_entries; ++k) t.rows[r][k] = {anim_end, 0};

    anim_sprite_rows::add_sprite_rows(t.rows);

    for (int k = 0; k < 14; ++k) set_still(t, anim_item_first + k, item_sheet + item_row_cell[k]);
    set_still(t, anim_companion_item, item_sheet + companion_item_cell);

    for (int k = 0; k < 10; ++k) set_still(t, anim_trap_first + k, trap_sheet + k);

    const anim_entry blink[] = {{window_object_sheet, 300}, {window_object_sheet + 1, 300}};
    set_frames(t, anim_blink_mark, blink, 2);

    for (int a = 0; a < 2; ++a) {
        anim_entry large[8] = {};
        for (int k = 0; k < 8; ++k) large[k] = {window_title_sheet + 8 * a + k, 50};
        set_frames(t, anim_arrow_large_a + a, large, 8);
    }
    // Forward then back over four cells: 0 1 2 3 2 1.
    for (int a = 0; a < 2; ++a) {
        const int first = window_title_sheet + 16 + 4 * a;
        const int order[6] = {0, 1, 2, 3, 2, 1};
        anim_entry small[6] = {};
        for (int k = 0; k < 6; ++k) small[k] = {first + order[k], 50};
        set_frames(t, anim_arrow_small_a + a, small, 6);
    }
    return t;
}

constexpr table_box built = build();

// Every row must end within its eleven entries, or anim_frame would run off it.
constexpr bool rows_end_in_place() {
    for (int r = 0; r < anim_row_count; ++r) {
        bool ended = false;
        for (int k = 0; k < anim_row_entries; ++k)
            if (built.rows[r][k].graphic == anim_end) ended = true;
        if (!ended) return false;
    }
    return true;
}
static_assert(rows_end_in_place());

}  // namespace

const anim_entry (&anim_row)[anim_row_count][anim_row_entries] = built.rows;

int anim_frame_count(int row) {
    if (row < 0 || row >= anim_row_count) return 0;
    int n = 0;
    while (n < anim_row_entries && anim_row[row][n].graphic != anim_end) ++n;
    // A row that never ends would have eleven frames; only ten are allowed.
    return n < anim_row_entries ? n : anim_row_entries - 1;
}

int anim_first_graphic(int row) { return anim_frame_count(row) > 0 ? anim_row[row][0].graphic : -1; }

int anim_frame_at(int row, int32_t* frame, int32_t* time, uint32_t now_ms, bool fast) {
    const int n = anim_frame_count(row);
    if (n == 0 || !frame || !time) return -1;
    if (*frame < 0 || *frame >= n) *frame = 0;
    uint32_t duration = static_cast<uint32_t>(anim_row[row][*frame].ms);
    if (fast) duration /= 8;
    // The clock wraps as unsigned 32-bit; the difference stays right across it.
    if (now_ms - static_cast<uint32_t>(*time) > duration) {
        *frame += 1;
        if (*frame >= n) *frame = 0;
        *time = static_cast<int32_t>(now_ms);
    }
    return anim_row[row][*frame].graphic;
}

int anim_frame(int row, int32_t* frame, int32_t* time) {
    return anim_frame_at(row, frame, time, plat::ticks_ms(), fast_move_flag != 0);
}
