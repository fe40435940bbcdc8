#pragma once
// A mouse click as a player makes it on a UI object: over the middle of its rectangle, the
// press and the release each on a frame of their own.
#include <array>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace testsupport {

inline void ClickMiddle(engine::Engine& e, engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->ActiveInHierarchy()) << go->Name();
    std::array<engine::Vector3, 4> c;
    engine::RectTransform::Of(go)->GetWorldCorners(c);
    engine::Input::InjectMouseMove((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    e.Step(1.0 / 60.0);
    engine::Input::InjectMouseButton(0, true);
    e.Step(1.0 / 60.0);
    engine::Input::InjectMouseButton(0, false);
    e.Step(1.0 / 60.0);
}

}  // namespace testsupport
