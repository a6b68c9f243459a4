// The item dialogues in the game, by keys through the dungeon menu: a ring
// put on (and swapped when every place is taken), scrolls read with and
// without a target, reused and spent, a ring's recipe pages, and a magic
// stone raising an element.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "action/act.h"
#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/table_classes.h"
#include "dungeon/commands/feet.h"
#include "dungeon/commands/item_dialogues.h"
#include "dungeon/commands/item_picker.h"
#include "dungeon/commands/menu.h"
#include "dungeon/items/item_names.h"
#include "dungeon/world/bag.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/item_abilities.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/sound.h"
#include "engine/task.h"
#include "dialogues/dialogue_world.h"
#include "screen/menu_window.h"
#include "support/menu_keys.h"

namespace {

using dialoguetest::DialogueWorld;
using namespace itemtest;

// Plays item commands through the dungeon menu with key presses and checks what they leave in the
// bag, on the floor, in the player's values, the turn counter and the log. The fixture enters the
// dungeon and quiets it, so the changes come from the test's own commands. A test adds an item,
// lets bag_verb_keys or underfoot_verb_keys turn a verb into keys, then sends them in one of two
// ways: keys runs on to the next prompt, while press stops with the dialogue still open for a look
// inside. Bag and floor are shared global lists, so an item is followed by its pointer.
class Dialogues : public DialogueWorld {
protected:
    void SetUp() override {
        DialogueWorld::SetUp();
        begin(7, 0);
        // Comes after begin, since it acts on the monsters and the player's cell of the floor that
        // begin has entered.
        quiet();
    }
    // A ring of the kind with the given slots, nothing random left on it.
    static floor_object* ring(int kind, std::vector<int> slots = {}, bool worn = false) {
        floor_object* o = bag_add(kind);
        item_instance* it = object_item(o);
        // Every slot is emptied before the wanted ones are written, so {ab_cursed} gives slot 0
        // the curse and leaves the rest at ab_none. The slots argument must not be longer than the
        // item's own array; nothing here checks it.
        for (int& s : it->slots) s = ab_none;
        for (size_t i = 0; i < slots.size(); ++i) it->slots[i] = slots[i];
        it->equipped = worn ? 1 : 0;
        // Starts unidentified so that a test can see equipping identify the ring.
        it->identified = 0;
        // The worn flag was written directly, so the player's ability totals have to be counted
        // again before a test relies on them.
        equip_abilities_recount();
        return o;
    }
    static bool worn(const floor_object* o) { return object_item(o)->equipped != 0; }
    // Compares addresses and never looks inside o, so it can still be asked about a scroll that
    // has been spent and may no longer exist.
    static bool in_list(ptr_list* l, const floor_object* o) {
        for (int i = 0; i < list_count(l); ++i)
            if (list_get(l, i) == o) return true;
        return false;
    }
    // Finds the text anywhere in the lines still pending, so a test can give just the part that
    // carries no item name.
    static bool has_line(const char* line) { return pending_log().find(line) != std::string::npos; }
    // Fills the bag up to its pages with bread.
    static void fill_bag() {
        // A page holds eight items, so two pages make room for 16. Items already in the bag count
        // towards that number.
        const int room = chara_pext(player)->bag_pages * 8;
        while (list_count(bag_list) < room) bag_add(166);
    }
    // Null when the menu is closed, which the tests also use as proof that a command ended the
    // whole menu.
    tas_task* menu() const {
        tas_task* n = dnormal();
        return n ? tas_find_child(n, &tas_ctr_menu) : nullptr;
    }
};

}  // namespace

TEST_F(Dialogues, EquipWithAFreePlaceTakesTheTurn) {
    floor_object* r = ring(134);  // 回避の指輪
    floor_object* cursed = ring(146, {ab_cursed});
    // Read before the first key, because the counter steps during the keys call.
    const int turn0 = turn();
    ASSERT_TRUE(keys(bag_verb_keys(r, verb_equip)));
    EXPECT_TRUE(worn(r));
    EXPECT_EQ(object_item(r)->identified, 1);
    // Nonzero only if the equipping itself recounted the abilities: ring() did its own recount
    // while this ring was still off.
    EXPECT_NE(player->ability[ab_evasion], 0) << "the equipment was counted";
    EXPECT_EQ(turn(), turn0 + 1);
    EXPECT_TRUE(has_line("を装備した。"));
    EXPECT_EQ(chara_pext(player)->limit_flags[limit_rings], 0);

    // The second place is still free, so the cursed ring goes on like the plain one, and the curse
    // is told in the log afterwards.
    ASSERT_TRUE(keys(bag_verb_keys(cursed, verb_equip)));
    EXPECT_TRUE(worn(cursed));
    EXPECT_TRUE(has_line("は呪われている。"));
    EXPECT_NE(player->ability[ab_cursed], 0);
}

TEST_F(Dialogues, EquipWithEveryPlaceTakenSwapsAndACursedRingStaysOn) {
    floor_object* a = ring(134, {}, true);
    floor_object* cursed = ring(146, {ab_cursed}, true);
    floor_object* fresh = ring(138);  // 正面防御の指輪
    // The swap list depends on this: two places and two worn rings leave none free. With a third
    // place the new ring would simply go on and no list would open.
    ASSERT_EQ(chara_pext(player)->ring_slots, 2);
    const int turn0 = turn();

    // The list of worn rings: the cursed one cannot come off.
    std::vector<int> k = bag_verb_keys(fresh, verb_equip);
    ASSERT_FALSE(k.empty());
    // Single presses instead of keys, so that the run stops with the swap list open and its record
    // can be read.
    for (int vk : k) press(vk);
    tas_task* m = menu();
    ASSERT_NE(m, nullptr) << "the swap list keeps the menu open";
    tas_task* picker = find(find(m, &tas_ctr_itemequip), &tas_ctr_itemselect);
    ASSERT_NE(picker, nullptr);
    const ui_menu_record* pr = tas_rec<ui_menu_record>(picker);
    EXPECT_EQ(pr->mode, pick_ring_swap);
    // The record has eight places for a page and the unused ones are null. Dropping the nulls from
    // a copy leaves the rows a player sees, without touching the dialogue's own data.
    std::vector<floor_object*> rows(pr->page_items, pr->page_items + 8);
    rows.erase(std::remove(rows.begin(), rows.end(), nullptr), rows.end());
    ASSERT_EQ(rows.size(), 2u) << "only the worn rings";
    // The order of the two rings is not assumed. If the cursed one is in the second row, at_cursed
    // is 1 and one press down reaches it.
    const int at_cursed = rows[0] == cursed ? 0 : 1;
    for (int d = 0; d < at_cursed; ++d) press(vk_down);
    ASSERT_TRUE(keys({vk_decide}));
    EXPECT_TRUE(has_line("呪われていて装備を外す事ができない。"));
    EXPECT_EQ(sound_log.last_se, se_refuse);
    EXPECT_TRUE(worn(cursed));
    EXPECT_TRUE(worn(a));
    EXPECT_FALSE(worn(fresh)) << "the new ring stays in the bag";
    EXPECT_EQ(turn(), turn0 + 1) << "no turn used (the counter steps once for the cycle)";

    // Now the plain one.
    k = bag_verb_keys(fresh, verb_equip);
    for (int vk : k) press(vk);
    picker = find(find(menu(), &tas_ctr_itemequip), &tas_ctr_itemselect);
    ASSERT_NE(picker, nullptr);
    pr = tas_rec<ui_menu_record>(picker);
    const int at_plain = pr->page_items[0] == a ? 0 : 1;
    for (int d = 0; d < at_plain; ++d) press(vk_down);
    ASSERT_TRUE(keys({vk_decide}));
    EXPECT_FALSE(worn(a));
    EXPECT_TRUE(worn(fresh));
    EXPECT_TRUE(worn(cursed));
    EXPECT_TRUE(has_line("の装備を外して"));
    // Both totals must move in a swap: the new ring's ability is counted and that of the ring
    // taken off is gone.
    EXPECT_NE(player->ability[ab_front_guard], 0);
    EXPECT_EQ(player->ability[ab_evasion], 0);
}

TEST_F(Dialogues, EquipSwapCancelledUsesNoTurn) {
    ring(134, {}, true);
    // Neither ring is cursed here, so the cancel is the one reason the new ring stays off.
    ring(146, {}, true);
    floor_object* fresh = ring(138);
    for (int vk : bag_verb_keys(fresh, verb_equip)) press(vk);
    ASSERT_NE(find(menu(), &tas_ctr_itemselect), nullptr);
    // Taken with the list already open, so the single step expected below belongs to the cancel
    // and the end of the cycle.
    const int turn0 = turn();
    ASSERT_TRUE(keys({vk_cancel}));
    EXPECT_FALSE(worn(fresh));
    // Cancelling the swap list closes the whole menu; it does not step back to the bag's list, as
    // cancelling the details does.
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(turn(), turn0 + 1);
}

TEST_F(Dialogues, ReadingWithoutMpIsRefusedAndTheScrollStays) {
    floor_object* s = bag_add(84);  // 透視の巻物
    // One short of the price: the readings below that start with 50 MP end with 40, so a scroll
    // costs 10.
    player->mp = 9;
    ASSERT_TRUE(keys(bag_verb_keys(s, verb_read)));
    EXPECT_TRUE(in_list(bag_list, s));
    EXPECT_EQ(player->mp, 9);
    EXPECT_TRUE(has_line("ＭＰが足りない。"));
    // The free reading of the wizard's gift needs no MP.
    chara_pext(player)->base_ability[ab_scroll_free] = 1;
    chara_recompute(player);
    ASSERT_TRUE(keys(bag_verb_keys(s, verb_read)));
    EXPECT_FALSE(in_list(bag_list, s)) << "read and spent";
    EXPECT_EQ(player->mp, 9);
}

TEST_F(Dialogues, ReadingWithoutATargetSpendsTheTurn) {
    floor_object* s = bag_add(84);
    // The maximum is raised together with the current value so that 50 MP is a legal amount for
    // this character.
    player->max_mp = player->mp = 50;
    object_item(s)->value = 2;  // two more uses
    const int turn0 = turn();
    ASSERT_TRUE(keys(bag_verb_keys(s, verb_read)));
    EXPECT_EQ(player->mp, 40);
    EXPECT_EQ(turn(), turn0 + 1);
    ASSERT_TRUE(in_list(bag_list, s)) << "a use left: back in the bag";
    // The value counts the uses left after a reading: it was 2, this reading makes it 1, and the
    // scroll is kept.
    EXPECT_EQ(object_item(s)->value, 1);
    EXPECT_EQ(object_item(s)->identified, 1);
    // This mark sits in the table and belongs to the kind, while identified above belongs to this
    // one scroll.
    EXPECT_EQ(item_def_table[84].kind_known, 1);
    EXPECT_EQ(chara_pext(player)->limit_flags[limit_scrolls], 0);

    // Read from a full bag it goes back into the room it left...
    fill_bag();
    object_item(s)->value = 2;
    ASSERT_TRUE(keys(bag_verb_keys(s, verb_read)));
    ASSERT_TRUE(in_list(bag_list, s));
    EXPECT_EQ(object_item(s)->value, 1);
    // ...unless the bag has filled up meanwhile: then it goes down beside
    // the player.
    for (int vk : bag_verb_keys(s, verb_read)) press(vk);
    ASSERT_FALSE(in_list(bag_list, s)) << "the dialogue holds the scroll";
    // The bread takes the place the scroll left, so the bag is full again when the reading ends.
    bag_add(166);
    ASSERT_TRUE(until_input());
    EXPECT_FALSE(in_list(bag_list, s));
    ASSERT_TRUE(in_list(floor_object_list, s));
    // From 1 to 0: the last spare use is gone, yet the scroll still exists and lies on the floor.
    EXPECT_EQ(object_item(s)->value, 0);
    // Steps across and down added together, so an offset of two each way is the furthest diagonal
    // allowed.
    EXPECT_LE(std::abs(s->x - player->x) + std::abs(s->y - player->y), 4) << "near the player";
}

TEST_F(Dialogues, ATargetScrollWithNothingToTargetIsSpent) {
    // The bag holds nothing else once the scroll is out of it.
    while (list_count(bag_list) > 0) {
        // The list closes up after each removal, so index 0 is the next item until none is left.
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, 0));
        // Out of the list first and freed second, or the bag would hold a pointer to a dead object
        // for a moment.
        list_remove_item(bag_list, o);
        floor_object_free(o);
    }
    // Worn items may have been among those freed, so their share in the totals is counted out.
    equip_abilities_recount();
    floor_object* s = bag_add(83);  // 識別の巻物
    player->max_mp = player->mp = 50;
    const int turn0 = turn();
    ASSERT_TRUE(keys(bag_verb_keys(s, verb_read)));
    EXPECT_TRUE(has_line("魔法をかける対象がない。"));
    EXPECT_EQ(list_count(bag_list), 0) << "the scroll is spent";
    // The missing target is found out only after the price is paid: MP falls from 50 to 40 and the
    // turn passes as for a reading that works.
    EXPECT_EQ(player->mp, 40);
    EXPECT_EQ(turn(), turn0 + 1);
}

TEST_F(Dialogues, ATargetScrollOnTheCompanionGetsItsAnswer) {
    floor_object* raz = bag_add(item_companion);
    floor_object* s = bag_add(83);
    player->max_mp = player->mp = 50;
    std::vector<int> k = bag_verb_keys(s, verb_read);
    for (int vk : k) press(vk);
    // The list is looked for under the read dialogue, not under the whole menu, so the bag's own
    // list cannot be taken for it.
    tas_task* picker = find(find(menu(), &tas_ctr_itemread), &tas_ctr_itemselect);
    ASSERT_NE(picker, nullptr) << "the target list";
    const ui_menu_record* pr = tas_rec<ui_menu_record>(picker);
    EXPECT_EQ(pr->mode, pick_spell_target);
    // Cancelling the list does not take the scroll back.
    press(vk_cancel);
    ASSERT_EQ(find(find(menu(), &tas_ctr_itemread), &tas_ctr_itemselect), picker);
    // Puts the bag in the order the target list shows, so an index in the bag can be turned into
    // key presses.
    bag_sort_by_kind();
    int at = 0;
    while (list_get(bag_list, at) != raz) ++at;
    // Eight rows to a page: index 10 means one press right and two down. The count starts from the
    // first row of the first page.
    for (int p = 0; p < at / 8; ++p) press(vk_right);
    for (int d = 0; d < at % 8; ++d) press(vk_down);
    ASSERT_TRUE(keys({vk_decide}));
    EXPECT_TRUE(has_line("って当たり前じゃない。"));
    EXPECT_TRUE(in_list(bag_list, raz)) << "the companion never changes";
    EXPECT_FALSE(in_list(bag_list, s));
}

// The effects started, as eff_start saw them.
struct started_effect {
    // Fields follow the order of the arguments in trace_start, whose braces fill them by position.
    const tas_class* effect;
    const chara* attacker;
    const chara* target;
    const floor_object* extra;
    int reply;
};
// The trace hook is a plain function and cannot carry a test's vector, so it reaches it through
// this pointer. Null means nothing is recorded.
std::vector<started_effect>* started = nullptr;
void trace_start(const tas_class* e, const chara* a, const chara* t, const floor_object* x, int reply, int, int) {
    if (started) started->push_back({e, a, t, x, reply});
}

TEST_F(Dialogues, ATargetScrollWorksOnTheChosenItem) {
    floor_object* bread = bag_add(166);
    floor_object* s = bag_add(83);  // 識別の巻物
    player->max_mp = player->mp = 50;
    const int turn0 = turn();
    std::vector<started_effect> seen;
    started = &seen;
    // The pointer is set before the hook, so the first effect started already has a place to go.
    eff_start_trace = trace_start;
    for (int vk : bag_verb_keys(s, verb_read)) press(vk);
    ASSERT_NE(find(find(menu(), &tas_ctr_itemread), &tas_ctr_itemselect), nullptr) << "the target list";
    EXPECT_FALSE(in_list(bag_list, s)) << "the scroll is not among the targets";
    bag_sort_by_kind();
    int at = 0;
    while (list_get(bag_list, at) != bread) ++at;
    for (int p = 0; p < at / 8; ++p) press(vk_right);
    for (int d = 0; d < at % 8; ++d) press(vk_down);
    // The result is kept and checked below, after the hook and the pointer are cleared: a failing
    // ASSERT leaves the test at once, and seen dies with it.
    const bool done = keys({vk_decide});
    eff_start_trace = nullptr;
    started = nullptr;
    ASSERT_TRUE(done);
    // Exactly one start: the reading must not begin its effect once for the scroll and again for
    // the target.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].effect, item_read_effect_class(83));
    EXPECT_EQ(seen[0].attacker, player);
    EXPECT_EQ(seen[0].target, player);
    // The player is both attacker and target of the effect, so the item chosen in the list has to
    // travel separately.
    EXPECT_EQ(seen[0].extra, bread) << "the chosen item travels as the effect's object";
    EXPECT_EQ(seen[0].reply, msg_action_done);
    EXPECT_EQ(player->mp, 40);
    EXPECT_EQ(turn(), turn0 + 1);
    EXPECT_FALSE(in_list(bag_list, s)) << "its one use spent";
    EXPECT_EQ(item_def_table[83].kind_known, 1) << "read, the scroll is known";
}

TEST_F(Dialogues, AScrollReadFromTheFloorGoesBackToItsCellOrBesideThePlayer) {
    floor_object* s = dialoguetest::put_under_player(item_object_new(84));
    object_item(s)->value = 2;
    player->max_mp = player->mp = 50;
    // Kept as numbers, so the later checks are about the original cell whatever happens to the
    // objects.
    const int x = player->x, y = player->y;
    ASSERT_TRUE(keys(underfoot_verb_keys(s, verb_read)));
    ASSERT_TRUE(in_list(floor_object_list, s));
    EXPECT_EQ(s->x, x);
    EXPECT_EQ(s->y, y);
    EXPECT_EQ(object_item(s)->value, 1);

    // Something lands on its cell while the scroll is being read.
    for (int vk : underfoot_verb_keys(s, verb_read)) press(vk);
    ASSERT_FALSE(in_list(floor_object_list, s)) << "the dialogue holds the scroll";
    // put_under_player clears the cell first. The scroll is already off the floor list at this
    // point, so the clearing does not reach it.
    floor_object* other = dialoguetest::put_under_player(item_object_new(166));
    ASSERT_TRUE(until_input());
    ASSERT_TRUE(in_list(floor_object_list, s));
    // The newcomer keeps the cell and the returning scroll gives way, so a cell never ends up with
    // both.
    EXPECT_EQ(floor_object_at(x, y), other);
    EXPECT_FALSE(s->x == x && s->y == y) << "two objects on one cell";
    EXPECT_EQ(object_item(s)->value, 0);
}

TEST_F(Dialogues, RingDetailsShowTheRecipesOfTheSelectedAbility) {
    floor_object* r = ring(146, {5});
    object_item(r)->identified = 1;
    for (int vk : bag_verb_keys(r, verb_details)) press(vk);
    tas_task* d = find(menu(), &tas_ctr_itemsyousai);
    ASSERT_NE(d, nullptr);
    // The record belongs to the dialogue, so rec may be read until the cancel below closes it and
    // not after.
    ui_menu_record* rec = item_details_menu(d);
    EXPECT_EQ(rec->cursor, 0);
    // pages is the number of the last page, not a count: 0 still means one page.
    EXPECT_EQ(rec->pages, 0) << "the plain ring has no ability of its own";
    EXPECT_EQ(rec->recipe_texts[0][0], 0);
    press(vk_decide);
    EXPECT_EQ(rec->page, 0) << "decide cycles through page 0 only";

    press(vk_down);  // slot 0: 力－
    EXPECT_EQ(rec->cursor, 1);
    // An empty text ends the recipes, and 15 bounds the search in case none is empty.
    int lines = 0;
    while (lines < 15 && rec->recipe_texts[lines][0]) ++lines;
    EXPECT_EQ(lines, 7);
    // Seven recipes at three to a page fill pages 0, 1 and 2, with recipe 6 alone on the last.
    EXPECT_EQ(rec->pages, 2);
    bool seen = false;
    // Looks through every line, so the test does not depend on the order in which the recipes are
    // listed.
    for (int i = 0; i < lines; ++i) seen = seen || std::string(rec->recipe_texts[i]) == "$5力－+$5魔－+$5器－ = $6低無";
    EXPECT_TRUE(seen) << rec->recipe_texts[0];
    EXPECT_NE(shown_log().find(rec->recipe_texts[0]), std::string::npos);
    press(vk_decide);
    EXPECT_EQ(rec->page, 1);
    press(vk_decide);
    EXPECT_EQ(rec->page, 2);
    EXPECT_NE(shown_log().find(rec->recipe_texts[6]), std::string::npos);
    press(vk_decide);
    EXPECT_EQ(rec->page, 0);
    // Leaves page 0 on purpose; otherwise the return to page 0 after moving down would prove
    // nothing.
    press(vk_decide);
    press(vk_down);
    EXPECT_EQ(rec->page, 0) << "moving to another slot starts at its first page";
    EXPECT_EQ(rec->pages, 0) << "an empty slot";
    // Row 0 is the ring itself and row n is slot n - 1. From row 2 two presses reach row 0, and
    // one more goes round to row 7, the last slot.
    press(vk_up);
    press(vk_up);
    EXPECT_EQ(rec->cursor, 0);
    press(vk_up);
    EXPECT_EQ(rec->cursor, 7) << "a new press wraps";

    // Cancel goes back to the bag's list.
    press(vk_cancel);
    EXPECT_EQ(find(menu(), &tas_ctr_itemsyousai), nullptr);
    tas_task* picker = find(menu(), &tas_ctr_itemselect);
    ASSERT_NE(picker, nullptr);
    // The bag's list was there all the time under the same menu and takes the keys again.
    EXPECT_EQ(picker->state, tas_state_active);
    EXPECT_EQ(tas_rec<ui_menu_record>(picker)->active, 1);
    // Closes the menu as well, so the test ends with the game waiting for a command.
    ASSERT_TRUE(keys({vk_cancel}));
}

TEST_F(Dialogues, AMagicStoneRaisesItsElementUpToSix) {
    player_ext* pe = chara_pext(player);
    floor_object* stone = bag_add(112);  // 水の魔石
    // Already at the cap, so the stone is refused and kept. The counter still steps once, as it
    // does for a cancelled swap.
    pe->skill_level[elem_water] = 6;
    const int turn0 = turn();
    ASSERT_TRUE(keys(bag_verb_keys(stone, verb_use)));
    EXPECT_TRUE(in_list(bag_list, stone));
    EXPECT_TRUE(has_line("水のスキルレベルはこれ以上上げることができない。"));
    EXPECT_EQ(pe->skill_level[elem_water], 6);
    EXPECT_EQ(turn(), turn0 + 1);

    pe->skill_level[elem_water] = 2;
    // Single presses again, to look at the level while the stone's magic is still running.
    for (int vk : bag_verb_keys(stone, verb_use)) press(vk);
    EXPECT_EQ(pe->skill_level[elem_water], 2) << "the stone waits for its magic";
    // Forty frames on, the level is still 2: it rises near the end of the magic, not when the
    // stone is chosen.
    frame(40);
    EXPECT_EQ(pe->skill_level[elem_water], 2);
    ASSERT_TRUE(until_input());
    EXPECT_EQ(pe->skill_level[elem_water], 3);
    EXPECT_FALSE(in_list(bag_list, stone));
    EXPECT_TRUE(has_line("水のスキルレベルが上がった。"));

    const char* names[] = {"火", "風", "水", "土", "光", "闇", "虚無"};
    // The seven stones stand in element order, so kind 112 gives 112 - 110 = 2, the water raised
    // above. Kind 117 is the first past the end and gives -1.
    for (int k = 110; k <= 116; ++k) {
        EXPECT_EQ(magic_stone_element(k), k - 110);
        EXPECT_STREQ(element_name(k - 110), names[k - 110]);
    }
    EXPECT_EQ(magic_stone_element(117), -1);
}
