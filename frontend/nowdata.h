// The mid-game save, "nowdata.dat": save-and-quit writes the whole run to it,
// the title offers to continue from it, and continuing loads it into a fresh
// dungeon scene. It is single-use and bound to its installation: every load
// attempt deletes it, and it loads only while its guard byte equals the last
// byte of "cg/thunder.bmp" (which every load attempt changes) and the tail of
// the working directory equals the one it stored.
//
// The file is a fixed little-endian image, field by field (engine/bytes.h and
// the record codecs of dungeon/records/), never a struct copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr const char* nowdata_path = "nowdata.dat";
constexpr const char* nowdata_guard_path = "cg/thunder.bmp";
constexpr int nowdata_header_len = 34;
constexpr int nowdata_cwd_len = 30;
constexpr size_t nowdata_fixed_head = 89;
constexpr size_t nowdata_floor_block = 77648;
constexpr size_t nowdata_player_entry = 4408;
constexpr size_t nowdata_monster_entry = 1004;  // before its carried items
constexpr size_t nowdata_tables_size = 27950 + 59 + 56 + 546 + 4 + 1536 + 4 + 4;

// Writes the save of the run as it stands, after save-and-quit was
// confirmed; true once it is on disk. Nothing is drawn or recorded when the
// guard picture or the working directory cannot be read; a save that then
// cannot be written leaves any earlier file as it was, and the run goes on
// from the seed it recorded, as its playback will.
bool nowdata_write();
constexpr size_t nowdata_summary_len = 256;  // each line's buffer
// The title's two lines; 0 on success, 1 when there is no save or it cannot
// be summarised safely (the title then offers no continue).
int nowdata_read_summary(char* line1, char* line2);
// Restores the run from the save into the dungeon controller's fresh lists.
// Any failure shows "セーブデータが異常です。終了します。" and ends the
// program; the save is deleted and the guard re-armed either way, except
// when the guard picture cannot be rewritten, which is reported before
// anything is touched, keeping the save.
void nowdata_load();

// ---- the pieces, for the tests and the fuzz target ----

// The working-directory field: the path whole when shorter than 30
// characters, else its last 29, zero-padded to 30 bytes.
void nowdata_cwd_field(const char* cwd, char out[nowdata_cwd_len]);
// The image of the run as it stands, with the given guard byte and
// working-directory field, its length at offset 0. Appends nothing to the
// log and draws nothing.
std::vector<uint8_t> nowdata_image(uint8_t guard, const char cwd_field[nowdata_cwd_len]);
// The summary of an image in memory (the whole file); false when it cannot
// be read safely.
bool nowdata_summary_of(const uint8_t* data, size_t size, char* line1, size_t line1_size, char* line2,
                        size_t line2_size);
// Checks an image (the whole file) against the guard and the field, and on
// success restores the world from it into the current, empty lists and
// replaces the replay log; false with the reason in *why, the world and the
// log untouched, when anything does not hold.
bool nowdata_restore(const uint8_t* data, size_t size, uint8_t guard, const char cwd_field[nowdata_cwd_len],
                     const char** why);
// The same checks without restoring anything (nothing is allocated that
// outlives the call).
bool nowdata_check(const uint8_t* data, size_t size, uint8_t guard, const char cwd_field[nowdata_cwd_len],
                   const char** why);
