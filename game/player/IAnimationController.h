#pragma once
// What the small body components read from the body's movement controller: whether the body
// stands on ground and whether it aims. The controller answers it; a body without one reads
// as airborne and not aiming.
namespace Game::Character {

class IAnimationController {
public:
    // The controller's AnimOnGround.
    virtual bool IsAnimOnGround() const = 0;
    virtual bool IsAming() const = 0;

protected:
    ~IAnimationController() = default;
};

}  // namespace Game::Character
