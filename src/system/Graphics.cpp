#include "Graphics.h"

void GFX_Initialize() {}
