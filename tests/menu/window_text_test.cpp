// What the windows write, byte for byte: the signed full-width numbers, the
// cut of a text that outgrows its field, and the composed texts of the
// menu's information box, the arrow list, the skills, the status and ability
// pages, the job lists, a ring's abilities, the naming list and the object
// information, each laid out by the game's own walker to show that it keeps
// to its window.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "data/ability_def.h"
#include "data/dungeon_def.h"
#include "data/item_def.h"
#include "data/job_def.h"
#include "data/monster_def.h"
#include "data/skill_def.h"
#include "data/trap_def.h"
#include "dungeon/floorgen/shop_setup.h"
#include "dungeon/world/chara.h"
#include "dungeon/world/floor_map.h"
#include "dungeon/world/floor_object.h"
#include "dungeon/world/run_tables.h"
#include "engine/fx.h"
#include "engine/run_state.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "screen/dialog_windows.h"
#include "screen/info_windows.h"
#include "screen/markup.h"
#include "screen/menu_window.h"
#include "screen/window_text.h"

namespace {

// The rows a text takes in a frame (start column, first row, right limit).
// (A break or a colour at the very end draws nothing; the walker may still
// count the row it would begin when the last row is full, so they are left
// out.)
int rows_of(const char* text, int col0, int row0, int end_col) {
    // The trailing break has to go before the colours: in a text ending "100@7?" the "?" is
    // dropped first, which leaves "@7" at the end for the loop below to remove. Only one break is
    // taken off, so a blank row before the end still counts.
    std::string t = text;
    if (!t.empty() && t.back() == '?') t.pop_back();
    while (t.size() >= 2 && t[t.size() - 2] == '@') t.resize(t.size() - 2);
    // The walker hands its result back through this variable; the last argument, a null pointer,
    // asks for nothing more.
    int rows = 0;
    markup_measure(col0, row0, end_col, 1000, t.c_str(), &rows, nullptr);
    return rows;
}
// The lines a composed text asks for, split at its breaks ("?").
std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = text; *p; ++p) {
        // A two-byte character's second byte can be "?" (0x3F): step over it.
        const unsigned char c = static_cast<unsigned char>(*p);
        // The test of p[1] keeps a lead byte at the very end of the text from pairing with the
        // terminator; without it the extra step would carry the loop past the end.
        if (c >= 0x80 && p[1]) {
            cur += p[0];
            cur += p[1];
            ++p;
            continue;
        }
        if (*p == '?') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    // What follows the last break counts only if it is not empty: "a?b" and "a?b?" both give two
    // lines.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Gives each test a new player and puts back the player pointer, the run state and the floor
// number afterwards. Nothing else is restored here: a test that changes play_time, a definition
// table, the rooms or the shop has to put it back itself, or the next test sees the change.
class WindowText : public ::testing::Test {
protected:
    void SetUp() override {
        // The old pointer must be kept before player_new's result replaces it. The run state is
        // copied whole, so a test may change any of its plain fields.
        saved = player;
        player = player_new();
        player_init(0);
        player_init_type();
        saved_run = current_run;
        saved_floor = floor_no;
    }
    void TearDown() override {
        // The test's own player is freed while the global still points to it; restoring the
        // pointer first would free the saved one instead.
        chara_free(player);
        player = saved;
        current_run = saved_run;
        floor_no = saved_floor;
    }
    // Looked up from the global player at each call, so it follows the player that SetUp
    // installed.
    player_ext* pe() const { return chara_pext(player); }
    chara* saved = nullptr;
    run_state saved_run;
    int saved_floor = 0;
};

TEST(FormatSignedFullwidth, SignDigitsAndPadding) {
    // At most two digits are kept, the lowest ones: 123 gives 23, and -105 gives 05 with its zero.
    // The pad adds one full-width space before a one-digit number only, so 5 and 12 take the same
    // width. INT_MIN, -2147483648, must still give 48, although its positive counterpart does not
    // fit an int.
    struct c {
        int value, pad;
        const char* text;
    } cases[] = {
        {0, 0, "±０"},        {0, 1, "　±０"},     {5, 1, "　＋５"},   {-3, 1, "　－３"},  {12, 1, "＋１２"},
        {-12, 0, "－１２"},   {9, 0, "＋９"},       {10, 1, "＋１０"},  {123, 0, "＋２３"}, {-105, 1, "－０５"},
        {INT_MIN, 0, "－４８"},
    };
    for (const c& k : cases) EXPECT_STREQ(format_signed_fullwidth(k.value, k.pad), k.text) << k.value << " pad " << k.pad;
}

TEST(WindowTextStore, CutsBeforeTheFirstCharacterThatDoesNotFit) {
    // The field size includes the terminator. With 6 bytes, five are left for text: two characters
    // take four, and the third would need bytes five and six, so it is left out whole.
    struct c {
        const char* text;
        size_t field;
        const char* kept;
    } cases[] = {
        {"あいう", 7, "あいう"},      // six bytes and the terminator
        {"あいう", 6, "あい"},        // the third would lose its second byte
        {"12あ", 4, "12"},
        {"ab@7cd", 5, "ab@7"},       // letters and markup go in pairs
        {"ab@7cd", 4, "ab"},
        {"1?2", 3, "1?"},
        {"x", 1, ""},
    };
    for (const c& k : cases) {
        char field[16];
        // Filled with a letter rather than zeros, so that a terminator the function failed to
        // write shows up as stray Z's in the comparison.
        std::memset(field, 'Z', sizeof field);
        window_text_store(field, k.field, k.text);
        EXPECT_STREQ(field, k.kept) << k.text << " in " << k.field;
    }
    // A lead byte right before the end of the text ends it there.
    char field[8];
    // 0x82 opens a two-byte character, but the next byte is the terminator. Copying the two as a
    // pair would take the terminator for text, so the half character is dropped and "1" remains.
    const char half[] = {'1', static_cast<char>(0x82), 0};
    window_text_store(field, sizeof field, half);
    EXPECT_STREQ(field, "1");
}

TEST_F(WindowText, TheMenuInformationBox) {
    current_run.dungeon_no = 0;
    floor_no = 7;
    // 3723000 ms are 3723 seconds: one hour (3600), two minutes (120) and three seconds. The start
    // time is set to the present moment so that the running session adds next to nothing to this.
    play_time = 3723000;
    current_run.start_time = plat::ticks_ms();
    char text[512];
    menu_info_text(text, sizeof text);
    std::string name = dungeon_def_table[0].name;
    // The sizes are unsigned, so a name longer than 17 bytes would make the padding length below
    // wrap round to a huge number.
    ASSERT_LT(name.size(), 17u);
    const std::string want = name + std::string(17 - name.size(), ' ') + "０７階?プレイ時間　  1：02：03";
    EXPECT_EQ(std::string(text), want);
    // Hours past what the stored count holds still show, up to 999.
    play_time = INT32_MAX;
    // INT32_MAX ms are 596 whole hours and a part; the session, begun ten hours ago, brings them
    // to 606. The sum no longer fits 32 signed bits, so it has to be formed in a wider or unsigned
    // type.
    current_run.start_time = plat::ticks_ms() - 3600u * 1000u * 10u;
    menu_info_text(text, sizeof text);
    EXPECT_NE(std::string(text).find("プレイ時間　606："), std::string::npos) << text;
    EXPECT_EQ(rows_of(text, 1, 7, 13), 2);
    // The fixture does not restore the play time.
    play_time = 0;
}

TEST_F(WindowText, ArrowCountsLineUp) {
    // The counts run from none to four digits, so that the padding between name and count has to
    // differ from line to line.
    const int counts[6] = {0, 5, 12, 1000, 9999, 123};
    for (int k = 0; k < 6; ++k) object_item(pe()->arrow_stack[k])->value = counts[k];
    char text[2048];
    arrow_window_text(text, sizeof text);
    const std::vector<std::string> rows = lines_of(text);
    ASSERT_EQ(rows.size(), 6u) << text;
    EXPECT_EQ(rows_of(text, 1, 3, 13), 6) << "no line wraps";
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const std::string& r = rows[k];
        // A kind the player has none of is still listed, in colour 0 instead of 6.
        EXPECT_EQ(r.substr(0, 2), counts[k] ? "@6" : "@0");
        EXPECT_EQ(r.size() - 2, 20u) << "every line is 20 bytes between its colour and its break: " << r;
        // The two extra bytes are the brackets: a count of 1000 ends the line with the six bytes
        // "(1000)". The names compared next come from item rows 160 to 165, in the order of the
        // stacks.
        EXPECT_EQ(r.substr(r.size() - std::to_string(counts[k]).size() - 2), "(" + std::to_string(counts[k]) + ")");
        EXPECT_EQ(r.compare(2, std::strlen(item_def_table[160 + k].name), item_def_table[160 + k].name), 0);
    }
    // Beyond four digits the count takes its bytes from the padding too.
    object_item(pe()->arrow_stack[0])->value = 123456;
    // Six digits and two brackets take 8 of the 20 bytes, which leaves 12 for the name and its
    // padding.
    arrow_window_text(text, sizeof text);
    EXPECT_EQ(lines_of(text)[0].size() - 2, 20u);
    EXPECT_EQ(rows_of(text, 1, 3, 13), 6);
}

TEST_F(WindowText, SkillsOfAnElementAndTheirCosts) {
    ui_menu_record r{};
    // Void at level 6: its last two skills cost 99 and 120.
    pe()->skill_level[elem_void] = 6;
    // 100 MP lies between the two highest costs, so one list shows both colours: 99 can be paid
    // and is written in 7, 120 cannot and is written in 1. A cost equal to the MP would still
    // count as payable.
    player->mp = 100;
    r.page = elem_void;
    skill_window_compose(&r);
    std::vector<std::string> rows = lines_of(r.text);
    ASSERT_EQ(rows.size(), 6u) << r.text;
    EXPECT_EQ(rows_of(r.text, 1, 3, 13), 6) << "no line wraps";
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int skill = element_skill_table[elem_void][i];
        const int cost = skill_mp_cost(skill, player);
        const std::string& row = rows[i];
        EXPECT_EQ(row.size(), 2u + 24u) << "colour and 24 bytes: " << row;
        EXPECT_EQ(row.substr(0, 2), player->mp < cost ? "@1" : "@7");
        // The row's width is fixed, so a third digit moves the colon one byte to the left: 19 + 2
        // + 3 and 20 + 2 + 2 both make 24.
        const size_t field = cost >= 100 ? 19 : 20;
        EXPECT_EQ(row.compare(2 + field, 2, "："), 0) << row;
        char tail[16];
        std::snprintf(tail, sizeof tail, cost < 10 ? " %1d" : (cost < 100 ? "%2d" : "%3d"), cost);
        EXPECT_EQ(row.substr(2 + field + 2), tail);
    }
    EXPECT_EQ(std::string(r.title), "火風水土光闇無　　スキルレベル６");
    // The levels that count: raised by the all-skill abilities, kept to the
    // six skills of a row.
    struct c {
        // An ability of -1 means none. Each all-skill ability lifts only its own elements: fire 1
        // and dark 0 reach six rows with the first, while wind stays at 2. Level 9 is cut to 6 and
        // level -2 is raised to 0.
        int element, level, ability, rows;
    } cases[] = {
        {elem_fire, 1, -1, 1},           {elem_fire, 1, ab_all_fire_dark, 6},  {elem_dark, 0, ab_all_fire_dark, 6},
        {elem_earth, 2, ab_all_earth_light, 6}, {elem_wind, 2, ab_all_fire_dark, 2}, {elem_water, 9, -1, 6},
        {elem_light, -2, -1, 0},
    };
    for (const c& k : cases) {
        SCOPED_TRACE(testing::Message() << "element " << k.element << " level " << k.level);
        pe()->skill_level[k.element] = k.level;
        if (k.ability >= 0) player->ability[k.ability] = 1;
        r.page = k.element;
        skill_window_compose(&r);
        EXPECT_EQ(static_cast<int>(lines_of(r.text).size()), k.rows);
        // The title shows the level after the limits, not the stored one: 9 is written as 6 and -2
        // as 0.
        EXPECT_EQ(std::string(r.title).substr(std::strlen("火風水土光闇無　　スキルレベル")), digit_fullwidth(k.rows));
        if (k.ability >= 0) player->ability[k.ability] = 0;
    }
}

TEST_F(WindowText, ThePlayersStatusPage) {
    ui_menu_record r{};
    r.character = player;
    player->hp = 95, player->max_hp = 120, player->mp = 7, player->max_mp = 140;
    player->strength = 90, player->dexterity = 85, player->magic = 100;
    pe()->exp = 12345;
    pe()->satiety = 64;
    pe()->gold = 700;
    pe()->chain = 3;
    pe()->chain_colour = colour_red;
    // Seven elements get -2 to 4, so a minus, a zero and a plus all occur; the last one is then
    // raised to 12 to bring in a two-digit level.
    for (int e = 0; e < element_count; ++e) pe()->skill_level[e] = e - 2;
    pe()->skill_level[elem_void] = 12;
    chara_info_compose(&r);
    const std::string name = chara_name(player);
    // The elements are laid out in two rows that do not follow their numbering. The factor after
    // the chain agrees with the square root of its length: 1.73 for 3 here, 3.46 for 12 further
    // down.
    const std::string want = name + "?" +
                             "ＨＰ  95/120　腕力　　  90?"
                             "ＭＰ   7/140　器用さ　  85?"
                             "EXP    12345　魔力　　 100@7?"
                             "満腹度  64％　Gold     700?"
                             "@7 現在@1赤@7で３連鎖中(1.73倍) ?"
                             "　火－２　風－１　光＋２　無＋１２?"
                             "　水±０　土＋１　闇＋３";
    EXPECT_EQ(std::string(r.text), want);
    // The page keeps to its window: eight rows in the wide one, every row
    // as the text breaks it (the element rows are 32 half columns).
    EXPECT_EQ(lines_of(r.text).size(), 8u);
    EXPECT_EQ(rows_of(r.text, 1, 2, 18), 8) << "no line wraps";
    // A chain of 12 in half-width digits; no chain, no colour: a blank row.
    pe()->chain = 12;
    chara_info_compose(&r);
    EXPECT_NE(std::string(r.text).find("@7で12連鎖中(3.46倍)"), std::string::npos);
    // The chain is still 12: the colour alone decides whether the text is shown. The row itself
    // stays, so the rows below do not move up.
    pe()->chain_colour = colour_none;
    chara_info_compose(&r);
    EXPECT_EQ(std::string(r.text).find("連鎖中"), std::string::npos);
    EXPECT_EQ(rows_of(r.text, 1, 2, 18), 8);
}

TEST_F(WindowText, AMonstersStatusPage) {
    chara* m = monster_new(1);
    const monster_def* def = chara_species(m);
    ASSERT_NE(def, nullptr);
    ui_menu_record r{};
    r.character = m;
    // The ability is set on the player, who is looking, and not on the monster being looked at.
    player->ability[ab_inspect_monster] = 0;
    chara_info_compose(&r);
    EXPECT_EQ(std::string(r.text), std::string(chara_name(m)) + "?" + def->description) << "name and description only";
    player->ability[ab_inspect_monster] = 1;
    chara_info_compose(&r);
    const std::string t = r.text;
    char guards[128];
    // The table counts the guard levels from 0 and the page from 1.
    std::snprintf(guards, sizeof guards, " 防御LV　物:%d　魔:%d　飛:%d?", def->guard_phys + 1, def->guard_magic + 1,
                  def->guard_missile + 1);
    EXPECT_NE(t.find(guards), std::string::npos) << t;
    // The description starts a row of its own, and the page fits the narrow
    // window's eight rows.
    const size_t at = t.find(def->description);
    // Stops the test here if the description is missing, since the next check reads the character
    // just before it.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(t[at - 1], '?');
    EXPECT_LE(rows_of(r.text, 3, 2, 16), 8);
    // Experience: two thirds for a den owner beyond floor 50.
    char exp[32];
    // The expected number is the table's value in full: no reduction applies to this monster.
    std::snprintf(exp, sizeof exp, "EXP%9d", def->exp);
    EXPECT_NE(t.find(exp), std::string::npos);
    // The fixture frees only the player, so the monster has to be freed here.
    chara_free(m);
}

TEST_F(WindowText, AbilityPagesListEachAbilityAsOftenAsItCounts) {
    player_ext* p = pe();
    ASSERT_NE(p, nullptr);
    // Cleared first, so that the three abilities set below are the whole list: 3 + 1 + 6 = 10
    // entries, and at eight to a page that makes two pages.
    for (int& a : p->base_ability) a = 0;
    pe()->base_ability[ab_strength_up] = 3;
    pe()->base_ability[ab_critical] = 1;
    pe()->base_ability[ab_all_fire_dark] = 6;
    ui_menu_record r{};
    r.character = player;
    r.pages = chara_info_pages(player);
    ASSERT_EQ(r.pages, 2);
    // An ability that counts once at most gets the badge $6, one that stacks gets $5.
    auto entry = [](int a) {
        const ability_def& d = ability_row(a);
        return std::string(d.max_stack == 1 ? "$6" : "$5") + d.tag + " " + d.text + "?";
    };
    r.page = 1;
    chara_info_compose(&r);
    std::string want = entry(ab_strength_up) + entry(ab_strength_up) + entry(ab_strength_up) + entry(ab_critical);
    // Four entries already stand on this page, so four of the six fit; the other two open the next
    // page.
    for (int i = 0; i < 4; ++i) want += entry(ab_all_fire_dark);
    EXPECT_EQ(std::string(r.text), want);
    r.page = 2;
    chara_info_compose(&r);
    EXPECT_EQ(std::string(r.text), entry(ab_all_fire_dark) + entry(ab_all_fire_dark));
    chara_info_title(&r);
    // The title counts the status page as well: page 2, numbered from 0, is the third of three.
    EXPECT_STREQ(r.title, "Page(3/3)");
}

TEST_F(WindowText, JobChangeListAndJobData) {
    ui_menu_record r{};
    r.page = 2;
    job_cost[2] = 12345;
    for (job_def& j : job_def_table) j.taken = 0;
    // One job of the group is marked as taken and must then be missing from the list; the marks of
    // all the others were cleared so that nothing else drops out.
    job_def_table[job_group_table[2][1]].taken = 1;
    job_change_compose(&r);
    std::vector<std::string> rows = lines_of(r.text);
    int listed = 0;
    for (int i = 0; i < 8; ++i) {
        const int j = job_group_table[2][i];
        // Unused places in the group and the taken job have no row, so the row number is counted
        // apart from the place in the group.
        if (j == job_none || j == job_group_table[2][1]) continue;
        ASSERT_LT(listed, static_cast<int>(rows.size()));
        std::string name = job_def_table[j].name;
        name += std::string(16 - name.size(), ' ');
        // The cost is right-aligned in ten bytes after its colour. At half price 12345 becomes
        // 6172, rounded down, with one more space in front.
        EXPECT_EQ(rows[listed], name + "@4     12345@7");
        ++listed;
    }
    EXPECT_EQ(static_cast<int>(rows.size()), listed);
    EXPECT_EQ(rows_of(r.text, 3, 2, 16), listed) << "no line wraps";
    player->ability[ab_job_half_cost] = 1;
    job_change_compose(&r);
    EXPECT_NE(std::string(r.text).find("@4      6172@7?"), std::string::npos);
    player->ability[ab_job_half_cost] = 0;

    // The job data: the character's growth against the job's.
    const int job = 11;
    // For this page the record's mode field carries the job's number.
    r.mode = job;
    current_run.dungeon_no = 0;
    job_data_compose(&r);
    const int* own = chara_growth_table[0];
    const job_def& jd = job_def_table[job];
    std::string first = std::string("最大ＨＰ ： ") + format_signed_fullwidth(own[0], 1);
    first += std::string("　") + format_signed_fullwidth(jd.growth[0], 1) + "?";
    EXPECT_EQ(std::string(r.text).substr(0, first.size()), first);
    EXPECT_NE(std::string(r.text).find("@7　火＋２"), std::string::npos) << r.text;
    EXPECT_NE(std::string(r.text).find("@0　風±０"), std::string::npos);
    const char* badge = ability_row(ab_cost_fire).max_stack == 1 ? "$6" : "$5";
    EXPECT_NE(std::string(r.text).find(std::string("@7 ") + badge + ability_row(ab_cost_fire).tag), std::string::npos)
        << r.text;
    EXPECT_LE(rows_of(r.text, 1, 2, 18), 8);
    // In dungeon 11 the HP row shows the character's own growth taken back,
    // and the MP row the sum of the HP and MP growth.
    current_run.dungeon_no = 11;
    // The HP row's two numbers now cancel out. What HP would have gained with the job, own[0] +
    // growth[0], is added to the job's MP growth instead, so the total of both rows is the same as
    // elsewhere.
    job_data_compose(&r);
    // (One call of the shared buffer at a time.)
    std::string hp = std::string("最大ＨＰ ： ") + format_signed_fullwidth(own[0], 1);
    hp += std::string("　") + format_signed_fullwidth(-own[0], 1) + "?";
    std::string mp = std::string("最大ＭＰ ： ") + format_signed_fullwidth(own[1], 1);
    mp += std::string("　") + format_signed_fullwidth(own[0] + jd.growth[0] + jd.growth[1], 1) + "?";
    EXPECT_EQ(std::string(r.text).substr(0, hp.size() + mp.size()), hp + mp);
}

TEST_F(WindowText, ARingsAbilities) {
    floor_object* ring = item_object_new(item_pretty_ring);
    item_instance* it = object_item(ring);
    // Two filled slots and an empty one: all three must get a row.
    it->slot_count = 3;
    it->slots[0] = ab_critical;
    it->slots[1] = ab_strength_up;
    it->slots[2] = ab_none;
    ui_menu_record r{};
    r.object = ring;
    ring_window_compose(&r);
    // An ability with a max_stack of 0 gets the badge $4 and no description, only its tag.
    auto slot = [](int a) {
        const ability_def& d = ability_row(a);
        return std::string(d.max_stack == 0 ? "$4" : (d.max_stack == 1 ? "$6" : "$5")) + d.tag + " " +
               (d.max_stack ? d.text : "") + "?";
    };
    EXPECT_EQ(std::string(r.text), "@7" + slot(ab_critical) + slot(ab_strength_up) + slot(ab_none));
    // The expected text above is built from the same table as the page, so this literal is what
    // pins the blank tag's width.
    EXPECT_EQ(slot(ab_none), "$4　　 ?") << "an empty slot keeps its row";
    const int own = it->def->own_ability;
    // Which branch runs depends on the ring's table row: an own ability that cannot stack leaves
    // the title empty.
    if (ability_row(own).max_stack == 0) {
        EXPECT_STREQ(r.title, "");
    } else {
        EXPECT_NE(std::string(r.title).find(ability_row(own).tag), std::string::npos);
    }
    floor_object_free(ring);
}

TEST_F(WindowText, TheNamingListOffersThePriceOnlyInAnOpenShop) {
    std::vector<int> kinds;
    for (int k = 0; k < item_kind_count; ++k)
        if (item_def_table[k].category == cat_grass && item_def_table[k].name[0]) kinds.push_back(k);
    // The checks below need a second page, and a page holds eight names.
    ASSERT_GT(kinds.size(), 8u);
    floor_object* grass = item_object_new(kinds[3]);
    ui_menu_record r{};
    r.object = grass;
    shop_state = shop_state_record{};
    item_name_list_compose(&r);
    EXPECT_EQ(r.pricing, 0);
    // Division rounded up: 16 kinds fill 2 pages, 17 need 3.
    EXPECT_EQ(r.pages, static_cast<int>((kinds.size() - 1) / 8 + 1));
    EXPECT_EQ(std::string(r.text).substr(0, 2 + std::strlen(item_def_table[kinds[0]].name) + 1),
              std::string("@2") + item_def_table[kinds[0]].name + "?");
    EXPECT_STREQ(r.names[0], item_def_table[kinds[0]].name);
    EXPECT_STREQ(r.title, ("Page(1/" + std::to_string(r.pages) + ")").c_str());
    r.page = r.pages - 1;
    item_name_list_compose(&r);
    // Between one and eight names are left: with 20 kinds on 3 pages, 20 - 16 = 4.
    const size_t on_last = kinds.size() - 8 * (r.pages - 1);
    EXPECT_STREQ(r.names[on_last - 1], item_def_table[kinds.back()].name);
    // The same record held a full page before, so a name left over from it would show in the first
    // free place. A full last page has no such place to check.
    if (on_last < 8) {
        EXPECT_STREQ(r.names[on_last], "");
    }

    // Inside the open shop's room the price comes first.
    room saved_room = room_table[3];
    // A room of three by three cells is put round the player, wherever the new player stands.
    room_table[3] = room{};
    room_table[3].kind = room_shop;
    room_table[3].x1 = player->x - 1, room_table[3].x2 = player->x + 1;
    room_table[3].y1 = player->y - 1, room_table[3].y2 = player->y + 1;
    // As long as the lookup names a room other than 3 for the player's cell, the lower-numbered
    // rooms are taken out of use one by one.
    for (int i = 0; i < 3; ++i)
        if (room_at(player->x, player->y) != 3) room_table[i].kind = room_unused;
    shop_state.active = 1;
    shop_state.room = 3;
    r.page = 0;
    item_name_list_compose(&r);
    EXPECT_EQ(r.pricing, 1);
    EXPECT_EQ(std::string(r.text).substr(0, std::strlen("@4￥値段を付ける￥?")), "@4￥値段を付ける￥?");
    EXPECT_STREQ(r.names[0], "値段を付ける");
    EXPECT_STREQ(r.names[1], item_def_table[kinds[0]].name);
    // The price entry takes a place of its own, so there is one entry more than kinds: 16 kinds
    // now need 3 pages instead of 2.
    EXPECT_EQ(r.pages, static_cast<int>(kinds.size() / 8 + 1));
    shop_state.robbed = 1;
    item_name_list_compose(&r);
    EXPECT_EQ(r.pricing, 0) << "a robbed shop sets no prices";
    // The shop state and the room table are shared with other tests and lie outside what the
    // fixture restores.
    shop_state = shop_state_record{};
    room_table[3] = saved_room;
    floor_object_free(grass);
}

TEST_F(WindowText, ObjectInformation) {
    ui_menu_record r{};
    floor_object* trap = trap_object_new(2);
    r.object = trap;
    object_info_compose(&r);
    EXPECT_EQ(std::string(r.text), std::string(window_object_name(trap)) + "?" + trap_def_table[2].description);
    floor_object_free(trap);
    floor_object* bread = item_object_new(166);
    r.object = bread;
    item_def& d = item_def_table[166];
    const uint8_t known = d.kind_known;
    // While the kind is unknown, a fixed sentence stands in place of the description. The expected
    // name is asked for after each change of this flag, so it always belongs to the same state as
    // the page.
    d.kind_known = 0;
    object_info_compose(&r);
    EXPECT_EQ(std::string(r.text), std::string(window_object_name(bread)) + "?識別されていない。");
    d.kind_known = 1;
    object_info_compose(&r);
    EXPECT_EQ(std::string(r.text), std::string(window_object_name(bread)) + "?" + d.description);
    EXPECT_LE(rows_of(r.text, 3, 2, 16), 8);
    // The flag belongs to the shared item table, so its earlier value is put back.
    d.kind_known = known;
    floor_object_free(bread);
}

}  // namespace
