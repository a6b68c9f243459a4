// gen_pack: scrambles a plain data or event file into the form the game's
// loaders read, or turns a packed file back into plain bytes.
//
//   gen_pack [--utf8-to-cp932] [--lead N] IN OUT     pack
//   gen_pack --unpack IN OUT                          unpack
//
// Packing: the first byte of the result is stored as it is; every later byte
// at file position k (counted from 0 at the first byte) is stored as
// plain - unscramble_table[k mod 256] (mod 256), so that the loaders' step
// plain = stored + table[k mod 256] gives it back.
//   --lead N           puts the byte N (0..255) in front of IN's bytes, e.g. the
//                      event number that opens an event file.
//   --utf8-to-cp932    converts IN from UTF-8 to CP932 first (event scripts are
//                      written in UTF-8 but the game reads CP932 text).
// Examples, from CMake:
//   gen_pack story1.bin ${YP_GAME_DIR}/stdata/story1.dat          (3,632 bytes in)
//   gen_pack --utf8-to-cp932 --lead 0 E010199.txt ${YP_GAME_DIR}/event/E010199.dat
// Exit status 0 on success, 1 with a message on stderr otherwise.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The one table, shared with the game's loaders (its source is linked in).
#include "data/unscramble_table.h"
#include "tools/gen/common/file_io.h"

static bool utf8_to_cp932(const std::string& in, std::string& out, std::string& err) {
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
    bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != (size_t)-1;
    iconv_close(cd);
    if (!ok) {
        err = "text is not UTF-8 or holds a character CP932 lacks, at byte " + std::to_string(in.size() - src_left);
        return false;
    }
    out.resize(out.size() - dst_left);
    return true;
}

int main(int argc, char** argv) {
    bool unpack = false, convert = false;
    int lead = -1;
    int a = 1;
    for (; a < argc && argv[a][0] == '-' && argv[a][1] == '-'; ++a) {
        if (!std::strcmp(argv[a], "--unpack")) {
            unpack = true;
        } else if (!std::strcmp(argv[a], "--utf8-to-cp932")) {
            convert = true;
        } else if (!std::strcmp(argv[a], "--lead") && a + 1 < argc) {
            char* end;
            long v = std::strtol(argv[++a], &end, 10);
            if (*end || v < 0 || v > 255) {
                std::fprintf(stderr, "gen_pack: --lead wants 0..255\n");
                return 1;
            }
            lead = int(v);
        } else {
            std::fprintf(stderr, "gen_pack: bad option '%s'\n", argv[a]);
            return 1;
        }
    }
    if (argc - a != 2 || (unpack && (convert || lead >= 0))) {
        std::fprintf(stderr,
                     "usage: gen_pack [--utf8-to-cp932] [--lead N] IN OUT\n"
                     "       gen_pack --unpack IN OUT\n");
        return 1;
    }
    const char* in = argv[a];
    const char* out = argv[a + 1];
    std::string bytes;
    if (!read_file(in, bytes)) {
        std::fprintf(stderr, "gen_pack: cannot read %s\n", in);
        return 1;
    }
    if (convert) {
        std::string text, err;
        if (!utf8_to_cp932(bytes, text, err)) {
            std::fprintf(stderr, "%s: %s\n", in, err.c_str());
            return 1;
        }
        bytes.swap(text);
    }
    if (lead >= 0) bytes.insert(bytes.begin(), char(lead));
    for (size_t k = 1; k < bytes.size(); ++k) {
        uint8_t t = unscramble_table[k % 256];
        uint8_t b = uint8_t(bytes[k]);
        bytes[k] = char(unpack ? uint8_t(b + t) : uint8_t(b - t));
    }
    if (!write_file(out, bytes)) {
        std::fprintf(stderr, "gen_pack: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
