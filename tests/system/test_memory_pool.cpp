// The double-ended pool: block costs, exact fits, popping and deferred
// reclaim of blocks freed out of order, sub-pool locks and tight runs.
#include "CMemoryPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const int kPoolSize = 2048;

// The costs below are those of the 64-bit layout: 16-byte alignment, one
// 16-byte link slot per block, at least one word of payload.
bool Is64BitLayout() { return CMemoryPool::kAlign == 16 && CMemoryPool::kLink == 16; }

class PoolTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!Is64BitLayout())
            GTEST_SKIP() << "costs tabled for the 64-bit layout";
        ASSERT_TRUE(mPool.Open(kPoolSize));
    }
    bool Top() const { return GetParam(); }
    void* Alloc(size_t n) { return mPool.Allocate(n, Top()); }
    void Fill(void* p, size_t n) { memset(p, 0xA5, n); }

    CMemoryPool mPool;
};

INSTANTIATE_TEST_SUITE_P(BothEnds, PoolTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Top" : "Bottom"; });

TEST_P(PoolTest, EachBlockCostsItsAlignedSizePlusOneLinkSlot) {
    struct Case {
        size_t request;
        int cost;
    } cases[] = {{0, 32}, {1, 32}, {8, 32}, {16, 32}, {17, 48}, {100, 128}};
    for (const Case& c : cases) {
        int before = mPool.GetLeft();
        void* p = Alloc(c.request);
        ASSERT_NE(p, nullptr) << c.request;
        EXPECT_EQ(before - mPool.GetLeft(), c.cost) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << c.request;
    }
    EXPECT_EQ(mPool.GetMinFree(), mPool.GetLeft());
}

TEST_P(PoolTest, ZeroByteRequestsGiveDistinctUsablePointers) {
    void* a = Alloc(0);
    void* b = Alloc(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Each has a word of its own: writing it must not break the chain.
    Fill(a, sizeof(void*));
    Fill(b, sizeof(void*));
    ASSERT_TRUE(mPool.Free(b));
    ASSERT_TRUE(mPool.Free(a));
    EXPECT_EQ(mPool.GetLeft(), kPoolSize);
}

TEST_P(PoolTest, BlocksComeZeroFilledEvenWhereMemoryWasUsedBefore) {
    unsigned char* p = static_cast<unsigned char*>(Alloc(64));
    Fill(p, 64);
    mPool.Free(p);
    unsigned char* q = static_cast<unsigned char*>(Alloc(64));
    ASSERT_EQ(q, p);
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(q[i], 0) << i;
}

TEST_P(PoolTest, ReverseOrderFreesReturnTheEndToItsStart) {
    const size_t sizes[] = {3, 0, 40, 16, 200, 7};
    std::vector<void*> blocks;
    for (size_t n : sizes) {
        blocks.push_back(Alloc(n));
        Fill(blocks.back(), n);
    }
    void* first = blocks.front();
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        ASSERT_TRUE(mPool.Free(*it));
    EXPECT_EQ(mPool.GetLeft(), kPoolSize);
    EXPECT_EQ(mPool.GetFragmentCount(), 0);
    EXPECT_EQ(Alloc(sizes[0]), first);
}

TEST_P(PoolTest, FreeRejectsPointersOutsideTheBuffer) {
    int outside = 0;
    EXPECT_FALSE(mPool.Free(&outside));
    EXPECT_FALSE(mPool.Free(const_cast<uint8_t*>(mPool.GetBuffer()) + kPoolSize));
    EXPECT_TRUE(mPool.Free(Alloc(8)));
}

// Out-of-order frees are marked; from 20 waiting marks on, a pop goes on
// popping marked blocks until it meets a live one.
struct ReclaimCase {
    const char* name;
    size_t blockSize;
    int lowMarks;   // marked blocks right above a live floor block
    bool liveMiddle;  // a live block above those
    int highMarks;  // marked blocks above the live middle block
};

class ReclaimTest : public PoolTest {
protected:
    // Builds floor, low marks, [middle], high marks, newest; frees every
    // marked block out of order, then the newest.
    void Build(const ReclaimCase& c) {
        Alloc(c.blockSize);
        mLeftFloor = mPool.GetLeft();
        std::vector<void*> marked;
        for (int i = 0; i < c.lowMarks; i++)
            marked.push_back(Alloc(c.blockSize));
        mLeftBelowMiddle = mPool.GetLeft();
        mMiddle = c.liveMiddle ? Alloc(c.blockSize) : nullptr;
        mLeftMiddle = mPool.GetLeft();
        for (int i = 0; i < c.highMarks; i++)
            marked.push_back(Alloc(c.blockSize));
        mLeftBelowNewest = mPool.GetLeft();
        void* newest = Alloc(c.blockSize);
        for (void* p : marked)
            mPool.Free(p);
        ASSERT_EQ(mPool.GetFragmentCount(), c.lowMarks + c.highMarks);
        mPool.Free(newest);
    }
    int mLeftFloor = 0, mLeftBelowMiddle = 0, mLeftMiddle = 0, mLeftBelowNewest = 0;
    void* mMiddle = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothEnds, ReclaimTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Top" : "Bottom"; });

TEST_P(ReclaimTest, NineteenMarksWaitAndTheNewestAlonePops) {
    Build({"19 marks", 24, 19, false, 0});
    EXPECT_EQ(mPool.GetLeft(), mLeftBelowNewest);
    EXPECT_EQ(mPool.GetFragmentCount(), 19);
}

TEST_P(ReclaimTest, TwentyMarksAreReclaimedDownToTheFloorBlock) {
    Build({"20 marks", 24, 20, false, 0});
    EXPECT_EQ(mPool.GetLeft(), mLeftFloor);
    EXPECT_EQ(mPool.GetFragmentCount(), 0);
}

TEST_P(ReclaimTest, TheWalkStopsAtTheFirstLiveBlockAndMarksUnderItWait) {
    Build({"12 marks, live block, 8 marks", 24, 12, true, 8});
    EXPECT_EQ(mPool.GetLeft(), mLeftMiddle);
    EXPECT_EQ(mPool.GetFragmentCount(), 12);
    // Fewer than 20 wait now: popping the live block leaves the marks.
    mPool.Free(mMiddle);
    EXPECT_EQ(mPool.GetLeft(), mLeftBelowMiddle);
    EXPECT_EQ(mPool.GetFragmentCount(), 12);
}

// A 0-byte block freed out of order used to get the marker written over its
// own link, and the next reclaim followed the marker as an address.
TEST_P(ReclaimTest, ZeroByteBlocksFreedOutOfOrderAreReclaimedSafely) {
    Build({"20 zero-byte marks", 0, 20, false, 0});
    EXPECT_EQ(mPool.GetLeft(), mLeftFloor);
    EXPECT_EQ(mPool.GetFragmentCount(), 0);
    void* again = Alloc(0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(mPool.Free(again));
    EXPECT_EQ(mPool.GetLeft(), mLeftFloor);
}

TEST(PoolLock, UnlockPutsBothEndsBackWhereTheLockFoundThem) {
    CMemoryPool pool;
    ASSERT_TRUE(pool.Open(kPoolSize));
    pool.Allocate(40, false);
    pool.Allocate(24, true);
    int left = pool.GetLeft();
    pool.LockCurrentSubPool();
    EXPECT_EQ(pool.GetCurrentSubPoolIDBottom(), 1);
    EXPECT_EQ(pool.GetCurrentSubPoolIDTop(), 1);
    void* b = pool.Allocate(100, false);
    void* t = pool.Allocate(100, true);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(t, nullptr);
    pool.UnlockLastSubPool();
    EXPECT_EQ(pool.GetLeft(), left);
    EXPECT_EQ(pool.GetCurrentSubPoolIDBottom(), CMemoryPool::FIRST_SUBPOOL_ID);
    EXPECT_EQ(pool.GetCurrentSubPoolIDTop(), CMemoryPool::FIRST_SUBPOOL_ID);
    // The next blocks land where the first blocks of the sub-pool would have.
    void* b2 = pool.Allocate(8, false);
    void* t2 = pool.Allocate(8, true);
    EXPECT_LT(b2, b);
    EXPECT_GT(t2, t);
}

TEST(PoolLock, NestedLocksUnwindToAGivenSubPool) {
    CMemoryPool pool;
    ASSERT_TRUE(pool.Open(kPoolSize));
    std::vector<int> lefts;
    for (int i = 0; i < 3; i++) {
        pool.Allocate(16, false);
        pool.Allocate(16, true);
        lefts.push_back(pool.GetLeft());
        pool.LockCurrentSubPool();
    }
    EXPECT_EQ(pool.GetCurrentSubPoolIDBottom(), 3);
    EXPECT_EQ(pool.GetCurrentSubPoolIDTop(), 3);
    pool.UnlockSubPoolBottom(3);  // same count: nothing happens
    EXPECT_EQ(pool.GetCurrentSubPoolIDBottom(), 3);
    pool.UnlockSubPoolBottom(1);
    pool.UnlockSubPoolTop(1);
    EXPECT_EQ(pool.GetCurrentSubPoolIDBottom(), 1);
    EXPECT_EQ(pool.GetCurrentSubPoolIDTop(), 1);
    EXPECT_EQ(pool.GetLeft(), lefts[1]);
    pool.UnlockSubPoolBottom(0);
    pool.UnlockSubPoolTop(0);
    EXPECT_EQ(pool.GetLeft(), lefts[0]);
}

TEST(PoolLock, ReclaimDoesNotWalkPastTheSubPoolBoundary) {
    CMemoryPool pool;
    ASSERT_TRUE(pool.Open(kPoolSize));
    void* outer = pool.Allocate(16, false);
    pool.LockCurrentSubPoolBottom();
    // A block of the outer sub-pool freed while locked is only marked.
    ASSERT_TRUE(pool.Free(outer));
    std::vector<void*> inner;
    for (int i = 0; i < 21; i++)
        inner.push_back(pool.Allocate(16, false));
    for (int i = 0; i < 20; i++)
        pool.Free(inner[i]);
    int emptySubPool = kPoolSize - 32 - 16;
    pool.Free(inner[20]);
    EXPECT_EQ(pool.GetLeft(), emptySubPool);
    EXPECT_EQ(pool.GetFragmentCount(), 1);
    pool.UnlockLastSubPoolBottom();
    EXPECT_EQ(pool.GetLeft(), kPoolSize - 32);
}

TEST(PoolTight, ARunIsOneBlockWithoutLinksAndFreesThroughItsFirstBlock) {
    CMemoryPool pool;
    ASSERT_TRUE(pool.Open(kPoolSize));
    pool.Allocate(16, false);  // an older block the run must not fuse with
    int left = pool.GetLeft();
    pool.SetTightAllocateState(true, false, true);
    char* a = static_cast<char*>(pool.Allocate(16, false));
    char* b = static_cast<char*>(pool.Allocate(32, false));
    char* c = static_cast<char*>(pool.Allocate(16, false));
    EXPECT_EQ(b, a + 16);
    EXPECT_EQ(c, b + 32);
    EXPECT_EQ(left - pool.GetLeft(), 16 + 32 + 16 + 16);
    pool.SetTightAllocateState(false, false, false);
    pool.Free(a);
    EXPECT_EQ(pool.GetLeft(), left);
}

TEST(PoolTight, ATopRunFreesThroughItsNewestBlock) {
    CMemoryPool pool;
    ASSERT_TRUE(pool.Open(kPoolSize));
    pool.Allocate(16, true);
    int left = pool.GetLeft();
    pool.SetTightAllocateState(true, true, true);
    char* a = static_cast<char*>(pool.Allocate(16, true));
    char* b = static_cast<char*>(pool.Allocate(32, true));
    EXPECT_EQ(b + 32, a);
    pool.SetTightAllocateState(false, true, false);
    pool.Free(b);
    EXPECT_EQ(pool.GetLeft(), left);
}

TEST(PoolReset, ResetAllEmptiesBothEndsAndForgetsMarksAndLocks) {
    CMemoryPool pool;
    ASSERT_TRUE(pool.Open(kPoolSize));
    void* first = pool.Allocate(8, false);
    void* marked = pool.Allocate(8, false);
    pool.Allocate(8, false);
    pool.Free(marked);
    pool.LockCurrentSubPool();
    pool.Allocate(8, true);
    pool.ResetAll();
    EXPECT_EQ(pool.GetLeft(), kPoolSize);
    EXPECT_EQ(pool.GetMinFree(), kPoolSize);
    EXPECT_EQ(pool.GetFragmentCount(), 0);
    EXPECT_EQ(pool.GetCurrentSubPoolIDBottom(), 0);
    EXPECT_EQ(pool.GetCurrentSubPoolIDTop(), 0);
    EXPECT_EQ(pool.Allocate(8, false), first);
}

TEST(PoolClosed, AClosedPoolServesAndOwnsNothing) {
    CMemoryPool pool;
    EXPECT_EQ(pool.AllocateBottom(8), nullptr);
    int x = 0;
    EXPECT_FALSE(pool.Free(&x));
    ASSERT_TRUE(pool.Open(64));
    void* p = pool.AllocateBottom(8);
    pool.Close();
    EXPECT_FALSE(pool.Free(p));
}

TEST(PoolDeath, OverrunningTheTopEndOrFreeingInTheGapStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CMemoryPool pool;
    ASSERT_TRUE(pool.Open(256));
    pool.AllocateBottom(200);
    EXPECT_DEATH(pool.AllocateTop(64), "pNewTop >= m_currentBottom");
    void* p = pool.AllocateBottom(8);
    pool.Free(p);
    EXPECT_DEATH(pool.Free(p), "false");
}

}  // namespace

namespace {

// First-fit reuse of marked bottom blocks: the newest large-enough mark is
// taken, split when the rest can stand alone, and the links stay whole.
TEST(PoolFragments, ReuseTakesTheNewestFittingMarkAndSplitsIt) {
    if (!Is64BitLayout())
        GTEST_SKIP() << "costs tabled for the 64-bit layout";
    CMemoryPool pool;
    ASSERT_TRUE(pool.Open(kPoolSize));
    uint8_t* a = static_cast<uint8_t*>(pool.AllocateBottom(64));
    uint8_t* b = static_cast<uint8_t*>(pool.AllocateBottom(64));
    uint8_t* c = static_cast<uint8_t*>(pool.AllocateBottom(16));
    EXPECT_EQ(pool.allocBlockInFragmentsBottom(16), nullptr);  // nothing marked yet
    pool.FreeBottom(a);
    pool.FreeBottom(b);
    ASSERT_EQ(pool.GetFragmentCount(), 2);
    const int left = pool.GetLeft();
    memset(b + 4, 0xA5, 60);  // keeps the free marker

    uint8_t* first = static_cast<uint8_t*>(pool.allocBlockInFragmentsBottom(16));
    EXPECT_EQ(first, b);  // the newer mark, not a
    EXPECT_EQ(first[8], 0);  // handed out zeroed
    EXPECT_EQ(pool.GetFragmentCount(), 2);  // b's rest stays marked
    uint8_t* rest = static_cast<uint8_t*>(pool.allocBlockInFragmentsBottom(32));
    EXPECT_EQ(rest, b + 16 + CMemoryPool::kLink);
    EXPECT_EQ(pool.GetFragmentCount(), 1);
    EXPECT_EQ(pool.allocBlockInFragmentsBottom(65), nullptr);  // a holds 64
    EXPECT_EQ(pool.GetLeft(), left);  // the gap is untouched

    // Popping from the newest walks through the split links back to a.
    pool.FreeBottom(c);
    pool.FreeBottom(rest);
    pool.FreeBottom(first);
    EXPECT_EQ(pool.GetLeft(), kPoolSize - 64 - int(CMemoryPool::kLink));
    EXPECT_EQ(pool.allocBlockInFragmentsBottom(64), a);
    EXPECT_EQ(pool.GetFragmentCount(), 0);
    pool.FreeBottom(a);
    EXPECT_EQ(pool.GetLeft(), kPoolSize);
}

}  // namespace
