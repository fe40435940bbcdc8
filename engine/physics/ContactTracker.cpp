/*
 * Follows each pair of touching colliders from its first step to its last and calls the behaviours
 * on both sides. A step runs as BeginStep, a Touch for each contact found, EndStep, then Dispatch.
 * Pairs live in slots_: table_ finds a slot by pair key, order_ lists slots by when their pairs
 * began, which fixes the callback order, and free_ holds slots for reuse. Forget only marks a pair
 * dead; its slot is recycled in the next BeginStep, so the loops over order_ keep their place when
 * a callback ends a pair.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <exception>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace engine::detail {

namespace {
// Sorting the ids gives both argument orders the same key: ids 7 and 3 yield 3 in the high half
// and 7 in the low half either way.
uint64_t PairKey(const Collider* a, const Collider* b) {
    uint32_t ia = uint32_t(a->GetInstanceID()), ib = uint32_t(b->GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (uint64_t(ia) << 32) | ib;
}

// The order is the callback order. Dispatch and Deliver also compare against kTriggerStay to tell
// trigger passes from collision passes, and PassName indexes its table by these values, so all
// three must change together.
enum Pass { kTriggerExit, kTriggerEnter, kTriggerStay, kCollisionExit, kCollisionEnter, kCollisionStay };

const char* PassName(int pass) {
    static const char* names[] = {"OnTriggerExit",   "OnTriggerEnter",   "OnTriggerStay",
                                  "OnCollisionExit", "OnCollisionEnter", "OnCollisionStay"};
    return names[pass];
}

// Calls one callback on every enabled behaviour of the object, stopping as soon as the
// object or the pair leaves play.
template <typename Call>
void CallBehaviours(GameObject* go, const ContactPair& pair, int pass, Call&& call) {
    if (!go) return;
    const auto& comps = go->Components();
    // Walks by index and reads the size again on each turn, because a callback may change the
    // component list.
    for (size_t i = 0; i < comps.size(); ++i) {
        // Checked before each behaviour, since the previous one may have destroyed or deactivated
        // the object, or ended the pair through Forget.
        if (!pair.alive || go->IsDestroyed() || !go->ActiveInHierarchy()) return;
        Component* c = comps[i].get();
        if (!c || c->IsDestroyed() || !c->TypeInfo().isBehaviour) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (!b->Enabled()) continue;
        try {
            // An exception is logged and ends here, so one failing behaviour does not keep the
            // rest from hearing of the contact.
            call(*b);
        } catch (const std::exception& e) {
            Log::Error(fmt::format("Exception in {} of {}: {}", PassName(pass), b->ToString(), e.what()));
        } catch (...) {
            Log::Error(fmt::format("Exception in {} of {}: unknown exception", PassName(pass), b->ToString()));
        }
    }
}

void FillCollision(Collision& out, const ContactPair& pair, bool forA, bool withContacts) {
    out.Reset();
    out.SetOther(forA ? pair.b : pair.a, forA ? pair.bodyB.Get() : pair.bodyA.Get());
    if (!withContacts) return;
    // Samples are stored as seen from a, with normals from b toward a, so side b needs them
    // flipped. A sample with normal (0, 1, 0) and impulse 2 adds (0, 2, 0) to a's total and (0,
    // -2, 0) to b's.
    const float sign = forA ? 1.0f : -1.0f;
    Vector3 impulse;
    for (int32_t i = 0; i < pair.sampleCount; ++i) {
        const ContactSample& s = pair.samples[size_t(i)];
        ContactPoint cp;
        cp.point = s.point;
        cp.normal = s.normal * sign;
        cp.separation = s.separation;
        cp.thisCollider = Handle<Collider>(forA ? pair.a : pair.b);
        cp.otherCollider = Handle<Collider>(forA ? pair.b : pair.a);
        out.AddContact(cp);
        impulse = impulse + cp.normal * s.impulse;
    }
    out.SetImpulse(impulse);
    out.SetRelativeVelocity(pair.relativeVelocityA * sign);
}
}  // namespace

ContactTracker::ContactTracker() : table_(1024) {
    slots_.reserve(1024);
    free_.reserve(1024);
    order_.reserve(1024);
}

ContactPair* ContactTracker::Touch(ColliderState& sa, ColliderState& sb, bool trigger) {
    Collider* a = sa.collider;
    Collider* b = sb.collider;
    ColliderState* pa = &sa;
    ColliderState* pb = &sb;
    // The older collider becomes a, whichever way round the caller passed them. The states swap
    // along with the colliders so that each body stays with its own side.
    if (a->Sequence() > b->Sequence()) {
        std::swap(a, b);
        std::swap(pa, pb);
    }
    const uint64_t key = PairKey(a, b);
    uint32_t slot = table_.Find(key);
    if (slot != PairTable::kNone) {
        ContactPair& p = slots_[slot];
        // The first touch in a step discards the last step's samples; further touches in the same
        // step return the pair with its samples intact, so contacts add up. The trigger flag and
        // receivers stay as they were when the pair began.
        if (p.seenStep != step_) {
            p.seenStep = step_;
            p.sampleCount = 0;
        }
        return &p;
    }
    Rigidbody* rbA = pa->body ? pa->body->rigidbody : nullptr;
    Rigidbody* rbB = pb->body ? pb->body->rigidbody : nullptr;
    // A side without a body only hears of dynamic bodies.
    const bool aHears = rbA || (rbB && !rbB->IsKinematic());
    const bool bHears = rbB || (rbA && !rbA->IsKinematic());
    // Two colliders without bodies are not tracked at all. With a bodiless collider against a
    // kinematic body, only the body's side hears.
    if (!aHears && !bHears) return nullptr;
    if (free_.empty()) {
        slot = uint32_t(slots_.size());
        // Growing slots_ can move its elements, so a pointer from an earlier Touch must not be
        // kept across a Touch that may begin a new pair.
        slots_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    ContactPair& p = slots_[slot];
    // A recycled slot still holds its former pair; the reset clears old receivers and samples.
    p = ContactPair{};
    p.key = key;
    p.a = a;
    p.b = b;
    p.alive = true;
    p.trigger = trigger;
    p.phase = ContactPair::Phase::Enter;
    p.seenStep = step_;
    p.bodyA = Handle<Rigidbody>(rbA);
    p.bodyB = Handle<Rigidbody>(rbB);
    if (aHears) {
        p.receiversA[0] = a->GetGameObject()->GetHandle();
        // The body's object is added only when it differs from the collider's own, or its
        // behaviours would be called twice.
        if (rbA && rbA->GetGameObject() != a->GetGameObject()) p.receiversA[1] = rbA->GetGameObject()->GetHandle();
    }
    if (bHears) {
        p.receiversB[0] = b->GetGameObject()->GetHandle();
        if (rbB && rbB->GetGameObject() != b->GetGameObject()) p.receiversB[1] = rbB->GetGameObject()->GetHandle();
    }
    table_.Insert(key, slot);
    order_.push_back(slot);
    return &p;
}

void ContactTracker::BeginStep() {
    // Compacting waits until here because it shifts positions in order_ and frees slots, which
    // must not happen while Dispatch is walking them.
    if (needsCompact_) Compact();
    ++step_;
}

void ContactTracker::EndStep() {
    for (uint32_t s : order_) {
        ContactPair& p = slots_[s];
        if (!p.alive) continue;
        // A pair begun in this step keeps the phase Enter, since Touch has stamped it with the
        // current step.
        if (p.seenStep != step_) {
            p.phase = ContactPair::Phase::Exit;
            p.sampleCount = 0;
        } else if (p.phase == ContactPair::Phase::Exit) {
            p.phase = ContactPair::Phase::Stay;
        }
    }
}

void ContactTracker::Dispatch() {
    // Pairs that begin during the callbacks wait for the next step; the list only grows in Touch.
    const size_t count = order_.size();
    // Each pass walks the whole list, so every ended trigger pair is reported before the first new
    // one, and triggers come before collisions. Within a pass, pairs go in the order they began.
    for (int pass = kTriggerExit; pass <= kCollisionStay; ++pass) {
        const bool triggers = pass <= kTriggerStay;
        const ContactPair::Phase want = (pass == kTriggerExit || pass == kCollisionExit) ? ContactPair::Phase::Exit
                                        : (pass == kTriggerEnter || pass == kCollisionEnter)
                                            ? ContactPair::Phase::Enter
                                            : ContactPair::Phase::Stay;
        for (size_t i = 0; i < count && i < order_.size(); ++i) {
            ContactPair& p = slots_[order_[i]];
            if (!p.alive || p.trigger != triggers || p.phase != want) continue;
            Deliver(p, pass);
        }
    }
    // Ended pairs are gone; entered ones stay from now on.
    for (size_t i = 0; i < order_.size(); ++i) {
        ContactPair& p = slots_[order_[i]];
        if (!p.alive) continue;
        if (p.phase == ContactPair::Phase::Exit) {
            table_.Erase(p.key);
            p.alive = false;
            needsCompact_ = true;
        } else {
            p.phase = ContactPair::Phase::Stay;
        }
    }
}

void ContactTracker::Deliver(ContactPair& pair, int pass) {
    Collision collision;
    const bool triggers = pass <= kTriggerStay;
    for (int side = 0; side < 2; ++side) {
        const bool forA = side == 0;
        const Handle<GameObject>* receivers = forA ? pair.receiversA : pair.receiversB;
        // Both handles are left empty by Touch when this side may not hear of the pair.
        if (!receivers[0].Id().slot && !receivers[1].Id().slot) continue;
        // Filled once per side and shared by that side's receivers. Exits carry the other collider
        // and body but no contacts, impulse or velocity.
        if (!triggers) FillCollision(collision, pair, forA, pass != kCollisionExit);
        for (int r = 0; r < 2; ++r) {
            // A callback to an earlier receiver may have ended the pair.
            if (!pair.alive) return;
            GameObject* go = receivers[r].Get();
            if (!go) continue;
            Collider* other = forA ? pair.b : pair.a;
            switch (pass) {
                case kTriggerExit: CallBehaviours(go, pair, pass, [&](Behaviour& b) { b.OnTriggerExit(*other); }); break;
                case kTriggerEnter: CallBehaviours(go, pair, pass, [&](Behaviour& b) { b.OnTriggerEnter(*other); }); break;
                case kTriggerStay: CallBehaviours(go, pair, pass, [&](Behaviour& b) { b.OnTriggerStay(*other); }); break;
                case kCollisionExit: CallBehaviours(go, pair, pass, [&](Behaviour& b) { b.OnCollisionExit(collision); }); break;
                case kCollisionEnter: CallBehaviours(go, pair, pass, [&](Behaviour& b) { b.OnCollisionEnter(collision); }); break;
                default: CallBehaviours(go, pair, pass, [&](Behaviour& b) { b.OnCollisionStay(collision); }); break;
            }
        }
    }
}

void ContactTracker::Forget(const Collider* collider) {
    for (uint32_t s : order_) {
        ContactPair& p = slots_[s];
        if (!p.alive || (p.a != collider && p.b != collider)) continue;
        // The key goes at once, so a later Touch of the same two colliders begins a new pair in
        // another slot. The dead slot stays in order_ until Compact.
        table_.Erase(p.key);
        p.alive = false;
        needsCompact_ = true;
    }
}

void ContactTracker::Compact() {
    size_t w = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        uint32_t s = order_[i];
        // Live slots slide forward without changing their relative order, which keeps the callback
        // order stable.
        if (slots_[s].alive) order_[w++] = s;
        else free_.push_back(s);
    }
    order_.resize(w);
    needsCompact_ = false;
}

void ContactTracker::Clear() {
    slots_.clear();
    free_.clear();
    order_.clear();
    table_.Clear();
    needsCompact_ = false;
}

int32_t ContactTracker::LiveCount() const {
    int32_t n = 0;
    // Dead pairs can linger in order_ until the next Compact, so its size alone would count too
    // many.
    for (uint32_t s : order_) n += slots_[s].alive ? 1 : 0;
    return n;
}

}  // namespace engine::detail
