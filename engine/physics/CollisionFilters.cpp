/*
 * Decides in stages which pairs of Bullet objects collide, and sets friction and bounce on the
 * resulting contacts. BroadphaseFilter drops pairs in which neither side has a body,
 * PhysicsDispatcher applies the body and layer rules, and ChildPair() asks the world about two
 * single colliders. The stages rely on user pointers: collision objects carry a PhysicsObject and
 * collider shapes a ColliderState. Where a record is missing, these filters let the pair through.
 */
#include "engine/physics/CollisionFilters.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

namespace {
PhysicsObject* RecordOf(const btCollisionObject* co) {
    return co ? static_cast<PhysicsObject*>(co->getUserPointer()) : nullptr;
}

ColliderState* StateOf(const btCollisionShape* s) { return s ? static_cast<ColliderState*>(s->getUserPointer()) : nullptr; }

// The collider behind a contact: triangle wrappers hang under their mesh's wrapper.
ColliderState* StateOf(const btCollisionObjectWrapper* w) {
    // The innermost wrapper is tried first, so a child shape's record wins over one found further
    // out.
    for (; w; w = w->m_parent)
        if (ColliderState* cs = StateOf(w->getCollisionShape())) return cs;
    return nullptr;
}

bool ChildPair(const btCollisionShape* s0, const btCollisionShape* s1) {
    ColliderState* a = StateOf(s0);
    ColliderState* b = StateOf(s1);
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!a || !b || !w) return true;
    return w->ChildrenCollide(*a, *b);
}

// Bullet calls this only for contacts where at least one object has the
// CF_CUSTOM_MATERIAL_CALLBACK flag. If either side has no record, the values Bullet combined
// itself stay in place.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    ColliderState* a = StateOf(w0);
    ColliderState* b = StateOf(w1);
    if (!a || !b) return false;
    const PhysicMaterial& ma = a->collider->EffectiveMaterial();
    const PhysicMaterial& mb = b->collider->EffectiveMaterial();
    cp.m_combinedFriction =
        PhysicMaterial::Combine(ma.DynamicFriction(), ma.FrictionCombine(), mb.DynamicFriction(), mb.FrictionCombine());
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(ma.Bounciness(), ma.BounceCombine(), mb.Bounciness(), mb.BounceCombine());
    return true;
}
}  // namespace

bool ObjectsMayCollide(PhysicsObject& a, PhysicsObject& b) {
    PhysicsObject* ba = a.Body();
    PhysicsObject* bb = b.Body();
    if (!ba && !bb) return false;
    // Both being null is ruled out above, so equality means two objects of one body, such as its
    // compound and a collider that stands apart.
    if (ba == bb) return false;
    if (ba && !ba->rigidbody->DetectCollisions()) return false;
    if (bb && !bb->rigidbody->DetectCollisions()) return false;
    // With layerBits 0b0100 and collideBits 0b0110 the overlap is 0b0100 and the pair passes. Only
    // a's layer is tested, so the answer is the same either way round as long as the masks are
    // symmetric.
    return (a.layerBits & b.collideBits) != 0;
}

bool PhysicsDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet's own check comes first; among other things it turns down pairs in which both objects
    // are inactive.
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    PhysicsObject* oa = RecordOf(a);
    PhysicsObject* ob = RecordOf(b);
    if (!oa || !ob) return true;
    if (!ObjectsMayCollide(*oa, *ob)) return false;
    // Two objects that are their colliders' shapes meet no compound to filter their pair.
    return !(oa->direct && ob->direct) || ChildPair(a->getCollisionShape(), b->getCollisionShape());
}

bool BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    PhysicsObject* a = RecordOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    PhysicsObject* b = RecordOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return a->Body() || b->Body();
}

// The hooks are global variables in Bullet, so they act on every Bullet world in the process until
// RemoveCollisionCallbacks() clears them.
void InstallCollisionCallbacks() {
    gCompoundCompoundChildShapePairCallback = &ChildPair;
    gCompoundChildShapePairCallback = &ChildPair;
    gContactAddedCallback = &CombineMaterials;
}

void RemoveCollisionCallbacks() {
    gCompoundCompoundChildShapePairCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
}

}  // namespace engine::detail
