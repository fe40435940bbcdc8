#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture the log; set HERO_TEST_LOG=1 to see it on the console too.
    if (!std::getenv("HERO_TEST_LOG")) engine::Log::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
