#pragma once
// The temporary folder the city tests share, and the persistent folder in it that the game
// scene caches its navigation bake in: every test and test process bakes it once.
#include <filesystem>

namespace citytest {

inline std::filesystem::path SharedCityFolder() { return std::filesystem::temp_directory_path() / "hero-city-tests"; }
inline std::filesystem::path SharedCityProfile() { return SharedCityFolder() / "profile"; }

}  // namespace citytest
