// The picture list must put every sheet's cells into its own id range: a
// wrong count or first id would silently shift every picture after it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/media.h"

TEST(PictureList, SheetsFillTheirRangesWithoutOverlapAndLeaveOnlyTheUnusedIds) {
    std::vector<int> owner(graphic_count, -1);
    for (int i = 0; i < picture_step_count; ++i) {
        const picture_step& p = picture_steps[i];
        SCOPED_TRACE(p.file);
        int n = p.cells == 0 ? 1 : p.cells;
        if (p.cells != 0) {
            // A sheet's last row may be part full (the map chips, monsters, items).
            EXPECT_LE(p.cells, p.across * p.down);
            EXPECT_GT(p.cells, p.across * (p.down - 1));
        }
        ASSERT_GE(p.first_id, 0);
        ASSERT_LE(p.first_id + n, graphic_count);
        for (int id = p.first_id; id < p.first_id + n; ++id) {
            EXPECT_EQ(owner[id], -1) << "id " << id << " also filled by step " << owner[id] + 1;
            owner[id] = i;
        }
    }
    ASSERT_EQ(owner[graphic_loading], -1);
    owner[graphic_loading] = picture_step_count;  // the loading picture has its own step
    for (int id = 0; id < graphic_count; ++id) {
        bool unused = (id >= 122 && id <= 169) || id == 2306;
        EXPECT_EQ(owner[id] == -1, unused) << "id " << id;
    }
}

TEST(PictureList, KeysOnTheFileKindsTheLoaderExpects) {
    // The loader switches the transparent colour at steps 1, 3 and 53: the
    // first two steps are the TGA files, every later one a BMP.
    for (int i = 0; i < picture_step_count; ++i) {
        const char* f = picture_steps[i].file;
        const char* ext = std::strrchr(f, '.');
        ASSERT_NE(ext, nullptr);
        EXPECT_STREQ(ext, i < 2 ? ".tga" : ".bmp") << f;
        EXPECT_EQ(std::strncmp(f, "cg/", 3), 0) << f;
    }
    EXPECT_STREQ(picture_steps[52].file, "cg/sigir_dot.bmp");
    EXPECT_STREQ(picture_steps[51].file, "cg/score_back.bmp");
}
