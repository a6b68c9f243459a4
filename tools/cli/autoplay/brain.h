// The autoplayer: a player of simple habits who presses keys. Each frame it
// looks at what the screen shows (the floor around it and what it has seen
// of the map, the monsters and objects in its sight, its own bars, which
// window is open and where its cursor stands) and says which keys it holds.
//
// Its habits: badly hurt with a foe in sight it heals with a skill, or
// drinks a grass it knows to heal (or one it does not know, as a last
// chance); a foe beside it is faced
// and struck, with an attack skill while its MP lasts; a foe further off
// in a straight, open line is faced and hit with a skill that flies, shot
// with an arrow from its stacks, zapped with a staff that harms or that it does not know
// yet, or hit with a grass it knows to harm; hungry, it eats a bread; below
// half its HP with no foe in sight it rests, on to nine tenths unless hunger
// presses; with nothing about and its HP full it drinks a grass it does not
// know, to learn it, or reads a scroll it does not know (on an item not yet
// known, when the scroll asks for one), puts on a ring while a ring place is
// free, and uses a magic stone; an item in sight (not the shop's) is walked over, which
// picks it up; the stairs once seen are walked to and taken through the
// menu's 足元; otherwise it explores towards the nearest edge of what it has
// seen, and once everything seen is explored, towards cells it has not yet
// stood beside. A step that does not happen twice is taken for something
// unseen in the way: it strikes there, then goes round (for good once it
// has failed there three times).
//
// Items are used as a player uses them: the menu's 道具, the item's row in
// the bag's list, the verb's row in its list, each by the keys that move
// the cursor there. What it knows of an item is what the list shows: the
// kind of an identified kind, only the category of one not yet known.
//
// It never asks the rules' random generator anything, so a run depends only
// on the seed the game is given and on what the game shows.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

struct chara;
struct floor_object;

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
    bool step_towards_unvisited();
    chara* foe_beside() const;
    bool foe_in_sight() const;
    // An item command: face (dx, dy) when given, then 道具 and the item (or
    // 足元 for what lies underfoot), then the verb.
    void use_item(floor_object* o, int verb, int dx, int dy, const char* why, bool from_bag = true);
    bool try_ranged();
    // The dungeon menu's スキル (an element's page, a row) and 矢 (a stack).
    void use_skill(int element, int row, int dx, int dy, const char* why);
    void shoot_stack(int stack, int dx, int dy);
    bool try_skill(const int* skills, int n, int dx, int dy, const char* why);
    bool refused(const floor_object* o) const;

    enum class goal { none, descend, item, skill, arrow };
    std::deque<keyset> plan_;
    goal goal_ = goal::none;
    // The item command under way: the object, its verb, the turn it began.
    floor_object* item_ = nullptr;
    int item_verb_ = -1;
    bool item_from_bag_ = true;  // 道具, else 足元
    int item_turn_ = -1;
    // Objects it remembers: by address and kind, and only while they lie in
    // the bag or on the floor, so that a new object made where a used one
    // was is new to it (and what it does never depends on the heap).
    struct marked {
        const floor_object* object;
        int kind;
        int value;
    };
    void forget_gone(std::vector<marked>& v) const;
    // Objects whose command used no turn (refused), until the turn given.
    std::vector<marked> refused_;
    // Staffs zapped while their charges were unknown, and how often.
    std::vector<marked> zapped_;
    // The skill (element, row) or arrow stack under way.
    int skill_element_ = 0, skill_row_ = 0, stack_ = 0;
    goal menu_goal_ = goal::none;  // the last skill or arrow asked for
    int menu_turn_ = -1;           // and the turn it was asked for on
    int skill_refused_until_ = -1;  // a skill that used no turn: none till then
    int arrow_refused_until_ = -1;  // nor an arrow
    // What a scroll read asks for next, when it asks for an item of the bag.
    floor_object* target_ = nullptr;
    int learn_turn_ = -1000;  // the turn it last tried an unknown item to learn it
    // The item it walks to, remembered when it goes out of sight on the way
    // (a room's item seen from its door is dark again from the corridor).
    int item_x_ = -1, item_y_ = -1, item_until_ = -1;

    // What it remembers of the floor: the terrain it has seen (-1 unseen).
    int floor_ = -1;
    std::vector<int> seen_;
    // Cells it tried to step into and could not, with the turn it gave up,
    // and how often it gave up on each.
    std::vector<int> blocked_until_;
    std::vector<int> blocked_count_;
    // Cells it has stood on or beside: what lies in a dark corridor shows
    // only from close by.
    std::vector<uint8_t> visited_;
    int last_x_ = -1, last_y_ = -1, last_turn_ = -1;
    int tried_x_ = -1, tried_y_ = -1;
    int stuck_ = 0;
    int idle_decisions_ = 0;
    bool resting_ = false;
    uint32_t wander_ = 12345;
    const char* why_ = "";  // the last decision, for the trace
};

}  // namespace autoplay
