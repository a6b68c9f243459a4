// The menu of a replay being played back: the menu key asks for it, and the
// turn controller opens it at the end of the turn. It holds the playback
// while it is open (the keys are the player's own then, and nothing is read
// from the log or written to it) and offers the bag and the player's status
// to look at, a jump to another floor of the replay, the settings, and the
// end of the replay.
#pragma once

#include <string>

#include "engine/task.h"

// Kind 1; child of the turn controller. Its record is a menu_record, the
// cursor 0..4. Replies msg_replay_menu_closed (the playback goes on where it
// was, or from the first floor after a jump there), msg_gather_done (a jump
// to a floor entered by falling: the rest of the turn that fell),
// msg_closed_no_turn (a jump to a floor taken by the stairs: the rest of the
// turn that took them) or msg_run_end.
extern const tas_class tas_ctr_replay_menu;
// Kind 1; child of the replay menu: asks for the floor to go to in a typing
// box and replies msg_replay_floor_chosen with {int32 floor}, 0 for none.
extern const tas_class tas_ctr_replay_menu_floor_move;

constexpr int replay_menu_entries = 5;
// The help line of each entry.
const char* replay_menu_help(int cursor);
// The cursor after dy: a new press wraps between the first and the last
// entry, a held key stops at the ends.
int replay_menu_cursor_move(int cursor, int dy, bool held);

// The highest floor a jump can reach: the floor the replay came to, but no
// deeper than the dungeon goes.
int replay_jump_highest();
// The floor the typed text asks for. got is the typing box's answer (1
// confirmed, 2 cancelled, 0 window closed). Only a number written in plain
// digits from 1 to highest is taken; a cancel or an empty text gives 0 with
// *refused false, anything else that is no such floor gives 0 with *refused
// true (the error sound is the caller's).
int replay_floor_parse(int got, const std::string& text, int highest, bool* refused);

// Rewinds the replay log and starts floor n from its records, as the
// playback first came to it. Returns the reply the menu gives the turn
// controller, or 0 (changing nothing) when the log holds no entry of floor n.
int replay_floor_jump(int n);
