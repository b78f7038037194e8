/*
 * Serves zeroed, aligned blocks from one malloc'ed buffer whose two ends grow towards each other,
 * and nests sub-pools by saving the previous bound inside the buffer itself. Allocation rounds the
 * size and pushes a block with its link; Free picks the end by address and either pops the newest
 * block or marks an older one. A pop goes on through marked neighbours once enough marks have
 * gathered. Open has to succeed before a top allocation or a lock, and sub-pools at an end are
 * released in the reverse order of their locks.
 */
#include "CMemoryPool.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {
// Compares as integers because ordering raw pointers into different objects has no dependable
// result, and Owns may be asked about foreign pointers.
uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
}

CMemoryPool::~CMemoryPool() { Close(); }

bool CMemoryPool::Open(int size) {
    assert(size > 0);
    // The top end starts at m_buffer + size, so a size that is not a multiple of kAlign would
    // misalign every top block.
    assert((size % (int)kAlign) == 0);
    Close();
    // malloc aligns to max_align_t, which the block layout relies on.
    m_buffer = static_cast<uint8_t*>(malloc(size));
    if (!m_buffer)
        return false;
    m_length = size;
    ResetAll();
    return true;
}

// May be called repeatedly: free(nullptr) does nothing, and with m_buffer null Owns answers false
// and AllocateBottom returns null.
void CMemoryPool::Close() {
    free(m_buffer);
    m_buffer = nullptr;
    m_length = 0;
    m_currentTop = m_currentBottom = m_subPoolTop = m_subPoolBottom = nullptr;
    m_bTightAllocateStateTop = m_bTightAllocateStateBottom = false;
    m_minFree = m_left = 0;
    m_fragment = 0;
}

size_t CMemoryPool::RoundSize(size_t length) {
    // At least one word of payload: the free marker must never overwrite a link.
    if (length == 0)
        length = 1;
    // With kAlign 16, a request of 20 gives (20 + 15) / 16 * 16 = 32, and 0 becomes 16.
    return (length + kAlign - 1) / kAlign * kAlign;
}

uint8_t* CMemoryPool::ReadLink(const uint8_t* word) {
    uint8_t* value;
    memcpy(&value, word, sizeof value);
    return value;
}

void CMemoryPool::WriteLink(uint8_t* word, const uint8_t* value) {
    memcpy(word, &value, sizeof value);
}

bool CMemoryPool::IsMarked(const uint8_t* data) {
    uint32_t first;
    memcpy(&first, data, sizeof first);
    return first == kFreeMarker;
}

bool CMemoryPool::Owns(const void* p) const {
    return m_buffer && Addr(p) >= Addr(m_buffer) && Addr(p) < Addr(m_buffer) + m_length;
}

// Has to follow every move of either end, since m_left is a stored copy of the gap and m_minFree
// its lowest value since ResetAll.
void CMemoryPool::Refresh() {
    m_left = (int)(m_currentTop - m_currentBottom);
    if (m_left < m_minFree)
        m_minFree = m_left;
}

void* CMemoryPool::AllocateBottom(size_t length) {
    // Refusing lengths above the pool size first also keeps the addition in RoundSize from
    // wrapping.
    if (!m_buffer || length > m_length)
        return nullptr;
    return PushBottom(RoundSize(length));
}

// With kAlign 16 and kWord 8, a 32-byte block at offset 0 moves the bottom to 48 and stores link 0
// at offset 40. A tight 16-byte block then starts at 32, over that slot; the bottom becomes 64 and
// the link at 56 is again 0. The run therefore counts as one block, freed through its first
// address.
void* CMemoryPool::PushBottom(size_t len) {
    uint8_t* start = m_currentBottom;
    uint8_t* backLink = start;
    if (m_bTightAllocateStateBottom && m_currentBottom > m_subPoolBottom) {
        // Fuse with the previous block: take over its link slot and back-link.
        start = m_currentBottom - kLink;
        backLink = NewestBottom();
    }
    if (len + kLink > (size_t)(m_currentTop - start))
        return nullptr;  // bottom end full: the caller falls back to the heap
    memset(start, 0, len);
    m_currentBottom = start + len + kLink;
    WriteLink(m_currentBottom - kWord, backLink);
    Refresh();
    return start;
}

void* CMemoryPool::AllocateTop(size_t length) {
    assert(m_buffer && "pool not open");
    // An oversized request fails the fit test below without overflowing.
    return PushTop(length <= m_length ? RoundSize(length) : SIZE_MAX - kAlign);
}

// Stores in the header the top to return to. In a 1024-byte pool with kLink 16, a 32-byte block
// puts its header at 976 and data at 992. A tight 16-byte block then has its header at 960 and
// data at 976, touching the older data, and inherits link 1024, so freeing it pops both.
void* CMemoryPool::PushTop(size_t len) {
    size_t reuse = 0;
    uint8_t* link = m_currentTop;
    if (m_bTightAllocateStateTop && m_currentTop < m_subPoolTop) {
        // Fuse with the previous block: its header slot becomes data.
        reuse = kLink;
        link = ReadLink(m_currentTop);
    }
    // The first test comes first so that len + kLink cannot wrap for the huge size AllocateTop
    // passes for an oversized request.
    bool fits = len <= m_length && len + kLink <= (size_t)(m_currentTop - m_currentBottom) + reuse;
    uint8_t* pNewTop = fits ? m_currentTop + reuse - len - kLink : nullptr;
    assert(pNewTop >= m_currentBottom);
    uint8_t* data = pNewTop + kLink;
    WriteLink(pNewTop, link);
    memset(data, 0, len);
    m_currentTop = pNewTop;
    Refresh();
    return data;
}

// True means that the address lies in the buffer, even if the block was merely marked and its
// space is not yet back.
bool CMemoryPool::Free(void* p) {
    if (!Owns(p))
        return false;
    if (Addr(p) < Addr(m_currentBottom))
        FreeBottom(p);
    else if (Addr(p) > Addr(m_currentTop))
        FreeTop(p);
    else
        assert(false);  // between the two ends: already released
    return true;
}

// Out of order: only marked, and reclaimed once it is the newest block.
void* CMemoryPool::allocBlockInFragmentsBottom(size_t length) {
    if (!m_buffer || length > m_length)
        return nullptr;
    const size_t len = RoundSize(length);
    // Each back-link gives the start of a block, which is also the end of the one before it. The
    // walk must stop at m_subPoolBottom, because the slot below it holds a saved sub-pool bound,
    // not a block link.
    for (uint8_t* end = m_currentBottom; end > m_subPoolBottom;) {
        uint8_t* data = ReadLink(end - kWord);
        const size_t size = size_t(end - kLink - data);
        if (IsMarked(data) && size >= len) {
            // With kLink and kAlign 16, a marked payload of 96 asked for 32 passes (96 >= 64): the
            // rest starts 48 bytes in and keeps 48 bytes of payload. One marked block replaces
            // another, so m_fragment stays the same. A payload of 48 is handed out whole instead.
            if (size >= len + kLink + RoundSize(1)) {
                // The rest becomes a marked block of its own behind the taken part.
                uint8_t* rest = data + len + kLink;
                WriteLink(rest - kWord, data);
                WriteLink(end - kWord, rest);
                uint32_t marker = kFreeMarker;
                memcpy(rest, &marker, sizeof marker);
            } else {
                --m_fragment;
            }
            // Also wipes the free marker, as len is never below one aligned unit; otherwise the
            // block would still read as free.
            memset(data, 0, len);
            return data;
        }
        end = data;
    }
    return nullptr;
}

void CMemoryPool::MarkFree(uint8_t* block) {
    uint32_t marker = kFreeMarker;
    memcpy(block, &marker, sizeof marker);
    ++m_fragment;
}

void CMemoryPool::FreeBottom(void* p) {
    uint8_t* block = static_cast<uint8_t*>(p);
    // A block of an outer sub-pool is never the newest of the locked one.
    if (m_currentBottom > m_subPoolBottom && NewestBottom() == block) {
        // The block's start is where the bottom stood before it was pushed, so this releases data
        // and link slot together.
        m_currentBottom = block;
        assert(m_currentBottom >= m_subPoolBottom);
        Refresh();
        defrageBottom();
        return;
    }
    MarkFree(block);
}

void CMemoryPool::FreeTop(void* p) {
    uint8_t* block = static_cast<uint8_t*>(p);
    if (m_currentTop < m_subPoolTop && block == m_currentTop + kLink) {
        m_currentTop = ReadLink(m_currentTop);
        assert(m_currentTop <= m_subPoolTop);
        Refresh();
        defrageTop();
        return;
    }
    MarkFree(block);
}

// Runs just after a pop and stops at the first live block, so marked blocks beneath that one stay.
// m_fragment counts both ends together: marks at the top help the bottom reach the threshold.
void CMemoryPool::defrageBottom() {
    if (m_fragment < kDefragThreshold)
        return;
    bool popped = false;
    while (m_currentBottom > m_subPoolBottom) {
        uint8_t* start = NewestBottom();
        if (!IsMarked(start))
            break;
        m_currentBottom = start;
        --m_fragment;
        popped = true;
    }
    if (popped)
        Refresh();
}

void CMemoryPool::defrageTop() {
    if (m_fragment < kDefragThreshold)
        return;
    bool popped = false;
    while (m_currentTop < m_subPoolTop && IsMarked(m_currentTop + kLink)) {
        m_currentTop = ReadLink(m_currentTop);
        --m_fragment;
        popped = true;
    }
    if (popped)
        Refresh();
}

void CMemoryPool::SetTightAllocateState(bool bOn, bool bTop, bool bPreAllocHead) {
    // A head block keeps the run from fusing with an older block. At the
    // bottom it has no payload, so the run's first block starts at the head
    // and its address frees the whole run; a top run frees through its newest.
    if (bPreAllocHead && m_buffer) {
        // The head is pushed while the flag still has its old value; with the flag already
        // switched on, it would itself fuse with the older block.
        if (bTop)
            PushTop(RoundSize(0));
        else
            PushBottom(0);
    }
    if (bTop)
        m_bTightAllocateStateTop = bOn;
    else
        m_bTightAllocateStateBottom = bOn;
}

void CMemoryPool::LockCurrentSubPool() {
    LockCurrentSubPoolTop();
    LockCurrentSubPoolBottom();
}

void CMemoryPool::UnlockLastSubPool() {
    UnlockLastSubPoolTop();
    UnlockLastSubPoolBottom();
}

// Saves the outer bound in a slot shaped like a block's link, then starts an empty sub-pool after
// it. These saved bounds form the chain that unlocking and the ID count follow.
void CMemoryPool::LockCurrentSubPoolBottom() {
    assert(m_buffer && (size_t)(m_currentTop - m_currentBottom) > kLink);
    WriteLink(m_currentBottom + kLink - kWord, m_subPoolBottom);
    m_currentBottom += kLink;
    m_subPoolBottom = m_currentBottom;
    m_bTightAllocateStateBottom = false;
    Refresh();
}

void CMemoryPool::LockCurrentSubPoolTop() {
    assert(m_buffer && (size_t)(m_currentTop - m_currentBottom) > kLink);
    m_currentTop -= kLink;
    WriteLink(m_currentTop, m_subPoolTop);
    m_subPoolTop = m_currentTop;
    m_bTightAllocateStateTop = false;
    Refresh();
}

// Drops whatever this end allocated since the lock, without visiting the blocks, and puts the
// bottom back exactly where it was before the lock.
void CMemoryPool::UnlockLastSubPoolBottom() {
    assert(m_subPoolBottom > m_buffer);
    uint8_t* lockSlot = m_subPoolBottom - kLink;
    uint8_t* previous = ReadLink(m_subPoolBottom - kWord);
    assert(previous >= m_buffer && previous <= lockSlot);
    m_subPoolBottom = previous;
    m_currentBottom = lockSlot;
    m_bTightAllocateStateBottom = false;
    Refresh();
}

void CMemoryPool::UnlockLastSubPoolTop() {
    assert(m_subPoolTop < m_buffer + m_length);
    uint8_t* lockSlot = m_subPoolTop;
    uint8_t* previous = ReadLink(lockSlot);
    assert(previous > lockSlot && previous <= m_buffer + m_length);
    m_subPoolTop = previous;
    m_currentTop = lockSlot + kLink;
    m_bTightAllocateStateTop = false;
    Refresh();
}

// The ID is the number of open locks at this end: 0 while m_subPoolBottom is still the buffer
// start, one more for each saved bound on the way there.
int CMemoryPool::GetCurrentSubPoolIDBottom() const {
    int count = FIRST_SUBPOOL_ID;
    for (const uint8_t* b = m_subPoolBottom; b > m_buffer; b = ReadLink(b - kWord))
        ++count;
    return count;
}

int CMemoryPool::GetCurrentSubPoolIDTop() const {
    int count = FIRST_SUBPOOL_ID;
    for (const uint8_t* t = m_subPoolTop; t < m_buffer + m_length; t = ReadLink(t))
        ++count;
    return count;
}

// Returns to the nesting depth at which the ID was read: with three locks open, ID 1 releases two
// and ID 3 releases none.
void CMemoryPool::UnlockSubPoolBottom(int subPoolID) {
    int currentID = GetCurrentSubPoolIDBottom();
    assert(subPoolID >= FIRST_SUBPOOL_ID);
    assert(subPoolID <= currentID);
    for (; currentID > subPoolID; --currentID)
        UnlockLastSubPoolBottom();
}

void CMemoryPool::UnlockSubPoolTop(int subPoolID) {
    int currentID = GetCurrentSubPoolIDTop();
    assert(subPoolID >= FIRST_SUBPOOL_ID);
    assert(subPoolID <= currentID);
    for (; currentID > subPoolID; --currentID)
        UnlockLastSubPoolTop();
}

// Forgets the locks as well and restarts the low-water mark, unlike ResetTop and ResetButtom,
// which go back only to the innermost lock of their end.
void CMemoryPool::ResetAll() {
    m_currentBottom = m_subPoolBottom = m_buffer;
    m_currentTop = m_subPoolTop = m_buffer + m_length;
    m_minFree = m_left = (int)m_length;
    m_bTightAllocateStateTop = m_bTightAllocateStateBottom = false;
    m_fragment = 0;
}

void CMemoryPool::ResetTop() {
    m_currentTop = m_subPoolTop;
    m_bTightAllocateStateTop = false;
    Refresh();
}

void CMemoryPool::ResetButtom() {
    m_currentBottom = m_subPoolBottom;
    m_bTightAllocateStateBottom = false;
    Refresh();
}
