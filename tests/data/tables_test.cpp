// The compiled-in world tables against the game's own statements about them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "data/trap_def.h"

namespace {

// Collects the ids in slot order and drops the slots holding ab_none, so gaps close up and an
// index in the result need not be the slot number. The kind indexes the table unchecked; callers
// must pass a valid row.
std::vector<int> innate_ids(int kind) {
    std::vector<int> v;
    for (int id : monster_def_table[kind].innate) {
        if (id != ab_none) v.push_back(id);
    }
    return v;
}

// Turns a level into yes or no. The level can be more than 1: monster 118 has ab_ds_on_death at
// 10, so code that needs the strength must ask for the level itself.
bool has_innate(int kind, int ab) { return monster_innate_level(kind, ab) > 0; }

}  // namespace

// Each row's id must be its own index, because the tests here, like any lookup by id, index the
// tables directly. A row inserted in the middle shifts all later ids and fails from that row on.
TEST(TableRows, CountsAndIdsEqualRowNumbers) {
    for (int i = 0; i < monster_kind_count; ++i) EXPECT_EQ(monster_def_table[i].id, i);
    for (int i = 0; i < item_kind_count; ++i) EXPECT_EQ(item_def_table[i].id, i);
    for (int i = 0; i < ability_row_count; ++i) EXPECT_EQ(ability_def_table[i].id, i);
    for (int i = 0; i < trap_count; ++i) EXPECT_EQ(trap_def_table[i].id, i);
    for (int i = 0; i < job_count; ++i) EXPECT_EQ(job_def_table[i].id, i);
    // The loops above run up to the counts themselves and would pass for a table of any length.
    // These literals are what notices a row added or lost.
    EXPECT_EQ(monster_kind_count, 182);
    EXPECT_EQ(item_kind_count, 215);
    EXPECT_EQ(ability_row_count, 165);
}

TEST(TableRows, CheckersRejectWhatNoRowHolds) {
    struct c { int v; bool monster, item, ability, field, trap, job; };
    // The values sit on both sides of each table's end: 9 is the last trap and 10 is none, 58 is
    // the last job, 181 the last monster, 214 the last item. Value 164 is where the two ability
    // checks part: it may stand in an ability field as the terminator, but it is not an ability.
    const c cases[] = {
        {-1, false, false, false, false, false, false}, {0, true, true, true, true, true, true},
        {9, true, true, true, true, true, true},        {10, true, true, true, true, false, true},
        {58, true, true, true, true, false, true},      {59, true, true, true, true, false, false},
        {163, true, true, true, true, false, false},    {164, true, true, false, true, false, false},
        {165, true, true, false, false, false, false},  {181, true, true, false, false, false, false},
        {182, false, true, false, false, false, false}, {214, false, true, false, false, false, false},
        {215, false, false, false, false, false, false}, {1 << 30, false, false, false, false, false, false},
    };
    for (const c& t : cases) {
        SCOPED_TRACE(t.v);
        EXPECT_EQ(monster_kind_valid(t.v), t.monster);
        EXPECT_EQ(item_kind_valid(t.v), t.item);
        EXPECT_EQ(ability_id_valid(t.v), t.ability);
        EXPECT_EQ(ability_field_valid(t.v), t.field);
        EXPECT_EQ(trap_id_valid(t.v), t.trap);
        EXPECT_EQ(job_id_valid(t.v), t.job);
    }
    // A bad id yields the terminator's row instead of reading outside the table, both below 0 and
    // past the end. Id 42 shows that a good id is not caught by the same fallback.
    EXPECT_EQ(ability_row(-5).id, ab_none);
    EXPECT_EQ(ability_row(999).id, ab_none);
    EXPECT_EQ(ability_row(42).id, 42);
}

// Limits other than 1 are listed by value. The five groups name 67 abilities, which leaves 98 of
// the 165 rows to the default limit of 1.
TEST(AbilityTable, StackLimitsById) {
    struct c { std::vector<int> ids; int limit; };
    const c cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 85, 86, 87, 155, 160}, 9},
        {{10, 11, 23, 27, 28, 39, 97}, 5},
        {{12, 15, 18, 19, 20, 22, 24, 25, 29, 32, 35, 36, 38, 46, 48, 49, 50, 51, 52, 74, 75, 76, 77, 78,
          79, 88, 100, 101, 146},
         3},
        {{13, 14, 16, 17, 30, 31, 33, 34, 67, 68, 69, 70, 71, 72, 73}, 2},
        {{164}, 0},
    };
    // Remembers which ids a case has covered, so the second loop can hold all the others to the
    // default. When an ability gets another limit, its id has to be added to a group above or it
    // fails there.
    std::set<int> listed;
    for (const c& t : cases) {
        for (int id : t.ids) {
            EXPECT_EQ(ability_def_table[id].max_stack, t.limit) << "ability " << id;
            listed.insert(id);
        }
    }
    for (int id = 0; id < ability_row_count; ++id) {
        if (!listed.count(id)) { EXPECT_EQ(ability_def_table[id].max_stack, 1) << "ability " << id; }
    }
}

TEST(AbilityTable, TagsTextsAndTerminator) {
    struct c { int id; const char* tag; };
    const c cases[] = {
        {ab_strength_up, "力＋"}, {ab_max_hp_up, "HP＋"},  {ab_hit_poison, "追毒"}, {ab_cursed, "呪"},
        {ab_split, "分裂"},       {ab_doll_body, "ドル"},  {ab_charm, "魅了"},     {ab_mp_barrier, "MPバ"},
        {ab_four_gods, "四神"},   {ab_ds_on_death, "ダク"}, {ab_all_earth_light, "ATバ"}, {ab_all_fire_dark, "MGバ"},
    };
    for (const c& t : cases) EXPECT_STREQ(ability_def_table[t.id].tag, t.tag) << t.id;
    // The terminator has a visible-width blank as its tag, not an empty string, so code looking
    // for the end must compare the id and not test for an empty tag.
    EXPECT_STREQ(ability_def_table[ab_none].tag, "　　");
    EXPECT_STREQ(ability_def_table[ab_none].text, "終端");
    // Stops short of ab_none, whose texts are checked above. Lengths are in bytes, not characters:
    // in UTF-8 a tag such as 力＋ takes 3 bytes a character, 6 in all, and 7 is the most that leaves
    // room for the closing zero.
    for (int id = 0; id < ab_none; ++id) {
        EXPECT_GT(std::strlen(ability_def_table[id].tag), 0u) << id;
        EXPECT_GT(std::strlen(ability_def_table[id].text), 0u) << id;
        EXPECT_LT(std::strlen(ability_def_table[id].tag), 8u) << id;  // fits the stored char[8]
        EXPECT_LT(std::strlen(ability_def_table[id].text), 256u) << id;
    }
}

// Walks each family from its lowest member along next_kind and checks the links, ranks and growth
// on the way. Starting points are the rows without a prev_kind; the other members are reached
// through the walk.
TEST(MonsterTable, FamiliesChainUpwardAndGrowRankByRank) {
    std::set<int> seen;
    int families = 0;
    for (int id = 1; id <= 111; ++id) {
        const monster_def& m = monster_def_table[id];
        if (m.prev_kind != monster_none) continue;
        ++families;
        int len = 0;
        int k = id;
        // Trails one step behind k, so each row's back link can be compared with the row the walk
        // really came from. At the head it is monster_none, which is also what the head's
        // prev_kind must hold.
        int prev = monster_none;
        while (k != monster_none) {
            // Must come before the row is read: a next_kind outside the table ends the test here
            // instead of indexing past its end.
            ASSERT_TRUE(monster_kind_valid(k));
            const monster_def& r = monster_def_table[k];
            EXPECT_EQ(r.prev_kind, prev) << k;
            // Rank counts from 0 at the head, so a family of three has ranks 0, 1 and 2.
            EXPECT_EQ(r.rank, len) << k;
            if (prev != monster_none) {
                const monster_def& lo = monster_def_table[prev];
                EXPECT_GT(r.max_hp, lo.max_hp) << k;
                // Strength and magic are compared as a sum. One of them may fall from one rank to
                // the next as long as the other rises by more; HP and experience have to rise on
                // their own.
                EXPECT_GT(r.strength + r.magic, lo.strength + lo.magic) << k;
                EXPECT_GT(r.exp, lo.exp) << k;
            }
            // insert reports false for a kind already met, which means two chains run into the
            // same species.
            EXPECT_TRUE(seen.insert(k).second) << k;
            prev = k;
            k = r.next_kind;
            ++len;
        }
        EXPECT_GE(len, 3) << "family from " << id;
        EXPECT_LE(len, 7) << "family from " << id;
    }
    // Also catches a species no walk reaches, such as one whose prev_kind is set although no other
    // row leads to it.
    EXPECT_EQ(seen.size(), 111u);  // 1..111, every species in exactly one family
    EXPECT_EQ(families, 33);
    // The remaining rows, 0 and 112 to 181, must have no links at all, so a family cannot run on
    // into the unique or story monsters.
    for (int id = 0; id < monster_kind_count; ++id) {
        if (id >= 1 && id <= 111) continue;
        EXPECT_EQ(monster_def_table[id].next_kind, monster_none) << id;
        EXPECT_EQ(monster_def_table[id].prev_kind, monster_none) << id;
    }
}

TEST(MonsterTable, TellingRows) {
    const monster_def* t = monster_def_table;
    EXPECT_STREQ(t[0].name, "ドール");
    EXPECT_EQ(t[0].max_hp, 1);
    // The vectors are compared in order, so rearranging a row's innate slots fails here even when
    // the set of abilities stays the same.
    EXPECT_EQ(innate_ids(0), (std::vector<int>{119, 78, 79, 74, 75, 76, 77, 80, 81, 140, 110}));
    EXPECT_EQ(t[0].behaviour, 7);
    EXPECT_EQ(t[0].behaviour_charmed, 7);
    EXPECT_EQ(t[0].exp, 1);

    EXPECT_STREQ(t[112].name, "ダークストーカー");
    EXPECT_EQ(t[112].max_hp, 5);
    EXPECT_EQ(t[112].guard_phys, 4);
    EXPECT_EQ(t[112].guard_magic, 4);
    EXPECT_EQ(t[112].guard_missile, 4);
    EXPECT_EQ(innate_ids(112), (std::vector<int>{116}));
    EXPECT_EQ(t[112].special_pct, 100);
    EXPECT_EQ(t[112].special_skill, 69);
    EXPECT_EQ(t[112].drop_kind, drop_none);
    EXPECT_EQ(t[112].behaviour, 20);

    for (int id : {113, 114}) {
        EXPECT_EQ(t[id].max_hp, 999) << id;
        EXPECT_EQ(t[id].guard_phys, 4) << id;
        EXPECT_EQ(t[id].guard_magic, 4) << id;
        EXPECT_EQ(t[id].guard_missile, 4) << id;
        EXPECT_EQ(t[id].behaviour, 7) << id;
    }

    std::set<int> db;
    // Unique monsters share a rank value of their own, drop nothing and carry a positive
    // db_number, unlike the range that follows, where db_number is 0.
    for (int id = 115; id <= 142; ++id) {
        EXPECT_EQ(t[id].rank, rank_unique) << id;
        EXPECT_GE(t[id].exp, 10000) << id;
        EXPECT_LE(t[id].exp, 250000) << id;
        EXPECT_EQ(t[id].drop_kind, drop_none) << id;
        EXPECT_GT(t[id].db_number, 0) << id;
    }
    for (int id = 143; id <= 173; ++id) {
        EXPECT_EQ(t[id].db_number, 0) << id;
        // One row in this range is no story monster: it has rank 0 and gives no experience, so it
        // is checked apart and skips the bounds below.
        if (id == mon_raz_item) {
            EXPECT_EQ(t[id].rank, 0);
            EXPECT_EQ(t[id].exp, 0);
            continue;
        }
        EXPECT_EQ(t[id].rank, rank_story) << id;
        EXPECT_GE(t[id].exp, 3000) << id;
        EXPECT_LE(t[id].exp, 350000) << id;
    }
    struct boss { int id, row; };
    // Two bosses may share a behaviour row, as 147 and 150 share 26. Spelling out the type on the
    // first element lets the others be plain braces.
    for (boss b : {boss{147, 26}, {150, 26}, {153, 31}, {160, 27}, {162, 28}, {163, 28}, {168, 29}, {171, 30}}) {
        EXPECT_EQ(t[b.id].behaviour, b.row) << b.id;
    }
    EXPECT_EQ(t[174].behaviour, 24);
    EXPECT_EQ(t[175].behaviour, 25);
    EXPECT_EQ(t[174].exp, 1);
    EXPECT_EQ(t[175].exp, 1);
    for (int id = 176; id <= 181; ++id) {
        std::vector<int> in = innate_ids(id);
        // Guards the next line, which takes four elements from the front and would run past the
        // end of a shorter list.
        ASSERT_GE(in.size(), 4u);
        // Checks just the first four abilities and their order; a companion row may hold further
        // ones after them.
        EXPECT_EQ(std::vector<int>(in.begin(), in.begin() + 4), (std::vector<int>{125, 81, 78, 110})) << id;
        EXPECT_EQ(t[id].exp, 1) << id;
        EXPECT_EQ(t[id].strength, 1) << id;
        EXPECT_EQ(t[id].dexterity, 1) << id;
        EXPECT_EQ(t[id].magic, 1) << id;
    }
    for (int id : {1, 2, 3, 4, 115, 116}) EXPECT_TRUE(has_innate(id, ab_split)) << id;
    for (int id : {47, 48, 49}) EXPECT_TRUE(has_innate(id, ab_ds_on_death)) << id;
    // Asks for the exact level, where the checks above need no more than its presence.
    EXPECT_EQ(monster_innate_level(118, ab_ds_on_death), 10);

    struct mouth { int id, n; };
    // catch_max rises with rank in the family of 20 to 22, from 2 to 4, and is 10 for the unique
    // monster 119. Rows 1 and 23 show that 0 is the value for monsters without it.
    for (mouth m : {mouth{20, 2}, {21, 3}, {22, 4}, {119, 10}, {1, 0}, {23, 0}}) EXPECT_EQ(t[m.id].catch_max, m.n) << m.id;
}

TEST(MonsterTable, NamesAsGiven) {
    struct c { int id; const char* name; };
    const c cases[] = {
        {1, "スライム"}, {11, "メイジＬＶ１２"}, {29, "バーサーカＬＶ９０"}, {68, "ケルベロス"},
        {111, "ギガティラノ"}, {119, "じゅっくち"}, {142, "ダークプリンセス"}, {161, "ラズ"},
        {163, "ラズアイテム用"}, {173, "メイジＬＶ２５６"}, {175, "店主妹"}, {181, "イーサ"},
    };
    // Compared byte for byte, so the full-width letters and digits in names such as メイジＬＶ１２ must
    // not be typed as ASCII.
    for (const c& x : cases) EXPECT_STREQ(monster_def_table[x.id].name, x.name) << x.id;
}

TEST(MonsterTable, BehaviourRowsOfTheBehaviourTable) {
    // Each case pairs a normal behaviour row with the one used while charmed. The second does not
    // follow from the first: monsters 14 and 16 both have row 5, but 33 and 32 when charmed.
    struct c { std::vector<int> ids; int row, charmed; };
    const c cases[] = {
        {{23, 24, 29}, 1, 32},
        {{1, 4, 30, 44, 59, 62, 76, 105, 115, 140, 170}, 2, 32},
        {{11, 13, 15, 36, 43, 61, 73, 75, 125, 134, 138, 139}, 4, 33},
        {{122, 144, 151, 152, 154, 158, 161}, 4, 32},
        {{14}, 5, 33},
        {{16}, 5, 32},
        {{136}, 5, 33},
        {{133, 135, 146, 173}, 5, 32},
        {{91, 93, 124}, 6, 32},
        {{0, 113, 114}, 7, 7},
        {{5, 7}, 8, 32},
        {{56, 58}, 9, 32},
        {{17}, 10, 32}, {{19}, 11, 32}, {{18}, 12, 32},
        {{85, 87}, 13, 37},
        {{20, 22}, 14, 32},
        {{79, 81, 143, 145}, 15, 32},
        {{106, 107}, 16, 32}, {{108}, 17, 32}, {{109, 111}, 18, 32},
        {{120}, 21, 32}, {{121, 132, 142}, 22, 32},
        {{8, 10, 33, 35}, 23, 34},
        {{178, 180}, 32, 32}, {{176, 177, 179}, 33, 33}, {{181}, 37, 37},
    };
    for (const c& t : cases) {
        for (int id : t.ids) {
            EXPECT_EQ(monster_def_table[id].behaviour, t.row) << id;
            EXPECT_EQ(monster_def_table[id].behaviour_charmed, t.charmed) << id;
        }
    }
}

// Bounds for the whole table, to catch a slipped column or a mistyped number in rows the other
// tests don't name.
TEST(MonsterTable, EveryRowWithinItsFieldRanges) {
    std::set<int> db_numbers;
    for (int id = 0; id < monster_kind_count; ++id) {
        SCOPED_TRACE(id);
        const monster_def& m = monster_def_table[id];
        // HP starts at 1, while the other stats in the loop below may be 0.
        EXPECT_GE(m.max_hp, 1);
        EXPECT_LE(m.max_hp, 999);
        for (int v : {m.max_mp, m.strength, m.magic, m.dexterity}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 999);
        }
        for (int g : {m.guard_phys, m.guard_magic, m.guard_missile}) {
            EXPECT_GE(g, 0);
            EXPECT_LE(g, 4);
        }
        // Uses the field check, not the id check, since an unused innate slot holds the
        // terminator, which is no ability id.
        for (int a : m.innate) EXPECT_TRUE(ability_field_valid(a));
        // The drop is either a real item row or one of two markers outside the normal meaning;
        // code must test for the markers before it looks up an item.
        EXPECT_TRUE(item_kind_valid(m.drop_kind) || m.drop_kind == drop_none || m.drop_kind == drop_random);
        // The test for item_none comes first so that the item table is not indexed with it.
        EXPECT_TRUE(m.meat_kind == item_none || item_def_table[m.meat_kind].category == cat_meat);
        EXPECT_GE(m.drop_pct, 0);
        EXPECT_LE(m.drop_pct, 100);
        EXPECT_GE(m.special_pct, 0);
        EXPECT_LE(m.special_pct, 100);
        EXPECT_GE(m.special_skill, 0);
        EXPECT_LT(m.special_skill, 92);
        EXPECT_GE(m.behaviour, 0);
        // 37 is the highest behaviour row, the one monster 181 has.
        EXPECT_LT(m.behaviour, 38);
        EXPECT_GE(m.icon_height, 0);
        EXPECT_LE(m.icon_height, 42);
        // These three are changed while the game runs and must be 0 in the table as compiled. The
        // test that sets them restores them itself, so this one does not depend on the order of
        // tests.
        EXPECT_EQ(m.unique_done + m.skills_sealed + m.abilities_sealed, 0);
        EXPECT_GT(std::strlen(m.description), 0u);
        EXPECT_LT(std::strlen(m.description), 256u);
        // Sprite rows: the player characters' walking rows or the monster
        // ranges (the rows of each colour: tests/view/monster_looks_test.cpp).
        bool player_rows = m.anim >= 0 && m.anim < 216;
        // The hole from 320 to 348 is deliberate in the bounds: the trap rows, 334 to 343, lie in
        // it, and a monster pointing there would be drawn as a trap.
        bool monster_rows = (m.anim >= 216 && m.anim <= 319) || (m.anim >= 349 && m.anim <= 400);
        EXPECT_TRUE(player_rows || monster_rows) << m.anim;
        // 0 means no number and may repeat; any other number must be the only one of its kind.
        if (m.db_number) { EXPECT_TRUE(db_numbers.insert(m.db_number).second); }
        EXPECT_LE(m.db_number, 140);
    }
    // 140 different numbers with none above 140 leave no gap from 1 to 140, as long as none is
    // negative.
    EXPECT_EQ(db_numbers.size(), 140u);
}

// Dirties a different flag in three rows far apart, so a reset that forgets a field or stops early
// shows up. The table is one shared, writable object, and leftovers would reach other tests.
TEST(MonsterTable, RuntimeBytesReset) {
    monster_def_table[5].unique_done = 1;
    monster_def_table[120].skills_sealed = 1;
    monster_def_table[181].abilities_sealed = 1;
    monster_def_reset_runtime();
    for (const monster_def& m : monster_def_table) EXPECT_EQ(m.unique_done + m.skills_sealed + m.abilities_sealed, 0);
}

// The ranges leave gaps in the numbering. Moving an item to another row can change its category,
// because item_category_of_row has to agree with the column stored in the row.
TEST(ItemTable, CategoriesByRowRanges) {
    struct c { int first, last, category; };
    const c cases[] = {
        {0, 25, cat_grass},   {30, 74, cat_staff},   {80, 105, cat_scroll},   {110, 116, cat_magic_stone},
        {120, 150, cat_ring}, {160, 165, cat_arrow}, {166, 169, cat_bread},   {171, 174, cat_mana},
        {176, 176, cat_coin}, {177, 182, cat_orb},   {183, 210, cat_meat},    {211, 214, cat_special},
    };
    int named = 0;
    for (const c& t : cases) {
        for (int id = t.first; id <= t.last; ++id) {
            EXPECT_EQ(item_def_table[id].category, t.category) << id;
            EXPECT_EQ(item_category_of_row(id), t.category) << id;
            EXPECT_GT(std::strlen(item_def_table[id].name), 0u) << id;
            EXPECT_GT(std::strlen(item_def_table[id].description), 0u) << id;
            ++named;
        }
    }
    // The ranges add up to 188 rows, so 27 of the 215 belong to the gaps between them.
    EXPECT_EQ(named, 188);
    for (int id : {26, 27, 28, 29, 75, 79, 106, 109, 117, 119, 151, 159, 170, 175}) {
        const item_def& d = item_def_table[id];
        // A gap row has the same category as the real items 211 to 214. The category alone cannot
        // tell an unused row; the empty name can.
        EXPECT_EQ(d.category, cat_special) << id;
        EXPECT_STREQ(d.name, "") << id;
        EXPECT_EQ(d.price, 0) << id;
        EXPECT_EQ(d.effect_class, nullptr) << id;
        for (uint8_t v : d.verb_ok) EXPECT_EQ(v, 0) << id;
    }
}

// Requires the exact set of verbs for a category, so one verb too many fails like a missing one.
// cat_special has no line here because its items differ from one another.
TEST(ItemTable, VerbsAreTheCategorys) {
    struct c { int category; std::vector<int> verbs; };
    const c cases[] = {
        {cat_staff, {verb_pick_up, verb_zap, verb_put, verb_throw, verb_name}},
        {cat_ring, {verb_pick_up, verb_equip, verb_remove, verb_put, verb_throw, verb_name, verb_details}},
        {cat_magic_stone, {verb_pick_up, verb_use, verb_put, verb_throw}},
        {cat_grass, {verb_pick_up, verb_drink, verb_put, verb_throw, verb_name}},
        {cat_scroll, {verb_pick_up, verb_read, verb_put, verb_throw, verb_name}},
        {cat_arrow, {verb_pick_up, verb_shoot, verb_put}},
        {cat_meat, {verb_pick_up, verb_eat, verb_put, verb_throw}},
        {cat_mana, {verb_pick_up, verb_eat, verb_put, verb_throw}},
        {cat_bread, {verb_pick_up, verb_eat, verb_put, verb_throw}},
        {cat_coin, {verb_pick_up, verb_put, verb_throw}},
        {cat_orb, {verb_pick_up, verb_put, verb_throw}},
    };
    for (const c& t : cases) {
        for (const item_def& d : item_def_table) {
            if (d.category != t.category) continue;
            for (int v = 0; v < verb_count; ++v) {
                // True when the verb is in the category's list; verb_ok must then hold exactly 1,
                // and 0 otherwise.
                bool want = std::find(t.verbs.begin(), t.verbs.end(), v) != t.verbs.end();
                EXPECT_EQ(d.verb_ok[v], want ? 1 : 0) << "item " << d.id << " verb " << v;
            }
        }
    }
    struct s { int id, verb; };
    for (s x : {s{211, verb_move_on}, {212, verb_move_on}, {213, verb_job}, {214, verb_companion}}) {
        // Special items offer one verb each and nothing else, not even picking up.
        for (int v = 0; v < verb_count; ++v) EXPECT_EQ(item_def_table[x.id].verb_ok[v], v == x.verb ? 1 : 0) << x.id;
    }
}

TEST(ItemTable, TellingColumns) {
    const item_def* t = item_def_table;
    // The third column is the name shown before identification. It is empty in the ring, arrow,
    // bread and orb rows below, and for magic stone 116 it equals the real name.
    struct c { int id; const char* name; const char* unid; int price; int own; };
    const c cases[] = {
        {0, "力低下の草", "透明な草", 500, ab_strength_down},
        {16, "状態回復の草", "肌色の草", 400, ab_inert_1},
        {25, "火炎の草", "群青色の草", 400, ab_fire_power},
        {30, "弱炎の杖", "樫の杖", 1000, ab_none},
        {63, "高価な杖", "赤い杖", 15000, ab_none},
        {97, "メッキの巻物", "鳥の絵の巻物", 3000, ab_none},
        {116, "虚無の魔石", "虚無の魔石", 30000, ab_cost_void},
        {120, "反撃の指輪", "", 5000, ab_counter_small},
        {150, "四神の指輪", "", 12000, ab_four_gods},
        {165, "火炎の矢", "", 500, ab_none},
        {168, "大きいパン", "", 1500, ab_drop_bread},
        {174, "腐ったマナ", "", 200, ab_drop_mana},
        {176, "コイン", "", 0, ab_drop_coin},
        {177, "希望の宝珠", "", 50000, ab_none},
        {209, "マイカロースト", "", 500, ab_drop_meat},
        {210, "スーパーロースト", "", 5000, ab_drop_meat},
        {214, "ラズ", "", 0, ab_none},
    };
    for (const c& x : cases) {
        SCOPED_TRACE(x.id);
        EXPECT_STREQ(t[x.id].name, x.name);
        EXPECT_STREQ(t[x.id].unid_name, x.unid);
        EXPECT_EQ(t[x.id].price, x.price);
        EXPECT_EQ(t[x.id].own_ability, x.own);
    }
    // Slot counts for rings 120 to 150 in row order, from 2 to 7. The first, 3, belongs to item
    // 120 and the last to item 150.
    const int ring_slots[] = {3, 6, 4, 4, 4, 4, 3, 7, 7, 4, 4, 7, 2, 6, 3, 5, 4, 5, 3, 3, 3, 3, 3, 7, 6, 5, 4, 3, 2, 4, 3};
    for (int i = 0; i < 31; ++i) EXPECT_EQ(t[120 + i].slot_count, ring_slots[i]) << 120 + i;
    for (const item_def& d : item_def_table) {
        if (d.category != cat_ring) { EXPECT_EQ(d.slot_count, 0) << d.id; }
        EXPECT_EQ(d.base_defence, 0) << d.id;
        if (d.category != cat_scroll) { EXPECT_EQ(d.target_mode, 3) << d.id; }
        // Item 97 is the exception: by category an ordinary scroll, yet left out of the list along
        // with the special items and coins.
        bool unlisted = d.category == cat_special || d.category == cat_coin || d.id == 97;
        EXPECT_EQ(d.listed, unlisted ? 0 : 1) << d.id;
    }
    // Among the 26 scrolls, these eleven have target_mode 1 and the rest 0. Mode 3 belongs to all
    // other categories, as the loop above checks.
    const int asks[] = {83, 85, 86, 87, 89, 90, 91, 96, 97, 98, 99};
    for (int id = 80; id <= 105; ++id) {
        bool ask = std::find(std::begin(asks), std::end(asks), id) != std::end(asks);
        EXPECT_EQ(t[id].target_mode, ask ? 1 : 0) << id;
    }
}

TEST(ItemTable, TaskClassesByName) {
    const item_def* t = item_def_table;
    // A null pointer means the item has no class for that use, as with the zap column of a herb.
    struct c { int id; const char* effect; const char* zap; const char* read_eff; const char* read_act; };
    const c cases[] = {
        {0, "tas_exe_eff_power_down", nullptr, nullptr, nullptr},
        {25, "tas_exe_eff_fire2", nullptr, nullptr, nullptr},
        {30, "tas_exe_eff_fire1", "tas_exe_act_fireball1", nullptr, nullptr},
        {33, "tas_exe_eff_bigfire", "tas_exe_act_firebarn", nullptr, nullptr},
        {34, "tas_exe_eff_thunder", "tas_exe_act_thunder", nullptr, nullptr},
        {35, "tas_exe_eff_recovery1", "tas_exe_act_spell", nullptr, nullptr},
        {52, "task_exe_eff_c_place", "tas_exe_act_spell", nullptr, nullptr},
        {65, "tas_exe_eff_kabehakai", "tas_exe_act_breakwallspell", nullptr, nullptr},
        {80, "tas_exe_eff_throwitem", nullptr, "tas_exe_eff_fire1", "tas_exe_act_roomatack"},
        {83, "tas_exe_eff_throwitem", nullptr, "task_exe_eff_sikibetu_object", nullptr},
        {95, "tas_exe_eff_throwitem", nullptr, "tas_exe_eff_objectbomb", "tas_exe_act_room_object"},
        {105, "tas_exe_eff_throwitem", nullptr, "tas_exe_eff_uniqcome_sc", "tas_exe_act_me"},
        {112, "tas_exe_eff_throwitem", nullptr, nullptr, nullptr},
        {163, "tas_exe_eff_pentration_arrow", nullptr, nullptr, nullptr},
        {165, "tas_exe_eff_throwitem", nullptr, nullptr, nullptr},
        {197, "tas_exe_eff_enemy_curese_object", nullptr, nullptr, nullptr},
        {210, "tas_exe_eff_superrost_recovery", nullptr, nullptr, nullptr},
        {213, "tas_exe_eff_throwitem", nullptr, nullptr, nullptr},
    };
    // Two nulls count as equal, a null and a string do not, and strcmp is reached only when both
    // are strings.
    auto same = [](const char* a, const char* b) { return (!a && !b) || (a && b && std::strcmp(a, b) == 0); };
    for (const c& x : cases) {
        SCOPED_TRACE(x.id);
        EXPECT_TRUE(same(t[x.id].effect_class, x.effect));
        EXPECT_TRUE(same(t[x.id].zap_action_class, x.zap));
        EXPECT_TRUE(same(t[x.id].read_effect_class, x.read_eff));
        EXPECT_TRUE(same(t[x.id].read_action_class, x.read_act));
    }
    for (const item_def& d : item_def_table) {
        if (d.category == cat_staff) { EXPECT_NE(d.zap_action_class, nullptr) << d.id; }
        // The read action is left out on purpose of this rule: scroll 83 has a read effect but no
        // read action, so code must cope with a null there.
        if (d.category == cat_scroll) { EXPECT_NE(d.read_effect_class, nullptr) << d.id; }
        // Unused rows have an empty name and a null effect class, hence the test on the first
        // character.
        if (d.name[0]) { EXPECT_NE(d.effect_class, nullptr) << d.id; }
    }
}

TEST(ItemTable, RuntimeColumnsReset) {
    // A reference into the shared table, not a copy, so the checks after the reset see what the
    // reset wrote.
    item_def& d = item_def_table[6];
    d.kind_known = 1;
    d.kind_named = 1;
    std::strcpy(d.given_name, "x");
    std::strcpy(d.unid_name, "shuffled");
    item_def_reset_runtime();
    EXPECT_EQ(d.kind_known, 0);
    EXPECT_EQ(d.kind_named, 0);
    EXPECT_STREQ(d.given_name, "");
    EXPECT_STREQ(d.unid_name, "青い草");
    // The original unidentified name is available apart from the column that play may overwrite.
    // An item without one and an id outside the table both give an empty string, not null.
    EXPECT_STREQ(item_unid_name_original(6), "青い草");
    EXPECT_STREQ(item_unid_name_original(120), "");
    EXPECT_STREQ(item_unid_name_original(-1), "");
}

TEST(TrapTable, WeightsAndPicks) {
    int sum = 0;
    for (const trap_def& t : trap_def_table) {
        sum += t.weight;
        // Trap pictures follow one another from 334, so trap 9 has 343; reordering the traps means
        // reordering the pictures.
        EXPECT_EQ(t.anim, 334 + t.id);
        EXPECT_STREQ(t.action_class, "tas_exe_act_trap");
    }
    EXPECT_EQ(sum, 790);
    // The stored total is the upper end of the draw and has to change together with any weight.
    // Otherwise the last traps come up too often or too rarely.
    EXPECT_EQ(sum, trap_weight_total);
    struct c { int draw, trap; };
    // Weights are summed in row order and draws count from 1: 1 to 80 picks trap 0, 81 to 180 trap
    // 1, and 731 to 760 trap 8, whose weight is therefore 30. Draws outside 1 to 790 fall to the
    // nearest end, 0 to trap 0 and 9999 to trap 9.
    for (c x : {c{1, 0}, {80, 0}, {81, 1}, {180, 1}, {181, 2}, {500, 5}, {600, 5}, {601, 6}, {690, 6},
                {730, 7}, {731, 8}, {760, 8}, {761, 9}, {790, 9}, {0, 0}, {9999, 9}}) {
        EXPECT_EQ(trap_pick_by_weight(x.draw), x.trap) << x.draw;
    }
    EXPECT_STREQ(trap_def_table[8].effect_class, "tas_exe_eff_otosiana");
    EXPECT_STREQ(trap_def_table[9].name, "装備外しの罠");
}

// Order matters as much as content in these lists: the same draw picks another ability once an
// entry moves, and the two ring lists are the same up to one inserted id.
TEST(Pools, LengthsOrderAndVersions) {
    auto vec = [](const int* p, int n) { return std::vector<int>(p, p + n); };
    std::vector<int> ring = vec(ring_ability_pool, ring_pool_len);
    std::vector<int> ring_old = vec(ring_ability_pool_old, ring_pool_old_len);
    std::vector<int> orb = vec(orb_ability_pool, orb_pool_len);
    std::vector<int> orb_old = vec(orb_ability_pool_old, orb_pool_old_len);
    EXPECT_EQ(ring.size(), 128u);
    EXPECT_EQ(ring_old.size(), 129u);
    EXPECT_EQ(orb.size(), 56u);
    EXPECT_EQ(orb_old.size(), 108u);

    // The older ring list is the current one with 43 right after 41.
    std::vector<int> expect_old = ring;
    auto at41 = std::find(expect_old.begin(), expect_old.end(), 41);
    // Without 41 in the list the iterator would be the end, and the insert one past it undefined.
    ASSERT_NE(at41, expect_old.end());
    expect_old.insert(at41 + 1, 43);
    EXPECT_EQ(ring_old, expect_old);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), 43), 0);

    struct c { const std::vector<int>* pool; std::vector<int> head; std::vector<int> tail; };
    const c cases[] = {
        {&ring, {0, 1, 2}, {156, 157, 22, 38, 161}},
        {&ring_old, {0, 1, 2}, {156, 157, 22, 38, 161}},
        {&orb, {24, 25, 26, 37, 40, 45, 46, 48}, {153, 156, 157, 161}},
        {&orb_old, {0, 1, 2, 3, 4, 10}, {156, 157, 22, 38, 161}},
    };
    for (const c& x : cases) {
        // Heads are compared from the front and tails backwards from the end, so neither needs the
        // pool's length. Each pool must be at least as long as the piece compared.
        EXPECT_TRUE(std::equal(x.head.begin(), x.head.end(), x.pool->begin()));
        EXPECT_TRUE(std::equal(x.tail.rbegin(), x.tail.rend(), x.pool->rbegin()));
        // A repeated id would double that ability's chance; the set drops repeats and so comes out
        // smaller.
        std::set<int> unique(x.pool->begin(), x.pool->end());
        EXPECT_EQ(unique.size(), x.pool->size());
        // The terminator fails this check, so a pool's length has to come from its constant and
        // not from a closing entry.
        for (int id : *x.pool) EXPECT_TRUE(ability_id_valid(id)) << id;
    }
    // These hold for the older ring list as well, since it differs from the current one by 43
    // alone.
    for (int absent : {42, 84, 101, 102}) {
        EXPECT_EQ(std::count(ring.begin(), ring.end(), absent), 0) << absent;
    }
}

TEST(Pools, BagCategoryOrder) {
    const int want[] = {cat_meat, cat_grass, cat_scroll, cat_staff, cat_bread, cat_mana,
                        cat_ring, cat_magic_stone, cat_orb, cat_special};
    // Reads ten entries of bag_category_order, which must have at least that many. Arrows and
    // coins are not among them.
    EXPECT_TRUE(std::equal(std::begin(want), std::end(want), bag_category_order));
}

TEST(JobTable, RowsAsGiven) {
    EXPECT_STREQ(job_def_table[0].name, "見習い戦士");
    EXPECT_STREQ(job_def_table[58].name, "ルーンマスター");
    // Growth can be negative, so the column must stay signed and a job can lower a stat.
    EXPECT_EQ(job_def_table[21].growth[1], -1);
    // The same ability may fill two slots of a job, and an unused slot holds ab_none.
    EXPECT_EQ(std::vector<int>(job_def_table[58].abilities, job_def_table[58].abilities + 4),
              (std::vector<int>{ab_fire_power, ab_fire_power, ab_ret_reveal, ab_none}));
    // The parentheses make seven elements of value 2; braces would make the two elements 7 and 2.
    EXPECT_EQ(std::vector<int>(job_def_table[47].skills, job_def_table[47].skills + 7), std::vector<int>(7, 2));
    // Keeps repeats, which a set would hide. Empty places on a page hold job_none and are skipped.
    std::multiset<int> placed;
    for (const auto& page : job_group_table) {
        for (int j : page) {
            if (j != job_none) placed.insert(j);
        }
    }
    EXPECT_EQ(placed.size(), 59u);
    // Together with the total of 59, this puts each job on exactly one page place: one missing and
    // one doubled would still add up to 59.
    for (int j = 0; j < job_count; ++j) EXPECT_EQ(placed.count(j), 1u) << j;
    EXPECT_EQ(chara_growth_table[5][1], 7);
    job_def_table[3].taken = 1;
    // Clears the mark set just above, so the shared job table is clean for whatever test runs
    // next.
    job_def_reset_runtime();
    EXPECT_EQ(job_def_table[3].taken, 0);
}
