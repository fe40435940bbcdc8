#pragma once
// A unique temporary folder per test, removed afterwards, and raw file helpers.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempFolder.h"

namespace engine::prefs_test {

// One scratch folder per test, removed afterwards.
class TempFolder : public engine::test::TempFolder {
public:
    TempFolder() : engine::test::TempFolder("prefs") {}
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace engine::prefs_test
