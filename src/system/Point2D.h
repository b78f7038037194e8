// A point of the plane in integer coordinates.
#pragma once

struct Point2D {
    int x = 0;
    int y = 0;

    Point2D() = default;
    Point2D(int px, int py) : x(px), y(py) {}

    void TranslateTransform(int tx, int ty);
    // Turns the point about the origin; rot is in 65536ths of a full turn.
    void RotateTransform(int rot);
};
