// The width of CP932 text on the layer's fixed advances: a one-byte
// character (ASCII and the half-width katakana) half the font's size, a
// two-byte character the whole size; a lead byte with nothing after it
// counts as one byte. Plain C++, shared by the window layer and the tools'
// layer without a window. Nothing outside platform/ includes it.
#pragma once

namespace plat::detail {

inline bool cp932_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

inline int fixed_text_width(int size, const unsigned char* s, int len) {
    int w = 0;
    for (int i = 0; i < len;) {
        const int n = len - i >= 2 && cp932_lead_byte(s[i]) ? 2 : 1;
        w += n == 2 ? size : size / 2;
        i += n;
    }
    return w;
}

}  // namespace plat::detail
