#pragma once
// One typed camera parameter and the insertion-ordered tables that hold them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Character::Camera {

enum class ConfigValue : int32_t { Bool = 0, Range = 1, Vector3 = 2, Vector2 = 3, String = 4, Selection = 5 };
std::string_view ConfigValueName(ConfigValue v);
// False for a name that is not one of the six kinds (matched exactly).
bool ConfigValueFromName(std::string_view name, ConfigValue& out);

// A value type rather than a class per kind: tables copy with their component and a blend
// step rewrites fields in place without allocating.
struct ConfigParam {
    ConfigValue kind = ConfigValue::Bool;
    bool boolValue = false;
    float value = 0, min = 0, max = 0;
    engine::Vector3 vector3;
    engine::Vector2 vector2;
    std::string text;
    int32_t index = 0;
    std::vector<std::string> options;

    static ConfigParam Bool(bool v);
    static ConfigParam Range(float v, float mn, float mx);
    static ConfigParam Vec3(const engine::Vector3& v);
    static ConfigParam Vec2(float x, float y);
    static ConfigParam String(std::string v);
    static ConfigParam Selection(int32_t index, std::vector<std::string> options);

    ConfigValue Type() const { return kind; }
    // Blend of two parameters of this kind at fraction t.
    void Interpolate(const ConfigParam& from, const ConfigParam& to, float t);
    // Copies the value (a selection: only the index).
    void Set(const ConfigParam& other);
    ConfigParam Clone() const { return *this; }
    // Position of the first option equal to the text, or -1.
    int32_t Find(std::string_view option) const;
    const std::string* SelectedOption() const;
    bool operator==(const ConfigParam& o) const;
};

template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;
    V* Find(std::string_view key) {
        for (auto& e : entries_) if (e.first == key) return &e.second;
        return nullptr;
    }
    const V* Find(std::string_view key) const {
        for (auto& e : entries_) if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Replaces an existing entry in place, else appends.
    V& Put(std::string_view key, V value) {
        if (V* v = Find(key)) return *v = std::move(value);
        entries_.emplace_back(std::string(key), std::move(value));
        return entries_.back().second;
    }
    bool Remove(std::string_view key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) { entries_.erase(it); return true; }
        return false;
    }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& At(size_t i) const { return entries_[i]; }
    Entry& At(size_t i) { return entries_[i]; }
    bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

private:
    std::vector<Entry> entries_;
};

using ParamTable = OrderedMap<ConfigParam>;
using ConfigModes = OrderedMap<ParamTable>;
using TransitionTable = OrderedMap<float>;

}  // namespace Game::Character::Camera
