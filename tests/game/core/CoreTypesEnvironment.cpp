// Game tests that use the default type registry see the game's core types: registered
// before any test runs, since the default registry refuses registrars once it is built.
#include <gtest/gtest.h>

#include "game/core/CoreTypes.h"

namespace {

class CoreTypesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Game::RegisterCoreTypes(); }
};

[[maybe_unused]] ::testing::Environment* const coreTypes =
    ::testing::AddGlobalTestEnvironment(new CoreTypesEnvironment);

}  // namespace
