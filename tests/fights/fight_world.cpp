/*
 * Builds the world the fight tests run in and takes outside influences out of it: abilities are
 * zeroed and HP fixed, so a test switches on just what it needs. SetUp lays the standard floor,
 * which fills monsters, and hands out the first two as m and far. answering_log swaps the log
 * window for a task that records lines and replies to flushes, reaching the fixture through a
 * file-wide pointer.
 */
#include "fights/fight_world.h"

#include "data/ability_def.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "engine/messages.h"
#include "engine/ptr_list.h"
#include "engine/task.h"
#include "screen/log_window.h"

namespace fighttest {

namespace {

FightWorld* answering_world = nullptr;

void answering_log_message(tas_msg* m) {
    FightWorld* w = answering_world;
    if (!w) return;
    if (m->type == msg_log_add) {
        if (player_ext* pe = chara_pext(player)) pe->logged_this_turn = 1;
        if (const char* const* line = tas_msg_as<const char*>(m)) w->log_lines.emplace_back(*line ? *line : "");
    } else if (m->type == msg_log_flush) {
        // The flush carries the type of reply its sender waits for, so that number is sent back
        // with target and sender swapped. Without it a stage that pages the log would wait on.
        const int* reply = tas_msg_as<int>(m);
        if (!reply) return;
        w->flushes.push_back(*reply);
        tas_send(m->target, m->sender, *reply, nullptr, 0);
    }
}
const tas_class answering_log_class = {kind_window, nullptr, nullptr, nullptr, answering_log_message,
                                       "test_answering_log"};

}  // namespace

void FightWorld::answering_log() {
    answering_world = this;
    if (log_window_task) tas_kill(log_window_task);
    log_window_task = tas_create(nullptr, &answering_log_class, tas_state_exempt, nullptr, 0);
}

std::vector<low_high> pairs(const draw_trace& t) {
    std::vector<low_high> out;
    for (const draw& d : t.draws) out.push_back({d.low, d.high});
    return out;
}

// Gives 24 ranges, or 25 with the critical roll: 12 on hit, the guard, then 11 when hit. The order
// is part of the expectation, so a roll added to the blow needs its exact place here.
std::vector<low_high> blow_skeleton(bool critical_roll) {
    std::vector<low_high> s;
    if (critical_roll) s.push_back({0, 99});
    // On hit: poison, paralysis, confusion, charm, berserk, the two seals,
    // the bomb, two moves, the warp, the downs, then (after the reveal, which
    // has no roll) sleep.
    for (int h : {9, 9, 15, 24, 9, 11, 11, 11, 11, 9, 9, 9}) s.push_back({0, h});
    s.push_back({0, 99});  // the guard
    // When hit: the same without the bomb, the downs and sleep last.
    for (int h : {9, 9, 15, 24, 9, 11, 11, 11, 9, 9, 9}) s.push_back({0, h});
    return s;
}

void FightWorld::SetUp() {
    ActionWorld::SetUp();
    monsters.clear();
    log_lines.clear();
    replies.clear();
    dungeon_seen.clear();
    flushes.clear();
    frame_no = 0;
    standard_floor();
    pe = chara_pext(player);
    // The player's own character abilities would draw and start things of
    // their own; the tests give each what they need.
    for (int& v : pe->base_ability) v = 0;
    // base_ability is only the source; recomputing carries the zeros into the player's working
    // abilities.
    chara_recompute(player);
    m = monsters[0];
    far = monsters[1];
    for (chara* c : {m, far}) {
        for (int& v : c->ability) v = 0;
        c->hp = c->max_hp = 500;
    }
    upkeep_reset();
}

// Both calls are virtual, so a derived fixture's own set-up is run again too.
void FightWorld::restart() {
    TearDown();
    SetUp();
}

void FightWorld::redraw(const std::vector<std::string>& rows) {
    // Backwards, since removing an entry moves the later ones down and a forward walk would skip
    // some.
    for (int i = list_count(chara_list) - 1; i >= 0; --i) {
        chara* c = static_cast<chara*>(list_get(chara_list, i));
        if (c == player) continue;
        list_remove_at(chara_list, i);
        chara_free(c);
    }
    monsters.clear();
    m = far = nullptr;
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) floor_map[x][y] = {ter_wall, x, y};
    for (auto& r : room_table) r.kind = room_unused;
    draw(rows);
    for (chara* c : monsters) {
        for (int& v : c->ability) v = 0;
        c->hp = c->max_hp = 500;
    }
}

std::string FightWorld::named(const chara* c, const char* tail) const { return std::string(chara_name(c)) + tail; }

chara* FightWorld::plain_monster(int x, int y, int hp) {
    chara* c = add_monster(1, x, y);
    for (int& v : c->ability) v = 0;
    c->hp = c->max_hp = hp;
    return c;
}

}  // namespace fighttest
