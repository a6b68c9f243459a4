#include "engine/fx.h"

#include "data/unscramble_table.h"
#include "engine/settings.h"
#include "platform/platform.h"

void fx_blend(int mode, int param) {
    if (effects_on != 1) return;
    plat::set_blend(mode, param);
}

void fx_bright(int r, int g, int b) {
    if (effects_on != 1) return;
    plat::set_tint(r, g, b);
}

fx_tint fx_tint_now() {
    fx_tint t{255, 255, 255};
    plat::get_tint(&t.r, &t.g, &t.b);
    return t;
}

const char* digit_fullwidth(int n) {
    static char buf[3];
    int d = n % 10;
    if (d < 0) d += 10;  // a negative count still shows a digit
    // "０" is 0x82 0x4F in CP932; the other nine digits follow it.
    buf[0] = static_cast<char>(0x82);
    buf[1] = static_cast<char>(0x4F + d);
    buf[2] = 0;
    return buf;
}

uint8_t unscramble_byte(int byte, int position) {
    return static_cast<uint8_t>(byte + unscramble_table[position & 0xff]);
}
