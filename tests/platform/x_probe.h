// Looks at a window from outside, as a window manager or a screenshot tool
// would: its own connection to the X server, the title properties, the
// window's pixels, and the close request. Xlib is reached through dlopen, so
// that the tests need nothing beyond what SDL itself loads.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace xprobe {

// Each member has to carry the exact signature of its Xlib function: dlsym returns an untyped
// address, and nothing checks the cast against the library.
struct Xlib {
    void* lib = nullptr;
    Display* (*open)(const char*) = nullptr;
    int (*close)(Display*) = nullptr;
    Atom (*intern)(Display*, const char*, Bool) = nullptr;
    char* (*atom_name)(Display*, Atom) = nullptr;
    int (*get_property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                        unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    XImage* (*get_image)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    Status (*send)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*to_utf8)(Display*, const XTextProperty*, char***, int*) = nullptr;
    void (*free_list)(char**) = nullptr;
    Status (*attributes)(Display*, Window, XWindowAttributes*) = nullptr;
    XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;

    bool load() {
        if (lib) return true;
        lib = dlopen("libX11.so.6", RTLD_LAZY);
        if (!lib) return false;
        // Taking the member by reference lets the lambda deduce its type, so one cast serves all
        // the different signatures. A symbol that is not found leaves its member null.
        auto get = [&](auto& f, const char* name) { f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name)); };
        get(open, "XOpenDisplay");
        get(close, "XCloseDisplay");
        get(intern, "XInternAtom");
        get(atom_name, "XGetAtomName");
        get(get_property, "XGetWindowProperty");
        get(free, "XFree");
        get(get_image, "XGetImage");
        get(send, "XSendEvent");
        get(flush, "XFlush");
        get(sync, "XSync");
        get(to_utf8, "Xutf8TextPropertyToTextList");
        get(free_list, "XFreeStringList");
        get(attributes, "XGetWindowAttributes");
        get(set_error_handler, "XSetErrorHandler");
        return open && close && intern && atom_name && get_property && free && get_image && send && flush && sync &&
               to_utf8 && free_list && attributes;
    }
};

// One table serves the whole process. Once dlopen has succeeded, load returns at its first line,
// so going through x() for each call costs little.
inline Xlib& x() {
    static Xlib lib;
    lib.load();
    return lib;
}

// A property as its type's name and its bytes.
struct Property {
    std::string type;
    std::string bytes;
};

inline Property property(Display* d, Window w, const char* name) {
    Property p;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so 4096 asks for at most 16384 bytes; the rest is only
    // counted in after. The first False leaves the property on the window.
    if (x().get_property(d, w, x().intern(d, name, False), 0, 4096, False, AnyPropertyType, &type, &format, &n, &after,
                         &data) != Success)
        return p;
    // A property the window does not have still gives Success, but with type None (0), so both
    // strings stay empty.
    if (type) {
        char* t = x().atom_name(d, type);
        p.type = t ? t : "";
        if (t) x().free(t);
    }
    if (data) {
        // n counts items and format is the bits in each: an 11-byte title of format 8 gives 11 *
        // 1. The explicit length keeps zero bytes inside the value.
        p.bytes.assign(reinterpret_cast<const char*>(data), n * size_t(format / 8));
        x().free(data);
    }
    return p;
}

// WM_NAME as a window manager in a UTF-8 locale reads it.
inline std::string legacy_title_as_utf8(Display* d, Window w, const Property& p) {
    std::string out;
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    // A later setlocale call may overwrite the returned string, so it is copied before the switch.
    std::string keep = old ? old : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) return "(no C.UTF-8 locale)";
    XTextProperty tp{};
    tp.value = reinterpret_cast<unsigned char*>(const_cast<char*>(p.bytes.data()));
    tp.encoding = x().intern(d, p.type.c_str(), False);
    tp.format = 8;
    tp.nitems = p.bytes.size();
    char** list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted, with the list still filled;
    // errors are negative.
    if (x().to_utf8(d, &tp, &list, &count) >= Success && list) {
        for (int i = 0; i < count; ++i) out += list[i];
        x().free_list(list);
    }
    (void)w;
    // The locale belongs to the whole process, so it is put back for the code that runs next.
    std::setlocale(LC_CTYPE, keep.c_str());
    return out;
}

inline int last_error = 0;
// Xlib's default handler ends the process on a protocol error; this one keeps the code and lets
// the caller go on. A handler gets no user pointer, hence the global.
inline int note_error(Display*, XErrorEvent* e) {
    last_error = e->error_code;
    return 0;
}

// The window's pixels, w x h, 0x00RRGGBB.
inline bool window_pixels(Display* d, Window w, std::vector<uint32_t>* px, int* width, int* height) {
    x().sync(d, False);
    XWindowAttributes a{};
    if (!x().attributes(d, w, &a)) return false;
    // XGetImage on an unmapped window is a BadMatch error, so this case is reported before asking.
    if (a.map_state != IsViewable) {
        std::fprintf(stderr, "window not viewable (map state %d) at %d,%d %dx%d\n", a.map_state, a.x, a.y, a.width,
                     a.height);
        return false;
    }
    XErrorHandler old = x().set_error_handler(note_error);
    last_error = 0;
    XImage* img = x().get_image(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    // Waits until the server has answered, so that a late error still meets note_error and not the
    // handler restored next.
    x().sync(d, False);
    x().set_error_handler(old);
    if (!img) {
        std::fprintf(stderr, "no image of the window (X error %d) at %d,%d %dx%d\n", last_error, a.x, a.y, a.width,
                     a.height);
        return false;
    }
    px->resize(size_t(a.width) * a.height);
    // Rows are stored top to bottom without padding. The mask drops the byte above the colour:
    // 0xff102030 becomes 0x102030.
    for (int y = 0; y < a.height; ++y)
        for (int xx = 0; xx < a.width; ++xx) (*px)[size_t(y) * a.width + xx] = uint32_t(img->f.get_pixel(img, xx, y)) & 0xffffffu;
    img->f.destroy_image(img);
    *width = a.width;
    *height = a.height;
    return true;
}

// What a window manager sends when the window's close button is pressed.
inline void send_close(Display* d, Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = x().intern(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(x().intern(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = 0;  // CurrentTime
    // With an event mask of 0 the event goes to the client that created the window, whatever
    // events it has selected.
    x().send(d, w, False, 0, &ev);
    // Without the flush the event could stay in this connection's output buffer.
    x().flush(d);
}

}  // namespace xprobe
