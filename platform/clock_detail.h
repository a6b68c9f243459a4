// The layer's clock as its source files share it (clock.cpp). Plain C++:
// the window layer and the tools' layer without a window both use it.
// Nothing outside platform/ includes it.
#pragma once

#include <cstdint>

namespace plat::detail {

uint64_t now_ns();  // steady or virtual, in nanoseconds
void sleep_until_ns(uint64_t t);
bool clock_is_virtual();

}  // namespace plat::detail
