/*
 * Keeps the shop's books and settles them with the player. shop_state holds the value and count of
 * the goods; each turn shop_turn_check compares them with what lies in the room once the player is
 * outside, and a shortfall is theft. The payment task is a small state machine that sends messages
 * to itself: it first offers to buy, then bills for what was taken, then says farewell. sold and
 * bought change the item flags and the books together, so that the next check finds them in
 * agreement.
 */
#include "dungeon/turn/shop.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "data/ability_def.h"
#include "data/monster_def.h"
#include "data/task_registry.h"
#include "dungeon/commands/yesno.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/placement.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/sound.h"
#include "screen/log_window.h"

const char shop_line_welcome[] = "店主「いらっしゃいませ。」";
const char shop_line_thief[] = "店主「泥棒！」";
const char shop_line_thanks[] = "店主「ありがとうございました。」";

namespace {

// Music 4 plays while the player shops, music 0 while the keepers hunt.
constexpr int music_shop = 4;
constexpr int music_thief = 0;
constexpr int thief_hunters = 7;  // of each keeper's kind

// Sums are made in long long and cut to the int range here, so large values stick at the limit and
// do not wrap.
int clamp_int(long long v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v)); }

// Objects that carry no item are passed over, so the callbacks may use object_item(o) without a
// test.
void each_floor_item(void (*f)(floor_object* o, bool in_room)) {
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        if (object_item(o)) f(o, shop_cell_in_room(o->x, o->y));
    }
}

void hunters(int species) {
    for (int i = 0; i < thief_hunters; ++i) {
        // A monster that cannot be made is left out, so seven is the most of a kind, not a
        // promise.
        chara* c = monster_new(species);
        if (!c) continue;
        chara_place_random(c);
        chara_list_add(c);
    }
}

void theft() {
    log_add(shop_line_thief);
    music_play(music_thief);
    // From here on shop_turn_check returns at once, so the theft is declared a single time.
    shop_state.robbed = 1;
    shop_state.keeper_hostile = 1;
    shop_state.sister_hostile = 1;
    shop_sweep_bag();
    shop_clear_floor_flags();
    hunters(mon_shopkeeper);
    hunters(mon_shop_sister);
}

}  // namespace

void shop_turn_check() {
    if (!shop_state.active || shop_state.robbed || !player) return;
    if (room_at(player->x, player->y) == shop_state.room) {
        if (!shop_state.inside) {
            log_add(shop_line_welcome);
            music_play(music_shop);
            shop_state.inside = 1;
        }
        return;
    }
    // Either shortfall is enough: with books of 1000 and 3 goods, a room holding 1000 in 2 goods
    // is theft too. The test does not ask whether the player was inside on the turn before.
    if (shop_room_value(1) < shop_state.goods_value || shop_room_item_count() < shop_state.goods_count) {
        theft();
    } else if (shop_state.inside) {
        log_add(shop_line_thanks);
        music_for_floor();
    }
    shop_state.inside = 0;
}

// Half of the player's own items plus the goods beyond the books. With 300 of own items, 1100 of
// goods and books of 1000 the price is (300 + 100) / 2 = 200. A shortage counts as 0 surplus, so
// it does not lower the offer.
int shop_sell_price() {
    long long surplus = static_cast<long long>(shop_room_value(1)) - shop_state.goods_value;
    if (surplus < 0) surplus = 0;
    return clamp_int((shop_room_value(0) + surplus) / 2);
}

namespace {

// What the player took off the room's floor, before any discount.
long long goods_taken() { return static_cast<long long>(shop_state.goods_value) - shop_room_value(1); }

}  // namespace

// The discount rounds down: goods of 103 cost 103 * 4 / 5 = 82. If more lies in the room than the
// books say, the result is negative and buy_phase asks nothing.
int shop_buy_price() {
    long long price = goods_taken();
    if (player && player->ability[ab_shop_discount] != 0) price = price * 4 / 5;
    return clamp_int(price);
}

namespace {

shop_pay_record* pay_of(tas_task* t) { return tas_rec<shop_pay_record>(t); }

void ask(tas_task* t, const char* format) {
    shop_pay_record* r = pay_of(t);
    char question[512];
    std::snprintf(question, sizeof question, format, r->title, r->price);
    const char* q = question;
    tas_create(t, &tas_ctr_yesnoselect, tas_state_active, &q, sizeof q);
}

void say(const shop_pay_record* r, const char* format) {
    char line[512];
    std::snprintf(line, sizeof line, format, r->title);
    log_add(line);
}

void pay_create(tas_task* t) {
    // The title came as the blob; a title that fills the field is cut.
    pay_of(t)->title[sizeof pay_of(t)->title - 1] = 0;
    tas_send(t, t, msg_shop_sell, nullptr, 0);
}

void sell_phase(tas_task* t) {
    shop_pay_record* r = pay_of(t);
    r->phase = 1;
    // The price is kept in the record, so a yes settles the very amount that was asked.
    r->price = shop_sell_price();
    if (r->price <= 0) {
        tas_send(t, t, msg_shop_buy, nullptr, 0);
        return;
    }
    ask(t, "%s「お客様のアイテムを@4%dＧ@7で買い取ります。よろしいですか？」?　　　は　い　　　　　　　いいえ");
}

void buy_phase(tas_task* t) {
    shop_pay_record* r = pay_of(t);
    r->phase = 0;
    r->price = shop_buy_price();
    if (r->price <= 0) {
        tas_send(t, t, msg_shop_farewell, nullptr, 0);
        return;
    }
    ask(t, "%s「お客様のお買い上げのアイテムは?@4%dＧ@7になります。よろしいですか？」?　　　は　い　　　　　　　いいえ");
}

// The price was half the value, so the books grow by twice the price: 200 paid on books of 1000
// makes 1400. An odd total loses one in the halving, which leaves the books below the room's value
// and so raises no alarm.
void sold(int price) {
    if (player_ext* pe = chara_pext(player)) pe->gold = clamp_int(static_cast<long long>(pe->gold) + price);
    each_floor_item([](floor_object* o, bool in_room) {
        if (in_room) object_item(o)->shop_goods = 1;
    });
    shop_state.goods_value = clamp_int(shop_state.goods_value + 2LL * price);
    shop_state.goods_count = shop_goods_count();
}

// False when the gold does not reach the bill.
bool bought(const shop_pay_record* r) {
    player_ext* pe = chara_pext(player);
    if (!pe || r->price > pe->gold) return false;
    // The whole value of what was taken leaves the books, discount or not:
    // four fifths of a price that is no multiple of five, taken back as five
    // fourths, would leave a unit on the books and call the keepers the
    // moment the player walks out.
    const long long taken = goods_taken();
    pe->gold -= r->price;
    // What lies outside the room now belongs to the player; goods still in the room keep their
    // flag.
    each_floor_item([](floor_object* o, bool in_room) {
        if (!in_room) object_item(o)->shop_goods = 0;
    });
    shop_sweep_bag();
    shop_state.goods_value = clamp_int(shop_state.goods_value - taken);
    shop_state.goods_count = shop_goods_count();
    return true;
}

void pay_message(tas_msg* m) {
    tas_task* t = m->target;
    shop_pay_record* r = pay_of(t);
    switch (m->type) {
    case msg_shop_sell:
        sell_phase(t);
        break;
    case msg_shop_buy:
        buy_phase(t);
        break;
    case msg_ui_yes:
    case msg_ui_no: {
        tas_kill(m->sender);
        const bool yes = m->type == msg_ui_yes;
        // Both answers to the offer lead on to the bill, which is worked out afresh after sold has
        // changed the books. A no to the bill leads to the farewell with the books unchanged, so
        // goods carried out afterwards still count as stolen.
        if (r->phase == 1) {
            if (yes) sold(r->price);
            tas_send(t, t, msg_shop_buy, nullptr, 0);
            break;
        }
        if (yes && !bought(r)) {
            say(r, "%s「お客様、お金が足りませんよ！」");
            tas_send(t, t->parent, msg_action_done, nullptr, 0);
            break;
        }
        tas_send(t, t, msg_shop_farewell, nullptr, 0);
        break;
    }
    case msg_shop_farewell:
        say(r, "%s「ありがとうございました。」");
        tas_send(t, t->parent, msg_action_done, nullptr, 0);
        break;
    default:
        break;
    }
}

}  // namespace

const tas_class tas_ctr_shop_pay = {kind_controller, pay_create, nullptr, nullptr, pay_message, "tas_ctr_shop_pay",
                                    sizeof(shop_pay_record)};
YP_REGISTER_CLASS(tas_ctr_shop_pay);
