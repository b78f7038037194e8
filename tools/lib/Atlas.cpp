/*
 * Sorts pictures tallest first and lays them out in rows inside one texture. PackAtlas tries
 * doubling widths through Shelve, which overwrites the same places on each try, and draws only
 * once a layout is accepted. The places follow the order of the input, not the sorted one.
 */
#include "Atlas.h"

#include <algorithm>
#include <numeric>

namespace {

// Shelf packing at a given width; returns the height used, or -1 when a
// picture is wider than the texture.
int Shelve(const std::vector<Image>& pics, const std::vector<size_t>& order, int width,
           std::vector<AtlasPlace>* places) {
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        int w = pics[i].Width(), h = pics[i].Height();
        if (w > width) return -1;
        // Counts the gap before a picture but not the one after it: at width 64 the second of two
        // pictures 32 wide starts at 33, would end at 65 and so opens a new shelf.
        if (x + w > width) {
            y += shelf + 1;
            x = 0;
            shelf = 0;
        }
        (*places)[i] = AtlasPlace{x, y};
        x += w + 1;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

} // namespace

bool PackAtlas(const std::vector<Image>& pictures, bool powerOfTwo, std::vector<AtlasPlace>* places,
               Image* texture) {
    std::vector<size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // The first picture on a shelf is its highest this way, and equal heights keep their input
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pictures[a].Height() > pictures[b].Height(); });
    places->assign(pictures.size(), AtlasPlace{0, 0});
    for (int width = 64; width <= 2048; width *= 2) {
        int used = Shelve(pictures, order, width, places);
        if (used < 0 || (used > width && width < 2048) || used > 2048) continue;
        // An empty list uses height 0, yet the texture still gets one row.
        int height = std::max(1, powerOfTwo ? NextPowerOfTwo(used) : used);
        int texWidth = width;
        if (!powerOfTwo) { // trim unused columns on the right
            texWidth = 1;
            for (size_t i = 0; i < pictures.size(); ++i)
                texWidth = std::max(texWidth, (*places)[i].x + pictures[i].Width());
        }
        *texture = Image(texWidth, height);
        for (size_t i = 0; i < pictures.size(); ++i) texture->Blit(pictures[i], (*places)[i].x, (*places)[i].y);
        return true;
    }
    return false;
}
