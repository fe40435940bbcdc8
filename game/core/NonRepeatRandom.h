#pragma once
// Random draws without repeats: every value is drawn once per cycle, then the cycle restarts.
#include <cstdint>
#include <vector>

namespace Game::GlobalComponent {

class NonRepeatRandom {
public:
    // Values 0 .. length - 1; a negative length is taken as 0.
    explicit NonRepeatRandom(int32_t length);
    // The given values; duplicates are allowed.
    explicit NonRepeatRandom(std::vector<int32_t> values);

    // A value not yet drawn in this cycle, uniformly (global random stream). With no values
    // at all it logs an error and answers -1.
    int32_t Random();

    int32_t Length() const { return lenght; }

private:
    std::vector<int32_t> randomResult;
    std::vector<int32_t> useList;
    std::vector<int32_t> unUseLit;
    int32_t lenght = 0;
};

}  // namespace Game::GlobalComponent
