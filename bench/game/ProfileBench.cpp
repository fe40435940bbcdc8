// Saved-profile latency on a store file: a value stored (JSON text, set, save to disk),
// an array of ten stored (the length and ten elements, each saved), and a value read back.
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/support/BenchMain.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/core/CoreTypes.h"

namespace {

namespace fs = std::filesystem;
using Game::GlobalComponent::BaseProfile;

// A profile on a real file with a hundred entries, as a played game has.
class TempProfile {
public:
    TempProfile() : folder_(fs::temp_directory_path() / ("hero-profile-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        engine::PlayerPrefs::Open(folder_ / "prefs.db");
        for (int i = 0; i < 100; ++i) BaseProfile::StoreValue<int32_t>(i, "Counter" + std::to_string(i));
    }
    ~TempProfile() {
        engine::PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

private:
    fs::path folder_;
};

void BM_StoreValueAndSave(benchmark::State& state) {
    TempProfile profile;
    int32_t n = 0;
    for (auto _ : state) BaseProfile::StoreValue<int32_t>(n++, "MoneyPlayerInfo");
}

void BM_StoreArrayOfTen(benchmark::State& state) {
    TempProfile profile;
    std::vector<float> values(10, 0.5f);
    for (auto _ : state) {
        for (float& v : values) v += 1.0f;  // every element changes, so each of the 11 saves writes
        BaseProfile::StoreArray(values, "PlayerRelationsValues");
    }
}

void BM_ResolveValue(benchmark::State& state) {
    TempProfile profile;
    BaseProfile::SetSoundVolume(0.7f);
    for (auto _ : state) benchmark::DoNotOptimize(BaseProfile::SoundVolume());
}

BENCHMARK(BM_StoreValueAndSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreArrayOfTen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveValue)->Unit(benchmark::kMicrosecond);

const bool kRegistered = benchmain::AtStart(&Game::RegisterCoreTypes);

}  // namespace
