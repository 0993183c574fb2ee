/*
 * Builds shapes out of boxes, ellipses, capsules and polygons, and answers how far a point lies
 * from the result. The factory functions turn pixel sizes into parts and append them through add.
 * Queries then walk that list: distance() sends each part through partDistance to its formula and
 * keeps the smallest answer, while bounds() merges the parts' extents. Coordinates are pixels with
 * y growing downwards, so an angle of -90 degrees points up.
 */
#include "tools/make_art/ShapeOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tools {
namespace {

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// Measures from the corner of an inner box shrunk by the radius, then takes the radius off again,
// which rounds the corners. Outside, the positive parts of qx and qy form a right triangle;
// inside, the larger negative one wins. With half extents 10 and 5 and radius 0, a point 13 right
// and 9 down of the centre gives qx 3, qy 4, distance 5; the centre itself gives -5.
double boxDistance(Point centre, Point half, double radius, Point p) {
    // A radius above the shorter half extent would turn the inner box inside out. The clamp needs
    // half extents that are not negative.
    radius = std::clamp(radius, 0.0, std::min(half.x, half.y));
    const double qx = std::abs(p.x - centre.x) - half.x + radius;
    const double qy = std::abs(p.y - centre.y) - half.y + radius;
    return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Close to the true distance near the edge, which is all antialiasing and borders use.
double ellipseDistance(Point centre, Point radii, Point p) {
    // Scales the ellipse to a unit circle, so k0 is 1 on the edge. Both radii must be non-zero.
    // For a circle the result is exact: radius 10 and a point 15 away give k0 1.5, k1 0.15 and 1.5
    // * 0.5 / 0.15 = 5.
    const double x = (p.x - centre.x) / radii.x;
    const double y = (p.y - centre.y) / radii.y;
    const double k0 = length(x, y);
    const double k1 = length(x / radii.x, y / radii.y);
    // Only the exact centre gets here; the formula would divide zero by zero there.
    if (k1 <= 0.0) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0) / k1;
}

double capsuleDistance(Point a, Point b, double radius, Point p) {
    const double px = p.x - a.x, py = p.y - a.y;
    const double bx = b.x - a.x, by = b.y - a.y;
    const double lengthSquared = bx * bx + by * by;
    // h is the nearest spot on the segment, 0 at a and 1 at b. When both ends coincide it stays 0
    // and the capsule becomes a circle.
    const double h = lengthSquared > 0.0 ? std::clamp((px * bx + py * by) / lengthSquared, 0.0, 1.0) : 0.0;
    return length(px - bx * h, py - by * h) - radius;
}

// The nearest edge gives the size of the distance, and counting the edges crossed by a ray towards
// larger x gives the sign: an odd count means inside. Neighbouring corners must differ, since the
// squared edge length is a divisor.
double polygonDistance(const std::vector<Point>& v, Point p) {
    double nearest = std::numeric_limits<double>::max();
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is covered too. For an empty
    // list j wraps around, but the body never runs.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const double ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const double wx = p.x - v[i].x, wy = p.y - v[i].y;
        const double h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        nearest = std::min(nearest, length(wx - ex * h, wy - ey * h));
        // Both ends use the same strict comparison, so a horizontal edge is never counted and the
        // division by the height difference cannot be by zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < v[i].x + (p.y - v[i].y) * (v[j].x - v[i].x) / (v[j].y - v[i].y))
            inside = !inside;
    }
    return inside ? -nearest : nearest;
}

// Alternates outer corners with inner ones at 0.48 of the radius, starting straight up. Five
// points give ten corners, 36 degrees apart.
std::vector<Point> starPoints(Point centre, Point radii, int points) {
    points = std::clamp(points, 3, 24);
    std::vector<Point> corners;
    for (int k = 0; k < 2 * points; ++k) {
        const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / points;
        const double scale = k % 2 == 0 ? 1.0 : 0.48;
        corners.push_back({centre.x + radii.x * scale * std::cos(angle), centre.y + radii.y * scale * std::sin(angle)});
    }
    return corners;
}

}  // namespace

ShapeOutline ShapeOutline::rect(double width, double height) { return rounded(width, height, 0.0); }

ShapeOutline ShapeOutline::rounded(double width, double height, double radius) {
    ShapeOutline shape;
    // The box starts at the origin, so its centre and half extents are the same numbers: 40x20
    // gives 20, 10 for both.
    shape.add({Part::Kind::Box, {width / 2, height / 2}, {width / 2, height / 2}, radius, {}});
    return shape;
}

ShapeOutline ShapeOutline::ellipse(double width, double height) {
    ShapeOutline shape;
    shape.add({Part::Kind::Ellipse, {width / 2, height / 2}, {width / 2, height / 2}, 0.0, {}});
    return shape;
}

ShapeOutline ShapeOutline::star(double width, double height, int points) {
    ShapeOutline shape;
    // The top point touches the box; the lower points sit a little inside it.
    const Point centre{width / 2, height * 0.53};
    // With height 100 and five points, the centre is at 53, the tip at 0 and the lowest points at
    // about 53 + 53 * 0.81 = 96.
    shape.add({Part::Kind::Polygon, {}, {}, 0.0, starPoints(centre, {width / 2, height * 0.53}, points)});
    return shape;
}

ShapeOutline ShapeOutline::circle(Point centre, double radius) {
    ShapeOutline shape;
    shape.add({Part::Kind::Ellipse, centre, {radius, radius}, 0.0, {}});
    return shape;
}

ShapeOutline ShapeOutline::starAt(Point centre, double radius, int points) {
    ShapeOutline shape;
    shape.add({Part::Kind::Polygon, {}, {}, 0.0, starPoints(centre, {radius, radius}, points)});
    return shape;
}

// Sideways offsets and thicknesses scale with s, most vertical positions with the height. A 40x100
// box gives s = 40, so a leg has radius 2.8.
ShapeOutline ShapeOutline::walker(double width, double height, int pose) {
    const double s = std::min(width, height * 0.8);  // thickness scale: stays a figure in any box
    const double mid = width / 2;
    const bool stride = pose % 2 == 0;
    const double limb = 0.07 * s;
    const double arm = 0.055 * s;
    ShapeOutline shape;
    shape.add({Part::Kind::Ellipse, {mid, 0.25 * height}, {0.15 * s, 0.15 * s}, 0.0, {}});
    shape.add({Part::Kind::Box, {mid, 0.53 * height}, {0.19 * s, 0.16 * height}, 0.07 * s, {}});
    // The capsule adds its radius below this point, so the soles end one pixel above the bottom of
    // the box.
    const double footY = height - limb - 1.0;
    const double footX = stride ? 0.25 * s : 0.09 * s;
    for (const double side : {-1.0, 1.0}) {
        shape.add({Part::Kind::Capsule, {mid + side * 0.09 * s, 0.66 * height}, {mid + side * footX, footY}, limb, {}});
        const Point hand =
            stride ? Point{mid + side * 0.34 * s, 0.63 * height} : Point{mid + side * 0.25 * s, 0.69 * height};
        shape.add({Part::Kind::Capsule, {mid + side * 0.17 * s, 0.42 * height}, hand, arm, {}});
    }
    return shape;
}

double ShapeOutline::partDistance(const Part& part, Point p) {
    switch (part.kind) {
        case Part::Kind::Box: return boxDistance(part.a, part.b, part.radius, p);
        case Part::Kind::Ellipse: return ellipseDistance(part.a, part.b, p);
        case Part::Kind::Capsule: return capsuleDistance(part.a, part.b, part.radius, p);
        case Part::Kind::Polygon: return polygonDistance(part.polygon, p);
    }
    // The largest value never wins the minimum in distance().
    return std::numeric_limits<double>::max();
}

// The minimum is negative as soon as one part contains the point. Where parts overlap, the depth
// is that of the deepest single part, which can be less than the depth in the joined shape.
// Without parts the result is the largest double.
double ShapeOutline::distance(Point p) const {
    double nearest = std::numeric_limits<double>::max();
    for (const Part& part : parts_) nearest = std::min(nearest, partDistance(part, p));
    return nearest;
}

Bounds ShapeOutline::bounds() const {
    // Starts inverted so that the first include sets all four sides; a shape without parts keeps
    // left greater than right.
    Bounds box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    auto include = [&](double x, double y) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
    };
    for (const Part& part : parts_) {
        switch (part.kind) {
            case Part::Kind::Box:
            case Part::Kind::Ellipse:
                include(part.a.x - part.b.x, part.a.y - part.b.y);
                include(part.a.x + part.b.x, part.a.y + part.b.y);
                break;
            case Part::Kind::Capsule:
                for (const Point& end : {part.a, part.b}) {
                    include(end.x - part.radius, end.y - part.radius);
                    include(end.x + part.radius, end.y + part.radius);
                }
                break;
            case Part::Kind::Polygon:
                for (const Point& corner : part.polygon) include(corner.x, corner.y);
                break;
        }
    }
    return box;
}

}  // namespace tools
