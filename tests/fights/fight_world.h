// The small action world set up for the fight tests: the standard floor,
// its two monsters with plenty of HP, the replies, log and sounds seen, and
// the draws as (low, high) pairs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/action_world.h"
#include "support/draw_trace.h"

struct chara;
struct player_ext;

namespace fighttest {

using low_high = std::pair<int, int>;
std::vector<low_high> pairs(const draw_trace& t);

// The blow's fixed draws from the critical roll on, for an attacker and a
// defender without the abilities that start anything.
std::vector<low_high> blow_skeleton(bool critical_roll);

class FightWorld : public acttest::ActionWorld {
protected:
    void SetUp() override;
    // Starts afresh within one test (for tables of cases).
    void restart();
    std::string named(const chara* c, const char* tail) const;
    // A floor of its own instead of the standard one: every monster goes, the
    // map is walls again, then the rows are drawn (see ActionWorld::draw);
    // the monsters drawn have no abilities and 500 HP. m and far are null.
    void redraw(const std::vector<std::string>& rows);
    // The log window replaced by one that also answers every flush at once,
    // for the stages that page the log (the lines still reach log_lines;
    // each flush's reply type goes to flushes).
    void answering_log();

public:
    std::vector<int> flushes;

protected:
    // A monster of plain numbers: no innate abilities, given stats and HP.
    chara* plain_monster(int x, int y, int hp = 500);

    chara* m = nullptr;      // beside the player, to its right
    chara* far = nullptr;    // in the corridor
    player_ext* pe = nullptr;
};

}  // namespace fighttest
