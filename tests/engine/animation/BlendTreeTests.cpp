/*
 * Checks the weight functions of BlendTree on plain arrays, without an Animator or clips. Each
 * call takes the children's thresholds or positions and a blend point, and fills one weight per
 * child in the same order. The tests compare exact weights where they are easy to derive, and
 * otherwise ask for weights that are not negative and sum to one.
 */
#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/animation/BlendTree.h"

using namespace engine;

namespace {

float Sum(const float* w, int n) {
    float s = 0;
    for (int i = 0; i < n; ++i) s += w[i];
    return s;
}

TEST(BlendTreeWeights, OneDimensionalBlendsTheTwoNeighbours) {
    const float t[] = {0, 0.5f, 1};
    // Outside the range the nearest end takes everything. Between children the weight follows the
    // distance: 0.9 lies (0.9 - 0.5) / 0.5 = 0.8 of the way from the second to the third.
    struct Case {
        float v;
        float w[3];
    } cases[] = {{-1, {1, 0, 0}}, {0, {1, 0, 0}}, {0.25f, {0.5f, 0.5f, 0}}, {0.5f, {0, 1, 0}},
                 {0.9f, {0, 0.2f, 0.8f}}, {3, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        float w[3];
        BlendTree::Weights1D(t, 3, c.v, w);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.w[i], 1e-5f);
    }
}

TEST(BlendTreeWeights, TwoDimensionalLayoutsGiveFullWeightAtEachChildAndSumToOne) {
    const Vector2 locomotion[] = {{0, 0}, {0, 0.5f}, {0, 1}, {-1, 0}, {1, 0}};
    // One child per direction around a centre. The set above has two children straight up, which
    // differ only in distance.
    const Vector2 compass[] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (BlendTreeType type : {BlendTreeType::FreeformCartesian2D, BlendTreeType::SimpleDirectional2D}) {
        const Vector2* p = type == BlendTreeType::FreeformCartesian2D ? locomotion : compass;
        SCOPED_TRACE(BlendTreeTypeName(type));
        for (int i = 0; i < 5; ++i) {
            float w[5];
            BlendTree::Weights2D(type, p, 5, p[i], w);
            EXPECT_NEAR(w[i], 1.f, 1e-4f) << "child " << i;
            EXPECT_NEAR(Sum(w, 5), 1.f, 1e-4f);
        }
        // Points between the children and one well outside them, {2, 2}.
        for (Vector2 x : {Vector2{0.3f, 0.7f}, Vector2{-0.6f, 0.2f}, Vector2{0.1f, -0.4f}, Vector2{2, 2}}) {
            float w[5];
            BlendTree::Weights2D(type, p, 5, x, w);
            EXPECT_NEAR(Sum(w, 5), 1.f, 1e-4f);
            // The sum alone could hide a negative weight balanced by one that is too large.
            for (float v : w) EXPECT_GE(v, 0.f);
        }
    }
}

TEST(BlendTreeWeights, DirectionalBlendsTheTwoDirectionsAroundThePointAndTheCentre) {
    const Vector2 compass[] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    float w[5];
    // Midway on the edge between up and right, so the centre gets nothing.
    BlendTree::WeightsSimpleDirectional(compass, 5, {0.5f, 0.5f}, w);
    EXPECT_NEAR(w[1], 0.5f, 1e-5f);
    EXPECT_NEAR(w[2], 0.5f, 1e-5f);
    EXPECT_NEAR(w[0], 0.f, 1e-5f);
    BlendTree::WeightsSimpleDirectional(compass, 5, {0.25f, 0.25f}, w);
    EXPECT_NEAR(w[0], 0.5f, 1e-5f);  // half way out from the centre
    EXPECT_NEAR(w[1], 0.25f, 1e-5f);
    EXPECT_NEAR(w[3] + w[4], 0.f, 1e-5f);
}

}  // namespace
