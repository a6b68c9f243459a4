/*
 * Shows the monsters, items and events met so far, one entry at a time, and replays events already
 * seen. The control task owns a database_state with the page and a separate entry number for each
 * page; the drawing task, its child, holds a pointer to that state and redraws from it each frame.
 * Direction messages change the page or the number, and a new number makes look_up refresh the
 * cached table rows. Whether an entry is met comes from kill_count, item_seen and event_seen, and
 * an unmet one shows its number but no details. During a replay the screen stays paused until
 * msg_scene_end arrives.
 */
#include "frontend/database.h"

#include <cstdio>
#include <cstring>

#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/task_registry.h"
#include "dungeon/turn/floor_start.h"
#include "dungeon/world/chara.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/selectinput.h"
#include "frontend/event_player.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "screen/markup.h"

namespace {

// Each factor below has to be 100 divided by the total here, so the two change together. The item
// factor 0.5494505 is 100 / 182: 91 met items then read as 50.0 percent.
constexpr int last_number[db_page_count] = {db_monster_numbers, db_item_numbers, db_event_numbers};
// Percent per met entry of each page.
constexpr double completion_factor[db_page_count] = {0.7142857142857143, 0.5494505494505495, 1.9230769230769231};

constexpr const char* page_titles[db_page_count] = {"モンスターデータ", "アイテムデータ", "イベントデータ"};
constexpr const char* number_labels[db_page_count] = {"モンスターＮＯ．", "アイテムＮＯ．", "イベントＮＯ．"};
constexpr int number_label_x[db_page_count] = {36, 44, 44};
constexpr char unmet_text[] = "？？？？？？？？";

// The icon row of each item category (the coin's, a scroll's, ...); the
// special objects have none.
constexpr int category_icon_row[cat_orb + 1] = {323, 327, 326, 324, 321, 322, 328, 329, 325, 320, 330};

// Cells of cg/enemy_level.bmp and cg/ability.bmp.
constexpr int level_star = 10;
constexpr int level_unique_first = 12;  // four cells spelling a den owner's mark
constexpr int badge_none = 0, badge_stacking = 1, badge_single = 2;

constexpr int music_silence = music_none;

// Made for single steps: one past the last number gives 1, and 0 gives the last number. A larger
// overshoot is not carried over.
int wrap_number(int n, int page) {
    if (n > last_number[page]) return 1;
    if (n < 1) return last_number[page];
    return n;
}

const plat::Color white = plat::rgb(255, 255, 255);

void draw_white(int x, int y, const char* s, int font) { plat::draw_text(x, y, s, -1, white, font); }

int width_of(const char* s, int font) { return plat::text_width(s, -1, font); }

// A cell of a picture sheet loaded from file, by its cell number.
void draw_cell(const char* file, int cell, int x, int y) {
    const int id = picture_id(file);
    // Cells count from the sheet's first graphic, so the sum is checked against the table as well
    // as the sheet's own number.
    if (id < 0 || id + cell >= graphic_count) return;
    plat::draw_picture(x, y, graphic_table[id + cell], true);
}

void draw_graphic(int id, int x, int y) {
    if (id >= 0 && id < graphic_count) plat::draw_picture(x, y, graphic_table[id], true);
}

// The ability badge (a one-level ability has a badge of its own) with the
// ability's tag over it.
void draw_ability(int ability, int x, int y) {
    const ability_def& a = ability_row(ability);
    draw_cell("cg/ability.bmp", a.max_stack == 1 ? badge_single : badge_stacking, x, y);
    draw_white(x, y, a.tag, text_font);
}

// A number without a table row leaves a null pointer here, which the met checks treat as not met.
void look_up(database_state* s) {
    s->monster = monster_def_by_number(s->number[db_page_monsters]);
    s->item = item_def_nth_listed(s->number[db_page_items]);
    s->event = event_def_nth_listed(s->number[db_page_events]);
}

// Needs the monster that look_up has just stored. The row can be a random choice, so it is made
// when the monster changes and not while drawing, or the colour would change from frame to frame.
void new_sprite(database_state* s) {
    s->sprite_frame = s->sprite_time = 0;
    s->sprite_row = database_sprite_row(s->monster);
}

// ---- replaying an event ----

void play_event(tas_task* t, const event_def* e) {
    // A scene whose file the game folder lacks is refused like one never
    // played; a file that is there must be the event's own.
    const char* path = event_file_path(e->id);
    // Opened only to learn whether the file is there; event_file_load is given the event's id and
    // not this handle.
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        se_play(se_refuse);
        return;
    }
    std::fclose(f);
    if (!event_file_load(e->id)) fatal_exit("イベントファイルが不正です。終了します。");
    // The pause has to come before the player is created: it covers the whole subtree, and the
    // player becomes a child of this task that must stay active.
    tas_pause(t);
    // The script starts after the buffer's first byte. The player is handed its address, so the
    // buffer must keep its contents until the scene ends.
    const char* script = event_file_buf + 1;
    tas_create(t, &tas_ctr_ivent_control, tas_state_active, &script, sizeof script);
}

// ---- tas_ctr_database_control ----

void database_create(tas_task* t) {
    database_state* s = tas_rec<database_state>(t);
    s->page = db_page_monsters;
    s->arrow_frame = s->arrow_time = 0;
    for (int32_t& n : s->number) n = 1;
    look_up(s);
    new_sprite(s);
    // Worked out once on opening, so the percentages stay as they are while the screen is up.
    for (int p = 0; p < db_page_count; ++p) s->completion[p] = database_completion(p);
    // The blob is the address of the control's record. Killing the control kills this child with
    // it, so the drawing does not outlive the state it points to.
    tas_create(t, &tas_scr_database_put, tas_state_active, &s, sizeof s);
    selectinput_start(t);
}

void database_direction(database_state* s, const tas_msg* m) {
    const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
    if (!d) return;
    // A diagonal press does both: the page changes first, and the number step then applies to the
    // new page.
    if (d->dy != 0) {
        se_play(se_select);
        // Adding the page count keeps the sum from going negative: back from page 0 gives (0 - 1 +
        // 3) % 3 = 2.
        s->page = (s->page + (d->dy > 0 ? 1 : -1) + db_page_count) % db_page_count;
    }
    if (d->dx != 0) {
        se_play(se_page);
        const int p = s->page;
        // Other pages keep their numbers, so coming back to a page shows the entry left there.
        s->number[p] = wrap_number(s->number[p] + (d->dx > 0 ? 1 : -1), p);
        look_up(s);
        if (p == db_page_monsters) new_sprite(s);
    }
}

void database_message(tas_msg* m) {
    tas_task* t = m->target;
    database_state* s = tas_rec<database_state>(t);
    switch (m->type) {
    case msg_ui_dir:
    case msg_ui_dir_repeat:
        database_direction(s, m);
        break;
    case msg_ui_ok:
        if (s->page != db_page_events) break;
        if (database_event_met(s->event))
            play_event(t, s->event);
        else
            se_play(se_refuse);
        break;
    case msg_ui_cancel:
        // This only reports the wish to leave; the kill is left to the parent.
        tas_send(t, t->parent, msg_screen_closed, nullptr, 0);
        break;
    // Arrives while this task is still paused, which works because tas_send ignores the state. The
    // player is killed, and the resume wakes this task together with the rest of its paused
    // subtree.
    case msg_scene_end:
        music_play(music_silence);
        // A scene may end faded out: the pages are drawn untinted again.
        fx_bright(255, 255, 255);
        tas_kill(m->sender);
        tas_resume(t);
        break;
    default:
        break;
    }
}

// ---- tas_scr_database_put ----

database_state* put_record(tas_task* t) {
    // The drawing task's record is itself a pointer, followed here to the control's state.
    database_state* const* p = tas_rec<database_state*>(t);
    return p ? *p : nullptr;
}

void draw_centred(const char* s, int y) { draw_white(320 - width_of(s, text_font) / 2, y, s, text_font); }

void draw_monster(database_state* s) {
    const monster_def& m = *s->monster;
    // The sprite and the rank marks move with half the name's width: a 96-pixel name runs from x
    // 272 to 368, with the sprite at 398 and the marks from 408.
    const int w = width_of(m.name, text_font);
    draw_white(320 - w / 2, 142, m.name, text_font);
    draw_graphic(anim_frame(s->sprite_row, &s->sprite_frame, &s->sprite_time), w / 2 + 350, 87);

    const int rank_x = w / 2 + 360;
    // rank_unique selects a fixed mark of four cells. Any other rank is used as a count, so rank 3
    // draws stars at rank_x, rank_x + 8 and rank_x + 16.
    if (m.rank == rank_unique) {
        for (int k = 0; k < 4; ++k) draw_cell("cg/enemy_level.bmp", level_unique_first + k, rank_x + 8 * k, 175);
    } else {
        for (int k = 0; k < m.rank; ++k) draw_cell("cg/enemy_level.bmp", level_star, rank_x + 8 * k, 173);
    }

    char line[128];
    std::snprintf(line, sizeof line, "ＨＰ  %3d  ＭＰ  %3d  EXP%6d", m.max_hp, m.max_mp, m.exp);
    draw_white(72, 182, line, text_font);
    std::snprintf(line, sizeof line, "腕力  %3d  魔力  %3d  器用さ%3d", m.strength, m.magic, m.dexterity);
    draw_white(72, 214, line, text_font);
    // Guard levels are stored from 0 and shown from 1.
    std::snprintf(line, sizeof line, " 防御LV　物:%d　魔:%d　飛:%d", m.guard_phys + 1, m.guard_magic + 1,
                  m.guard_missile + 1);
    draw_white(112, 246, line, text_font);

    db_badge_place places[monster_innate_max];
    const int count = database_innate_places(m, places);
    for (int i = 0; i < count; ++i) draw_ability(places[i].ability, places[i].x, places[i].y);
    if (m.description) draw_markup_text(3, 11, 19, 14, m.description, 0);
}

void draw_item(const item_def& d) {
    const char* name = d.name ? d.name : "";
    const int w = width_of(name, text_font);
    draw_white(320 - w / 2, 142, name, text_font);
    // The category indexes the icon table, so one outside it is drawn without an icon. The icon is
    // stretched to 32 by 32 pixels and ends where the name begins.
    if (d.category >= 0 && d.category <= cat_orb) {
        const int g = anim_first_graphic(category_icon_row[d.category]);
        if (g >= 0 && g < graphic_count) plat::draw_stretched(288 - w / 2, 142, 320 - w / 2, 174, graphic_table[g], true);
    }
    char line[96];
    std::snprintf(line, sizeof line, "基本価格：%dＧ", d.price);
    draw_centred(line, 202);
    draw_centred("合成時付加能力：　　", 262);
    // An invalid ability number is shown like none, which keeps it away from the row lookup in
    // draw_ability.
    if (d.own_ability == ab_none || !ability_field_valid(d.own_ability))
        draw_cell("cg/ability.bmp", badge_none, 416, 262);
    else
        draw_ability(d.own_ability, 416, 262);
    if (d.description) draw_markup_text(2, 10, 19, 14, d.description, 0);
}

void database_put_update(tas_task* t) {
    database_state* s = put_record(t);
    if (!s) return;
    // The page indexes several arrays below, so one out of range falls back to the monsters.
    const int page = s->page >= 0 && s->page < db_page_count ? s->page : db_page_monsters;
    const int id = picture_id("cg/score_back.bmp");
    if (id >= 0) plat::draw_picture(0, 0, graphic_table[id], false);
    // This blend is meant for the heading sheet alone and is set back before the texts are drawn.
    fx_blend(2, 255);
    draw_cell("cg/database_text.bmp", 0, 0, 20);
    fx_blend(0, 0);

    char line[96];
    draw_white(490, 72, page_titles[page], interface_font);
    database_completion_line(s->completion[page], line, sizeof line);
    draw_white(490, 88, line, interface_font);

    const int n = s->number[page];
    std::snprintf(line, sizeof line, "%s", number_labels[page]);
    // Builds three digits with leading zeros. For entry 37 digit_fullwidth is handed 0, 3 and 37,
    // so cutting the quotient down to one digit is left to that function. The length passed to
    // strncat leaves room for the terminator.
    for (int place : {100, 10, 1}) std::strncat(line, digit_fullwidth(n / place), sizeof line - std::strlen(line) - 1);
    draw_white(number_label_x[page], 80, line, interface_font);

    draw_graphic(anim_frame(anim_arrow_small_b, &s->arrow_frame, &s->arrow_time), 0, 72);
    draw_graphic(anim_frame(anim_arrow_small_a, &s->arrow_frame, &s->arrow_time), 224, 72);

    // The met checks also turn down null rows, so the branches they guard may dereference the
    // pointer.
    if (page == db_page_monsters && database_monster_met(s->monster))
        draw_monster(s);
    else if (page == db_page_items && database_item_met(s->item))
        draw_item(*s->item);
    else if (page == db_page_events && database_event_met(s->event))
        draw_centred(s->event->title, 142);
    else
        draw_centred(unmet_text, 142);
}

}  // namespace

// The declared record size makes tas_create allocate the whole state zero-filled before
// database_create fills it in.
const tas_class tas_ctr_database_control = {kind_controller, database_create, nullptr, nullptr, database_message,
                                            "tas_ctr_database_control", sizeof(database_state)};
YP_REGISTER_CLASS(tas_ctr_database_control);
const tas_class tas_scr_database_put = {kind_backdrop, nullptr, database_put_update, nullptr, nullptr,
                                        "tas_scr_database_put", sizeof(database_state*)};
YP_REGISTER_CLASS(tas_scr_database_put);

// Accepts either task of the screen and leads to the same state; null or a task of another class
// gives null.
database_state* database_record(tas_task* t) {
    if (!t) return nullptr;
    if (t->cls == &tas_ctr_database_control) return tas_rec<database_state>(t);
    if (t->cls == &tas_scr_database_put) return put_record(t);
    return nullptr;
}

// Goes by the row's own db_number and not its position in the table; the first match wins.
const monster_def* monster_def_by_number(int n) {
    if (n < 1) return nullptr;
    for (const monster_def& m : monster_def_table)
        if (m.db_number == n) return &m;
    return nullptr;
}

// Only listed rows use up the count, because && skips the decrement for the others: with listed
// values 1, 0, 1 the second listed item is the third row. Running out of rows gives null.
const item_def* item_def_nth_listed(int n) {
    if (n < 1) return nullptr;
    for (const item_def& d : item_def_table)
        if (d.listed == 1 && --n == 0) return &d;
    return nullptr;
}

const event_def* event_def_nth_listed(int n) {
    if (n < 1) return nullptr;
    for (const event_def& e : event_def_table)
        if (e.listed == 1 && --n == 0) return &e;
    return nullptr;
}

// A monster counts as met once it has been killed. The id is checked against the size of the
// records before it is used as an index.
bool database_monster_met(const monster_def* m) {
    return m && m->id >= 0 && m->id < records_monster_kinds && kill_count[m->id] != 0;
}

bool database_item_met(const item_def* d) {
    return d && d->id >= 0 && d->id < records_item_kinds && item_seen[d->id] != 0;
}

bool database_event_met(const event_def* e) { return e && event_no_valid(e->id) && event_seen[e->id] != 0; }

double database_completion(int page) {
    int met = 0;
    if (page < 0 || page >= db_page_count) return 0.0;
    // Walks the same numbers the player can page through, so a number without a row simply adds
    // nothing.
    for (int n = 1; n <= last_number[page]; ++n) {
        if (page == db_page_monsters) met += database_monster_met(monster_def_by_number(n));
        if (page == db_page_items) met += database_item_met(item_def_nth_listed(n));
        if (page == db_page_events) met += database_event_met(event_def_nth_listed(n));
    }
    return met * completion_factor[page];
}

void database_completion_line(double percent, char* out, int out_size) {
    if (out_size <= 0) return;
    std::snprintf(out, static_cast<size_t>(out_size), "達成率　%3.1lf％", percent);
}

// The abilities are counted first because the starting column depends on the total. Empty slots
// are skipped, so the places in out follow one another without gaps and the return value tells how
// many are filled.
int database_innate_places(const monster_def& m, db_badge_place out[monster_innate_max]) {
    int count = 0;
    for (int a : m.innate)
        if (a != ab_none) ++count;
    if (count == 0) return 0;
    // One row centred, or from nine on two rows, the first taking the odd one.
    const int start = count <= 8 ? 10 - count : 9 - (count - 1) / 2;
    // Three abilities give start 7 and x 224, 288 and 352. Nine give start 5: five places from x
    // 160 at y 288, then four from the same x at y 322.
    int x = 32 * start, y = 288, placed = 0;
    for (int a : m.innate) {
        if (a == ab_none) continue;
        out[placed++] = {a, x, y};
        // Holds once at most, after place 5 of 9 for example, so there are never more than two
        // rows.
        if (count > 8 && placed == (count + 1) / 2) {
            x = 32 * start;
            y += 34;
        } else {
            x += 64;
        }
    }
    return placed;
}

// For a coloured species the row is picked at random from those starting at its base row, so two
// calls for one monster can differ. The pick uses the cosmetic generator, which is seeded
// separately from the platform's. No monster gives -1.
int database_sprite_row(const monster_def* m) {
    if (!m) return -1;
    if (!monster_species_coloured(m->id)) return m->anim;
    return m->anim + cosmetic_rnd(1, 3) - 1;
}
