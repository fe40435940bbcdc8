// Starting with a key bindings file of many axes: parsing it, applying it and the first
// desktop-controls pass over it, which gathers the table's names. All three grow linearly.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/input/DesktopControls.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

std::string ManyAxes(int64_t n) {
    std::string text = R"({"axes": [)";
    for (int64_t i = 0; i < n; ++i) {
        if (i > 0) text += ',';
        text += R"({"name": "Axis)" + std::to_string(i) + R"(", "negative": "A", "positive": "D", "gravity": 3})";
    }
    return text + "]}";
}

void StartWithManyAxes(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const std::string text = ManyAxes(state.range(0));
    for (auto _ : state) {
        std::optional<KeyBindings> b = KeyBindings::Parse(text);
        b->Apply();
        DesktopControls::Apply();
        benchmark::DoNotOptimize(b);
    }
    state.SetComplexityN(state.range(0));
    Input::SetAxisTable(InputAxisTable::Defaults());
    DesktopControls::Reset();
}
BENCHMARK(StartWithManyAxes)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

