#pragma once
// Data handed to event handlers; a handler may mark it used.
#include "engine/object/Handle.h"

namespace engine {

class GameObject;

class BaseEventData {
public:
    virtual ~BaseEventData() = default;

    bool Used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    GameObject* SelectedObject() const;
    void SetSelectedObject(GameObject* go);

private:
    bool used_ = false;
};

}  // namespace engine
