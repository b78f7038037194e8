/*
 * Fills a fixed array in order, refusing points beyond its capacity.
 */
#include "Polygon.h"

bool Polygon::AddPoint(const Point2D& point) {
    if (mnPointCount >= MAX_POINTS)
        return false;
    mpPointList[mnPointCount++] = point;
    return true;
}
