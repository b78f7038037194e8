// Placeholder: heap only, until the pools are built.
#include "Memory.h"

#include <cstdlib>
#include <new>

void initializeMemoryPool() {}
void finalizeMemoryPool() {}
void resetPool(int) {}
void lockPool(int) {}
void unlockPool(int) {}

void* operator new(size_t size, tMemoryType) {
    void* p = malloc(size ? size : 1);
    if (!p) abort();
    return p;
}
void* operator new[](size_t size, tMemoryType t) { return operator new(size, t); }
void operator delete(void* ptr, int) noexcept { free(ptr); }
void operator delete[](void* ptr, int) noexcept { free(ptr); }
