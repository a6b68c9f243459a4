// The windows that show what the world holds, composed from the world and
// drawn from the record of the controller that opened them (each blob is
// the record's pointer, a ui_menu_record): object and character
// information, the job data and the job change list, a ring's abilities,
// the skills of an element, the item-name list and the frame of a typed name.
//
// Where a page needs more room than the frame it is drawn in, the page is
// drawn in the wide window of the ability pages instead (the player's status
// page and the job data, whose element rows are 32 half columns wide).
#pragma once

#include <string>

#include "engine/task.h"

struct ui_menu_record;
struct chara;
struct floor_object;

// Kind 12. Object information: object. Composed on create.
extern const tas_class tas_scr_objectinfoput;
// Kind 12. Character information: character, page, pages. On create and on
// msg_ui_refresh the title and the text follow the page.
extern const tas_class tas_scr_charainfoput;
// Kind 12. Job data: the job in mode; composed every frame.
extern const tas_class tas_scr_jobdatatextput;
// Kind 12. Job change: the job group in page, cursor; composed on create and
// on msg_ui_refresh.
extern const tas_class tas_scr_jobchagetextput;
// Kind 12. A ring's abilities: object, cursor (0 the kind's own ability,
// 1.. the slots), page, pages. Composed on create.
extern const tas_class tas_scr_ringtextput;
// Kind 12. The skills of the element in page, cursor; composed on create and
// on msg_ui_refresh.
extern const tas_class tas_scr_skilltextput;
// Kind 12. The names an item kind can be given: object (the item named),
// page, cursor; fills pages, pricing and names. Composed on create and on
// msg_ui_refresh.
extern const tas_class tas_scr_itemnametextput;
// Kind 12. The frame under the typed-name box.
extern const tas_class tas_scr_itemnameput;

// The compositions, for the windows and the tests. Each writes the record's
// text (and title, pages, pricing, names where said).
void object_info_compose(ui_menu_record* r);
void chara_info_title(ui_menu_record* r);
void chara_info_compose(ui_menu_record* r);
// Ability pages of a character: 0 for a monster; for the player (the number
// of base abilities counted with repetition - 1) / 8 + 1.
int chara_info_pages(const chara* c);
void job_data_compose(ui_menu_record* r);
void job_change_compose(ui_menu_record* r);
void ring_window_compose(ui_menu_record* r);
void skill_window_compose(ui_menu_record* r);
// The player's usable level of an element: the skill level, raised to 6 by
// the all-skills abilities of fire and dark and of earth and light, kept to
// 0..6 (the skills of a row).
int skill_window_level(int element);
void item_name_list_compose(ui_menu_record* r);
// The floor's open, unrobbed shop holds the player: the naming list offers a
// price.
bool item_name_list_pricing();

// The object's name as the windows show it.
const char* window_object_name(const floor_object* o);
