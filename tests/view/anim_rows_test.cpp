// The animation rows of the characters and the monsters: every row a
// character can show has pictures of its own sheet, so no sprite is ever
// drawn blank.
#include <gtest/gtest.h>

#include "data/anim_table.h"
#include "data/monster_def.h"

namespace {

int sheet_cell(int graphic, int first) { return graphic - first; }

TEST(AnimRows, PlayerRowsWalkAndPoseInTheirOwnSheet) {
    const int dir_index[10] = {0, 0, 1, 2, 3, 1, 4, 5, 6, 7};
    for (int t = 0; t < 6; ++t) {
        const int first = 938 + 48 * t;
        for (int d = 1; d <= 9; ++d) {
            SCOPED_TRACE(testing::Message() << "character " << t << " direction " << d);
            const int j = dir_index[d];
            const int walk = 36 * t + d - 1;
            ASSERT_EQ(anim_frame_count(walk), 4);
            const int cells[4] = {3 * j, 3 * j + 1, 3 * j, 3 * j + 2};
            for (int k = 0; k < 4; ++k) EXPECT_EQ(sheet_cell(anim_row[walk][k].graphic, first), cells[k]);
            EXPECT_EQ(anim_row[walk][0].ms, 200);
            EXPECT_EQ(anim_row[walk][1].ms, 300);
            for (int k = 0; k < 3; ++k) {
                const int pose = 36 * t + 9 + 3 * (d - 1) + k;
                ASSERT_EQ(anim_frame_count(pose), 1);
                EXPECT_EQ(sheet_cell(anim_row[pose][0].graphic, first), 24 + 3 * j + k);
            }
        }
    }
    // Row 0 as the picture data gives it: 938/200, 939/300, 938/200, 940/300.
    EXPECT_EQ(anim_row[0][0].graphic, 938 + 0);
    EXPECT_EQ(anim_row[0][1].graphic, 939);
    EXPECT_EQ(anim_row[0][3].graphic, 940);
}

// Which colours a species can take when it is made.
bool colourless(int s) {
    return s == 0 || (s >= 112 && s <= 114) || (s >= 146 && s <= 162) || (s >= 164 && s <= 166) || s == 168 ||
           s == 171 || (s >= 174 && s <= 181);
}

TEST(AnimRows, EveryMonsterRowItCanShowHasPictures) {
    for (int s = 0; s < monster_kind_count; ++s) {
        const int row = monster_def_table[s].anim;
        const int colours = colourless(s) ? 1 : 3;
        for (int c = 0; c < colours; ++c) {
            SCOPED_TRACE(testing::Message() << "species " << s << " row " << row + c);
            const int n = anim_frame_count(row + c);
            ASSERT_GT(n, 0);
            for (int k = 0; k < n; ++k) {
                const int g = anim_row[row + c][k].graphic;
                EXPECT_TRUE((g >= 938 && g < 1226) || (g >= 1226 && g < 1788)) << g;
                EXPECT_GT(anim_row[row + c][k].ms, 0);
            }
        }
    }
    // A family's colour rows are its three blocks of the monster sheet.
    EXPECT_EQ(anim_row[216][0].graphic, 1226);
    EXPECT_EQ(anim_row[216][1].graphic, 1228);
    EXPECT_EQ(anim_row[216][2].graphic, 1227);
    EXPECT_EQ(anim_row[217][0].graphic, 1229);
    EXPECT_EQ(anim_row[216][0].ms, 1500);
}

}  // namespace
