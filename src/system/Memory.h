// Pool-aware allocation: three fixed pools (sprite, level, font), each a
// double-ended stack, plus the heap.
#pragma once

#include <cstddef>

enum tMemoryType {
    POOL_DYNAMIC = -1,
    POOL_SPRITE_BOTTOM = 0,
    POOL_SPRITE_TOP = 1,
    POOL_LEVEL_BOTTOM = 2,
    POOL_LEVEL_TOP = 3,
    POOL_FONT_BOTTOM = 4,
    POOL_FONT_TOP = 5
};

void initializeMemoryPool();
void finalizeMemoryPool();
void resetPool(int pool);
void lockPool(int pool);
void unlockPool(int pool);

void* operator new(size_t size, tMemoryType memType);
void* operator new[](size_t size, tMemoryType memType);
void operator delete(void* ptr, int size) noexcept;
void operator delete[](void* ptr, int size) noexcept;
