// The blob unpacker and the Base64 decoder on any text; what is packed or
// encoded comes back unchanged.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Common/Base64.h"
#include "Online/Common/SSEncDec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);

    unsigned char* bytes = nullptr;
    int unpacked = vqlive::SSEncDec_Blob2ByteArray(&bytes, text.c_str());
    // Six bits come from each character and part bytes are dropped, while the returned count
    // includes a closing zero: 3 characters give 18 / 8 = 2 bytes and a return of 3. The length is
    // taken with strlen because c_str() ends the text at its first zero byte.
    if (unpacked < 1 || size_t(unpacked - 1) != strlen(text.c_str()) * 6 / 8 || bytes[unpacked - 1] != 0)
        __builtin_trap();
    delete[] bytes;

    char* decoded = nullptr;
    int decodedLen = 0;
    vqlive::base64_decode(text.data(), int(size), decoded, decodedLen);
    // An upper bound only, in whole groups of four: 7 characters allow at most 3 bytes.
    if (decodedLen < 0 || decodedLen > int(size / 4 * 3))
        __builtin_trap();

    char* blob = vqlive::SSEncDec_ByteArray2Blob(data, int(size));
    char* back = nullptr;
    int backLen = vqlive::SSEncDec_Blob2ByteArray(reinterpret_cast<unsigned char**>(&back), blob);
    // The extra one is the closing zero, so even empty input must come back as length 1.
    if (backLen != int(size) + 1 || memcmp(back, data, size) != 0)
        __builtin_trap();
    delete[] back;
    delete[] blob;

    char* encoded = nullptr;
    int encodedLen = 0;
    vqlive::base64_encode(text.data(), int(size), encoded, encodedLen);
    vqlive::base64_decode(encoded, encodedLen, decoded, decodedLen);
    if (decodedLen != int(size) || memcmp(decoded, data, size) != 0)
        __builtin_trap();
    delete[] encoded;
    delete[] decoded;
    return 0;
}
