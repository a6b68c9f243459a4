// gen_mapgen: turns the fourteen premade last floors, drawn as text, into the
// compiled-in terrain arrays, after checking each against what its story
// set-up needs.
//
//   gen_mapgen OUT.cpp MAP0.txt ... MAP13.txt
//
// A map is 58 lines of 80 characters, one per cell: '#' wall, '.' room
// floor, ',' corridor, '~' water ('+' and '-', the drawn wall face and water
// edge, are read as wall and water; the game recomputes them). Checks:
//   - room floor and corridor only inside columns 10..70 and rows 10..48;
//   - every cell the story set-up uses is room floor;
//   - enough floor for every character the floor must hold;
//   - every room floor and corridor cell reachable from every other.
// Exit status 0 on success, 1 with a message naming the map and cell.
#include <cstdio>
#include <string>
#include <vector>

#include "dungeon/floorgen/premade_maps.h"

namespace {

enum { t_wall = 0, t_water = 2, t_floor = 4, t_corridor = 5 };

bool read_map(const char* path, uint8_t out[premade_h][premade_w]) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "gen_mapgen: cannot open %s\n", path);
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    if (lines.size() != static_cast<size_t>(premade_h)) {
        std::fprintf(stderr, "gen_mapgen: %s: %zu lines, need %d\n", path, lines.size(), premade_h);
        return false;
    }
    for (int y = 0; y < premade_h; ++y) {
        if (lines[y].size() != static_cast<size_t>(premade_w)) {
            std::fprintf(stderr, "gen_mapgen: %s:%d: %zu characters, need %d\n", path, y + 1,
                         lines[y].size(), premade_w);
            return false;
        }
        for (int x = 0; x < premade_w; ++x) {
            int t;
            switch (lines[y][x]) {
                case '#': case '+': t = t_wall; break;
                case '~': case '-': t = t_water; break;
                case '.': t = t_floor; break;
                case ',': t = t_corridor; break;
                default:
                    std::fprintf(stderr, "gen_mapgen: %s:%d:%d: unknown cell '%c'\n", path, y + 1, x + 1,
                                 lines[y][x]);
                    return false;
            }
            out[y][x] = static_cast<uint8_t>(t);
        }
    }
    return true;
}

bool dry(int t) { return t == t_floor || t == t_corridor; }

bool check_map(int index, const char* path, const uint8_t m[premade_h][premade_w]) {
    int dry_count = 0;
    int floor_count = 0;
    int sx = -1, sy = -1;
    for (int y = 0; y < premade_h; ++y)
        for (int x = 0; x < premade_w; ++x) {
            if (!dry(m[y][x])) continue;
            if (x < 10 || x > 70 || y < 10 || y > 48) {
                std::fprintf(stderr, "gen_mapgen: %s: walkable cell (%d, %d) outside the playable area\n", path,
                             x, y);
                return false;
            }
            ++dry_count;
            floor_count += m[y][x] == t_floor;
            sx = x;
            sy = y;
        }
    const premade_needs& need = premade_map_needs[index];
    for (int i = 0; i < need.cell_count; ++i) {
        int x = need.cells[i].x, y = need.cells[i].y;
        if (m[y][x] != t_floor) {
            std::fprintf(stderr, "gen_mapgen: %s: story cell (%d, %d) is not room floor\n", path, x, y);
            return false;
        }
    }
    if (floor_count < need.characters) {
        std::fprintf(stderr, "gen_mapgen: %s: %d floor cells for %d characters\n", path, floor_count,
                     need.characters);
        return false;
    }
    // Flood fill over room floor and corridor, four directions.
    std::vector<int> seen(premade_w * premade_h, 0);
    std::vector<int> stack{sy * premade_w + sx};
    seen[stack[0]] = 1;
    int reached = 0;
    while (!stack.empty()) {
        int c = stack.back();
        stack.pop_back();
        ++reached;
        int x = c % premade_w, y = c / premade_w;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= premade_w || ny >= premade_h) continue;
            int nc = ny * premade_w + nx;
            if (seen[nc] || !dry(m[ny][nx])) continue;
            seen[nc] = 1;
            stack.push_back(nc);
        }
    }
    if (reached != dry_count) {
        for (int y = 0; y < premade_h; ++y)
            for (int x = 0; x < premade_w; ++x)
                if (dry(m[y][x]) && !seen[y * premade_w + x]) {
                    std::fprintf(stderr, "gen_mapgen: %s: cell (%d, %d) cannot be reached\n", path, x, y);
                    return false;
                }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 + premade_map_count) {
        std::fprintf(stderr, "usage: gen_mapgen OUT.cpp MAP0.txt ... MAP%d.txt\n", premade_map_count - 1);
        return 1;
    }
    static uint8_t maps[premade_map_count][premade_h][premade_w];
    for (int i = 0; i < premade_map_count; ++i)
        if (!read_map(argv[2 + i], maps[i]) || !check_map(i, argv[2 + i], maps[i])) return 1;
    std::string out = "// Generated by gen_mapgen from content/maps/; do not edit.\n";
    out += "#include \"dungeon/floorgen/premade_maps.h\"\n\n";
    out += "const uint8_t premade_map_data[premade_map_count][premade_h][premade_w] = {\n";
    for (int i = 0; i < premade_map_count; ++i) {
        out += "{\n";
        for (int y = 0; y < premade_h; ++y) {
            out += "{";
            for (int x = 0; x < premade_w; ++x) {
                out += static_cast<char>('0' + maps[i][y][x]);
                out += x + 1 < premade_w ? "," : "";
            }
            out += "},\n";
        }
        out += "},\n";
    }
    out += "};\n";
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size()) {
        std::fprintf(stderr, "gen_mapgen: cannot write %s\n", argv[1]);
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    return 0;
}
