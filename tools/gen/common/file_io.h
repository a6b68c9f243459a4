// Whole-file reading and writing for the build-time generators.
#pragma once

#include <cstddef>
#include <string>

// Appends the whole file to out; false when it cannot be opened.
bool read_file(const char* path, std::string& out);
// Writes the bytes as the whole file; false when any part of it failed.
bool write_file(const char* path, const void* data, size_t size);
inline bool write_file(const char* path, const std::string& bytes) {
    return write_file(path, bytes.data(), bytes.size());
}
