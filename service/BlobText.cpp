#include "BlobText.h"

#include <cstring>
#include <memory>

#include "BlobAlphabet.h"
#include "SSEncDec.h"

bool UnpackBlobText(const std::string& blob, std::string& text) {
    // The unpacker does not check its symbols; a stray byte would unpack to
    // garbage, so it is refused here.
    for (char c : blob) {
        if (c == '\0' || !strchr(vqlive::BLOB_ALPHABET, c))
            return false;
    }
    std::unique_ptr<char[]> unpacked(vqlive::SSEncDec_Blob2String(blob.c_str()));
    if (!unpacked)
        return false;
    text = unpacked.get();
    return true;
}
