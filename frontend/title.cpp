/*
 * Runs the title menu, the dungeon select and the character select as controllers nested one under
 * the other. All three share one title_data record, owned by the title task; the lower controllers
 * and the drawing tasks hold only a pointer to it. Each controller changes the record on input
 * messages, and its drawing task reads it every update. Opening a screen pauses the one above,
 * which kills the child and resumes when the child reports that it closed. A start message climbs
 * the same chain: the character is stored first, then the dungeon number and its try count, and
 * last the title begins the replay log and tells its own parent.
 */
#include "frontend/title.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/anim_table.h"
#include "data/dungeon_def.h"
#include "data/task_registry.h"
#include "dungeon/commands/settings_screen.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/sound.h"
#include "frontend/database.h"
#include "frontend/replay_files.h"
#include "frontend/nowdata.h"
#include "frontend/replay_log.h"
#include "frontend/score.h"
#include "frontend/selectinput.h"
#include "platform/platform.h"

namespace {

constexpr int grey = 140;

struct chara_pictures {
    const char* portrait;
    const char* plate;
};
// Indexed by chara_cursor, the number that becomes current_run.chara_type, so the order must match
// the characters' numbers. The first three are the ones story mode offers.
constexpr chara_pictures chara_pics[6] = {
    {"cg/sigir_sel.bmp", "cg/sigir_txt.bmp"}, {"cg/fio_sel.bmp", "cg/fio_txt.bmp"},
    {"cg/eol_sel.bmp", "cg/eol_txt.bmp"},     {"cg/sira_sel.bmp", "cg/sira_txt.bmp"},
    {"cg/urz_sel.bmp", "cg/urz_txt.bmp"},     {"cg/isa_sel.bmp", "cg/isa_txt.bmp"},
};


// A name picture_id does not know draws nothing. cell counts on from the picture's first graphic
// and must stay within that picture's own cells.
void draw_pic(const char* file, int x, int y, bool trans, int cell = 0) {
    int id = picture_id(file);
    if (id < 0) return;
    plat::draw_picture(x, y, graphic_table[id + cell], trans);
}

void draw_string(int x, int y, const char* s, int level, int font) {
    plat::draw_text(x, y, s, -1, plat::rgb(level, level, level), font);
}

// The remainder of a negative number is negative in C++, so 64 is added before a second remainder:
// -3 gives 61, and 64 gives 0.
int wrap64(int v) { return ((v % 64) + 64) % 64; }

// A message without a direction blob reads as 0, 0, which leaves the cursors of all three screens
// where they are.
void dir_blob(const tas_msg* m, int* dx, int* dy) {
    const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
    *dx = d ? d->dx : 0;
    *dy = d ? d->dy : 0;
}

// The blob is the pointer itself, not the record: &d with the size of a pointer. title_record
// undoes this step, and the title task must outlive every task made here.
void create_with_record(tas_task* parent, const tas_class* cls, title_data* d) {
    tas_create(parent, cls, tas_state_active, &d, sizeof d);
}

// ---- the title ----

void title_create(tas_task* t) {
    title_data* d = tas_rec<title_data>(t);
    d->prev_chara = title_no_chara;
    music_play(music_none);
    current_run.replay_state = 0;
    d->cursor = title_story;
    // Continue is offered, and preselected, only when the file opens and its summary reads back
    // with 0. Otherwise the cursor stays on story.
    if (FILE* f = std::fopen(nowdata_path, "rb")) {
        std::fclose(f);
        if (nowdata_read_summary(d->summary1, d->summary2) == 0) {
            d->cursor = title_continue;
            d->save_exists = 1;
        }
    }
    create_with_record(t, &tas_scr_title_put, d);
    // Kept in the record so that title_open can pause the input alone while the title goes on
    // being drawn.
    d->select_input = selectinput_start(t);
}

void title_open(tas_task* t, title_data* d) {
    switch (d->cursor) {
    case title_continue:
        current_run.rules_version = 2;
        replay_begin(2, nullptr);
        tas_send(t, t->parent, msg_continue_game, nullptr, 0);
        break;
    case title_story:
    case title_extra:
        // Story and extra share one dungeon select. mode is also the table offset: a dungeon's
        // number is the cursor plus 7 times mode.
        d->mode = d->cursor == title_extra ? 1 : 0;
        tas_pause(t);
        create_with_record(t, &tas_ctr_extra_select, d);
        break;
    case title_replay:
    case title_settings: {
        const tas_class* c = d->cursor == title_replay ? &tas_ctr_replayload_control : &tas_ctr_systemsetting;
        // Only the input pauses: the title stays drawn beneath.
        tas_pause(d->select_input);
        tas_create(t, c, tas_state_active, nullptr, 0);
        break;
    }
    case title_database: {
        tas_pause(t);
        tas_create(t, &tas_ctr_database_control, tas_state_active, nullptr, 0);
        break;
    }
    default:
        game_quit();
    }
}

void title_message(tas_msg* m) {
    tas_task* t = m->target;
    title_data* d = title_record(t);
    if (!d) return;
    switch (m->type) {
    case msg_ui_ok:
        title_open(t, d);
        break;
    // Cancel only moves the cursor to quit; it takes a decide there to leave the game.
    case msg_ui_cancel:
        d->cursor = title_quit;
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat: {
        int dx, dy;
        dir_blob(m, &dx, &dy);
        d->cursor = title_cursor_move(d->cursor, dy, m->type == msg_ui_dir_repeat, d->save_exists != 0);
        break;
    }
    // Only the input was paused for this screen, so only the input is resumed. The
    // msg_screen_closed case resumes the whole title instead.
    case msg_closed_no_turn:  // the settings screen closed
        tas_kill(m->sender);
        tas_resume(d->select_input);
        break;
    case msg_screen_closed:
        tas_kill(m->sender);
        tas_resume(t);
        break;
    // By now the lower screens have stored the character and the dungeon. A new game deletes the
    // suspended one, so continue is gone from here on; backing out of the selects before this
    // point leaves the file alone.
    case msg_start_game:
        tas_kill(m->sender);
        current_run.rules_version = 2;
        std::remove(nowdata_path);
        replay_begin(2, nullptr);
        tas_send(t, t->parent, msg_start_game, nullptr, 0);
        break;
    // A replay start skips the steps of a new game: the suspended file stays, no new log is begun
    // and rules_version is not set here.
    case msg_replay_chosen:
        tas_kill(m->sender);
        tas_send(t, t->parent, msg_start_game, nullptr, 0);
        break;
    default:
        break;
    }
}

void title_put_update(tas_task* t) {
    const title_data* d = title_record(t);
    if (!d) return;
    draw_pic("cg/title_back.bmp", 0, 0, false);
    fx_blend(plat::blend_add, 255);
    draw_pic("cg/title_logo.bmp", 0, 0, true);
    draw_pic("cg/copyright.bmp", 0, 440, true);
    draw_string(520, 102, "Ver1.03", 255, interface_font);
    // The item number gives both the row and the picture file, so the menu's numbering must match
    // the title_txt files. Without a save, item 0 is left out but the others keep their rows: item
    // 1 stays at 205 + 35 = 240.
    for (int item = d->save_exists ? 0 : 1; item <= title_quit; ++item) {
        if (!database_open && item == title_database) continue;
        int y = 205 + 35 * item;
        // Items after the hidden database row move up by one row to close its gap.
        if (!database_open && item > title_database) y -= 35;
        int level = item == d->cursor ? 255 : grey;
        // The cursor's highlight is the menu itself, not a drawing effect,
        // so it shows with the effects setting off too.
        plat::set_tint(level, level, level);
        char file[32];
        std::snprintf(file, sizeof file, "cg/title_txt%d.bmp", item);
        draw_pic(file, 60, y, true);
    }
    // The tint stays in force until it is set again, so the last item's level must not carry over
    // to what is drawn next.
    plat::set_tint(255, 255, 255);
    if (d->cursor == title_continue) {
        draw_string(340, 410, d->summary1, 255, interface_font);
        draw_string(340, 430, d->summary2, 255, interface_font);
    }
    fx_blend(plat::blend_none, 0);
    plat::set_tint(255, 255, 255);
}

// ---- the dungeon select ----

void extra_select_create(tas_task* t) {
    title_data* d = title_record(t);
    if (!d) return;
    d->dungeon_cursor = 0;
    create_with_record(t, &tas_scr_extra_put, d);
    selectinput_start(t);
}

void extra_select_message(tas_msg* m) {
    tas_task* t = m->target;
    title_data* d = title_record(t);
    if (!d) return;
    switch (m->type) {
    case msg_ui_ok:
        tas_pause(t);
        create_with_record(t, &tas_ctr_chara_select, d);
        break;
    case msg_ui_cancel:
        // The screen does not remove itself; the parent kills the sender and resumes.
        tas_send(t, t->parent, msg_screen_closed, nullptr, 0);
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat: {
        int dx, dy;
        dir_blob(m, &dx, &dy);
        d->dungeon_cursor = dungeon_cursor_move(d->dungeon_cursor, dy, m->type == msg_ui_dir_repeat, d->mode);
        // Only a fresh press to the left opens the top ten, so holding the key does not open it
        // again. The cursor has already moved, so a diagonal press shows the table of the new row.
        if (m->type == msg_ui_dir && dx == -1) {
            int dungeon = d->dungeon_cursor + 7 * d->mode;
            tas_pause(t);
            tas_create(t, &tas_ctr_putscoreall_title_control, tas_state_active, &dungeon, sizeof dungeon);
        }
        break;
    }
    // Serves both children, the character select and the top ten, since each was opened after
    // pausing this task.
    case msg_screen_closed:
        tas_kill(m->sender);
        tas_resume(t);
        break;
    case msg_start_game:
        // The second row after the top one in extra mode is 2 + 7 = 9. The try is counted as the
        // run starts, whatever its end; continued games and replays do not pass through here.
        current_run.dungeon_no = d->dungeon_cursor + 7 * d->mode;
        dungeon_tries[current_run.dungeon_no] += 1;
        tas_kill(m->sender);
        tas_send(t, t->parent, msg_start_game, nullptr, 0);
        break;
    default:
        break;
    }
}

void extra_put_create(tas_task* t) {
    if (title_data* d = title_record(t)) {
        d->anim_frame = 0;
        d->anim_time = 0;
    }
}

void extra_put_update(tas_task* t) {
    const title_data* d = title_record(t);
    if (!d) return;
    draw_pic(d->mode ? "cg/extra_back.bmp" : "cg/story_back.bmp", 0, 0, false);
    fx_blend(plat::blend_add, 255);
    draw_pic(d->mode ? "cg/extra_txt.bmp" : "cg/story_text.bmp", 0, 20, true);
    draw_pic("cg/left_score_text.bmp", 0, 20, true);
    fx_blend(plat::blend_none, 0);
    const int rows = dungeon_select_rows(d->mode);
    // Rows start at y 90 and stand 35 apart, so the seventh is at 300, clear of the description
    // that begins at 368.
    for (int i = 0; i < rows; ++i)
        draw_string(50, 90 + 35 * i, dungeon_def_table[i + 7 * d->mode].name, i == d->dungeon_cursor ? 255 : grey,
                    text_font);
    const int dn = d->dungeon_cursor + 7 * d->mode;
    if (!dungeon_no_valid(dn)) return;
    const dungeon_def& row = dungeon_def_table[dn];
    for (int i = 0; i < 3; ++i) draw_string(48, 368 + 32 * i, row.description[i], 255, text_font);
    char line[64];
    std::snprintf(line, sizeof line, "最終階層　：%d", row.last_floor);
    draw_string(370, 150, line, 255, text_font);
    std::snprintf(line, sizeof line, "挑戦回数　：%d", dungeon_tries[dn]);
    draw_string(370, 182, line, 255, text_font);
    std::snprintf(line, sizeof line, "クリア回数：%d", dungeon_clears[dn]);
    draw_string(370, 214, line, 255, text_font);
    limited_clear_signs(dn, line, sizeof line);
    draw_string(404, 266, line, 255, interface_font);
}

// ---- the character select ----

void chara_select_create(tas_task* t) {
    title_data* d = title_record(t);
    if (!d) return;
    d->chara_cursor = 0;
    create_with_record(t, &tas_scr_chara_put, d);
    selectinput_start(t);
}

void chara_select_message(tas_msg* m) {
    tas_task* t = m->target;
    title_data* d = title_record(t);
    if (!d) return;
    switch (m->type) {
    case msg_ui_ok:
        current_run.chara_type = d->chara_cursor;
        tas_send(t, t->parent, msg_start_game, nullptr, 0);
        break;
    case msg_ui_cancel:
        tas_send(t, t->parent, msg_screen_closed, nullptr, 0);
        break;
    // Only fresh presses count here: msg_ui_dir_repeat falls to the default case, so a held key
    // does not run through the characters.
    case msg_ui_dir: {
        int dx, dy;
        dir_blob(m, &dx, &dy);
        // A purely vertical press must not restart the fade.
        if (dx == 0) break;
        // The old character is noted before the cursor changes, because chara_put_update slides it
        // out while the new one comes in. The cursor wraps at both ends: in story mode right from
        // 2 gives 0, and left from 0 gives 2.
        d->prev_chara = d->chara_cursor;
        d->fade = 255;
        const int highest = chara_select_highest(d->mode);
        int c = d->chara_cursor + dx;
        if (c < 0) c = highest;
        if (c > highest) c = 0;
        d->chara_cursor = c;
        break;
    }
    default:
        break;
    }
}

// A full fade with no previous character lets the first portrait slide in alone.
void chara_put_create(tas_task* t) {
    title_data* d = title_record(t);
    if (!d) return;
    d->scroll_x = 0;
    d->scroll_y = 0;
    d->walk_dir = cosmetic_rnd(0, 7);
    d->walk_time = cosmetic_rnd(100, 200);
    d->anim_frame = 0;
    d->anim_time = 0;
    d->fade = 255;
    d->prev_chara = title_no_chara;
}

// The background's scroll per walk direction; the character walks against it.
constexpr int walk_scroll[8][2] = {{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {-1, 0}, {1, 1}, {0, 1}, {-1, 1}};

void chara_put_update(tas_task* t) {
    title_data* d = title_record(t);
    if (!d) return;
    const int chara = std::clamp(d->chara_cursor, 0, 5);
    // The wrap length equals the 64-pixel tile, so the jump from 63 to 0 cannot be seen.
    d->scroll_x = wrap64(d->scroll_x + walk_scroll[d->walk_dir & 7][0] * frame_step);
    d->scroll_y = wrap64(d->scroll_y + walk_scroll[d->walk_dir & 7][1] * frame_step);

    plat::set_clip(0, 124, 640, 336);
    const int floor_tile = picture_id("cg/mapchip.bmp");
    if (floor_tile >= 0) {
        // With the scroll between 0 and 63 the first column starts at -64 to -1 and the first row
        // at 60 to 123, so no gap opens at the left edge or at the clip's top of 124.
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 5; ++j)
                plat::draw_picture(d->scroll_x - 64 + 64 * i, d->scroll_y + 60 + 64 * j, graphic_table[floor_tile + 4],
                                   false);
    }
    plat::reset_clip();

    const int dir = d->walk_dir & 7;
    // Each character has 36 animation numbers. Directions run like a 3 by 3 grid without its
    // centre, and the table keeps a place for the centre, so directions above 3 shift by one:
    // character 2 facing 5 uses 72 + 6 = 78.
    const int g = anim_frame(36 * chara + (dir > 3 ? dir + 1 : dir), &d->anim_frame, &d->anim_time);
    if (g >= 0 && g < graphic_count) plat::draw_picture(120, 162, graphic_table[g], true);

    d->walk_time -= frame_step;
    if (d->walk_time < 0) {
        d->walk_dir = cosmetic_rnd(0, 7);
        d->walk_time = cosmetic_rnd(100, 200);
    }

    // One copy of the fade drives both portraits. At 255 the old one stands at 2 x 70 = 140, the
    // resting place, and the new one at 650, beyond the right edge; as the fade falls the old one
    // moves right and darkens while the new one moves left to 140 and brightens.
    const int fade = d->fade;
    if (fade > 0 && d->prev_chara >= 0 && d->prev_chara < title_no_chara) {
        fx_bright(fade, fade, fade);
        draw_pic(chara_pics[d->prev_chara].portrait, 2 * (325 - fade), 0, true);
    }
    fx_bright(255 - fade, 255 - fade, 255 - fade);
    draw_pic(chara_pics[chara].portrait, 2 * fade + 140, 0, true);
    // Falls by 16 per frame unit and stops at 0, so a change takes 16 steps when frame_step is 1.
    d->fade = std::max(0, fade - 16 * frame_step);

    // The heading and the plate stay at full brightness through the fade.
    fx_bright(255, 255, 255);
    draw_pic("cg/chselect_txt.bmp", 0, 20, true);
    draw_pic(chara_pics[chara].plate, 0, 280, true);
}

}  // namespace

// The only class here with a record size, as it owns the title_data; the others are handed a
// pointer to it as their blob.
const tas_class tas_ctr_title = {kind_controller, title_create, nullptr, nullptr, title_message, "tas_ctr_title",
                                 sizeof(title_data)};
const tas_class tas_scr_title_put = {kind_backdrop, nullptr, title_put_update, nullptr, nullptr, "tas_scr_title_put"};
const tas_class tas_ctr_extra_select = {kind_controller, extra_select_create, nullptr, nullptr, extra_select_message,
                                        "tas_ctr_extra_select"};
const tas_class tas_scr_extra_put = {kind_backdrop, extra_put_create, extra_put_update, nullptr, nullptr, "tas_scr_extra_put"};
const tas_class tas_ctr_chara_select = {kind_controller, chara_select_create, nullptr, nullptr, chara_select_message,
                                        "tas_ctr_chara_select"};
const tas_class tas_scr_chara_put = {kind_backdrop, chara_put_create, chara_put_update, nullptr, nullptr, "tas_scr_chara_put"};
YP_REGISTER_CLASS(tas_ctr_title);
YP_REGISTER_CLASS(tas_scr_title_put);
YP_REGISTER_CLASS(tas_ctr_extra_select);
YP_REGISTER_CLASS(tas_scr_extra_put);
YP_REGISTER_CLASS(tas_ctr_chara_select);
YP_REGISTER_CLASS(tas_scr_chara_put);

// The title task's data is the record itself, while the other tasks' data is a pointer to it, so
// the class decides how to read it. Pass only the title task or one made by create_with_record; a
// task without data gives null, and the callers then do nothing.
title_data* title_record(tas_task* t) {
    if (!t || !t->data) return nullptr;
    if (t->cls == &tas_ctr_title) return tas_rec<title_data>(t);
    return *tas_rec<title_data*>(t);
}

// A fresh press wraps at the ends, a held key stops there. Locked items are stepped over by a
// second move in the same direction, after the end check, so a locked item must not be first or
// last in the menu.
int title_cursor_move(int cursor, int dy, bool repeat, bool save_exists) {
    if (dy == 0) return cursor;
    const int lowest = save_exists ? title_continue : title_story;
    int c = cursor + dy;
    if (c < lowest) c = repeat ? lowest : title_quit;
    else if (c > title_quit) c = repeat ? title_quit : lowest;
    if (c == title_extra && story_progress < 7) c += dy;
    if (c == title_database && !database_open) c += dy;
    return c;
}

// Wraps on a press and stops on a repeat, like the title's cursor. highest must stay one below
// dungeon_select_rows: story_progress 3 gives highest 3 and four rows.
int dungeon_cursor_move(int cursor, int dy, bool repeat, int mode) {
    const int highest = mode ? 6 : std::clamp(story_progress, 0, 6);
    int c = cursor + dy;
    if (c < 0) c = repeat ? 0 : highest;
    else if (c > highest) c = repeat ? highest : 0;
    return c;
}

int chara_select_highest(int mode) { return mode ? 5 : 2; }

int dungeon_select_rows(int mode) { return mode ? 7 : std::clamp(story_progress + 1, 1, 7); }

// A flag without a clear leaves two spaces, so each sign keeps its column. An invalid dungeon
// gives an empty string.
void limited_clear_signs(int dungeon, char* out, int out_size) {
    static const char* const signs[9] = {"草", "肉", "パ", "矢", "マ", "巻", "杖", "指", "ス"};
    if (out_size <= 0) return;
    out[0] = 0;
    if (!dungeon_no_valid(dungeon)) return;
    int n = 0;
    for (int i = 0; i < 9; ++i) {
        const char* s = dungeon_flag_clears[dungeon][i] != 0 ? signs[i] : "  ";
        // snprintf returns the length it wanted to write, so n can reach or pass out_size when the
        // text is cut; the loop then ends, with the text still terminated.
        n += std::snprintf(out + n, n < out_size ? out_size - n : 0, "%s", s);
        if (n >= out_size) break;
    }
}

// Compares the whole name exactly and returns the first match, or -1, which callers must test
// before indexing graphic_table.
int picture_id(const char* file) {
    for (const picture_step& p : picture_steps)
        if (std::strcmp(p.file, file) == 0) return p.first_id;
    return -1;
}
