/*
 * Draws the status panel from the player's current values each frame: points, gold, experience,
 * bars, the job countdown and the replay sign. Messages draw nothing; they only set the popup's
 * timer and value in the task's record, and the update shows the popup while the timer runs.
 * Numbers are split into digit places first, with -1 for a blank. The bars are cut to length by
 * the clip rectangle, which has to be reset before anything further right is drawn.
 */
#include "screen/status_bar.h"

#include <cstdlib>

#include "data/task_registry.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"
#include "screen/map_view.h"

namespace {

constexpr int graphic_status_back = 1832;  // cg/status2.tga
constexpr int graphic_bar_back = 1826;     // cg/status1.bmp: back, HP, MP
constexpr int graphic_satiety = 1829;      // cg/status5.bmp: back, normal, trap search
constexpr int graphic_job_icon = 1790;     // cg/item.bmp cell 2, the magic circle
constexpr int graphic_replay_sign = 2333;
constexpr int bar_clip_bottom = 448;
constexpr int dungeon_no_jobs = 10;  // its altars stand on floor 1 only

int handle_of(int graphic_id) {
    return graphic_id >= 0 && graphic_id < graphic_count ? graphic_table[graphic_id] : -1;
}

void put(int x, int y, int graphic_id) { plat::draw_picture(x, y, handle_of(graphic_id), true); }

void draw_three(int value, int x, int y) {
    int places[3];
    // Blank places keep their 16-pixel slot, so the number stays aligned to the right.
    three_digit_places(value, places);
    for (int i = 0; i < 3; ++i)
        if (places[i] >= 0) put(x + 16 * i, y, num_digit(0, places[i]));
}

// Returns the x of the first drawn digit.
int draw_eight(int value, int y, int colour) {
    int places[8];
    // The last digit is at x = 582 whatever the length. For 250, first is 5 and the digits stand
    // at 550, 566 and 582; the result 550 lets the caller put a sign in front.
    const int first = eight_digit_places(value, places);
    for (int i = first; i < 8; ++i) put(470 + 16 * i, y, num_digit(colour, places[i]));
    return 470 + 16 * first;
}

// The picture is drawn whole and the clip cuts it at x + length. The clip stays set on return, so
// the caller resets it after the last bar. A length of zero or less leaves the earlier clip alone.
void draw_bar(int graphic_id, int x, int y, int length) {
    if (length <= 0) return;
    plat::set_clip(0, 0, x + length, bar_clip_bottom);
    plat::draw_picture(x, y, handle_of(graphic_id), false);
}

// A new popup replaces the one showing and restarts its time. A message without a value shows 0.
void status_message(tas_msg* m) {
    status_record* r = tas_rec<status_record>(m->target);
    if (m->type == msg_exp_popup) {
        const int32_t* value = tas_msg_as<int32_t>(m);
        r->popup_timer = exp_popup_time;
        r->popup_value = value ? *value : 0;
    } else if (m->type == msg_exp_popup_hide) {
        r->popup_timer = 0;
    }
}

void status_update(tas_task* t) {
    status_record* r = tas_rec<status_record>(t);
    const player_ext* pe = chara_pext(player);
    if (!pe) return;
    const chara* p = player;

    // The panel picture stands two pixels down; nothing of the map may show
    // in the rows above it.
    plat::draw_box(0, 0, 640, 2, plat::rgb(0, 0, 0), true);
    put(0, 2, graphic_status_back);
    draw_three(p->hp, 55, 6);
    draw_three(p->mp, 55, 25);
    draw_three(p->max_hp, 122, 6);
    draw_three(p->max_mp, 122, 25);

    draw_eight(pe->gold, 6, 0);
    put(600, 6, num_gold_sign);
    put(616, 6, num_gold_sign + 1);
    // The colour picks a row of digits and the matching sign; a value outside 0 to 3 falls back to
    // row 0.
    const int colour = p->colour >= 0 && p->colour <= 3 ? p->colour : 0;
    draw_eight(pe->exp, 25, colour);
    put(600, 25, num_exp_sign(colour));
    put(616, 25, num_exp_sign(colour) + 1);

    if (r->popup_timer > 0) {
        // The timer falls before the popup is drawn, so it still shows on the frame where the
        // timer runs out.
        r->popup_timer -= frame_step;
        const int v = r->popup_value;
        // The digits carry no sign of their own, so it goes one slot left of the first: -250 puts
        // the minus at 534. Zero counts as a gain and gets a plus.
        const int x = draw_eight(v < 0 ? -v : v, 44, 0);
        put(x - 16, 44, v >= 0 ? num_plus : num_minus);
        put(600, 44, num_exp_sign(0));
        put(616, 44, num_exp_sign(0) + 1);
    }

    // Satiety and the two bars, one pixel a point.
    plat::set_clip(0, 0, 290, bar_clip_bottom);
    put(190, 21, graphic_satiety);
    if (pe->satiety > 0) {
        plat::set_clip(0, 0, 190 + pe->satiety, bar_clip_bottom);
        put(190, 21, graphic_satiety + (pe->trap_search ? 2 : 1));
    }
    // The maximum is drawn first as the back and the current value over it, so the part of the
    // back left visible is what is missing.
    draw_bar(graphic_bar_back, 190, 9, p->max_hp);
    draw_bar(graphic_bar_back, 190, 27, p->max_mp);
    draw_bar(graphic_bar_back + 1, 190, 9, p->hp);
    draw_bar(graphic_bar_back + 2, 190, 27, p->mp);
    // The pictures below stand at x = 520 and beyond, outside the bars' clip, and would not show
    // without this.
    clip_reset();

    plat::draw_stretched(580, 62, 612, 94, handle_of(graphic_job_icon), true);
    if (current_run.dungeon_no == dungeon_no_jobs) {
        put(612, 76, num_minus);
    } else {
        // Counts down three floors from job_floor: with job_floor 5 on floor 6, 2 is shown. It
        // stops at 0 and only the last digit is drawn.
        int left = pe->job_floor + 3 - floor_no;
        if (left < 0) left = 0;
        put(612, 76, num_digit(0, left % 10));
    }

    if (current_run.replay_state == 1) {
        // The pulse climbs to 256 and falls again: at 300 the strength is 512 - 300 = 212. A full
        // cycle takes 128 updates, or 32 in fast replay.
        r->pulse += current_run.replay_fast ? 16 : 4;
        if (r->pulse >= 512) r->pulse = 0;
        plat::set_blend(plat::blend_add, r->pulse < 256 ? r->pulse : 512 - r->pulse);
        put(520, 310, graphic_replay_sign);
        // The additive blend would otherwise carry over to later drawing.
        plat::set_blend(plat::blend_none, 0);
    }
}

}  // namespace

// Only the last three digits count: 1234 gives 2, 3, 4. A zero between digits is kept, so 105
// gives 1, 0, 5, while 5 gives -1, -1, 5. Negative values count as 0.
void three_digit_places(int value, int out[3]) {
    if (value < 0) value = 0;
    value %= 1000;
    const int h = value / 100, t = value / 10 % 10, u = value % 10;
    out[0] = h != 0 ? h : -1;
    out[1] = t != 0 || h != 0 ? t : -1;
    out[2] = u;
}

int eight_digit_places(int value, int out[8]) {
    if (value < 0) value = 0;
    value %= 100000000;
    for (int i = 7; i >= 0; --i) {
        out[i] = value % 10;
        value /= 10;
    }
    // Stops at the last place, so 0 still yields one digit and first is at most 7.
    int first = 0;
    while (first < 7 && out[first] == 0) out[first++] = -1;
    return first;
}

const tas_class tas_scr_status = {kind_status, nullptr, status_update, nullptr, status_message, "tas_scr_status",
                                  sizeof(status_record)};
YP_REGISTER_CLASS(tas_scr_status);
