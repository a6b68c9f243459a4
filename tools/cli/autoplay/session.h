// One run of the real game without its front end: the dungeon scene under a
// host that stands where the root stands (it takes the run's end), with the
// root's clearing and flipping tasks, frames paced as the program paces them
// on the virtual clock. A live run is played by the autoplayer through the
// game's own key input and recorded into the replay log as the title records
// a new game; a playback reads a replay file through the game's own playback
// path (replay_begin, the floor change and the key input reading the log).
//
// What a run leaves for comparison: the world's hash at every floor change
// (as the change begins) and at the end (a death: as the turn controller
// hands the fallen player to the floor's event; a cleared dungeon: as the
// run ends; a stop after the turns asked for: as the game waits for the
// next command).
//
// The working directory must be the game folder (the dungeon data files and
// the event scripts are read from it); nothing is written there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/replay_log.h"

namespace autoplay {

enum class run_end {
    none,    // still running (never in a result)
    death,   // the player fell
    clear,   // the dungeon was cleared
    turns,   // the turns asked for were played
    hang,    // a turn that never ends: the game stopped asking for commands
    stalled, // a playback that stopped asking for input before its log ended
};
const char* run_end_name(run_end e);

struct run_spec {
    int dungeon = 0;
    int character = 0;
    uint32_t seed = 0;  // seeds the rules' generator before the log draws the run's first seed
    int turns = 0;      // stop once the player's turn counter reaches it
};

struct run_result {
    run_end end = run_end::none;
    int floor = 0;
    int turns = 0;  // the player's turn counter at the end
    int kills = 0;  // monsters the player killed (by the records' kill counts)
    uint64_t hash = 0;
    std::vector<uint64_t> floor_hashes;  // at each floor change, in order
    long frames = 0;
    std::vector<replay_record> log;  // live runs: the log as it stood at the end (whole array)
    int log_records = 0;             // records written (live) or read (playback)
};

// Whether the dungeon lets the character in: 0..2 in the story episodes,
// 0..5 in the extra dungeons.
bool character_allowed(int dungeon, int character);

// A live run played by the autoplayer, recorded.
run_result play_live(const run_spec& spec);
// A playback of the replay file at path, until the log's written records
// are used up and the game waits for a command, or the run ends.
run_result play_back(const std::string& path);

// The records a log holds before its zero tail.
int written_records(const std::vector<replay_record>& log);

// A live run and its playback told apart: empty when they agree, else what
// differs first.
std::string compare_runs(const run_result& live, const run_result& played);

// Frames without a command asked for before a run counts as hung.
constexpr long hang_frames = 30000;

}  // namespace autoplay
