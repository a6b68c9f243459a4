// gen_cp932_source: a C++ source (UTF-8) as a compiler without a CP932
// execution character set must see it.
//
//   gen_cp932_source SOURCE OUT
//
// Every character outside ASCII inside an ordinary string or character
// literal becomes the octal escapes of its CP932 bytes ("ゆ" is "\202\344"),
// which is exactly what GCC's -fexec-charset=CP932 makes of it; everything
// else is copied as it stands: comments, identifiers, u8/u/U/L literals
// (they have encodings of their own), the lines (a "#line 1" naming SOURCE
// comes first, so diagnostics, __FILE__ and debug information still point
// at SOURCE, line for line). A character CP932 lacks, or one inside a raw
// string literal (which cannot hold an escape), stops the build with the
// place named. OUT is written only when it changes, so that what includes
// it is not rebuilt for nothing.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/gen/common/file_io.h"

namespace {

const char* source_name = "";

int line_of(const std::string& s, size_t at) {
    int line = 1;
    for (size_t i = 0; i < at && i < s.size(); ++i)
        if (s[i] == '\n') ++line;
    return line;
}

[[noreturn]] void fail(const std::string& s, size_t at, const char* what) {
    std::fprintf(stderr, "%s:%d: %s\n", source_name, line_of(s, at), what);
    std::exit(1);
}

bool ident_char(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// The length of the UTF-8 sequence a lead byte starts (0: not a lead byte).
int utf8_len(unsigned char c) {
    if (c >= 0xc2 && c <= 0xdf) return 2;
    if (c >= 0xe0 && c <= 0xef) return 3;
    if (c >= 0xf0 && c <= 0xf4) return 4;
    return 0;
}

std::string to_cp932(const std::string& s, size_t at, size_t n) {
    static iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) fail(s, at, "iconv knows no CP932");
    char in[8];
    std::memcpy(in, s.data() + at, n);
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = n, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0)
        fail(s, at, "a character that CP932 has no bytes for");
    return std::string(out, op);
}

// Copies the literal that starts with its opening quote at s[at], converting
// when `convert`; returns the index past its closing quote.
size_t literal(const std::string& s, size_t at, bool convert, std::string& out) {
    const char quote = s[at];
    out += quote;
    size_t i = at + 1;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == static_cast<unsigned char>(quote)) {
            out += quote;
            return i + 1;
        }
        if (c == '\n') fail(s, at, "a literal that does not end on its line");
        if (c == '\\' && i + 1 < s.size()) {
            out += s[i];
            out += s[i + 1];
            i += 2;
            continue;
        }
        if (c < 0x80 || !convert) {
            out += s[i++];
            continue;
        }
        const int n = utf8_len(c);
        if (n == 0 || i + n > s.size()) fail(s, i, "a literal that is not UTF-8");
        for (unsigned char b : to_cp932(s, i, static_cast<size_t>(n))) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", b);
            out += esc;
        }
        i += static_cast<size_t>(n);
    }
    fail(s, at, "a literal that does not end");
}

// A raw string literal R"delim( ... )delim" whose quote is at s[at].
size_t raw_literal(const std::string& s, size_t at, bool plain, std::string& out) {
    const size_t open = s.find('(', at);
    if (open == std::string::npos) fail(s, at, "a raw string literal without its opening parenthesis");
    const std::string end = ")" + s.substr(at + 1, open - at - 1) + "\"";
    const size_t close = s.find(end, open);
    if (close == std::string::npos) fail(s, at, "a raw string literal that does not end");
    const size_t stop = close + end.size();
    if (plain)
        for (size_t i = at; i < stop; ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x80)
                fail(s, i, "a character outside ASCII in a raw string literal: write it as an ordinary literal");
    out.append(s, at, stop - at);
    return stop;
}

std::string convert(const std::string& s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            const size_t e = s.find('\n', i);
            const size_t stop = e == std::string::npos ? s.size() : e;
            out.append(s, i, stop - i);
            i = stop;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t e = s.find("*/", i + 2);
            const size_t stop = e == std::string::npos ? s.size() : e + 2;
            out.append(s, i, stop - i);
            i = stop;
            continue;
        }
        if (ident_char(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
            // A word or a number, with what it prefixes: u8"", R"()", L'x'.
            const size_t start = i;
            const bool number = (c >= '0' && c <= '9') || c == '.';
            while (i < s.size()) {
                const unsigned char d = static_cast<unsigned char>(s[i]);
                if (ident_char(d) || (number && (d == '.' || (d == '\'' && i + 1 < s.size() && ident_char(static_cast<unsigned char>(s[i + 1]))))))
                    ++i;
                else if (number && (d == '+' || d == '-') && strchr("eEpP", s[i - 1]))
                    ++i;
                else
                    break;
            }
            const std::string word = s.substr(start, i - start);
            out += word;
            if (number || i >= s.size() || (s[i] != '"' && s[i] != '\'')) continue;
            const bool raw = s[i] == '"' && (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR");
            if (raw) {
                i = raw_literal(s, i, word == "R", out);
                continue;
            }
            const bool encoded = word == "u8" || word == "u" || word == "U" || word == "L";
            i = literal(s, i, !encoded, out);
            continue;
        }
        if (c == '"' || c == '\'') {
            i = literal(s, i, true, out);
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string quoted(const std::string& path) {
    std::string q = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_cp932_source SOURCE OUT\n");
        return 2;
    }
    source_name = argv[1];
    std::string src;
    if (!read_file(argv[1], src)) {
        std::fprintf(stderr, "gen_cp932_source: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string out = "#line 1 " + quoted(argv[1]) + "\n" + convert(src);
    std::string old;
    if (read_file(argv[2], old) && old == out) return 0;
    if (!write_file(argv[2], out)) {
        std::fprintf(stderr, "gen_cp932_source: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
