// The look screen and the information screens, in a live run: the cursor's
// range, what the seen box lets the cursor name (rooms, corridors, the
// bright map, invisible monsters, hidden traps), the enemy panel it feeds,
// and the information screens a decide opens, with their pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "dungeon/commands/look.h"
#include "dungeon/commands/menu.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/sound.h"
#include "screen/enemy_panel.h"
#include "screen/info_windows.h"
#include "screen/log_window.h"
#include "screen/menu_window.h"
#include "support/turn_world.h"

namespace {

using turntest::TurnWorld;

constexpr int vk_up = 0x26, vk_down = 0x28, vk_left = 0x25, vk_right = 0x27;

class Look : public TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        start_run(7, 0);
        ASSERT_TRUE(run_until_input());
        // A floor of our own around the player: one room of 9 x 5 cells with
        // the player in its middle, every other room out of use, nobody and
        // nothing else on the floor.
        for (room& r : room_table) r.kind = room_unused;
        px = player->x;
        py = player->y;
        room_table[0] = room{};
        room_table[0].kind = room_normal;
        room_table[0].x1 = px - 4, room_table[0].x2 = px + 4;
        room_table[0].y1 = py - 2, room_table[0].y2 = py + 2;
        for (int i = list_count(chara_list) - 1; i >= 0; --i) {
            auto* c = static_cast<chara*>(list_get(chara_list, i));
            if (c != player) c->dead = 1;
        }
        for (int i = list_count(floor_object_list) - 1; i >= 0; --i) {
            auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
            if (std::abs(o->x - px) > 6 || std::abs(o->y - py) > 6) continue;
            list_remove_item(floor_object_list, o);
            floor_object_free(o);
        }
        for (int a : {ab_bright_map, ab_see_invisible, ab_sense_traps, ab_inspect_monster}) player->ability[a] = 0;
    }
    void press(int vk) {
        hold({vk});
        frame();
        release();
        frame(2);
    }
    chara* monster_at(int dx, int dy, bool invisible = false) {
        chara* m = monster_new(1);
        m->x = px + dx;
        m->y = py + dy;
        m->ability[ab_invisible] = invisible ? 1 : 0;
        chara_list_add(m);
        return m;
    }
    floor_object* object_at(floor_object* o, int dx, int dy) {
        o->x = px + dx;
        o->y = py + dy;
        list_append(floor_object_list, o);
        return o;
    }
    tas_task* menu() const {
        tas_task* n = dnormal();
        return n ? tas_find_child(n, &tas_ctr_menu) : nullptr;
    }
    tas_task* look() const { return menu() ? tas_find_child(menu(), &tas_ctr_look) : nullptr; }
    // The menu opened and 見る chosen (middle entry, down, left).
    void open_look() {
        press('A');
        press(vk_down);
        press(vk_left);
        ASSERT_EQ(tas_rec<menu_record>(menu())->cursor, 6);
        press('C');
        ASSERT_NE(look(), nullptr);
    }
    // What the cursor at (dx, dy) names, through the look's own rule.
    const void* named_at(int dx, int dy) {
        ui_menu_record r{};
        r.column = dx;
        r.row = dy;
        look_at_cursor(&r, nullptr);
        return r.character ? static_cast<const void*>(r.character) : static_cast<const void*>(r.object);
    }
    std::string help_line() const {
        const log_window* w = log_window_record(log_window_task);
        return w ? w->shown : std::string();
    }
    const enemy_panel_record* panel() const {
        tas_task* d = root ? tas_find_child(root, &tas_ctr_dungeon) : nullptr;
        tas_task* p = d ? tas_find_child(d, &tas_scr_enemy_status) : nullptr;
        return p ? tas_rec<enemy_panel_record>(p) : nullptr;
    }
    int px = 0, py = 0;
};

TEST_F(Look, CursorStopsFourCellsAcrossAndThreeUpOrDown) {
    open_look();
    ui_menu_record* r = look_record(look());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->column, 0);
    EXPECT_EQ(r->row, 0);
    for (int i = 0; i < 6; ++i) press(vk_left);
    EXPECT_EQ(r->column, -4);
    // Held: the repeat keeps coming and the cursor stays at its end.
    hold({vk_up});
    frame(80);
    release();
    frame(2);
    EXPECT_EQ(r->row, -3);
    for (int i = 0; i < 12; ++i) press(vk_right);
    EXPECT_EQ(r->column, 4);
    for (int i = 0; i < 9; ++i) press(vk_down);
    EXPECT_EQ(r->row, 3);
    // The cursor's picture sits on the cell: 64 pixels a cell from the
    // player's at (288, 208).
    press('X');
    ASSERT_TRUE(run_until_input());
    EXPECT_EQ(menu(), nullptr) << "cancel closes the look and the menu with it";
}

TEST_F(Look, TheSeenBoxDecidesWhatIsNamed) {
    // A room of 5 x 3 cells round the player: its box, grown by one cell on
    // every side, runs from px - 3 to px + 3 and from py - 2 to py + 2.
    room_table[0].x1 = px - 2, room_table[0].x2 = px + 2;
    room_table[0].y1 = py - 1, room_table[0].y2 = py + 1;
    const seen_box b = look_seen_box();
    EXPECT_EQ(b.x1, px - 3);
    EXPECT_EQ(b.x2, px + 3);
    EXPECT_EQ(b.y1, py - 2);
    EXPECT_EQ(b.y2, py + 2);
    // One row a case: where the player stands, what the player has, where
    // the monster is and whether the cursor names it.
    struct c {
        const char* what;
        bool in_room, bright;
        int dx, dy;
        bool named;
    } cases[] = {
        {"in the room", true, false, 2, 1, true},
        {"on the ring round the room", true, false, 3, -2, true},
        {"past the ring, across", true, false, 4, 0, false},
        {"past the ring, below", true, false, 0, 3, false},
        {"in a corridor, next to the player", false, false, 1, 1, true},
        {"in a corridor, two cells off", false, false, 2, 0, false},
        {"with the bright map, at the cursor's far corner", true, true, -4, 3, true},
        {"with the bright map, in a corridor", false, true, 4, -3, true},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(k.what);
        room_table[0].kind = k.in_room ? room_normal : room_unused;
        player->ability[ab_bright_map] = k.bright ? 1 : 0;
        chara* m = monster_at(k.dx, k.dy);
        EXPECT_EQ(named_at(k.dx, k.dy) == m, k.named);
        m->dead = 1;
    }
    room_table[0].kind = room_normal;
    player->ability[ab_bright_map] = 0;
    EXPECT_EQ(look_seen_box().x2, px + 3) << "the bright map widens the box only while it is had";
}

TEST_F(Look, InvisibleMonstersAndHiddenTrapsAreNotNamed) {
    floor_object* bread = object_at(item_object_new(166), 2, 0);
    chara* ghost = monster_at(2, 0, true);
    EXPECT_EQ(named_at(2, 0), bread) << "the item under an invisible monster is named";
    player->ability[ab_see_invisible] = 1;
    EXPECT_EQ(named_at(2, 0), ghost);
    player->ability[ab_see_invisible] = 0;

    floor_object* trap = object_at(trap_object_new(0), -2, 1);
    EXPECT_EQ(named_at(-2, 1), nullptr);
    player->ability[ab_sense_traps] = 1;
    EXPECT_EQ(named_at(-2, 1), trap);
    player->ability[ab_sense_traps] = 0;
    trap->known = 1;
    EXPECT_EQ(named_at(-2, 1), trap);
    // The cell itself holds the player: the player is named.
    EXPECT_EQ(named_at(0, 0), player);
}

TEST_F(Look, TheEnemyPanelShowsAnInspectedMonsterAndGoesOnAnObject) {
    chara* m = monster_at(1, 0);
    object_at(item_object_new(166), -1, 0);
    open_look();
    ui_menu_record* r = look_record(look());
    press(vk_right);
    EXPECT_EQ(r->character, m);
    EXPECT_NE(help_line().find(chara_name(m)), std::string::npos) << help_line();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->timer, 0) << "no panel without the inspecting ability";
    player->ability[ab_inspect_monster] = 1;
    frame(2);
    EXPECT_GT(panel()->timer, 0);
    EXPECT_STREQ(panel()->name, chara_species(m)->name);
    // The monster dies and leaves the floor while the panel shows it: the
    // panel holds its own copy and never reads the monster again.
    m->dead = 1;
    press(vk_left);
    press(vk_left);
    EXPECT_NE(r->object, nullptr);
    EXPECT_EQ(panel()->timer, 0) << "an object hides the panel";
    frame(5);
}

TEST_F(Look, DecideOpensTheInformationOrRefuses) {
    chara* m = monster_at(0, 1);
    open_look();
    tas_task* lk = look();
    // Nothing there: the error sound, and the look goes on.
    press(vk_right);
    const int plays = sound_log.se_plays;
    press('C');
    EXPECT_EQ(sound_log.last_se, se_refuse);
    EXPECT_EQ(sound_log.se_plays, plays + 1);
    EXPECT_EQ(lk->state, tas_state_active);
    EXPECT_EQ(tas_find_child(lk, &tas_ctr_chara_info), nullptr);

    press(vk_left);
    press(vk_down);
    press('C');
    tas_task* info = tas_find_child(lk, &tas_ctr_chara_info);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(lk->state, tas_state_paused);
    const ui_menu_record* ir = look_record(info);
    EXPECT_EQ(ir->character, m);
    EXPECT_EQ(ir->pages, 0);
    // Without the inspecting ability a monster's page is its name and its
    // description only.
    EXPECT_EQ(std::string(ir->text), std::string(chara_name(m)) + "?" + chara_species(m)->description);
    press(vk_right);
    EXPECT_EQ(ir->page, 0) << "a monster has no pages to turn";
    press('X');
    EXPECT_EQ(tas_find_child(lk, &tas_ctr_chara_info), nullptr);
    EXPECT_EQ(lk->state, tas_state_active);
    // On an object the object's information.
    object_at(item_object_new(166), 0, -1);
    press(vk_up);
    press(vk_up);
    press('C');
    tas_task* oinfo = tas_find_child(lk, &tas_ctr_object_info);
    ASSERT_NE(oinfo, nullptr);
    EXPECT_EQ(std::strncmp(look_record(oinfo)->text, window_object_name(look_record(oinfo)->object),
                           std::strlen(window_object_name(look_record(oinfo)->object))),
              0);
    press('X');
    EXPECT_EQ(tas_find_child(lk, &tas_ctr_object_info), nullptr);
    press('X');
    ASSERT_TRUE(run_until_input());
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(Look, ThePlayersPagesFollowTheAbilitiesAndWrap) {
    player_ext* pe = chara_pext(player);
    struct c {
        int abilities;
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {17, 3}};
    for (const c& k : cases) {
        for (int& a : pe->base_ability) a = 0;
        // Counted with repetition: one ability many times counts each time.
        pe->base_ability[ab_critical] = k.abilities / 2;
        pe->base_ability[ab_regen_half] = k.abilities - k.abilities / 2;
        EXPECT_EQ(chara_info_pages(player), k.pages) << k.abilities;
    }
    EXPECT_EQ(chara_info_pages(monster_at(1, 1)), 0);

    open_look();
    press('C');  // the player's own cell
    tas_task* info = tas_find_child(look(), &tas_ctr_chara_info);
    ASSERT_NE(info, nullptr);
    ui_menu_record* r = look_record(info);
    EXPECT_EQ(r->pages, 3);
    EXPECT_STREQ(r->title, "Page(1/4)");
    const int order[] = {1, 2, 3, 0, 3};
    for (int i = 0; i < 5; ++i) {
        press(i < 4 ? vk_right : vk_left);
        EXPECT_EQ(r->page, order[i]);
    }
    EXPECT_STREQ(r->title, "Page(4/4)");
    // The third ability page holds the last of the seventeen entries.
    EXPECT_EQ(std::string(r->text).find(ability_row(ab_regen_half).tag), 2u);
    press(vk_down);
    press('C');
    EXPECT_EQ(r->page, 3) << "vertical moves and decide do nothing";
}

}  // namespace
