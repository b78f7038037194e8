/*
 * Packs texts behind a short header, each with its length in front, and returns an empty result
 * when a limit is exceeded.
 */
#include "TextPackWriter.h"

Bytes WriteTextPack(const std::vector<std::string>& texts) {
    if (texts.empty() || texts.size() > 0xFFFF) return Bytes();
    ByteWriter w;
    w.U16(unsigned(texts.size()));
    w.U16(kTextPackSpare);
    for (const std::string& t : texts) {
        if (t.size() > 0x7FFF) return Bytes();
        w.U16(unsigned(t.size()));
        w.Append(t.data(), t.size());
    }
    return w.Take();
}
