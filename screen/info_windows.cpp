/*
 * Builds and draws the information windows: objects, characters, job data, job change, rings,
 * skills and item names. The work is split in two: compose functions turn game data into markup
 * text and store it in a ui_menu_record, and update functions draw that stored text with frames,
 * cursors and page marks. Most windows compose when created or on msg_ui_refresh, so a change of
 * page or data needs that message before it shows; the job data window composes on every frame
 * instead. Pages and cursors are read from the record and clamped where they place a mark or index
 * a table.
 */
#include "screen/info_windows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "data/task_registry.h"
#include "data/trap_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "platform/platform.h"
#include "screen/markup.h"
#include "screen/menu_window.h"
#include "screen/window_text.h"

namespace {

// Graphic ids of the sheets (cell 0 the frame or the still cursor, cell 1
// the background or the lively cursor).
constexpr int item_window_id = 2180;
constexpr int item_cursor_id = 2182;
constexpr int skill_window_id = 2204;
constexpr int itemname_window_id = 2212;
constexpr int chara_window_id = 2214;
constexpr int chara_abi_window_id = 2216;
constexpr int ring_window_id = 2220;
constexpr int ring_cursor_id = 2222;
constexpr int jobchange_cursor_id = 2224;

const plat::Color white = plat::rgb(255, 255, 255);

// The task's data is a pointer to the menu record and not the record itself, hence the double
// step. Null comes back for a task without data, and callers then do nothing.
ui_menu_record* record_of(tas_task* t) { return t && t->data ? *tas_rec<ui_menu_record*>(t) : nullptr; }

void draw_title(int x, int y, const char* s) {
    plat::draw_text(x, y, s, static_cast<int>(std::strlen(s)), white, interface_font);
}
int title_width(const char* s, int len = -1) {
    return plat::text_width(s, len < 0 ? static_cast<int>(std::strlen(s)) : len, interface_font);
}

// A badge by an ability's stack limit: "$4" none, "$6" once, "$5" more.
const char* badge_of(int ability, bool with_none) {
    // Without with_none a limit of 0 falls through to "$5", the same badge as a limit above 1.
    const int limit = ability_row(ability).max_stack;
    if (limit == 0 && with_none) return "$4";
    return limit == 1 ? "$6" : "$5";
}

// The seven element levels in two rows, as the status page and the job data
// show them: fire, wind, light and void, then water, earth and dark.
void add_element_rows(window_text& s, const int levels[element_count], bool colour_by_level, bool break_after) {
    static const struct {
        int element;
        const char* name;
        bool row_end;
    } order[element_count] = {{elem_fire, "火", false},  {elem_wind, "風", false},  {elem_light, "光", false},
                              {elem_void, "無", true},   {elem_water, "水", false}, {elem_earth, "土", false},
                              {elem_dark, "闇", true}};
    for (const auto& e : order) {
        // The colour stays in force after the last level, so a caller that adds more text has to
        // set its own.
        if (colour_by_level) s.add(levels[e.element] != 0 ? "@7" : "@0");
        s.add("　").add(e.name).add(format_signed_fullwidth(levels[e.element], 0));
        // The first row is closed in any case, the second only on request: the status page ends
        // there, while the job data goes on with a row of abilities.
        if (e.row_end && (e.element == elem_void || break_after)) s.add("?");
    }
}

// Counts copies, not different abilities: one held three times adds 3. Negative counts are left
// out, as in the loop of ability_page, so the page count agrees with the entries listed.
int base_ability_total(const player_ext* pe) {
    long long n = 0;
    for (int a = 0; a < ab_none; ++a)
        if (pe->base_ability[a] > 0) n += pe->base_ability[a];
    return n > 1000000 ? 1000000 : static_cast<int>(n);
}

void status_page(window_text& s, const chara* c) {
    s.add(chara_name(c)).add("?");
    const player_ext* pe = chara_pext(c);
    const monster_def* def = chara_species(c);
    // A player's own page shows its figures in any case; a monster's only while the player has
    // ab_inspect_monster. Without it a monster's page is its name and description.
    const bool inspect = pe || (player && player->ability[ab_inspect_monster] > 0);
    if (inspect) {
        int exp = 0;
        if (pe) {
            exp = pe->exp;
        } else if (def) {
            exp = def->exp;
            // Past floor 50 a unique monster shows two thirds of its experience, truncated: 100
            // becomes 66.
            if (def->rank == rank_unique && floor_no > 50) exp = exp * 2 / 3;
        }
        s.addf("ＨＰ %3d/%3d", c->hp, c->max_hp).addf("　腕力　　 %3d?", c->strength);
        s.addf("ＭＰ %3d/%3d", c->mp, c->max_mp).addf("　器用さ　 %3d?", c->dexterity);
        s.addf("EXP%9d", exp).addf("　魔力　　 %3d@7?", c->magic);
    }
    if (!pe) {
        if (inspect && def)
            s.addf(" 防御LV　物:%d　魔:%d　飛:%d?", def->guard_phys + 1, def->guard_magic + 1, def->guard_missile + 1);
        // The description on rows of its own.
        if (def && def->description) s.add(def->description);
        // Monsters end here; the rest reads pe, which is null for them.
        return;
    }
    s.addf("満腹度 %3d％", pe->satiety).addf("　Gold%8d?", pe->gold);
    static const char* const colour_mark[4] = {"", "@1赤", "@3青", "@4黄"};
    // The range test on the colour also keeps the index into colour_mark valid.
    if (pe->chain >= 2 && pe->chain_colour >= 1 && pe->chain_colour <= 3) {
        s.add("@7 現在").add(colour_mark[pe->chain_colour]).add("@7で");
        if (pe->chain < 10) s.add(digit_fullwidth(pe->chain));
        else s.addf("%d", pe->chain);
        // The factor shown is the square root of the chain: 4 gives 2.00 and 10 gives 3.16.
        s.addf("連鎖中(%1.2f倍)", std::sqrt(static_cast<double>(pe->chain)));
    }
    // Ends the row of the chain text or, without a chain, leaves a blank one, so the element rows
    // keep their place.
    s.add(" ?");
    add_element_rows(s, pe->skill_level, false, false);
}

void ability_page(window_text& s, const chara* c, int page) {
    const player_ext* pe = chara_pext(c);
    if (!pe) return;
    // Page 1 is the first ability page, since page 0 is the status page. Page 2 has first = 8 and
    // last = 16: n runs over the copies of all abilities in id order, the first eight are skipped
    // and the loops stop at the sixteenth.
    const int first = 8 * (page - 1), last = 8 * page;  // entries first+1 .. last, counted from 1
    int n = 0;
    for (int a = 0; a < ab_none && n < last; ++a) {
        for (int k = 0; k < pe->base_ability[a] && n < last; ++k, ++n) {
            if (n < first) continue;
            const ability_def& d = ability_row(a);
            s.add(badge_of(a, false)).add(d.tag).add(" ").add(d.text).add("?");
        }
    }
}

// ---- object information ----

void objectinfo_create(tas_task* t) {
    // Composed once; the class has no message handler, so the text stays as it was when the window
    // opened.
    if (ui_menu_record* r = record_of(t)) object_info_compose(r);
}

void objectinfo_update(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    draw_window_cells(96, 64, chara_window_id, chara_window_id + 1);
    draw_markup_text(3, 2, 16, r->text, 0);
}

// ---- character information ----

// The page's window: the player's status page and the ability pages in the
// wide one, a monster's status page in the narrow one.
bool chara_info_wide(const ui_menu_record* r) { return r->page > 0 || chara_pext(r->character); }

void charainfo_create(tas_task* t) {
    if (ui_menu_record* r = record_of(t)) r->anim_frame = r->anim_time = 0;
    // Sends itself the refresh message, so the first text is made by the same handler as later
    // ones.
    tas_send(t, t, msg_ui_refresh, nullptr, 0);
}

void charainfo_message(tas_msg* m) {
    ui_menu_record* r = record_of(m->target);
    if (!r) return;
    // The title follows the page on any message, while the text is rebuilt only on a refresh.
    chara_info_title(r);
    if (m->type == msg_ui_refresh) chara_info_compose(r);
}

void charainfo_update(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    // Title and page marks appear only when there are ability pages. The right mark stands 7
    // pixels past the end of the title, which starts at x 140.
    if (r->pages > 0) {
        draw_title(140, 48, r->title);
        draw_window_mark(anim_arrow_small_b, 96, 40, r, true);
        draw_window_mark(anim_arrow_small_a, title_width(r->title) + 147, 40, r, true);
    }
    if (chara_info_wide(r)) {
        draw_window_cells(32, 64, chara_abi_window_id, chara_abi_window_id + 1);
        draw_markup_text(1, 2, 18, r->text, 0);
    } else {
        draw_window_cells(96, 64, chara_window_id, chara_window_id + 1);
        draw_markup_text(3, 2, 16, r->text, 0);
    }
}

// ---- job data and job change ----

void jobdata_update(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    // Composing on each frame makes a new job in the record's mode show at once, without a refresh
    // message.
    job_data_compose(r);
    draw_title(246, 48, "キャラ修正　　　 職業修正");
    draw_window_cells(32, 64, chara_abi_window_id, chara_abi_window_id + 1);
    draw_markup_text(1, 2, 18, r->text, 0);
}

void jobchange_create(tas_task* t) {
    if (ui_menu_record* r = record_of(t)) r->anim_frame = r->anim_time = 0;
    tas_send(t, t, msg_ui_refresh, nullptr, 0);
}

void jobchange_message(tas_msg* m) {
    ui_menu_record* r = record_of(m->target);
    if (!r) return;
    // Eight digits of equal width stand for the eight pages; the update takes an eighth of the
    // title's width as the step between its marks.
    window_text_store(r->title, sizeof r->title, "１２３４５６７８");
    if (m->type == msg_ui_refresh) job_change_compose(r);
}

void jobchange_update(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    draw_title(140, 48, "Level");
    draw_title(196, 48, r->title);
    const int page = r->page < 0 ? 0 : (r->page > 7 ? 7 : r->page);
    const int x = 188 + page * (title_width(r->title) / 8);
    draw_window_mark(anim_arrow_large_b, x, 40, r, true);
    draw_window_mark(anim_arrow_large_a, x, 40, r, true);
    draw_window_cells(96, 64, chara_window_id, chara_window_id + 1);
    draw_markup_text(3, 2, 16, r->text, 0);
    const int c = r->cursor < 0 ? 0 : (r->cursor > 7 ? 7 : r->cursor);
    plat::draw_picture(112, 80 + 32 * c, window_handle(jobchange_cursor_id + 1), true);
}

// ---- ring ----

// The ability the cursor names: the kind's own at 0, slot cursor - 1 below.
int ring_ability_at(const ui_menu_record* r) {
    // Anything that is not an item with a definition gives ab_none, whose row the caller still
    // looks up for the stack limit.
    const item_instance* it = object_item(r->object);
    if (!it || !it->def) return ab_none;
    if (r->cursor <= 0) return it->def->own_ability;
    const int s = r->cursor - 1;
    return s < item_slot_max ? it->slots[s] : ab_none;
}

void ring_create(tas_task* t) {
    if (ui_menu_record* r = record_of(t)) ring_window_compose(r);
}

void ring_update(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    draw_window_cells(32, 55, ring_window_id, ring_window_id + 1);
    draw_markup_text(1, 2, 18, r->title, -16);
    draw_markup_text(1, 3, 18, r->text, 0);
    const int c = r->cursor < 0 ? 0 : (r->cursor > 7 ? 7 : r->cursor);
    // Row 0 is the ring's own ability in the title, at y 64. The slots start lower, at 80 + 32 =
    // 112, and follow every 32 pixels.
    plat::draw_picture(48, c == 0 ? 64 : 80 + 32 * c, window_handle(ring_cursor_id + 1), true);
    char line[64];
    // Here pages is the number of the last page counted from 0, so both figures get 1 added.
    std::snprintf(line, sizeof line, "Page(%d/%d)", r->page + 1, r->pages + 1);
    draw_title(550, 455, line);
    draw_title(548, 380, "最大能力");
    std::snprintf(line, sizeof line, "重複数：%d", ability_row(ring_ability_at(r)).max_stack);
    draw_title(548, 398, line);
    if (r->pages > 0) draw_window_mark(anim_blink_mark, 304, 448, r, true);
}

// ---- skills ----

constexpr char skill_title_head[] = "火風水土光闇無　　スキルレベル";

void skill_create(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    r->anim_frame = r->anim_time = 0;
    skill_window_compose(r);
}

void skill_message(tas_msg* m) {
    ui_menu_record* r = record_of(m->target);
    if (r && m->type == msg_ui_refresh) skill_window_compose(r);
}

void skill_update(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    const int element = r->page < 0 ? 0 : (r->page >= element_count ? element_count - 1 : r->page);
    // The title begins with the seven elements, and a seventh of that part's width is the step
    // from mark to mark: element 3 stands three steps right of x 56. The order of the characters
    // therefore has to match the element numbers.
    const int x = 56 + element * (title_width(skill_title_head, 14) / 7);
    draw_window_mark(anim_arrow_large_b, x, 72, r, true);
    draw_window_mark(anim_arrow_large_a, x, 72, r, true);
    draw_title(64, 80, r->title);
    draw_window_cells(32, 96, skill_window_id, skill_window_id + 1);
    draw_markup_text(1, 3, 13, r->text, 0);
    // This window has six rows, so the cursor stops at 5 and not at 7 as in the windows of eight.
    const int c = r->cursor < 0 ? 0 : (r->cursor > 5 ? 5 : r->cursor);
    plat::draw_picture(48, 112 + 32 * c, window_handle(item_cursor_id + 1), true);
}

// ---- item names ----

void itemname_create(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    r->anim_frame = r->anim_time = 0;
    item_name_list_compose(r);
}

void itemname_message(tas_msg* m) {
    ui_menu_record* r = record_of(m->target);
    if (r && m->type == msg_ui_refresh) item_name_list_compose(r);
}

void itemname_update(tas_task* t) {
    ui_menu_record* r = record_of(t);
    if (!r) return;
    draw_title(100, 48, r->title);
    draw_window_cells(32, 64, item_window_id, item_window_id + 1);
    draw_markup_text(1, 2, 13, r->text, 0);
    const int c = r->cursor < 0 ? 0 : (r->cursor > 7 ? 7 : r->cursor);
    plat::draw_picture(48, 80 + 32 * c, window_handle(item_cursor_id + 1), true);
    draw_window_mark(anim_arrow_small_b, 56, 40, r, true);
    draw_window_mark(anim_arrow_small_a, title_width(r->title) + 107, 40, r, true);
}

void itemnameframe_update(tas_task*) { draw_window_cells(32, 96, itemname_window_id, itemname_window_id + 1); }

// Item kinds of a category with a name of their own, in kind order.
int kinds_of_category(int category, int* out, int max) {
    // Counting goes on after out is full, so the result can exceed max; a caller with a smaller
    // array must not read that far.
    int n = 0;
    for (int k = 0; k < item_kind_count; ++k) {
        const item_def& d = item_def_table[k];
        if (d.category != category || !d.name || !d.name[0]) continue;
        if (n < max) out[n] = k;
        ++n;
    }
    return n;
}

}  // namespace

const char* window_object_name(const floor_object* o) { return item_display_name(o); }

void object_info_compose(ui_menu_record* r) {
    window_text s;
    const floor_object* o = r->object;
    s.add(window_object_name(o)).add("?");
    if (const trap_def* trap = object_trap(o)) {
        s.add(trap->description);
    } else if (const item_instance* it = object_item(o)) {
        // The description shows only for a kind already known; otherwise, or without a definition,
        // the text says that the item is not identified.
        if (it->def && it->def->kind_known) s.add(it->def->description);
        else s.add("識別されていない。");
    }
    s.store(r->text, sizeof r->text);
}

int chara_info_pages(const chara* c) {
    const player_ext* pe = chara_pext(c);
    if (!pe) return 0;
    // Eight entries a page, rounded up: 17 give 16 / 8 + 1 = 3. A player without abilities still
    // gets one, empty, page, since -1 / 8 truncates to 0.
    return (base_ability_total(pe) - 1) / 8 + 1;
}

void chara_info_title(ui_menu_record* r) {
    window_text s;
    s.addf("Page(%d/%d)", r->page + 1, r->pages + 1);
    s.store(r->title, sizeof r->title);
}

void chara_info_compose(ui_menu_record* r) {
    window_text s;
    if (r->character) {
        // A page above 0 means nothing for a character without player data, so that case falls
        // back to the status page. With no character at all an empty text is stored.
        if (r->page > 0 && chara_pext(r->character)) ability_page(s, r->character, r->page);
        else status_page(s, r->character);
    }
    s.store(r->text, sizeof r->text);
}

void job_data_compose(ui_menu_record* r) {
    window_text s;
    const int job = r->mode;
    const player_ext* pe = chara_pext(player);
    if (!job_id_valid(job) || !pe) {
        // Stores the empty text, so the window does not go on showing the job before.
        s.store(r->text, sizeof r->text);
        return;
    }
    const job_def& j = job_def_table[job];
    const int type = pe->chara_type >= 0 && pe->chara_type < 6 ? pe->chara_type : 0;
    const int* own = chara_growth_table[type];
    // A copy, so the change for dungeon 11 below does not reach the shared job table.
    int job_value[5];
    for (int i = 0; i < 5; ++i) job_value[i] = j.growth[i];
    // In dungeon 11 the HP growth goes to MP. With own HP growth 5 and job growth of 3 HP and 2
    // MP, the job column shows -5 for HP, cancelling the 5, and 5 + 3 + 2 = 10 for MP.
    if (current_run.dungeon_no == 11) {
        job_value[0] = -own[0];
        job_value[1] = own[0] + j.growth[0] + j.growth[1];
    }
    static const char* const labels[5] = {"最大ＨＰ ： ", "最大ＭＰ ： ", "腕力　　 ： ", "器用さ　 ： ", "魔力　　 ： "};
    for (int i = 0; i < 5; ++i) {
        s.add(labels[i]).add(format_signed_fullwidth(own[i], 1));
        s.add("　").add(format_signed_fullwidth(job_value[i], 1)).add("?");
    }
    add_element_rows(s, j.skills, true, true);
    s.add("@7");
    for (int a = 0, shown = 0; a < job_ability_max && shown < 5; ++a, ++shown) {
        const int id = j.abilities[a];
        // The ability list ends at the first empty or invalid id; entries after a gap are not
        // shown.
        if (id == ab_none || !ability_id_valid(id)) break;
        s.add(" ").add(badge_of(id, false)).add(ability_row(id).tag);
    }
    s.store(r->text, sizeof r->text);
}

void job_change_compose(ui_menu_record* r) {
    window_text s;
    const int page = r->page < 0 ? 0 : (r->page > 7 ? 7 : r->page);
    int cost = job_cost[page];
    // Integer division, so an odd cost is rounded down. The one cost holds for all jobs of the
    // page.
    if (player && player->ability[ab_job_half_cost] > 0) cost /= 2;
    for (int i = 0; i < 8; ++i) {
        const int job = job_group_table[page][i];
        // Skipped jobs leave no blank row, so a row on the screen is not the index in
        // job_group_table: whoever turns the cursor into a job has to skip the same ones.
        if (!job_id_valid(job) || job_def_table[job].taken) continue;
        const size_t from = s.size();
        s.add(job_def_table[job].name).pad_to(from, 16);
        s.addf("@4%10d@7?", cost);
    }
    s.store(r->text, sizeof r->text);
}

void ring_window_compose(ui_menu_record* r) {
    window_text title, text;
    const item_instance* it = object_item(r->object);
    if (it && it->def) {
        const int own = it->def->own_ability;
        // An own ability that is invalid or has a stack limit of 0 leaves the title empty.
        if (ability_field_valid(own) && ability_row(own).max_stack != 0) {
            const ability_def& d = ability_row(own);
            title.add(badge_of(own, false)).add(d.tag).add(" ").add(d.text);
        }
        text.add("@7");
        const int slots = it->slot_count < 0 ? 0 : (it->slot_count > item_slot_max ? item_slot_max : it->slot_count);
        for (int k = 0; k < slots; ++k) {
            const int a = it->slots[k];
            const ability_def& d = ability_row(a);
            text.add(badge_of(a, true)).add(d.tag).add(" ");
            // A slot whose ability has a limit of 0 keeps its row, with badge and tag but no text,
            // so rows and slot numbers stay in step.
            if (d.max_stack != 0) text.add(d.text);
            text.add("?");
        }
    }
    title.store(r->title, sizeof r->title);
    text.store(r->text, sizeof r->text);
}

int skill_window_level(int element) {
    const player_ext* pe = chara_pext(player);
    if (!pe || element < 0 || element >= element_count) return 0;
    int level = pe->skill_level[element];
    // The two abilities set the level to 6 whatever was learned, even from 0. They come before the
    // clamp, so element_skill_levels still limits the result and with it the index into the skill
    // table.
    if ((element == elem_fire || element == elem_dark) && player->ability[ab_all_fire_dark] > 0) level = 6;
    if ((element == elem_earth || element == elem_light) && player->ability[ab_all_earth_light] > 0) level = 6;
    return level < 0 ? 0 : (level > element_skill_levels ? element_skill_levels : level);
}

void skill_window_compose(ui_menu_record* r) {
    window_text s, title;
    const int element = r->page < 0 ? 0 : (r->page >= element_count ? element_count - 1 : r->page);
    const int level = skill_window_level(element);
    for (int i = 0; i < level; ++i) {
        const int skill = element_skill_table[element][i];
        const skill_def* d = skill_row(skill);
        const int cost = skill_mp_cost(skill, player);
        // The colour changes only when the cost is above the player's MP; a cost equal to it
        // counts as affordable.
        s.add(player && player->mp < cost ? "@1" : "@7");
        const size_t from = s.size();
        // Keeps the right edge of the costs in line: names are padded to 20 before a cost of two
        // places, such as " 7" or "45", and to 19 before one of three, such as "120".
        s.add(d ? d->name : "").pad_to(from, cost >= 100 ? 19 : 20);
        s.add("：");
        if (cost < 10) s.addf(" %1d", cost);
        else if (cost < 100) s.addf("%2d", cost);
        else s.addf("%3d", cost);
        s.add("?");
    }
    title.add(skill_title_head).add(digit_fullwidth(level));
    s.store(r->text, sizeof r->text);
    title.store(r->title, sizeof r->title);
}

bool item_name_list_pricing() {
    if (!player || !shop_state.active || shop_state.robbed) return false;
    // Both rooms must match and be a real number; without the second test two negative values
    // would count as being in the shop.
    return room_at(player->x, player->y) == shop_state.room && shop_state.room >= 0;
}

void item_name_list_compose(ui_menu_record* r) {
    // The flag is also the number of extra entries before the item kinds, so it is added to the
    // count and taken off the index below.
    r->pricing = item_name_list_pricing() ? 1 : 0;
    int kinds[item_kind_count];
    const int category = object_category(r->object);
    const int n = category >= 0 ? kinds_of_category(category, kinds, item_kind_count) : 0;
    const int entries = n + r->pricing;
    // There is at least one page, even for an empty list. 16 kinds and the pricing entry make 17
    // entries and (17 - 1) / 8 + 1 = 3 pages.
    r->pages = entries > 0 ? (entries - 1) / 8 + 1 : 1;
    // A page outside the list goes back to the first, which also covers a list that has become
    // shorter since the last refresh.
    if (r->page < 0 || r->page >= r->pages) r->page = 0;
    window_text s, title;
    for (int row = 0; row < 8; ++row) {
        const int e = 8 * r->page + row;
        // names runs parallel to the rows on the screen and holds the plain text without colour
        // marks. Emptying it first keeps names of an earlier page out of the rows past the end.
        r->names[row][0] = 0;
        if (e >= entries) continue;
        if (r->pricing && e == 0) {
            s.add("@4￥値段を付ける￥?");
            window_text_store(r->names[row], sizeof r->names[row], "値段を付ける");
            continue;
        }
        // With the pricing entry present the kinds are shifted by one: the first row of the second
        // page is entry 8 and shows kinds[7].
        const item_def& d = item_def_table[kinds[e - r->pricing]];
        s.add("@2").add(d.name).add("?");
        window_text_store(r->names[row], sizeof r->names[row], d.name);
    }
    title.addf("Page(%d/%d)", r->page + 1, r->pages);
    s.store(r->text, sizeof r->text);
    title.store(r->title, sizeof r->title);
}

// These classes leave out the record size that other classes state: their functions work on the
// menu record reached through record_of. Those without a message handler do not react to
// msg_ui_refresh.
const tas_class tas_scr_objectinfoput = {kind_window, objectinfo_create, objectinfo_update, nullptr, nullptr,
                                         "tas_scr_objectinfoput"};
const tas_class tas_scr_charainfoput = {kind_window, charainfo_create, charainfo_update, nullptr, charainfo_message,
                                        "tas_scr_charainfoput"};
const tas_class tas_scr_jobdatatextput = {kind_window, nullptr, jobdata_update, nullptr, nullptr, "tas_scr_jobdatatextput"};
const tas_class tas_scr_jobchagetextput = {kind_window, jobchange_create, jobchange_update, nullptr, jobchange_message,
                                           "tas_scr_jobchagetextput"};
const tas_class tas_scr_ringtextput = {kind_window, ring_create, ring_update, nullptr, nullptr, "tas_scr_ringtextput"};
const tas_class tas_scr_skilltextput = {kind_window, skill_create, skill_update, nullptr, skill_message,
                                        "tas_scr_skilltextput"};
const tas_class tas_scr_itemnametextput = {kind_window, itemname_create, itemname_update, nullptr, itemname_message,
                                           "tas_scr_itemnametextput"};
const tas_class tas_scr_itemnameput = {kind_window, nullptr, itemnameframe_update, nullptr, nullptr, "tas_scr_itemnameput"};
YP_REGISTER_CLASS(tas_scr_objectinfoput);
YP_REGISTER_CLASS(tas_scr_charainfoput);
YP_REGISTER_CLASS(tas_scr_jobdatatextput);
YP_REGISTER_CLASS(tas_scr_jobchagetextput);
YP_REGISTER_CLASS(tas_scr_ringtextput);
YP_REGISTER_CLASS(tas_scr_skilltextput);
YP_REGISTER_CLASS(tas_scr_itemnametextput);
YP_REGISTER_CLASS(tas_scr_itemnameput);
