/*
 * Packs bytes into 6-bit symbols and back by way of a small bit buffer: new bits enter above those
 * already held, and finished ones leave at the bottom. Text and byte versions share the same two
 * loops. Returned arrays belong to the caller.
 */
#include "SSEncDec.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "BlobAlphabet.h"

namespace vqlive {

namespace {

struct KeyTable {
    unsigned char value[256] = {};
    KeyTable() {
        for (int v = 0; v < 64; v++)
            value[static_cast<unsigned char>(BLOB_ALPHABET[v])] = static_cast<unsigned char>(v);
    }
};

// Built on first use, so it works even when called during another file's static initialisation.
const KeyTable& Keys() {
    static const KeyTable table;
    return table;
}

// Unpacks the symbols of blob into out, which holds size bytes.
void Unpack(const char* blob, unsigned char* out, size_t size) {
    uint32_t bits = 0;
    int held = 0;
    size_t pos = 0;
    for (const char* s = blob; *s != '\0' && pos < size; s++) {
        bits |= uint32_t(SSEncDec_GetKeyFromChar(*s)) << held;
        held += 6;
        // At most one byte is ready per symbol. Bits left over at the end are the packer's fill
        // and are dropped.
        if (held >= 8) {
            out[pos++] = static_cast<unsigned char>(bits & 0xFF);
            bits >>= 8;
            held -= 8;
        }
    }
}

} // namespace

char VQLive_SSEncDec_GetCharFromKeyByIndex(int value) {
    return BLOB_ALPHABET[value & 63];
}

int SSEncDec_GetKeyFromChar(char symbol) {
    return Keys().value[static_cast<unsigned char>(symbol)];
}

char* SSEncDec_ByteArray2Blob(const unsigned char* bytes, int count) {
    if (count < 0 || (count > 0 && bytes == nullptr))
        return nullptr;
    // Rounds up to whole symbols: 1 byte takes 2, 2 take 3 and 3 take 4.
    size_t symbols = (size_t(count) * 8 + 5) / 6;
    char* blob = new (std::nothrow) char[symbols + 2]();
    if (blob == nullptr)
        return nullptr;
    uint32_t bits = 0;
    int held = 0;
    size_t pos = 0;
    for (int i = 0; i < count; i++) {
        bits |= uint32_t(bytes[i]) << held;
        held += 8;
        for (; held >= 6; held -= 6, bits >>= 6)
            blob[pos++] = VQLive_SSEncDec_GetCharFromKeyByIndex(int(bits & 63));
    }
    // The last symbol carries the remaining 2 or 4 bits with zeros above them. The byte 65 packs
    // as values 1 and 1, so "BB", and unpacks as 1 + (1 << 6) = 65.
    if (held > 0)
        blob[pos] = VQLive_SSEncDec_GetCharFromKeyByIndex(int(bits & 63));
    return blob;
}

char* SSEncDec_String2Blob(const char* text) {
    if (text == nullptr)
        return nullptr;
    size_t len = strlen(text);
    // Keeps the length within int for the call below.
    if (len > size_t(INT32_MAX / 8))
        return nullptr;
    return SSEncDec_ByteArray2Blob(reinterpret_cast<const unsigned char*>(text), int(len));
}

int SSEncDec_Blob2ByteArray(unsigned char** out, const char* blob) {
    size_t symbols = blob == nullptr ? 0 : strlen(blob);
    // Rounds down, the reverse of the packing: 2 symbols give 1 byte, 3 give 2 and 4 give 3.
    size_t size = symbols * 6 / 8;
    *out = nullptr;
    if (size >= size_t(INT32_MAX))
        return -1;
    unsigned char* bytes = new (std::nothrow) unsigned char[size + 1]();
    if (bytes == nullptr)
        return -1;
    if (blob != nullptr)
        Unpack(blob, bytes, size);
    *out = bytes;
    return int(size + 1);
}

char* SSEncDec_Blob2String(const char* blob) {
    unsigned char* bytes = nullptr;
    // The size is not needed: on failure bytes stays null and so does the result, while a null
    // blob gives an empty string. Text with a zero byte inside appears to end there.
    SSEncDec_Blob2ByteArray(&bytes, blob);
    return reinterpret_cast<char*>(bytes);
}

} // namespace vqlive
