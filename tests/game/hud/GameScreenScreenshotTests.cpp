// Runs the game into its game scene with a screenshot and checks the game screen over the city:
// the counters in the top-right corner, the pause button in the top-left one, the city behind.
// Skips when no OpenGL context can be made (no display and no offscreen driver).
#include <sys/wait.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // Rows from the top, as the file stores them.
    const uint8_t* At(int x, int y) const { return rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3; }
};

struct Region {
    float r = 0, g = 0, b = 0, luma = 0;  // means, 0..255
    int bright = 0;                       // near-white pixels (text)
    float sky = 0;                        // share of sky-blue pixels
    float spread = 0;                     // standard deviation of luma
};

// Over a rectangle in pixels of a 1280 x 720 picture, top-left origin.
Region Measure(const Picture& p, int x0, int y0, int x1, int y1) {
    Region s;
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            const float l = float(c[0] + c[1] + c[2]) / 3;
            s.r += c[0], s.g += c[1], s.b += c[2];
            s.bright += c[0] > 200 && c[1] > 200 && c[2] > 200;
            s.sky += c[2] > c[0] + 45 && c[2] > 180;
            sum += l;
            sum2 += double(l) * l;
            ++n;
        }
    if (n == 0) return s;
    s.r /= float(n), s.g /= float(n), s.b /= float(n);
    s.luma = float(sum / n);
    s.sky /= float(n);
    s.spread = float(std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
    return s;
}

int RunHero(const std::string& args, std::string& output) {
    FILE* p = ::popen(("ASAN_OPTIONS=detect_leaks=0 " + std::string(HERO_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) output += buf.data();
    const int raw = ::pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(GameScreenScreenshot, CountersAndPauseButtonOverTheCity) {
    engine::test::TempFolder dir("game-screen-shot");
    const std::filesystem::path shot = dir / "screen.png";
    // The navigation bake is shared with the city tests.
    const std::filesystem::path profile = std::filesystem::temp_directory_path() / "hero-city-tests" / "profile";
    std::string output;
    // Past the waiting panel of the quality start.
    const int status = RunHero("--scene Game_light_final --frames 30 --screenshot " + shot.string() +
                                   " --profile-dir " + profile.string(),
                               output);
    ASSERT_EQ(status, 0) << output;
    if (!std::filesystem::exists(shot)) GTEST_SKIP() << "no OpenGL context for the screenshot:\n" << output;

    Picture pic;
    int channels = 0;
    unsigned char* data = stbi_load(shot.string().c_str(), &pic.w, &pic.h, &channels, 3);
    ASSERT_NE(data, nullptr);
    pic.rgb.assign(data, data + size_t(pic.w) * size_t(pic.h) * 3);
    stbi_image_free(data);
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
        const Region text = Measure(pic, 1060, c.top + 4, 1200, c.top + 44);
        EXPECT_GT(text.bright, 40) << c.name;
        EXPECT_GT(text.spread, 40) << c.name;
    }
    // The experience bar under them, with its "0/1100".
    EXPECT_GT(Measure(pic, 1060, 192, 1200, 224).bright, 20);

    // The pause button, 140 x 64 at the top left, labelled in white.
    EXPECT_LT(Measure(pic, 24, 22, 56, 78).luma, 75);
    EXPECT_GT(Measure(pic, 56, 28, 124, 72).bright, 40);

    // Behind the screen, the city: not sky alone, and far from one flat colour.
    const Region city = Measure(pic, 0, 260, 1280, 720);
    EXPECT_LT(city.sky, 0.5f);
    EXPECT_GT(city.spread, 20.0f);
    // Nothing covers the middle of the screen once the waiting panel has gone.
    const Region middle = Measure(pic, 320, 200, 960, 520);
    EXPECT_GT(middle.luma, 60.0f);
    EXPECT_GT(middle.spread, 15.0f);
}

}  // namespace
