// The JSON facade writing and reading a 1 MB document, beside nlohmann::json parsing and
// dumping the same text; the facade / nlohmann time ratios are printed at the end.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench/support/BenchMain.h"
#include "engine/types/TypeRegistry.h"
#include "game/core/CoreTypes.h"
#include "game/core/DuvraSerializier.h"

namespace {

using Game::GlobalComponent::DuvraSerializier;

struct BenchItem {
    int32_t Id = 0;
    std::string Name;
    float X = 0, Y = 0, Z = 0;
    double Weight = 0;
    bool Active = false;
    std::vector<int32_t> Tags;
    std::map<std::string, int32_t> Counts;
};

void RegisterBenchTypes(engine::TypeRegistry& r) {
    r.Record<BenchItem>("Bench.BenchItem")
        .Field("Id", &BenchItem::Id)
        .Field("Name", &BenchItem::Name)
        .Field("X", &BenchItem::X)
        .Field("Y", &BenchItem::Y)
        .Field("Z", &BenchItem::Z)
        .Field("Weight", &BenchItem::Weight)
        .Field("Active", &BenchItem::Active)
        .Field("Tags", &BenchItem::Tags)
        .Field("Counts", &BenchItem::Counts);
    r.TypeOf<std::vector<BenchItem>>();
}

// About 1 MB of JSON: names with escapes and Chinese text, numbers, lists and dictionaries.
const std::vector<BenchItem>& Document() {
    static const std::vector<BenchItem> doc = [] {
        std::vector<BenchItem> items;
        std::size_t bytes = 0;
        for (int32_t i = 0; bytes < 1000000; ++i) {
            BenchItem item;
            item.Id = i;
            item.Name = "Item \"" + std::to_string(i) + "\" 城市礼盒\t#" + std::to_string(i * 7);
            item.X = static_cast<float>(i) * 0.25f;
            item.Y = -static_cast<float>(i) / 3.0f;
            item.Z = 1000.5f;
            item.Weight = static_cast<double>(i) * 1.000001;
            item.Active = i % 2 == 0;
            item.Tags = {i, i + 1, i * 2};
            item.Counts = {{"kills", i % 13}, {"deaths", i % 5}};
            items.push_back(item);
            bytes = DuvraSerializier::JSONSerialize(items.back()).size() * items.size();
        }
        return items;
    }();
    return doc;
}

// Printed when the first of these benchmarks builds it.
const std::string& Text() {
    static const std::string text = [] {
        std::string t = DuvraSerializier::JSONSerialize(Document());
        std::printf("document: %zu items, %zu bytes of JSON\n", Document().size(), t.size());
        return t;
    }();
    return text;
}

void BM_FacadeWrite(benchmark::State& state) {
    const auto& doc = Document();
    for (auto _ : state) benchmark::DoNotOptimize(DuvraSerializier::JSONSerialize(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

void BM_FacadeRead(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) benchmark::DoNotOptimize(DuvraSerializier::JSONDeserialize<std::vector<BenchItem>>(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_NlohmannDump(benchmark::State& state) {
    const nlohmann::json j = nlohmann::json::parse(Text());
    for (auto _ : state) benchmark::DoNotOptimize(j.dump());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_FacadeWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacadeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void PrintRatio(const benchmain::RunTimes& times, const char* label, const char* facade, const char* reference) {
    auto f = times.find(facade);
    auto n = times.find(reference);
    if (f == times.end() || n == times.end() || n->second <= 0) return;
    std::printf("%s: facade / nlohmann = %.2f\n", label, f->second / n->second);
}

// Registrars before the benchmarks: building the document would close the type registry.
void RegisterTypes() {
    Game::RegisterCoreTypes();
    engine::TypeRegistry::AddRegistrar(&RegisterBenchTypes);
}

void PrintRatios(const benchmain::RunTimes& times) {
    PrintRatio(times, "write 1 MB", "BM_FacadeWrite", "BM_NlohmannDump");
    PrintRatio(times, "read 1 MB", "BM_FacadeRead", "BM_NlohmannParse");
}

const bool kRegistered = benchmain::AtStart(&RegisterTypes) && benchmain::AtEnd(&PrintRatios);

}  // namespace
