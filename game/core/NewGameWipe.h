#pragma once
// The steps of the new-game wipe. Each subsystem that keeps progress registers its own clear
// step from its source file, so the wipe needs to know none of them. A step runs before the
// store is emptied and may hand back what to do once it is empty, in step order: bring its
// in-memory state in line with the empty store, and when a new game begins, write back what a
// new game keeps (the lifetime counters, the data version).
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace Game::GlobalComponent {

class NewGameWipe {
public:
    using AfterWipe = std::function<void(bool newGame)>;
    using Step = AfterWipe (*)();

    // Steps run by ascending order, ties in registration order. Returns true so that a
    // registration can initialise a namespace-scope constant.
    static bool Register(int32_t order, std::string_view name, Step step);

    // The registered step names in the order they run.
    static std::vector<std::string_view> StepNames();

    // Every step, then the whole store is deleted, then what the steps handed back.
    static void Run(bool newGame);

private:
    struct Entry {
        int32_t order;
        std::string_view name;
        Step step;
    };
    static std::vector<Entry>& Steps();
};

}  // namespace Game::GlobalComponent
