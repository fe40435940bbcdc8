#pragma once
// A headless engine with the small city built in it. The navigation bake is kept in one
// cache file in the temporary folder that every test (and test process) reuses.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/city/CityBuilder.h"
#include "content/city/CityNavMesh.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "tests/content/city/CityLayoutCache.h"
#include "tests/content/city/SharedCityFolder.h"

namespace citytest {

inline std::filesystem::path SharedNavCache() {
    return SharedCityFolder() / ("City_" + std::to_string(SmallCity().seed) + "_small.navmesh");
}

class CityScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
        layout_ = std::make_shared<const Content::CityLayout>(SmallCity());
        builder_ = std::make_unique<Content::CityBuilder>(layout_);
        builder_->BuildAll(true, SharedNavCache());
        engine_->Step(1.0 / 60.0);
    }
    void TearDown() override {
        builder_.reset();
        engine_.reset();
    }
    const Content::CityLayout& City() const { return *layout_; }

    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<const Content::CityLayout> layout_;
    std::unique_ptr<Content::CityBuilder> builder_;
};

}  // namespace citytest
