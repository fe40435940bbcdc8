/*
 * Gives components zero-filled storage and passes name, tag and message calls on to the owning
 * game object.
 */
#include "engine/object/Component.h"

#include <cstring>

#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"

namespace engine {

// The fill happens before the constructor runs, so member initialisers still take effect. Global
// new throws on failure, so memset never gets null.
void* Component::operator new(std::size_t size) { return std::memset(::operator new(size), 0, size); }

void* Component::operator new(std::size_t size, std::align_val_t align) {
    return std::memset(::operator new(size, align), 0, size);
}

void Component::operator delete(void* p) noexcept { ::operator delete(p); }

void Component::operator delete(void* p, std::align_val_t align) noexcept { ::operator delete(p, align); }

Transform* Component::GetTransform() const { return gameObject_ ? gameObject_->GetTransform() : nullptr; }

const std::string& Component::Name() const {
    // Static, because the returned reference must outlive the call when there is no object.
    static const std::string empty;
    return gameObject_ ? gameObject_->Name() : empty;
}

void Component::SetName(std::string name) {
    if (gameObject_) gameObject_->SetName(std::move(name));
}

std::string Component::ToString() const { return Name() + " (" + TypeName() + ")"; }

// Tag, CompareTag and SendMessage need an attached component: unlike Name, they use gameObject_
// without a null test.
const std::string& Component::Tag() const { return gameObject_->Tag(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SendMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) const {
    gameObject_->SendMessage(name, arg, options);
}

}  // namespace engine
