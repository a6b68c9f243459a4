// Replay files in their ten slots: what the lists read of each file's header
// (the magics and their rules versions, files that are missing, short,
// corrupt or hostile), the cursor, saving a finished live run into a slot
// (the result header, the whole array, replacing, the folder, failures that
// keep the old file) and loading a slot for playback.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/world/run_tables.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/replay_files.h"
#include "frontend/replay_log.h"
#include "frontend/score.h"
#include "frontend/selectinput.h"
#include "platform/platform.h"
#include "support/headless.h"

namespace {

// What the screen under test tells its parent, in order. After a decide, an empty vector means the
// choice was refused and the screen is still up.
std::vector<int> parent_got;
void fake_parent_message(tas_msg* m) { parent_got.push_back(m->type); }
const tas_class fake_parent = {kind_controller, nullptr, nullptr, nullptr, fake_parent_message, "test_fake_parent"};

// Sounds noted through se_observer since the last clear. Comparing with exactly one se_refuse
// shows both that the refusal was heard and that no other sound came with it.
std::vector<int> sounds;
void note_sound(int se) { sounds.push_back(se); }

// Lays records out as the file holds them: 12 bytes each, code, a and b, low byte first. The
// record {118, -1, 0} becomes 76 00 00 00, ff ff ff ff, 00 00 00 00.
std::vector<uint8_t> record_bytes(const std::vector<replay_record>& recs) {
    std::vector<uint8_t> out;
    for (const replay_record& r : recs)
        for (int32_t v : {r.code, r.a, r.b})
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// A zlib stream of stored (uncompressed) blocks, after `empty` empty ones:
// a stream whose bytes come where a test puts them.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& data, int empty = 0) {
    std::vector<uint8_t> out = {0x78, 0x01};
    // An empty stored block takes 5 bytes: a mark that it is not the last, a length of 0 and its
    // complement. It moves the data further into the file without changing what inflates. After
    // 210 of them the data starts at 2 + 1050 + 5 = 1057.
    for (int i = 0; i < empty; ++i) out.insert(out.end(), {0x00, 0x00, 0x00, 0xff, 0xff});
    size_t at = 0;
    do {
        // A stored block has a 16-bit length, so longer data is split. The loop body runs once
        // even for empty data, since the stream needs a final block to end.
        const size_t n = std::min<size_t>(65535, data.size() - at);
        const bool last = at + n == data.size();
        out.push_back(last ? 1 : 0);
        out.insert(out.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        out.insert(out.end(), data.begin() + at, data.begin() + at + n);
        at += n;
    } while (at < data.size());
    // The stream ends with the Adler-32 of the plain data, high byte first, unlike the block
    // lengths; inflate reports an error if it does not match.
    const uLong sum = adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(sum >> s));
    return out;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& data) {
    // compressBound gives the most that compress can need, and compress sets n to what it used, so
    // the vector is then cut to that.
    uLongf n = compressBound(data.size());
    std::vector<uint8_t> out(n);
    EXPECT_EQ(compress(out.data(), &n, data.data(), data.size()), Z_OK);
    out.resize(n);
    return out;
}

// The defaults pass every check, so a test that changes one field knows what caused the outcome. A
// magic must have 16 characters, its last space included, because header_records reads that many.
struct run_header {
    const char* magic = "YPreplay Ver103 ";
    int dungeon = 0, floor = 5, character = 1, score = 1234, date = 86400;
    int flags[limited_flag_count] = {};
};

// The header records of a log, as the game writes them (36 records).
std::vector<replay_record> header_records(const run_header& h) {
    // The magic fills records 0 to 7, two characters to a record. Then come dungeon 8, floor 9,
    // character 10, score 11, date 12, the 20 flags in 13 to 32, play time 33, seed 34 and resume
    // 35. The checks by index further down depend on this order.
    std::vector<replay_record> r;
    for (int i = 0; i < 8; ++i) r.push_back({rec_header, h.magic[2 * i], h.magic[2 * i + 1]});
    r.push_back({rec_dungeon, h.dungeon, 0});
    r.push_back({rec_final_floor, h.floor, 0});
    r.push_back({rec_character, h.character, 0});
    r.push_back({rec_header, h.score, 0});
    r.push_back({rec_header, h.date, 0});
    for (int f : h.flags) r.push_back({rec_header, f, 0});
    r.push_back({rec_header, 777, 0});  // play time
    r.push_back({rec_seed, 4242, 0});
    r.push_back({rec_resume, 0, 0});
    return r;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string slot_path(int slot) {
    char p[64];
    replay_slot_path(slot, p, sizeof p);
    return p;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A played log: the header, n records of input, a zero tail to the chunk.
std::vector<replay_record> whole_log(const run_header& h, int inputs) {
    std::vector<replay_record> r = header_records(h);
    // A fixed start gives the same log on each run. Codes fall in 118 to 147 and a and b in -1 to
    // 1; such mixed records keep the packed file long, which the tests that cut or damage a body
    // need.
    uint32_t x = 99;
    for (int i = 0; i < inputs; ++i) {
        x = x * 1103515245u + 12345u;
        r.push_back({118 + static_cast<int>((x >> 16) % 30), static_cast<int>((x >> 8) % 3) - 1, static_cast<int>(x >> 28) % 3 - 1});
    }
    // Rounds up to whole chunks with zero records. With 5000 inputs the log has 5036 records
    // before this; one that already ends on a chunk gains none.
    r.resize((r.size() + rec_chunk_records - 1) / rec_chunk_records * rec_chunk_records, replay_record{0, 0, 0});
    return r;
}

class Slots : public yptest::HeadlessTest {
protected:
    // The task lists must exist before the parent is created. replay_free drops any log left in
    // memory, since tests take a null rec_buf as the sign that nothing was loaded.
    void SetUp() override {
        HeadlessTest::SetUp();
        dir = std::make_unique<yptest::GameDir>();
        ::mkdir("replay", 0755);
        tas_init_lists();
        parent_got.clear();
        sounds.clear();
        se_observer = note_sound;
        for (int& g : graphic_table) g = -1;
        replay_free();
        current_run = run_state{};
        run_result = result_record{};
        parent = tas_create(nullptr, &fake_parent, tas_state_exempt, nullptr, 0);
    }
    void TearDown() override {
        tas_free_lists();
        replay_free();
        se_observer = nullptr;
        current_run = run_state{};
        floor_no = 0;
        dir.reset();
    }
    static void send(tas_task* to, int type, int dx = 0, int dy = 0) {
        msg_dir_blob d{dx, dy};
        tas_send(nullptr, to, type, &d, sizeof d);
    }
    // This is the screen's own record, not a copy: tests set its cursor to reach a slot directly
    // and read back what the screen changed.
    static replay_slot_list* list(tas_task* t) { return tas_rec<replay_slot_list>(t); }
    // The list reads the slots' headers while it is being created, so a file has to be in place
    // before this call.
    tas_task* open_load() { return tas_create(parent, &tas_ctr_replayload_control, tas_state_active, nullptr, 0); }

    std::unique_ptr<yptest::GameDir> dir;
    tas_task* parent = nullptr;
};

// Ver100, Ver102 and Ver103 give versions 0, 1 and 2. A slot without a replay also has version 2,
// so only valid tells whether a slot is filled. Dungeon and score carry the slot's number, so a
// row filled from another slot's file would not match.
TEST_F(Slots, EachReadableHeaderIsListedWithItsMagicsRulesVersion) {
    struct slot_file {
        int slot;
        const char* magic;
        int version;
    } files[] = {{0, "YPreplay Ver103 ", 2}, {3, "YPreplay Ver100 ", 0}, {5, "YPreplay Ver102 ", 1}, {9, "YPreplay Ver103 ", 2}};
    for (const slot_file& f : files) {
        run_header h;
        h.magic = f.magic;
        h.dungeon = f.slot;
        h.score = 1000 + f.slot;
        h.flags[2] = 1;
        write_file(slot_path(f.slot), deflated(record_bytes(whole_log(h, 10))));
    }
    tas_task* t = open_load();
    replay_slot_list* r = list(t);
    EXPECT_EQ(r->mode, 0);
    EXPECT_EQ(r->cursor, 0);
    for (int i = 0; i < replay_slot_count; ++i) {
        SCOPED_TRACE(i);
        int want_version = 2;
        bool listed = false;
        for (const slot_file& f : files)
            if (f.slot == i) {
                listed = true;
                want_version = f.version;
            }
        EXPECT_EQ(r->valid[i], listed ? 1 : 0);
        EXPECT_EQ(r->version[i], want_version);
        if (!listed) continue;
        int32_t flags[limited_flag_count] = {};
        flags[2] = 1;
        char l1[score_line_size], l2[score_line_size];
        score_line_format(i, i, 5, 1, 1000 + i, 86400, flags, l1, l2);
        EXPECT_STREQ(r->line1[i], l1);
        EXPECT_STREQ(r->line2[i], l2);
    }
    ASSERT_NE(tas_find_child(t, &tas_scr_replay_fileselect_put), nullptr);
    ASSERT_NE(tas_find_child(t, &tas_ctr_selectinput), nullptr);
    tas_kill(t);
}

// With present false the slot has no file at all; empty bytes with present true write a file of
// length 0.
struct hostile_case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool present = true;
};

TEST_F(Slots, MissingShortCorruptAndHostileFilesListAsEmptyAndDoNotLoad) {
    run_header good;
    const std::vector<uint8_t> good_plain = record_bytes(header_records(good));
    std::vector<uint8_t> random(3000);
    uint32_t x = 12345;
    // The high byte is taken because the low bits of this kind of generator repeat after a short
    // period.
    for (uint8_t& b : random) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    auto with = [&](auto change) {
        run_header h;
        change(h);
        return deflated(record_bytes(header_records(h)));
    };
    std::vector<uint8_t> cut = deflated(good_plain);
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> flipped = deflated(good_plain);
    // The second byte of a zlib header holds its check bits. compress writes 78 9c, and the flip
    // makes it 78 c9, which is no longer a multiple of 31, so inflate rejects the stream at its
    // start.
    flipped[1] ^= 0x55;
    // Records 0 to 32, 396 bytes: everything the list shows is there, but the play time in record
    // 33 is not, and that is enough for a refusal.
    std::vector<uint8_t> short_header(good_plain.begin(), good_plain.begin() + 12 * 33);
    const hostile_case cases[] = {
        {"missing", {}, false},
        {"empty", {}},
        {"random bytes", random},
        {"not zlib: the plain records", good_plain},
        {"cut in the middle of its header", cut},
        {"a damaged stream header", flipped},
        {"a stream that ends before record 33", deflated(short_header)},
        {"another magic", with([](run_header& h) { h.magic = "YPreplay Ver104 "; })},
        {"a magic in another case", with([](run_header& h) { h.magic = "ypreplay ver103 "; })},
        {"a dungeon beyond the tables", with([](run_header& h) { h.dungeon = 14; })},
        {"a negative dungeon", with([](run_header& h) { h.dungeon = -1; })},
        {"a character beyond the six", with([](run_header& h) { h.character = 6; })},
        {"the header past the first 1024 bytes", zlib_stored(good_plain, 210)},
    };
    for (const hostile_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(slot_path(4).c_str());
        if (c.present) write_file(slot_path(4), c.bytes);
        replay_header h;
        EXPECT_FALSE(replay_header_read(slot_path(4).c_str(), &h));
        parent_got.clear();
        sounds.clear();
        tas_task* t = open_load();
        EXPECT_EQ(list(t)->valid[4], 0);
        EXPECT_EQ(list(t)->version[4], 2);
        list(t)->cursor = 4;
        // A refusal must leave no trace of a playback: no message to the parent, replay_state
        // still 0 and no log in memory.
        send(t, msg_ui_ok);
        EXPECT_TRUE(parent_got.empty()) << "the list stays";
        EXPECT_EQ(sounds, std::vector<int>{se_refuse});
        EXPECT_EQ(current_run.replay_state, 0);
        EXPECT_EQ(rec_buf, nullptr);
        tas_kill(t);
    }
    // The same header in stored blocks that end before byte 1024 is a replay.
    write_file(slot_path(4), zlib_stored(good_plain, 100));
    // The 2 header bytes, 100 empty blocks of 5, one block header of 5 and 432 bytes of records
    // end at byte 939. So the case with 210 empty blocks fails by how far in its header lies, not
    // by its use of stored blocks.
    replay_header h;
    ASSERT_TRUE(replay_header_read(slot_path(4).c_str(), &h));
    EXPECT_EQ(h.score, good.score);
    EXPECT_EQ(h.play_time, 777);
}

// The header reads and the body does not: the list shows the slot, and
// choosing it is refused with the list still up, the slot now empty.
TEST_F(Slots, ABodyThatDoesNotInflateIsRefusedWhenChosen) {
    run_header h;
    std::vector<uint8_t> file = deflated(record_bytes(whole_log(h, 30000)));
    ASSERT_GT(file.size(), 2000u);
    std::vector<uint8_t> cut(file.begin(), file.begin() + 1500);
    std::vector<uint8_t> damaged = file;
    // Both files are spoiled past byte 1024, the cut one at 1500 and this one from 1200, so the
    // header still reads and the slot is listed. The damage stops 8 bytes before the end, which
    // leaves the closing checksum as it was.
    for (size_t i = 1200; i < damaged.size() - 8; i += 97) damaged[i] ^= 0xA5;
    for (const auto& bytes : {cut, damaged}) {
        write_file(slot_path(2), bytes);
        parent_got.clear();
        sounds.clear();
        tas_task* t = open_load();
        ASSERT_EQ(list(t)->valid[2], 1);
        list(t)->cursor = 2;
        send(t, msg_ui_ok);
        EXPECT_TRUE(parent_got.empty());
        EXPECT_EQ(sounds, std::vector<int>{se_refuse});
        EXPECT_EQ(list(t)->valid[2], 0);
        EXPECT_EQ(current_run.replay_state, 0);
        EXPECT_EQ(rec_buf, nullptr);
        send(t, msg_ui_ok);  // refused again, now as an empty slot
        EXPECT_EQ(sounds.size(), 2u);
        send(t, msg_ui_cancel);
        EXPECT_EQ(parent_got, std::vector<int>{msg_screen_closed});
        tas_kill(t);
    }
}

// A good header before a body that inflates past anything a run logs: the
// list shows it, and choosing it is refused before it fills memory.
TEST_F(Slots, ABodyThatInflatesBeyondAnyRunIsRefused) {
    run_header h;
    const std::vector<uint8_t> head = record_bytes(header_records(h));
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, Z_BEST_COMPRESSION), Z_OK);
    std::vector<uint8_t> packed;
    std::vector<uint8_t> zeros(1 << 20, 0);
    uint8_t out[65536];
    // Feeds one piece and empties the output until deflate leaves room in the buffer, its sign
    // that nothing more is waiting. Stopping at a full buffer would lose output still held inside
    // the stream.
    auto feed = [&](const uint8_t* p, size_t n, int flush) {
        zs.next_in = const_cast<Bytef*>(p);
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = out;
            zs.avail_out = sizeof out;
            deflate(&zs, flush);
            packed.insert(packed.end(), out, out + (sizeof out - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    feed(head.data(), head.size(), Z_NO_FLUSH);
    // With the header this inflates to just over 80 MiB, nearly seven million records, yet packs
    // to under 1 MiB. The size of the file therefore gives no warning.
    for (int mb = 0; mb < 80; ++mb) feed(zeros.data(), zeros.size(), Z_NO_FLUSH);
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&zs);
    ASSERT_LT(packed.size(), 1u << 20);
    write_file(slot_path(8), packed);
    tas_task* t = open_load();
    ASSERT_EQ(list(t)->valid[8], 1);
    list(t)->cursor = 8;
    send(t, msg_ui_ok);
    EXPECT_TRUE(parent_got.empty());
    EXPECT_EQ(sounds, std::vector<int>{se_refuse});
    EXPECT_EQ(rec_buf, nullptr);
    tas_kill(t);
}

TEST_F(Slots, ALoadedSlotStartsPlaybackWithItsRulesVersion) {
    for (const char* magic : {"YPreplay Ver100 ", "YPreplay Ver102 ", "YPreplay Ver103 "}) {
        SCOPED_TRACE(magic);
        run_header h;
        h.magic = magic;
        h.dungeon = 11;
        h.character = 4;
        h.floor = 9;
        const std::vector<replay_record> log = whole_log(h, 5000);
        write_file(slot_path(7), deflated(record_bytes(log)));
        parent_got.clear();
        // These start at values the load has to change: the fast play and the menu request must be
        // 0 afterwards, and version 2 is wrong for two of the three magics.
        current_run.rules_version = 2;
        current_run.replay_fast = 1;
        current_run.replay_menu_req = 1;
        tas_task* t = open_load();
        send(t, msg_ui_dir, 0, -1);  // wraps to slot 9
        send(t, msg_ui_dir, 0, -1);
        send(t, msg_ui_dir, 0, -1);
        ASSERT_EQ(list(t)->cursor, 7);
        send(t, msg_ui_ok);
        EXPECT_EQ(parent_got, std::vector<int>{msg_replay_chosen});
        EXPECT_EQ(current_run.replay_state, 1);
        // Character 14 of the magic is the last digit of its version: 3 gives rules version 2, 2
        // gives 1 and 0 gives 0.
        EXPECT_EQ(current_run.rules_version, magic[14] == '3' ? 2 : magic[14] == '2' ? 1 : 0);
        EXPECT_EQ(current_run.dungeon_no, 11);
        EXPECT_EQ(current_run.chara_type, 4);
        EXPECT_EQ(replay_floor, 9);
        EXPECT_EQ(current_run.replay_fast, 0);
        EXPECT_EQ(current_run.replay_menu_req, 0);
        // The whole array, its zero tail included, and read up to the resume.
        ASSERT_EQ(static_cast<size_t>(rec_chunks) * rec_chunk_records, log.size());
        for (size_t i = 0; i < log.size(); ++i)
            ASSERT_TRUE(rec_buf[i].code == log[i].code && rec_buf[i].a == log[i].a && rec_buf[i].b == log[i].b) << i;
        // The header is already behind the read position, so the next record read is the run's
        // first input.
        EXPECT_EQ(rec_pos, replay_header_records);
        tas_kill(t);
        // The chosen log and state stay behind after the list is killed. SetUp runs once per test
        // and not once per magic, so they are cleared here.
        replay_free();
        current_run.replay_state = 0;
    }
}

struct cursor_case {
    int from, dy;
    bool held;
    int want;
};

// Every case sends dx 1, which must not matter: only dy moves the cursor. Going up from 0, a press
// comes round to 9 while a held key stays at 0; in the middle of the list a held key moves one
// slot, from 5 to 4.
TEST_F(Slots, TheCursorWrapsOnAPressAndStopsWhenHeld) {
    const cursor_case cases[] = {
        {0, 1, false, 1}, {0, -1, false, 9}, {0, -1, true, 0}, {9, 1, false, 0},
        {9, 1, true, 9},  {5, -1, true, 4},  {5, 0, false, 5},
    };
    tas_task* t = open_load();
    for (const cursor_case& c : cases) {
        list(t)->cursor = c.from;
        send(t, c.held ? msg_ui_dir_repeat : msg_ui_dir, 1, c.dy);
        EXPECT_EQ(list(t)->cursor, c.want) << c.from << " " << c.dy << " " << c.held;
    }
    EXPECT_TRUE(parent_got.empty());
    tas_kill(t);
}

// ---- saving ----

class Saving : public Slots {
protected:
    // A live run's log of k whole chunks, as the game would hold it at the
    // save screen: the header of the run's start, then its records.
    void record_run(int chunks) {
        current_run.dungeon_no = 12;
        current_run.chara_type = 5;
        replay_begin(2, nullptr);
        while (rec_pos < chunks * rec_chunk_records) replay_put(118, rec_pos % 3 - 1, 0);
        // The log is filled to the last record of its last chunk; a chunk just filled must not
        // bring in an empty one, or the saved size would differ from what the test expects.
        ASSERT_EQ(rec_chunks, chunks);
        // Switched on so that the save screen can be seen switching it off.
        current_run.rec_on = 1;
        floor_no = 21;
        run_result.score = 98765;
        run_result.date = 1600000000;
        run_result.flags[1] = 1;
        run_result.flags[8] = 1;
    }
    static std::vector<replay_record> read_back(const std::string& path) {
        std::vector<uint8_t> plain;
        EXPECT_TRUE(replay_inflate_file(path.c_str(), plain));
        std::vector<replay_record> out;
        // The top byte is shifted as unsigned, since 128 or more would run into the sign bit of an
        // int. Four ff bytes come back as -1.
        auto w = [&](size_t at) {
            return static_cast<int32_t>(plain[at] | plain[at + 1] << 8 | plain[at + 2] << 16 |
                                        static_cast<uint32_t>(plain[at + 3]) << 24);
        };
        for (size_t at = 0; at + 12 <= plain.size(); at += 12) out.push_back({w(at), w(at + 4), w(at + 8)});
        EXPECT_EQ(plain.size() % 12, 0u);
        return out;
    }
    tas_task* open_save() { return tas_create(parent, &tas_ctr_replaysave_control, tas_state_active, nullptr, 0); }
};

// For these states the screen reports itself done from inside tas_create and shows no list. The
// parent can thus wait for the same message whether a run was saved, left unsaved or not offered
// at all.
TEST_F(Saving, ThePlayedBackRunIsNeverSaved) {
    for (int state : {0, 1, 3}) {
        parent_got.clear();
        current_run.replay_state = state;
        tas_task* t = open_save();
        EXPECT_EQ(parent_got, std::vector<int>{msg_replay_save_done}) << state;
        EXPECT_EQ(tas_find_child(t, &tas_scr_replay_fileselect_put), nullptr);
        tas_kill(t);
    }
}

TEST_F(Saving, ASavedSlotHoldsTheWholeLogWithTheResultAndIsReplacedWithoutAQuestion) {
    for (int chunks : {1, 3}) {
        SCOPED_TRACE(chunks);
        ASSERT_EQ(std::system("rm -rf replay"), 0);  // no folder: saving makes it
        record_run(chunks);
        // A copy taken before the save, so that the comparison below does not rest on a buffer the
        // save could have written to.
        const std::vector<replay_record> before(rec_buf, rec_buf + rec_chunks * rec_chunk_records);
        const int pos = rec_pos;
        parent_got.clear();
        tas_task* t = open_save();
        EXPECT_EQ(list(t)->mode, 1);
        EXPECT_EQ(current_run.rec_on, 0) << "the screen's own keys are not recorded";
        send(t, msg_ui_dir, 0, 1);
        send(t, msg_ui_dir, 0, 1);
        send(t, msg_ui_dir, 0, 1);
        send(t, msg_ui_ok);
        EXPECT_EQ(parent_got, std::vector<int>{msg_replay_save_done});
        EXPECT_EQ(rec_pos, pos) << "nothing after it writes over the log";
        const std::vector<replay_record> saved = read_back(slot_path(3));
        ASSERT_EQ(saved.size(), static_cast<size_t>(chunks) * rec_chunk_records);
        // Starts at record 8 with dungeon, floor, character, score and date, so flag n stands at
        // index 5 + n. Flags 1 and 8 are at 6 and 13, which are records 14 and 21. The entries not
        // written out are 0.
        const int32_t want[25] = {12, 21, 5, 98765, 1600000000, 0, 1, 0, 0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 25; ++i) EXPECT_EQ(saved[8 + i].a, want[i]) << "record " << 8 + i;
        EXPECT_EQ(saved[8].code, rec_dungeon);
        EXPECT_EQ(saved[9].code, rec_final_floor);
        EXPECT_EQ(saved[10].code, rec_character);
        for (size_t i = 0; i < saved.size(); ++i) {
            if (i >= 8 && i <= 32) continue;
            ASSERT_TRUE(saved[i].code == before[i].code && saved[i].a == before[i].a && saved[i].b == before[i].b) << i;
        }
        EXPECT_FALSE(exists(slot_path(3) + ".tmp"));
        tas_kill(t);

        // Another run into the same slot replaces it.
        run_result.score = 5;
        // Nothing is recorded anew: the first save left the log in memory, and the same log is
        // saved again with only its score changed.
        parent_got.clear();
        t = open_save();
        list(t)->cursor = 3;
        send(t, msg_ui_ok);
        EXPECT_EQ(parent_got, std::vector<int>{msg_replay_save_done});
        replay_header h;
        ASSERT_TRUE(replay_header_read(slot_path(3).c_str(), &h));
        EXPECT_EQ(h.score, 5);
        tas_kill(t);
        replay_free();
    }
}

// A slot that cannot be written keeps its old file; the screen stays, the
// player may choose another slot or leave without saving.
TEST_F(Saving, AFailedWriteKeepsTheOldFileAndTheScreen) {
    run_header old;
    old.score = 111;
    write_file(slot_path(6), deflated(record_bytes(whole_log(old, 3))));
    record_run(1);
    // A folder of that name makes opening the file for writing fail, even for a user whom file
    // permissions do not stop.
    ASSERT_EQ(::mkdir((slot_path(6) + ".tmp").c_str(), 0755), 0);  // the file beside it cannot be made
    tas_task* t = open_save();
    list(t)->cursor = 6;
    send(t, msg_ui_ok);
    EXPECT_TRUE(parent_got.empty());
    EXPECT_EQ(sounds, std::vector<int>{se_refuse});
    replay_header h;
    ASSERT_TRUE(replay_header_read(slot_path(6).c_str(), &h));
    EXPECT_EQ(h.score, 111);
    // The same screen goes on from slot 6 to 7 with the log still whole, so the failed attempt
    // does not spoil the next one.
    send(t, msg_ui_dir, 0, 1);
    send(t, msg_ui_ok);  // slot 7 takes it
    EXPECT_EQ(parent_got, std::vector<int>{msg_replay_save_done});
    ASSERT_TRUE(replay_header_read(slot_path(7).c_str(), &h));
    EXPECT_EQ(h.score, 98765);
    tas_kill(t);
    ::rmdir((slot_path(6) + ".tmp").c_str());

    // No folder can be made where a file stands; cancel leaves unsaved.
    ASSERT_EQ(std::system("rm -rf replay && touch replay"), 0);
    parent_got.clear();
    sounds.clear();
    t = open_save();
    EXPECT_EQ(list(t)->valid[7], 0);
    send(t, msg_ui_ok);
    EXPECT_TRUE(parent_got.empty());
    EXPECT_EQ(sounds, std::vector<int>{se_refuse});
    send(t, msg_ui_cancel);
    EXPECT_EQ(parent_got, std::vector<int>{msg_replay_save_done});
    tas_kill(t);
    std::remove("replay");

    // A log that stopped recording, or none, is not saved.
    ::mkdir("replay", 0755);
    // The log is still in memory and the folder is there again, so it is this flag that makes the
    // save fail. The second call covers a log that is gone.
    rec_grow_failed = true;
    EXPECT_FALSE(replay_save_slot(0));
    replay_free();
    EXPECT_FALSE(replay_save_slot(0));
    EXPECT_FALSE(exists(slot_path(0)));
}

TEST_F(Slots, TheListDrawsEverySlotTheCursorsBright) {
    interface_font = plat::create_font("ＭＳ ゴシック", 16, 6);
    run_header h;
    write_file(slot_path(1), deflated(record_bytes(header_records(h))));
    tas_task* t = open_load();
    list(t)->cursor = 1;
    tas_run_frame();
    tas_run_frame();
    yptest::Shot s = yptest::back_screen();
    auto brightest = [&](int y0, int y1) {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 40; x < 640; ++x) best = std::max(best, int(s.at(x, y) & 0xff));
        return best;
    };
    for (int i = 0; i < replay_slot_count; ++i) {
        SCOPED_TRACE(i);
        // Slots are 37 pixels apart and two 16-pixel lines high, so slot 9 covers 423 to 455. The
        // cursor's slot must have a value above 200 and the others none above 145, a gap wide
        // enough to tell them apart.
        const int y = 90 + 37 * i;
        EXPECT_GT(yptest::lit_pixels(s, 40, y, 72, y + 16), 0);
        if (i == 1) {
            EXPECT_GT(brightest(y, y + 32), 200);
            EXPECT_GT(yptest::lit_pixels(s, 40, y + 16, 640, y + 32), 0) << "the date line";
        } else {
            EXPECT_LE(brightest(y, y + 32), 145);
            EXPECT_EQ(yptest::lit_pixels(s, 80, y, 640, y + 32), 0) << "an empty slot shows its number alone";
        }
    }
    tas_kill(t);
}

}  // namespace
