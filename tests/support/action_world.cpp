/*
 * Builds a fresh game state around each test, lays a floor from text rows over it, and collects
 * what the game sends. SetUp walls in the whole map and creates three tasks whose callbacks are
 * plain functions, so they find the running fixture through the `world` pointer and push what they
 * get into its vectors. A test then places things, runs frames until a reply lands, and compares
 * those vectors or walks a draw trace with draw_reader. Characters and objects belong to the
 * global lists they are added to, and TearDown frees them from there.
 */
#include "support/action_world.h"

#include <algorithm>

#include "data/item_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/monsters/turn_order.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/platform.h"
#include "screen/log_window.h"

namespace acttest {

std::vector<low_high> pairs(const draw_trace& t) {
    std::vector<low_high> out;
    for (const draw& d : t.draws) out.emplace_back(d.low, d.high);
    return out;
}

// Uses EXPECT because GoogleTest's ASSERT macros need a function returning void; the result tells
// the caller to stop before it indexes past the end.
bool draw_reader::next_ok() {
    EXPECT_LT(at_, t_.draws.size()) << "a draw is missing";
    return at_ < t_.draws.size();
}

// Moves on by one draw even when the bounds differ, so later steps stay in line with the trace. A
// missing draw gives -1, so a check such as step(0, 14) == 0 is then false.
int draw_reader::step(int low, int high) {
    if (!next_ok()) return -1;
    const draw& d = t_.draws[at_++];
    EXPECT_EQ(d.low, low) << "draw " << at_ - 1;
    EXPECT_EQ(d.high, high) << "draw " << at_ - 1;
    return d.result;
}

// Leaves the upper bound unchecked, as it depends on how many free cells are near.
void draw_reader::place() {
    if (!next_ok()) return;
    EXPECT_EQ(t_.draws[at_++].low, 0) << "draw " << at_ - 1 << " places an object";
}

// Has to match the draws item creation makes: an arrow or staff expects one of 3..6, a coin one of
// 0..1000. An invalid kind gets category -1, so the table is not indexed with it and no draw is
// expected.
void draw_reader::make(int kind) {
    const int cat = item_kind_valid(kind) ? item_def_table[kind].category : -1;
    EXPECT_NE(cat, cat_ring) << "rings draw more than a reader follows";
    if (cat == cat_arrow || cat == cat_staff) step(3, 6);
    if (cat == cat_coin) step(0, 1000);
}

void draw_reader::end() { EXPECT_EQ(at_, t_.draws.size()) << "no draw more"; }

namespace {

ActionWorld* world = nullptr;

// Records the reply before the kill, while the sender pointer is still good. The record keeps a
// bool instead of the pointer, so it never refers to a killed task.
void parent_message(tas_msg* m) {
    if (world) world->replies_push(m);
    tas_kill(m->sender);
}
const tas_class test_parent = {kind_controller, nullptr, nullptr, nullptr, parent_message, "test_action_parent"};

void dungeon_message_cb(tas_msg* m) {
    if (!world) return;
    // The value stays 0 and the monster null unless the type matches below and the message carries
    // a payload of that type.
    dungeon_message d{m->type, 0, nullptr};
    if (m->type == msg_exp_popup) {
        if (const int* v = tas_msg_as<int>(m)) d.value = *v;
    }
    if (m->type == msg_enemy_panel_show) {
        if (const chara* const* c = tas_msg_as<const chara*>(m)) d.shown = *c;
    }
    world->dungeon_seen.push_back(d);
}
const tas_class test_dungeon = {kind_controller, nullptr, nullptr, nullptr, dungeon_message_cb, "test_action_dungeon"};

void log_message_cb(tas_msg* m) {
    if (!world || m->type != msg_log_add) return;
    // Set before the text is looked at, so a message without a payload still marks the turn as
    // logged. A null text is kept as an empty line.
    if (player_ext* pe = chara_pext(player)) pe->logged_this_turn = 1;
    if (const char* const* line = tas_msg_as<const char*>(m)) world->log_lines.emplace_back(*line ? *line : "");
}
const tas_class test_log = {kind_window, nullptr, nullptr, nullptr, log_message_cb, "test_action_log"};

}  // namespace

void ActionWorld::replies_push(const tas_msg* m) { replies.push_back({m->type, m->sender != nullptr, frame_no}); }

// Order matters: the task lists come before the tasks, and the character list before the player is
// added to it. The fixed seed makes a test's draws repeat from run to run.
void ActionWorld::SetUp() {
    world = this;
    tas_init_lists();
    seed_rules(1234);
    current_run = run_state{};
    frame_step = 1;
    floor_no = 3;
    for (auto& k : kill_count) k = 0;
    monster_def_reset_runtime();
    shop_setup_clear();
    chara_list = list_new_default();
    floor_object_list = list_new_default();
    bag_list = list_new_default();
    player = player_new();
    player_init(0);
    chara_list_add(player);
    // draw() skips '#' cells and never writes wall itself, so undrawn cells are wall because of
    // this loop.
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) floor_map[x][y] = {ter_wall, x, y};
    for (auto& r : room_table) r.kind = room_unused;
    for (auto& b : item_lottery) b = 0;
    parent = tas_create(nullptr, &test_parent, tas_state_exempt, nullptr, 0);
    dungeon_task = tas_create(nullptr, &test_dungeon, tas_state_exempt, nullptr, 0);
    log_window_task = tas_create(nullptr, &test_log, tas_state_exempt, nullptr, 0);
}

void ActionWorld::TearDown() {
    tas_kill(parent);
    tas_kill(dungeon_task);
    tas_kill(log_window_task);
    parent = dungeon_task = log_window_task = nullptr;
    tas_free_lists();
    while (list_count(chara_list) > 0) {
        chara* c = static_cast<chara*>(list_pop_last(chara_list));
        // The player is in this list too; it is skipped here and freed once after the loop.
        if (c != player) chara_free(c);
    }
    chara_free(player);
    player = nullptr;
    list_free(chara_list);
    chara_list = nullptr;
    for (ptr_list** l : {&floor_object_list, &bag_list}) {
        while (list_count(*l) > 0) floor_object_free(static_cast<floor_object*>(list_pop_last(*l)));
        list_free(*l);
        *l = nullptr;
    }
    monster_def_reset_runtime();
    world = nullptr;
}

void ActionWorld::draw(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    // Outside the text reads as wall, so rows may differ in length and neighbour checks need no
    // bounds test. A cell that passes room_cell is therefore a valid index into room_id.
    auto at = [&](int x, int y) -> char {
        if (y < 0 || y >= h || x < 0 || x >= static_cast<int>(rows[y].size())) return '#';
        return rows[y][x];
    };
    auto room_cell = [&](int x, int y) {
        const char ch = at(x, y);
        return ch == 'R' || ch == '~' || ch == 'P' || ch == 'M';
    };
    std::vector<std::vector<int>> room_id(h);
    for (int y = 0; y < h; ++y) room_id[y].assign(rows[y].size(), -1);
    int rooms = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const char ch = rows[y][x];
            if (ch == '#') continue;
            const int X = cx(x), Y = cy(y);
            int t = ter_corridor;
            if (ch == '~' || ch == 'w') t = ter_water;
            else if (room_cell(x, y)) t = ter_floor;
            floor_map[X][Y].terrain = t;
            if (ch == 'P' || ch == 'p') {
                player->x = X;
                player->y = Y;
            }
            if (ch == 'M' || ch == 'm') monsters.push_back(add_monster(1, X, Y));
            // The first unlabelled cell of a block starts a room and floods it through four
            // neighbours, so blocks touching just at a corner are separate rooms. Once room_count
            // rooms exist, further blocks get terrain but no room. In standard_floor the block
            // spans text columns 1..7 and rows 1..4, giving x 21..27 and y 21..24.
            if (room_cell(x, y) && room_id[y][x] < 0 && rooms < room_count) {
                room& r = room_table[rooms];
                r.kind = room_normal;
                r.x1 = r.x2 = X;
                r.y1 = r.y2 = Y;
                std::vector<std::pair<int, int>> todo{{x, y}};
                room_id[y][x] = rooms;
                while (!todo.empty()) {
                    auto [px, py] = todo.back();
                    todo.pop_back();
                    r.x1 = std::min(r.x1, cx(px));
                    r.x2 = std::max(r.x2, cx(px));
                    r.y1 = std::min(r.y1, cy(py));
                    r.y2 = std::max(r.y2, cy(py));
                    for (auto [ax, ay] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}})
                        if (room_cell(ax, ay) && room_id[ay][ax] < 0) {
                            // Labelled when queued, not when taken out, so a cell reached from two
                            // neighbours is queued once.
                            room_id[ay][ax] = rooms;
                            todo.push_back({ax, ay});
                        }
                }
                ++rooms;
            }
        }
    }
    // Comes after the loop because it needs the finished rectangles and the player's drawn cell.
    if (player_ext* pe = chara_pext(player)) pe->last_room = room_at(player->x, player->y);
}

void ActionWorld::standard_floor() {
    draw({
        "############",
        "#RRRRRRR####",
        "#RRRPMRR..m.",
        "#RR~~RRR##.#",
        "#RRRRRRR##.#",
        "############",
    });
}

chara* ActionWorld::add_monster(int species, int x, int y) {
    chara* m = monster_new(species);
    if (!m) return nullptr;
    m->x = x;
    m->y = y;
    chara_list_add(m);
    return m;
}

floor_object* ActionWorld::add_item(int kind, int x, int y) {
    floor_object* o = item_object_new(kind);
    if (!o) return nullptr;
    o->x = x;
    o->y = y;
    list_append(floor_object_list, o);
    return o;
}

floor_object* ActionWorld::bag_item(int kind) {
    floor_object* o = item_object_new(kind);
    if (o) list_append(bag_list, o);
    return o;
}

void ActionWorld::frame(int n) {
    for (int i = 0; i < n; ++i) {
        // Counted before the frame runs, so a reply sent during the first frame is stamped 1.
        ++frame_no;
        tas_run_frame();
    }
}

// A reply already held ends the wait with no frame run, so a test that waits again must clear
// `replies` first.
bool ActionWorld::run_until_reply(int n) {
    for (int i = 0; i < n && replies.empty(); ++i) frame();
    return !replies.empty();
}

int ActionWorld::dungeon_count(int type) const {
    return static_cast<int>(std::count_if(dungeon_seen.begin(), dungeon_seen.end(),
                                          [type](const dungeon_message& d) { return d.type == type; }));
}

}  // namespace acttest
