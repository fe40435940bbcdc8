// The engine's physics next to the same work done with raw Bullet calls in the same
// process: one step of 300 dynamic bodies, 30 four-wheel vehicles and 2,000 static
// boxes on a 1 km ground, then 10,000 ray casts, 1,000 sphere casts and 1,000 sphere
// overlaps. Prints milliseconds and the ratio engine / raw; asserts nothing. Then the cost the
// static world adds: a step with nothing moving and with 300 moving bodies, with and without
// 6,700 static colliders, beside the work Bullet did.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/Random.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kDynamic = 300, kVehicles = 30, kStatic = 2000;
constexpr int kRays = 10000, kSweeps = 1000, kOverlaps = 1000;
constexpr float kCarMass = 1500.0f;
const Vector3 kCarSize(1.8f, 0.7f, 4.2f);
// Offsets from the centre of the car; the two with positive z are the front wheels. Both scenes
// add wheels in this order.
const Vector3 kWheelAt[4] = {{-0.8f, -0.3f, 1.4f}, {0.8f, -0.3f, 1.4f}, {-0.8f, -0.3f, -1.4f}, {0.8f, -0.3f, -1.4f}};
constexpr float kWheelRadius = 0.35f, kSuspension = 0.3f;

// The one input for both sides of the comparison: EngineScene and RawScene build from it and the
// queries read it. Boxes are stored by centre and full size, which the raw side must halve for
// Bullet.
struct Layout {
    struct Box { Vector3 at, size; };
    struct Body { Vector3 at; bool sphere; };
    std::vector<Box> statics;
    std::vector<Body> bodies;
    std::vector<Vector3> cars;
    std::vector<Vector3> rayFrom, rayDir, sweepFrom, sweepDir, overlapAt;

    Layout() {
        // A fixed seed repeats the same world on each run. Everything random below comes from this
        // one stream in order, so an extra draw early on moves all that follows.
        RandomStream r(1234);
        // Counts accepted boxes, not attempts, because a rejected spot adds nothing and must be
        // drawn again.
        while (int(statics.size()) < kStatic) {
            const Vector3 at(r.Range(-490.0f, 490.0f), 0, r.Range(-490.0f, 490.0f));
            // Both coordinates must be inside to be rejected, which clears a 300 m square: (100,
            // 20) is dropped, (200, 20) stays.
            if (std::abs(at.x) < 150 && std::abs(at.z) < 150) continue;  // leave the middle to the movers
            const Vector3 size(r.Range(2.0f, 6.0f), r.Range(2.0f, 8.0f), r.Range(2.0f, 6.0f));
            // Lifts the centre by half the height so that the box stands on the ground, whose top
            // is at y = 0: a 6 m box has its centre at 3.
            statics.push_back({{at.x, size.y * 0.5f, at.z}, size});
        }
        for (int i = 0; i < kDynamic; ++i) {
            // Columns of three on a 10 by 10 grid. Body 34 is column 11, level 1: x = 3 - 15 =
            // -12, y = 1.55, z = 3 - 15 = -12. The 1.05 spacing leaves a 5 cm gap between bodies 1
            // m high.
            const int column = i / 3, level = i % 3;
            bodies.push_back({{float(column % 10) * 3.0f - 15, 0.5f + float(level) * 1.05f, float(column / 10) * 3.0f - 15},
                              i % 2 == 0});
        }
        // At y 0.9 the wheel mounts sit at 0.6, within the 0.65 that suspension and radius reach
        // together, so the wheels touch the ground from the start.
        for (int i = 0; i < kVehicles; ++i) cars.push_back({float(i % 10) * 8.0f - 40, 0.9f, 40.0f + float(i / 10) * 12.0f});
        // Unit length matters: the raw casts find their end point as start plus direction times
        // distance, so a longer vector would reach further than the stated range.
        auto dir = [&](float dy) { return Vector3(r.Range(-1.0f, 1.0f), r.Range(-dy, dy), r.Range(-1.0f, 1.0f)).Normalized(); };
        for (int i = 0; i < kRays; ++i) {
            rayFrom.push_back({r.Range(-480.0f, 480.0f), r.Range(0.5f, 6.0f), r.Range(-480.0f, 480.0f)});
            rayDir.push_back(dir(0.3f));
        }
        for (int i = 0; i < kSweeps; ++i) {
            sweepFrom.push_back({r.Range(-480.0f, 480.0f), r.Range(1.0f, 6.0f), r.Range(-480.0f, 480.0f)});
            sweepDir.push_back(dir(0.2f));
        }
        for (int i = 0; i < kOverlaps; ++i) overlapAt.push_back({r.Range(-480.0f, 480.0f), 2.0f, r.Range(-480.0f, 480.0f)});
    }
};

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }

// A physics-only engine holding the 1 km ground and static boxes.
std::unique_ptr<Engine> StaticWorld(const std::vector<Layout::Box>& statics) {
    // Shared by EngineScene and StillEngine. The boxes get a collider and no Rigidbody, which is
    // what makes them static.
    auto engine = std::make_unique<Engine>(EngineOptions{true});
    engine->AddModule(std::make_unique<PhysicsModule>());
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({1000, 1, 1000});
    for (const auto& b : statics) {
        GameObject* go = GameObject::Create("Static");
        go->GetTransform()->SetPosition(b.at);
        go->AddComponent<BoxCollider>()->SetSize(b.size);
    }
    return engine;
}

// The engine half of Compare. Shapes, masses and wheel settings have to stay in step with
// RawScene, or the ratio compares different work.
struct EngineScene {
    std::unique_ptr<Engine> engine;
    explicit EngineScene(const Layout& l) {
        engine = StaticWorld(l.statics);
        for (const auto& b : l.bodies) {
            GameObject* go = GameObject::Create("Body");
            go->GetTransform()->SetPosition(b.at);
            if (b.sphere) go->AddComponent<SphereCollider>()->SetRadius(0.5f);
            else go->AddComponent<BoxCollider>();
            // Keeps the bodies from falling asleep, as DISABLE_DEACTIVATION does in RawScene;
            // otherwise one side could stop simulating bodies that the other still pays for.
            go->AddComponent<Rigidbody>()->SetSleepThreshold(0);
        }
        for (const Vector3& at : l.cars) {
            GameObject* car = GameObject::Create("Car");
            car->GetTransform()->SetPosition(at);
            car->AddComponent<BoxCollider>()->SetSize(kCarSize);
            auto* rb = car->AddComponent<Rigidbody>();
            rb->SetMass(kCarMass);
            rb->SetSleepThreshold(0);
            for (const Vector3& w : kWheelAt) {
                GameObject* wheel = GameObject::Create("Wheel");
                wheel->GetTransform()->SetParent(car->GetTransform(), false);
                // Set after parenting, so the offset counts from the car: a car at y 0.9 has its
                // wheels at 0.6.
                wheel->GetTransform()->SetLocalPosition(w);
                auto* wc = wheel->AddComponent<WheelCollider>();
                wc->SetRadius(kWheelRadius);
                wc->SetSuspensionDistance(kSuspension);
                wc->SetMotorTorque(150.0f);
            }
        }
    }
    void Step() { engine->Step(Time::FixedDeltaTime()); }
};

// Members are declared in the order they depend on each other, since the world keeps pointers to
// the four above it and must be destroyed before them. The shapes go even earlier, as do the
// objects of derived classes, so those classes must empty the world in their destructors.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
};

// The raw Bullet half of Compare. Members are destroyed in reverse order: vehicles before the
// bodies and raycaster they point to, bodies before their motion states.
struct RawScene : RawWorld {
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btDefaultVehicleRaycaster raycaster{&world};
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    // A mass of 0 makes a static body in Bullet, and its inertia stays zero. The scene owns the
    // body and its motion state; the shape must already be held by Shape(), and the returned
    // pointer is only borrowed.
    btRigidBody* Add(btCollisionShape* shape, const btVector3& at, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, states.back().get(), shape, inertia)));
        btRigidBody* b = bodies.back().get();
        if (mass > 0) b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b);
        return b;
    }
    // Takes ownership and hands the same pointer back, so that one shape can serve many bodies:
    // all the spheres share one, and so do the cubes and the cars.
    btCollisionShape* Shape(btCollisionShape* s) {
        shapes.emplace_back(s);
        return s;
    }
    explicit RawScene(const Layout& l) {
        world.setGravity({0, -9.81f, 0});
        // Bullet boxes take half extents, so this is the same 1000 x 1 x 1000 ground that
        // StaticWorld makes from full sizes.
        Add(Shape(new btBoxShape({500, 0.5f, 500})), {0, -0.5f, 0}, 0);
        for (const auto& b : l.statics) Add(Shape(new btBoxShape(Bt(b.size * 0.5f))), Bt(b.at), 0);
        btCollisionShape* sphere = Shape(new btSphereShape(0.5f));
        btCollisionShape* cube = Shape(new btBoxShape({0.5f, 0.5f, 0.5f}));
        for (const auto& b : l.bodies) Add(b.sphere ? sphere : cube, Bt(b.at), 1.0f);
        btCollisionShape* chassis = Shape(new btBoxShape(Bt(kCarSize * 0.5f)));
        btRaycastVehicle::btVehicleTuning tuning;
        // A quarter of the car is 375 kg, which gives a stiffness of about 93.3 and a damping of
        // 12. The tuning must be complete before addWheel, which copies it into each wheel.
        tuning.m_suspensionStiffness = 35000.0f / (kCarMass / 4);
        tuning.m_suspensionDamping = tuning.m_suspensionCompression = 4500.0f / (kCarMass / 4);
        tuning.m_maxSuspensionForce = 1e5f;
        // This field is in centimetres: 0.3 m becomes 30.
        tuning.m_maxSuspensionTravelCm = kSuspension * 100;
        for (const Vector3& at : l.cars) {
            btRigidBody* body = Add(chassis, Bt(at), kCarMass);
            auto v = std::make_unique<btRaycastVehicle>(tuning, body, &raycaster);
            // Axes by index: x is right, y is up, z is forward. The wheel direction and axle
            // passed to addWheel below rely on this.
            v->setCoordinateSystem(0, 1, 2);
            for (const Vector3& w : kWheelAt)
                v->addWheel(Bt(w), {0, -1, 0}, {-1, 0, 0}, kSuspension, kWheelRadius, tuning, w.z > 0);
            // Bullet takes a force where the engine takes a torque: 150 / 0.35 is about 429 N at
            // the rim. Each wheel keeps its value until it is changed, so setting it once drives
            // all later steps. The wheels must exist first, as i is their index.
            for (int i = 0; i < 4; ++i) v->applyEngineForce(150.0f / kWheelRadius, i);
            // The world only borrows the vehicle and updates it during each step; the vector below
            // owns it.
            world.addAction(v.get());
            vehicles.push_back(std::move(v));
        }
    }
    // Runs while the base class's world is still alive and before the members are freed, so the
    // world is never left pointing at deleted vehicles or bodies.
    ~RawScene() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    // With 0 as the maximum of substeps Bullet takes exactly one step of the given length and
    // saves up no leftover time, so one call matches one engine step.
    void Step() { world.stepSimulation(Time::FixedDeltaTime(), 0); }
};

template <typename F>
double Millis(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A ratio above 1 means the engine is slower: 2.0 ms against 1.25 ms prints 1.60x.
void Row(const char* what, double engineMs, double rawMs, const char* unit) {
    std::printf("%-58s engine %9.3f %s   raw %9.3f %s   ratio %5.2fx\n", what, engineMs, unit, rawMs, unit, engineMs / rawMs);
}

// Best of a few rounds, so that one scheduler hiccup does not decide the figure.
template <typename F>
double Best(int rounds, F&& f) {
    // Larger than any real time, so the first round always replaces it. The callable runs once per
    // round on the same state: scenes keep advancing, and hit counters have to be reset inside it.
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) best = std::min(best, Millis(f));
    return best;
}

// ---- a static world that should cost nothing per step

constexpr int kCityStatics = 6700, kMovers = 300;

// Input for both still-world scenes. A count of 0 leaves only the ground, and since the movers use
// no random numbers they stand in the same places with or without statics.
struct StillLayout {
    std::vector<Layout::Box> statics;
    std::vector<Vector3> movers;
    explicit StillLayout(int staticCount) {
        RandomStream r(99);
        while (int(statics.size()) < staticCount) {
            const Vector3 at(r.Range(-495.0f, 495.0f), 0, r.Range(-495.0f, 495.0f));
            // Clears a 120 m square. The movers start within 25 m of the centre on each axis and
            // their circles are under 10 m across, so they do not reach the boxes.
            if (std::abs(at.x) < 60 && std::abs(at.z) < 60) continue;
            const Vector3 size(r.Range(2.0f, 8.0f), r.Range(2.0f, 20.0f), r.Range(2.0f, 8.0f));
            statics.push_back({{at.x, size.y * 0.5f, at.z}, size});
        }
        for (int i = 0; i < kMovers; ++i) movers.push_back({float(i % 20) * 2.5f - 25, 0.5f, float(i / 20) * 2.5f - 20});
    }
};

// Walks in slow circles while moving; otherwise left alone to fall asleep.
class Walker : public Behaviour {
public:
    bool moving = false;
    float phase = 0;
    void FixedUpdate() override {
        if (!moving) return;
        // The heading turns 0.3 radians per second, so at 1.4 m/s the circle has a radius of 1.4 /
        // 0.3, about 4.7 m. All walkers start at phase 0 and turn together, which keeps their
        // spacing.
        phase += Time::FixedDeltaTime() * 0.3f;
        auto* rb = GetComponent<Rigidbody>();
        const Vector3 v = rb->Velocity();
        // The vertical speed is passed through unchanged, so gravity and ground contact still
        // decide it.
        rb->SetVelocity({1.4f * std::cos(phase), v.y, 1.4f * std::sin(phase)});
    }
};

struct Work {
    int objects = 0, proxies = 0, pairs = 0, manifolds = 0, awake = 0;
};

// Reads only Bullet's own counters, so the engine's world and the raw one are counted by the same
// rules.
Work Measure(btDiscreteDynamicsWorld& w) {
    Work k;
    k.objects = w.getNumCollisionObjects();
    // The cast is unchecked: a world passed in here must use a btDbvtBroadphase, as RawWorld does.
    // Its two trees hold moving proxies and settled ones, and the sum of their leaves is the
    // total.
    auto* dbvt = static_cast<btDbvtBroadphase*>(w.getBroadphase());
    k.proxies = dbvt->m_sets[0].m_leaves + dbvt->m_sets[1].m_leaves;
    k.pairs = w.getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
    k.manifolds = w.getDispatcher()->getNumManifolds();
    for (int i = 0; i < k.objects; ++i) {
        const int state = w.getCollisionObjectArray()[i]->getActivationState();
        // Static objects are left out by a separate test because their activation state need not
        // say sleeping. A body that is merely ready to sleep still counts as awake.
        k.awake += state != ISLAND_SLEEPING && !w.getCollisionObjectArray()[i]->isStaticObject();
    }
    return k;
}

// Engine side of the still-world test. The walker pointers are borrowed from the engine's objects
// and are good only while the engine lives.
struct StillEngine {
    std::unique_ptr<Engine> engine;
    std::vector<Walker*> walkers;
    explicit StillEngine(const StillLayout& l) {
        engine = StaticWorld(l.statics);
        for (const Vector3& at : l.movers) {
            GameObject* go = GameObject::Create("Mover");
            go->GetTransform()->SetPosition(at);
            go->AddComponent<BoxCollider>();
            // Pairs with setAngularFactor(0) in StillRaw: the boxes slide upright on both sides
            // rather than tipping over.
            go->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
            walkers.push_back(go->AddComponent<Walker>());
        }
    }
    void SetMoving(bool m) {
        for (Walker* w : walkers) {
            w->moving = m;
            // Bodies may be asleep from the still phase, so they are woken once at the start.
            // Stopping needs no call, as an idle Walker leaves its body alone.
            if (m) w->GetComponent<Rigidbody>()->WakeUp();
        }
    }
    void Step() { engine->Step(Time::FixedDeltaTime()); }
    // Asks for the current physics world rather than one kept here, so this engine's world must be
    // the current one at the time of the call.
    Work Measured() { return Measure(detail::PhysicsWorld::Current()->Dynamics()); }
};

// Raw side of the still-world test. Its statics are plain collision objects, not the zero-mass
// rigid bodies of RawScene, and its movers may sleep.
struct StillRaw : RawWorld {
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> movers;
    bool moving = false;
    float phase = 0;
    explicit StillRaw(const StillLayout& l) {
        world.setGravity({0, -9.81f, 0});
        // By default Bullet refreshes the bounds of every object on each step. Turned off, it
        // skips those that are asleep, which matters for the rows with nothing moving.
        world.setForceUpdateAllAabbs(false);
        AddStatic(new btBoxShape({500, 0.5f, 500}), {0, -0.5f, 0});
        for (const auto& b : l.statics) AddStatic(new btBoxShape(Bt(b.size * 0.5f)), Bt(b.at));
        shapes.emplace_back(new btBoxShape({0.5f, 0.5f, 0.5f}));
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(1, inertia);
        for (const Vector3& at : l.movers) {
            // There is no motion state, so Bullet takes the starting pose from
            // m_startWorldTransform, which must be set before the body is built.
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shapes.back().get(), inertia);
            ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(at));
            auto* b = new btRigidBody(ci);
            b->setAngularFactor(0);
            objects.emplace_back(b);
            world.addRigidBody(b);
            // A second, typed view of the bodies for setting velocities; the objects vector owns
            // them.
            movers.push_back(b);
        }
    }
    // Takes ownership of the shape. A btCollisionObject is static unless told otherwise, so it
    // needs neither mass nor inertia.
    void AddStatic(btCollisionShape* shape, const btVector3& at) {
        shapes.emplace_back(shape);
        auto* o = new btCollisionObject;
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        objects.emplace_back(o);
        world.addCollisionObject(o);
    }
    ~StillRaw() {
        // Works for movers too, since the dynamics world recognises rigid bodies here and removes
        // them as such.
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void SetMoving(bool m) {
        moving = m;
        // Setting a velocity does not wake a sleeping Bullet body, so without this the movers
        // would stay put.
        if (m)
            for (btRigidBody* b : movers) b->activate(true);
    }
    void Step() {
        if (moving) {
            // The same motion as Walker, set before the step, with one phase for all because every
            // mover turns alike.
            phase += Time::FixedDeltaTime() * 0.3f;
            for (btRigidBody* b : movers) {
                const float vy = b->getLinearVelocity().y();
                b->setLinearVelocity({1.4f * std::cos(phase), vy, 1.4f * std::sin(phase)});
            }
        }
        world.stepSimulation(Time::FixedDeltaTime(), 0);
    }
    Work Measured() { return Measure(world); }
};

void PrintWork(const char* who, const Work& w) {
    std::printf("    %-6s stepped objects %5d  broadphase proxies %5d  pairs %4d  manifolds %4d  awake bodies %4d\n", who,
                w.objects, w.proxies, w.pairs, w.manifolds, w.awake);
}

void StillWorld() {
    std::printf("static world: one step, nothing moving and %d moving, without and with %d static colliders\n",
                kMovers, kCityStatics);
    // Indexed by statics, then by movement. The ratios at the end need all four cells, so they
    // wait until both worlds have been measured.
    double engineMs[2][2] = {}, rawMs[2][2] = {};
    for (int withStatics = 0; withStatics < 2; ++withStatics) {
        const StillLayout layout(withStatics ? kCityStatics : 0);
        StillEngine eng(layout);
        StillRaw raw(layout);
        // The still case goes first, on bodies that have never been set moving; the moving case
        // then wakes them in the same scene.
        for (int moving = 0; moving < 2; ++moving) {
            eng.SetMoving(moving);
            raw.SetMoving(moving);
            // Settle: bodies at rest fall asleep, broadphase proxies reach their fixed set.
            for (int i = 0; i < 300; ++i) {
                eng.Step();
                raw.Step();
            }
            constexpr int kSteps = 200;
            // Best gives the time for 200 steps, and dividing gives one: 50 ms becomes 0.25 ms.
            engineMs[withStatics][moving] = Best(5, [&] { for (int i = 0; i < kSteps; ++i) eng.Step(); }) / kSteps;
            rawMs[withStatics][moving] = Best(5, [&] { for (int i = 0; i < kSteps; ++i) raw.Step(); }) / kSteps;
            char what[96];
            std::snprintf(what, sizeof what, "step: %s, %d static", moving ? "300 moving" : "nothing moving",
                          withStatics ? kCityStatics : 0);
            Row(what, engineMs[withStatics][moving], rawMs[withStatics][moving], "ms");
            // Counted after the timed rounds, so it shows the state at their end without adding to
            // the time.
            PrintWork("engine", eng.Measured());
            PrintWork("raw", raw.Measured());
        }
    }
    for (int moving = 0; moving < 2; ++moving)
        std::printf("%-58s engine %5.2fx          raw %5.2fx   (target: within 1.10x)\n",
                    moving ? "with / without statics, 300 moving" : "with / without statics, nothing moving",
                    engineMs[1][moving] / engineMs[0][moving], rawMs[1][moving] / rawMs[0][moving]);
}

// Prints a row per kind of work as it goes.
void Compare() {
    const Layout layout;
    EngineScene eng(layout);
    RawScene raw(layout);
    // Both scenes get equal numbers of steps, here and in the timed rounds, so the queries below
    // meet worlds of the same age: 60 + 5 * 50 = 310 steps.
    for (int i = 0; i < 60; ++i) {
        eng.Step();
        raw.Step();
    }
    constexpr int kSteps = 50;
    const double engStep = Best(5, [&] { for (int i = 0; i < kSteps; ++i) eng.Step(); }) / kSteps;
    const double rawStep = Best(5, [&] { for (int i = 0; i < kSteps; ++i) raw.Step(); }) / kSteps;
    Row("step: 300 bodies, 30 vehicles x 4 wheels, 2000 static", engStep, rawStep, "ms");

    int64_t engHits = 0, rawHits = 0;
    RaycastHit hit;
    const double engRays = Best(5, [&] {
        // Best repeats the callable, so without the reset the printed figure would be the hits of
        // five rounds.
        engHits = 0;
        for (int i = 0; i < kRays; ++i) engHits += Physics::Raycast(layout.rayFrom[i], layout.rayDir[i], hit, 200.0f);
    });
    const double rawRays = Best(5, [&] {
        rawHits = 0;
        for (int i = 0; i < kRays; ++i) {
            // Bullet wants two end points where the engine wants a direction and a distance.
            const btVector3 from = Bt(layout.rayFrom[i]), to = Bt(layout.rayFrom[i] + layout.rayDir[i] * 200.0f);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            raw.world.rayTest(from, to, cb);
            rawHits += cb.hasHit();
        }
    });
    Row("10,000 ray casts (nearest, 200 m)", engRays, rawRays, "ms");
    // Hit counts show whether both sides did like work. They may differ a little, since each scene
    // was simulated on its own.
    std::printf("%-58s engine %9lld      raw %9lld\n", "  hits", (long long)engHits, (long long)rawHits);

    btSphereShape probe(0.5f);
    const double engSweeps = Best(5, [&] {
        engHits = 0;
        for (int i = 0; i < kSweeps; ++i)
            engHits += Physics::SphereCast(layout.sweepFrom[i], 0.5f, layout.sweepDir[i], hit, 100.0f);
    });
    const double rawSweeps = Best(5, [&] {
        rawHits = 0;
        for (int i = 0; i < kSweeps; ++i) {
            const btVector3 from = Bt(layout.sweepFrom[i]), to = Bt(layout.sweepFrom[i] + layout.sweepDir[i] * 100.0f);
            btCollisionWorld::ClosestConvexResultCallback cb(from, to);
            // Both transforms have the same rotation, so the probe moves in a straight line
            // without turning.
            raw.world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), cb);
            rawHits += cb.hasHit();
        }
    });
    Row("1,000 sphere casts (r 0.5, 100 m)", engSweeps, rawSweeps, "ms");
    std::printf("%-58s engine %9lld      raw %9lld\n", "  hits", (long long)engHits, (long long)rawHits);

    Collider* found[64];
    btSphereShape ball(5.0f);
    // Never added to the world: contactTest takes it as a visitor, so it does not show up in other
    // queries.
    btCollisionObject ghost;
    ghost.setCollisionShape(&ball);
    // Bullet reports contact points, several of which can belong to one object. This keeps each
    // object once, up to 64, the same room the engine gets in its found array.
    struct Collect : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* seen[64];
        int count = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            // The probe can arrive as either side of the pair, so the other object is whichever
            // one is not the probe.
            const btCollisionObject* other = a->getCollisionObject() == probeObject ? b->getCollisionObject()
                                                                                      : a->getCollisionObject();
            for (int i = 0; i < count; ++i)
                if (seen[i] == other) return 0;
            if (count < 64) seen[count++] = other;
            return 0;
        }
        const btCollisionObject* probeObject = nullptr;
    };
    const double engOverlaps = Best(5, [&] {
        engHits = 0;
        for (int i = 0; i < kOverlaps; ++i) engHits += Physics::OverlapSphereNonAlloc(layout.overlapAt[i], 5.0f, found);
    });
    const double rawOverlaps = Best(5, [&] {
        rawHits = 0;
        for (int i = 0; i < kOverlaps; ++i) {
            ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(layout.overlapAt[i])));
            Collect cb;
            // Must be set before contactTest; with null, the comparison would fail and the probe
            // itself could be counted.
            cb.probeObject = &ghost;
            raw.world.contactTest(&ghost, cb);
            rawHits += cb.count;
        }
    });
    Row("1,000 sphere overlaps (r 5)", engOverlaps, rawOverlaps, "ms");
    std::printf("%-58s engine %9lld      raw %9lld\n", "  colliders found", (long long)engHits, (long long)rawHits);
}

// The whole comparison, once.
void PhysicsOverhead(benchmark::State& state) {
    for (auto _ : state) Compare();
}
// One iteration is enough because Compare repeats its own measurements; more would only print the
// table again. The time the framework reports also covers building the scenes, so the printed rows
// are the result.
BENCHMARK(PhysicsOverhead)->Iterations(1)->Unit(benchmark::kMillisecond);

// The still-world comparison, once.
void PhysicsStillWorld(benchmark::State& state) {
    for (auto _ : state) StillWorld();
}
BENCHMARK(PhysicsStillWorld)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
