// The fixed byte images of chara, player_ext and monster_ext.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "data/monster_def.h"
#include "dungeon/world/chara.h"
#include "dungeon/records/chara_codec.h"
#include "engine/bytes.h"

namespace {

// Reads four bytes, lowest first, as one signed value. The top byte is widened to unsigned before
// the shift, because a byte of 0x80 or more moved up by 24 would overflow int; FF FF FF FF comes
// out as -1. There is no bounds check, so the tests assert the size of the image before they read
// from it.
int32_t i32_at(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<int32_t>(b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (static_cast<uint32_t>(b[off + 3]) << 24));
}

// Builds a record the decoder must accept, so a new value here has to stay inside the ranges it
// enforces. Fields not named below stay zero through c{}; among the flags this leaves sinking,
// fire_hit, exploded and woken at 0 between flags set to 1, so a shifted flag byte shows.
chara sample_chara() {
    chara c{};
    c.kind = chara_monster;
    c.ext = &c;  // any pointer: never written
    c.colour = colour_blue;
    c.anim = 233;
    c.anim_pos = 3;
    // Four different bytes, so a wrong byte order cannot read back as the same number at offset
    // 20.
    c.anim_ms = 0x12345678;
    c.shift_dx = -1;
    c.shift_dy = 1;
    c.shift_px = 32;
    c.x = 41;
    c.y = 17;
    c.step = 1;
    c.last_move_step = 1;
    c.last_act_step = 0;
    c.action[0] = plan_move;
    c.action[1] = plan_special;
    c.dir[0][0] = -1;
    c.dir[0][1] = 0;
    c.dir[1][0] = 1;
    c.dir[1][1] = -1;
    c.move[0][0] = 0;
    c.move[0][1] = 1;
    c.move[1][0] = -1;
    c.move[1][1] = -1;
    // Not null on purpose: the image must hold 0 here and the decoded record a null pointer. Like
    // ext, it refers to this local and must not be followed once the function has returned.
    c.target = &c;
    c.goal_x = 3;
    c.goal_y = -1;
    c.attack_pose = 1;
    c.dead = 1;
    c.damaged = 1;
    c.fell_asleep = 1;
    c.fail_msg_shown = 1;
    // Each slot gets its own value, -7 in slot 0 and 590 in slot 199, so a table written from the
    // wrong start or with a wrong stride is noticed.
    for (int k = 0; k < ability_slots; ++k) c.ability[k] = k * 3 - 7;
    c.hp = 120;
    c.mp = 4;
    c.max_hp = 321;
    c.max_mp = 45;
    c.strength = 999;
    c.dexterity = 0;
    c.magic = 77;
    c.guard_phys = 4;
    c.guard_magic = 0;
    c.guard_missile = 2;
    return c;
}

// Compares what an image carries. The pointers ext and target are left out because they come back
// null whatever the original held; the caller checks those itself. A field added to chara needs a
// line here, or only the byte comparison after re-encoding will cover it.
void expect_same(const chara& a, const chara& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.anim, b.anim);
    EXPECT_EQ(a.anim_pos, b.anim_pos);
    EXPECT_EQ(a.anim_ms, b.anim_ms);
    EXPECT_EQ(a.shift_dx, b.shift_dx);
    EXPECT_EQ(a.shift_dy, b.shift_dy);
    EXPECT_EQ(a.shift_px, b.shift_px);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.step, b.step);
    EXPECT_EQ(a.last_move_step, b.last_move_step);
    EXPECT_EQ(a.last_act_step, b.last_act_step);
    EXPECT_EQ(0, std::memcmp(a.action, b.action, sizeof a.action));
    EXPECT_EQ(0, std::memcmp(a.dir, b.dir, sizeof a.dir));
    EXPECT_EQ(0, std::memcmp(a.move, b.move, sizeof a.move));
    EXPECT_EQ(a.goal_x, b.goal_x);
    EXPECT_EQ(a.goal_y, b.goal_y);
    EXPECT_EQ(a.attack_pose, b.attack_pose);
    EXPECT_EQ(a.sinking, b.sinking);
    EXPECT_EQ(a.dead, b.dead);
    EXPECT_EQ(a.fire_hit, b.fire_hit);
    EXPECT_EQ(a.exploded, b.exploded);
    EXPECT_EQ(a.damaged, b.damaged);
    EXPECT_EQ(a.woken, b.woken);
    EXPECT_EQ(a.fell_asleep, b.fell_asleep);
    EXPECT_EQ(a.fail_msg_shown, b.fail_msg_shown);
    EXPECT_EQ(0, std::memcmp(a.ability, b.ability, sizeof a.ability));
    EXPECT_EQ(a.hp, b.hp);
    EXPECT_EQ(a.mp, b.mp);
    EXPECT_EQ(a.max_hp, b.max_hp);
    EXPECT_EQ(a.max_mp, b.max_mp);
    EXPECT_EQ(a.strength, b.strength);
    EXPECT_EQ(a.dexterity, b.dexterity);
    EXPECT_EQ(a.magic, b.magic);
    EXPECT_EQ(a.guard_phys, b.guard_phys);
    EXPECT_EQ(a.guard_magic, b.guard_magic);
    EXPECT_EQ(a.guard_missile, b.guard_missile);
}

// The caller owns the result and must delete it. As in sample_chara, the values have to be ones
// the decoder takes, and the pointers are set only to show that they are not stored.
player_ext* sample_player_ext() {
    player_ext* p = new player_ext{};
    p->chara_type = 3;
    for (int k = 0; k < ability_slots; ++k) {
        // The four tables follow different patterns, so swapping two of them is caught: index 7
        // holds 3 in base_ability but 1 in equip_ability. timed_status keeps only multiples of 7,
        // and barrier_status has the single entry 132.
        p->base_ability[k] = k % 4;
        p->equip_ability[k] = k % 3;
        p->timed_status[k] = k % 7 ? 0 : k;
        p->barrier_status[k] = k == 132 ? 2 : 0;
    }
    p->gold = 123456;
    p->exp = 98765;
    p->turn = 4321;
    p->floor_start_turn = 4000;
    p->best_chain = 12;
    p->chain = 5;
    p->chain_colour = colour_yellow;
    p->chain_live = 1;
    p->kills = reinterpret_cast<ptr_list*>(p);
    p->satiety = 64;
    // An exact binary fraction, so the test can compare the decoded double with plain equality.
    p->hunger_frac = -0.375;
    p->bag_pages = 4;
    p->ring_slots = 3;
    // The remainder keeps levels within 0 to 6; the damage test below expects 7 to be refused.
    for (int e = 0; e < element_count; ++e) p->skill_level[e] = e % 7;
    p->skill_cursor_element = 6;
    p->skill_cursor_row = 5;
    p->arrow_cursor = 2;
    for (auto& a : p->arrow_stack) a = reinterpret_cast<floor_object*>(p);
    p->free_turn = 1;
    p->ring_defence = -9;
    p->trap_search = 1;
    p->mimic_skill = 89;
    p->dungeon_state = dstate_loaded;
    p->job_floor = 27;
    p->last_room = -1;
    p->rest_flags[0] = 1;
    p->rest_flags[1] = 0;
    for (int i = 0; i < 5; ++i) p->stat_bonus_cache[i] = i - 2;
    p->hurt_this_turn = 0;
    p->logged_this_turn = 1;
    for (int i = 0; i < limit_flag_count; ++i) p->limit_flags[i] = i % 2;
    return p;
}

}  // namespace

TEST(CharaImage, RoundTripAndLayout) {
    chara c = sample_chara();
    byte_writer w;
    chara_encode(c, w);
    // Fatal on purpose, since the reads below index the bytes unchecked.
    ASSERT_EQ(w.size(), chara_image_size);
    const std::vector<uint8_t>& b = w.bytes;
    struct off { size_t at; int32_t want; };
    // Pairs of byte offset and expected value. Only the first entry names its type, which is
    // enough for the list's type to be deduced. Offsets 4 and 96 are the two pointers, expected as
    // 0 although the sample sets both. Two-dimensional arrays lie row by row: dir starts at 64, so
    // dir[1][1] is at 64 + 4 * 3 = 76.
    for (off o : {off{0, 1}, {4, 0}, {8, 2}, {12, 233}, {20, 0x12345678}, {24, -1}, {36, 41}, {40, 17},
                  {44, 1}, {56, plan_move}, {60, plan_special}, {64, -1}, {76, -1}, {84, 1}, {88, -1},
                  {96, 0}, {100, 3}, {104, -1}, {120, -7}, {916, 199 * 3 - 7}, {920, 120}, {924, 4},
                  {928, 321}, {932, 45}, {936, 999}, {940, 0}, {944, 77}, {948, 4}, {952, 0}, {956, 2}}) {
        EXPECT_EQ(i32_at(b, o.at), o.want) << "offset " << o.at;
    }
    // Nine one-byte flags from attack_pose to fail_msg_shown, then three bytes of fill that bring
    // the ability table to offset 120, a multiple of four.
    const uint8_t flags[] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0};  // 108..119, padding last
    for (int i = 0; i < 12; ++i) EXPECT_EQ(b[108 + i], flags[i]) << "offset " << 108 + i;

    chara back{};
    ASSERT_TRUE(chara_decode_bytes(b.data(), b.size(), back));
    expect_same(c, back);
    EXPECT_EQ(back.ext, nullptr);
    EXPECT_EQ(back.target, nullptr);
    // Encoding the decoded record again compares the whole image, including the offsets the table
    // above does not list.
    byte_writer again;
    chara_encode(back, again);
    EXPECT_EQ(again.bytes, b);
}

TEST(CharaImage, DamagedImagesAreRefusedAndLeaveTheRecord) {
    chara c = sample_chara();
    byte_writer w;
    chara_encode(c, w);
    // Refused where the game would index out of bounds or divide by zero, and
    // non-zero padding (not our image); the flag bytes are taken as they stand.
    struct c_ { const char* what; size_t at; int32_t value; bool byte; bool refused; };
    // Each row damages one value in an otherwise good image, so a refusal can only come from that
    // value. Rows marked as byte change a single byte, because a four-byte write among the packed
    // flags would also overwrite the neighbours.
    const c_ cases[] = {
        {"kind", 0, 2, false, true},       {"colour", 8, 4, false, true},     {"anim", 12, 401, false, true},
        {"x", 36, 5000, false, true},      {"step", 44, 2, false, true},      {"action", 56, 9, false, true},
        {"dir", 64, 2, false, true},       {"move", 92, -2, false, true},     {"flag", 110, 2, true, false},
        {"padding", 118, 1, true, true},  {"ability", 500, 1 << 30, false, true}, {"hp", 920, 1000, false, true},
        {"max_hp", 928, 0, false, true},   {"guard", 956, 5, false, true},    {"strength", 936, -1, false, true},
    };
    for (const c_& t : cases) {
        SCOPED_TRACE(t.what);
        // A fresh copy for each row, so that damage does not add up.
        std::vector<uint8_t> b = w.bytes;
        if (t.byte) {
            b[t.at] = static_cast<uint8_t>(t.value);
        } else {
            // The reverse of i32_at, lowest byte first. The cast to unsigned makes the shifts well
            // defined for negative values: -2 becomes FE FF FF FF.
            for (int i = 0; i < 4; ++i) b[t.at + i] = static_cast<uint8_t>(static_cast<uint32_t>(t.value) >> (8 * i));
        }
        chara out = sample_chara();
        // Differs from the 120 in the image, so a decoder that stored hp before it refused would
        // be seen below.
        out.hp = 7;
        EXPECT_EQ(!chara_decode_bytes(b.data(), b.size(), out), t.refused);
        if (t.refused) {
            EXPECT_EQ(out.hp, 7);
            byte_reader rd(b.data(), b.size());
            // Starts as null so that the check below proves the decoder supplied a reason.
            const char* why = nullptr;
            EXPECT_FALSE(chara_decode(rd, out, &why));
            EXPECT_NE(why, nullptr);
        }
    }
    chara out{};
    // One byte short, then no data at all with a correct size; both must be refused.
    EXPECT_FALSE(chara_decode_bytes(w.bytes.data(), w.bytes.size() - 1, out));
    EXPECT_FALSE(chara_decode_bytes(nullptr, chara_image_size, out));
    // Through a reader: a short tail marks the reader short.
    byte_reader r(w.bytes.data(), 500);
    EXPECT_FALSE(chara_decode(r, out));
    EXPECT_FALSE(r.ok());
}

TEST(PlayerExtImage, RoundTripAndLayout) {
    player_ext* p = sample_player_ext();
    byte_writer w;
    player_ext_encode(*p, w);
    ASSERT_EQ(w.size(), player_ext_image_size);
    const std::vector<uint8_t>& b = w.bytes;
    // Counts in four-byte slots, not bytes: slot 801 is byte 3204. The four ability tables start
    // at slots 1, 201, 401 and 601, after the character type in slot 0.
    auto slot = [&](int n) { return i32_at(b, 4 * static_cast<size_t>(n)); };
    EXPECT_EQ(slot(0), 3);
    EXPECT_EQ(slot(1 + 7), 7 % 4);
    EXPECT_EQ(slot(201 + 7), 7 % 3);
    EXPECT_EQ(slot(401 + 14), 14);
    EXPECT_EQ(slot(601 + 132), 2);
    EXPECT_EQ(slot(801), 123456);
    EXPECT_EQ(slot(802), 98765);
    EXPECT_EQ(slot(803), 4321);
    EXPECT_EQ(slot(804), 4000);
    EXPECT_EQ(slot(805), 0);
    EXPECT_EQ(slot(806), 12);
    EXPECT_EQ(slot(807), 5);
    EXPECT_EQ(slot(808), 3);
    EXPECT_EQ(slot(809), 1);
    EXPECT_EQ(slot(810), 0);  // kill list pointer
    EXPECT_EQ(slot(811), 64);
    double frac;
    // The double fills two slots, low half first. Each half goes through uint32_t before it is
    // widened, or a negative low half would spread its sign over the upper 32 bits. The high half
    // here is 0xBFD80000, which is negative as an int32_t.
    uint64_t bits = static_cast<uint32_t>(slot(812)) | (static_cast<uint64_t>(static_cast<uint32_t>(slot(813))) << 32);
    std::memcpy(&frac, &bits, sizeof frac);
    EXPECT_EQ(frac, -0.375);
    EXPECT_EQ(slot(814), 4);
    EXPECT_EQ(slot(815), 3);
    EXPECT_EQ(slot(816 + 6), 6);
    EXPECT_EQ(slot(823), 6);
    EXPECT_EQ(slot(825), 2);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(slot(826 + k), 0);  // arrow stack pointers
    EXPECT_EQ(slot(832), 1);
    EXPECT_EQ(slot(833), -9);
    EXPECT_EQ(slot(835), 89);
    EXPECT_EQ(slot(836), dstate_loaded);
    EXPECT_EQ(slot(838), -1);
    // Slots 839 and 845 each hold two one-byte flags, so they are read as bytes instead of through
    // slot().
    EXPECT_EQ(b[4 * 839], 1);
    EXPECT_EQ(b[4 * 839 + 1], 0);
    EXPECT_EQ(slot(840), -2);
    EXPECT_EQ(slot(844), 2);
    EXPECT_EQ(b[4 * 845], 0);
    EXPECT_EQ(b[4 * 845 + 1], 1);
    EXPECT_EQ(slot(847), 1);
    EXPECT_EQ(slot(855), 0);

    player_ext* back = new player_ext{};
    ASSERT_TRUE(player_ext_decode_bytes(b.data(), b.size(), *back));
    EXPECT_EQ(back->kills, nullptr);
    for (floor_object* a : back->arrow_stack) EXPECT_EQ(a, nullptr);
    EXPECT_EQ(back->hunger_frac, -0.375);
    EXPECT_EQ(0, std::memcmp(back->base_ability, p->base_ability, sizeof p->base_ability));
    EXPECT_EQ(0, std::memcmp(back->barrier_status, p->barrier_status, sizeof p->barrier_status));
    byte_writer again;
    player_ext_encode(*back, again);
    // Covers the fields that are not compared one by one above.
    EXPECT_EQ(again.bytes, b);
    delete back;
    delete p;
}

TEST(PlayerExtImage, DamagedImagesAreRefused) {
    player_ext* p = sample_player_ext();
    byte_writer w;
    player_ext_encode(*p, w);
    // The cases work on the encoded bytes alone, so the sample is no longer needed.
    delete p;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One way to damage an image. refused defaults to true, so a row that says nothing more
    // expects a refusal.
    struct c { const char* what; std::function<void(std::vector<uint8_t>&)> damage; bool refused = true; };
    // Gives the false in the rows below a readable name: such an image must decode.
    constexpr bool taken = false;
    // Makes an edit that overwrites slot n. Both values are captured by copy, since the edit runs
    // after this call has returned. With 0x101 in slot 809 the flag byte and the padding byte
    // after it both become 1, and the padding is what gets refused.
    auto set_slot = [](int n, int32_t v) {
        return [n, v](std::vector<uint8_t>& b) {
            for (int i = 0; i < 4; ++i) b[4 * n + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        };
    };
    // Writes all eight bytes of the double from its raw bits, so NaN and infinity reach the
    // decoder unchanged.
    auto set_frac = [](double d) {
        return [d](std::vector<uint8_t>& b) {
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            for (int i = 0; i < 8; ++i) b[4 * 812 + i] = static_cast<uint8_t>(bits >> (8 * i));
        };
    };
    // Refused: indexes out of their tables (the character, the chain's
    // colour, a skill level past the six skills of an element, the cursors,
    // the mimic skill, the last room), no bag page to turn to, the hunger's
    // arithmetic, a state nobody hands on. Taken as they stand: what the
    // rules could come to or cannot hurt (gold, flag bytes, bags of any size).
    const c cases[] = {
        {"chara type", set_slot(0, 6)},        {"negative gold", set_slot(801, -1), taken},
        {"chain colour", set_slot(808, 4)},    {"chain flag", set_slot(809, 2), taken},
        {"flag padding", set_slot(809, 0x101)}, {"hunger NaN", set_frac(nan)},
        {"hunger infinite", set_frac(-inf)},   {"hunger huge", set_frac(-1e12)},
        {"no bag pages", set_slot(814, 0)},    {"seventeen bag pages", set_slot(814, 17), taken},
        {"skill level", set_slot(818, 7)},     {"negative skill level", set_slot(818, -1)},
        {"skill cursor", set_slot(823, 7)},    {"arrow cursor", set_slot(825, 6)},
        {"mimic skill", set_slot(835, 92)},    {"dungeon state", set_slot(836, 4)},
        {"last room past the rooms", set_slot(838, 12)}, {"last room below none", set_slot(838, -2)},
        {"ring slots", set_slot(815, 40), taken},
        {"limit flag", set_slot(850, 2), taken}, {"ability", set_slot(300, -2000000)},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.what);
        std::vector<uint8_t> b = w.bytes;
        t.damage(b);
        player_ext* out = new player_ext{};
        // Not the 123456 of the image, so a refused decode that had already stored gold would
        // show.
        out->gold = 55;
        EXPECT_EQ(!player_ext_decode_bytes(b.data(), b.size(), *out), t.refused);
        if (t.refused) { EXPECT_EQ(out->gold, 55); }
        delete out;
    }
}

TEST(MonsterExtImage, RoundTripAndLayout) {
    monster_ext m{};
    // The row pointer is stored as its index in the table, and decoding turns it back into the
    // address of the same row.
    m.def = &monster_def_table[147];
    m.killed_one = 1;
    m.items = reinterpret_cast<ptr_list*>(&m);
    m.caught = 3;
    m.gold_stolen = 1;
    m.drop_used = 0;
    m.split_gen = 2;
    m.ai_phase = -5;
    byte_writer w;
    monster_ext_encode(m, w);
    ASSERT_EQ(w.size(), monster_ext_image_size);
    const std::vector<uint8_t>& b = w.bytes;
    EXPECT_EQ(i32_at(b, 0), 147);  // the species id in the row slot
    EXPECT_EQ(i32_at(b, 4), 1);
    EXPECT_EQ(i32_at(b, 8), 0);  // carried items pointer
    EXPECT_EQ(i32_at(b, 12), 3);
    EXPECT_EQ(b[16], 1);
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ(i32_at(b, 20), 2);
    EXPECT_EQ(i32_at(b, 24), -5);
    EXPECT_EQ(i32_at(b, 28), 0);
    EXPECT_EQ(i32_at(b, 32), 0);

    monster_ext back{};
    ASSERT_TRUE(monster_ext_decode_bytes(b.data(), b.size(), back));
    EXPECT_EQ(back.def, &monster_def_table[147]);
    EXPECT_EQ(back.items, nullptr);
    EXPECT_EQ(back.caught, 3);
    EXPECT_EQ(back.ai_phase, -5);

    // The species indexes the table; flag bytes are taken as they stand.
    struct c { size_t at; int32_t v; bool refused; };
    // Offsets are in bytes and every write covers four. At 16 the value 2 gives 02 00 00 00:
    // gold_stolen becomes 2 while drop_used and the bytes after it stay 0, so the image is still
    // taken.
    for (c t : {c{0, 182, true}, {0, -1, true}, {4, 2, false}, {12, -1, true}, {16, 2, false}, {20, -1, true}}) {
        std::vector<uint8_t> d = b;
        for (int i = 0; i < 4; ++i) d[t.at + i] = static_cast<uint8_t>(static_cast<uint32_t>(t.v) >> (8 * i));
        monster_ext out{};
        out.caught = 9;
        EXPECT_EQ(!monster_ext_decode_bytes(d.data(), d.size(), out), t.refused) << t.at;
        if (t.refused) { EXPECT_EQ(out.caught, 9); }
    }
    // Cuts the last byte off the slot at 32, which ends at byte 35.
    EXPECT_FALSE(monster_ext_decode_bytes(b.data(), 35, back));
}

TEST(CharaImage, CreatedCharactersSurviveTheirImages) {
    // Every species straight from creation encodes to an image that decodes.
    for (int s = 0; s < monster_kind_count; ++s) {
        chara* m = monster_new(s);
        byte_writer w;
        chara_encode(*m, w);
        // Both images go into one buffer back to back, so the reader below must take them in the
        // same order.
        monster_ext_encode(*chara_mext(m), w);
        byte_reader r(w.bytes);
        chara c{};
        monster_ext e{};
        // Not fatal, so that m is still freed and the remaining species are still tried.
        EXPECT_TRUE(chara_decode(r, c)) << s;
        EXPECT_TRUE(monster_ext_decode(r, e)) << s;
        // Nothing left over means that each decoder consumed exactly what its encoder wrote.
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_EQ(e.def, chara_mext(m)->def);
        chara_free(m);
    }
}
