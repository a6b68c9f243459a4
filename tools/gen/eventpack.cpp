// gen_eventpack: checks a story scene's script, written in UTF-8 under
// content/events/, and writes the plain event file: the event's number, then
// the script in CP932. gen_pack then scrambles it into event/E??????.dat.
//
//   gen_eventpack --event N IN OUT
//
// The script is read by the game's own rules (frontend/event_player.h): tokens
// split at ",", blanks before a token and ":" comments skipped, an empty token
// ends the scene. The game copes with any script; this check holds ours to
// what the scenes can show, so a slip fails the build instead of a scene:
//   - every token is a command or one of its arguments, and the script ends
//     with an empty token after the last command's arguments;
//   - the first command sets the background map (0..34);
//   - actors are 0..19, animation rows 0..400 (99999 keeps the row), moves
//     have a speed above 0 and keypad directions 1..9;
//   - a text is 1..2,047 bytes and holds no ","; a caption is under 256 bytes;
//   - sound effects are 0..26, music 0..14 or 99999.
// Exit status 0 on success, 1 with "IN: token K: why" on stderr otherwise.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/gen/common/file_io.h"

namespace {

bool utf8_to_cp932(const std::string& in, std::string& out, std::string& err) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) {
        err = "iconv has no CP932";
        return false;
    }
    out.assign(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    const bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != (size_t)-1;
    iconv_close(cd);
    if (!ok) {
        err = "not UTF-8, or a character CP932 lacks, at byte " + std::to_string(in.size() - src_left);
        return false;
    }
    out.resize(out.size() - dst_left);
    return true;
}

// The game's tokens, without cutting the text.
std::vector<std::string> tokens_of(const std::string& text) {
    std::vector<std::string> out;
    size_t p = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (;;) {
        for (;;) {
            while (p < text.size() && blank(text[p])) ++p;
            if (p >= text.size() || text[p] != ':') break;
            while (p < text.size() && text[p] != '\n') ++p;
        }
        const size_t start = p;
        bool in_comment = false;
        while (p < text.size()) {
            const char c = text[p];
            if (c == '\n') in_comment = false;
            else if (c == ':') in_comment = true;
            else if (c == ',' && !in_comment) break;
            ++p;
        }
        out.push_back(text.substr(start, p - start));
        if (p >= text.size() || out.back().empty()) return out;
        ++p;  // past the ","
    }
}

struct checker {
    const std::vector<std::string>& tok;
    size_t at = 0;
    std::string why;

    bool fail(const std::string& w) {
        if (why.empty()) why = "token " + std::to_string(at) + ": " + w;
        return false;
    }
    bool more() const { return at < tok.size() && !tok[at].empty(); }
    bool number(int lo, int hi, const char* what, int* out = nullptr, bool keep_ok = false) {
        if (!more()) return fail(std::string("missing ") + what);
        const std::string& t = tok[at];
        size_t i = 0;
        long v = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && v < 10000000) v = v * 10 + (t[i++] - '0');
        if (i == 0 || i != t.size()) return fail(std::string(what) + " is not a number: '" + t + "'");
        if (!(keep_ok && v == 99999) && (v < lo || v > hi))
            return fail(std::string(what) + " " + std::to_string(v) + " outside " + std::to_string(lo) + ".." +
                        std::to_string(hi));
        if (out) *out = int(v);
        ++at;
        return true;
    }
    bool text(size_t limit, const char* what) {
        if (!more()) return fail(std::string("missing ") + what);
        if (tok[at].size() >= limit) return fail(std::string(what) + " of " + std::to_string(tok[at].size()) + " bytes");
        ++at;
        return true;
    }
    bool run() {
        bool first = true;
        while (more()) {
            const std::string& t = tok[at];
            if (t.size() != 1) return fail("not a command: '" + t + "'");
            const char c = t[0];
            if (first && c != '/') return fail("the first command must set the map");
            first = false;
            ++at;
            bool ok = true;
            switch (c) {
            case '!': ok = number(0, 26, "sound effect"); break;
            case '#': ok = number(0, 100000, "wait"); break;
            case '%': ok = number(0, 14, "music", nullptr, true); break;
            case '&': {
                int count = 0;
                ok = number(0, 20, "count", &count) && number(1, 32, "speed");
                for (int i = 0; ok && i < count; ++i) ok = number(0, 19, "actor") && number(1, 9, "direction");
                break;
            }
            case '*': case '.': break;
            case '+':
                ok = number(0, 19, "actor") && number(0, 400, "row", nullptr, true) &&
                     number(0, 19, "tile x", nullptr, true) && number(0, 14, "tile y", nullptr, true) &&
                     number(0, 639, "offset x", nullptr, true) && number(0, 479, "offset y", nullptr, true) &&
                     number(0, 1, "animated", nullptr, true);
                break;
            case '-': ok = number(0, 19, "actor"); break;
            case '/': ok = number(0, 34, "map"); break;
            case '=': ok = number(0, 19, "speaker", nullptr, true) && text(2048, "text"); break;
            case '_': {
                int sub = 0;
                ok = number(0, 7, "sub-command", &sub);
                if (!ok) break;
                if (sub == 0) ok = number(1, 32, "speed") && number(0, 19, "actor") && number(1, 9, "direction");
                if (sub == 2) ok = number(0, 19, "tile x") && number(0, 14, "tile y");
                if (sub == 3) ok = number(0, 19, "tile x") && number(0, 14, "tile y") && number(0, 9, "fx") && number(0, 9, "fy");
                if (sub == 6) ok = number(0, 18, "caption x") && number(0, 14, "caption y") && text(256, "caption");
                break;
            }
            default: return fail("not a command: '" + t + "'");
            }
            if (!ok) return false;
        }
        if (first) return fail("an empty scene");
        if (at >= tok.size()) return fail("the script does not end with a ','");
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[1], "--event") != 0) {
        std::fprintf(stderr, "usage: gen_eventpack --event N IN OUT\n");
        return 1;
    }
    char* end;
    const long number = std::strtol(argv[2], &end, 10);
    if (*end || number < 0 || number > 127) {
        std::fprintf(stderr, "gen_eventpack: the event number wants 0..127\n");
        return 1;
    }
    const char* in = argv[3];
    std::string utf8, text, err;
    if (!read_file(in, utf8)) {
        std::fprintf(stderr, "gen_eventpack: cannot read %s\n", in);
        return 1;
    }
    if (!utf8_to_cp932(utf8, text, err)) {
        std::fprintf(stderr, "%s: %s\n", in, err.c_str());
        return 1;
    }
    if (text.size() > 65000) {
        std::fprintf(stderr, "%s: %zu bytes, the game reads 65,533\n", in, text.size());
        return 1;
    }
    if (text.find('\0') != std::string::npos) {
        std::fprintf(stderr, "%s: a zero byte would end the scene there\n", in);
        return 1;
    }
    const std::vector<std::string> tok = tokens_of(text);
    checker c{tok, 0, {}};
    if (!c.run()) {
        std::fprintf(stderr, "%s: %s\n", in, c.why.c_str());
        return 1;
    }
    text.insert(text.begin(), char(number));
    if (!write_file(argv[4], text)) {
        std::fprintf(stderr, "gen_eventpack: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
