/*
 * Releases the splash texture's load buffer; nulling the pointer makes repeated calls harmless.
 */
#include "IPD.h"

const char* const IPD::TEXTURE_NAME = "splash.ipd";

void IPD::Release() {
    delete[] mTextureLoadBuffer;
    mTextureLoadBuffer = nullptr;
}
