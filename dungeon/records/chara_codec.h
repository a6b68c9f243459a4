// Fixed little-endian byte images of the character records, as the mid-game
// save and the replay snapshots store them. Pointer slots are written as 0;
// monster_ext's species slot holds the species id.
#pragma once

#include <cstddef>
#include <cstdint>

struct chara;
struct player_ext;
struct monster_ext;
struct byte_writer;
struct byte_reader;

constexpr size_t chara_image_size = 960;
constexpr size_t player_ext_image_size = 3424;
constexpr size_t monster_ext_image_size = 36;

void chara_encode(const chara& c, byte_writer& w);
void player_ext_encode(const player_ext& p, byte_writer& w);
void monster_ext_encode(const monster_ext& m, byte_writer& w);

// Each decoder reads exactly its image size from r into out and returns false,
// leaving out untouched, when the data is short or a field is out of the
// range the game can use safely (then *why, when given, names the field).
// Pointer fields (ext, target, kills, arrow stacks, items) come back null; the
// loader links them. monster_ext's species is resolved to its table row.
bool chara_decode(byte_reader& r, chara& out, const char** why = nullptr);
bool player_ext_decode(byte_reader& r, player_ext& out, const char** why = nullptr);
bool monster_ext_decode(byte_reader& r, monster_ext& out);

// Convenience over a plain buffer (exactly the image size).
bool chara_decode_bytes(const uint8_t* data, size_t size, chara& out);
bool player_ext_decode_bytes(const uint8_t* data, size_t size, player_ext& out);
bool monster_ext_decode_bytes(const uint8_t* data, size_t size, monster_ext& out);
