// Pool-aware allocation: three fixed pools (sprite, level, font), each a
// double-ended stack, plus the heap.
#pragma once

#include <cstddef>

class CMemoryPool;

// Allocation target: the pool is value / 2, an odd value its top end.
enum tMemoryType {
    POOL_DYNAMIC = -1,
    POOL_SPRITE_BOTTOM = 0,
    POOL_SPRITE_TOP = 1,
    POOL_LEVEL_BOTTOM = 2,
    POOL_LEVEL_TOP = 3,
    POOL_FONT_BOTTOM = 4,
    POOL_FONT_TOP = 5
};

const int POOL_COUNT = 3;

void initializeMemoryPool();
void finalizeMemoryPool();
// Every block of the pool becomes invalid at once.
void resetPool(int pool);
void lockPool(int pool);
void unlockPool(int pool);

// Diagnostics: the pool itself and the count of live sprite-pool requests.
const CMemoryPool* getMemoryPool(int pool);
int getSpriteAllocCount();

// Never returns null: a request the pools cannot serve goes to the heap, and
// an exhausted heap stops the program.
void* operator new(size_t size, tMemoryType memType);
void* operator new[](size_t size, tMemoryType memType);
// Takes any pointer from either allocator, pool or heap; size is ignored.
void operator delete(void* ptr, int size) noexcept;
void operator delete[](void* ptr, int size) noexcept;
