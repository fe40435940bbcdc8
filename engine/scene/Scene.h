/*
 * Describes one scene as read-only data: name, handle, state flags and root objects. There are no
 * public setters; EngineImpl fills it in as a friend, marking it staged while it is built and
 * loaded once it is activated.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

namespace detail {
class EngineImpl;
}

class GameObject;

class Scene {
public:
    const std::string& Name() const { return name_; }
    int32_t Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    bool IsStaged() const { return staged_; }
    bool IsPersistent() const { return persistent_; }
    bool IsTemplateSpace() const { return template_; }
    const std::vector<GameObject*>& RootObjects() const { return roots_; }
    int32_t RootCount() const { return int32_t(roots_.size()); }

private:
    friend class detail::EngineImpl;
    std::string name_;
    int32_t handle_ = 0;
    bool loaded_ = false;
    bool staged_ = false;
    bool persistent_ = false;
    bool template_ = false;
    // Plain pointers: destroying a Scene does not free the objects.
    std::vector<GameObject*> roots_;
};

}  // namespace engine
