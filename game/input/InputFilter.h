#pragma once
// Weighted moving average of the newest samples; the oldest stored sample does not count.
#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Character::Input {

template <class V>
class WeightedFilter {
public:
    WeightedFilter() : WeightedFilter(10, 1.0f) {}
    WeightedFilter(int32_t samplesNum, float coef)
        : samples_(static_cast<size_t>(samplesNum < 1 ? 1 : samplesNum)), weightCoef_(coef),
          numSamples_(samplesNum < 1 ? 1 : samplesNum) {}

    void AddSample(const V& s) {
        for (size_t i = samples_.size() - 1; i > 0; --i) samples_[i] = samples_[i - 1];
        samples_[0] = s;
        V sum{};
        float weights = 0, w = 1;
        for (int32_t i = 0; i < numSamples_ - 1; ++i) {
            sum = sum + samples_[static_cast<size_t>(i)] * w;
            weights += w;
            w *= weightCoef_;
        }
        // A one-sample filter has no weighted part; it follows the sample.
        value_ = weights > 0 ? sum * (1.0f / weights) : s;
    }
    const V& GetValue() const { return value_; }
    const std::vector<V>& GetSamples() const { return samples_; }
    void Reset(const V& resetVal) {
        for (auto& s : samples_) s = resetVal;
    }

private:
    V value_{};
    std::vector<V> samples_;
    float weightCoef_;
    int32_t numSamples_;
};

using InputFilter = WeightedFilter<engine::Vector2>;
using PositionFilter = WeightedFilter<engine::Vector3>;

}  // namespace Game::Character::Input
