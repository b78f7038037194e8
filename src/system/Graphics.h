// 2D renderer on the logical 400x320 landscape screen.
#pragma once

// Viewport and matrices that turn the portrait GL surface into the logical screen.
void GFX_Initialize();
