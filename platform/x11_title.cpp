// The window's title in the legacy X property too. SDL writes WM_NAME through
// the C library's locale, which a game that keeps the "C" locale (so that
// numbers print with a point) cannot convert Japanese into: the old property
// then holds garbled bytes. Window managers that read only WM_NAME get it
// here as COMPOUND_TEXT, the X encoding that carries JIS X 0208.
//
// Apart from the rest of the layer because the X headers define macros
// (None, Status, Bool...) that clash with ordinary names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace plat::detail {

// UTF-8 to COMPOUND_TEXT: ASCII as it is, JIS X 0208 as EUC bytes after the
// escape that designates it to the right half. Empty when the text holds a
// character outside those two sets.
std::string compound_text(const std::string& utf8) {
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    if (cd == iconv_t(-1)) return {};
    std::string euc(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* out = euc.data();
    size_t out_left = euc.size();
    size_t rc = iconv(cd, &in, &in_left, &out, &out_left);
    iconv_close(cd);
    if (rc == size_t(-1) || in_left != 0) return {};
    euc.resize(euc.size() - out_left);
    std::string ct;
    bool designated = false;
    for (size_t i = 0; i < euc.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(euc[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n') return {};
            ct += char(c);
            continue;
        }
        // Two bytes of JIS X 0208; half-width kana (0x8E) and JIS X 0212
        // (0x8F) have no place in this simple form.
        if (c < 0xa1 || c > 0xfe || i + 1 >= euc.size()) return {};
        if (!designated) {
            ct += "\x1b$)B";
            designated = true;
        }
        ct += euc[i];
        ct += euc[++i];
    }
    return ct;
}

bool set_legacy_title(SDL_Window* window, const std::string& utf8) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return false;
    using intern_fn = Atom (*)(Display*, const char*, int);
    using change_fn = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
    using flush_fn = int (*)(Display*);
    auto intern = reinterpret_cast<intern_fn>(dlsym(x11, "XInternAtom"));
    auto change = reinterpret_cast<change_fn>(dlsym(x11, "XChangeProperty"));
    auto flush = reinterpret_cast<flush_fn>(dlsym(x11, "XFlush"));
    bool ok = false;
    if (intern && change && flush) {
        std::string ct = compound_text(utf8);
        Display* d = info.info.x11.display;
        Atom wm_name = intern(d, "WM_NAME", 0);
        Atom type = intern(d, ct.empty() ? "STRING" : "COMPOUND_TEXT", 0);
        if (ct.empty()) {
            // Nothing JIS can hold: the ASCII part only, which every window
            // manager shows as it is.
            for (char c : utf8)
                if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) ct += c;
        }
        change(d, info.info.x11.window, wm_name, type, 8, PropModeReplace,
               reinterpret_cast<const unsigned char*>(ct.data()), int(ct.size()));
        flush(d);
        ok = true;
    }
    dlclose(x11);
    return ok;
}

}  // namespace plat::detail
