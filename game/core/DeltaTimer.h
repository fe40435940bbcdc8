#pragma once
// An interval timer advanced with explicit time steps.
namespace Game::GlobalComponent {

class DeltaTimer {
public:
    // A negative or non-finite interval is refused with an error and taken as 0.
    explicit DeltaTimer(float interval);

    // True when an interval has elapsed; the elapsed time starts at 1, so a short
    // interval fires on the first tick.
    bool Tick(float delta);

private:
    float mInterval = 0;
    float mEscapeTime = 1.0f;
};

}  // namespace Game::GlobalComponent
