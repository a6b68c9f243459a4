// <chrono> cannot be included here: its C++20 unit suffixes hold a character
// CP932 lacks. The C library's clocks serve as well.
#include <time.h>

#include "platform/clock_detail.h"
#include "platform/platform.h"

namespace plat {
namespace {
bool virtual_clock = false;
uint64_t virtual_ns = 0;

uint64_t steady_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

void real_sleep_ns(uint64_t ns) {
    timespec ts{static_cast<time_t>(ns / 1000000000u), static_cast<long>(ns % 1000000000u)};
    while (nanosleep(&ts, &ts) != 0) {
    }
}
}  // namespace

namespace detail {
uint64_t now_ns() { return virtual_clock ? virtual_ns : steady_ns(); }
bool clock_is_virtual() { return virtual_clock; }
void sleep_until_ns(uint64_t t) {
    if (virtual_clock) {
        if (t > virtual_ns) virtual_ns = t;
        return;
    }
    uint64_t now = steady_ns();
    if (t > now) real_sleep_ns(t - now);
}
}  // namespace detail

// The tick count wraps like the original's 32-bit millisecond counter, so
// callers must subtract unsigned.
uint32_t ticks_ms() { return static_cast<uint32_t>(detail::now_ns() / 1000000u); }

void sleep_ms(int ms) {
    if (ms <= 0) return;
    if (virtual_clock) {
        virtual_ns += static_cast<uint64_t>(ms) * 1000000u;
        return;
    }
    real_sleep_ns(static_cast<uint64_t>(ms) * 1000000u);
}

namespace test {
void enable_virtual_clock(bool on) {
    if (on && !virtual_clock) virtual_ns = steady_ns();
    virtual_clock = on;
}
void advance_clock(uint32_t ms) { virtual_ns += static_cast<uint64_t>(ms) * 1000000u; }
void set_clock_ms(uint32_t ms) {
    // Keeps the high part so that a test can place the clock just before the
    // 32-bit wrap without going back in time.
    uint64_t base = virtual_ns / 1000000u;
    uint64_t target = (base & ~0xffffffffull) | ms;
    if (target < base) target += 0x100000000ull;
    virtual_ns = target * 1000000u;
}
}  // namespace test

}  // namespace plat
