#pragma once
// The enabled instances of one component kind, in the order they were enabled: what a
// component adds itself to in OnEnable and leaves in OnDisable.
#include <algorithm>
#include <span>
#include <vector>

namespace engine {

template <typename T>
class EnabledList {
public:
    static std::span<T* const> All() { return Items(); }
    static void Add(T* item) {
        auto& v = Items();
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    static void Remove(T* item) { std::erase(Items(), item); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
