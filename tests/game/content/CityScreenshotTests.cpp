// Runs the game to its game scene with a screenshot and checks what the picture shows.
// Skips when no OpenGL context can be made (no display and no offscreen driver).
#include <sys/wait.h>

#include <stb_image.h>

#include <array>
#include <cmath>
#include <algorithm>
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

struct Stats {
    float r = 0, g = 0, b = 0;  // mean, 0..255
    float brick = 0, grey = 0, asphalt = 0, green = 0;  // shares of pixels
    float lumaSpread = 0;
};

// Over a region given as fractions of the picture (top-left origin).
Stats Measure(const Picture& p, float x0, float y0, float x1, float y1) {
    Stats s;
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = int(y0 * p.h); y < int(y1 * p.h); ++y)
        for (int x = int(x0 * p.w); x < int(x1 * p.w); ++x) {
            const uint8_t* c = p.At(x, y);
            const int r = c[0], g = c[1], b = c[2];
            const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
            const float l = float(r + g + b) / 3;
            s.r += float(r), s.g += float(g), s.b += float(b);
            s.brick += r > b + 30 && r > 90;
            s.grey += mx - mn < 22 && l > 100 && l < 215;
            s.asphalt += mx - mn < 16 && l > 40 && l < 95;
            s.green += g > r + 25 && g > b + 25;
            sum += l;
            sum2 += double(l) * l;
            ++n;
        }
    if (n == 0) return s;
    s.r /= float(n), s.g /= float(n), s.b /= float(n);
    s.brick /= float(n), s.grey /= float(n), s.asphalt /= float(n), s.green /= float(n);
    s.lumaSpread = float(std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
    return s;
}

struct HeroRun {
    int status = -1;
    std::string output;
};

HeroRun RunHero(const std::string& args) {
    HeroRun r;
    // The GL driver's own allocations outlive the run; a sanitizer build would count them
    // as the game's leaks.
    FILE* p = ::popen(("ASAN_OPTIONS=detect_leaks=0 " + std::string(HERO_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) r.output += buf.data();
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(CityScreenshot, TheGameSceneShowsSkyFogWaterStreetsAndBuildings) {
    engine::test::TempFolder dir("city-shot");
    const std::filesystem::path shot = dir / "city.png";
    // The navigation bake is shared with the other city tests.
    const std::filesystem::path profile = std::filesystem::temp_directory_path() / "hero-city-tests" / "profile";
    const HeroRun run = RunHero("--scene Game_light_final --frames 60 --screenshot " + shot.string() + " --profile-dir " +
                            profile.string());
    ASSERT_EQ(run.status, 0) << run.output;
    if (!std::filesystem::exists(shot)) GTEST_SKIP() << "no OpenGL context for the screenshot:\n" << run.output;

    Picture pic;
    int channels = 0;
    unsigned char* data = stbi_load(shot.string().c_str(), &pic.w, &pic.h, &channels, 3);
    ASSERT_NE(data, nullptr);
    pic.rgb.assign(data, data + size_t(pic.w) * size_t(pic.h) * 3);
    stbi_image_free(data);

    const Stats all = Measure(pic, 0, 0, 1, 1);
    const Stats sky = Measure(pic, 0, 0, 1, 0.1f);
    const Stats haze = Measure(pic, 0, 0.27f, 1, 0.33f);
    const Stats bay = Measure(pic, 0.82f, 0.88f, 1, 1);
    const Stats town = Measure(pic, 0.25f, 0.42f, 0.8f, 0.8f);
    // Not one flat colour.
    EXPECT_GT(all.lumaSpread, 25.0f);
    // Blue sky at the top.
    EXPECT_GT(sky.b, sky.r + 45);
    EXPECT_GT(sky.b, 180);
    // Haze along the horizon: pale and nearly grey, the fog's colour.
    EXPECT_GT(std::min({haze.r, haze.g, haze.b}), 165);
    EXPECT_LT(haze.b - haze.r, 50);
    // The bay in the near corner.
    EXPECT_GT(bay.b, bay.r + 50);
    EXPECT_GT(bay.g, bay.r + 30);
    // The town: grey roofs and concrete, brick walls, dark streets, some lawns.
    EXPECT_GT(town.grey, 0.15f);
    EXPECT_GT(town.brick, 0.01f);
    EXPECT_GT(town.asphalt, 0.005f);
    EXPECT_GT(town.green, 0.002f);
    EXPECT_GT(town.lumaSpread, 20.0f);
}

}  // namespace
