#pragma once
// The game's own key bindings (data/Config/KeyBindings.json) applied, for tests that play by
// keys and mouse over a data folder of their own.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/KeyBindings.h"

namespace testsupport {

inline void ApplyGameKeyBindings() {
    const auto file = std::filesystem::path(__FILE__).parent_path() / "../../data/Config/KeyBindings.json";
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << file;
    auto bindings =
        engine::KeyBindings::Parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(bindings.has_value()) << file;
    bindings->Apply();
}

}  // namespace testsupport
