// The autoplay command as scripts use it: one summary line of key=value
// fields, status 0 for every end of the game, 2 for what it refuses (a
// character the dungeon does not let in among them), and --check, --record
// and --play agreeing on the same run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "autoplay/corpus.h"
#include "support/headless.h"

namespace {

struct outcome {
    int status = -1;
    std::string out;
};

outcome autoplay(const std::string& args) {
    const char* bin = std::getenv("YP_BINARY_DIR");
    const std::string cmd = std::string(bin ? bin : ".") + "/autoplay " + args + " 2>/dev/null";
    outcome o;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return o;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
    const int rc = pclose(p);
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return o;
}

std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> f;
    std::istringstream in(line);
    std::string kv;
    while (in >> kv)
        if (const size_t eq = kv.find('='); eq != std::string::npos) f[kv.substr(0, eq)] = kv.substr(eq + 1);
    return f;
}

TEST(AutoplayCommand, RefusesWhatItCannotPlay) {
    const char* refused[] = {
        "3 3 1 10",        // a story episode lets in the first three only
        "0 6 1 10",        // there is no seventh character
        "14 0 1 10",       // nor a fifteenth dungeon
        "3 0 1",           // the turns are missing
        "3 0 x 10",        // a seed is a number
        "--frobnicate 3 0 1 10",
    };
    for (const char* a : refused) {
        SCOPED_TRACE(a);
        const outcome o = autoplay(a);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
    }
}

TEST(AutoplayCommand, SaysHowTheRunEndedAndChecksItsPlayback) {
    yptest::GameDir dir;
    const std::string file = dir.file("run.ypr");
    // An extra dungeon lets character 5 in.
    const outcome live = autoplay("--check --record " + file + " 9 5 77 120");
    ASSERT_EQ(live.status, 0) << live.out;
    auto f = fields(live.out);
    for (const char* key : {"floor", "turns", "kills", "end", "hash", "floors", "check"})
        EXPECT_TRUE(f.count(key)) << key << " in " << live.out;
    EXPECT_EQ(f["check"], "ok");
    EXPECT_TRUE(f["end"] == "death" || f["end"] == "turns" || f["end"] == "clear") << f["end"];
    if (f["end"] == "turns") {
        EXPECT_EQ(f["turns"], "120");
    }
    EXPECT_EQ(f["hash"].size(), 16u);

    // The recording plays back alone to the same world.
    const outcome played = autoplay("--play " + file);
    ASSERT_EQ(played.status, 0) << played.out;
    auto g = fields(played.out);
    for (const char* key : {"floor", "turns", "kills", "end", "hash", "floors"}) EXPECT_EQ(g[key], f[key]) << key;

    // And the same seed plays the same run again.
    EXPECT_EQ(fields(autoplay("9 5 77 120").out)["hash"], f["hash"]);
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Recording is deterministic down to the byte, snapshots and the objects'
// animation clock values in them included: a corpus run recorded again
// alone writes its file as it stands, though the corpus recorded it after
// all the runs listed before it in one process. So regenerating the corpus
// changes only the runs whose play changed. The first and the last run of
// a hundred turns over two floors stand for the rest.
TEST(AutoplayCommand, ARunRecordedAgainWritesItsCorpusFileByteForByte) {
    const char* src = std::getenv("YP_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::string corpus = std::string(src) + "/tests/corpus";
    autoplay::corpus c;
    std::string why;
    ASSERT_TRUE(autoplay::corpus_read(corpus + "/runs.txt", c, &why)) << why;
    const autoplay::corpus_run* first = nullptr;
    const autoplay::corpus_run* last = nullptr;
    for (const autoplay::corpus_run& r : c.runs)
        if (r.has_result && r.result.turns >= 100 && r.result.floor_hashes.size() >= 2) {
            if (!first) first = &r;
            last = &r;
        }
    ASSERT_NE(first, nullptr) << "a run of a hundred turns over two floors";
    ASSERT_NE(first, last) << "two such runs";
    for (const autoplay::corpus_run* run : {first, last}) {
        SCOPED_TRACE(run->name);
        yptest::GameDir dir;
        const std::string file = dir.file("again.ypr");
        const outcome o = autoplay("--record " + file + " " + std::to_string(run->spec.dungeon) + " " +
                                   std::to_string(run->spec.character) + " " + std::to_string(run->spec.seed) + " " +
                                   std::to_string(run->spec.turns));
        ASSERT_EQ(o.status, 0) << o.out;
        const std::string kept = file_bytes(autoplay::corpus_replay_path(corpus, *run));
        ASSERT_FALSE(kept.empty());
        EXPECT_TRUE(file_bytes(file) == kept) << "the file recorded again differs from the corpus's";
    }
}

TEST(AutoplayCommand, ADamagedRecordingIsAFault) {
    yptest::GameDir dir;
    const std::string file = dir.file("broken.ypr");
    if (FILE* fp = std::fopen(file.c_str(), "wb")) {
        std::fputs("not a replay", fp);
        std::fclose(fp);
    }
    EXPECT_EQ(autoplay("--play " + file).status, 1);
}

}  // namespace
