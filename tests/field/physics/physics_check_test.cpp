/*
 * Checks two guards used before Box2D: is_valid_polygon, which must refuse any vertex list that
 * Box2D's polygon shape would assert on, and boxes_overlap, which counts shared area and not a
 * shared edge.
 */
#include <gtest/gtest.h>

#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/field/physics/physics_check.h"

namespace kq {
namespace {

struct PolygonCase
{
    std::string name;
    std::vector<b2Vec2> vertices;
    bool valid;
};

TEST(PhysicsCheck, PolygonsBox2DWouldAbortOnAreRefused)
{
    // Winding and convexity do not matter, since Set builds the convex hull itself. Refused cases
    // are fewer than three or more than eight points, points that are collinear, repeated or
    // closer than Box2D welds, non-finite values, and a sliver too thin to keep a hull.
    const PolygonCase cases[] = {
        {"box", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true},
        {"triangle counter-clockwise", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"triangle clockwise", {{0, 0}, {0, 1}, {1, 0}}, true},
        {"not convex", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, true},
        {"small but real", {{0, 0}, {0.1f, 0}, {0, 0.1f}}, true},
        {"octagon",
         {{-1, 0.44f}, {-1, -0.44f}, {-0.44f, -1}, {0.44f, -1}, {1, -0.44f}, {1, 0.44f},
          {0.44f, 1}, {-0.44f, 1}},
         true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"no points", {}, false},
        {"nine points", std::vector<b2Vec2>(9, b2Vec2(0, 0)), false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"collinear with a repeat", {{0, 0}, {1, 1}, {1, 1}, {2, 2}}, false},
        {"three repeats of one point", {{3, 3}, {3, 3}, {3, 3}}, false},
        {"points within the weld distance", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        {"zero box", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, false},
        {"flat box", {{-1, 0}, {1, 0}, {1, 0}, {-1, 0}}, false},
        {"NaN vertex", {{0, 0}, {1, 0}, {std::numeric_limits<float>::quiet_NaN(), 1}}, false},
        {"infinite vertex", {{0, 0}, {std::numeric_limits<float>::infinity(), 0}, {0, 1}}, false},
        {"sliver", {{0, 0}, {10, 0}, {20, 0.0000001f}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int count = int(c.vertices.size());
        EXPECT_EQ(is_valid_polygon(c.vertices.data(), count), c.valid);
        // Each accepted list is also handed to Box2D, which must build it and give it positive
        // mass at density 1.
        if (is_valid_polygon(c.vertices.data(), count)) {
            // What the check lets through, Box2D takes without asserting.
            b2PolygonShape shape;
            shape.Set(c.vertices.data(), count);
            b2MassData mass;
            shape.ComputeMass(&mass, 1.0f);
            EXPECT_GT(mass.mass, 0.0f);
        }
    }
}

TEST(PhysicsCheck, BoxesOverlapOnlyWithArea)
{
    auto box = [](float x0, float y0, float x1, float y1) {
        b2AABB b;
        b.lowerBound.Set(x0, y0);
        b.upperBound.Set(x1, y1);
        return b;
    };
    const b2AABB world = box(0, 0, 10, 10);
    struct Case
    {
        const char* name;
        b2AABB other;
        bool overlap;
    };
    // A box that only touches an edge, on any side, counts as no overlap.
    const Case cases[] = {
        {"inside", box(1, 1, 2, 2), true},
        {"across the right edge", box(9, 1, 11, 2), true},
        {"covering", box(-1, -1, 11, 11), true},
        {"touching the right edge", box(10, 1, 11, 2), false},
        {"touching the top edge", box(1, -1, 2, 0), false},
        {"beyond a corner", box(11, 11, 12, 12), false},
        {"level with it but to the left", box(-3, 1, -2, 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both argument orders are tried, so the answer must not depend on order.
        EXPECT_EQ(boxes_overlap(c.other, world), c.overlap);
        EXPECT_EQ(boxes_overlap(world, c.other), c.overlap);
    }
}

}
}
