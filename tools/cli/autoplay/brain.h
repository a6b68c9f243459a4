// The autoplayer: a player of simple habits who presses keys. Each frame it
// looks at what the screen shows (the floor around it and what it has seen
// of the map, the monsters and objects in its sight, its own bars, which
// window is open and where its cursor stands) and says which keys it holds.
//
// Its habits: a foe beside it is faced and struck; below half its HP with no
// foe in sight it rests, on to nine tenths unless hunger presses; an item in sight (not the shop's) is walked over, which picks it
// up; the stairs once seen are walked to and taken through the menu's 足元;
// otherwise it explores towards the nearest edge of what it has seen. A
// step that does not happen twice is taken for something unseen in the way:
// it strikes there, then goes round.
//
// It never asks the rules' random generator anything, so a run depends only
// on the seed the game is given and on what the game shows.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

struct chara;

namespace autoplay {

class player_brain {
public:
    player_brain();
    // No keys planned ahead: a frame that asks for a command is a new decision.
    bool idle() const { return plan_.empty(); }
    // The keys held over the next frame (256 bytes by virtual-key code).
    void keys(uint8_t out[256]);

private:
    using keyset = std::vector<int>;
    void press(const keyset& k, int release_frames = 1);
    void decide_command();
    void answer_screens();
    void look_around();
    bool walk_to(int tx, int ty, bool through_others);
    bool step_towards_frontier();
    chara* foe_beside() const;
    bool foe_in_sight() const;

    enum class goal { none, descend };
    std::deque<keyset> plan_;
    goal goal_ = goal::none;

    // What it remembers of the floor: the terrain it has seen (-1 unseen).
    int floor_ = -1;
    std::vector<int> seen_;
    // Cells it tried to step into and could not, with the turn it gave up.
    std::vector<int> blocked_until_;
    int last_x_ = -1, last_y_ = -1, last_turn_ = -1;
    int tried_x_ = -1, tried_y_ = -1;
    int stuck_ = 0;
    int idle_decisions_ = 0;
    bool resting_ = false;
    uint32_t wander_ = 12345;
    const char* why_ = "";  // the last decision, for the trace
};

}  // namespace autoplay
