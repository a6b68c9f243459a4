// Little-endian byte images of the records the game keeps in files (settings
// and records, mid-game save, replay snapshots). Every record has one codec
// that puts and gets its fields one by one through these helpers, so the file
// layout never depends on the compiler's struct layout or on the host's byte
// order.
//
//   byte_writer w;                 // appends to w.bytes
//   w.put_u8(flag); w.put_i32(n);  // fields in file order
//   w.put_zeros(3);                // reserved bytes and pointer slots
//
//   byte_reader r(data, size);     // never reads past size
//   uint8_t f = r.get_u8();        // 0 once the data has run out
//   int32_t n = r.get_i32();
//   if (!r.ok()) { ... the data was short ... }
//
// A reader that runs out keeps returning 0 and stays !ok(), so a codec can
// read every field and check once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct byte_writer {
    std::vector<uint8_t> bytes;

    void put_u8(uint8_t v) { bytes.push_back(v); }
    void put_u16(uint16_t v) {
        put_u8(static_cast<uint8_t>(v));
        put_u8(static_cast<uint8_t>(v >> 8));
    }
    void put_u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) put_u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void put_i32(int32_t v) { put_u32(static_cast<uint32_t>(v)); }
    void put_zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void put_bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    size_t size() const { return bytes.size(); }
};

struct byte_reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool short_read = false;

    byte_reader(const uint8_t* d, size_t n) : data(d), size(n) {}
    explicit byte_reader(const std::vector<uint8_t>& v) : data(v.data()), size(v.size()) {}

    // True while every get so far found its bytes.
    bool ok() const { return !short_read; }
    size_t remaining() const { return size - pos; }

    // Claims n bytes; false (and the reader stays short) when they are not there.
    bool take(size_t n) {
        if (short_read || n > size - pos) {
            short_read = true;
            pos = size;
            return false;
        }
        return true;
    }
    uint8_t get_u8() {
        if (!take(1)) return 0;
        return data[pos++];
    }
    uint16_t get_u16() {
        if (!take(2)) return 0;
        uint16_t v = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint32_t get_u32() {
        if (!take(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data[pos + i]) << (8 * i);
        pos += 4;
        return v;
    }
    int32_t get_i32() { return static_cast<int32_t>(get_u32()); }
    void skip(size_t n) {
        if (take(n)) pos += n;
    }
    // Copies n bytes into out; on a short read out is left untouched.
    bool get_bytes(void* out, size_t n) {
        if (!take(n)) return false;
        const uint8_t* src = data + pos;
        uint8_t* dst = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < n; ++i) dst[i] = src[i];
        pos += n;
        return true;
    }
};
