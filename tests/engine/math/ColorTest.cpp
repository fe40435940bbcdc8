/*
 * Checks colour conversions and arithmetic, for both the float Color and the byte Color32. Float
 * channels may go past 1 and are kept that way by arithmetic, while conversion to bytes clamps
 * them. Color equality allows a small tolerance, which is what lets computed results be compared
 * with EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace engine {
namespace {

TEST(ColorTest, HsvConversionsRoundTrip) {
    struct Case { Color rgb; float h, s, v; };
    // Hue is a fraction of a full turn, so green is 1/3 and blue 2/3. For (0.5, 0.25, 0.25) the
    // value is the largest channel, 0.5, and the saturation is (0.5 - 0.25) / 0.5 = 0.5. Greys
    // have no hue and report 0.
    const Case cases[] = {{Color::Red(), 0.0f, 1.0f, 1.0f},
                          {Color::Green(), 1.0f / 3.0f, 1.0f, 1.0f},
                          {Color::Blue(), 2.0f / 3.0f, 1.0f, 1.0f},
                          {Color(1, 1, 0), 1.0f / 6.0f, 1.0f, 1.0f},
                          {Color::Magenta(), 5.0f / 6.0f, 1.0f, 1.0f},
                          {Color(0.5f, 0.25f, 0.25f), 0.0f, 0.5f, 0.5f},
                          {Color::Gray(), 0.0f, 0.0f, 0.5f},
                          {Color::Black(), 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Starts outside the valid range, so an output that was never written fails the checks.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
        // HSV carries no alpha, so the way back always gives 1.
        EXPECT_EQ(Color::HSVToRGB(c.h, c.s, c.v), Color(c.rgb.r, c.rgb.g, c.rgb.b, 1.0f)) << c.rgb;
    }
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::Red());  // hue wraps
    // A value above 1 is kept by default. Passing false clamps it, giving white.
    EXPECT_EQ(Color::HSVToRGB(0.0f, 0.0f, 2.0f), Color(2, 2, 2));
    EXPECT_EQ(Color::HSVToRGB(0.0f, 0.0f, 2.0f, false), Color::White());
}

TEST(ColorTest, Color32ConversionRoundsAndClamps) {
    struct Case { Color in; Color32 out; };
    // Scales by 255 and rounds: 0.5 gives 127.5 and so 128, and 0.2 gives 51. 2 and -1 clamp to
    // 255 and 0.
    const Case cases[] = {{Color(1, 0.5f, 0, 1), Color32(255, 128, 0, 255)},
                          {Color(2, -1, 0.2f, 0.5f), Color32(255, 0, 51, 128)},
                          {Color::Clear(), Color32(0, 0, 0, 0)}};
    for (const Case& c : cases) EXPECT_EQ(Color32(c.in), c.out) << c.in;
    const Color back = Color32(255, 51, 0, 255);
    EXPECT_EQ(back, Color(1, 0.2f, 0, 1));
    // Byte interpolation drops the fraction: halfway to 255 is 127.5, which becomes 127, not the
    // 128 that conversion from float gives.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(200, 100, 50, 255), 0.5f), Color32(100, 50, 25, 127));
}

TEST(ColorTest, ArithmeticLerpAndGrayscale) {
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 4.0f), Color::White());
    EXPECT_EQ(Color::Red() * Color(0.5f, 1, 1, 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(Color::White() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Addition includes alpha and doesn't clamp, so two opaque colours add up to an alpha of 2.
    EXPECT_EQ(Color::Red() + Color::Blue(), Color(1, 0, 1, 2));
    // A difference of about 5e-6 counts as equal, and one of 0.01 doesn't.
    EXPECT_TRUE(Color(0.1f, 0.2f, 0.3f) == Color(0.1f, 0.2f, 0.3f + 5e-6f));
    EXPECT_FALSE(Color(0.1f, 0.2f, 0.3f) == Color(0.1f, 0.2f, 0.31f));
    EXPECT_NEAR(Color::White().Grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::Green().Grayscale(), 0.587f, 1e-6f);
    EXPECT_EQ(Color::Grey(), Color::Gray());
    // The colour channels survive the trip through linear space. Alpha isn't converted, so 0.3
    // stays as it is.
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 0.3f).Linear().Gamma(), Color(0.5f, 0.5f, 0.5f, 0.3f));
    EXPECT_NEAR(Color(0.5f, 0, 1).Linear().r, 0.214041f, 1e-5f);
}

}  // namespace
}  // namespace engine
