// gen_dungeonpack: turns the readable source of one dungeon into the plain
// 3,632-byte image of its data file, checked against the rules our content
// keeps (which take in the game's own load check, and more: only the monster
// families spawn, no stairs or coins for sale, each dungeon as its
// description promises). gen_pack then scrambles the image.
//
//   gen_dungeonpack SOURCE OUT.bin        build and check
//   gen_dungeonpack --check DUNGEON FILE  check a plain image against the
//                                         content rules (tests, by hand)
//
// Source format (UTF-8 text; "#" starts a comment running to the line end):
//   dungeon N                  the dungeon row 0..13 (decides the rules)
//   spawn A-B : s s s ...      floors A..B get this row of up to 16 species
//                              (a species repeated is drawn more often);
//                              unlisted places are empty; every floor 1..99
//                              must be covered exactly once
//   items : T*W T*W ...        the floor item lottery
//   shop : T*W T*W ...         the shop lottery
// A lottery target T is an item kind number, a range "A-B", or one of the
// category names staff ring stone grass scroll arrow meat mana bread coin orb
// (every kind of that category). W is a weight; a later entry for the same
// kind replaces the earlier one, and weight 0 takes a kind out. The 1,024
// lottery places go one to each kind with a weight, the rest in proportion to
// the weights (largest remainder, ties to the lower kind), laid out in kind
// order.
// Exit status 0 on success, 1 with a message on stderr otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/dungeon_def.h"
#include "tools/gen/common/file_io.h"

namespace {

std::string source_name;
int line_no = 0;

[[noreturn]] void die(const std::string& msg) {
    std::fprintf(stderr, "%s:%d: %s\n", source_name.c_str(), line_no, msg.c_str());
    std::exit(1);
}


std::vector<std::string> split_ws(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

int to_int(const std::string& s, const char* what) {
    if (s.empty()) die(std::string("missing ") + what);
    char* end;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end) die(std::string("not a number for ") + what + ": " + s);
    return static_cast<int>(v);
}

void parse_range(const std::string& s, int& lo, int& hi, const char* what) {
    size_t dash = s.find('-');
    if (dash == std::string::npos) {
        lo = hi = to_int(s, what);
    } else {
        lo = to_int(s.substr(0, dash), what);
        hi = to_int(s.substr(dash + 1), what);
    }
    if (hi < lo) die(std::string("empty range for ") + what + ": " + s);
}

const char* const category_names[11] = {"staff", "ring", "stone", "grass", "scroll", "arrow",
                                        "meat",  "mana", "bread", "coin",  "orb"};

void parse_lottery(const std::vector<std::string>& toks, size_t from, uint8_t* out) {
    int weight[256] = {};
    for (size_t t = from; t < toks.size(); ++t) {
        const std::string& tok = toks[t];
        size_t star = tok.find('*');
        if (star == std::string::npos) die("lottery entry without *weight: " + tok);
        std::string target = tok.substr(0, star);
        int w = to_int(tok.substr(star + 1), "weight");
        if (w < 0) die("negative weight: " + tok);
        int cat = -1;
        for (int c = 0; c < 11; ++c)
            if (target == category_names[c]) cat = c;
        if (cat >= 0) {
            for (int k = 0; k < 255; ++k)
                if (dungeon_item_category(k) == cat) weight[k] = w;
            continue;
        }
        int lo, hi;
        parse_range(target, lo, hi, "item kind");
        if (lo < 0 || hi > 254) die("item kind out of range: " + target);
        for (int k = lo; k <= hi; ++k) weight[k] = w;
    }
    long total = 0;
    int kinds = 0;
    for (int k = 0; k < 256; ++k)
        if (weight[k] > 0) {
            total += weight[k];
            ++kinds;
        }
    if (kinds == 0) die("empty lottery");
    if (kinds > lottery_len) die("more kinds than lottery places");
    const int spare = lottery_len - kinds;
    int count[256] = {};
    long remainder[256] = {};
    int given = 0;
    for (int k = 0; k < 256; ++k) {
        if (weight[k] <= 0) continue;
        long share = static_cast<long>(weight[k]) * spare;
        count[k] = 1 + static_cast<int>(share / total);
        remainder[k] = share % total;
        given += count[k];
    }
    while (given < lottery_len) {
        int best = -1;
        for (int k = 0; k < 256; ++k)
            if (weight[k] > 0 && (best < 0 || remainder[k] > remainder[best])) best = k;
        ++count[best];
        remainder[best] = -1;
        ++given;
    }
    int pos = 0;
    for (int k = 0; k < 256; ++k)
        for (int i = 0; i < count[k]; ++i) out[pos++] = static_cast<uint8_t>(k);
}

int check_file(const char* dungeon_arg, const char* path) {
    std::string bytes;
    if (!read_file(path, bytes)) {
        std::fprintf(stderr, "%s: cannot read\n", path);
        return 1;
    }
    char why[256];
    int d = std::atoi(dungeon_arg);
    if (!dungeon_content_check(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why, sizeof why)) {
        std::fprintf(stderr, "%s: %s\n", path, why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "--check")) return check_file(argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_dungeonpack SOURCE OUT.bin | --check DUNGEON FILE\n");
        return 1;
    }
    source_name = argv[1];
    std::string text;
    if (!read_file(argv[1], text)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }

    uint8_t image[dungeon_data_size];
    std::memset(image, spawn_empty, spawn_floor_rows * spawn_row_len);
    bool covered[spawn_floor_rows] = {};
    bool have_items = false, have_shop = false;
    int dungeon = -1;

    size_t p = 0;
    while (p < text.size()) {
        size_t nl = text.find('\n', p);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(p, nl - p);
        p = nl + 1;
        ++line_no;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::vector<std::string> toks = split_ws(line);
        if (toks.empty()) continue;
        if (toks[0] == "dungeon") {
            if (toks.size() != 2) die("dungeon takes one number");
            dungeon = to_int(toks[1], "dungeon");
            if (!dungeon_no_valid(dungeon)) die("dungeon out of range");
        } else if (toks[0] == "spawn") {
            if (toks.size() < 3 || toks[2] != ":") die("spawn A-B : species...");
            int lo, hi;
            parse_range(toks[1], lo, hi, "floors");
            if (lo < 1 || hi > spawn_floor_rows) die("floors out of 1..99: " + toks[1]);
            if (toks.size() - 3 > static_cast<size_t>(spawn_row_len)) die("more than 16 species in a row");
            for (int f = lo; f <= hi; ++f) {
                if (covered[f - 1]) die("floor " + std::to_string(f) + " given twice");
                covered[f - 1] = true;
                for (size_t i = 3; i < toks.size(); ++i) {
                    int s = to_int(toks[i], "species");
                    if (s < 0 || s > 254) die("species out of range: " + toks[i]);
                    image[spawn_table_offset + (f - 1) * spawn_row_len + (i - 3)] = static_cast<uint8_t>(s);
                }
            }
        } else if (toks[0] == "items" || toks[0] == "shop") {
            if (toks.size() < 2 || toks[1] != ":") die(toks[0] + " : entries...");
            bool items = toks[0] == "items";
            if (items ? have_items : have_shop) die(toks[0] + " given twice");
            (items ? have_items : have_shop) = true;
            parse_lottery(toks, 2, image + (items ? item_lottery_offset : shop_lottery_offset));
        } else {
            die("unknown line: " + toks[0]);
        }
    }
    line_no = 0;
    if (dungeon < 0) die("no dungeon line");
    for (int f = 0; f < spawn_floor_rows; ++f)
        if (!covered[f]) die("floor " + std::to_string(f + 1) + " has no spawn line");
    if (!have_items || !have_shop) die("items and shop lotteries are both needed");

    char why[256];
    if (!dungeon_content_check(dungeon, image, sizeof image, why, sizeof why)) die(why);
    if (!write_file(argv[2], image, sizeof image)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
