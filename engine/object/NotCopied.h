#pragma once
// Per-instance state of a component that a copy (Instantiate) must not carry over:
// caches, module slots, contact and playback state. Wrapping that state lets the
// component's copy constructor be the defaulted one, so every other field (the
// settings) is copied, a field added later included. A wrapped callable is read through
// its base (static_cast<T&>) when moved out: a template taking any callable would
// otherwise wrap the wrapper.
#include <utility>

namespace engine {

template <typename T>
struct NotCopied : T {
    NotCopied() = default;
    NotCopied(const NotCopied&) : T() {}
    NotCopied& operator=(const NotCopied&) = delete;
    // Replaces the state (a reset, or a new state from a module).
    NotCopied& operator=(T state) {
        static_cast<T&>(*this) = std::move(state);
        return *this;
    }
};

}  // namespace engine
