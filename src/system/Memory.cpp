/*
 * Routes each typed allocation to one end of a pool or to the heap, and each release back to where
 * the block came from. The pools must be opened by initializeMemoryPool before they can serve;
 * until then, and when a pool cannot fit a request, the heap takes over. A counter of sprite
 * requests runs alongside and must be zero when the pools close.
 */
#include "Memory.h"

#include "CMemoryPool.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {
// Constant-initialised, so allocations made by other static constructors
// before start-up simply fall back to the heap.
CMemoryPool _pool[POOL_COUNT];
const int _poolSize[POOL_COUNT] = {66560, 46080, 20480};
int s_spriteAlloc = 0;

void CheckPool(int pool) {
    assert(pool >= 0 && pool < POOL_COUNT);
}

// A zero size becomes one byte, so that null can only mean exhaustion.
void* HeapAllocate(size_t size, bool zeroed) {
    // Pool blocks come zero-filled; a pool request served by the heap does too.
    void* p = zeroed ? calloc(size ? size : 1, 1) : malloc(size ? size : 1);
    if (!p) {
        // Fatal like a failed assertion, so it goes where assertions go.
        fprintf(stderr, "\nout of memory: %zu bytes\n", size);
        abort();
    }
    return p;
}
}  // namespace

void initializeMemoryPool() {
    for (int i = 0; i < POOL_COUNT; i++) {
        // Open is called outside the assert, so it still runs where NDEBUG removes assertions.
        if (!_pool[i].Open(_poolSize[i]))
            assert(false && "initializeMemoryPool failed!");
    }
}

void finalizeMemoryPool() {
    assert(s_spriteAlloc == 0);
    for (int i = 0; i < POOL_COUNT; i++)
        _pool[i].Close();
}

void resetPool(int pool) {
    CheckPool(pool);
    // The blocks vanish without a delete each, so their count is dropped here.
    if (pool == 0)
        s_spriteAlloc = 0;
    _pool[pool].ResetAll();
}

void lockPool(int pool) {
    if (pool < 0)
        return;
    CheckPool(pool);
    _pool[pool].LockCurrentSubPool();
}

void unlockPool(int pool) {
    if (pool < 0)
        return;
    CheckPool(pool);
    _pool[pool].UnlockLastSubPool();
}

const CMemoryPool* getMemoryPool(int pool) {
    CheckPool(pool);
    return &_pool[pool];
}

int getSpriteAllocCount() { return s_spriteAlloc; }

void* operator new(size_t size, tMemoryType memType) {
    assert(memType >= POOL_DYNAMIC && memType <= POOL_FONT_TOP);
    if (memType == POOL_SPRITE_BOTTOM || memType == POOL_SPRITE_TOP)
        s_spriteAlloc++;
    void* p = nullptr;
    // The value holds both pool and end: for POOL_LEVEL_TOP, 3 >> 1 gives pool 1 and 3 & 1 its
    // top. POOL_DYNAMIC is negative and must not reach the shift.
    if (memType >= 0)
        p = _pool[memType >> 1].Allocate(size, (memType & 1) != 0);
    return p ? p : HeapAllocate(size, memType >= 0);
}

void* operator new[](size_t size, tMemoryType memType) { return operator new(size, memType); }

void operator delete(void* ptr, int) noexcept {
    if (!ptr)
        return;
    // The caller does not say where ptr came from, so each pool is asked in turn; what none of
    // them claims belongs to the heap.
    for (int i = 0; i < POOL_COUNT; i++) {
        if (_pool[i].Free(ptr)) {
            if (i == 0)
                s_spriteAlloc--;
            return;
        }
    }
    free(ptr);
}

void operator delete[](void* ptr, int size) noexcept { operator delete(ptr, size); }
