/*
 * Records a run as an array of three-integer records and feeds the same records back for playback.
 * rec_buf, rec_pos and rec_chunks are shared by both directions: recording appends at rec_pos,
 * while playback fills the array from a file, rewinds rec_pos to 0 and reads forward. Header, seed
 * and snapshot records take effect while they are being read, so the caller gets the remaining
 * codes in recorded order. The snapshot half packs the player, bag and knowledge tables into a
 * byte image carried by ordinary records, and its builder and its restorer must agree on field
 * order byte for byte. A snapshot is checked in full before the world changes.
 */
#include "frontend/replay_log.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "dungeon/records/object_codec.h"
#include "dungeon/world/chara.h"
#include "dungeon/records/chara_codec.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "platform/platform.h"

replay_record* rec_buf = nullptr;
// One cursor serves writing and reading, so a loaded log has to be rewound before its first record
// is read.
int rec_pos = 0;
int rec_chunks = 0;
int replay_floor = 0;
bool rec_grow_failed = false;

namespace {

// Counts allocated records, not written ones; it is 0 while no array exists, which makes the first
// append allocate.
int capacity_records() { return rec_chunks * rec_chunk_records; }

// Appends whatever rec_on says; the array grows by one zero-filled chunk.
void append_record(int code, int a, int b) {
    if (rec_grow_failed) return;
    // A chunk is 4096 records of 12 bytes, 49,152 bytes, so the limit below is reached at 21,845
    // chunks, just under 1 GiB. That also keeps the record count well inside an int.
    if (rec_pos >= capacity_records()) {
        // A log this long is far beyond any run; treat it like a failed growth.
        if (rec_chunks >= (1 << 30) / (rec_chunk_records * static_cast<int>(sizeof(replay_record)))) {
            rec_grow_failed = true;
            current_run.rec_on = 0;
            return;
        }
        size_t bytes = static_cast<size_t>(rec_chunks + 1) * rec_chunk_records * sizeof(replay_record);
        // realloc on a null pointer allocates, which covers the first chunk. The result goes into
        // its own variable because the old block stays valid when growth fails.
        void* grown = std::realloc(rec_buf, bytes);
        if (!grown) {
            // Keep what was recorded and play on without recording.
            rec_grow_failed = true;
            current_run.rec_on = 0;
            return;
        }
        rec_buf = static_cast<replay_record*>(grown);
        // rec_chunks is raised only after this line, so capacity_records() still gives the old
        // size, which is the index where the new chunk begins. The zeros matter because the unused
        // tail is stored in the replay file too.
        std::memset(rec_buf + capacity_records(), 0, rec_chunk_records * sizeof(replay_record));
        ++rec_chunks;
    }
    rec_buf[rec_pos++] = replay_record{code, a, b};
}

}  // namespace

bool replay_inflate_file(const char* path, std::vector<uint8_t>& plain) {
    plain.clear();
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return false;
    // A replay far past any real run is not one (a run of a hundred floors
    // and as many thousand turns logs a few megabytes); the bounds also keep
    // a hostile file from filling memory.
    const size_t max_packed = static_cast<size_t>(64) << 20;
    const size_t max_plain = static_cast<size_t>(64) << 20;
    std::vector<uint8_t> packed;
    uint8_t in[1024];
    size_t got;
    while ((got = std::fread(in, 1, sizeof in, f)) > 0) {
        packed.insert(packed.end(), in, in + got);
        // Leaves the loop rather than the function so that the file is closed first; the size is
        // tested again after fclose.
        if (packed.size() > max_packed) break;
    }
    std::fclose(f);
    if (packed.size() > max_packed) return false;

    z_stream zs;
    // Zeroed allocator fields make zlib use its default allocation functions.
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = packed.data();
    // The whole input is handed over at once, and the 64 MiB bound keeps its size within zlib's
    // uInt.
    zs.avail_in = static_cast<uInt>(packed.size());
    uint8_t out[16384];
    bool ended = false;
    for (;;) {
        zs.next_out = out;
        zs.avail_out = sizeof out;
        int ret = inflate(&zs, Z_NO_FLUSH);
        // The output is taken before the result is looked at, because the call that reports
        // Z_STREAM_END can also deliver the last bytes. On failure the caller's vector may
        // therefore hold part of the data.
        plain.insert(plain.end(), out, out + (sizeof out - zs.avail_out));
        if (ret == Z_STREAM_END) {
            ended = true;
            break;
        }
        // Anything else, a stream cut short included, is a damaged file.
        if (ret != Z_OK || plain.size() > max_plain) break;
    }
    inflateEnd(&zs);
    return ended;
}

bool replay_deflate_file(const char* path, const replay_record* records, size_t count) {
    if (!path || (!records && count)) return false;
    std::vector<uint8_t> plain(count * 12);
    // Each integer is written lowest byte first whatever the host's byte order: code 152 becomes
    // the bytes 152, 0, 0, 0. replay_load_records reads them back the same way.
    for (size_t i = 0; i < count; ++i) {
        const int32_t v[3] = {records[i].code, records[i].a, records[i].b};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 4; ++j)
                plain[12 * i + 4 * k + j] = static_cast<uint8_t>(static_cast<uint32_t>(v[k]) >> (8 * j));
    }
    const std::string tmp = std::string(path) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    bool ok = deflateInit(&zs, Z_DEFAULT_COMPRESSION) == Z_OK;
    zs.next_in = plain.data();
    zs.avail_in = static_cast<uInt>(plain.size());
    uint8_t out[1024];
    int ret = Z_OK;
    while (ok && ret != Z_STREAM_END) {
        zs.next_out = out;
        zs.avail_out = sizeof out;
        // All input is present from the start, so Z_FINISH is right on the first call. Z_OK means
        // only that the 1024-byte output buffer filled up, and the loop goes round with an empty
        // one.
        ret = deflate(&zs, Z_FINISH);
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) ok = false;
        const size_t n = sizeof out - zs.avail_out;
        if (ok && n && std::fwrite(out, 1, n, f) != n) ok = false;
    }
    deflateEnd(&zs);
    // Buffered bytes may reach the disk only here, so a failing close counts as a failed write and
    // must be known before the rename.
    if (std::fclose(f) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

// The gate for live recording. Loading a file goes to append_record directly, since rec_on is 0 at
// that time.
void replay_put(int code, int a, int b) {
    if (current_run.rec_on != 1) return;
    append_record(code, a, b);
}

[[noreturn]] void replay_damaged(const char* why) {
    std::fprintf(stderr, "replay: the log is damaged: %s\n", why ? why : "unreadable");
    plat::end();
    std::exit(1);
}

// Consumes setup records in a loop and returns the first one the caller has to act on. A snapshot
// is both applied and returned, with rec_pos already past its data records.
replay_record replay_next() {
    for (;;) {
        // The bound is the allocated array, not the last record written. Records of the zero tail
        // come back as {0, 0, 0} as well, so the caller sees the same result in the tail and past
        // the end.
        if (!rec_buf || rec_pos < 0 || rec_pos >= capacity_records()) return replay_record{0, 0, 0};
        replay_record r = rec_buf[rec_pos++];
        switch (r.code) {
            case rec_character:
                if (r.a < 0 || r.a > 5) replay_damaged("a player character outside 0..5");
                current_run.chara_type = r.a;
                continue;
            case rec_dungeon:
                // Checked before it is stored because dungeon_no is later used as an index into
                // dungeon_def_table.
                if (!dungeon_no_valid(r.a)) replay_damaged("a dungeon outside 0..13");
                current_run.dungeon_no = r.a;
                continue;
            case rec_final_floor:
                replay_floor = r.a;
                continue;
            case rec_seed:
                // Recording reseeds at the moment it writes this record, so reseeding at the same
                // place in the stream makes the random draws that follow repeat.
                plat::mt_seed(static_cast<uint32_t>(r.a));
                continue;
            case rec_header:
                continue;
            case rec_snapshot: {
                const char* why = nullptr;
                if (!replay_restore_snapshot(r.a, &why)) replay_damaged(why);
                return r;
            }
            default:
                return r;
        }
    }
}

// Leaves replay_state and replay_floor as they are; replay_begin sets the state itself right after
// calling this.
void replay_free() {
    std::free(rec_buf);
    rec_buf = nullptr;
    rec_pos = 0;
    rec_chunks = 0;
    current_run.rec_on = 0;
    rec_grow_failed = false;
}

void replay_begin(int mode, const char* path) {
    // Nothing may be left of an earlier log.
    replay_free();
    current_run.replay_state = mode;
    if (mode == 2) {
        current_run.rec_on = 1;
        // Two characters go into each record, so the 16-character magic fills records 0..7; the
        // first holds 'Y' and 'P' as 89 and 80. The signed char cast gives the same values whether
        // or not plain char is signed.
        for (int i = 0; i < 8; ++i)
            replay_put(rec_header, static_cast<signed char>(replay_magic[2 * i]),
                       static_cast<signed char>(replay_magic[2 * i + 1]));
        // The order from here on is fixed, because replay_write_result_header later overwrites by
        // position: dungeon 8, floor 9, character 10, score 11, date 12, flags 13..32, play time
        // 33, seed 34, resume 35. That makes the 36 header records.
        replay_put(rec_dungeon, current_run.dungeon_no, 0);
        replay_put(rec_final_floor, 0, 0);
        replay_put(rec_character, current_run.chara_type, 0);
        replay_put(rec_header, 0, 0);  // score
        replay_put(rec_header, 0, 0);  // date
        for (int i = 0; i < limited_flag_count; ++i) replay_put(rec_header, 0, 0);
        replay_put(rec_header, play_time, 0);
        // The seed is drawn from the running generator, which is then restarted with it, so the
        // recorded run starts from a state that playback can reproduce.
        int seed = rnd(0, 32767);
        replay_put(rec_seed, seed, 0);
        plat::mt_seed(static_cast<uint32_t>(seed));
        replay_put(rec_resume, 0, 0);
        return;
    }
    // Any other mode has only dropped the old log and stored the mode.
    if (mode != 1) return;

    // Playback: the whole file is one zlib stream of records.
    std::vector<uint8_t> plain;
    if (!replay_inflate_file(path, plain)) replay_damaged("the file does not inflate whole");
    replay_load_records(plain.data(), plain.size());
    if (rec_grow_failed) replay_damaged("the file holds more records than fit in memory");
    current_run.rec_on = 0;
    current_run.replay_menu_req = 0;
    current_run.replay_fast = 0;
    // One call is enough for the header: replay_next applies or skips everything up to the seed
    // and stops at the rec_resume behind it. That record is dropped, and the next read starts
    // after it.
    rec_pos = 0;
    replay_next();
}

// Appends at the current rec_pos, so the log must be empty beforehand for the file's first record
// to become record 0. An image of 30 bytes gives two records and its last 6 bytes are ignored.
void replay_load_records(const uint8_t* data, size_t size) {
    auto word = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
                                    (static_cast<uint32_t>(data[at + 2]) << 16) |
                                    (static_cast<uint32_t>(data[at + 3]) << 24));
    };
    for (size_t at = 0; at + 12 <= size; at += 12) append_record(word(at), word(at + 4), word(at + 8));
}

void replay_write_result_header(int32_t score, int32_t date, const int32_t* flags) {
    // Skips the magic. The 25 writes below leave rec_pos at 33, so it no longer marks the end of
    // the log; this belongs after the run's last record.
    rec_pos = 8;
    current_run.rec_on = 1;
    // Rewrite in place; the array already holds these records.
    auto put = [](int code, int a) {
        if (rec_buf && rec_pos < capacity_records()) rec_buf[rec_pos] = replay_record{code, a, 0};
        ++rec_pos;
    };
    put(rec_dungeon, current_run.dungeon_no);
    put(rec_final_floor, floor_no);
    put(rec_character, current_run.chara_type);
    put(rec_header, score);
    put(rec_header, date);
    for (int i = 0; i < limited_flag_count; ++i) put(rec_header, flags ? flags[i] : 0);
}

// ---- the per-floor snapshot ----

namespace {

// The first 8 bytes are two integers, the boss kills and the dungeon's kill target. Each later
// offset builds on the one before it.
constexpr size_t snap_chara_at = 8;
constexpr size_t snap_pext_at = snap_chara_at + chara_image_size;              // 968
constexpr size_t snap_arrows_at = snap_pext_at + player_ext_image_size;        // 4392
constexpr size_t snap_bag_count_at = snap_arrows_at + 6 * 4;                   // 4416
constexpr size_t snap_bag_at = snap_bag_count_at + 4;                          // 4420
constexpr size_t snap_kind_bytes = 2 + 2 * item_name_len;                      // 130 per kind
constexpr size_t snap_tables_size = snap_kind_bytes * item_kind_count + job_count + 3 * monster_kind_count +
                                    sizeof(int32_t) * 3 * 128;  // 30,091
// The smallest image is one with an empty bag: 34,511 bytes, rounded up to 34,512.
constexpr size_t snap_min_size = (snap_bag_at + snap_tables_size + 7) / 8 * 8;

// Stops the build when a table or image size changes, since snapshots already stored would no
// longer match the layout.
static_assert(snap_bag_at + snap_tables_size == 34511, "snapshot layout");

void object_free_cb(void* o) { floor_object_free(static_cast<floor_object*>(o)); }

// Looks for a zero within the fixed field, because a name without one would let string functions
// read on into the next field.
bool name_terminated(const uint8_t* p) {
    for (int i = 0; i < item_name_len; ++i)
        if (p[i] == 0) return true;
    return false;
}

}  // namespace

floor_object* replay_arrow_stack_new(int kind, int count) {
    floor_object* o = floor_object_new(obj_item);
    item_instance* it = object_item(o);
    if (!it) return o;
    // The kind is used as an index unchecked, so the caller must pass a valid one.
    const item_def& d = item_def_table[kind];
    it->def = &d;
    it->identified = 1;
    it->equipped = 0;
    it->reserved_flag = 0;
    it->smelly = 0;
    it->shop_goods = 0;
    it->base_value = 0;
    it->slot_count = d.slot_count;
    for (int s = 0; s < item_slot_max; ++s) it->slots[s] = ab_none;
    // An arrow stack keeps its count in the item's value, the same field replay_snapshot_build
    // reads.
    it->value = count;
    o->anim = 322;
    return o;
}

size_t replay_snapshot_size(int bag_count) {
    // One bag item makes 34,511 + 132 = 34,643 bytes, rounded up to 34,648. A negative count is
    // sized like an empty bag.
    size_t raw = snap_bag_at + item_image_size * static_cast<size_t>(bag_count < 0 ? 0 : bag_count) + snap_tables_size;
    return (raw + 7) / 8 * 8;
}

// Writes the fields in exactly the order replay_snapshot_apply reads them. A missing player or
// extension is replaced by zeros of the same length so that the later offsets hold.
std::vector<uint8_t> replay_snapshot_build() {
    byte_writer w;
    player_ext* pe = chara_pext(player);
    w.put_i32(boss_kills);
    w.put_i32(dungeon_no_valid(current_run.dungeon_no) ? dungeon_def_table[current_run.dungeon_no].story_kill_target : 255);
    if (player) chara_encode(*player, w);
    else w.put_zeros(chara_image_size);
    if (pe) player_ext_encode(*pe, w);
    else w.put_zeros(player_ext_image_size);
    for (int k = 0; k < arrow_kind_count; ++k) {
        const item_instance* it = pe ? object_item(pe->arrow_stack[k]) : nullptr;
        w.put_i32(it ? it->value : 0);
    }
    // Only items ever sit in the bag; anything else would not fit the layout.
    int n = 0;
    // The count comes before the items, so this loop and the writing loop below must use the same
    // test.
    for (int i = 0; i < list_count(bag_list); ++i)
        if (object_item(static_cast<floor_object*>(list_get(bag_list, i)))) ++n;
    w.put_i32(n);
    for (int i = 0; i < list_count(bag_list); ++i) {
        floor_object* o = static_cast<floor_object*>(list_get(bag_list, i));
        if (object_item(o)) floor_object_put(w, o);
    }
    for (int k = 0; k < item_kind_count; ++k) {
        const item_def& d = item_def_table[k];
        w.put_u8(d.kind_known);
        w.put_u8(d.kind_named);
        w.put_bytes(d.unid_name, item_name_len);
        w.put_bytes(d.given_name, item_name_len);
    }
    for (int j = 0; j < job_count; ++j) w.put_u8(job_def_table[j].taken);
    for (int m = 0; m < monster_kind_count; ++m) {
        const monster_def& d = monster_def_table[m];
        w.put_u8(d.unique_done);
        w.put_u8(d.skills_sealed);
        w.put_u8(d.abilities_sealed);
    }
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 128; ++i) w.put_i32(price_tag_count[g][i]);
    while (w.size() % 8) w.put_u8(0);
    return w.bytes;
}

// With an empty bag this is one size record and 34,512 / 8 = 4314 data records. The padding to a
// multiple of 8 ensures that the loop leaves no bytes over.
void replay_put_snapshot() {
    std::vector<uint8_t> img = replay_snapshot_build();
    replay_put(rec_snapshot, static_cast<int>(img.size()), 0);
    for (size_t at = 0; at + 8 <= img.size(); at += 8) {
        byte_reader r(img.data() + at, 8);
        int32_t a = r.get_i32();
        int32_t b = r.get_i32();
        replay_put(rec_snapshot_data, a, b);
    }
}

bool replay_restore_snapshot(int size, const char** why) {
    auto refuse = [&](const char* what) {
        if (why) *why = what;
        return false;
    };
    if (size < static_cast<int>(snap_min_size) || size % 8) return refuse("a snapshot size no snapshot has");
    const int records = size / 8;
    // The comparison is made by subtraction so that a large record count cannot overflow the sum
    // with rec_pos.
    if (!rec_buf || rec_pos < 0 || records > capacity_records() - rec_pos)
        return refuse("a snapshot longer than the log");
    std::vector<uint8_t> img(static_cast<size_t>(size));
    for (int k = 0; k < records; ++k) {
        const replay_record& r = rec_buf[rec_pos + k];
        if (r.code != rec_snapshot_data) return refuse("another record inside the snapshot's data");
        for (int i = 0; i < 4; ++i) {
            img[8 * k + i] = static_cast<uint8_t>(static_cast<uint32_t>(r.a) >> (8 * i));
            img[8 * k + 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(r.b) >> (8 * i));
        }
    }
    if (!replay_snapshot_apply(img.data(), img.size(), why)) return false;
    // The cursor moves past the data only once the snapshot has been applied.
    rec_pos += records;
    return true;
}

// What a snapshot may hold: whatever the rules could come to is taken as it
// stands (any gold, any flag byte, a bag of any size the image carries); only
// what the game would read out of bounds with (an item kind or ability id
// outside its table, a name without its end, the fields the character codec
// checks) or that does not fit the image is refused.
bool replay_snapshot_apply(const uint8_t* image, size_t size, const char** why) {
    auto refuse = [&](const char* what) {
        if (why) *why = what;
        return false;
    };
    if (!image || size < snap_min_size) return refuse("a snapshot size no snapshot has");
    // The player's record is overwritten in place and the dungeon number indexes a table, so both
    // must exist before anything is restored.
    if (!player || !chara_pext(player) || !dungeon_no_valid(current_run.dungeon_no))
        return refuse("a snapshot with no run to restore into");
    byte_reader r(image, size);

    // Everything is read and checked before the world is touched.
    int32_t kills = r.get_i32();
    int32_t target = r.get_i32();
    // Decoding goes into local copies, which lets any later check refuse without having altered
    // the live player.
    chara pc{};
    player_ext px{};
    const char* field = nullptr;
    if (!chara_decode(r, pc, &field) || !player_ext_decode(r, px, &field)) return refuse(field);
    if (pc.kind != chara_player) return refuse("a player image of another kind of character");
    int32_t arrows[arrow_kind_count];
    for (int k = 0; k < arrow_kind_count; ++k) arrows[k] = r.get_i32();
    int32_t n = r.get_i32();
    // n is bounded by the image size first, so the size computed from it cannot overflow; then the
    // two sizes must match exactly. The table reads below rely on that match to stay inside the
    // image.
    if (!r.ok() || n < 0 || static_cast<size_t>(n) > size / item_image_size || size != replay_snapshot_size(n))
        return refuse("a bag count that does not fit the snapshot's size");

    // These objects belong to this function until they are appended to bag_list, so every refusal
    // from here on goes through drop_bag to free them.
    std::vector<floor_object*> bag;
    auto drop_bag = [&](const char* what) {
        for (floor_object* o : bag) floor_object_free(o);
        return refuse(what);
    };
    for (int i = 0; i < n; ++i) {
        // An entry must be an item: its kind field leads the image.
        byte_reader peek(image + r.pos, r.remaining());
        if (peek.get_i32() != obj_item) return drop_bag("a bag entry that is not an item");
        size_t before = r.pos;
        floor_object* o = floor_object_get(r);
        if (!o) return drop_bag("a bag item outside the tables");
        bag.push_back(o);
        item_instance* it = object_item(o);
        // An entry must consume exactly one item image, or all entries and tables behind it would
        // be read from shifted positions.
        if (r.pos - before != item_image_size || !it || !it->def || it->slot_count < 0 ||
            it->slot_count > item_slot_max || !item_kind_valid(object_item_kind(o)))
            return drop_bag("a bag item outside the tables");
        // ab_none is itself allowed, as it marks a slot without an ability.
        for (int s = 0; s < item_slot_max; ++s)
            if (it->slots[s] < 0 || it->slots[s] > ab_none) return drop_bag("a bag item's ability outside the table");
    }
    const uint8_t* tables = image + r.pos;
    // The tables are walked once here for checking and again in step 9 for copying, both times
    // from the same start.
    const uint8_t* p = tables;
    for (int k = 0; k < item_kind_count; ++k, p += snap_kind_bytes)
        if (!name_terminated(p + 2) || !name_terminated(p + 2 + item_name_len))
            return drop_bag("an item name without its end");
    const uint8_t* jobs = p;
    const uint8_t* mons = jobs + job_count;
    byte_reader tags(mons + 3 * monster_kind_count, 4 * 3 * 128);
    int32_t tag_values[3][128];
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 128; ++i) {
            // The next tag adds one to the count.
            tag_values[g][i] = tags.get_i32();
            if (tag_values[g][i] == INT32_MAX) return drop_bag("a price tag count at its end");
        }
    if (!tags.ok()) return drop_bag("a snapshot cut short");

    // 1. The floor's characters and the bag go. The player's record stays
    //    where it is, so every holder of `player` keeps a valid pointer.
    while (list_count(chara_list) > 0) {
        // The player is taken off the list like the others but not freed, and goes back on in step
        // 7.
        chara* c = static_cast<chara*>(list_pop_last(chara_list));
        if (c && c != player) chara_free(c);
    }
    while (list_count(bag_list) > 0) object_free_cb(list_pop_last(bag_list));

    // 2..4. The player's records from their images.
    player_ext* pe = chara_pext(player);
    // The old stacks and the kill list must be freed now, because the assignment of px below
    // overwrites the only pointers used here to reach them.
    for (int k = 0; k < arrow_kind_count; ++k)
        if (pe->arrow_stack[k]) floor_object_free(pe->arrow_stack[k]);
    if (pe->kills) list_free(pe->kills);
    boss_kills = kills;
    dungeon_def_table[current_run.dungeon_no].story_kill_target = target;
    // The whole record is about to be copied over the live one, so it must carry the live
    // extension pointer. The target is cleared because the character it named may just have been
    // freed.
    pc.ext = pe;
    pc.target = nullptr;
    pc.anim_pos = 0;
    pc.anim_ms = 0;
    *player = pc;
    *pe = px;
    // 5, 6. Fresh arrow stacks and kill list.
    for (int k = 0; k < arrow_kind_count; ++k) pe->arrow_stack[k] = replay_arrow_stack_new(item_arrow_first + k, arrows[k]);
    pe->kills = list_new_default();
    // 7, 8.
    list_append(chara_list, player);
    // Ownership passes to bag_list, in the order the image held.
    for (floor_object* o : bag) list_append(bag_list, o);
    // 9. The knowledge tables.
    p = tables;
    for (int k = 0; k < item_kind_count; ++k, p += snap_kind_bytes) {
        item_def& d = item_def_table[k];
        d.kind_known = p[0];
        d.kind_named = p[1];
        std::memcpy(d.unid_name, p + 2, item_name_len);
        std::memcpy(d.given_name, p + 2 + item_name_len, item_name_len);
    }
    for (int j = 0; j < job_count; ++j) job_def_table[j].taken = jobs[j];
    for (int m = 0; m < monster_kind_count; ++m) {
        monster_def_table[m].unique_done = mons[3 * m];
        monster_def_table[m].skills_sealed = mons[3 * m + 1];
        monster_def_table[m].abilities_sealed = mons[3 * m + 2];
    }
    std::memcpy(price_tag_count, tag_values, sizeof tag_values);
    return true;
}
