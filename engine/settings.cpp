/*
 * Loads and saves the settings and records as one fixed-size byte image, and reads the key map;
 * missing or bad input falls back to defaults. At start-up system_dat_read checks the data file,
 * fills the globals through system_dat_decode, starts the session clock and then reads the key
 * map. Saving goes the other way: system_dat_encode turns the globals back into bytes and
 * system_dat_write_file puts them in place of the old file. Decoder and encoder walk the fields in
 * the same order, so a change to one needs the same change in the other and in system_dat_size.
 */
#include "engine/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/monster_def.h"
#include "data/stdata_image.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "platform/platform.h"

uint8_t vblank_waits_on = 1;
uint8_t reserved_byte = 0;
uint8_t database_open = 0;
int32_t frame_step = 1;
uint8_t window_mode = 1;
uint8_t effects_on = 1;
int32_t play_time = 0;
uint8_t fps_display = 0;
uint8_t se_on = 1;
uint8_t music_on = 1;
uint8_t item_name_select = 0;
int32_t story_progress = 0;

int32_t dungeon_tries[dungeon_count];
int32_t dungeon_clears[dungeon_count];
int32_t dungeon_flag_clears[dungeon_count][limited_flag_count];
score_entry score_table[dungeon_count][score_rows];
int32_t kill_count[records_monster_kinds];
int32_t item_seen[records_item_kinds];
int32_t event_seen[event_count];

// Both rows follow the order of key_slot: slot 0, attack and decide, has pad mask 0x80 and the key
// C.
const key_map_record keymap_default = {
    {0x80, 0x40, 0x10, 0x200, 0x100, 0x20, 0x1000},
    {'C', 'X', 'Z', 'S', 'R', 'A', 'W'},
};
key_map_record keymap_file = keymap_default;

bool startup_done = false;

// The records file has one slot per row of these tables.
static_assert(dungeon_count == dungeon_row_count);
static_assert(records_monster_kinds == monster_kind_count);
static_assert(records_item_kinds == item_kind_count);

namespace {

const char system_dat_name[] = "system.dat";
const char keymap_dat_name[] = "keymap.dat";

// A byte switch is 0 or 1; anything else was not written by the game.
uint8_t flag_or(uint8_t v, uint8_t fallback) { return v <= 1 ? v : fallback; }
int32_t counter_or_zero(int32_t v) { return v >= 0 ? v : 0; }
int32_t seen_or_zero(int32_t v) { return v == 0 || v == 1 ? v : 0; }

// Reads at most max bytes of a file. False when it cannot be opened.
bool read_prefix(const char* path, size_t max, std::vector<uint8_t>* out) {
    out->clear();
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    out->resize(max);
    size_t got = 0;
    // fread may deliver less than asked, so it is repeated until max bytes are in or nothing more
    // comes.
    while (got < max) {
        size_t n = std::fread(out->data() + got, 1, max - got, f);
        if (n == 0) break;  // end of file, or a read error (a folder reads as one)
        got += n;
    }
    std::fclose(f);
    // Cut to what arrived, so that the decoders can tell a short file by its size.
    out->resize(got);
    return true;
}

// write may accept only part of the buffer, so the loop moves on by what was taken and tries again
// after an interrupting signal. On failure errno is left as write set it, for the caller's
// message.
bool write_all(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

void score_entry_put(byte_writer& w, const score_entry& e) {
    w.put_u8(e.valid);
    // Padding that puts dungeon at offset 4: 4 bytes, five i32 fields and 20 flags of 4 bytes make
    // the 104 of score_entry_size.
    w.put_zeros(3);
    w.put_i32(e.dungeon);
    w.put_i32(e.floor);
    w.put_i32(e.character);
    w.put_i32(e.score);
    w.put_i32(e.date);
    for (int32_t f : e.flags) w.put_i32(f);
}

void score_entry_get(byte_reader& r, score_entry& e) {
    // Asks for the whole entry at once, so that e is never left half filled.
    if (!r.take(score_entry_size)) return;
    e.valid = r.get_u8();
    r.skip(3);
    e.dungeon = r.get_i32();
    e.floor = r.get_i32();
    e.character = r.get_i32();
    e.score = r.get_i32();
    e.date = r.get_i32();
    for (int32_t& f : e.flags) f = r.get_i32();
}

void settings_defaults() {
    vblank_waits_on = 1;
    reserved_byte = 0;
    database_open = 0;
    frame_step = 1;
    window_mode = 1;
    effects_on = 1;
    play_time = 0;
    fps_display = 0;
    se_on = 1;
    music_on = 1;
    item_name_select = 0;
    story_progress = 0;
    for (int d = 0; d < dungeon_count; ++d) {
        dungeon_tries[d] = 0;
        dungeon_clears[d] = 0;
        for (int32_t& c : dungeon_flag_clears[d]) c = 0;
        for (score_entry& e : score_table[d]) e.valid = 0;
    }
    for (int32_t& k : kill_count) k = 0;
    for (int32_t& s : item_seen) s = 0;
    for (int32_t& s : event_seen) s = 0;
}

void settings_start_values() {
    current_run.last_flip_time = 0;
    current_run.owed_waits = 0;
    current_run.help_on = 1;
    // The session clock starts here; play_time_total_ms adds the time since this moment to the
    // stored play time.
    current_run.start_time = plat::ticks_ms();
    current_run.rules_version = 2;
    current_run.rec_on = 0;
    current_run.replay_state = 0;
    current_run.input_hold = 0;
}

bool system_dat_decode(const uint8_t* data, size_t size) {
    if (data == nullptr || size < system_dat_size) {
        settings_defaults();
        return false;
    }
    byte_reader r(data, size);
    vblank_waits_on = flag_or(r.get_u8(), 1);
    reserved_byte = r.get_u8();
    database_open = flag_or(r.get_u8(), 0);
    // Each value is read before it is judged, so a rejected one still moves the reader on and the
    // fields after it stay aligned.
    int32_t step = r.get_i32();
    frame_step = (step == 1 || step == 2 || step == 4) ? step : 1;
    window_mode = flag_or(r.get_u8(), 1);
    effects_on = flag_or(r.get_u8(), 1);
    play_time = counter_or_zero(r.get_i32());
    fps_display = flag_or(r.get_u8(), 0);
    se_on = flag_or(r.get_u8(), 1);
    music_on = flag_or(r.get_u8(), 1);
    item_name_select = flag_or(r.get_u8(), 0);
    int32_t progress = r.get_i32();
    story_progress = (progress >= 0 && progress <= max_story_progress) ? progress : 0;

    // Each pass takes 8 bytes of counters, 10 * 104 of score entries and 20 * 4 of flag counters,
    // 1,128 in all. From offset 21, 14 passes end at 15,813, where kill_count begins.
    for (int d = 0; d < dungeon_count; ++d) {
        dungeon_tries[d] = counter_or_zero(r.get_i32());
        dungeon_clears[d] = counter_or_zero(r.get_i32());
        for (score_entry& e : score_table[d]) {
            score_entry_get(r, e);
            // An entry the tables could not show (a dungeon or character
            // beyond the tables, a negative floor) is dropped as unused.
            bool sane = e.valid == 1 && e.dungeon >= 0 && e.dungeon < dungeon_count &&
                        e.character >= 0 && e.character <= 5 && e.floor >= 0;
            if (!sane) e.valid = 0;
            // Cleaned in dropped entries too, because system_dat_encode writes every entry out
            // whatever its valid byte says.
            for (int32_t& f : e.flags) f = seen_or_zero(f);
        }
        for (int32_t& c : dungeon_flag_clears[d]) c = counter_or_zero(r.get_i32());
    }
    for (int32_t& k : kill_count) k = counter_or_zero(r.get_i32());
    for (int32_t& s : item_seen) s = seen_or_zero(r.get_i32());
    for (int32_t& s : event_seen) s = seen_or_zero(r.get_i32());
    // The size was checked above, so every field was there.
    return r.ok();
}

std::vector<uint8_t> system_dat_encode(int32_t play_time_to_store) {
    byte_writer w;
    w.bytes.reserve(system_dat_size);
    w.put_u8(vblank_waits_on);
    w.put_u8(reserved_byte);
    w.put_u8(database_open);
    w.put_i32(frame_step);
    w.put_u8(window_mode);
    w.put_u8(effects_on);
    // The total comes in as an argument and the global play_time stays at the sum of earlier runs.
    // With 1,000 stored and 500 elapsed, 1,500 is written; putting that back into play_time would
    // count the 500 again at the next save, as start_time has not moved.
    w.put_i32(play_time_to_store);
    w.put_u8(fps_display);
    w.put_u8(se_on);
    w.put_u8(music_on);
    w.put_u8(item_name_select);
    w.put_i32(story_progress);
    for (int d = 0; d < dungeon_count; ++d) {
        w.put_i32(dungeon_tries[d]);
        w.put_i32(dungeon_clears[d]);
        for (const score_entry& e : score_table[d]) score_entry_put(w, e);
        for (int32_t c : dungeon_flag_clears[d]) w.put_i32(c);
    }
    for (int32_t k : kill_count) w.put_i32(k);
    for (int32_t s : item_seen) w.put_i32(s);
    for (int32_t s : event_seen) w.put_i32(s);
    // bytes is a member, not a local variable, so without std::move the return would copy the
    // whole buffer.
    return std::move(w.bytes);
}

void keymap_decode(const uint8_t* data, size_t size) {
    keymap_file = keymap_default;
    if (data == nullptr) return;
    byte_reader r(data, size);
    // The masks come first, so an image of 28 bytes sets all seven of them and leaves every key
    // byte at its default.
    for (int i = 0; i < key_slot_count; ++i) {
        int32_t mask = r.get_i32();
        if (r.ok()) keymap_file.pad_mask[i] = mask;
    }
    for (int i = 0; i < key_slot_count; ++i) {
        // A zero key byte counts as absent, whereas a zero pad mask above is taken as it is.
        uint8_t key = r.get_u8();
        if (r.ok() && key != 0) keymap_file.key[i] = key;
    }
}

// The subtraction is modulo 2^32: a start at 4,294,967,000 and a tick count of 704 give 1,000 ms.
// The sum is made in 64 bits so that it cannot overflow.
int64_t play_time_total_ms() {
    uint32_t elapsed = plat::ticks_ms() - current_run.start_time;  // unsigned: survives the tick wrap
    return static_cast<int64_t>(play_time) + static_cast<int64_t>(elapsed);
}

int32_t play_time_now() {
    const int64_t total = play_time_total_ms();
    // The limit is about 24.8 days. Wrapping to a negative number instead would lose the total,
    // since system_dat_decode turns negative counters into 0.
    if (total > INT32_MAX) return INT32_MAX;
    if (total < 0) return 0;
    return static_cast<int32_t>(total);
}

bool system_dat_load_file(const char* path) {
    std::vector<uint8_t> buf;
    // Asks for no more than system_dat_size bytes, so a longer file is judged by its beginning
    // alone, and the next successful save drops the rest.
    if (!read_prefix(path, system_dat_size, &buf)) {
        settings_defaults();
        return false;
    }
    return system_dat_decode(buf.data(), buf.size());
}

void keymap_load_file(const char* path) {
    std::vector<uint8_t> buf;
    if (!read_prefix(path, keymap_dat_size, &buf)) {
        keymap_file = keymap_default;
        return;
    }
    keymap_decode(buf.data(), buf.size());
}

// A records file its owner made read-only is left as it is: the rename
// below would otherwise replace it, since only the folder's permission
// counts for that. (No write bit at all counts too, so that root, whom
// access() lets write anything, respects it as well.)
bool read_only_file(const char* path) {
    struct stat st {};
    // A missing file does not count as read-only, so the first save can create it.
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::access(path, W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool system_dat_write_file(const char* path) {
    if (read_only_file(path)) {
        std::fprintf(stderr, "yurapeko: could not write %s (it is read-only); the old file is kept\n", path);
        return false;
    }
    std::vector<uint8_t> image = system_dat_encode(play_time_now());
    // Written beside the old file and renamed over it: a crash or a full disk
    // in the middle leaves the old records whole.
    std::string tmp = std::string(path) + ".tmp";
    const char* why = nullptr;
    // O_TRUNC empties a .tmp file that an interrupted save may have left behind.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
    } else {
        bool ok = write_all(fd, image.data(), image.size());
        // The data must reach the disk before the rename; otherwise a power cut could leave the
        // real name on a file with incomplete contents.
        if (ok && ::fsync(fd) != 0) ok = false;
        // The text is fetched at once because the close and unlink calls below may change errno.
        if (!ok) why = std::strerror(errno);
        // close runs in either case so that the descriptor is released, but its error is reported
        // only when nothing failed earlier.
        if (::close(fd) != 0 && ok) {
            ok = false;
            why = std::strerror(errno);
        }
        if (ok && std::rename(tmp.c_str(), path) != 0) {
            ok = false;
            why = std::strerror(errno);
        }
        // A failed attempt removes its partial file; the old records under path have not been
        // touched.
        if (!ok) ::unlink(tmp.c_str());
    }
    if (why) {
        std::fprintf(stderr, "yurapeko: could not write %s (%s); the old file is kept\n", path, why);
        return false;
    }
    return true;
}

bool system_dat_write() { return system_dat_write_file(system_dat_name); }

bool stdata_matches(const char* path, const uint8_t* image, size_t n) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool same = true;
    for (size_t i = 0; i < n; ++i) {
        int c = std::fgetc(f);
        // c stays an int for the EOF test: cast to a byte first, an EOF of -1 would pass for 0xFF.
        // A file shorter than n bytes ends here as a mismatch.
        if (c == EOF || static_cast<uint8_t>(c) != image[i]) {
            same = false;
            break;
        }
    }
    std::fclose(f);
    return same;
}

void stdata_check_file(const char* path, const uint8_t* image, size_t n) {
    if (!stdata_matches(path, image, n)) fatal_exit("データファイルが不正です。終了します。");
}

void stdata_check() { stdata_check_file("stdata/stdata.dat", stdata_image, stdata_image_size); }

// The data check goes first because it may not return, and the clock is set after the records are
// loaded, so loading time is not counted as play time.
void system_dat_read() {
    stdata_check();
    system_dat_load_file(system_dat_name);
    settings_start_values();
    keymap_load_file(keymap_dat_name);
}

void fatal_exit(const char* text_cp932) {
    plat::message_box("エラー", text_cp932);
    music_play(music_none);
    // Before start-up is done the globals may still hold defaults, and writing them would replace
    // the player's stored records.
    if (startup_done) system_dat_write();
    plat::end();
    std::exit(1);
}
