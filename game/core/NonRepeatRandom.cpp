/*
 * Draws values at random by moving them from unUseLit to useList, and moves them back when
 * unUseLit runs out. randomResult keeps the full set and is not changed by drawing.
 */
#include "game/core/NonRepeatRandom.h"

#include "engine/math/Random.h"
#include "engine/platform/Log.h"

namespace Game::GlobalComponent {

NonRepeatRandom::NonRepeatRandom(int32_t length) {
    if (length < 0) {
        engine::Log::Errorf("NonRepeatRandom: negative length {}, using 0", length);
        length = 0;
    }
    randomResult.reserve(size_t(length));
    for (int32_t i = 0; i < length; ++i) randomResult.push_back(i);
    lenght = length;
    unUseLit = randomResult;
    useList.reserve(randomResult.size());
}

// Each element counts as its own draw, so a value given twice comes up twice per cycle.
NonRepeatRandom::NonRepeatRandom(std::vector<int32_t> values) : randomResult(std::move(values)) {
    lenght = int32_t(randomResult.size());
    unUseLit = randomResult;
    useList.reserve(randomResult.size());
}

int32_t NonRepeatRandom::Random() {
    if (randomResult.empty()) {
        engine::Log::Error("NonRepeatRandom: no values to draw from");
        return -1;
    }
    // With length 3, the fourth call finds unUseLit empty and takes the three used values back.
    // The last value of one cycle can therefore also be the first of the next.
    if (unUseLit.empty()) {
        unUseLit.insert(unUseLit.end(), useList.begin(), useList.end());
        useList.clear();
    }
    const int32_t index = engine::Random::Range(0, int32_t(unUseLit.size()));
    const int32_t value = unUseLit[size_t(index)];
    unUseLit.erase(unUseLit.begin() + index);
    useList.push_back(value);
    return value;
}

}  // namespace Game::GlobalComponent
