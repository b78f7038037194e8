// A closed polygon of at most 10 integer points.
#pragma once

#include "Point2D.h"

class Polygon {
public:
    enum { MAX_POINTS = 10 };

    Point2D mpPointList[MAX_POINTS];
    int mnPointCount = 0;

    // Appends a point; false once 10 points are held.
    bool AddPoint(const Point2D& point);
    void Clear() { mnPointCount = 0; }
};
