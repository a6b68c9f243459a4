// Naming an item kind: the player's own name for a kind not yet known,
// chosen from the list of the category's true names or typed, or a price tag
// while standing in the floor's shop. The name travels in the replay log as
// ten records of two bytes each, so a played-back run names the kind the same
// way without opening either screen.
#pragma once

#include <string>

#include "data/item_def.h"
#include "engine/task.h"

struct floor_object;
struct ptr_list;
struct ui_menu_record;

// 名前: while a replay plays back, the name comes from its records and no
// screen opens; live, the list or the typing box, as the settings say. The
// controller gets msg_closed_no_turn (from the dialogue, naming it).
void cmd_name(tas_task* ctl, floor_object* o, ptr_list* list);

// Kind 1; blob: the item (floor_object*). The names of the item's category,
// eight a page, with the price tag first in the shop. No input is recorded
// while it is open. Replies msg_closed_no_turn.
extern const tas_class tas_ctr_selectitemname;
// Kind 1; blob: the item. The prompt, then the typing box over the frame.
// Replies msg_closed_no_turn.
extern const tas_class tas_ctr_itemname;
// The list's record of a tas_ctr_selectitemname task.
ui_menu_record* item_name_menu(tas_task* t);

// The bytes of a name that the replay log carries (its terminator among
// them), and so the longest name a kind is given: live and played-back names
// then always agree.
constexpr int name_replay_bytes = 20;
constexpr int name_max_bytes = name_replay_bytes - 1;
// What the typing box takes.
constexpr int typed_name_max_bytes = 16;

// The next running number of a price class: grasses, scrolls and every other
// category count apart, one counter per 100 of price; a price of 12,800 or
// more (or below 0) always gets 1 and changes no counter.
int price_tag_next(int category, int price);
// "%dＧ－%d": the price and the running number.
std::string price_tag_text(int price, int number);

// What a typed name is found to be, byte by byte: a double-byte character
// passes whole (its trail byte may be 0x5C); digits and ( ) [ ] + - pass; a
// single 0x5C (the yen sign) asks for a price tag, which is only granted as
// the whole text and in the shop; any other byte spoils the name.
enum typed_name_verdict {
    typed_name_ok = 0,
    typed_name_priced = 1,        // the whole text is the pricing request, in the shop
    typed_name_bad_char = 2,      // a byte no name may hold
    typed_name_shop_only = 3,     // a pricing request outside the shop, or not alone
};
// pricing_allowed: the player stands in the room of the floor's open,
// unrobbed shop. A lead byte with nothing after it ends the check there (the
// box never leaves half a character; a name keeps whole characters only).
typed_name_verdict typed_name_check(const char* text, bool pricing_allowed);

// The log lines of the typed naming's outcomes.
extern const char name_set_line[];           // 名前を設定しました。
extern const char name_bad_char_line[];
extern const char name_shop_only_line[];
extern const char name_typed_cancel_line[];
extern const char name_list_cancel_line[];

// Cuts a name to whole characters within name_max_bytes and zero-fills the
// rest of the field.
void name_fit(char (&field)[item_name_len], const char* name);

// The kind is named: kind_named := 1, given_name := name (fitted).
void item_kind_give_name(item_def* def, const char* name);

// While recording: ten rec_name_chars records carrying the first 20 bytes of
// the name (zero after its terminator), or one rec_name_none.
void name_records_put(const char* name);
void name_record_none();
// Playback: reads up to ten records; the name when all ten were
// rec_name_chars (always terminated, fitted as a live name is), else false
// after the first record of another code.
bool name_records_read(char (&out)[name_replay_bytes + 1]);
