// Credential store image parser: any bytes are refused or parsed without harm.
#include "CredentialStore.h"

#include <cassert>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int count = CredentialStore::ParseImage(data, size);
    assert(count >= -1 && count <= CREDENTIAL_MAX_ENTRIES);
    return 0;
}
