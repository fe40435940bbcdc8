#include "game/core/Utils.h"

#include <utility>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace Game::GlobalComponent {
namespace {

engine::Transform* MatchingChild(const engine::Transform* subject, int32_t index, const std::string& name) {
    if (index < subject->ChildCount()) {
        engine::Transform* same = subject->GetChild(index);
        if (same->Name() == name) return same;
    }
    // A plain name search: a child name holding '/' is not a path here.
    for (engine::Transform* c : subject->Children())
        if (c->Name() == name) return c;
    return nullptr;
}

}  // namespace

void Utils::CopyTransforms(const engine::Transform* ethalon, engine::Transform* subject) {
    if (!engine::Object::IsAlive(ethalon) || !engine::Object::IsAlive(subject)) {
        engine::Log::Error("Utils.CopyTransforms: missing transform");
        return;
    }
    // An explicit stack: deep hierarchies do not grow the call stack.
    std::vector<std::pair<const engine::Transform*, engine::Transform*>> stack{{ethalon, subject}};
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        to->SetLocalPosition(from->LocalPosition());
        to->SetLocalRotation(from->LocalRotation());
        to->SetLocalScale(from->LocalScale());
        const auto& children = from->Children();
        // Pushed in reverse so that children are visited in order.
        for (int32_t i = int32_t(children.size()); i-- > 0;) {
            if (engine::Transform* match = MatchingChild(to, i, children[size_t(i)]->Name()))
                stack.emplace_back(children[size_t(i)], match);
        }
    }
}

}  // namespace Game::GlobalComponent
