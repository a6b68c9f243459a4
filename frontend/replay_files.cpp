/*
 * Lists the replay slots, lets the player pick one, and either writes the finished run's log there
 * or starts playback from it. A controller task, one for saving and one for loading, fills a slot
 * list by decoding the head of each slot's file, then creates a drawing child and starts the
 * input. Direction, OK and cancel messages come back to the controller, which changes the list,
 * while the child draws from that same list each update. The parent task learns the outcome only
 * through a message.
 */
#include "frontend/replay_files.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/dungeon_def.h"
#include "data/task_registry.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "engine/fx.h"
#include "engine/media.h"
#include "engine/messages.h"
#include "engine/run_state.h"
#include "engine/sound.h"
#include "frontend/replay_log.h"
#include "frontend/selectinput.h"
#include "frontend/title.h"
#include "platform/platform.h"

namespace {

constexpr const char* replay_dir = "replay";
constexpr int header_fields = 34;  // records 0..33: magic, run, score, date, flags, play time
constexpr int grey = 140;

// Each magic is exactly 16 characters, the trailing space included, because the comparison covers
// 16 bytes and never looks at a terminator.
struct magic_row {
    const char* magic;
    int version;
};
constexpr magic_row magics[] = {
    {"YPreplay Ver103 ", 2},
    {"YPreplay Ver100 ", 0},
    {"YPreplay Ver102 ", 1},
};

// Widens each byte to unsigned before shifting, so a top byte of 0x80 or more does not overflow a
// signed int. The bytes 2C 01 00 00 give 300.
int32_t le32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// A picture whose lookup gives a negative id is skipped, since the id indexes graphic_table
// directly.
void draw_pic(const char* file, int x, int y, bool trans) {
    int id = picture_id(file);
    if (id >= 0) plat::draw_picture(x, y, graphic_table[id], trans);
}

// Finds the slot list from either kind of task: a controller holds the list itself in its record,
// the drawing task only a pointer to it. Null when the task has no record, which callers must
// check.
replay_slot_list* list_of(tas_task* t) {
    if (!t || !t->data) return nullptr;
    if (t->cls == &tas_scr_replay_fileselect_put) return *tas_rec<replay_slot_list*>(t);
    return tas_rec<replay_slot_list>(t);
}

// ---- the two controllers ----

void save_create(tas_task* t) {
    // A played-back run is never saved.
    if (current_run.replay_state != 2) {
        // No list is read and no input started on this path; the parent gets the same message as
        // after a save or a cancel.
        tas_send(t, t->parent, msg_replay_save_done, nullptr, 0);
        return;
    }
    // The run is over: the keys of this screen are not part of it.
    current_run.rec_on = 0;
    replay_slot_list* r = tas_rec<replay_slot_list>(t);
    r->mode = 1;
    replay_slot_list_read(t, r);
}

void load_create(tas_task* t) {
    replay_slot_list* r = tas_rec<replay_slot_list>(t);
    r->mode = 0;
    replay_slot_list_read(t, r);
}

// Runs on OK in the load list. The controller reports to its parent only once the whole file has
// inflated; a refusal leaves the list open.
void load_chosen(tas_task* t, replay_slot_list* r) {
    const int slot = r->cursor;
    char path[64];
    replay_slot_path(slot, path, sizeof path);
    // A body that does not inflate whole is refused here, with the list
    // still up, rather than ending the program once playback has begun.
    std::vector<uint8_t> plain;
    if (!r->valid[slot] || !replay_inflate_file(path, plain)) {
        // From now on the slot draws as a bare number, and another OK on it is refused without
        // inflating the file again.
        r->valid[slot] = 0;
        se_play(se_refuse);
        return;
    }
    // The inflated body served only as a check, so its memory is given up before playback is set
    // up from the path.
    plain.clear();
    plain.shrink_to_fit();
    replay_begin(1, path);
    // The version comes from the magic read when the list was built, so a "Ver100" file plays
    // under rules version 0.
    current_run.rules_version = r->version[slot];
    tas_send(t, t->parent, msg_replay_chosen, nullptr, 0);
}

// Serves both controllers; the list's mode decides whether OK saves or loads. A failed save only
// plays the refusal sound, so the player can try another slot or cancel.
void replay_control_message(tas_msg* m) {
    tas_task* t = m->target;
    replay_slot_list* r = list_of(t);
    if (!r) return;
    const bool save = r->mode == 1;
    switch (m->type) {
    case msg_ui_ok:
        if (save) {
            if (replay_save_slot(r->cursor))
                tas_send(t, t->parent, msg_replay_save_done, nullptr, 0);
            else
                se_play(se_refuse);
        } else {
            load_chosen(t, r);
        }
        break;
    case msg_ui_cancel:
        // Cancelling a save sends the same message as completing one, so the parent cannot tell
        // the two apart from it.
        tas_send(t, t->parent, save ? msg_replay_save_done : msg_screen_closed, nullptr, 0);
        break;
    case msg_ui_dir:
    case msg_ui_dir_repeat: {
        const msg_dir_blob* d = tas_msg_as<msg_dir_blob>(m);
        const bool held = m->type == msg_ui_dir_repeat;
        int c = r->cursor + (d ? d->dy : 0);
        // A fresh press wraps round the ends, while a held direction stops there: up from slot 0
        // goes to the last slot when pressed, but stays at 0 when repeating.
        if (c < 0) c = held ? 0 : replay_slot_count - 1;
        if (c >= replay_slot_count) c = held ? replay_slot_count - 1 : 0;
        r->cursor = c;
        break;
    }
    default:
        break;
    }
}

void fileselect_update(tas_task* t) {
    const replay_slot_list* r = list_of(t);
    if (!r) return;
    draw_pic("cg/score_back.bmp", 0, 0, false);
    fx_blend(plat::blend_add, 255);
    draw_pic(r->mode == 1 ? "cg/replay_save_text.bmp" : "cg/replay_load_text.bmp", 0, 20, true);
    // The additive blend is meant for the caption alone; it is switched off before the rows are
    // drawn.
    fx_blend(plat::blend_none, 0);
    for (int i = 0; i < replay_slot_count; ++i) {
        const int y = 90 + 37 * i;
        const int level = i == r->cursor ? 255 : grey;
        const plat::Color c = plat::rgb(level, level, level);
        if (r->valid[i]) {
            plat::draw_text(40, y, r->line1[i], -1, c, interface_font);
            plat::draw_text(40, y + 16, r->line2[i], -1, c, interface_font);
        } else {
            char text[8];
            std::snprintf(text, sizeof text, "%s．", digit_fullwidth(i));
            plat::draw_text(40, y, text, -1, c, interface_font);
        }
    }
}

}  // namespace

void replay_slot_path(int slot, char* out, int out_size) {
    std::snprintf(out, static_cast<size_t>(out_size), "%s/yp_replay%d.dat", replay_dir, slot);
}

// Returns the rules version, or -1 for an unknown magic. The argument must hold 16 readable bytes
// but needs no terminator.
int replay_magic_version(const char* magic16) {
    for (const magic_row& m : magics)
        if (std::memcmp(magic16, m.magic, 16) == 0) return m.version;
    return -1;
}

// Decodes a header from the first bytes of a compressed log, so a stream cut off at the read limit
// is fine as long as 34 records of 12 bytes, 408 in all, come out. On failure *out is left
// untouched.
bool replay_header_decode(const uint8_t* packed, size_t size, replay_header* out) {
    if (!packed || !out) return false;
    if (size > replay_header_read_limit) size = replay_header_read_limit;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(packed);
    zs.avail_in = static_cast<uInt>(size);
    int32_t rec[header_fields][3];
    int got = 0;
    // One record per call, as far as the bytes reach.
    for (; got < header_fields; ++got) {
        uint8_t img[12];
        zs.next_out = img;
        zs.avail_out = sizeof img;
        const int ret = inflate(&zs, Z_SYNC_FLUSH);
        // A record that is not filled means the input ran out or the stream ended early.
        // Z_STREAM_END with a full record is accepted, as the stream may end exactly there.
        if ((ret != Z_OK && ret != Z_STREAM_END) || zs.avail_out != 0) break;
        for (int k = 0; k < 3; ++k) rec[got][k] = le32(img + 4 * k);
    }
    inflateEnd(&zs);
    if (got < header_fields) return false;

    char magic[16];
    // The magic is spread over eight records, two characters in each one's second and third
    // values: record 0 gives "YP", record 7 "3 ".
    for (int i = 0; i < 8; ++i) {
        magic[2 * i] = static_cast<char>(rec[i][1] & 0xff);
        magic[2 * i + 1] = static_cast<char>(rec[i][2] & 0xff);
    }
    const int version = replay_magic_version(magic);
    if (version < 0) return false;
    replay_header h{};
    h.version = version;
    h.dungeon = rec[8][1];
    h.floor = rec[9][1];
    h.character = rec[10][1];
    h.score = rec[11][1];
    h.date = rec[12][1];
    // The flags start at record 13 and must stop before the play time in record 33, which leaves
    // room for at most 20.
    for (int i = 0; i < limited_flag_count; ++i) h.flags[i] = rec[13 + i][1];
    h.play_time = rec[33][1];
    // Playback would refuse these at once; the list shows them as empty.
    if (!dungeon_no_valid(h.dungeon) || h.character < 0 || h.character > 5) return false;
    *out = h;
    return true;
}

bool replay_header_read(const char* path, replay_header* out) {
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return false;
    uint8_t buf[replay_header_read_limit];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    return replay_header_decode(buf, n, out);
}

// Resets every slot to empty before trying its file, so a missing or undecodable file simply stays
// an empty row. Both controllers set the mode before calling this.
void replay_slot_list_read(tas_task* t, replay_slot_list* list) {
    list->cursor = 0;
    for (int i = 0; i < replay_slot_count; ++i) {
        list->valid[i] = 0;
        list->version[i] = 2;
        list->line1[i][0] = 0;
        list->line2[i][0] = 0;
        char path[64];
        replay_slot_path(i, path, sizeof path);
        replay_header h;
        if (!replay_header_read(path, &h)) continue;
        list->version[i] = h.version;
        score_line_format(i, h.dungeon, h.floor, h.character, h.score, h.date, h.flags, list->line1[i],
                          list->line2[i]);
        list->valid[i] = 1;
    }
    // Passes the address of the pointer, so the child's record holds a pointer to the controller's
    // list. Cursor moves and cleared slots therefore show at the next draw, and the list must live
    // as long as the child.
    tas_create(t, &tas_scr_replay_fileselect_put, tas_state_active, &list, sizeof list);
    selectinput_start(t);
}

// Returns false, for the caller to signal, on a bad slot, an unusable log, or a directory or file
// that cannot be written.
bool replay_save_slot(int slot) {
    if (slot < 0 || slot >= replay_slot_count) return false;
    // A log that stopped growing would not play back to the run's end.
    if (!rec_buf || rec_chunks <= 0 || rec_grow_failed) return false;
    // The header is filled in place; the cursor and the record flag go back
    // as they were, so that nothing later writes over the log's records.
    const int pos = rec_pos;
    const uint8_t on = current_run.rec_on;
    replay_write_result_header(run_result.score, run_result.date, run_result.flags);
    rec_pos = pos;
    current_run.rec_on = on;
    // An existing directory is the normal case after the first save, so EEXIST does not count as
    // failure.
    if (::mkdir(replay_dir, 0755) != 0 && errno != EEXIST) return false;
    char path[64];
    replay_slot_path(slot, path, sizeof path);
    // The length covers whole chunks rather than stopping at rec_pos, so the unused tail of the
    // last chunk is written too.
    return replay_deflate_file(path, rec_buf, static_cast<size_t>(rec_chunks) * rec_chunk_records);
}

// The record size makes room for the whole slot list inside the controller's task, which is where
// the drawing child's pointer leads.
const tas_class tas_ctr_replaysave_control = {kind_controller, save_create, nullptr, nullptr, replay_control_message,
                                              "tas_ctr_replaysave_control", sizeof(replay_slot_list)};
const tas_class tas_ctr_replayload_control = {kind_controller, load_create, nullptr, nullptr, replay_control_message,
                                              "tas_ctr_replayload_control", sizeof(replay_slot_list)};
const tas_class tas_scr_replay_fileselect_put = {kind_backdrop, nullptr, fileselect_update, nullptr, nullptr,
                                                 "tas_scr_replay_fileselect_put"};
YP_REGISTER_CLASS(tas_ctr_replaysave_control);
YP_REGISTER_CLASS(tas_ctr_replayload_control);
YP_REGISTER_CLASS(tas_scr_replay_fileselect_put);
