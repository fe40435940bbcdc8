// Runs the game into its game scene with a screenshot and checks the game screen over the city:
// the counters in the top-right corner, the pause button in the top-left one, the city behind.
// Skips when no OpenGL context can be made (no display and no offscreen driver).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/content/city/SharedCityFolder.h"
#include "tests/support/HeroRun.h"
#include "tests/support/Offscreen.h"
#include "tests/support/Picture.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::Measure;
using testsupport::Picture;
using testsupport::Region;
using testsupport::TextWhite;

bool Sky(int r, int, int b) { return b > r + 45 && b > 180; }

TEST(GameScreenScreenshot, CountersAndPauseButtonOverTheCity) {
    engine::test::TempFolder dir("game-screen-shot");
    const std::filesystem::path shot = dir / "screen.png";
    // The navigation bake is shared with the city tests.
    const std::filesystem::path profile = citytest::SharedCityProfile();
    // Past the waiting panel of the quality start.
    const testsupport::HeroRun run = testsupport::RunHero("--scene Game_light_final --frames 30 --screenshot " +
                                                          shot.string() + " --profile-dir " + profile.string());
    ASSERT_EQ(run.status, 0) << run.output;
    if (!std::filesystem::exists(shot))
        SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context for the screenshot:\n" + run.output);

    const std::optional<Picture> loaded = testsupport::LoadPng(shot);
    ASSERT_TRUE(loaded.has_value());
    const Picture& pic = *loaded;
    ASSERT_EQ(pic.w, 1280);
    ASSERT_EQ(pic.h, 720);

    // The three counters, 260 x 48 from 20 px off the right edge, one under the other: a
    // coloured stripe on the left, a dark body, white text in the middle.
    struct Counter {
        const char* name;
        int top;
        bool (*accent)(const Region&);
    };
    const std::vector<Counter> counters{
        {"money", 20, [](const Region& a) { return a.g > a.r + 60 && a.g > a.b + 60; }},
        {"gems", 76, [](const Region& a) { return a.b > a.r + 80 && a.g > a.r + 60; }},
        {"level", 132, [](const Region& a) { return a.r > 200 && a.g > 160 && a.b < 140; }},
    };
    for (const Counter& c : counters) {
        const Region stripe = Measure(pic, 1001, c.top + 4, 1007, c.top + 44);
        EXPECT_TRUE(c.accent(stripe)) << c.name << " stripe " << stripe.r << " " << stripe.g << " " << stripe.b;
        const Region body = Measure(pic, 1012, c.top + 6, 1060, c.top + 42);
        EXPECT_LT(body.luma, 75) << c.name;
        const Region text = Measure(pic, 1060, c.top + 4, 1200, c.top + 44, TextWhite);
        EXPECT_GT(text.hits, 40) << c.name;
        EXPECT_GT(text.lumaSpread, 40) << c.name;
    }
    // The experience bar under them, with its "0/1100".
    EXPECT_GT(Measure(pic, 1060, 192, 1200, 224, TextWhite).hits, 20);

    // The pause button, 140 x 64 at the top left, labelled in white.
    EXPECT_LT(Measure(pic, 24, 22, 56, 78).luma, 75);
    EXPECT_GT(Measure(pic, 56, 28, 124, 72, TextWhite).hits, 40);

    // Behind the screen, the city: not sky alone, and far from one flat colour.
    const Region city = Measure(pic, 0, 260, 1280, 720, Sky);
    EXPECT_LT(city.share, 0.5f);
    EXPECT_GT(city.lumaSpread, 20.0f);
    // Nothing covers the middle of the screen once the waiting panel has gone.
    const Region middle = Measure(pic, 320, 200, 960, 520);
    EXPECT_GT(middle.luma, 60.0f);
    EXPECT_GT(middle.lumaSpread, 15.0f);
}

}  // namespace
