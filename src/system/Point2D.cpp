#include "Point2D.h"

#include "CMath.h"

void Point2D::TranslateTransform(int tx, int ty) {
    x += tx;
    y += ty;
}

void Point2D::RotateTransform(int rot) {
    // 64-bit products: far points must not overflow before the shift.
    const long long c = CMath::Cos(rot);
    const long long s = CMath::Sin(rot);
    const long long ox = x, oy = y;
    x = static_cast<int>((c * ox - s * oy + 2048) >> 12);
    y = static_cast<int>((c * oy + s * ox + 2048) >> 12);
}
