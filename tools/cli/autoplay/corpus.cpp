/*
 * Turns the text list of recorded runs into memory and back, and records the runs anew. Reading
 * keeps two sequences, the lines and the runs, which writing puts together again in order. A run's
 * line is taken as a whole or refused, and one refused line ends the reading. Recording drives
 * each run through a live play, its replay file and a playback of that file, and the list is
 * rewritten only once every run has passed. The fields written for a run are the ones the parser
 * reads back.
 */
#include "autoplay/corpus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "autoplay/world_hash.h"

namespace autoplay {
namespace {

// Takes exactly 16 hex digits, the full width of 64 bits, so a hash cut short is refused instead
// of read as a smaller number.
bool parse_hash(const std::string& s, uint64_t* out) {
    if (s.size() != 16) return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 16);
    if (*end) return false;
    *out = v;
    return true;
}

bool parse_int(const std::string& s, long lo, long hi, long* out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // An empty string has to be asked for by itself: strtol gives 0 for it and leaves end at the
    // terminator, which would pass as a good zero.
    if (s.empty() || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// run_end::none doubles as "no such name", so a line that says end=none is refused by parse_run.
run_end end_from(const std::string& s) {
    for (run_end e : {run_end::death, run_end::clear, run_end::turns, run_end::hang, run_end::stalled})
        if (s == run_end_name(e)) return e;
    return run_end::none;
}

// May leave r half filled when it returns false; corpus_read then drops it.
bool parse_run(const std::string& line, corpus_run& r) {
    std::istringstream in(line);
    std::string tok[5];
    for (std::string& t : tok)
        if (!(in >> t)) return false;
    long d, c, s, t;
    // Each number is checked alone here. Whether the dungeon lets that character in is asked in
    // corpus_regenerate, before the run is played.
    if (!parse_int(tok[1], 0, 13, &d) || !parse_int(tok[2], 0, 5, &c) || !parse_int(tok[3], 0, 4294967295L, &s) ||
        !parse_int(tok[4], 0, 1000000, &t))
        return false;
    r.name = tok[0];
    r.spec.dungeon = static_cast<int>(d);
    r.spec.character = static_cast<int>(c);
    r.spec.seed = static_cast<uint32_t>(s);
    r.spec.turns = static_cast<int>(t);
    std::string field;
    int seen = 0;
    while (in >> field) {
        const size_t eq = field.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        long v = 0;
        // A known key with a bad value fails its own test and falls through to the last else, so
        // turns=abc is refused just as an unknown key is.
        if (key == "floor" && parse_int(value, 0, 1000, &v)) {
            r.result.floor = static_cast<int>(v);
        } else if (key == "turns" && parse_int(value, 0, 100000000, &v)) {
            r.result.turns = static_cast<int>(v);
        } else if (key == "kills" && parse_int(value, 0, 100000000, &v)) {
            r.result.kills = static_cast<int>(v);
        } else if (key == "end" && end_from(value) != run_end::none) {
            r.result.end = end_from(value);
        } else if (key == "hash" && parse_hash(value, &r.result.hash)) {
        } else if (key == "floors") {
            r.result.floor_hashes.clear();
            // Both "-" and an empty value leave the list of hashes empty.
            if (value != "-") {
                std::istringstream hs(value);
                std::string h;
                while (std::getline(hs, h, ',')) {
                    uint64_t x;
                    if (!parse_hash(h, &x)) return false;
                    r.result.floor_hashes.push_back(x);
                }
            }
        } else {
            return false;
        }
        ++seen;
    }
    // A line with the five leading values alone is a run not recorded yet; one with only some of
    // the result fields is refused.
    if (seen != 0 && seen != 6) return false;
    r.has_result = seen == 6;
    return true;
}

}  // namespace

bool corpus_read(const std::string& path, corpus& out, std::string* why) {
    out = corpus{};
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        if (why) *why = path + ": cannot be opened";
        return false;
    }
    char buf[8192];
    int n = 0;
    bool ok = true;
    while (std::fgets(buf, sizeof buf, f)) {
        ++n;
        // Both line-end characters are stripped, so a list saved with CRLF reads the same.
        std::string line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '#') {
            out.lines.push_back(line);
            continue;
        }
        corpus_run r;
        // The runs read before the line at fault stay in out, so the caller has to look at the
        // return value before using it. The number in the message counts from 1 and includes
        // comment lines.
        if (!parse_run(line, r)) {
            if (why) *why = path + ":" + std::to_string(n) + ": not a run";
            ok = false;
            break;
        }
        out.lines.push_back("");
        out.runs.push_back(r);
    }
    std::fclose(f);
    return ok;
}

std::string corpus_fields(const run_result& r) {
    std::string s = "floor=" + std::to_string(r.floor) + " turns=" + std::to_string(r.turns) +
                    " kills=" + std::to_string(r.kills) + " end=" + run_end_name(r.end) + " hash=" + hash_text(r.hash) +
                    " floors=";
    for (size_t i = 0; i < r.floor_hashes.size(); ++i) s += (i ? "," : "") + hash_text(r.floor_hashes[i]);
    if (r.floor_hashes.empty()) s += "-";
    return s;
}

// Writes to a file beside the list and renames it at the end, so a failed write leaves the old
// list in place.
bool corpus_write(const std::string& path, const corpus& c) {
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return false;
    size_t run = 0;
    bool ok = true;
    for (const std::string& line : c.lines) {
        if (!line.empty() || run >= c.runs.size()) {
            ok = ok && std::fprintf(f, "%s\n", line.c_str()) >= 0;
            continue;
        }
        const corpus_run& r = c.runs[run++];
        // A run without a result gets an empty last field; the parser skips the space left at the
        // end and reads it back as not recorded.
        ok = ok && std::fprintf(f, "%s %d %d %u %d %s\n", r.name.c_str(), r.spec.dungeon, r.spec.character, r.spec.seed,
                                r.spec.turns, r.has_result ? corpus_fields(r.result).c_str() : "") >= 0;
    }
    // The close comes first in the expression so that it happens even after a failed write.
    // Buffered text may reach the disk only here, so its result counts too.
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

std::string corpus_replay_path(const std::string& dir, const corpus_run& r) { return dir + "/runs/" + r.name + ".ypr"; }

std::string corpus_compare(const corpus_run& want, const run_result& played) {
    if (!want.has_result) return "the corpus holds no result for this run";
    run_result expected = want.result;
    // compare_runs covers the floor changes, the end, the turns and the final hash; the floor and
    // the kills are left to the checks below.
    std::string why = compare_runs(expected, played);
    if (!why.empty()) return why;
    if (expected.floor != played.floor)
        return "floor " + std::to_string(expected.floor) + " recorded, " + std::to_string(played.floor) + " played back";
    if (expected.kills != played.kills)
        return std::to_string(expected.kills) + " kills recorded, " + std::to_string(played.kills) + " played back";
    return {};
}

// Stops at the first run that fails. Replay files already written by then stay, while runs.txt is
// untouched.
bool corpus_regenerate(const std::string& dir) {
    corpus c;
    std::string why;
    if (!corpus_read(dir + "/runs.txt", c, &why)) {
        std::fprintf(stderr, "autoplay: %s\n", why.c_str());
        return false;
    }
    for (corpus_run& r : c.runs) {
        if (!character_allowed(r.spec.dungeon, r.spec.character)) {
            std::fprintf(stderr, "autoplay: %s: dungeon %d does not let character %d in\n", r.name.c_str(),
                         r.spec.dungeon, r.spec.character);
            return false;
        }
        const run_result live = play_live(r.spec);
        const std::string path = corpus_replay_path(dir, r);
        if (!replay_deflate_file(path.c_str(), live.log.data(), live.log.size())) {
            std::fprintf(stderr, "autoplay: cannot write %s\n", path.c_str());
            return false;
        }
        // Played from the file just written, not from the log in memory, so the packing and
        // reading of the replay are tested as well.
        const run_result played = play_back(path);
        why = compare_runs(live, played);
        // A run that hangs the same way twice would compare as equal, so such an end is refused
        // whatever the playback says.
        if (live.end == run_end::hang || live.end == run_end::stalled) why = std::string("the run ended by ") + run_end_name(live.end);
        if (!why.empty()) {
            std::fprintf(stderr, "autoplay: %s (dungeon %d character %d seed %u): %s\n", r.name.c_str(),
                         r.spec.dungeon, r.spec.character, r.spec.seed, why.c_str());
            return false;
        }
        r.result = live;
        // The log is already in the replay file and no field of the list needs it, so it is not
        // held for the rest of the loop.
        r.result.log.clear();
        r.has_result = true;
        std::printf("%s %s\n", r.name.c_str(), corpus_fields(live).c_str());
    }
    if (!corpus_write(dir + "/runs.txt", c)) {
        std::fprintf(stderr, "autoplay: cannot write %s/runs.txt\n", dir.c_str());
        return false;
    }
    return true;
}

}  // namespace autoplay
