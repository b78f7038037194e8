// The social layer's touch rectangle: edges and empty rectangles.
#include <gtest/gtest.h>
#include "Online/Common/VQLiveTouch.h"

using vqlive::_TouchPoint;
using vqlive::_TouchRect;

// Set takes a corner and a size: the right edge is 10 + 30 = 40, so 39 is inside and 40 is not.
TEST(TouchRect, ContainsLeftTopEdgesButNotRightBottom) {
    _TouchRect r;
    r.Set(10, 20, 30, 40);
    const struct { int x, y; bool inside; } cases[] = {
        {10, 20, true}, {39, 59, true}, {40, 20, false}, {10, 60, false},
        {9, 20, false}, {10, 19, false}, {25, 40, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, r.Contain(_TouchPoint{c.x, c.y})) << c.x << "," << c.y;
}

TEST(TouchRect, EmptyRectangleContainsNothing) {
    _TouchRect wide, tall;
    wide.Set(5, 5, 10, 0);
    tall.Set(5, 5, 0, 10);
    // The grid covers 5 to 14, the full span of the side that is not zero.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) {
            EXPECT_FALSE(wide.Contain(_TouchPoint{x, y}));
            EXPECT_FALSE(tall.Contain(_TouchPoint{x, y}));
        }
}

TEST(TouchRect, FarEdgeDoesNotWrapInSixteenBits) {
    _TouchRect r;
    // The right edge is 64000; kept in a signed 16-bit value it would become -1536, and 40000
    // would fall outside.
    r.Set(32000, 0, 32000, 10);
    EXPECT_TRUE(r.Contain(_TouchPoint{40000, 5}));
    EXPECT_FALSE(r.Contain(_TouchPoint{64000, 5}));
}
