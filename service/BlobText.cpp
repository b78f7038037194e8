#include "BlobText.h"

bool UnpackBlobText(const std::string& blob, std::string& text) {
    // TODO(online1 merge): the shared unpacker.
    text = blob;
    return true;
}
