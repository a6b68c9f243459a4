/*
 * Runs the platform layer on SDL's dummy drivers and a virtual clock, and gives tests scratch
 * folders, screen captures and bitmap files. The platform is started once per process, while
 * HeadlessTest::SetUp puts input, drawing state and screen back before each test. GameDir moves
 * the process into a temporary folder for its lifetime; folders not removed by then go at exit.
 * Captures come back as a Shot, which the pixel helpers read through its bounds-checked at().
 */
#include "support/headless.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>
#include <filesystem>

namespace yptest {
namespace fs = std::filesystem;

bool start_headless() {
    plat::test::enable_virtual_clock(true);
    if (plat::is_initialised()) return true;
    // SDL reads these variables when it initialises, so they must be set before plat::init; the
    // final 1 overrides a value from the caller's environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::Config cfg;
    cfg.caption = "yurapeko test";
    return plat::init(cfg);
}

void reset_headless() {
    plat::test::enable_virtual_clock(true);
    plat::test::clear_keyboard();
    plat::test::clear_joypad();
    plat::test::clear_held_over();
    plat::test::clear_feed();
    plat::test::reset_quit();
    plat::set_blend(plat::blend_none, 255);
    plat::set_tint(255, 255, 255);
    plat::reset_clip();
    plat::set_transparent_color(0, 0, 0);
    plat::clear_screen();
}

void HeadlessTest::SetUp() {
    // A failed ASSERT returns from this function alone, so a derived SetUp that calls it carries
    // on unless it checks for the failure.
    ASSERT_TRUE(start_headless()) << SDL_GetError();
    reset_headless();
}

namespace {
// Folders still to remove at exit, each with the process that made it (a
// forked death test's child must not remove its parent's).
struct made_dir {
    pid_t owner;
    std::string path;
};
std::vector<made_dir>& made_dirs() {
    static auto* dirs = new std::vector<made_dir>;  // outlives every static destructor
    return *dirs;
}

void remove_made_dirs() {
    for (const made_dir& d : made_dirs()) {
        if (d.owner != getpid()) continue;
        // With an error code, filesystem failures are reported here instead of thrown, and an
        // exception leaving an exit handler would end the process.
        std::error_code ec;
        fs::remove_all(d.path, ec);
    }
}
}  // namespace

std::string temp_root() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

std::string make_temp_dir(const char* prefix) {
    std::string tmpl = temp_root() + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return "";
    // A static initialiser runs once, so the exit handler is registered a single time however many
    // folders are made.
    static const bool registered = std::atexit(remove_made_dirs) == 0;
    (void)registered;
    made_dirs().push_back({getpid(), buf.data()});
    return buf.data();
}

void remove_temp_dir(const std::string& path) {
    // A GameDir whose folder could not be made passes an empty path here.
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
    auto& dirs = made_dirs();
    for (size_t i = 0; i < dirs.size(); ++i)
        if (dirs[i].path == path) {
            dirs.erase(dirs.begin() + long(i));
            break;
        }
}

GameDir::GameDir(std::initializer_list<std::string> subdirs) {
    path_ = make_temp_dir("yp_game_");
    if (path_.empty()) {
        ADD_FAILURE() << "cannot make a temporary folder in " << temp_root();
        // Leaves before the chdir with old_cwd_ still empty, so the destructor neither changes
        // folder nor removes anything.
        return;
    }
    const char* game = std::getenv("YP_GAME_DIR");
    for (const std::string& sub : subdirs) {
        fs::path from = game ? fs::path(game) / sub : fs::path();
        fs::path to = fs::path(path_) / sub;
        std::error_code ec;
        // Without YP_GAME_DIR, or when it lacks this subfolder, the test gets an empty folder of
        // that name. Both branches set ec anew, so a failed lookup here is not reported as a copy
        // error.
        if (game && fs::is_directory(from, ec))
            fs::copy(from, to, fs::copy_options::recursive, ec);
        else
            fs::create_directories(to, ec);
        if (ec) ADD_FAILURE() << "copying " << from << ": " << ec.message();
    }
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) old_cwd_ = cwd;
    if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path_;
}

GameDir::~GameDir() {
    // Goes back before the removal, so the process is not left standing in a deleted folder.
    // Nested GameDirs must end in reverse order for this to restore the right one.
    if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) {
        // Nothing sensible is left to do; the removal below still runs.
    }
    remove_temp_dir(path_);
}

// Pixels are stored row by row. A position off the screen, or a Shot with no pixels, reads as 0,
// which a caller cannot tell from black.
uint32_t Shot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= plat::screen_w || y >= plat::screen_h || px.empty()) return 0;
    return px[size_t(y) * plat::screen_w + x];
}

Shot back_screen() {
    Shot s;
    if (!plat::test::read_screen(&s.px)) ADD_FAILURE() << "cannot read the back screen";
    return s;
}

Shot last_frame() {
    Shot s;
    if (!plat::test::read_last_frame(&s.px)) ADD_FAILURE() << "cannot read the last frame";
    return s;
}

// Compares the three low bytes separately and ignores the top one. With tol 2, 0x122030 matches
// 0x102030, but 0x132030 does not, as one channel is 3 away.
bool near_color(uint32_t a, uint32_t e, int tol) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = int((a >> shift) & 255) - int((e >> shift) & 255);
        if (d < -tol || d > tol) return false;
    }
    return true;
}

::testing::AssertionResult pixel_near(const Shot& s, int x, int y, uint32_t expected, int tol) {
    uint32_t a = s.at(x, y);
    if (near_color(a, expected, tol)) return ::testing::AssertionSuccess();
    char buf[96];
    std::snprintf(buf, sizeof buf, "pixel (%d, %d) is %06X, expected %06X (+-%d)", x, y, unsigned(a),
                  unsigned(expected), tol);
    return ::testing::AssertionFailure() << buf;
}

// The right and bottom edges are excluded: 0, 0, 2, 3 looks at six pixels.
int lit_pixels(const Shot& s, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) n += s.at(x, y) != 0;
    return n;
}

bool write_bmp(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels) {
    if (w <= 0 || h <= 0 || pixels.size() < size_t(w) * h) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch because SDL may pad them beyond 3 * w bytes.
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixels[size_t(y) * w + x];
            // RGB24 stores red first in memory, so 0x112233 is written as the bytes 11, 22, 33.
            row[3 * x] = uint8_t(c >> 16);
            row[3 * x + 1] = uint8_t(c >> 8);
            row[3 * x + 2] = uint8_t(c);
        }
    }
    SDL_UnlockSurface(s);
    int rc = SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

bool write_solid_bmp(const std::string& path, int w, int h, uint32_t color) {
    return write_bmp(path, w, h, std::vector<uint32_t>(size_t(w) * h, color));
}

}  // namespace yptest
