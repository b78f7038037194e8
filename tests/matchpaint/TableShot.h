// Writes a read-back of the logical 400x320 screen as a PNG picture, so that a
// painted table can be looked at by eye. Only when the test run asks for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels row by row, 0xAARRGGBB, as EglTestContext::ReadLogicalScreen gives them.
bool TableShot_WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);

// Writes the picture to $ZAX_TABLE_SHOT_DIR/<name>.png when that variable is
// set; does nothing otherwise.
void TableShot_Save(const char* name, const std::vector<uint32_t>& pixels);
