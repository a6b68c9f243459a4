// A run inside a headless task tree: a stand-in root that takes the run's
// end, the real dungeon controller with its turn controller, and helpers to
// hold keys, run frames and follow the messages the turn controller gets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/headless.h"

struct tas_task;
struct tas_class;

namespace turntest {

// What the stand-in root saw of the run's end.
struct root_log {
    int run_ends = 0;
};
extern root_log root_seen;

class TurnWorld : public yptest::HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game folder (data files; events when the test writes them).
    void make_dir(std::initializer_list<std::string> subdirs = {"stdata"});
    // Starts a live recorded run (replay_begin(2)) in the dungeon with the
    // character, or a playback of the log now held when playback is true.
    void start_run(int dungeon, int character, bool recorded = true);
    void start_playback(int dungeon, int character);
    // Ends the run the way the root does (kills the dungeon controller).
    void end_run();

    void frame(int n = 1);
    // Holds exactly these virtual keys (none: nothing held).
    void hold(std::initializer_list<int> vks);
    void release() { hold({}); }
    // Runs frames until the input controller waits for a key (at most n).
    bool run_until_input(int n = 400);

    tas_task* dnormal() const;
    tas_task* dninput() const;  // the waiting input controller, or null
    int turn() const;

    std::vector<int> trace;  // types the turn controller received
    tas_task* root = nullptr;
    std::unique_ptr<yptest::GameDir> dir;
};

// Puts fakes in place of the step and stage classes that other parts of the
// game build, so a trace follows this controller alone: a move that steps
// nothing and replies 17 a frame later (14 when refuse_moves is set), and
// stages that reply at once.
extern bool refuse_moves;
void substitute_turn_stages();

// A scrambled event file for the event number with the script text.
void write_event_file(const std::string& path, int event, const std::string& script);

}  // namespace turntest
