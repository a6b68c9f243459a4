// The mid-game save: its byte image record by record, hostile files refused
// without a crash (the title's summary included), and the whole round by
// keys: a live run saved and quit from the dungeon menu, the program started
// again, the run continued from the title and played on, and then the replay
// of that run played back without a break, coming to the same world.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "autoplay/brain.h"
#include "autoplay/session.h"
#include "autoplay/world_hash.h"
#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "dungeon/commands/input.h"
#include "dungeon/floorgen/floor_change.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/records/chara_codec.h"
#include "dungeon/records/object_codec.h"
#include "dungeon/turn/dungeon_ctl.h"
#include "dungeon/turn/turn_ctl.h"
#include "dungeon/turn/upkeep.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/bytes.h"
#include "engine/ptr_list.h"
#include "engine/random.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "engine/shell.h"
#include "engine/sound.h"
#include "frontend/nowdata.h"
#include "frontend/replay_log.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "support/root_run.h"

namespace {

constexpr int vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

void put_file(const std::string& path, const std::vector<uint8_t>& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    std::fclose(f);
}

int32_t i32_at(const std::vector<uint8_t>& b, size_t at) {
    byte_reader r(b.data() + at, 4);
    return r.get_i32();
}
void set_i32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Where the parts of an image begin, walked by their counts.
struct image_map {
    size_t charas = 77737, bag = 0, objects = 0, tables = 0, log = 0;
    std::vector<size_t> chara_at;
    size_t first_monster_item = 0;  // 0: no monster carries one
};
image_map walk(const std::vector<uint8_t>& b) {
    image_map m;
    size_t at = m.charas + 4;
    for (int i = 0; i < i32_at(b, m.charas); ++i) {
        m.chara_at.push_back(at);
        if (i32_at(b, at) == chara_player) {
            at += nowdata_player_entry;
        } else {
            const int items = i32_at(b, at + 1000);
            if (items > 0 && !m.first_monster_item) m.first_monster_item = at + 1004;
            at += nowdata_monster_entry + 132 * static_cast<size_t>(items);
        }
    }
    m.bag = at;
    at += 4 + 132 * static_cast<size_t>(i32_at(b, m.bag));
    m.objects = at;
    at += 4;
    for (int i = 0; i < i32_at(b, m.objects); ++i) at += i32_at(b, at) == obj_item ? 132 : i32_at(b, at) == obj_trap ? 52 : 48;
    m.tables = at;
    m.log = at + nowdata_tables_size;
    return m;
}

std::vector<uint8_t> encoded(const std::function<void(byte_writer&)>& f) {
    byte_writer w;
    f(w);
    return w.bytes;
}
bool same_bytes(const std::vector<uint8_t>& b, size_t at, const std::vector<uint8_t>& want) {
    return at + want.size() <= b.size() && std::memcmp(b.data() + at, want.data(), want.size()) == 0;
}

// What a run saw: the world at every floor change.
std::vector<uint64_t>* floors_seen = nullptr;
void note_floor(int) {
    if (floors_seen) floors_seen->push_back(autoplay::world_hash());
}

class Save : public yptest::RootRun {
protected:
    void TearDown() override {
        floor_change_observer = nullptr;
        floors_seen = nullptr;
        RootRun::TearDown();
    }
    const tas_class* scene() const {
        for (int i = 0; root && i < root->children->count; ++i) {
            const tas_class* c = static_cast<tas_task*>(root->children->items[i])->cls;
            if (c == &tas_ctr_title || c == &tas_ctr_dungeon) return c;
        }
        return nullptr;
    }
    tas_task* title() const { return tas_find_child(root, &tas_ctr_title); }
    void tap(int vk) {
        press({vk});
        frame(3);
    }
    // The fourth episode with シギル from the title, by keys, the rules'
    // generator set before the recording draws its first seed.
    void start_run(uint32_t seed) {
        frame(5);
        ASSERT_EQ(scene(), &tas_ctr_title);
        story_progress = 3;
        tap('C');
        for (int i = 0; i < 3; ++i) tap(vk_down);
        tap('C');
        plat::mt_seed(seed);
        tap('C');
        ASSERT_EQ(scene(), &tas_ctr_dungeon);
        ASSERT_TRUE(run_until_input(3000, 'C'));
    }
    // The autoplayer plays until the turn counter reaches `turn` and the
    // game waits for its next command.
    void play_to_turn(int turn) {
        autoplay::player_brain brain;
        for (int i = 0; i < 200000 && scene() == &tas_ctr_dungeon; ++i) {
            const player_ext* pe = chara_pext(player);
            if (dninput() && brain.idle() && pe && pe->turn >= turn && pe->dungeon_state == dstate_playing) break;
            uint8_t keys[256];
            brain.keys(keys);
            plat::test::set_keyboard(keys);
            frame();
        }
        release();
        ASSERT_EQ(scene(), &tas_ctr_dungeon);
        ASSERT_NE(chara_pext(player), nullptr);
        ASSERT_NE(chara_pext(player)->dungeon_state, dstate_dead) << "the run fell before its save";
        ASSERT_TRUE(dninput());
    }
    // The program ends and starts again in the same folder.
    void restart() {
        tas_kill(root);
        plat::test::clear_keyboard();
        plat::test::release_instance_lock();
        plat::test::reset_quit();
        tas_init_lists();
        root = tas_create(nullptr, &tas_ctr_root, tas_state_exempt, nullptr, 0);
    }
    char field[nowdata_cwd_len] = {};
    void SetUp() override {
        RootRun::SetUp();
        nowdata_cwd_field("/home/player/games/yurapeko/build/game", field);
    }
};

TEST(SaveField, TheWorkingDirectoryKeepsItsLast29Characters) {
    struct c {
        const char* cwd;
        const char* want;
    } cases[] = {
        {"/", "/"},
        {"/short/path", "/short/path"},
        {"/abcdefghijklmnopqrstuvwxyz12", "/abcdefghijklmnopqrstuvwxyz12"},  // 29: whole
        {"/abcdefghijklmnopqrstuvwxyz123", "abcdefghijklmnopqrstuvwxyz123"},  // 30: the last 29
        {"/home/someone/a/very/long/path/to/the/game", "/a/very/long/path/to/the/game"},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(k.cwd);
        char f[nowdata_cwd_len];
        std::memset(f, 0x55, sizeof f);
        nowdata_cwd_field(k.cwd, f);
        const std::string want = k.want;
        ASSERT_EQ(want.size(), std::min<size_t>(std::strlen(k.cwd), 29));
        EXPECT_EQ(std::string(f), want);
        for (size_t i = want.size(); i < sizeof f; ++i) EXPECT_EQ(f[i], 0) << "padding at " << i;
    }
}

TEST_F(Save, TheImageHoldsEveryRecordInItsPlace) {
    ASSERT_NO_FATAL_FAILURE(start_run(4000));
    ASSERT_NO_FATAL_FAILURE(play_to_turn(40));
    const std::vector<uint8_t> b = nowdata_image(0x5A, field);
    ASSERT_GT(b.size(), 200000u);
    EXPECT_EQ(static_cast<uint32_t>(i32_at(b, 0)), b.size());
    const char header[] = "ゆらぺこ　途中セーブデータ　１０３";
    EXPECT_EQ(std::memcmp(b.data() + 4, header, 34), 0);
    EXPECT_EQ(b[38], 0x5A);
    EXPECT_EQ(std::memcmp(b.data() + 39, field, 30), 0);
    EXPECT_EQ(i32_at(b, 69), current_run.chara_type);
    EXPECT_EQ(i32_at(b, 73), current_run.dungeon_no);
    EXPECT_EQ(i32_at(b, 77), floor_no);
    EXPECT_EQ(i32_at(b, 81), boss_kills);
    EXPECT_EQ(i32_at(b, 85), dungeon_def_table[current_run.dungeon_no].story_kill_target);

    // The floor: the map column-major, the rooms, the explored cells row-major.
    for (int x = 0; x < map_w; ++x)
        for (int y = 0; y < map_h; ++y) {
            const size_t at = 89 + 12 * (58 * x + y);
            ASSERT_EQ(i32_at(b, at), floor_map[x][y].terrain) << x << "," << y;
            ASSERT_EQ(i32_at(b, at + 4), floor_map[x][y].x);
            ASSERT_EQ(i32_at(b, at + 8), floor_map[x][y].y);
        }
    for (int i = 0; i < room_count; ++i) {
        const size_t at = 89 + 55680 + 284 * i;
        const room& r = room_table[i];
        const int v[7] = {r.kind, r.x1, r.y1, r.x2, r.y2, r.house_kind, r.house_colour};
        for (int k = 0; k < 7; ++k) EXPECT_EQ(i32_at(b, at + 4 * k), v[k]) << "room " << i << " field " << k;
        EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + at + 28), r.owner_name);
    }
    for (int y = 0; y < map_h; ++y)
        for (int x = 0; x < map_w; ++x) ASSERT_EQ(i32_at(b, 89 + 55680 + 3408 + 4 * (80 * y + x)), seen_grid[y][x]);

    // The characters, in turn order, each in its codec's image.
    const image_map m = walk(b);
    ASSERT_EQ(i32_at(b, m.charas), list_count(chara_list));
    ASSERT_EQ(m.chara_at.size(), static_cast<size_t>(list_count(chara_list)));
    ASSERT_GT(list_count(chara_list), 1) << "a floor with monsters on it";
    for (int i = 0; i < list_count(chara_list); ++i) {
        const chara* c = static_cast<const chara*>(list_get(chara_list, i));
        size_t at = m.chara_at[i];
        EXPECT_TRUE(same_bytes(b, at, encoded([&](byte_writer& w) { chara_encode(*c, w); }))) << "character " << i;
        at += chara_image_size;
        if (const player_ext* pe = chara_pext(c)) {
            ASSERT_EQ(i, 0) << "the player comes first";
            std::vector<uint8_t> want = encoded([&](byte_writer& w) { player_ext_encode(*pe, w); });
            std::vector<uint8_t> got(b.begin() + at, b.begin() + at + player_ext_image_size);
            set_i32(got, 4 * 855, 0);  // the save's own use of the reserved slot
            EXPECT_EQ(got, want);
            for (int k = 0; k < arrow_kind_count; ++k)
                EXPECT_EQ(i32_at(b, at + player_ext_image_size + 4 * k), object_item(pe->arrow_stack[k])->value);
            continue;
        }
        const monster_ext* me = chara_mext(c);
        EXPECT_TRUE(same_bytes(b, at, encoded([&](byte_writer& w) { monster_ext_encode(*me, w); })));
        EXPECT_EQ(i32_at(b, at + 36), me->def->id);
        ASSERT_EQ(i32_at(b, at + 40), list_count(me->items));
        for (int k = 0; k < list_count(me->items); ++k) {
            const floor_object* o = static_cast<const floor_object*>(list_get(me->items, k));
            EXPECT_TRUE(same_bytes(b, at + 44 + 132 * k, encoded([&](byte_writer& w) { floor_object_put(w, o); })));
        }
    }
    // The bag and the floor's objects.
    ASSERT_EQ(i32_at(b, m.bag), list_count(bag_list));
    for (int k = 0; k < list_count(bag_list); ++k) {
        const floor_object* o = static_cast<const floor_object*>(list_get(bag_list, k));
        EXPECT_TRUE(same_bytes(b, m.bag + 4 + 132 * k, encoded([&](byte_writer& w) { floor_object_put(w, o); })));
    }
    ASSERT_EQ(i32_at(b, m.objects), list_count(floor_object_list));
    size_t at = m.objects + 4;
    int traps = 0;
    for (int k = 0; k < list_count(floor_object_list); ++k) {
        const floor_object* o = static_cast<const floor_object*>(list_get(floor_object_list, k));
        const std::vector<uint8_t> want = encoded([&](byte_writer& w) { floor_object_put(w, o); });
        EXPECT_EQ(want.size(), o->kind == obj_item ? 132u : 52u);
        EXPECT_TRUE(same_bytes(b, at, want)) << "object " << k;
        traps += o->kind == obj_trap;
        at += want.size();
    }
    EXPECT_GT(traps, 0) << "a floor with traps on it";
    // The tables, then the log whole.
    at = m.tables;
    for (int k = 0; k < item_kind_count; ++k, at += 130) {
        ASSERT_EQ(b[at], item_def_table[k].kind_known);
        ASSERT_EQ(b[at + 1], item_def_table[k].kind_named);
        ASSERT_EQ(std::memcmp(b.data() + at + 2, item_def_table[k].unid_name, 64), 0);
        ASSERT_EQ(std::memcmp(b.data() + at + 66, item_def_table[k].given_name, 64), 0);
    }
    at += 59;  // jobs
    const shop_state_record& s = shop_state;
    EXPECT_EQ(b[at], s.active);
    EXPECT_EQ(b[at + 1] | b[at + 2] | b[at + 3], 0);
    EXPECT_EQ(i32_at(b, at + 4), s.room);
    EXPECT_EQ(b[at + 8], s.robbed);
    EXPECT_EQ(b[at + 9], s.inside);
    EXPECT_EQ(i32_at(b, at + 12), s.goods_value);
    EXPECT_EQ(i32_at(b, at + 16), s.goods_count);
    EXPECT_EQ(b[at + 20], s.keeper_hostile);
    EXPECT_EQ(b[at + 21], s.sister_hostile);
    EXPECT_EQ(i32_at(b, at + 24), s.aside[0][0]);
    EXPECT_EQ(i32_at(b, at + 52), s.entrance[1][1]);
    at += 56 + 546;
    EXPECT_EQ(i32_at(b, at), current_music);
    EXPECT_EQ(i32_at(b, at + 4 + 4 * 130), price_tag_count[1][2]);
    at += 4 + 1536;
    EXPECT_EQ(i32_at(b, at), rec_chunks);
    EXPECT_EQ(i32_at(b, at + 4), rec_pos);
    EXPECT_EQ(at + 8, m.log);
    ASSERT_EQ(b.size(), m.log + static_cast<size_t>(rec_chunks) * 49152);
    for (int k = 0; k < rec_pos; ++k) {
        ASSERT_EQ(i32_at(b, m.log + 12 * k), rec_buf[k].code) << "record " << k;
        ASSERT_EQ(i32_at(b, m.log + 12 * k + 4), rec_buf[k].a);
        ASSERT_EQ(i32_at(b, m.log + 12 * k + 8), rec_buf[k].b);
    }
}

TEST_F(Save, AnEmptyBagAndABareFloorHoldTwoZeroCounts) {
    ASSERT_NO_FATAL_FAILURE(start_run(4000));
    while (list_count(bag_list)) floor_object_free(static_cast<floor_object*>(list_pop_last(bag_list)));
    while (list_count(floor_object_list))
        floor_object_free(static_cast<floor_object*>(list_pop_last(floor_object_list)));
    const std::vector<uint8_t> b = nowdata_image(1, field);
    const image_map m = walk(b);
    EXPECT_EQ(i32_at(b, m.bag), 0);
    EXPECT_EQ(m.objects, m.bag + 4);
    EXPECT_EQ(i32_at(b, m.objects), 0);
    EXPECT_EQ(m.tables, m.objects + 4);
}

void free_chara_cb(void* c) { chara_free(static_cast<chara*>(c)); }
void free_object_cb(void* o) { floor_object_free(static_cast<floor_object*>(o)); }

// Restoring is the image read back: the world it gives hashes as the world
// the image was made of (with the targets cleared, as a load clears them,
// and the generator seeded from the save's last seed), the upkeep goes on
// with the half hit point it carried, and the log stands where it stood.
TEST_F(Save, ARestoredWorldIsTheWorldItsImageHeld) {
    ASSERT_NO_FATAL_FAILURE(start_run(4000));
    ASSERT_NO_FATAL_FAILURE(play_to_turn(30));
    current_run.rec_on = 1;
    replay_put(rec_seed, 4321, 0);
    replay_put(rec_resume, 0, 0);
    current_run.rec_on = 0;
    const int saved_pos = rec_pos;
    upkeep_carry.regen = 0.5;
    const std::vector<uint8_t> b = nowdata_image(3, field);
    EXPECT_EQ(i32_at(b, walk(b).chara_at[0] + chara_image_size + 4 * 855), 1) << "one half point carried";
    for (int i = 0; i < list_count(chara_list); ++i) static_cast<chara*>(list_get(chara_list, i))->target = nullptr;
    plat::mt_seed(4321);
    const uint64_t before = autoplay::world_hash();
    const int satiety = chara_pext(player)->satiety;

    list_free_all(chara_list, free_chara_cb);
    list_free_all(bag_list, free_object_cb);
    list_free_all(floor_object_list, free_object_cb);
    chara_list = list_new_default();
    bag_list = list_new_default();
    floor_object_list = list_new_default();
    player = nullptr;
    upkeep_reset();
    std::memset(floor_map, 0, sizeof floor_map);
    std::memset(seen_grid, 0, sizeof seen_grid);
    plat::mt_seed(1);
    const char* why = nullptr;
    ASSERT_TRUE(nowdata_restore(b.data(), b.size(), 3, field, &why)) << why;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(list_get(chara_list, 0), player);
    EXPECT_EQ(autoplay::hash_text(autoplay::world_hash()), autoplay::hash_text(before));
    EXPECT_EQ(upkeep_carry.regen, 0.5);
    EXPECT_EQ(upkeep_carry.previous_satiety, satiety);
    EXPECT_EQ(rec_pos, saved_pos) << "the seed and its resume read, the log goes on after them";
    // Into a world that is not empty, nothing is restored.
    EXPECT_FALSE(nowdata_restore(b.data(), b.size(), 3, field, &why));
}

// Saves changed one way each: every one is refused by the loader's checks,
// and the summary either refuses it too or reads it safely.
TEST_F(Save, HostileSavesAreRefusedAndTheSummaryNeverReadsOutOfBounds) {
    ASSERT_NO_FATAL_FAILURE(start_run(4000));
    ASSERT_NO_FATAL_FAILURE(play_to_turn(20));
    // A save as the game writes it, its log ending in the save's seed.
    current_run.rec_on = 1;
    replay_put(rec_seed, 1234, 0);
    replay_put(rec_resume, 0, 0);
    current_run.rec_on = 0;
    const std::vector<uint8_t> good = nowdata_image(7, field);
    const image_map m = walk(good);
    const char* why = nullptr;
    ASSERT_TRUE(nowdata_check(good.data(), good.size(), 7, field, &why)) << why;
    ASSERT_GT(list_count(bag_list), 0) << "the run's bag holds something to spoil";

    using change = std::function<void(std::vector<uint8_t>&)>;
    const size_t player_hp = m.chara_at[0] + chara_image_size - 40;
    struct c {
        const char* what;
        change spoil;
        bool summary;  // the title still shows it
    } cases[] = {
        {"cut short by one byte", [](std::vector<uint8_t>& b) { b.pop_back(); }, false},
        {"a length one past its size", [](std::vector<uint8_t>& b) { set_i32(b, 0, i32_at(b, 0) + 1); }, false},
        {"a length of 3", [](std::vector<uint8_t>& b) { set_i32(b, 0, 3); }, false},
        {"another header", [](std::vector<uint8_t>& b) { b[10] ^= 1; }, true},
        {"another guard byte", [](std::vector<uint8_t>& b) { b[38] = 8; }, true},
        {"another working directory", [](std::vector<uint8_t>& b) { b[40] ^= 1; }, true},
        {"1000 characters", [&](std::vector<uint8_t>& b) { set_i32(b, m.charas, 1000); }, false},
        {"no characters", [&](std::vector<uint8_t>& b) { set_i32(b, m.charas, 0); }, false},
        {"a negative character count", [&](std::vector<uint8_t>& b) { set_i32(b, m.charas, -5); }, false},
        {"a player character 9", [](std::vector<uint8_t>& b) { set_i32(b, 69, 9); }, false},
        {"a dungeon 77", [](std::vector<uint8_t>& b) { set_i32(b, 73, 77); }, false},
        {"floor 0", [](std::vector<uint8_t>& b) { set_i32(b, 77, 0); }, true},
        {"a terrain 9", [](std::vector<uint8_t>& b) { set_i32(b, 89 + 12 * 100, 9); }, true},
        {"a room reaching column 200", [](std::vector<uint8_t>& b) { set_i32(b, 89 + 55680 + 12, 200); }, true},
        {"a room owner without its end", [](std::vector<uint8_t>& b) { std::memset(b.data() + 89 + 55680 + 28, 'a', 256); }, true},
        {"an explored cell 7", [](std::vector<uint8_t>& b) { set_i32(b, 89 + 55680 + 3408, 7); }, true},
        {"a monster at column 80, just off the map", [&](std::vector<uint8_t>& b) { set_i32(b, m.chara_at[1] + 36, 80); }, true},
        {"the player at column 200", [&](std::vector<uint8_t>& b) { set_i32(b, m.chara_at[0] + 36, 200); }, true},
        {"a monster of kind 300", [&](std::vector<uint8_t>& b) { set_i32(b, m.chara_at[1] + 996, 300); }, true},
        {"a monster carrying 100000 items", [&](std::vector<uint8_t>& b) { set_i32(b, m.chara_at[1] + 1000, 100000); }, true},
        {"a second player", [&](std::vector<uint8_t>& b) { set_i32(b, m.chara_at[1], 0); }, true},
        {"a bag item of kind 999", [&](std::vector<uint8_t>& b) { set_i32(b, m.bag + 4 + 128, 999); }, true},
        {"a bag item with ability 500", [&](std::vector<uint8_t>& b) { set_i32(b, m.bag + 4 + 68, 500); }, true},
        {"a bag of 70000", [&](std::vector<uint8_t>& b) { set_i32(b, m.bag, 70000); }, true},
        {"a floor object at row 200", [&](std::vector<uint8_t>& b) { set_i32(b, m.objects + 4 + 12, 200); }, true},
        {"a floor object of kind 5", [&](std::vector<uint8_t>& b) { set_i32(b, m.objects + 4, 5); }, true},
        {"an item name without its end", [&](std::vector<uint8_t>& b) { std::memset(b.data() + m.tables + 2, 'n', 64); }, true},
        {"a shop in room 40", [&](std::vector<uint8_t>& b) { b[m.tables + 27950 + 59] = 1; set_i32(b, m.tables + 27950 + 59 + 4, 40); }, true},
        {"music 99", [&](std::vector<uint8_t>& b) { set_i32(b, m.tables + 27950 + 59 + 56 + 546, 99); }, true},
        {"a log of no chunks", [&](std::vector<uint8_t>& b) { set_i32(b, m.log - 8, 0); }, true},
        {"a log of 2^30 chunks", [&](std::vector<uint8_t>& b) { set_i32(b, m.log - 8, 1 << 30); }, true},
        {"a record count of 1", [&](std::vector<uint8_t>& b) { set_i32(b, m.log - 4, 1); }, true},
        {"a record count past its array", [&](std::vector<uint8_t>& b) { set_i32(b, m.log - 4, 1 << 24); }, true},
        {"a log that does not end at its seed", [&](std::vector<uint8_t>& b) { set_i32(b, m.log - 4, i32_at(b, m.log - 4) - 1); }, true},
        {"the player's HP past its bounds", [&](std::vector<uint8_t>& b) { set_i32(b, player_hp, 5000); }, true},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> b = good;
        k.spoil(b);
        why = nullptr;
        EXPECT_FALSE(nowdata_check(b.data(), b.size(), 7, field, &why));
        EXPECT_NE(why, nullptr);
        char l1[nowdata_summary_len], l2[nowdata_summary_len];
        EXPECT_EQ(nowdata_summary_of(b.data(), b.size(), l1, sizeof l1, l2, sizeof l2), k.summary);
        if (!k.summary) {
            EXPECT_STREQ(l1, "");
        }
    }
    // The world was not touched by any of them.
    EXPECT_TRUE(nowdata_check(good.data(), good.size(), 7, field, &why)) << why;
    // A save whose guard or directory differ is still summarised, as the title shows it.
    char l1[nowdata_summary_len], l2[nowdata_summary_len];
    ASSERT_TRUE(nowdata_summary_of(good.data(), good.size(), l1, sizeof l1, l2, sizeof l2));
    char want2[64];
    std::snprintf(want2, sizeof want2, "ＨＰ%d／%d　ＭＰ%d／%d", player->hp, player->max_hp, player->mp, player->max_mp);
    EXPECT_STREQ(l2, want2);
    std::string want1 = std::string("シギル　") + dungeon_def_table[3].name + "　";
    const char* d = "０１２３４５６７８９";
    want1 += std::string(d + 2 * (floor_no / 10), 2) + std::string(d + 2 * (floor_no % 10), 2) + "階";
    EXPECT_EQ(std::string(l1), want1);
}

// The whole round by keys. The save's yes ends the program, so it is
// answered in a child process (which writes the save and leaves); this one
// then starts the program again in the same folder and continues.
TEST_F(Save, SaveQuitAndContinuePlaysOnAsThePlaybackOfTheWholeRun) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this folder
    std::vector<uint64_t> live_floors;
    floors_seen = &live_floors;
    floor_change_observer = note_floor;
    ASSERT_NO_FATAL_FAILURE(start_run(4000));
    ASSERT_NO_FATAL_FAILURE(play_to_turn(60));
    const int saved_floor = floor_no;
    const int saved_turn = chara_pext(player)->turn;
    char l2[64];
    std::snprintf(l2, sizeof l2, "ＨＰ%d／%d　ＭＰ%d／%d", player->hp, player->max_hp, player->mp, player->max_mp);
    const std::vector<uint8_t> guard_before = file_bytes(nowdata_guard_path);
    ASSERT_GT(guard_before.size(), 54u);
    EXPECT_EQ(static_cast<uint32_t>(i32_at(guard_before, 10)) + 640 * 64 * 3, guard_before.size() - 1)
        << "the guard byte lies past the picture's pixels";

    // メニュー, セーブ (up and right of the middle), yes.
    press({'A'});
    frame(3);
    tap(vk_up);
    tap(vk_right);
    tap('C');
    EXPECT_EQ(current_run.rec_on, 0) << "the question records nothing";
    EXPECT_EXIT(press({'C'}, 3), ::testing::ExitedWithCode(0), "");
    const std::vector<uint8_t> save = file_bytes(nowdata_path);
    ASSERT_FALSE(save.empty()) << "the save was written";
    EXPECT_EQ(static_cast<uint32_t>(i32_at(save, 0)), save.size());
    EXPECT_EQ(save[38], guard_before.back());
    EXPECT_EQ(i32_at(save, 77), saved_floor);

    // The program again: the title offers to continue, with the run's lines.
    restart();
    frame(5);
    ASSERT_EQ(scene(), &tas_ctr_title);
    title_data* td = title_record(title());
    ASSERT_EQ(td->save_exists, 1);
    EXPECT_EQ(td->cursor, title_continue);
    EXPECT_STREQ(td->summary2, l2);
    EXPECT_NE(std::strstr(td->summary1, "シギル　"), nullptr) << td->summary1;
    tap('C');
    ASSERT_EQ(scene(), &tas_ctr_dungeon);
    EXPECT_FALSE(std::fopen(nowdata_path, "rb")) << "a continued save is used up";
    const std::vector<uint8_t> guard_after = file_bytes(nowdata_guard_path);
    ASSERT_EQ(guard_after.size(), guard_before.size());
    EXPECT_TRUE(std::equal(guard_before.begin(), guard_before.end() - 1, guard_after.begin()))
        << "only the guard byte changes";
    EXPECT_EQ(floor_no, saved_floor);
    EXPECT_EQ(chara_pext(player)->turn, saved_turn);
    EXPECT_EQ(current_run.replay_state, 2);
    ASSERT_TRUE(run_until_input(3000, 'C'));
    ASSERT_NO_FATAL_FAILURE(play_to_turn(saved_turn + 120));
    const uint64_t live_end = autoplay::world_hash();
    const int end_turn = chara_pext(player)->turn;
    ASSERT_GT(rec_pos, 0);
    const std::string replay = dir->file("continued.dat");
    ASSERT_TRUE(replay_deflate_file(replay.c_str(), rec_buf, static_cast<size_t>(rec_chunks) * rec_chunk_records));
    floors_seen = nullptr;
    tas_kill(root);
    root = nullptr;

    // The replay of the whole run, played without a break.
    const autoplay::run_result played = autoplay::play_back(replay);
    EXPECT_EQ(played.end, autoplay::run_end::turns) << autoplay::run_end_name(played.end);
    EXPECT_EQ(played.turns, end_turn);
    EXPECT_EQ(played.floor_hashes, live_floors);
    EXPECT_EQ(autoplay::hash_text(played.hash), autoplay::hash_text(live_end));
}

// A kept copy of a save loads once only: the second attempt meets another
// guard byte, says so and ends the program, and the copy is gone.
TEST_F(Save, ACopyOfAUsedSaveFailsOnItsGuard) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this folder
    ASSERT_NO_FATAL_FAILURE(start_run(4000));
    ASSERT_NO_FATAL_FAILURE(play_to_turn(5));
    char real[nowdata_cwd_len];
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    nowdata_cwd_field(cwd, real);
    const std::vector<uint8_t> guard = file_bytes(nowdata_guard_path);
    current_run.rec_on = 1;
    replay_put(rec_seed, 99, 0);
    replay_put(rec_resume, 0, 0);
    current_run.rec_on = 0;
    std::vector<uint8_t> save = nowdata_image(guard.back(), real);
    // Another guard byte, as the picture holds after a load.
    save[38] = static_cast<uint8_t>(guard.back() + 1);
    put_file(nowdata_path, save);
    restart();
    frame(5);
    ASSERT_EQ(title_record(title())->save_exists, 1) << "the summary checks no guard";
    EXPECT_EXIT(tap('C'), ::testing::ExitedWithCode(1), "");
    EXPECT_FALSE(std::fopen(nowdata_path, "rb")) << "a failed load uses the save up too";
}

}  // namespace
