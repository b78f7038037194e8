/*
 * Manages banks of memory as chains of blocks, each starting with a header that gives its tag and
 * full size. Stepping by size visits the blocks in address order, while the free ones are also
 * linked in a list of their own. The single manager sets up its banks on first use; freeing finds
 * the owning bank by address, and merging neighbours is left to a separate defrag.
 */
#include "MemoryMgr.h"

#include <cstdlib>
#include <cstring>

// Read when the manager is first fetched, which even KSLMemoryMgr_Free does, so a later change
// adds no banks.
int gNumMemoryBanks = 0;

void MemoryBank::reset() {
    mFreeBlk = nullptr;
    mNeedsDefrag = false;
    // The free block's links lie inside the bank, so the bank must have room for them.
    if (!mBank || mSz < sizeof(free_hdr))
        return;
    mFreeBlk = reinterpret_cast<free_hdr*>(mBank);
    mFreeBlk->tag = FREE_TAG;
    mFreeBlk->sz = uint32_t(mSz);
    mFreeBlk->next = mFreeBlk->prev = nullptr;
    mMaxSz = mSz - sizeof(alloc_hdr);
}

bool MemoryBank::contains(const void* p) const {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return mBank && b >= mBank && b < mBank + mSz;
}

void MemoryBank::release(alloc_hdr* block) {
    // A block already released carries FREE_TAG and is turned away, which keeps it from entering
    // the list twice.
    if (block->tag != ALLOC_TAG)
        return;
    // The size stays as it was, but the list links overwrite the start of the user's data.
    free_hdr* f = static_cast<free_hdr*>(static_cast<hdr*>(block));
    f->tag = FREE_TAG;
    f->prev = nullptr;
    f->next = mFreeBlk;
    if (mFreeBlk)
        mFreeBlk->prev = f;
    mFreeBlk = f;
    mNeedsDefrag = true;
}

void MemoryBank::unlink(free_hdr* block) {
    if (block->prev)
        block->prev->next = block->next;
    if (block->next)
        block->next->prev = block->prev;
    if (mFreeBlk == block)
        mFreeBlk = block->next;
}

void MemoryBank::defrag() {
    uint8_t* p = mBank;
    uint8_t* end = mBank + mSz;
    while (p && p + sizeof(hdr) <= end) {
        hdr* h = reinterpret_cast<hdr*>(p);
        if (h->sz < sizeof(hdr) || h->sz > size_t(end - p))
            break;  // a damaged chain: stop rather than walk off the bank
        // With free blocks of 64 and 32 bytes before a used one of 48, the first grows to 96, and
        // the walk goes on at the used block.
        if (h->tag == FREE_TAG) {
            uint8_t* q = p + h->sz;
            while (q + sizeof(hdr) <= end && reinterpret_cast<hdr*>(q)->tag == FREE_TAG) {
                free_hdr* next = reinterpret_cast<free_hdr*>(q);
                if (next->sz < sizeof(hdr) || next->sz > size_t(end - q))
                    break;
                // Must come before the merge: the absorbed header is no longer a block, and the
                // list may not lead to it.
                unlink(next);
                h->sz += next->sz;
                q = p + h->sz;
            }
        }
        p += h->sz;
    }
    mNeedsDefrag = false;
}

MemoryMgr::~MemoryMgr() {
    for (int i = 0; i < nBanks; ++i)
        if (mBanks[i].mIsMapped && !mBanks[i].mIsStatic)
            std::free(mBanks[i].mBank);
}

void MemoryMgr::initialize() {
    nBanks = 0;
    mIsInitialized = true;
    for (int i = 0; i < gNumMemoryBanks && i < kMaxBanks; ++i) {
        MemoryBank& b = mBanks[nBanks];
        b.mBank = static_cast<uint8_t*>(std::malloc(nMemoryBankSize));
        // nBanks counts only banks that got their memory, so the loops over it never meet a null
        // one.
        if (!b.mBank)
            break;
        b.mSz = nMemoryBankSize;
        b.mIsMapped = true;
        b.reset();
        ++nBanks;
    }
}

void MemoryMgr::cleanup() {
    if (!mIsInitialized)
        return;
    // Blocks still in use become invalid; the banks keep their memory until the destructor.
    for (int i = 0; i < nBanks; ++i)
        mBanks[i].reset();
}

void MemoryMgr::free(void* p) {
    if (!p)
        return;
    // The header sits directly before the user's bytes, and its address decides which bank owns
    // the block.
    uint8_t* header = static_cast<uint8_t*>(p) - sizeof(alloc_hdr);
    for (int i = 0; i < nBanks; ++i)
        if (mBanks[i].contains(header)) {
            mBanks[i].release(reinterpret_cast<alloc_hdr*>(header));
            return;
        }
}

// For a buffer starting at an address with remainder 2, the pattern's bytes go down in the order
// 2, 3, 0, 1.
void DebugMemoryMgr::fillPattern(void* buffer, size_t size, uint32_t pattern) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&pattern);
    // Pattern byte k always lands on addresses of the same residue mod 4.
    for (size_t i = 0; i < size; ++i)
        p[i] = bytes[reinterpret_cast<uintptr_t>(p + i) & 3];
}

bool DebugMemoryMgr::verifyIntegrity(const alloc_hdr* block, size_t userSize) {
    if (block->tag != ALLOC_TAG)
        return false;
    const uint8_t* user = reinterpret_cast<const uint8_t*>(block) + sizeof(alloc_hdr);
    uint32_t head, tail;
    std::memcpy(&head, user, 4);
    // The user's bytes lie between two 4-byte guards: for 16 of them the tail is at offset 20. It
    // may be unaligned, hence memcpy.
    std::memcpy(&tail, user + 4 + userSize, 4);
    return head == kGuard && tail == kGuard;
}

MemoryMgr* Allocator_getInstance() {
    static MemoryMgr manager;
    if (!manager.mIsInitialized)
        manager.initialize();
    return &manager;
}

void KSLMemoryMgr_Init() {}

// A whole bank less one header: 524160 - 8 = 524152 bytes.
size_t KSLMemoryMgr_MaxMallocSize() { return nMemoryBankSize - sizeof(alloc_hdr); }

void KSLMemoryMgr_Free(void* p) { Allocator_getInstance()->free(p); }

void KSLMemoryMgr_Cleanup() { Allocator_getInstance()->cleanup(); }
