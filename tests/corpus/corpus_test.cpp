// The corpus of recorded runs (tests/corpus/runs.txt and runs/): every run
// played back through the game's own playback path, headless, must come to
// the world it was recorded with, at every floor change and at its end. A
// change that alters runs by accident fails here; one that alters them on
// purpose regenerates the corpus in the same commit (README.md here).
//
// The runs were recorded by build/autoplay over the layer without a window;
// here they play back over the game's own layer, not started, so that every
// screen task runs as in the game while the frames cost no pixels (the
// sanitizer build plays them all too).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "autoplay/corpus.h"
#include "autoplay/session.h"
#include "frontend/replay_log.h"
#include "support/headless.h"

namespace {

std::string corpus_dir() {
    const char* src = std::getenv("YP_SOURCE_DIR");
    return src ? std::string(src) + "/tests/corpus" : std::string();
}

autoplay::corpus read_corpus() {
    autoplay::corpus c;
    std::string why;
    EXPECT_TRUE(autoplay::corpus_read(corpus_dir() + "/runs.txt", c, &why)) << why;
    return c;
}

class CorpusRun : public ::testing::TestWithParam<int> {};

TEST_P(CorpusRun, EveryRunOfTheDungeonPlaysBackAsRecorded) {
    const int dungeon = GetParam();
    const autoplay::corpus c = read_corpus();
    int runs = 0;
    for (const autoplay::corpus_run& r : c.runs) {
        if (r.spec.dungeon != dungeon) continue;
        SCOPED_TRACE(r.name);
        ++runs;
        yptest::GameDir dir({"stdata"});
        const autoplay::run_result played = autoplay::play_back(autoplay::corpus_replay_path(corpus_dir(), r));
        EXPECT_EQ(autoplay::corpus_compare(r, played), "");
    }
    EXPECT_GE(runs, 2) << "each dungeon has runs of its own in the corpus";
}

INSTANTIATE_TEST_SUITE_P(EveryDungeon, CorpusRun, ::testing::Range(0, 14));

TEST(Corpus, CoversEveryCharacterEachDungeonAllows) {
    const autoplay::corpus c = read_corpus();
    std::set<std::pair<int, int>> have;
    for (const autoplay::corpus_run& r : c.runs) {
        EXPECT_TRUE(autoplay::character_allowed(r.spec.dungeon, r.spec.character)) << r.name;
        EXPECT_TRUE(r.has_result) << r.name << " was never recorded";
        have.insert({r.spec.dungeon, r.spec.character});
    }
    for (int d = 0; d < 14; ++d)
        for (int ch = 0; ch < 6; ++ch) {
            if (autoplay::character_allowed(d, ch)) {
                EXPECT_TRUE(have.count({d, ch})) << "dungeon " << d << " character " << ch;
            }
        }
}

// The check is only worth its name if it fails: one input record of a run
// changed (a step in another direction, an attack instead of a step) makes
// its playback part ways, and says where.
TEST(CorpusTamper, AChangedInputPartsTheWays) {
    const autoplay::corpus c = read_corpus();
    const autoplay::corpus_run* run = nullptr;
    for (const autoplay::corpus_run& r : c.runs)
        if (r.has_result && r.result.turns >= 100 && r.result.floor_hashes.size() >= 2) run = &r;
    ASSERT_NE(run, nullptr) << "a run of a hundred turns over two floors";
    std::vector<uint8_t> plain;
    ASSERT_TRUE(replay_inflate_file(autoplay::corpus_replay_path(corpus_dir(), *run).c_str(), plain));
    ASSERT_EQ(plain.size() % (12 * rec_chunk_records), 0u);
    std::vector<replay_record> log(plain.size() / 12);
    for (size_t i = 0; i < log.size(); ++i) {
        int32_t v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = static_cast<int32_t>(plain[12 * i + 4 * k] | plain[12 * i + 4 * k + 1] << 8 |
                                        plain[12 * i + 4 * k + 2] << 16 | uint32_t(plain[12 * i + 4 * k + 3]) << 24);
        log[i] = {v[0], v[1], v[2]};
    }
    // The tenth move of the run goes the other way, or becomes an attack.
    struct tamper {
        const char* what;
        void (*apply)(replay_record&);
    };
    const tamper changes[] = {
        {"reversed", [](replay_record& r) { r.a = -r.a, r.b = -r.b; }},
        {"an attack", [](replay_record& r) { r.code = 118; }},
    };
    for (const tamper& t : changes) {
        SCOPED_TRACE(t.what);
        std::vector<replay_record> changed = log;
        int moves = 0;
        for (replay_record& r : changed)
            if (r.code == 140 && ++moves == 10) {
                t.apply(r);
                break;
            }
        ASSERT_EQ(moves, 10);
        yptest::GameDir dir({"stdata"});
        const std::string path = dir.file("tampered.ypr");
        ASSERT_TRUE(replay_deflate_file(path.c_str(), changed.data(), changed.size()));
        const autoplay::run_result played = autoplay::play_back(path);
        EXPECT_NE(autoplay::corpus_compare(*run, played), "");
    }
}

// The replay file's writer and reader agree record for record, zero tail
// included.
TEST(CorpusFiles, AWrittenLogReadsBackWhole) {
    yptest::GameDir dir;
    std::vector<replay_record> log(2 * rec_chunk_records);
    for (size_t i = 0; i < 5000; ++i) log[i] = {static_cast<int32_t>(118 + i % 34), static_cast<int32_t>(i) - 2500, -1};
    const std::string path = dir.file("log.ypr");
    ASSERT_TRUE(replay_deflate_file(path.c_str(), log.data(), log.size()));
    std::vector<uint8_t> plain;
    ASSERT_TRUE(replay_inflate_file(path.c_str(), plain));
    ASSERT_EQ(plain.size(), log.size() * 12);
    replay_free();
    replay_load_records(plain.data(), plain.size());
    ASSERT_EQ(rec_chunks, 2);
    for (size_t i = 0; i < log.size(); ++i) {
        ASSERT_EQ(rec_buf[i].code, log[i].code) << i;
        ASSERT_EQ(rec_buf[i].a, log[i].a) << i;
        ASSERT_EQ(rec_buf[i].b, log[i].b) << i;
    }
    replay_free();
    // A folder that is not there leaves nothing behind and says so.
    EXPECT_FALSE(replay_deflate_file((dir.path() + "/no/such/log.ypr").c_str(), log.data(), log.size()));
}

}  // namespace
