// The dungeon's list and dialog windows: each is a kind-12 task whose blob is
// a pointer to the record of the controller that opened it, drawn from that
// record every frame, so a controller's change shows at once.
#pragma once

#include <cstdint>

#include "engine/task.h"

struct floor_object;
struct chara;

// The record of the dungeon's list and dialog controllers; each uses the
// fields it needs. One allocation per controller, freed with it.
struct ui_menu_record {
    int32_t mode;
    int32_t page;
    int32_t pages;
    int32_t cursor;
    int32_t column;
    int32_t row;
    uint8_t active;
    char text[2048];
    char title[2048];
    int32_t count;
    int32_t actions[18];
    floor_object* object;
    chara* character;
    int32_t anim_frame;
    int32_t anim_time;
    floor_object* page_items[8];
    uint8_t from_bag;
    uint8_t pricing;
    char recipe_texts[15][2048];  // the recipe lines of the item details
    char names[8][256];           // the plain names of the item-name list's rows
};

// The dungeon menu's record: the cursor 0..8 over the 3 x 3 grid.
struct menu_record {
    int32_t cursor;
};

// The dungeon menu (blob {menu_record*}) with its information box.
extern const tas_class tas_scr_menuput;
// The verbs of one object (blob {ui_menu_record*}: count, actions, cursor).
extern const tas_class tas_scr_actiontextput;
// One object, the one underfoot (blob {ui_menu_record*}: object).
extern const tas_class tas_scr_item1textput;
// The bag's page (blob {ui_menu_record*}: mode, page, cursor, active; it
// fills the page items, the text and the title on create and on
// msg_ui_refresh).
extern const tas_class tas_scr_itemtextput;

// Labels of the eighteen verbs, in verb order (CP932).
extern const char* const verb_labels[18];

// The composed texts, for drawing and tests.
void menu_window_text(char* out, int size);  // the 3 x 3 labels
void menu_info_text(char* out, int size);    // dungeon, floor, play time
void action_window_text(const ui_menu_record* r, char* out, int size);
// The bag items of the record's page that its mode lets through (every item
// in modes 0, 2 and 4, magic stones in 1, worn rings in 3), eight a page in
// bag order, into page_items; then each one's name cut to its row, and the
// page title.
void item_window_select(ui_menu_record* r);

// Two-pass window piece: background cell translucent, then the frame cell.
void draw_window_cells(int x, int y, int frame_id, int back_id);
