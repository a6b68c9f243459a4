// The corpus of recorded runs (tests/corpus/): a list of runs, each a replay
// file under runs/ and one line of runs.txt that says how it was made and
// what its playback must come to.
//
// A line of runs.txt: the run's name, then the dungeon, the character, the
// seed and the turns asked for (what the autoplayer was given), then the
// recorded run's fields: floor=, turns=, kills=, end=, hash= and floors=
// (the world's hash at each floor change, comma-separated, "-" for none).
// Lines starting with '#' and empty lines are comments, kept as they stand.
#pragma once

#include <string>
#include <vector>

#include "autoplay/session.h"

namespace autoplay {

struct corpus_run {
    std::string name;  // the replay is runs/<name>.ypr
    run_spec spec;
    // What the recording came to (absent until the corpus is made).
    bool has_result = false;
    run_result result;  // floor, turns, kills, end, hash, floor_hashes
};

struct corpus {
    std::vector<std::string> lines;  // comment lines, and "" where a run goes
    std::vector<corpus_run> runs;    // in file order
};

// Reads runs.txt; false with the line at fault in why.
bool corpus_read(const std::string& path, corpus& out, std::string* why);
bool corpus_write(const std::string& path, const corpus& c);
// The result fields of a run as a line of runs.txt holds them.
std::string corpus_fields(const run_result& r);
// The replay file of a run, in the corpus folder dir.
std::string corpus_replay_path(const std::string& dir, const corpus_run& r);

// Where a playback parts from what the corpus holds: empty when it agrees.
std::string corpus_compare(const corpus_run& want, const run_result& played);

// Records every run of the corpus in dir anew (replay files and runs.txt),
// each checked by its playback first. False, writing nothing of the list,
// when a run's playback parts ways with its recording or a file cannot be
// written; what went wrong is said on stderr.
bool corpus_regenerate(const std::string& dir);

}  // namespace autoplay
