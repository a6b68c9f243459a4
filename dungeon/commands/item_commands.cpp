/*
 * Carries out the verb chosen for an item, a trap or the stairs. item_command_run looks the verb
 * up in item_command_table and calls the command with the controller, the object and the list that
 * holds it. The controller then waits for one answer: msg_action_done uses the turn,
 * msg_closed_no_turn does not. A command sends it itself or leaves it to the effect, flight,
 * action or dialogue it starts, and should not do both. Objects are used up by unlinking and then
 * freeing them, so an object must not be touched after that.
 */
#include "dungeon/commands/item_commands.h"

#include <climits>
#include <string>

#include "action/act.h"
#include "action/classes.h"
#include "data/ability_def.h"
#include "data/anim_table.h"
#include "data/item_def.h"
#include "data/table_classes.h"
#include "data/trap_def.h"
#include "dungeon/commands/item_dialogues.h"
#include "dungeon/commands/job_change.h"
#include "dungeon/commands/naming.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/sound.h"
#include "screen/effects.h"
#include "screen/log_window.h"

namespace {

const char cursed_line[] = "呪われていて装備を外す事ができない。";

void reply(tas_task* ctl, int type) { tas_send(nullptr, ctl, type, nullptr, 0); }

void refuse(tas_task* ctl, const char* line) {
    se_play(se_refuse);
    log_add(line);
    reply(ctl, msg_closed_no_turn);
}

// The overlays hidden while the menu was open come back before the world
// changes under them.
void menu_closed(tas_task* ctl) { tas_send(ctl, dungeon_task, msg_menu_closed, nullptr, 0); }

// Unlinking comes first, since the list would otherwise keep a pointer to a freed object. The
// caller must not read o afterwards.
void remove_and_free(ptr_list* list, floor_object* o) {
    list_remove_item(list, o);
    floor_object_free(o);
}

int kind_of(const floor_object* o) { return object_item_kind(o); }

bool worn(const floor_object* o) {
    const item_instance* it = object_item(o);
    return it && it->equipped;
}

bool worn_and_cursed(const floor_object* o) { return worn(o) && item_has_ability(o, ab_cursed); }

// Does nothing for an object that is not worn, so put and throw call it without checking. The
// recount follows the cleared flag, so this item no longer counts as worn in it.
void take_off(floor_object* o) {
    if (item_instance* it = object_item(o); it && it->equipped) {
        it->equipped = 0;
        equip_abilities_recount();
    }
}

cell_step player_facing() {
    if (!player) return {0, 1};
    const int s = player->step & 1;
    return {player->dir[s][0], player->dir[s][1]};
}

void clear_limit(int flag) {
    if (player_ext* pe = chara_pext(player)) pe->limit_flags[flag] = 0;
}

// An item's effect on the player, started as drinking and eating start it.
void effect_on_player(tas_task* ctl, const tas_class* effect) {
    const cell_step f = player_facing();
    eff_start(ctl, effect, player, player, nullptr, msg_action_done, f.dx, f.dy);
}

struct food_row {
    int kind;
    const char* line;
    int satiety;
    int mp;
};
// A kind with no row here adds nothing and logs nothing, but cmd_eat still uses up a serving and
// answers.
const food_row food_table[] = {
    {166, "満腹度が８０％回復した。", 80, 0},  {167, "満腹度が５０％回復した。", 50, 0},
    {168, "満腹度が１００％回復した。", 100, 0}, {169, "満腹度が３０％回復した。", 30, 0},
    {171, "ＭＰが１５０回復した。", 10, 150},   {172, "ＭＰが１００回復した。", 10, 100},
    {173, "ＭＰが２００回復した。", 10, 200},   {174, "ＭＰが５０回復した。", 10, 50},
};
constexpr int rotten_bread = 169;
constexpr int rotten_mana = 174;

}  // namespace

int count_add(int have, int more) {
    // Adds in 64 bits and stops at the int limits: 2147483640 + 10 gives 2147483647 instead of
    // overflowing.
    const long long sum = static_cast<long long>(have) + more;
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}

// Coins become gold, arrows join a stack already carried, and anything else moves to the bag as it
// is. In the first two cases the object is freed; a full bag leaves it in its list.
void cmd_pick_up(tas_task* ctl, floor_object* o, ptr_list* list) {
    menu_closed(ctl);
    player_ext* pe = chara_pext(player);
    item_instance* it = object_item(o);
    const int cat = object_category(o);
    floor_object* stack = nullptr;
    if (pe && cat == cat_arrow) {
        const int slot = kind_of(o) - item_arrow_first;
        if (slot >= 0 && slot < arrow_kind_count) stack = pe->arrow_stack[slot];
    }
    if (pe && it && cat == cat_coin) {
        pe->gold = count_add(pe->gold, it->value);
        remove_and_free(list, o);
        se_play(se_coin);
    } else if (it && cat == cat_arrow && !it->shop_goods && object_item(stack)) {
        // Shop arrows do not come here: merged into the stack they could no longer be told from
        // the player's own.
        item_instance* s = object_item(stack);
        s->value = count_add(s->value, it->value);
        remove_and_free(list, o);
        se_play(se_get);
        database_mark_items();
    } else if (pe && list_count(bag_list) >= 8 * pe->bag_pages) {
        // A page holds 8: with 2 pages a 17th object is turned down. Coins and merged arrows are
        // dealt with above and need no room.
        log_add((std::string("持ち物がいっぱいで") + item_display_name(o) + "を持つことができない。").c_str());
    } else {
        se_play(se_get);
        list_remove_item(list, o);
        list_append(bag_list, o);
        if (it) it->smelly = 0;
        database_mark_items();
    }
    // A full bag still uses the turn.
    reply(ctl, msg_action_done);
}

void cmd_drink(tas_task* ctl, floor_object* o, ptr_list* list) {
    menu_closed(ctl);
    se_play(se_drink);
    item_identify(o);
    // The effect starts while the grass is still held: behind the player's
    // own light wall it answers at once (a wall charge spent), and the rest
    // of the turn runs inside this call before the grass is gone.
    effect_on_player(ctl, item_effect_class(kind_of(o)));
    clear_limit(limit_grass);
    if (player_ext* pe = chara_pext(player)) pe->satiety += 5;
    // The clamp comes after the addition, which has no limit of its own.
    chara_clamp(player);
    remove_and_free(list, o);
}

void cmd_eat(tas_task* ctl, floor_object* o, ptr_list* list) {
    menu_closed(ctl);
    se_play(se_eat);
    // Read now, as o may be freed before the kind decides the answer below.
    const int kind = kind_of(o);
    player_ext* pe = chara_pext(player);
    if (object_category(o) == cat_meat) {
        effect_on_player(ctl, item_effect_class(kind));
        clear_limit(limit_meat);
        if (pe) pe->satiety += 15;
        chara_clamp(player);
        remove_and_free(list, o);
        return;
    }
    for (const food_row& f : food_table) {
        if (f.kind != kind) continue;
        log_add(f.line);
        if (pe) pe->satiety += f.satiety;
        if (player) player->mp += f.mp;
        break;
    }
    chara_clamp(player);
    clear_limit(object_category(o) == cat_mana ? limit_mana : limit_bread);
    item_instance* it = object_item(o);
    // The value counts the servings beyond this one: 2 goes to 1, then to 0, and the third meal
    // frees the object.
    if (it && it->value > 0) it->value -= 1;
    else remove_and_free(list, o);
    // These two kinds answer through the effect and other food answers here, so ctl gets a single
    // answer.
    if (kind == rotten_bread || kind == rotten_mana) effect_on_player(ctl, &tas_exe_eff_eat_bad);
    else reply(ctl, msg_action_done);
}

void cmd_shoot(tas_task* ctl, floor_object* o, ptr_list* list) {
    item_instance* it = object_item(o);
    if (!it || object_category(o) != cat_arrow) {
        // Only arrows offer the verb; anything else would start no flight
        // and so never answer.
        se_play(se_refuse);
        reply(ctl, msg_closed_no_turn);
        return;
    }
    menu_closed(ctl);
    clear_limit(limit_arrows);
    floor_object* arrow = o;
    // The last arrow flies as the object itself and leaves the list; from a stack of 5 the stack
    // keeps 4 and a new object with value 1 flies.
    if (it->value <= 1) {
        list_remove_item(list, o);
        o->known = 1;
    } else {
        it->value -= 1;
        // A new arrow draws its count like any arrow; the count is then one.
        arrow = item_object_new(kind_of(o));
        item_instance* a = object_item(arrow);
        a->value = 1;
        arrow->known = 1;
        // The split-off arrow keeps the mark, or shooting would turn shop goods into the player's
        // own.
        a->shop_goods = it->shop_goods;
    }
    act_shoot_arrow_start(ctl, arrow, player);
}

// Equip, use and read just open a dialogue with the object and its list; the answer to ctl is left
// to that dialogue.
void cmd_equip(tas_task* ctl, floor_object* o, ptr_list* list) {
    const item_dialogue_blob b{o, list};
    tas_create(ctl, &tas_ctr_itemequip, tas_state_active, &b, sizeof b);
}

void cmd_use(tas_task* ctl, floor_object* o, ptr_list* list) {
    const item_dialogue_blob b{o, list};
    tas_create(ctl, &tas_ctr_itemuse, tas_state_active, &b, sizeof b);
}

void cmd_remove(tas_task* ctl, floor_object* o, ptr_list*) {
    menu_closed(ctl);
    if (object_category(o) == cat_ring && item_has_ability(o, ab_cursed)) {
        refuse(ctl, cursed_line);
        return;
    }
    se_play(se_equip_arrow);
    // Named while still worn.
    log_add((std::string(item_display_name(o)) + "の装備を外した。").c_str());
    take_off(o);
    reply(ctl, msg_action_done);
}

void cmd_zap(tas_task* ctl, floor_object* o, ptr_list*) {
    menu_closed(ctl);
    item_instance* it = object_item(o);
    // The ability waives both the 5 MP test and the cost. Without it 4 MP is refused with no turn
    // used, and 5 MP leaves 0.
    const bool free_zap = player && player->ability[ab_staff_free] != 0;
    if (!player || (player->mp < 5 && !free_zap)) {
        refuse(ctl, "ＭＰが足りない。");
        return;
    }
    if (!it || it->value <= 0) {
        // An empty staff costs nothing but the turn.
        log_add("杖のパワーが無い。");
        reply(ctl, msg_action_done);
        return;
    }
    clear_limit(limit_staffs);
    if (!free_zap) {
        fx_bar_drain(player, player, 5, 1);
        player->mp -= 5;
    }
    it->value -= 1;
    const int kind = kind_of(o);
    act_start(ctl, player, item_zap_action_class(kind), item_effect_class(kind));
}

void cmd_read(tas_task* ctl, floor_object* o, ptr_list* list) {
    const item_dialogue_blob b{o, list};
    tas_create(ctl, &tas_ctr_itemread, tas_state_active, &b, sizeof b);
}

void cmd_put(tas_task* ctl, floor_object* o, ptr_list* list) {
    menu_closed(ctl);
    // Both refusals come before take_off and the list change, so a refused item stays worn and in
    // its list.
    if (worn_and_cursed(o)) {
        refuse(ctl, cursed_line);
        return;
    }
    const int x = player ? player->x : 0, y = player ? player->y : 0;
    if (!player || floor_object_at(x, y) || terrain_is_water(terrain_at(x, y))) {
        refuse(ctl, "ここには置けない。");
        return;
    }
    take_off(o);
    list_remove_item(list, o);
    o->x = x;
    o->y = y;
    o->known = 1;
    list_append(floor_object_list, o);
    reply(ctl, msg_action_done);
}

void cmd_throw(tas_task* ctl, floor_object* o, ptr_list* list) {
    menu_closed(ctl);
    if (worn_and_cursed(o)) {
        refuse(ctl, cursed_line);
        return;
    }
    take_off(o);
    list_remove_item(list, o);
    o->known = 1;
    act_throw_item_start(ctl, o, player, anim_first_graphic(o->anim));
}

void cmd_details(tas_task* ctl, floor_object* o, ptr_list*) {
    tas_create(ctl, &tas_ctr_itemsyousai, tas_state_active, &o, sizeof o);
}

void cmd_step_on_trap(tas_task* ctl, floor_object* o, ptr_list*) {
    const trap_def* trap = object_trap(o);
    // The row's distance from the table start serves as the id, so the fourth row gives 3. An
    // object that is no trap gives -1 and starts with null classes.
    const int id = trap ? static_cast<int>(trap - trap_def_table) : -1;
    log_add((std::string(item_display_name(o)) + "を踏んだ。").c_str());
    // A trap action that is missing answers at once, as one that did nothing.
    act_start(ctl, player, id >= 0 ? trap_action_class(id) : nullptr, id >= 0 ? trap_effect_class(id) : nullptr);
}

void cmd_disarm_trap(tas_task* ctl, floor_object* o, ptr_list* list) {
    fx_dust_cloud(o->x, o->y, 0xFFFFFF);
    remove_and_free(list, o);
    reply(ctl, msg_action_done);
}

void cmd_move_on(tas_task* ctl, floor_object*, ptr_list*) {
    // The floor change frees every object of the floor, the stairs too.
    floor_next(0);
    reply(ctl, msg_closed_no_turn);
}

void cmd_job_change(tas_task* ctl, floor_object* o, ptr_list*) {
    tas_create(ctl, &tas_ctr_jobchange, tas_state_active, &o, sizeof o);
}

// The verb number is the index, from 0 for pick up to 16 for the job change, so this order has to
// follow the verb numbering. The entries share one signature, so a swapped pair would still
// compile.
const item_command_fn item_command_table[item_command_count] = {
    cmd_pick_up, cmd_drink, cmd_eat,  cmd_shoot,   cmd_equip,        cmd_use,         cmd_remove,   cmd_zap,       cmd_read,
    cmd_put,     cmd_throw, cmd_name, cmd_details, cmd_step_on_trap, cmd_disarm_trap, cmd_move_on, cmd_job_change,
};

void item_command_run(tas_task* ctl, int verb, floor_object* o, ptr_list* list) {
    // Commands such as cmd_disarm_trap read o without a test and rely on this check. The refusal
    // still answers, so that ctl is not left waiting.
    if (verb < 0 || verb >= item_command_count || !o) {
        se_play(se_refuse);
        reply(ctl, msg_closed_no_turn);
        return;
    }
    item_command_table[verb](ctl, o, list);
}

// Answers a scroll used on the companion with lines, a sound or a picture effect. Nothing about
// the item itself changes here, even where the line tells of a copy or of 5 more uses. Kinds
// without a case log nothing, yet the answer is the same and the turn is used.
void companion_item_reply(tas_task* ctl, const floor_object* scroll) {
    switch (kind_of(scroll)) {
        case 83: log_add("これはラズだ。?ラズ「って当たり前じゃない。」"); break;
        case 85: log_add("ラズの呪いは絶対に解けない。?ラズ「なによ、失礼な巻物ね！」"); break;
        case 86: log_add("しかしラズはすでに呪われている。?エオル「呪われてたんだね・・・。」"); break;
        case 87:
            log_add("ラズを増殖させた。?エオル「・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・（涙）」?"
                    "エオルは増殖したラズを捨てた。");
            break;
        case 89: log_add("しかしラズはすばやく身をかわした。?ラズ「食べられてたまるか～。」"); break;
        case 90: log_add("しかしラズは激しく身をかわした。?ラズ「こんなところでやられてたまるか～。」"); break;
        case 91:
            se_play(se_division);
            log_add("ラズにモンスターの好きな匂いを付けた。?ラズ「いやあああああああ！」");
            break;
        case 96:
            if (player) fx_stat_stream(player->x, player->y, 14);
            log_add("ラズの使用回数が＋５された。?ラズ「・・・意味が分からないわ。」");
            break;
        case 98: log_add("ラズに$6呪防の能力を付けた。?エオル「・・・うわぁ。」"); break;
        case 99: log_add("ラズはとっさに身をかわした。?ラズ「ふんっ。」"); break;
        default: break;  // メッキの巻物 and the rest: nothing
    }
    reply(ctl, msg_action_done);
}
