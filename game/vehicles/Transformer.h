#pragma once
// The robot that turns into a car. For now which form it is in.
#include <cstdint>

#include "engine/object/Behaviour.h"

namespace Game::Vehicle {

class Transformer : public engine::Behaviour {
public:
    enum class Form : int32_t { Robot = 0, Car = 1 };
    Form currentForm = Form::Robot;

    bool InCarForm() const { return currentForm == Form::Car; }
    // The forms' models and controls come with the transformer; for now the form alone.
    virtual void ResetToRobotForm() { currentForm = Form::Robot; }
    virtual void DeInit() {}
};

}  // namespace Game::Vehicle
