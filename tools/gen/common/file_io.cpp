/*
 * Moves whole files between disk and memory through binary C streams, so line ends pass unchanged.
 */
#include "tools/gen/common/file_io.h"

#include <cstdio>

bool read_file(const char* path, std::string& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return true;
}

bool write_file(const char* path, const void* data, size_t size) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose flushes what is still buffered and can fail after a full fwrite; calling it first
    // closes the file even when ok is false.
    return std::fclose(f) == 0 && ok;
}
