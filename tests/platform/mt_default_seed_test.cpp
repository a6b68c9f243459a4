// In a file of its own: the default seed shows only before anything in the
// process seeds the generator. ctest runs every test as its own process, and
// in a plain run of the whole program no test before this one seeds it.
#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(Mt19937Default, UnseededGeneratorUsesSeed4357) {
    EXPECT_EQ(plat::mt_next(), 0xaae64ac3u);
    EXPECT_EQ(plat::mt_next(), 0x5e7c47dau);
}
