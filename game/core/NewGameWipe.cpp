/*
 * Keeps an ordered list of clear steps and runs them around the deletion of the whole preference
 * store. Register inserts into the list owned by Steps; Run collects the callbacks the steps
 * return and calls them last.
 */
#include "game/core/NewGameWipe.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"

namespace Game::GlobalComponent {

std::vector<NewGameWipe::Entry>& NewGameWipe::Steps() {
    // Filled during static initialisation, from other files.
    static std::vector<Entry> steps;
    return steps;
}

bool NewGameWipe::Register(int32_t order, std::string_view name, Step step) {
    std::vector<Entry>& steps = Steps();
    // upper_bound lands behind equal orders: adding 10 to orders 5, 10, 20 inserts at index 2,
    // before the 20.
    const auto at = std::upper_bound(steps.begin(), steps.end(), order,
                                     [](int32_t o, const Entry& e) { return o < e.order; });
    steps.insert(at, Entry{order, name, step});
    return true;
}

std::vector<std::string_view> NewGameWipe::StepNames() {
    std::vector<std::string_view> names;
    for (const Entry& e : Steps()) names.push_back(e.name);
    return names;
}

void NewGameWipe::Run(bool newGame) {
    std::vector<AfterWipe> after;
    for (const Entry& e : Steps())
        if (AfterWipe a = e.step()) after.push_back(std::move(a));
    // The deletion has to stand between the loops: earlier, the steps could not read what they
    // keep; later, it would erase what the callbacks write back.
    engine::PlayerPrefs::DeleteAll();
    for (const AfterWipe& a : after) a(newGame);
}

}  // namespace Game::GlobalComponent
