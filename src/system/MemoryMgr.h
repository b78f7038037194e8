// A second allocator: banks of 524,160 bytes carved into blocks on free
// lists. The game allocates nothing from it and sets up no banks, so
// KSLMemoryMgr_Free accepts and ignores every pointer it does not own.
#pragma once

#include <cstddef>
#include <cstdint>

const uint32_t ALLOC_TAG = 0xCAFEBABE;
const uint32_t FREE_TAG = 0xDEADBEEF;
const int nMemoryBankSize = 524160;

// Number of banks the manager mallocs when first used; nothing sets it.
extern int gNumMemoryBanks;

struct hdr {
    uint32_t tag;
    uint32_t sz;  // the whole block, header included
};
struct alloc_hdr : hdr {};
struct free_hdr : hdr {
    free_hdr* next;
    free_hdr* prev;
};

class MemoryBank {
public:
    // One free block spanning the bank.
    void reset();
    bool contains(const void* p) const;
    // Retags an allocated block free and puts it at the head of the list.
    void release(alloc_hdr* block);
    // Merges every free block with the free blocks right after it.
    void defrag();

    uint8_t* mBank = nullptr;
    size_t mSz = 0;
    free_hdr* mFreeBlk = nullptr;
    bool mIsMapped = false;
    bool mIsStatic = false;
    bool mNeedsDefrag = false;
    size_t mMaxSz = 0;

private:
    void unlink(free_hdr* block);
};

class MemoryMgr {
public:
    static const int kMaxBanks = 21;
    virtual ~MemoryMgr();
    void initialize();
    void cleanup();
    void free(void* p);

    bool mFreezeOnFail = false;
    MemoryBank mBanks[kMaxBanks];
    int nBanks = 0;
    bool mIsInitialized = false;
};

// Adds guards and fill patterns around blocks; nothing uses it.
class DebugMemoryMgr : public MemoryMgr {
public:
    static const uint32_t kGuard = 0xFDFDFDFD;
    // Writes a 32-bit pattern over the buffer, keeping to its alignment.
    static void fillPattern(void* buffer, size_t size, uint32_t pattern);
    // The block's tag, and its head and tail guards, are intact.
    static bool verifyIntegrity(const alloc_hdr* block, size_t userSize);
};

MemoryMgr* Allocator_getInstance();

void KSLMemoryMgr_Init();
size_t KSLMemoryMgr_MaxMallocSize();
void KSLMemoryMgr_Free(void* p);
void KSLMemoryMgr_Cleanup();
