/*
 * Checks that equal seeds repeat a CRandom stream, that drawing from one stream leaves the others
 * alone, that values spread evenly over the range, and that an injected source answers the static
 * Rand. The stream tests compare runs collected by Draw.
 */
#include "CRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<int> Draw(CRandom& r, CRandom::EStream s, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.Next(s));
    return out;
}

TEST(RandomTest, SeededStreamsRepeatExactly) {
    CRandom a, b;
    a.Seed(42);
    b.Seed(42);
    EXPECT_EQ(Draw(a, CRandom::eStreamDeal, 100), Draw(b, CRandom::eStreamDeal, 100));
    b.Seed(43);
    a.Seed(42);
    EXPECT_NE(Draw(a, CRandom::eStreamDeal, 20), Draw(b, CRandom::eStreamDeal, 20));
}

TEST(RandomTest, StreamsDoNotDisturbEachOther) {
    CRandom a, b;
    a.Seed(7);
    b.Seed(7);
    Draw(b, CRandom::eStreamCosmetic, 37);
    Draw(b, CRandom::eStreamStrategy, 5);
    EXPECT_EQ(Draw(a, CRandom::eStreamDeal, 50), Draw(b, CRandom::eStreamDeal, 50));
    a.Seed(7);
    // Both draws come from one object in an unspecified argument order, which does not matter as
    // long as the streams are independent.
    EXPECT_NE(Draw(a, CRandom::eStreamDeal, 10), Draw(a, CRandom::eStreamCosmetic, 10));
}

TEST(RandomTest, ValuesCoverTheRangeOfRand) {
    CRandom r;
    r.Seed(3);
    int lo = CRandom::RAND_LIMIT, hi = 0;
    std::set<int> offsets;
    int counts[20] = {};
    for (int i = 0; i < 20000; ++i) {
        int v = r.Next(CRandom::eStreamCosmetic);
        ASSERT_GE(v, 0);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ++counts[v % 20];
        // Remainders 0 to 19 become offsets -10 to 9, the two ends checked below.
        offsets.insert(v % 20 - 10);
    }
    EXPECT_LT(lo, CRandom::RAND_LIMIT / 100);
    EXPECT_GT(hi, CRandom::RAND_LIMIT / 100 * 99);
    EXPECT_EQ(*offsets.begin(), -10);
    EXPECT_EQ(*offsets.rbegin(), 9);
    // 20000 draws over 20 remainders average 1000 a bucket, with 150 of slack.
    for (int c : counts)
        EXPECT_NEAR(c, 1000, 150);
}

class FixedRandom : public CRandom {
public:
    int Next(EStream) override { return 5; }
};

TEST(RandomTest, AnInjectedSourceReplacesTheBuiltInOne) {
    FixedRandom fixed;
    CRandom::SetInstance(&fixed);
    EXPECT_EQ(CRandom::Rand(CRandom::eStreamDeal), 5);
    // The source is a local object, so it is detached before it goes out of scope.
    CRandom::SetInstance(nullptr);
    EXPECT_NE(CRandom::GetInstance(), &fixed);
}

}  // namespace
