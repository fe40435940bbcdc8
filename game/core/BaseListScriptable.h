#pragma once
// Base of list data assets: entries authored with the game, read by index.
#include <cstdint>
#include <vector>

#include "engine/platform/Log.h"

namespace Game::GlobalComponent {

template <typename T>
class BaseListScriptable {
public:
    virtual ~BaseListScriptable() = default;

    // Lifecycle hooks of the asset; empty here.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // An index out of range logs an error and reads a default entry.
    const T& operator[](int32_t index) const {
        if (index < 0 || size_t(index) >= m_Details.size()) {
            engine::Log::Errorf("{}: index {} out of range (count {})", "BaseListScriptable", index, m_Details.size());
            static const T empty{};
            return empty;
        }
        return m_Details[size_t(index)];
    }
    int32_t Count() const { return int32_t(m_Details.size()); }

protected:
    std::vector<T> m_Details;
};

}  // namespace Game::GlobalComponent
