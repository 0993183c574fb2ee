#pragma once
// A shape as a signed distance in pixels (negative inside), built as a union of simple parts.
// Distances give antialiased edges and borders of any width with one formula.

#include <vector>

namespace tools {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Bounds {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class ShapeOutline final {
public:
    // Shapes that fill a width x height box with its top-left corner at (0, 0).
    static ShapeOutline rect(double width, double height);
    static ShapeOutline rounded(double width, double height, double radius);
    static ShapeOutline ellipse(double width, double height);
    static ShapeOutline star(double width, double height, int points);
    // A standing figure: head, body, arms and legs; pose 0 strides, pose 1 stands with feet together.
    static ShapeOutline walker(double width, double height, int pose);

    static ShapeOutline circle(Point centre, double radius);
    static ShapeOutline starAt(Point centre, double radius, int points);

    double distance(Point p) const;
    Bounds bounds() const;

private:
    struct Part {
        enum class Kind { Box, Ellipse, Capsule, Polygon } kind;
        Point a;        // box and ellipse: centre; capsule: one end
        Point b;        // box and ellipse: half extents; capsule: other end
        double radius;  // box: corner radius; capsule: thickness / 2
        std::vector<Point> polygon;
    };
    static double partDistance(const Part& part, Point p);
    void add(Part part) { parts_.push_back(std::move(part)); }

    std::vector<Part> parts_;
};

}  // namespace tools
