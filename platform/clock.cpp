// <chrono> cannot be included here: its C++20 unit suffixes hold a character
// CP932 lacks. The C library's clocks serve as well.
#include <time.h>

#include "platform/platform.h"

namespace plat {
namespace {
bool virtual_clock = false;
uint32_t virtual_ms = 0;

uint32_t steady_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}
}  // namespace

uint32_t ticks_ms() { return virtual_clock ? virtual_ms : steady_ms(); }

void sleep_ms(int ms) {
    if (ms <= 0) return;
    if (virtual_clock) {
        virtual_ms += static_cast<uint32_t>(ms);
        return;
    }
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

namespace test {
void enable_virtual_clock(bool on) {
    if (on && !virtual_clock) virtual_ms = steady_ms();
    virtual_clock = on;
}
void advance_clock(uint32_t ms) { virtual_ms += ms; }
}  // namespace test

}  // namespace plat
