/*
 * Checks the static layer name table behind LayerMask: names resolve to indices and back, names
 * combine into bit masks, and bad indices are logged instead of stored. The tests rename layers in
 * state that outlives a single test, so the fixture restores the defaults afterwards.
 */
#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "engine/platform/Log.h"

namespace {

using engine::LayerMask;

class LayerMaskTest : public ::testing::Test {
protected:
    void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, NamesAndMasks) {
    LayerMask::SetLayerName(8, "Player");
    LayerMask::SetLayerName(9, "Vehicle");
    struct Case {
        const char* name;
        int32_t layer;
    } cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
                 {"UI", 5},      {"Player", 8},        {"Vehicle", 9},        {"Nope", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::GetMask("Player", "Vehicle"), (1 << 8) | (1 << 9));
    // An unknown name adds no bits, so this is layer 0 plus layer 4: 1 | 16 = 17.
    EXPECT_EQ(LayerMask::GetMask("Default", "Nope", std::string("Water")), 1 | (1 << 4));
    EXPECT_EQ(LayerMask::GetMask(), 0);
    EXPECT_EQ(LayerMask::kDefaultRaycastLayers & (1 << 2), 0);

    LayerMask::SetLayerName(8, "Hero");
    // Renaming layer 8 replaces its name, so the old one no longer resolves.
    EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Hero"), 8);
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Hero"), -1);
}

TEST_F(LayerMaskTest, OutOfRangeLayersAreErrors) {
    engine::LogCapture log;
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    LayerMask::SetLayerName(40, "Far");
    // One error for each bad index: 32, -1 and 40.
    EXPECT_EQ(log.Count(engine::LogType::Error), 3);
    EXPECT_EQ(LayerMask::NameToLayer("Far"), -1);
}

}  // namespace
