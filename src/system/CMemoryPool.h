// One fixed heap block used from both ends as a double-ended stack: the
// bottom end grows upwards, the top end downwards. Allocation is a pointer
// bump plus one link slot; freeing the newest block of an end pops it; a
// block freed out of order is only marked and is reclaimed once it becomes
// the newest and enough marked blocks are waiting.
//
// Layout. Every size is rounded up to kAlign (alignof(std::max_align_t)) and
// every block carries at least one word of payload, so the free marker never
// lands on a link. Each link takes one kLink slot, whose link word is the
// slot's last word at the bottom end and its first word at the top end.
//  - bottom block: [data][slot: back-link = address of its own data]
//  - top block:    [slot: header = m_currentTop before the block][data]
#pragma once

#include <cstddef>
#include <cstdint>

class CMemoryPool {
public:
    static constexpr int FIRST_SUBPOOL_ID = 0;
    static constexpr size_t kWord = sizeof(void*);
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kLink = (kWord + kAlign - 1) / kAlign * kAlign;
    // First payload word of a block freed out of order (bytes "unus").
    static constexpr uint32_t kFreeMarker = 0x73756E75;
    // Marked blocks are reclaimed only from this many on.
    static constexpr int kDefragThreshold = 20;

    constexpr CMemoryPool() {}
    virtual ~CMemoryPool();

    bool Open(int size);
    void Close();

    void* AllocateBottom(size_t length);
    void* AllocateTop(size_t length);
    void* Allocate(size_t length, bool bTop) { return bTop ? AllocateTop(length) : AllocateBottom(length); }

    // False when p is not inside this pool's buffer.
    bool Free(void* p);
    // First-fit reuse of a marked bottom block, searched from the newest:
    // the block is split when the rest can hold a block of its own, which
    // stays marked. Null when no marked block is large enough.
    void* allocBlockInFragmentsBottom(size_t length);
    void FreeBottom(void* p);
    void FreeTop(void* p);

    void SetTightAllocateState(bool bOn, bool bTop, bool bPreAllocHead);

    void LockCurrentSubPool();
    void UnlockLastSubPool();
    void LockCurrentSubPoolTop();
    void LockCurrentSubPoolBottom();
    void UnlockLastSubPoolTop();
    void UnlockLastSubPoolBottom();
    int GetCurrentSubPoolIDTop() const;
    int GetCurrentSubPoolIDBottom() const;
    void UnlockSubPoolTop(int subPoolID);
    void UnlockSubPoolBottom(int subPoolID);

    void ResetAll();
    void ResetTop();
    void ResetButtom();
    bool CheckPoolMemory() const { return true; }

    // Diagnostics.
    const uint8_t* GetBuffer() const { return m_buffer; }
    unsigned GetLength() const { return m_length; }
    int GetLeft() const { return m_left; }
    int GetMinFree() const { return m_minFree; }
    int GetFragmentCount() const { return m_fragment; }
    bool Owns(const void* p) const;

private:
    static size_t RoundSize(size_t length);
    void* PushBottom(size_t len);
    void* PushTop(size_t len);
    static uint8_t* ReadLink(const uint8_t* word);
    static void WriteLink(uint8_t* word, const uint8_t* value);
    static bool IsMarked(const uint8_t* data);
    void MarkFree(uint8_t* block);
    uint8_t* NewestBottom() const { return ReadLink(m_currentBottom - kWord); }
    void Refresh();
    void defrageBottom();
    void defrageTop();

    unsigned m_length = 0;
    uint8_t* m_buffer = nullptr;
    uint8_t* m_currentTop = nullptr;
    uint8_t* m_currentBottom = nullptr;
    uint8_t* m_subPoolTop = nullptr;
    uint8_t* m_subPoolBottom = nullptr;
    int m_minFree = 0;
    int m_left = 0;
    bool m_bTightAllocateStateTop = false;
    bool m_bTightAllocateStateBottom = false;
    int m_fragment = 0;
};
