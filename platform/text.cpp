// Text: CP932 <-> Unicode, fonts found through fontconfig, glyphs drawn on
// fixed advances from a per-font cache, and the modal one-line entry box.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/text_measure.h"

namespace plat {
namespace {

// ---- encoding ----------------------------------------------------------------

iconv_t to_utf8 = iconv_t(-1);
// Both converters are opened by the first call that needs them and kept open. iconv_t(-1) also
// stands for a failed open, so the next call tries again.
iconv_t from_utf32 = iconv_t(-1);

// Same ranges as cp932_lead_byte in text_measure.h. The two must agree, or text would be drawn
// with other advances than text_width reports. Half-width katakana such as 0xb1 fall between the
// ranges and stay one byte.
bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

// Decodes one UTF-8 sequence; returns its length (at least 1) and U+FFFD for junk.
int utf8_next(const unsigned char* s, int n, uint32_t* cp) {
    unsigned char c = s[0];
    // The top bits give the length: 0xe3 >> 4 is 14, so three bytes. A stray continuation byte
    // (10xxxxxx) matches none of the tests and gets 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || len > n) {
        *cp = 0xfffd;
        return 1;
    }
    uint32_t v = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int i = 1; i < len; ++i) {
        if ((s[i] & 0xc0) != 0x80) {
            *cp = 0xfffd;
            // Only the bytes before the offending one are consumed, so that one is decoded next as
            // a possible start.
            return i;
        }
        // Six bits per continuation byte: E3 81 82 goes 0x3, 0xc1, 0x3042.
        v = (v << 6) | (s[i] & 0x3f);
    }
    *cp = v;
    return len;
}

// ---- fonts -------------------------------------------------------------------

// A glyph rasterised once: its ink as runs per row (see detail::soft_runs).
struct Glyph {
    // Each run is its start column in the high 16 bits and its length in the low 16.
    std::vector<uint32_t> runs;
    // Row y owns runs[row_start[y]] up to, not including, runs[row_start[y + 1]], hence h + 1
    // entries. Empty when the glyph could not be rendered, which draw_in tests for.
    std::vector<uint32_t> row_start;
    int w = 0, h = 0;
};

struct Font {
    TTF_Font* ttf = nullptr;  // null: the font measures but draws nothing
    int size = 16;
    int thickness = 6;
    // Shift that centres the face's own height in the nominal size: size 32 with a height of 36
    // gives -2.
    int y_off = 0;
    std::vector<int32_t> slot;  // CP932 code -> index into glyphs, -1 unknown
    std::vector<Glyph> glyphs;
};

// A handle is an index into this vector. Adding a font may move the elements, so a Font* must not
// be kept across create_font.
std::vector<Font> fonts;
Font default_font;
bool default_font_made = false;
std::string default_face;
int default_size = 32, default_thickness = 1;
// Results by UTF-8 face name, failures included as empty strings, so a missing face is searched
// for once. The mincho flag is derived from the name, so the name alone is enough as key.
std::map<std::string, std::string> face_files;

bool has_japanese(FcPattern* p) {
    FcLangSet* ls = nullptr;
    return FcPatternGetLangSet(p, FC_LANG, 0, &ls) == FcResultMatch && FcLangSetHasLang(ls, (const FcChar8*)"ja") ==
                                                                           FcLangEqual;
}

// Matches a fontconfig pattern; accepts it when `want_ja` is met and, if
// `family` is given, the match really is that family.
std::string match_file(const char* pattern, const char* family, bool want_ja) {
    FcPattern* pat = FcNameParse((const FcChar8*)pattern);
    if (!pat) return {};
    // Both substitutions have to be applied to the pattern before FcFontMatch, which expects a
    // completed one.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    // FcFontMatch returns the nearest font even when nothing like the request is installed. That
    // is why language and family are checked on the result.
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!m) return {};
    std::string file;
    bool ok = !want_ja || has_japanese(m);
    if (ok && family) {
        ok = false;
        FcChar8* fam = nullptr;
        // A font may list several family names, for instance in different languages; one exact
        // match is enough.
        for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
            if (std::strcmp((const char*)fam, family) == 0) ok = true;
    }
    FcChar8* f = nullptr;
    // The string belongs to the pattern m, so it is copied into file before m is destroyed.
    if (ok && FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch) file = (const char*)f;
    FcPatternDestroy(m);
    return file;
}

// The game asks for Windows faces; an installed face of the same name wins,
// then the IPA face of the same style, then any Japanese face.
std::string face_file(const std::string& face, bool mincho) {
    auto it = face_files.find(face);
    if (it != face_files.end()) return it->second;
    if (!FcInit()) return face_files[face] = "";
    std::string file;
    if (!face.empty()) {
        std::string escaped;
        for (char c : face) {
            // These characters have a meaning in fontconfig's pattern syntax: unescaped, "Foo-12"
            // would ask for family Foo at size 12.
            if (c == '-' || c == ':' || c == ',' || c == '\\') escaped += '\\';
            escaped += c;
        }
        // A face asked for by name is taken without the Japanese check; the fallbacks below do
        // require it.
        file = match_file(escaped.c_str(), face.c_str(), false);
    }
    const char* tries[] = {mincho ? "IPAMincho:lang=ja" : "IPAGothic:lang=ja", ":lang=ja:spacing=mono", ":lang=ja"};
    for (const char* t : tries) {
        if (!file.empty()) break;
        file = match_file(t, nullptr, true);
    }
    return face_files[face] = file;
}

// Fills a font whose ttf is null and whose glyphs are empty; it does not close an earlier face.
// Each early return leaves ttf null but size and slot set, so such a font still measures text.
void open_font(Font* f, const char* face_cp932, int size, int thickness) {
    f->size = size;
    f->thickness = thickness;
    // One entry for each 16-bit code, so a one-byte or two-byte character indexes it directly
    // without a range check.
    f->slot.assign(65536, -1);
    std::string face = face_cp932 ? face_cp932 : "";
    // Both sides of this test are CP932 (the literal is compiled to it).
    bool mincho = face.find("明朝") != std::string::npos || face.find("Mincho") != std::string::npos;
    std::string path = face_file(detail::cp932_to_utf8(face.c_str(), -1), mincho);
    if (path.empty()) {
        // Every text would be invisible; say once what is missing.
        static bool said = false;
        if (!said)
            std::fprintf(stderr, "yurapeko: no Japanese font found; install the package fonts-ipafont-gothic\n");
        said = true;
        return;
    }
    if (!TTF_WasInit()) return;
    f->ttf = TTF_OpenFont(path.c_str(), size);
    if (!f->ttf) return;
    // Style and hinting are set before the first glyph is rendered, because cached glyphs are not
    // rendered again.
    if (thickness >= 7) TTF_SetFontStyle(f->ttf, TTF_STYLE_BOLD);
    TTF_SetFontHinting(f->ttf, TTF_HINTING_NORMAL);
    f->y_off = (size - TTF_FontHeight(f->ttf)) / 2;
}

// Leaves size and thickness alone. With slot emptied, glyph_of must not be called until open_font
// has run again; draw_in keeps to this by stopping at a null ttf.
void close_font(Font* f) {
    f->glyphs.clear();
    f->slot.clear();
    if (f->ttf) TTF_CloseFont(f->ttf);
    f->ttf = nullptr;
}

// Handle -2 is the default font, opened on first use. The flag is set even if opening fails, so a
// missing face is not retried on each call. Other handles out of range give null.
Font* font_of(int handle) {
    if (handle == -2) {
        if (!default_font_made) {
            open_font(&default_font, default_face.c_str(), default_size, default_thickness);
            default_font_made = true;
        }
        return &default_font;
    }
    if (handle < 0 || handle >= int(fonts.size())) return nullptr;
    return &fonts[handle];
}

// Returns the cached glyph for one character, rendering it on first use. Needs an opened font. The
// pointer holds only until another glyph is added, since glyphs may then move; draw_in finishes
// with it before asking for the next.
const Glyph* glyph_of(Font* f, const unsigned char* s, int len) {
    int code = len == 2 ? (s[0] << 8) | s[1] : s[0];
    // The two bytes 0x82 0xa0 make code 0x82a0. The reference stays valid to the end because only
    // glyphs grows here, not slot.
    int32_t& slot = f->slot[code];
    if (slot >= 0) return &f->glyphs[slot];
    Glyph g;
    std::string u = detail::cp932_to_utf8(reinterpret_cast<const char*>(s), len);
    SDL_Surface* surf = u.empty() ? nullptr : TTF_RenderUTF8_Solid(f->ttf, u.c_str(), SDL_Color{255, 255, 255, 255});
    if (surf && surf->format->BytesPerPixel == 1) {
        // Unsmoothed glyphs come as 8-bit pictures with index 0 empty.
        g.w = surf->w;
        g.h = surf->h;
        SDL_LockSurface(surf);
        g.row_start.push_back(0);
        for (int y = 0; y < g.h; ++y) {
            // Rows are pitch bytes apart, which can be more than the width.
            const uint8_t* row = static_cast<const uint8_t*>(surf->pixels) + size_t(y) * surf->pitch;
            for (int x = 0; x < g.w;) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                int start = x;
                while (x < g.w && row[x]) ++x;
                // Ink in columns 3 to 7 is stored as start 3, length 5: 0x00030005.
                g.runs.push_back((uint32_t(start) << 16) | uint32_t(x - start));
            }
            // Closes the row; a row without ink repeats the previous offset.
            g.row_start.push_back(uint32_t(g.runs.size()));
        }
        SDL_UnlockSurface(surf);
    }
    if (surf) SDL_FreeSurface(surf);
    // A glyph that failed to render is stored too, empty, so the attempt is not repeated for each
    // drawing.
    f->glyphs.push_back(g);
    slot = int32_t(f->glyphs.size()) - 1;
    return &f->glyphs[slot];
}

int text_len(const char* s, int len) { return len < 0 ? (s ? int(std::strlen(s)) : 0) : len; }

int width_in(const Font* f, const unsigned char* s, int len) { return detail::fixed_text_width(f->size, s, len); }

void draw_in(Font* f, int x, int y, const unsigned char* s, int len, Color c) {
    if (!f || !f->ttf || !detail::screen().up || detail::clip_blocks_all()) return;
    for (int i = 0; i < len;) {
        int n = detail::cp932_char_len(s + i, len - i);
        // The same advances as fixed_text_width: at size 32, 16 pixels for one byte and 32 for
        // two.
        int adv = n == 2 ? f->size : f->size / 2;
        // Control bytes, the space and the full-width space (0x81 0x40) move x on without a glyph
        // being made.
        bool blank = s[i] <= 0x20 || (n == 2 && s[i] == 0x81 && s[i + 1] == 0x40);
        if (!blank) {
            const Glyph* gl = glyph_of(f, s + i, n);
            // Centred on its fixed advance, whatever the face's own width.
            if (!gl->row_start.empty())
                detail::soft_runs(gl->runs.data(), gl->row_start.data(), gl->w, gl->h, x + (adv - gl->w) / 2,
                                  y + f->y_off, c);
        }
        x += adv;
        i += n;
    }
}

// ---- text entry --------------------------------------------------------------

struct FeedItem {
    int vk = 0;  // 0: text
    std::string text;
};
// Scripted input from the test functions. input_line takes at most one item per frame; what is
// left when a box closes waits for the next one, unless clear_feed drops it.
std::deque<FeedItem> feed;

struct Entry {
    std::string text;  // CP932
    // Byte length of each character in text, kept in step with it so that Backspace can remove a
    // whole character.
    std::vector<int> char_lens;
    std::string editing;  // UTF-8, the input method's unfinished text
    int max_bytes = 0;
    bool cancel_ok = false;
    // -1 while the box is open, then what input_line returns: 1 accepted, 2 cancelled, 0 ended
    // without an answer.
    int result = -1;
    bool got_input = false;
};

// Half-width signs the game accepts in names stay one byte; every other
// ASCII letter and sign becomes its full-width form.
uint32_t widen(uint32_t cp) {
    // The yen sign is entered as the byte 0x5c, which Japanese fonts commonly show as a yen sign.
    if (cp == 0xa5) return '\\';
    if ((cp >= '0' && cp <= '9') || cp == '(' || cp == ')' || cp == '[' || cp == ']' || cp == '+' || cp == '-' ||
        cp == '\\')
        return cp;
    if (cp == ' ') return 0x3000;
    // The full-width forms follow ASCII order at a fixed distance: 'A' 0x41 becomes 0xff21. The
    // space lies outside that block and is handled above.
    if (cp > 0x20 && cp < 0x7f) return cp + 0xfee0;
    return cp;
}

void entry_add_text(Entry* e, const std::string& utf8) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8.data());
    int n = int(utf8.size());
    for (int i = 0; i < n;) {
        uint32_t cp;
        i += utf8_next(s + i, n - i, &cp);
        char b[2];
        int len = detail::codepoint_to_cp932(widen(cp), b);
        if (len == 0 || (len == 1 && static_cast<unsigned char>(b[0]) < 0x20)) continue;  // no CP932 form
        // The limit counts CP932 bytes. A character that does not fit is skipped whole and the
        // loop goes on, so with one byte left a kanji is dropped but a following digit still
        // enters.
        if (int(e->text.size()) + len > e->max_bytes) continue;
        e->text.append(b, len);
        e->char_lens.push_back(len);
    }
}

// While the input method has unfinished text, the three keys do nothing here, so a Return that
// confirms a conversion does not also close the box.
void entry_key(Entry* e, int vk) {
    switch (vk) {
        case 0x0d:
            if (e->editing.empty()) e->result = 1;
            break;
        case 0x1b:
            if (e->cancel_ok && e->editing.empty()) e->result = 2;
            break;
        case 0x08:
            if (e->editing.empty() && !e->char_lens.empty()) {
                e->text.resize(e->text.size() - e->char_lens.back());
                e->char_lens.pop_back();
            }
            break;
        default:
            break;
    }
}

bool entry_filter(const SDL_Event& ev, void* ctx) {
    Entry* e = static_cast<Entry*>(ctx);
    switch (ev.type) {
        case SDL_TEXTINPUT:
            // Committed text replaces the unfinished text. Left in place, that would be drawn a
            // second time and keep entry_key blocked.
            e->editing.clear();
            entry_add_text(e, ev.text.text);
            e->got_input = true;
            return true;
        case SDL_TEXTEDITING:
            e->editing = ev.edit.text;
            e->got_input = true;
            return true;
        case SDL_KEYDOWN: {
            SDL_Scancode sc = ev.key.keysym.scancode;
            int vk = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER ? 0x0d
                     : sc == SDL_SCANCODE_ESCAPE                              ? 0x1b
                     : sc == SDL_SCANCODE_BACKSPACE                           ? 0x08
                                                                              : 0;
            if (vk) entry_key(e, vk);
            // Other keys count as input too, which restarts the idle count of a headless run.
            e->got_input = true;
            return true;
        }
        default:
            return false;
    }
}

// Rebuilds the whole picture each frame from the saved background. Drawn over its own last frame,
// the translucent panel would grow darker and old text would show through.
void entry_draw(const Entry& e, int x, int y, const std::vector<uint32_t>& background) {
    detail::record_image(background.data());
    Font* f = font_of(-2);
    int half = f->size / 2;
    // Room for max_bytes half-width cells, and at least one full-width character: 16 bytes at size
    // 32 make 256 pixels.
    int w = SDL_max(e.max_bytes, 2) * half;
    set_blend(blend_alpha, 160);
    draw_box(x - 4, y - 4, x + w + 4, y + f->size + 4, rgb(0, 0, 0), true);
    set_blend(blend_none, 255);
    draw_box(x - 4, y - 4, x + w + 4, y + f->size + 4, rgb(160, 160, 160), false);
    const unsigned char* t = reinterpret_cast<const unsigned char*>(e.text.data());
    draw_text(x, y, e.text.c_str(), int(e.text.size()), rgb(255, 255, 255), -2);
    int cx = x + width_in(f, t, int(e.text.size()));
    if (!e.editing.empty()) {
        // The input method's unfinished text, shown after the caret position.
        Entry tmp;
        // A limit far above the box's own, so the unfinished text is shown uncut. Going through
        // entry_add_text, it appears widened just as it would once committed.
        tmp.max_bytes = 1 << 20;
        entry_add_text(&tmp, e.editing);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(tmp.text.data());
        draw_text(cx, y, tmp.text.c_str(), int(tmp.text.size()), rgb(160, 200, 255), -2);
        int ew = width_in(f, p, int(tmp.text.size()));
        draw_line(cx, y + f->size, cx + ew, y + f->size, rgb(160, 200, 255));
        cx += ew;
    }
    // The caret blinks with the clock: drawn from 0 to 499 ms, absent from 500 to 999.
    if ((ticks_ms() / 500) % 2 == 0) draw_box(cx, y, cx + 2, y + f->size, rgb(255, 255, 255), true);
}
}  // namespace

namespace detail {
std::string cp932_to_utf8(const char* s, int len) {
    if (!s) return {};
    if (len < 0) len = int(std::strlen(s));
    if (to_utf8 == iconv_t(-1)) to_utf8 = iconv_open("UTF-8", "CP932");
    std::string out;
    if (to_utf8 == iconv_t(-1)) {
        // Without a converter ASCII still gets through, and each other byte becomes '?'.
        for (int i = 0; i < len; ++i) out += (static_cast<unsigned char>(s[i]) < 0x80) ? s[i] : '?';
        return out;
    }
    // The descriptor is shared between calls, so its state is reset before a new text.
    iconv(to_utf8, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(s);
    size_t in_left = size_t(len);
    char buf[256];
    while (in_left > 0) {
        char* o = buf;
        size_t o_left = sizeof buf;
        // iconv advances in and in_left itself. E2BIG only means buf is full: its bytes are
        // already appended and the loop continues with an empty buffer.
        size_t rc = iconv(to_utf8, &in, &in_left, &o, &o_left);
        out.append(buf, size_t(o - buf));
        if (rc == size_t(-1) && errno != E2BIG) {
            // A byte CP932 does not know (or a lead byte cut off): shown as '?'.
            out += '?';
            // Skipping exactly one byte guarantees progress, and a valid character right after the
            // bad byte is still found.
            ++in;
            --in_left;
            iconv(to_utf8, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// Returns the bytes written, 1 or 2, or 0 with out untouched when there is no exact CP932 form.
// ASCII needs no converter.
int codepoint_to_cp932(uint32_t cp, char out[2]) {
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (from_utf32 == iconv_t(-1)) from_utf32 = iconv_open("CP932", "UTF-32LE");
    if (from_utf32 == iconv_t(-1)) return 0;
    // Spelled out byte by byte to match UTF-32LE on a host of either byte order: U+3042 is 42 30
    // 00 00.
    unsigned char in_b[4] = {uint8_t(cp), uint8_t(cp >> 8), uint8_t(cp >> 16), uint8_t(cp >> 24)};
    char* in = reinterpret_cast<char*>(in_b);
    size_t in_left = 4;
    char buf[8];
    char* o = buf;
    size_t o_left = sizeof buf;
    iconv(from_utf32, nullptr, nullptr, nullptr, nullptr);
    size_t rc = iconv(from_utf32, &in, &in_left, &o, &o_left);
    int n = int(o - buf);
    if (rc == size_t(-1) || rc > 0 || n < 1 || n > 2) return 0;  // rc > 0: an inexact substitute
    out[0] = buf[0];
    if (n == 2) out[1] = buf[1];
    return n;
}

// A lead byte at the very end counts as one byte, so a caller stepping by the result stays within
// the text.
int cp932_char_len(const unsigned char* s, int remaining) {
    return (remaining >= 2 && is_lead(s[0])) ? 2 : 1;
}

// The font is looked up from its handle at drawing time; draw_text records the handle, not a
// pointer.
void exec_text(int font, int x, int y, const char* bytes, int len, uint32_t c) {
    draw_in(font_of(font), x, y, reinterpret_cast<const unsigned char*>(bytes), len, c);
}

// Old handles become meaningless, since numbering restarts at 0. The default font keeps its face
// and size settings and reopens on its next use.
void release_fonts() {
    pictures_changing();
    for (Font& f : fonts) close_font(&f);
    fonts.clear();
    close_font(&default_font);
    default_font_made = false;
}
}  // namespace detail

// -1 only for a size below 1. A face that cannot be opened still gets a handle, which measures but
// draws nothing.
int create_font(const char* face_cp932, int size, int thickness) {
    if (size < 1) return -1;
    fonts.emplace_back();
    open_font(&fonts.back(), face_cp932, size, thickness);
    return int(fonts.size()) - 1;
}

void delete_all_fonts() { detail::release_fonts(); }

// Only stores the settings; font_of opens the face when -2 is next asked for.
void set_default_font(const char* face_cp932, int size, int thickness) {
    detail::pictures_changing();
    close_font(&default_font);
    default_font_made = false;
    default_face = face_cp932 ? face_cp932 : "";
    default_size = size < 1 ? 32 : size;
    default_thickness = thickness;
}

void draw_text(int x, int y, const char* text_cp932, int len, Color c, int font) {
    if (!text_cp932) return;
    Font* f = font_of(font);
    if (!f || !f->ttf) return;
    detail::record_text(font, x, y, text_cp932, text_len(text_cp932, len), c);
}

// Works without an opened face, as the width depends on size and bytes alone.
int text_width(const char* text_cp932, int len, int font) {
    Font* f = font_of(font);
    if (!f || !text_cp932) return 0;
    return width_in(f, reinterpret_cast<const unsigned char*>(text_cp932), text_len(text_cp932, len));
}

// Runs its own frame loop until the box closes. out is cleared first and filled only on result 1,
// so after a cancel it is empty.
int input_line(int x, int y, int max_bytes, bool cancel_ok, std::string* out) {
    if (out) out->clear();
    detail::Screen& scr = detail::screen();
    if (!scr.up) return 0;
    Entry e;
    e.max_bytes = SDL_max(max_bytes, 0);
    e.cancel_ok = cancel_ok;

    // The frame on screen stays under the box while it is open.
    std::vector<uint32_t> bg(scr.front, scr.front + size_t(screen_w) * screen_h);
    // Paired with restore_draw_state after the loop, because entry_draw changes the blend mode.
    // The loop is left by break, not return, so the restore is reached.
    detail::save_draw_state();
    SDL_Rect area{x, y, SDL_max(e.max_bytes, 2) * 16, 32};
    SDL_SetTextInputRect(&area);
    SDL_StartTextInput();

    int idle = 0;
    while (e.result < 0) {
        e.got_input = false;
        if (detail::pump(entry_filter, &e) < 0) {
            e.result = 0;
            break;
        }
        // If a real key has just closed the box, the scripted item stays queued.
        if (e.result < 0 && !feed.empty()) {
            FeedItem item = feed.front();
            feed.pop_front();
            if (item.vk)
                entry_key(&e, item.vk);
            else
                entry_add_text(&e, item.text);
            e.got_input = true;
        }
        if (e.result >= 0) break;
        if (scr.headless) {
            // Nobody can type into a headless run: give up rather than hang.
            idle = e.got_input ? 0 : idle + 1;
            // 600 frames in a row without input; one frame with input starts the count again.
            if (idle >= 600) {
                e.result = 0;
                break;
            }
        }
        entry_draw(e, x, y, bg);
        flip();
    }

    SDL_StopTextInput();
    detail::restore_draw_state();
    if (e.result == 1 && out) *out = e.text;
    return e.result;
}

namespace test {
void feed_text(const char* utf8) { feed.push_back(FeedItem{0, utf8 ? utf8 : ""}); }
void feed_key(int vk) { feed.push_back(FeedItem{vk, {}}); }
void clear_feed() { feed.clear(); }
}  // namespace test

}  // namespace plat
