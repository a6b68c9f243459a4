// autoplay: the real game played headless by a player of simple habits.
//
//   autoplay [--check] [--record FILE] DUNGEON CHARACTER SEED TURNS
//   autoplay --play FILE
//   autoplay --corpus DIR
//
// Runs a live, recorded run in dungeon DUNGEON (0..13) with character
// CHARACTER (0..2 in the story episodes, 0..5 in the extra dungeons): the
// rules' generator is seeded with SEED, the run is recorded from there as the
// title records a new game, and the autoplayer presses keys through the
// game's own key input until the player falls, the dungeon is cleared, or the
// player's turn counter reaches TURNS. Frames run on a virtual clock, as fast
// as the machine goes.
//
// --record FILE writes the run's log as a replay file. --check also plays
// the recording back through the game's own playback path and compares the
// world at every floor change and at the end. --play plays a replay file
// back and prints its summary. --corpus records every run listed in
// DIR/runs.txt anew into DIR/runs/ and rewrites the list with what each came
// to (see tests/corpus/README.md); a run whose playback parts ways stops it.
//
// Prints one line of key=value fields: dungeon, character, seed, floor,
// turns, kills, end (death, clear, turns; hang or stalled for a fault), hash
// (of the final world), frames, records, floors (the world's hash at each
// floor change) and, with --check, check=ok or check=desync (what differs
// goes to stderr).
//
// Exit status: 0 for any end of the game, 1 for a fault (a hang, a desync, a
// damaged or unwritable replay), 2 for arguments it refuses (a character the
// dungeon does not allow among them).
//
// The game folder is YP_GAME_DIR, else the game/ folder beside the program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "autoplay/corpus.h"
#include "autoplay/session.h"
#include "autoplay/world_hash.h"
#include "platform/platform.h"

namespace {

std::string game_dir() {
    if (const char* g = std::getenv("YP_GAME_DIR")) return g;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "game";
    exe[n] = 0;
    std::string p = exe;
    return p.substr(0, p.rfind('/')) + "/game";
}

// A path given on the command line, made absolute before the program moves
// into the game folder.
std::string absolute(const char* path) {
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

bool parse_long(const char* s, long lo, long hi, long* out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: autoplay [--check] [--record FILE] DUNGEON(0..13) CHARACTER SEED TURNS\n"
                 "       autoplay --play FILE\n"
                 "       autoplay --corpus DIR\n");
    return 2;
}

void print_summary(const char* head, const autoplay::run_result& r, const char* check) {
    std::printf("%sfloor=%d turns=%d kills=%d end=%s hash=%s frames=%ld records=%d floors=", head, r.floor, r.turns,
                r.kills, autoplay::run_end_name(r.end), autoplay::hash_text(r.hash).c_str(), r.frames, r.log_records);
    for (size_t i = 0; i < r.floor_hashes.size(); ++i)
        std::printf("%s%s", i ? "," : "", autoplay::hash_text(r.floor_hashes[i]).c_str());
    if (r.floor_hashes.empty()) std::printf("-");
    if (check) std::printf(" check=%s", check);
    std::printf("\n");
}

bool faulty(autoplay::run_end e) { return e == autoplay::run_end::hang || e == autoplay::run_end::stalled; }

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string record, play, corpus_dir;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else if (!std::strcmp(argv[i], "--record") && i + 1 < argc) {
            record = absolute(argv[++i]);
        } else if (!std::strcmp(argv[i], "--play") && i + 1 < argc) {
            play = absolute(argv[++i]);
        } else if (!std::strcmp(argv[i], "--corpus") && i + 1 < argc) {
            corpus_dir = absolute(argv[++i]);
        } else {
            return usage();
        }
    }
    const std::string dir = game_dir();

    if (!corpus_dir.empty()) {
        if (i != argc || check || !record.empty() || !play.empty()) return usage();
        if (chdir(dir.c_str()) != 0) {
            std::fprintf(stderr, "autoplay: no game folder at %s\n", dir.c_str());
            return 1;
        }
        plat::test::enable_virtual_clock(true);
        return autoplay::corpus_regenerate(corpus_dir) ? 0 : 1;
    }

    if (!play.empty()) {
        if (i != argc || check || !record.empty()) return usage();
        if (chdir(dir.c_str()) != 0) {
            std::fprintf(stderr, "autoplay: no game folder at %s\n", dir.c_str());
            return 1;
        }
        plat::test::enable_virtual_clock(true);
        const autoplay::run_result r = autoplay::play_back(play);
        print_summary("", r, nullptr);
        return faulty(r.end) ? 1 : 0;
    }

    long dungeon, character, seed, turns;
    if (argc - i != 4 || !parse_long(argv[i], 0, 13, &dungeon) || !parse_long(argv[i + 1], 0, 5, &character) ||
        !parse_long(argv[i + 2], 0, 4294967295L, &seed) || !parse_long(argv[i + 3], 0, 1000000, &turns))
        return usage();
    if (!autoplay::character_allowed(static_cast<int>(dungeon), static_cast<int>(character))) {
        std::fprintf(stderr, "autoplay: dungeon %ld does not let character %ld in (story episodes 0..2, extra 0..5)\n",
                     dungeon, character);
        return 2;
    }
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "autoplay: no game folder at %s\n", dir.c_str());
        return 1;
    }
    plat::test::enable_virtual_clock(true);

    autoplay::run_spec spec;
    spec.dungeon = static_cast<int>(dungeon);
    spec.character = static_cast<int>(character);
    spec.seed = static_cast<uint32_t>(seed);
    spec.turns = static_cast<int>(turns);
    const autoplay::run_result live = autoplay::play_live(spec);

    char head[128];
    std::snprintf(head, sizeof head, "dungeon=%ld character=%ld seed=%ld ", dungeon, character, seed);

    std::string file = record;
    std::string tmp;
    if (file.empty() && check) {
        const char* t = std::getenv("TMPDIR");
        std::string pattern = std::string(t && *t ? t : "/tmp") + "/autoplay-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            std::fprintf(stderr, "autoplay: no temporary file for the check\n");
            return 1;
        }
        close(fd);
        file = tmp = pattern;
    }
    if (!file.empty() && !replay_deflate_file(file.c_str(), live.log.data(), live.log.size())) {
        std::fprintf(stderr, "autoplay: cannot write the replay %s\n", file.c_str());
        if (!tmp.empty()) std::remove(tmp.c_str());
        return 1;
    }

    if (!check) {
        print_summary(head, live, nullptr);
        return faulty(live.end) ? 1 : 0;
    }
    const autoplay::run_result played = autoplay::play_back(file);
    if (!tmp.empty()) std::remove(tmp.c_str());
    const std::string why = autoplay::compare_runs(live, played);
    print_summary(head, live, why.empty() ? "ok" : "desync");
    if (!why.empty()) {
        std::fprintf(stderr, "autoplay: dungeon %ld character %ld seed %ld: the playback parts ways: %s\n", dungeon,
                     character, seed, why.c_str());
        return 1;
    }
    return faulty(live.end) ? 1 : 0;
}
