// Preference store latency: one changed string saved per iteration, as a game saving often would.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

// Times saving and reading in a preference store kept in a temporary folder. TempStore opens a
// store and saves 100 keys into it, and each benchmark builds its own before its loop, so opening
// and filling stay out of the timing. The two write benchmarks change strings and call Save in
// each iteration, while the read benchmark looks up one integer and saves nothing.
class TempStore {
public:
    TempStore() : folder_(fs::temp_directory_path() / ("hero-prefs-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        store_ = engine::PrefsStore::Open(folder_ / "prefs.db");
        for (int i = 0; i < 100; ++i) store_->SetString("key" + std::to_string(i), "initial");
        store_->Save();
    }
    ~TempStore() {
        // The store is closed before its folder goes, and the error_code overload keeps a failed
        // removal from throwing out of the destructor.
        store_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    engine::PrefsStore& Store() { return *store_; }

private:
    fs::path folder_;
    std::unique_ptr<engine::PrefsStore> store_;
};

void BM_SetStringAndSave(benchmark::State& state) {
    TempStore temp;
    const std::string keys[4] = {"key1", "key17", "key42", "key99"};
    int64_t n = 0;
    for (auto _ : state) {
        // The counter is the value, so each save has a real change to write: n = 5 stores "5"
        // under keys[1], which is key17 and held "1".
        temp.Store().SetString(keys[n & 3], std::to_string(n));
        benchmark::DoNotOptimize(temp.Store().Save());
        ++n;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_SetStringAndSave)->Unit(benchmark::kMicrosecond);

void BM_SaveManyChanges(benchmark::State& state) {
    TempStore temp;
    int64_t n = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            temp.Store().SetString("key" + std::to_string(i), std::to_string(n));
        benchmark::DoNotOptimize(temp.Store().Save());
        ++n;
    }
    state.SetItemsProcessed(n * state.range(0));
}
BENCHMARK(BM_SaveManyChanges)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GetIntHit(benchmark::State& state) {
    TempStore temp;
    temp.Store().SetInt("graphics.quality", 3);
    for (auto _ : state) benchmark::DoNotOptimize(temp.Store().GetInt("graphics.quality", 0));
}
BENCHMARK(BM_GetIntHit);

}  // namespace
