#include "fights/fight_world.h"

#include "data/ability_def.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"

namespace fighttest {

std::vector<low_high> pairs(const draw_trace& t) {
    std::vector<low_high> out;
    for (const draw& d : t.draws) out.push_back({d.low, d.high});
    return out;
}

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
    standard_floor();
    pe = chara_pext(player);
    // The player's own character abilities would draw and start things of
    // their own; the tests give each what they need.
    for (int& v : pe->base_ability) v = 0;
    chara_recompute(player);
    m = monsters[0];
    far = monsters[1];
    for (chara* c : {m, far}) {
        for (int& v : c->ability) v = 0;
        c->hp = c->max_hp = 500;
    }
    upkeep_reset();
}

void FightWorld::restart() {
    TearDown();
    SetUp();
}

std::string FightWorld::named(const chara* c, const char* tail) const { return std::string(chara_name(c)) + tail; }

chara* FightWorld::plain_monster(int x, int y, int hp) {
    chara* c = add_monster(1, x, y);
    for (int& v : c->ability) v = 0;
    c->hp = c->max_hp = hp;
    return c;
}

}  // namespace fighttest
