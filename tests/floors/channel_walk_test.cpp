// The rooms' connection check (the walk that makes most of a grid floor's
// draws) runs a quick way unless the draws are watched, then the plain way,
// one rnd at a time. Over many seeds, every dungeon and floor, both give the
// same floor (terrain, rooms, objects, monsters) and leave the generator in
// the same state; and checked alone on hand-made links, both give the same
// answers after the same draws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dungeon/floorgen/floor_gen.h"
#include "engine/random.h"
#include "platform/mt19937.h"
#include "platform/platform.h"
#include "world.h"

namespace {

void watch(const rnd_draw&) {}

struct built {
    std::vector<uint8_t> terrain;  // floor_map
    std::vector<uint8_t> rooms;    // room_table
    std::vector<int> things;       // objects and characters: kind, x, y each
    int layout = -1, bound_hits = 0;
    std::vector<uint32_t> after;   // the generator's next 700 outputs
    bool operator==(const built&) const = default;
};

built snapshot() {
    built b;
    b.terrain.assign(reinterpret_cast<const uint8_t*>(floor_map),
                     reinterpret_cast<const uint8_t*>(floor_map) + sizeof floor_map);
    b.rooms.assign(reinterpret_cast<const uint8_t*>(room_table),
                   reinterpret_cast<const uint8_t*>(room_table) + sizeof room_table);
    for (int i = 0; i < list_count(floor_object_list); ++i) {
        auto* o = static_cast<floor_object*>(list_get(floor_object_list, i));
        b.things.insert(b.things.end(), {o->kind, o->x, o->y, object_item_kind(o)});
    }
    for (int i = 0; i < list_count(chara_list); ++i) {
        auto* c = static_cast<chara*>(list_get(chara_list, i));
        b.things.insert(b.things.end(), {c->kind, c->x, c->y, c->hp});
    }
    b.layout = floor_last_layout;
    b.bound_hits = floor_bound_hits;
    // 700 outputs cover the generator's whole state of 624 words.
    for (int i = 0; i < 700; ++i) b.after.push_back(plat::mt_next());
    return b;
}

void sweep(unsigned count, unsigned first) {
    std::vector<dungeon_tables> tables(dungeon_row_count);
    for (int d = 0; d < dungeon_row_count; ++d) {
        tables[d] = load_dungeon_tables(d);
        ASSERT_TRUE(tables[d].ok) << "dungeon data image " << d;
    }
    world w;
    int grids = 0;
    for (unsigned i = first; i < first + count; ++i) {
        const int dungeon = int(i % dungeon_row_count);
        const int floor = 1 + int((i / dungeon_row_count) % unsigned(dungeon_def_table[dungeon].last_floor - 1));
        const uint32_t seed = i * 2654435761u + 17u;
        built b[2];
        for (int watched = 0; watched < 2; ++watched) {
            rnd_observer = watched ? watch : nullptr;
            plat::mt_seed(seed);
            floor_bound_hits = 0;
            // Where the player stood before counts (a shopkeeper steps aside
            // from that cell): the same for both builds.
            player->x = player->y = 0;
            w.build(dungeon, floor, tables[dungeon]);
            rnd_observer = nullptr;
            b[watched] = snapshot();
        }
        grids += b[0].layout >= layout_id_grid_3x3;
        ASSERT_TRUE(b[0] == b[1]) << "dungeon " << dungeon << " floor " << floor << " seed " << seed << " (case " << i
                                  << "): terrain " << (b[0].terrain == b[1].terrain) << ", rooms "
                                  << (b[0].rooms == b[1].rooms) << ", objects and monsters "
                                  << (b[0].things == b[1].things) << ", generator " << (b[0].after == b[1].after)
                                  << ", bound hits " << b[0].bound_hits << " " << b[1].bound_hits;
    }
    EXPECT_GT(grids, int(count) / 3);  // the walk's home ground
}

TEST(ChannelWalk, BuildsTheFloorsOfThePlainLoop) { sweep(150, 0); }

TEST(ChannelWalk, BuildsTheFloorsOfThePlainLoop_Sweep_Long) { sweep(3000, 150); }

// Hand-made grids of links, with rooms cut by channels and cut off, where
// the quick walk starts anywhere in the generator's block: the answer, the
// rooms' states and the draws taken are the plain loop's.
void hand_made_links() {
    uint32_t lcg = 12345;
    auto next = [&](int n) {
        lcg = lcg * 1103515245u + 12345u;
        return int((lcg >> 16) % unsigned(n));
    };
    int answers[2] = {0, 0};
    for (int trial = 0; trial < 400; ++trial) {
        room_link links[room_count];
        room saved[room_count];
        for (int r = 0; r < room_count; ++r) {
            room_link& l = links[r];
            l = room_link{};
            const int col = r % 4, row = r / 4;
            l.up = l.down = l.left = l.right = -1;
            l.up_link = row > 0 && next(8) ? r - 4 : -1;
            l.down_link = -1;
            l.left_link = col > 0 && next(8) ? r - 1 : -1;
            l.right_link = -1;
            l.door_top_x = next(10);
            l.door_bottom_x = next(10);
            l.door_left_y = next(10);
            l.door_right_y = next(10);
            l.channel_pos = next(10);
            room_table[r].kind = next(10) == 0 ? room_unused : next(8) == 0 ? (next(2) ? room_cut_along : room_cut_across)
                                                                          : room_normal;
        }
        // Links both ways, as the grid makes them.
        for (int r = 0; r < room_count; ++r) {
            if (links[r].up_link >= 0) links[links[r].up_link].down_link = r;
            if (links[r].left_link >= 0) links[links[r].left_link].right_link = r;
        }
        std::memcpy(saved, room_table, sizeof saved);
        const uint32_t seed = uint32_t(trial) * 7919u + 1u;
        const int skip = next(1300);  // start anywhere in a block
        room_link out[2][room_count];
        bool ok[2];
        std::vector<uint32_t> after[2];
        for (int watched = 0; watched < 2; ++watched) {
            std::memcpy(room_table, saved, sizeof saved);
            std::memcpy(out[watched], links, sizeof links);
            plat::mt_seed(seed);
            for (int i = 0; i < skip; ++i) plat::mt_next();
            rnd_observer = watched ? watch : nullptr;
            ok[watched] = rooms_check_connected(out[watched]);
            rnd_observer = nullptr;
            for (int i = 0; i < 700; ++i) after[watched].push_back(plat::mt_next());
        }
        SCOPED_TRACE(trial);
        EXPECT_EQ(ok[0], ok[1]);
        EXPECT_EQ(after[0], after[1]);
        for (int r = 0; r < room_count; ++r) {
            EXPECT_EQ(out[0][r].state, out[1][r].state);
            EXPECT_EQ(out[0][r].half_reached[0], out[1][r].half_reached[0]);
            EXPECT_EQ(out[0][r].half_reached[1], out[1][r].half_reached[1]);
        }
        ++answers[ok[0] ? 1 : 0];
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(answers[0], 40);
    EXPECT_GT(answers[1], 40);
}

TEST(ChannelWalk, SameAnswersAndDrawsOnHandMadeLinks) { hand_made_links(); }

// Where the processor reads eight outputs at once, the narrow way (four, or
// one by one elsewhere) is checked too.
TEST(ChannelWalk, TheNarrowWayToo) {
    const int picked = plat::mt::wide;
    plat::mt::wide = 0;
    sweep(150, 0);
    hand_made_links();
    plat::mt::wide = picked;
}

}  // namespace
