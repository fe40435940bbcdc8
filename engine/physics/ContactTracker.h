#pragma once
// Trigger and collision pairs between colliders: which began, stayed and ended in a step, and
// the callbacks to both sides in their fixed order.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"
#include "engine/physics/PairTable.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

struct ColliderState;

struct ContactSample {
    Vector3 point;
    Vector3 normal;  // from b toward a
    float separation = 0.0f;
    float impulse = 0.0f;
};

struct ContactPair {
    enum class Phase : uint8_t { Enter, Stay, Exit };
    uint64_t key = 0;
    Collider* a = nullptr;  // the older collider
    Collider* b = nullptr;
    bool alive = false;
    bool trigger = false;
    Phase phase = Phase::Enter;
    uint32_t seenStep = 0;
    // Who hears of it: each collider's object, and its body's object when that differs.
    Handle<GameObject> receiversA[2];
    Handle<GameObject> receiversB[2];
    Handle<Rigidbody> bodyA;
    Handle<Rigidbody> bodyB;
    // This step's contacts, seen from a.
    static constexpr int kMaxSamples = 8;
    std::array<ContactSample, kMaxSamples> samples{};
    int32_t sampleCount = 0;
    Vector3 relativeVelocityA;  // b's velocity minus a's at the first contact
};

class ContactTracker {
public:
    ContactTracker();

    // Starts collecting a step: drops pairs forgotten since the last one.
    void BeginStep();
    // A touching collider pair seen in this step (null when neither side may hear of it).
    ContactPair* Touch(ColliderState& a, ColliderState& b, bool trigger);
    // Pairs not seen in this step exit.
    void EndStep();
    // Callbacks of the step: trigger exits, enters, stays, then collision exits, enters, stays.
    void Dispatch();
    // Drops the collider's pairs without callbacks.
    void Forget(const Collider* collider);
    void Clear();
    int32_t LiveCount() const;

private:
    void Deliver(ContactPair& pair, int pass);
    void Compact();

    std::vector<ContactPair> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> order_;  // live slots in the order their pairs began
    PairTable table_;
    uint32_t step_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine::detail
