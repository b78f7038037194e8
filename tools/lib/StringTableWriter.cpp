/*
 * Joins texts into one zero-terminated block and records where each text after the first begins,
 * handing over both buffers only on success.
 */
#include "StringTableWriter.h"

bool WriteStringTable(const std::vector<std::string>& texts, Bytes* off, Bytes* bin, std::string* err) {
    ByteWriter offsets, block;
    // Text 0 begins at 0 and needs no entry: "ab" and "c" give count 1 and offset 3.
    offsets.U16(texts.empty() ? 0 : unsigned(texts.size() - 1));
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            offsets.U16(unsigned(block.Size()));
        block.Append(texts[i].data(), texts[i].size());
        block.U8(0);
        if (block.Size() > 0xFFFF || texts.size() > 0x7FFF) {
            *err = "string table over 64 KB";
            return false;
        }
    }
    *off = offsets.Take();
    *bin = block.Take();
    return true;
}
