/*
 * Turns the running floor into one byte image and back, with a file that loading uses up. Writing
 * first adds a seed and a resume record to the replay log, then lays out the global tables and
 * lists in a fixed order and replaces the file through a temporary one. Loading parses the image
 * into a staged copy, checking it before the world is touched, and only then moves the staged
 * objects into the global lists and swaps in the saved log. The image carries the working
 * directory and the last byte of a picture file; both must match, and each load writes that byte
 * anew. The writer, the parser, the restore and the summary all walk the same layout, so a change
 * to one must be made in the others.
 */
#include "frontend/nowdata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "dungeon/floorgen/new_game.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/records/chara_codec.h"
#include "dungeon/records/object_codec.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/bytes.h"
#include "engine/fx.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "frontend/replay_log.h"
#include "platform/platform.h"

namespace {

constexpr char header_text[] = "ゆらぺこ　途中セーブデータ　１０３";
// 17 full-width characters make 34 bytes only in a two-byte character set such as CP932; with
// UTF-8 literals they would take 51 and the build would stop here.
static_assert(sizeof header_text - 1 == nowdata_header_len, "the save's header is 34 bytes");

constexpr size_t kind_bytes = 2 + 2 * item_name_len;  // known, named, two names
constexpr size_t shop_bytes = 56;
// A log record in the file is three 32-bit numbers: code, a and b.
constexpr size_t record_bytes = 12;
constexpr size_t chunk_bytes = rec_chunk_records * record_bytes;  // 49,152
static_assert(kind_bytes * item_kind_count == 27950, "item kind block");
// The last terms are the music number, the 3 x 128 price tag counts, the log's chunk count and its
// record count.
static_assert(nowdata_tables_size == kind_bytes * item_kind_count + job_count + shop_bytes + 3 * monster_kind_count +
                                        4 + 4 * 3 * 128 + 4 + 4,
              "the tables after the floor's objects");

// The regeneration accumulator rides in the player image's last reserved
// slot, as whole half points: the fraction a continued run would otherwise
// lose is only ever 0 or one half, and a file that has 0 there loads as a
// fresh accumulator.
constexpr size_t regen_slot_at = 4 * 855;

// The music the saved run was playing, played once the load is through.
int saved_music = music_none;

const char* const summary_names[6] = {"シギル　", "フィオ　", "エオル　", "ラズ　", "ウルズ　", "イーサ　"};

// ---- writing ----

void put_floor_block(byte_writer& w) {
    // Map cells go out column by column but the explored grid row by row; parse and restore read
    // them back in these same two orders.
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) {
            w.put_i32(floor_map[x][y].terrain);
            w.put_i32(floor_map[x][y].x);
            w.put_i32(floor_map[x][y].y);
        }
    for (const room& r : room_table) {
        const int32_t v[7] = {r.kind, r.x1, r.y1, r.x2, r.y2, r.house_kind, r.house_colour};
        for (int32_t x : v) w.put_i32(x);
        // Only the name and its end: what follows the terminator is written as zeros.
        const size_t n = strnlen(r.owner_name, owner_name_len - 1);
        w.put_bytes(r.owner_name, n);
        // At least one zero follows the name, since n stops one short of the field; parse refuses
        // a name without it.
        w.put_zeros(owner_name_len - n);
    }
    for (int y = 0; y < map_h; ++y)
        for (int x = 0; x < map_w; ++x) w.put_i32(seen_grid[y][x]);
}

// Writes the common image, then either the player's part or the monster's. Pointers do not go into
// the file: arrow stacks become counts, a monster's definition its id, and its pack a counted run
// of items.
void put_chara(byte_writer& w, const chara* c) {
    chara_encode(*c, w);
    if (const player_ext* pe = chara_pext(c)) {
        // Remembers where the player image starts, because the regeneration slot inside it is
        // overwritten after the encoder has filled it.
        const size_t at = w.size();
        player_ext_encode(*pe, w);
        // A fraction of 0.5 becomes 1 and is stored low byte first; parse accepts only 0 or 1 and
        // halves it again.
        const int32_t halves = static_cast<int32_t>(upkeep_carry.regen * 2.0);
        for (int i = 0; i < 4; ++i)
            w.bytes[at + regen_slot_at + i] = static_cast<uint8_t>(static_cast<uint32_t>(halves) >> (8 * i));
        for (int k = 0; k < arrow_kind_count; ++k) {
            const item_instance* it = object_item(pe->arrow_stack[k]);
            // No stack and a stack of nothing both become 0.
            w.put_i32(it ? it->value : 0);
        }
        return;
    }
    const monster_ext* me = chara_mext(c);
    monster_ext_encode(*me, w);
    w.put_i32(me->def ? me->def->id : 0);
    // The count must equal the number of entries that follow, so both passes leave out the same
    // objects, those without an item.
    int m = 0;
    const int n = me->items ? list_count(me->items) : 0;
    for (int i = 0; i < n; ++i)
        if (object_item(static_cast<floor_object*>(list_get(me->items, i)))) ++m;
    w.put_i32(m);
    for (int i = 0; i < n; ++i) {
        const floor_object* o = static_cast<floor_object*>(list_get(me->items, i));
        if (object_item(o)) floor_object_put(w, o);
    }
}

// Used for the bag. A list that does not exist is written as empty, and objects without an item
// are left out of both the count and the entries.
void put_items_only(byte_writer& w, ptr_list* list) {
    int n = 0;
    const int count = list ? list_count(list) : 0;
    for (int i = 0; i < count; ++i)
        if (object_item(static_cast<floor_object*>(list_get(list, i)))) ++n;
    w.put_i32(n);
    for (int i = 0; i < count; ++i) {
        const floor_object* o = static_cast<floor_object*>(list_get(list, i));
        if (object_item(o)) floor_object_put(w, o);
    }
}

// The zeros stand for the gaps between the byte flags and the numbers and bring the block to its
// 56 bytes; parse skips the same gaps.
void put_shop(byte_writer& w) {
    const shop_state_record& s = shop_state;
    w.put_u8(s.active);
    w.put_zeros(3);
    w.put_i32(s.room);
    w.put_u8(s.robbed);
    w.put_u8(s.inside);
    w.put_zeros(2);
    w.put_i32(s.goods_value);
    w.put_i32(s.goods_count);
    w.put_u8(s.keeper_hostile);
    w.put_u8(s.sister_hostile);
    w.put_zeros(2);
    for (int k = 0; k < 2; ++k) {
        w.put_i32(s.aside[k][0]);
        w.put_i32(s.aside[k][1]);
    }
    for (int k = 0; k < 2; ++k) {
        w.put_i32(s.entrance[k][0]);
        w.put_i32(s.entrance[k][1]);
    }
}

// ---- reading ----

struct staged_chara {
    chara* c = nullptr;
    // Arrow counts wait here until restore builds the stacks; for a monster they stay zero.
    int arrows[arrow_kind_count] = {};
};

// Everything a save holds, read and checked before the world is touched.
struct staged_save {
    // Characters, bag and objects are owned here until restore hands them over. The byte pointers
    // lead into the caller's image, which must therefore outlive this record.
    int32_t chara_type = 0, dungeon = 0, floor = 0, kills = 0, target = 0;
    const uint8_t* floor_block = nullptr;
    std::vector<staged_chara> charas;
    double regen = 0.0;
    std::vector<floor_object*> bag, objects;
    const uint8_t* kinds = nullptr;
    const uint8_t* jobs = nullptr;
    shop_state_record shop{};
    const uint8_t* monsters = nullptr;
    int32_t music = music_none;
    int32_t tags[3][128] = {};
    int32_t chunks = 0, count = 0;
    const uint8_t* log = nullptr;

    staged_save() = default;
    // A copy would free the same characters and objects twice.
    staged_save(const staged_save&) = delete;
    staged_save& operator=(const staged_save&) = delete;
    ~staged_save() { drop(); }
    // Frees what was not handed over. The lists are emptied as well, so the destructor finds
    // nothing more to free after a refusal has already dropped them.
    void drop() {
        for (staged_chara& s : charas) chara_free(s.c);
        charas.clear();
        for (floor_object* o : bag) floor_object_free(o);
        bag.clear();
        for (floor_object* o : objects) floor_object_free(o);
        objects.clear();
    }
};

bool terminated(const uint8_t* p, size_t n) { return std::memchr(p, 0, n) != nullptr; }
bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// One item entry as the bag, a monster's pack and the floor store it.
floor_object* get_item(byte_reader& r) {
    // Too few bytes for an item: the reader is moved past its end, so that it counts as failed
    // too.
    if (r.remaining() < static_cast<size_t>(item_image_size)) {
        r.skip(r.remaining() + 1);
        return nullptr;
    }
    // A second reader looks at the object's kind without moving the first, since floor_object_get
    // also reads traps and plain objects.
    byte_reader peek(r.data + r.pos, r.remaining());
    if (peek.get_i32() != obj_item) return nullptr;
    const size_t before = r.pos;
    floor_object* o = floor_object_get(r);
    if (!o) return nullptr;
    // The entry must have used exactly one item image, the size the entry counts are checked
    // against, and must have a definition. Otherwise the object is freed here, as nobody else
    // holds it yet.
    if (r.pos - before != static_cast<size_t>(item_image_size) || !object_item(o) || !object_item(o)->def) {
        floor_object_free(o);
        return nullptr;
    }
    return o;
}

// Entry counts can never claim more than the bytes that are left.
bool count_fits(int32_t n, size_t remaining, size_t each) { return n >= 0 && static_cast<size_t>(n) <= remaining / each; }

// Reads the image in the order nowdata_image writes it and fills s without touching the world.
// Each count is checked against the bytes left before its loop runs. On refusal s holds no objects
// any more and why, if given, names the reason.
bool parse(const uint8_t* data, size_t size, uint8_t guard, const char* cwd_field, staged_save& s, const char** why) {
    auto refuse = [&](const char* what) {
        if (why) *why = what;
        s.drop();
        return false;
    };
    // Enough for the head, the floor block and the character count, so the direct reads at fixed
    // offsets below stay inside the data.
    if (!data || size < nowdata_fixed_head + nowdata_floor_block + 4) return refuse("a save cut short");
    byte_reader r(data, size);
    const uint32_t length = r.get_u32();
    if (length != size) return refuse("a save whose length field is not its size");
    if (std::memcmp(data + 4, header_text, nowdata_header_len) != 0) return refuse("another header");
    // 38 is the 4 bytes of length plus the 34 of the header; the working directory follows at 39.
    if (data[38] != guard) return refuse("another guard byte");
    if (std::strncmp(reinterpret_cast<const char*>(data + 39), cwd_field, nowdata_cwd_len) != 0)
        return refuse("another working directory");
    // The header, guard and directory were compared straight from data, so the reader still stands
    // after the length and now steps over all three.
    r.skip(4 + nowdata_header_len + 1 + nowdata_cwd_len - 4);
    s.chara_type = r.get_i32();
    s.dungeon = r.get_i32();
    s.floor = r.get_i32();
    s.kills = r.get_i32();
    s.target = r.get_i32();
    if (!in_range(s.chara_type, 0, 5)) return refuse("a player character outside 0..5");
    if (!dungeon_no_valid(s.dungeon)) return refuse("a dungeon outside 0..13");
    // The dungeon number is used as an index here, so it has to be checked first.
    if (!in_range(s.floor, 1, dungeon_def_table[s.dungeon].last_floor)) return refuse("a floor the dungeon has not");
    if (s.kills < 0 || !in_range(s.target, 0, 255)) return refuse("story monster counts out of range");

    // The floor block.
    s.floor_block = data + r.pos;
    {
        // A reader of its own, limited to the block, checks it value by value; restore later reads
        // the same bytes again without checks.
        byte_reader f(s.floor_block, nowdata_floor_block);
        for (int x = 0; x < map_w; ++x)
            for (int y = 0; y < map_h; ++y) {
                const int t = f.get_i32(), cx = f.get_i32(), cy = f.get_i32();
                if (!in_range(t, ter_wall, ter_corridor) || !cell_in_map(cx, cy)) return refuse("a map cell out of range");
            }
        for (int i = 0; i < room_count; ++i) {
            int v[7];
            for (int& x : v) x = f.get_i32();
            if (!in_range(v[0], 0, room_pond) || !in_range(v[1], -1, map_w) || !in_range(v[2], -1, map_h) ||
                !in_range(v[3], -1, map_w) || !in_range(v[4], -1, map_h) || !in_range(v[5], 0, house_ordinary) ||
                !in_range(v[6], 0, 3))
                return refuse("a room out of range");
            if (!terminated(f.data + f.pos, owner_name_len)) return refuse("a room owner's name without its end");
            f.skip(owner_name_len);
        }
        for (int k = 0; k < map_w * map_h; ++k)
            if (!in_range(f.get_i32(), -1, 1)) return refuse("an explored cell out of range");
        if (!f.ok()) return refuse("a save cut short");
    }
    r.skip(nowdata_floor_block);

    // The characters: the player first and only once, as the turn order has it.
    const int32_t nc = r.get_i32();
    // At least one character, as the player is always there.
    if (!r.ok() || nc < 1 || !count_fits(nc, r.remaining(), nowdata_monster_entry))
        return refuse("a character count that does not fit the save");
    for (int i = 0; i < nc; ++i) {
        chara c{};
        const char* field = nullptr;
        if (!chara_decode(r, c, &field)) return refuse(field ? field : "a character out of range");
        // One comparison refuses both a first character that is not the player and a player
        // anywhere later.
        if ((c.kind == chara_player) != (i == 0)) return refuse("a player that is not first, or two of them");
        // Everyone on the floor stands on one of its cells.
        if (!cell_in_map(c.x, c.y)) return refuse("a character off the map");
        staged_chara sc;
        if (c.kind == chara_player) {
            // The decoder moves the reader on, so the image's start is kept to find the
            // regeneration slot again.
            const size_t at = r.pos;
            player_ext px{};
            if (!player_ext_decode(r, px, &field)) return refuse(field ? field : "a player record out of range");
            byte_reader slot(data + at + regen_slot_at, 4);
            const int32_t halves = slot.get_i32();
            if (!in_range(halves, 0, 1)) return refuse("a regeneration fraction out of range");
            s.regen = halves / 2.0;
            for (int& a : sc.arrows) {
                a = r.get_i32();
                if (a < 0) return refuse("a negative arrow count");
            }
            if (!r.ok()) return refuse("a save cut short");
            // The character type is in the file twice, in the head and in the player's record, and
            // the two must agree.
            if (px.chara_type != s.chara_type) return refuse("a player of another character");
            // Allocated only after the last check of the player's entry, so a refusal above leaves
            // nothing to free.
            chara* pc = new chara{};
            player_ext* pe = new player_ext{};
            *pc = c;
            *pe = px;
            pc->ext = pe;
            sc.c = pc;
            s.charas.push_back(sc);
            continue;
        }
        monster_ext mx{};
        if (!monster_ext_decode(r, mx)) return refuse("a monster record out of range");
        const int32_t species = r.get_i32();
        const int32_t m = r.get_i32();
        if (!r.ok() || !monster_kind_valid(species)) return refuse("a monster kind outside the table");
        if (!count_fits(m, r.remaining(), item_image_size)) return refuse("a monster's items that do not fit the save");
        chara* mc = new chara{};
        monster_ext* me = new monster_ext{};
        *mc = c;
        *me = mx;
        me->def = &monster_def_table[species];
        me->items = list_new_default();
        mc->ext = me;
        sc.c = mc;
        // Handed to s before its items are read, so a bad item further on still lets drop free the
        // monster with what it already carries.
        s.charas.push_back(sc);
        for (int k = 0; k < m; ++k) {
            floor_object* o = get_item(r);
            if (!o) return refuse("a monster's item outside the tables");
            list_append(me->items, o);
        }
    }

    // The bag.
    const int32_t nb = r.get_i32();
    if (!r.ok() || !count_fits(nb, r.remaining(), item_image_size)) return refuse("a bag that does not fit the save");
    for (int i = 0; i < nb; ++i) {
        floor_object* o = get_item(r);
        if (!o) return refuse("a bag item outside the tables");
        s.bag.push_back(o);
    }

    // The floor's objects: items, traps and the plain kind, each on the map.
    const int32_t nf = r.get_i32();
    // Objects differ in size, so the count is checked against the smallest part they share, the
    // head.
    if (!r.ok() || !count_fits(nf, r.remaining(), object_head_size)) return refuse("floor objects that do not fit the save");
    for (int i = 0; i < nf; ++i) {
        floor_object* o = floor_object_get(r);
        if (!o) return refuse("a floor object outside the tables");
        // Pushed before the position is checked, so that a refusal frees this object too.
        s.objects.push_back(o);
        if (!cell_in_map(o->x, o->y)) return refuse("a floor object off the map");
    }

    // The tables.
    if (r.remaining() < nowdata_tables_size) return refuse("a save cut short");
    s.kinds = data + r.pos;
    for (int k = 0; k < item_kind_count; ++k) {
        const uint8_t* p = s.kinds + kind_bytes * k;
        if (!terminated(p + 2, item_name_len) || !terminated(p + 2 + item_name_len, item_name_len))
            return refuse("an item name without its end");
    }
    r.skip(kind_bytes * item_kind_count);
    s.jobs = data + r.pos;
    r.skip(job_count);
    {
        shop_state_record& sh = s.shop;
        sh.active = r.get_u8();
        r.skip(3);
        sh.room = r.get_i32();
        sh.robbed = r.get_u8();
        sh.inside = r.get_u8();
        r.skip(2);
        sh.goods_value = r.get_i32();
        sh.goods_count = r.get_i32();
        sh.keeper_hostile = r.get_u8();
        sh.sister_hostile = r.get_u8();
        r.skip(2);
        for (auto& a : sh.aside) a[0] = r.get_i32(), a[1] = r.get_i32();
        for (auto& e : sh.entrance) e[0] = r.get_i32(), e[1] = r.get_i32();
        // The room number matters only for an active shop; an inactive one may hold any value.
        if (sh.active && !in_range(sh.room, 0, room_count - 1)) return refuse("a shop in a room the floor has not");
        for (int k = 0; k < 2; ++k)
            if (!in_range(sh.aside[k][0], -1, map_w) || !in_range(sh.aside[k][1], -1, map_h) ||
                !in_range(sh.entrance[k][0], -1, map_w) || !in_range(sh.entrance[k][1], -1, map_h))
                return refuse("a shopkeeper's cell off the map");
    }
    s.monsters = data + r.pos;
    r.skip(3 * monster_kind_count);
    s.music = r.get_i32();
    if (!in_range(s.music, 0, music_none)) return refuse("a music number outside the table");
    for (auto& g : s.tags)
        for (int32_t& v : g) {
            v = r.get_i32();
            // The next tag adds one to the count.
            if (v == INT32_MAX) return refuse("a price tag count at its end");
        }
    s.chunks = r.get_i32();
    s.count = r.get_i32();
    if (!r.ok()) return refuse("a save cut short");
    // The log, whole, and nothing after it.
    if (s.chunks < 1 || static_cast<size_t>(s.chunks) != r.remaining() / chunk_bytes ||
        r.remaining() % chunk_bytes != 0)
        return refuse("a replay log that does not fill the rest of the save");
    // Room is needed for the log's header and the two records nowdata_write adds last.
    if (s.count < replay_header_records + 2 || s.count > s.chunks * rec_chunk_records)
        return refuse("a replay log count outside its array");
    s.log = data + r.pos;
    // Reads the last two records: the seed's code, its value and its unused third number, then the
    // resume code. With a count of 500 these are records 498 and 499.
    byte_reader tail(s.log + record_bytes * (s.count - 2), 2 * record_bytes);
    const int32_t seed_code = tail.get_i32(), seed = tail.get_i32();
    tail.get_i32();
    const int32_t resume_code = tail.get_i32();
    if (seed_code != rec_seed || resume_code != rec_resume || !in_range(seed, 0, 32767))
        return refuse("a replay log that does not end at its save");
    return true;
}

// Moves a fully parsed save into the global state. It makes no checks of its own and appends to
// the lists, so they must be empty. Once it has begun there is no way back to the old world.
void restore(staged_save& s) {
    current_run.chara_type = s.chara_type;
    current_run.dungeon_no = s.dungeon;
    floor_no = s.floor;
    boss_kills = s.kills;
    // The dungeon's run-time columns as a new run has them, then the save's.
    dungeon_def_reset_runtime();
    dungeon_tileset_for_character(s.chara_type);
    // Has to follow the reset above, which would put the run-time column back to its starting
    // value.
    dungeon_def_table[s.dungeon].story_kill_target = s.target;

    byte_reader f(s.floor_block, nowdata_floor_block);
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) {
            floor_map[x][y].terrain = f.get_i32();
            floor_map[x][y].x = f.get_i32();
            floor_map[x][y].y = f.get_i32();
        }
    for (room& rm : room_table) {
        rm.kind = f.get_i32();
        rm.x1 = f.get_i32();
        rm.y1 = f.get_i32();
        rm.x2 = f.get_i32();
        rm.y2 = f.get_i32();
        rm.house_kind = f.get_i32();
        rm.house_colour = f.get_i32();
        f.get_bytes(rm.owner_name, owner_name_len);
    }
    for (int y = 0; y < map_h; ++y)
        for (int x = 0; x < map_w; ++x) seen_grid[y][x] = f.get_i32();

    for (staged_chara& sc : s.charas) {
        chara* c = sc.c;
        // A pointer from an earlier run means nothing here, so each character starts without a
        // target.
        c->target = nullptr;
        if (player_ext* pe = chara_pext(c)) {
            c->anim_pos = 0;
            c->anim_ms = 0;
            // The stacks are built anew from the saved counts, one for each arrow kind in item
            // order.
            for (int k = 0; k < arrow_kind_count; ++k)
                pe->arrow_stack[k] = replay_arrow_stack_new(item_arrow_first + k, sc.arrows[k]);
            pe->kills = list_new_default();
            // The global player must be set before the satiety is taken from it further down.
            player = c;
        } else {
            chara_pick_sprite(c);
        }
        list_append(chara_list, c);
    }
    // The global list owns the characters now; without this the staged record's destructor would
    // free them. The bag and the floor objects are handed over the same way.
    s.charas.clear();
    for (floor_object* o : s.bag) list_append(bag_list, o);
    s.bag.clear();
    for (floor_object* o : s.objects) list_append(floor_object_list, o);
    s.objects.clear();

    // Resets the run-time columns first, then lays the saved knowledge and names over them.
    item_def_reset_runtime();
    for (int k = 0; k < item_kind_count; ++k) {
        const uint8_t* p = s.kinds + kind_bytes * k;
        item_def& d = item_def_table[k];
        d.kind_known = p[0];
        d.kind_named = p[1];
        std::memcpy(d.unid_name, p + 2, item_name_len);
        std::memcpy(d.given_name, p + 2 + item_name_len, item_name_len);
    }
    for (int j = 0; j < job_count; ++j) job_def_table[j].taken = s.jobs[j];
    shop_state = s.shop;
    for (int m = 0; m < monster_kind_count; ++m) {
        monster_def_table[m].unique_done = s.monsters[3 * m];
        monster_def_table[m].skills_sealed = s.monsters[3 * m + 1];
        monster_def_table[m].abilities_sealed = s.monsters[3 * m + 2];
    }
    std::memcpy(price_tag_count, s.tags, sizeof s.tags);

    // The upkeep goes on as it stood: the regeneration fraction from the
    // save, and the satiety last announced is the one saved (the save is
    // made between turns, after the upkeep that announced it).
    upkeep_reset();
    // Both values must be set after upkeep_reset, which would wipe them.
    upkeep_carry.regen = s.regen;
    if (const player_ext* pe = chara_pext(player)) upkeep_carry.previous_satiety = pe->satiety;

    // The log: the saved array in place of the one the title began; the
    // save's seed is read as a playback reads it, which seeds the rules.
    const size_t bytes = static_cast<size_t>(s.chunks) * rec_chunk_records * sizeof(replay_record);
    replay_record* recs = static_cast<replay_record*>(std::malloc(bytes));
    // The world is already replaced by now, so a failed allocation ends the program instead of
    // returning an error.
    if (!recs) fatal_exit("セーブデータが異常です。終了します。");
    byte_reader lr(s.log, static_cast<size_t>(s.chunks) * chunk_bytes);
    for (int i = 0; i < s.chunks * rec_chunk_records; ++i) {
        recs[i].code = lr.get_i32();
        recs[i].a = lr.get_i32();
        recs[i].b = lr.get_i32();
    }
    std::free(rec_buf);
    rec_buf = recs;
    rec_chunks = s.chunks;
    rec_grow_failed = false;
    // Points at the seed record, second from the end: index 498 for a count of 500.
    rec_pos = s.count - 2;
    replay_next();

    saved_music = s.music;
}

bool cwd_tail(char field[nowdata_cwd_len]) {
    char buf[4096];
    // Fails when the path does not fit the buffer, and then a game can be neither saved nor
    // loaded.
    if (!getcwd(buf, sizeof buf)) return false;
    nowdata_cwd_field(buf, field);
    return true;
}

// The guard is the picture's last byte. An empty or missing picture gives false.
bool read_guard(uint8_t* out) {
    FILE* f = std::fopen(nowdata_guard_path, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, -1, SEEK_END) == 0 && std::fread(out, 1, 1, f) == 1;
    std::fclose(f);
    return ok;
}

// A new guard byte at the picture's end. The picture keeps the access and
// modification times it had, so nothing about it looks touched.
bool rearm_guard() {
    struct stat before;
    // The times are taken before the write, which changes them.
    if (stat(nowdata_guard_path, &before) != 0) return false;
    // Drawn from the cosmetic numbers, so the sequence of the rules' own random numbers is not
    // disturbed.
    const uint8_t b = static_cast<uint8_t>(cosmetic_rnd(0, 255));
    FILE* f = std::fopen(nowdata_guard_path, "r+b");
    if (!f) return false;
    bool ok = std::fseek(f, -1, SEEK_END) == 0 && std::fwrite(&b, 1, 1, f) == 1;
    // Closing flushes the byte, so an error there counts as a failed write; the old times are put
    // back only afterwards, or the flush would change them again.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) return false;
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    return utimensat(AT_FDCWD, nowdata_guard_path, times, 0) == 0;
}

// The first four bytes give the whole length, themselves included, and that many bytes are read.
// Anything after them in the file is ignored, and on failure out is empty.
bool read_whole(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t head[4];
    bool ok = std::fread(head, 1, 4, f) == 4;
    if (ok) {
        const uint32_t len = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
        // A save is a few megabytes; a length past any log that fits in
        // memory is not one.
        ok = len >= 4 && len <= (static_cast<uint32_t>(1) << 30);
        if (ok) {
            out.resize(len);
            std::memcpy(out.data(), head, 4);
            ok = std::fread(out.data() + 4, 1, len - 4, f) == len - 4;
        }
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

[[noreturn]] void load_failed(const char* why) {
    // The exact reason goes to stderr; the player sees one general message.
    std::fprintf(stderr, "nowdata: %s\n", why ? why : "unreadable");
    fatal_exit("セーブデータが異常です。終了します。");
}

}  // namespace

// The zeros come first, so equal paths give equal fields and the end is always there. A path that
// is too long keeps its last nowdata_cwd_len - 1 bytes, the part that tells folders apart.
void nowdata_cwd_field(const char* cwd, char out[nowdata_cwd_len]) {
    std::memset(out, 0, nowdata_cwd_len);
    const size_t n = std::strlen(cwd);
    if (n >= static_cast<size_t>(nowdata_cwd_len)) std::memcpy(out, cwd + n - (nowdata_cwd_len - 1), nowdata_cwd_len - 1);
    else std::memcpy(out, cwd, n);
}

// Builds the image from the global state without changing it. The order of the writes is the file
// format.
std::vector<uint8_t> nowdata_image(uint8_t guard, const char cwd_field[nowdata_cwd_len]) {
    byte_writer w;
    w.put_i32(0);  // the length, filled in at the end
    w.put_bytes(header_text, nowdata_header_len);
    w.put_u8(guard);
    w.put_bytes(cwd_field, nowdata_cwd_len);
    w.put_i32(current_run.chara_type);
    w.put_i32(current_run.dungeon_no);
    w.put_i32(floor_no);
    w.put_i32(boss_kills);
    // Outside the dungeon table there is no target to read, so 255 is written, the largest value
    // parse accepts.
    w.put_i32(dungeon_no_valid(current_run.dungeon_no) ? dungeon_def_table[current_run.dungeon_no].story_kill_target
                                                      : 255);
    put_floor_block(w);
    const int nc = chara_list ? list_count(chara_list) : 0;
    w.put_i32(nc);
    for (int i = 0; i < nc; ++i) put_chara(w, static_cast<const chara*>(list_get(chara_list, i)));
    put_items_only(w, bag_list);
    const int nf = floor_object_list ? list_count(floor_object_list) : 0;
    // Unlike the bag, the floor's list is written whole, traps and plain objects included, so the
    // list's own count fits.
    w.put_i32(nf);
    for (int i = 0; i < nf; ++i) floor_object_put(w, static_cast<const floor_object*>(list_get(floor_object_list, i)));
    for (int k = 0; k < item_kind_count; ++k) {
        const item_def& d = item_def_table[k];
        w.put_u8(d.kind_known);
        w.put_u8(d.kind_named);
        w.put_bytes(d.unid_name, item_name_len);
        w.put_bytes(d.given_name, item_name_len);
    }
    for (int j = 0; j < job_count; ++j) w.put_u8(job_def_table[j].taken);
    put_shop(w);
    for (int m = 0; m < monster_kind_count; ++m) {
        const monster_def& d = monster_def_table[m];
        w.put_u8(d.unique_done);
        w.put_u8(d.skills_sealed);
        w.put_u8(d.abilities_sealed);
    }
    w.put_i32(current_music);
    for (const auto& g : price_tag_count)
        for (int v : g) w.put_i32(v);
    w.put_i32(rec_chunks);
    w.put_i32(rec_pos);
    // Whole chunks are written, also the part past rec_pos: a log of 10 records still takes 49,152
    // bytes in its one chunk.
    for (int i = 0; i < rec_chunks * rec_chunk_records; ++i) {
        w.put_i32(rec_buf[i].code);
        w.put_i32(rec_buf[i].a);
        w.put_i32(rec_buf[i].b);
    }
    const uint32_t len = static_cast<uint32_t>(w.size());
    // The length is known only now and goes over the zero written first, low byte first; it counts
    // its own four bytes.
    for (int i = 0; i < 4; ++i) w.bytes[i] = static_cast<uint8_t>(len >> (8 * i));
    return w.bytes;
}

bool nowdata_write() {
    char field[nowdata_cwd_len];
    uint8_t guard = 0;
    // A save that could never load is not written: nothing drawn, nothing recorded.
    if (!cwd_tail(field) || !read_guard(&guard)) return false;

    // Recording is switched on for just these two records. They must be the last in the log and in
    // this order, as parse looks for them there, so the image is built after them.
    current_run.rec_on = 1;
    const int seed = rnd(0, 32767);
    replay_put(rec_seed, seed, 0);
    replay_put(rec_resume, 0, 0);
    current_run.rec_on = 0;

    const std::vector<uint8_t> img = nowdata_image(guard, field);
    // The new save is written beside the old one and renamed over it only when complete, so a
    // failed write leaves the earlier save as it was.
    const std::string tmp = std::string(nowdata_path) + ".tmp";
    bool ok = false;
    if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
        ok = std::fwrite(img.data(), 1, img.size(), f) == img.size();
        // Buffered data may fail to reach the disk only at closing, so that result counts too.
        if (std::fclose(f) != 0) ok = false;
        if (ok && std::rename(tmp.c_str(), nowdata_path) != 0) ok = false;
        if (!ok) std::remove(tmp.c_str());
    }
    // The run goes on: from the seed it recorded, as a playback of it (which
    // reads that seed here) and as a continue would.
    if (!ok) plat::mt_seed(static_cast<uint32_t>(seed));
    return ok;
}

// Fills two lines for display with only the checks it needs to find the values; guard and
// directory are not compared, so a save can have a summary and still be refused by the load. On
// failure the lines are empty or not filled.
bool nowdata_summary_of(const uint8_t* data, size_t size, char* line1, size_t line1_size, char* line2,
                        size_t line2_size) {
    if (line1_size) line1[0] = 0;
    if (line2_size) line2[0] = 0;
    if (!data || size < nowdata_fixed_head + nowdata_floor_block + 4) return false;
    byte_reader r(data, size);
    if (r.get_u32() != size) return false;
    // The head ends in five numbers of 4 bytes; this stops just before them, less the 4 bytes of
    // length already read.
    r.skip(nowdata_fixed_head - 4 - 20);
    const int32_t type = r.get_i32();
    const int32_t dungeon = r.get_i32();
    const int32_t floor = r.get_i32();
    // The line has two digits for the floor, hence the limit of 99.
    if (!in_range(type, 0, 5) || !dungeon_no_valid(dungeon) || !in_range(floor, 0, 99)) return false;
    // The 8 bytes are the kill count and the target, which the summary does not show.
    r.skip(8 + nowdata_floor_block);
    const int32_t nc = r.get_i32();
    if (!r.ok() || !count_fits(nc, r.remaining(), nowdata_monster_entry)) return false;
    for (int i = 0; i < nc; ++i) {
        // The character's kind leads its image; HP and MP and their maxima
        // follow its 200 ability values.
        const size_t at = r.pos;
        const int32_t kind = r.get_i32();
        if (kind == chara_player) {
            byte_reader h(data + at, chara_image_size);
            // HP, MP and their maxima are the first four numbers in the last 40 bytes of the
            // character image.
            h.skip(chara_image_size - 40);
            const int32_t hp = h.get_i32(), mp = h.get_i32(), max_hp = h.get_i32(), max_mp = h.get_i32();
            if (!h.ok()) return false;
            // Two full-width digits: the helper's buffer is shared, so one at a time.
            std::string l1 = std::string(summary_names[type]) + dungeon_def_table[dungeon].name + "　";
            l1 += digit_fullwidth(floor / 10);
            l1 += digit_fullwidth(floor % 10);
            l1 += "階";
            std::snprintf(line1, line1_size, "%s", l1.c_str());
            std::snprintf(line2, line2_size, "ＨＰ%d／%d　ＭＰ%d／%d", hp, max_hp, mp, max_mp);
            return true;
        }
        if (kind != chara_monster) return false;
        // A monster: skipped by its size.
        r.pos = at;
        // Back at the entry's start, this passes the image, the monster's part and its kind
        // number, which leaves the reader at the item count.
        r.skip(chara_image_size + monster_ext_image_size + 4);
        const int32_t m = r.get_i32();
        if (!r.ok() || !count_fits(m, r.remaining(), item_image_size)) return false;
        r.skip(static_cast<size_t>(m) * item_image_size);
        if (!r.ok()) return false;
    }
    return false;
}

// Returns 0 when both lines were filled and 1 otherwise. Each buffer must hold nowdata_summary_len
// bytes.
int nowdata_read_summary(char* line1, char* line2) {
    line1[0] = line2[0] = 0;
    std::vector<uint8_t> img;
    if (!read_whole(nowdata_path, img)) return 1;
    return nowdata_summary_of(img.data(), img.size(), line1, nowdata_summary_len, line2, nowdata_summary_len) ? 0 : 1;
}

bool nowdata_check(const uint8_t* data, size_t size, uint8_t guard, const char cwd_field[nowdata_cwd_len],
                   const char** why) {
    // The staged objects are freed on return, so a check leaves the world unchanged.
    staged_save s;
    return parse(data, size, guard, cwd_field, s, why);
}

bool nowdata_restore(const uint8_t* data, size_t size, uint8_t guard, const char cwd_field[nowdata_cwd_len],
                     const char** why) {
    staged_save s;
    if (!parse(data, size, guard, cwd_field, s, why)) return false;
    // The lists must exist and be empty, since restore appends to them. A refusal here also comes
    // before the world is touched.
    if (!chara_list || !bag_list || !floor_object_list || list_count(chara_list) || list_count(bag_list) ||
        list_count(floor_object_list)) {
        if (why) *why = "a world to restore into that is not empty";
        return false;
    }
    restore(s);
    return true;
}

// Either the saved run stands ready at the end or the program has stopped with a message. Except
// when the picture cannot be rewritten, the save file is deleted in both cases.
void nowdata_load() {
    // A guard that cannot be rewritten would make the save unloadable and
    // lose it: say so before anything is deleted.
    if (access(nowdata_guard_path, R_OK | W_OK) != 0) load_failed("the guard picture cannot be rewritten");
    char field[nowdata_cwd_len];
    uint8_t guard = 0;
    const char* why = nullptr;
    // Each step runs only if those before it succeeded, so why keeps the first reason.
    bool ok = cwd_tail(field);
    if (!ok) why = "the working directory cannot be read";
    if (ok && !(ok = read_guard(&guard))) why = "the guard picture cannot be read";
    std::vector<uint8_t> img;
    if (ok && !(ok = read_whole(nowdata_path, img))) why = "the save is missing or cut short";
    if (ok) ok = nowdata_restore(img.data(), img.size(), guard, field, &why);
    // Used up, whatever came of it.
    std::remove(nowdata_path);
    // The byte is rewritten even after a failed load, but a failure here replaces the reason only
    // if there was none yet.
    if (!rearm_guard() && ok) {
        ok = false;
        why = "the guard picture could not be rewritten";
    }
    if (!ok) load_failed(why);
    dungeon_data_read();
    music_play(saved_music);
    // Set last, so it marks a player whose whole load has come through.
    if (player_ext* pe = chara_pext(player)) pe->dungeon_state = dstate_loaded;
}
