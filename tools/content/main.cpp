// yp_content_build: writes every picture, sound and music file the game
// loads, and the window icon, into a game folder.
//
//   yp_content_build CONTENT_DIR GAME_DIR            build everything
//   yp_content_build --contact GAME_DIR OUT_DIR      contact sheets (PNG) of
//                                                   the built pictures
//
// CONTENT_DIR is the source tree's content/ (pictures/pictures.tsv and
// sprites/monster_looks.tsv are read from it). The build is deterministic
// and runs its jobs on all cores.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "builder.h"

namespace {

// Turns two tables into a folder of game files, or lays the finished pictures out on labelled
// sheets for viewing. build wraps each picture row, the icon and the sounds as jobs and lets
// run_parallel spread them over a thread pool; a failed job clears a shared flag that becomes the
// exit code, while the other jobs still run. contact loads the written files back and packs them
// onto pages. Both routes call text_init before drawing and text_quit afterwards, and both depend
// on read_picture_table to turn away malformed rows first.
std::vector<std::string> split_tabs(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '\t') out.push_back(cur), cur.clear();
        else cur += c;
    }
    // The last field has no tab behind it, so it is added after the loop. A line therefore gives
    // one field more than it has tabs, and empty fields are kept, which lets read_picture_table
    // check the exact count.
    out.push_back(cur);
    return out;
}

// Appends the raw bytes to out in pieces of up to 4096; false means the file could not be opened.
bool read_text(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return true;
}

// hardware_concurrency may return 0 when the number of cores is unknown. The floor of 2 keeps the
// pool from being empty, in which case no job would run at all.
int thread_count() { return std::max(2u, std::thread::hardware_concurrency()); }

// Workers hold references to jobs, ok and next. That works because the join below waits for them
// all before any of these can go out of scope, so jobs must not be changed while the pool runs.
void run_parallel(std::vector<std::function<bool()>>& jobs, std::atomic<bool>& ok) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < thread_count(); ++t)
        pool.emplace_back([&] {
            // The atomic next++ gives each index to one worker, so a job runs once without a lock.
            // A worker stops when its index is past the end.
            for (size_t i; (i = next++) < jobs.size();)
                if (!jobs[i]()) ok = false;
        });
    for (std::thread& t : pool) t.join();
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    // The size test comes first because s.size() - n is unsigned and would wrap round for a string
    // shorter than the tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool write_picture(const std::string& path, const canvas& c, const picture_row& r) {
    bool tga = ends_with(path, ".tga");
    if (!(tga ? write_tga(path, c, r.key) : write_bmp(path, c, r.key))) return false;
    // The mid-game save's guard is the last byte of the lightning picture,
    // and every load attempt rewrites it: a spare byte after the pixels
    // takes it, so no pixel of the bolt ever changes.
    if (!ends_with(path, "cg/thunder.bmp")) return true;
    // Append mode puts the byte behind the finished picture, so this has to follow the write
    // above.
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    // fputc returns the byte it wrote, here 0, or EOF on failure. fclose stands first in the
    // return so that the file is closed even when the byte failed.
    const bool ok = std::fputc(0, f) == 0;
    return std::fclose(f) == 0 && ok;
}

canvas paint_icon() {
    canvas c(32, 32);
    c.fill(col(30, 40, 110));
    c.ball(16, 18, 12, 10, col(90, 200, 120));
    c.ellipse(12, 16, 2, 2.5, col(20, 20, 30));
    c.ellipse(20, 16, 2, 2.5, col(20, 20, 30));
    c.rect_outline(0, 0, 32, 32, col(240, 200, 90), 2);
    return c;
}

int build(const std::string& content, const std::string& game) {
    std::vector<picture_row> rows;
    std::vector<monster_look> looks;
    std::string err;
    if (!read_picture_table(content + "/pictures/pictures.tsv", rows, err) ||
        !read_monster_looks(content + "/sprites/monster_looks.tsv", looks, err)) {
        std::fprintf(stderr, "yp_content_build: %s\n", err.c_str());
        return 1;
    }
    if (!text_init()) {
        std::fprintf(stderr, "yp_content_build: no font for the pictures\n");
        return 1;
    }
    std::error_code ec;
    for (const char* d : {"cg", "wav", "sound"}) std::filesystem::create_directories(game + "/" + d, ec);
    std::atomic<bool> ok{true};
    std::vector<std::function<bool()>> jobs;
    // biggest first so the pool stays busy
    std::sort(rows.begin(), rows.end(), [](const picture_row& a, const picture_row& b) {
        return a.width() * a.height() > b.width() * b.height();
    });
    for (const picture_row& r : rows)
        jobs.push_back([&, r] {
            canvas c;
            if (!paint_picture(r, looks, c)) {
                std::fprintf(stderr, "yp_content_build: no painter for %s\n", r.file.c_str());
                return false;
            }
            if (!write_picture(game + "/" + r.file, c, r)) {
                std::fprintf(stderr, "yp_content_build: cannot write %s/%s\n", game.c_str(), r.file.c_str());
                return false;
            }
            return true;
        });
    jobs.push_back([&] { return write_bmp(game + "/cg/icon.bmp", paint_icon(), col(255, 0, 255)); });
    jobs.push_back([&] { return build_sounds(game, 4); });
    run_parallel(jobs, ok);
    // Painters draw text inside the jobs, so the text code may be shut down only after
    // run_parallel has joined its threads.
    text_quit();
    return ok ? 0 : 1;
}

// ---- contact sheets ----------------------------------------------------------

struct shelf_page {
    canvas c;
    // The next free place on the page and the height of the tallest picture on the current shelf.
    int x = 0, y = 0, row_h = 0;
};

int contact(const std::string& content, const std::string& game, const std::string& out_dir) {
    std::vector<picture_row> rows;
    std::string err;
    if (!read_picture_table(content + "/pictures/pictures.tsv", rows, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    if (!text_init()) return 1;
    const int page_w = 1600, page_h = 1200;
    std::vector<shelf_page> pages;
    auto new_page = [&] {
        shelf_page p;
        p.c = canvas(page_w, page_h);
        p.c.fill(col(60, 60, 70));
        pages.push_back(p);
    };
    new_page();
    auto place = [&](const canvas& pic, const std::string& label) {
        int w = pic.w, h = pic.h + 16;
        shelf_page* p = &pages.back();
        // A picture too wide for the rest of the shelf starts a new one below the tallest so far.
        // With 640-pixel pictures x goes 0, 648, 1296, and the third would end at 1936, past 1600,
        // so it wraps.
        if (p->x + w > page_w) p->x = 0, p->y += p->row_h + 8, p->row_h = 0;
        // new_page may move the vector's storage, so p is fetched again. The fresh page starts
        // with x, y and row_h at 0.
        if (p->y + h > page_h) new_page(), p = &pages.back();
        p->c.blit(pic, p->x, p->y + 16);
        text(p->c, p->x, p->y + 2, label, 12, col(255, 255, 200));
        p->x += w + 8;
        p->row_h = std::max(p->row_h, h);
    };
    for (const picture_row& r : rows) {
        std::string path = game + "/" + r.file;
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) {
            std::fprintf(stderr, "contact: cannot load %s\n", path.c_str());
            continue;
        }
        // The shifts below expect red in bits 16 to 23, so whatever the file's own format is, it
        // is converted to one known layout first.
        SDL_Surface* a = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        canvas pic(a->w, a->h);
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                uint32_t v = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(a->pixels) + y * a->pitch)[x];
                rgba p = col((v >> 16) & 255, (v >> 8) & 255, v & 255);
                // Pixels of the key colour are shown as a dark checkerboard of 8-pixel squares, so
                // that transparent areas stand out from painted black.
                bool keyed = p.r == r.key.r && p.g == r.key.g && p.b == r.key.b;
                pic.at(x, y) = keyed ? (((x / 8) + (y / 8)) % 2 ? col(40, 40, 48) : col(30, 30, 36)) : p;
            }
        SDL_FreeSurface(a);
        // cell grid in faint lines, so cuts can be checked by eye
        if (r.cells > 1 && r.cell_w >= 16)
            for (int k = 0; k < r.cells; ++k)
                pic.rect_outline((k % r.across) * r.cell_w, (k / r.across) * r.cell_h, r.cell_w, r.cell_h, col(255, 0, 255, 70));
        // tall sheets go in slices
        const int slice = page_h - 40;
        // A slice is at most 1160 pixels high, which with its 16-pixel label still fits a
        // 1200-pixel page. A picture 2400 high gives slices starting at 0, 1160 and 2320, the last
        // one 80 high.
        for (int y0 = 0; y0 < pic.h; y0 += slice) {
            int h = std::min(slice, pic.h - y0);
            canvas part(pic.w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < pic.w; ++x) part.at(x, y) = pic.at(x, y0 + y);
            place(part, r.file + (pic.h > slice ? " @" + std::to_string(y0) : ""));
        }
    }
    int n = 0;
    for (shelf_page& p : pages) {
        // In ABGR8888 red sits in the lowest byte, which matches the packing below.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.c.w, p.c.h, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int y = 0; y < p.c.h; ++y)
            for (int x = 0; x < p.c.w; ++x) {
                rgba v = p.c.at(x, y);
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    uint32_t(v.r) | uint32_t(v.g) << 8 | uint32_t(v.b) << 16 | 0xff000000U;
            }
        char name[64];
        std::snprintf(name, sizeof name, "/contact_sheet_%02d.png", n++);
        IMG_SavePNG(s, (out_dir + name).c_str());
        SDL_FreeSurface(s);
    }
    text_quit();
    std::printf("%d contact sheets in %s\n", n, out_dir.c_str());
    return 0;
}

}  // namespace

// Rows are appended to out as they are read, so on an error the rows before the bad line are
// already there and the caller has to go by the return value.
bool read_picture_table(const std::string& path, std::vector<picture_row>& out, std::string& err) {
    std::string all;
    if (!read_text(path, all)) {
        err = "cannot read " + path;
        return false;
    }
    int line_no = 0;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t e = all.find('\n', pos);
        if (e == std::string::npos) e = all.size();
        std::string line = all.substr(pos, e - pos);
        pos = e + 1;
        // Counted before comments and blank lines are skipped, so the number in an error is the
        // line's real place in the file.
        ++line_no;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> p = split_tabs(line);
        if (p.size() != 9) {
            err = path + ":" + std::to_string(line_no) + ": expected 9 tab-separated fields";
            return false;
        }
        picture_row r;
        // atoi gives 0 for text that is no number. For the grid fields the check below then
        // refuses the row; step and first_id are taken as they come.
        r.step = std::atoi(p[0].c_str());
        r.file = p[1];
        r.across = std::atoi(p[2].c_str());
        r.down = std::atoi(p[3].c_str());
        r.cell_w = std::atoi(p[4].c_str());
        r.cell_h = std::atoi(p[5].c_str());
        r.first_id = std::atoi(p[6].c_str());
        r.cells = std::atoi(p[7].c_str());
        r.key = p[8] == "white" ? col(255, 255, 255) : p[8] == "cyan" ? col(0, 255, 255) : col(0, 0, 0);
        // cells may be smaller than the grid but not larger: a 4 x 3 grid takes 1 to 12 cells.
        // contact divides by across, so a zero must not get through.
        if (r.across <= 0 || r.down <= 0 || r.cell_w <= 0 || r.cell_h <= 0 || r.cells <= 0 || r.cells > r.across * r.down) {
            err = path + ":" + std::to_string(line_no) + ": bad grid";
            return false;
        }
        out.push_back(r);
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc == 5 && !std::strcmp(argv[1], "--contact")) {
        // Set before any SDL call, so SDL would pick its dummy video driver, which opens no
        // window.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        return contact(argv[2], argv[3], argv[4]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: yp_content_build CONTENT_DIR GAME_DIR\n"
                             "       yp_content_build --contact CONTENT_DIR GAME_DIR OUT_DIR\n");
        return 1;
    }
    return build(argv[1], argv[2]);
}
