// The pool-aware operators: which pool and end serves a request, the heap
// fall-back, the one delete for every pointer, and the sprite-pool count.
#include "CMemoryPool.h"
#include "Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Ownership is judged by address, which lets the tests tell a pool block from a heap block without
// any record of the allocation.
bool InPool(int pool, const void* p) { return getMemoryPool(pool)->Owns(p); }
bool InAnyPool(const void* p) { return InPool(0, p) || InPool(1, p) || InPool(2, p); }

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pools are opened once per process and emptied before each test, so a test may leave
        // blocks behind. Resetting pool 0 also zeroes the sprite count.
        static bool opened = false;
        if (!opened) {
            initializeMemoryPool();
            opened = true;
        }
        for (int i = 0; i < POOL_COUNT; i++)
            resetPool(i);
    }
};

TEST_F(MemoryTest, PoolsHaveTheirFixedSizes) {
    EXPECT_EQ(getMemoryPool(0)->GetLength(), 66560u);
    EXPECT_EQ(getMemoryPool(1)->GetLength(), 46080u);
    EXPECT_EQ(getMemoryPool(2)->GetLength(), 20480u);
}

TEST_F(MemoryTest, EachTypeIsServedByItsPoolAndEnd) {
    struct Case {
        tMemoryType type;
        int pool;  // -1: heap
        bool top;
    } cases[] = {{POOL_DYNAMIC, -1, false},     {POOL_SPRITE_BOTTOM, 0, false}, {POOL_SPRITE_TOP, 0, true},
                 {POOL_LEVEL_BOTTOM, 1, false}, {POOL_LEVEL_TOP, 1, true},      {POOL_FONT_BOTTOM, 2, false},
                 {POOL_FONT_TOP, 2, true}};
    for (const Case& c : cases) {
        void* p = operator new(24, c.type);
        if (c.pool < 0) {
            EXPECT_FALSE(InAnyPool(p)) << c.type;
        } else {
            const CMemoryPool* pool = getMemoryPool(c.pool);
            ASSERT_TRUE(pool->Owns(p)) << c.type;
            // In an empty pool a 24-byte block sits right beside the end that served it, so the
            // half it falls in tells which end that was.
            uintptr_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(pool->GetBuffer());
            EXPECT_EQ(offset < pool->GetLength() / 2, !c.top) << c.type;
        }
        // The same call serves heap and pool blocks alike; the caller doesn't say where the block
        // came from.
        operator delete(p, 0);
        if (c.pool >= 0) {
            EXPECT_EQ(getMemoryPool(c.pool)->GetLeft(), (int)getMemoryPool(c.pool)->GetLength()) << c.type;
        }
    }
}

TEST_F(MemoryTest, ARequestThatDoesNotFitTheBottomEndComesFromTheHeap) {
    const CMemoryPool* level = getMemoryPool(1);
    // Ends exactly at the top end: still served by the pool.
    void* exact = operator new(level->GetLength() - CMemoryPool::kLink, POOL_LEVEL_BOTTOM);
    // The request plus its link slot adds up to the whole pool, so nothing is left and even 100
    // bytes must go to the heap.
    EXPECT_TRUE(level->Owns(exact));
    EXPECT_EQ(level->GetLeft(), 0);
    unsigned char* spill = static_cast<unsigned char*>(operator new(100, POOL_LEVEL_BOTTOM));
    ASSERT_NE(spill, nullptr);
    EXPECT_FALSE(InAnyPool(spill));
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(spill[i], 0) << "a pool request is zero-filled wherever it is served";
    // The heap block goes back to the heap and leaves the pool alone.
    operator delete(spill, 0);
    EXPECT_EQ(level->GetLeft(), 0);
    // A pointer from outside must not be marked as a freed block of the pool either.
    EXPECT_EQ(level->GetFragmentCount(), 0);
    operator delete(exact, 0);
    EXPECT_EQ(level->GetLeft(), (int)level->GetLength());
}

TEST_F(MemoryTest, OneByteMoreThanTheExactFitSpillsToTheHeap) {
    const CMemoryPool* level = getMemoryPool(1);
    // One extra byte pushes the cost past the pool's length. The failed attempt must take nothing
    // from the pool before the heap steps in.
    void* p = operator new(level->GetLength() - CMemoryPool::kLink + 1, POOL_LEVEL_BOTTOM);
    EXPECT_FALSE(InAnyPool(p));
    EXPECT_EQ(level->GetLeft(), (int)level->GetLength());
    operator delete(p, 0);
}

TEST_F(MemoryTest, SpriteRequestsAreCountedAndAResetOfTheSpritePoolZeroesTheCount) {
    int base = getSpriteAllocCount();
    void* a = operator new(16, POOL_SPRITE_BOTTOM);
    void* b = operator new(16, POOL_SPRITE_TOP);
    void* c = operator new(16, POOL_LEVEL_BOTTOM);
    EXPECT_EQ(getSpriteAllocCount(), base + 2);
    operator delete(b, 0);
    EXPECT_EQ(getSpriteAllocCount(), base + 1);
    // Deleting a level block must not lower the sprite count, nor must resetting the level pool
    // below.
    operator delete(c, 0);
    EXPECT_EQ(getSpriteAllocCount(), base + 1);
    resetPool(1);
    EXPECT_EQ(getSpriteAllocCount(), base + 1);
    // The reset drops the block behind a, which was never deleted. The pointer is dead from here
    // on and must not be passed to delete.
    resetPool(0);
    EXPECT_EQ(getSpriteAllocCount(), 0);
    (void)a;
}

TEST_F(MemoryTest, ALargeSpriteRequestIsCountedThoughTheHeapServesIt) {
    resetPool(0);
    // 100000 bytes exceed the 66560 of the sprite pool. The count goes by the requested type, not
    // by where the block ends up.
    void* big = operator new(100000, POOL_SPRITE_BOTTOM);
    EXPECT_FALSE(InAnyPool(big));
    EXPECT_EQ(getSpriteAllocCount(), 1);
    operator delete(big, 0);
    resetPool(0);
}

TEST_F(MemoryTest, NegativePoolLocksDoNothingAndRealLocksRestoreThePool) {
    const CMemoryPool* level = getMemoryPool(1);
    void* before = operator new(32, POOL_LEVEL_BOTTOM);
    int left = level->GetLeft();
    lockPool(-1);
    unlockPool(-1);
    // A sub-pool number of 0 at both ends shows that no lock was taken on any pool.
    for (int i = 0; i < POOL_COUNT; i++) {
        EXPECT_EQ(getMemoryPool(i)->GetCurrentSubPoolIDBottom(), 0);
        EXPECT_EQ(getMemoryPool(i)->GetCurrentSubPoolIDTop(), 0);
    }
    EXPECT_EQ(level->GetLeft(), left);
    lockPool(1);
    // Neither block is deleted: unlocking moves both ends back to where the lock found them and
    // drops everything allocated since.
    operator new(64, POOL_LEVEL_BOTTOM);
    operator new(64, POOL_LEVEL_TOP);
    unlockPool(1);
    EXPECT_EQ(level->GetLeft(), left);
    // This block is older than the lock, so it outlives the unlock and is still freed the normal
    // way.
    operator delete(before, 0);
    EXPECT_EQ(level->GetLeft(), (int)level->GetLength());
}

TEST_F(MemoryTest, DeleteOfNullDoesNothing) {
    operator delete(nullptr, 0);
    operator delete[](nullptr, 0);
    EXPECT_EQ(getMemoryPool(0)->GetLeft(), (int)getMemoryPool(0)->GetLength());
}

// A pooled class forwards its operators to the pool-aware pair.
struct Pooled {
    // The :: is needed: an unqualified call would find this member again and recurse without end.
    // The one-argument delete below is what a plain delete expression picks, so pooled objects
    // return to their pool without special syntax at the call.
    static void* operator new(size_t size, tMemoryType type) { return ::operator new(size, type); }
    static void operator delete(void* p) { ::operator delete(p, 0); }
    explicit Pooled(int v) : value(v) {}
    int value;
    char pad[40];
};

TEST_F(MemoryTest, PooledObjectsLiveInTheLevelPoolUntilDeleted) {
    Pooled* state = new (POOL_LEVEL_TOP) Pooled(7);
    Pooled* child = new (POOL_LEVEL_BOTTOM) Pooled(8);
    EXPECT_TRUE(InPool(1, state));
    EXPECT_TRUE(InPool(1, child));
    EXPECT_EQ(state->value + child->value, 15);
    char* buffer = new (POOL_LEVEL_BOTTOM) char[40];
    EXPECT_TRUE(InPool(1, buffer));
    // A char array has no class operators to forward for it, so it needs the two-argument delete
    // spelled out. It is the newest block at the bottom end and goes first, so that it and then
    // child are popped directly.
    operator delete[](buffer, 0);
    delete child;
    delete state;
    EXPECT_EQ(getMemoryPool(1)->GetLeft(), (int)getMemoryPool(1)->GetLength());
}

TEST_F(MemoryTest, AnExhaustedHeapStopsTheProgramInsteadOfReturningNull) {
    // In this style the child process starts the test program afresh and runs SetUp itself, so it
    // opens its own pools.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first pattern is the operator's own message; the other two match what AddressSanitizer
    // prints when it stops such a request first.
    EXPECT_DEATH(operator new(SIZE_MAX / 2, POOL_DYNAMIC),
                 "out of memory|exceeds maximum supported size|allocation-size-too-big");
    // The level pool can't hold this, so the request falls through to the heap and has to end the
    // same way.
    EXPECT_DEATH(operator new[](SIZE_MAX / 2, POOL_LEVEL_BOTTOM),
                 "out of memory|exceeds maximum supported size|allocation-size-too-big");
}

TEST_F(MemoryTest, FinalizeChecksThatNoSpriteBlockIsLeft) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Left undeleted on purpose, so the sprite count is 1 when the pools are finalized. That
    // happens only in the death test's child, and the pools of this process stay open for later
    // tests.
    operator new(16, POOL_SPRITE_BOTTOM);
    EXPECT_DEATH(finalizeMemoryPool(), "s_spriteAlloc == 0");
}

}  // namespace
