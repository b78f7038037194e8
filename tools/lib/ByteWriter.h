// Little-endian byte buffer that every content writer builds its file in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

class ByteWriter {
public:
    void U8(unsigned v) { mData.push_back(uint8_t(v)); }
    void U16(unsigned v) { U8(v & 0xFF); U8((v >> 8) & 0xFF); }
    void S16(int v) { U16(unsigned(uint16_t(int16_t(v)))); }
    void U32(uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
    void Append(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        mData.insert(mData.end(), b, b + n);
    }
    void Append(const Bytes& b) { mData.insert(mData.end(), b.begin(), b.end()); }
    size_t Size() const { return mData.size(); }
    // Overwrites four bytes already written (table entries filled in later).
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) mData[at + i] = uint8_t(v >> (8 * i));
    }
    const Bytes& Data() const { return mData; }
    Bytes Take() { return std::move(mData); }

private:
    Bytes mData;
};

// Writes a whole file; false when it cannot be written completely.
bool WriteWholeFile(const std::string& path, const Bytes& data);
// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, Bytes* out);
