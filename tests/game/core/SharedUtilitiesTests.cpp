/*
 * Checks the shared helpers for time, random draws, layer masks, logging, transforms and curves,
 * and then the component that keeps a loose body near its parent. The calendar and cooldown tests
 * pin the device clock first, because their results depend on the current moment and the UTC
 * offset. Where an error is expected, a log capture is opened before the failing call and the
 * messages are counted afterwards. The loose-body tests share one builder, run a frame so that the
 * start distance gets measured, then set positions and velocities by hand and run a very short
 * frame to see the component's correction alone.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/math/Random.h"
#include "game/core/Bezier.h"
#include "game/core/CoreTestFixture.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/NonRepeatRandom.h"
#include "game/core/RigidBodySlowDown.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/SDebug.h"
#include "game/core/TimeManager.h"
#include "game/core/Utils.h"

using namespace engine;
using namespace Game::GlobalComponent;

namespace {

// Turns whole seconds into the tick unit of file times, so the stamps and offsets below can be
// written in seconds.
constexpr int64_t kTicks = DeviceClock::TicksPerSecond;

// File time of a UTC calendar moment.
int64_t FileTime(int32_t y, int32_t mo, int32_t d, int32_t h = 12, int32_t mi = 0) {
    // The hour defaults to noon so that a date-only stamp keeps its calendar day under the +8 hour
    // offset used below: 12:00 UTC is 20:00 local on the same day.
    return (DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60) * kTicks + DeviceClock::FileTimeEpochOffsetTicks;
}
// The same moment counted in seconds from 1970, without the tick scale and epoch shift of
// FileTime; this is the unit the test clock is set in.
double UnixSeconds(int32_t y, int32_t mo, int32_t d, int32_t h = 12, int32_t mi = 0) {
    return double(DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60);
}

class SharedUtilities : public coretest::CoreTest {};

// Below 3600 seconds the first text shows minutes and seconds; from 3600 on it shows hours and
// minutes and changes its suffix. The second text drops whole hours: 3725 is 1 h 2 min 5 s, giving
// "1:02分" and "02:05". A negative input keeps the sign on both parts, since -65 divides into -1
// and -5, and the padding counts digits without the sign.
TEST_F(SharedUtilities, DurationTexts) {
    struct Case {
        int32_t seconds;
        const char* cd;
        const char* mmss;
    };
    const Case cases[] = {
        {0, "0:00秒", "00:00"},
        {59, "0:59秒", "00:59"},
        {65, "1:05秒", "01:05"},
        {3599, "59:59秒", "59:59"},
        {3600, "1:00分", "00:00"},
        {3725, "1:02分", "02:05"},
        {90000, "25:00分", "00:00"},
        {-65, "-1:-05秒", "-01:-05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeManager::RemainTimeCD(c.seconds), c.cd) << c.seconds;
        EXPECT_EQ(TimeManager::RemainTimeSecond(c.seconds), c.mmss) << c.seconds;
    }
}

TEST_F(SharedUtilities, CalendarDaysAcrossMonthAndYearEnds) {
    // UTC+8: a stamp at 20:00 UTC is already the next local day.
    DeviceClock::SetForTest(UnixSeconds(2024, 2, 2, 3), 8 * 3600);
    // Days are counted between local dates, not in blocks of 24 hours. The clock stands at 11:00
    // local on 2 February, so the stamp of 1 February 10:00 UTC (18:00 local) is one day back
    // although only 17 hours old. From 31 December it is 31 days to 31 January and 2 more, hence
    // 33.
    struct Case {
        int64_t stamp;
        int32_t offset;
        bool another;
    };
    const Case cases[] = {
        {FileTime(2024, 1, 31), 2, true},
        {FileTime(2024, 2, 1, 20), 0, false},  // 2024-02-02 04:00 local
        {FileTime(2024, 2, 1, 10), 1, true},
        {FileTime(2023, 12, 31), 33, true},
        {FileTime(2024, 2, 3), -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeManager::OffsetDay(c.stamp), c.offset) << c.stamp;
        // Only an earlier local day counts as another day; a stamp from tomorrow, with offset -1,
        // does not.
        EXPECT_EQ(TimeManager::AnotherDay(c.stamp), c.another) << c.stamp;
    }
}

TEST_F(SharedUtilities, CooldownsOnFileTimes) {
    DeviceClock::SetForTest(UnixSeconds(2024, 5, 1, 12), 0);
    const int64_t now = DeviceClock::FileTimeUtcTicks();
    EXPECT_TRUE(TimeManager::OnCoolDown(now - 10 * kTicks, 60));
    // 60 seconds of cooldown less the 10 already passed leave 50; once the cooldown is over the
    // result goes negative instead of stopping at 0.
    EXPECT_EQ(TimeManager::RemainingCooldawn(now - 10 * kTicks, 60), 50);
    EXPECT_FALSE(TimeManager::OnCoolDown(now - 70 * kTicks, 60));
    EXPECT_EQ(TimeManager::RemainingCooldawn(now - 70 * kTicks, 60), -10);
    // 70.5 seconds have passed, so -10.5 remain. Cutting toward zero gives -10, where rounding
    // down would give -11.
    EXPECT_EQ(TimeManager::RemainingCooldawn(now - 70 * kTicks - kTicks / 2, 60), -10);  // toward zero
    // Damaged stored values neither overflow nor wrap.
    EXPECT_TRUE(TimeManager::OnCoolDown(now, INT64_MAX));
    // The remainder is far beyond 32 bits, so it is held at the largest int32_t; a plain narrowing
    // cast would not keep that value.
    EXPECT_EQ(TimeManager::RemainingCooldawn(now, INT64_MAX), INT32_MAX);
    // Subtracting INT64_MIN from the current time does not fit in 64 bits, so the elapsed time
    // cannot be taken with a bare subtraction here.
    EXPECT_FALSE(TimeManager::OnCoolDown(INT64_MIN, -5));
    LogCapture log;
    // A negative file time is not a usable date: it is reported once and answered as another day.
    EXPECT_TRUE(TimeManager::AnotherDay(-1));
    EXPECT_EQ(log.Count(LogType::Error, "out of range"), 1);
}

TEST_F(SharedUtilities, UnixStampsAndLocalMidnight) {
    DeviceClock::SetForTest(UnixSeconds(2024, 5, 1, 22, 30), 2 * 3600);  // 2024-05-02 00:30 local
    DateTime t = TimeManager::StampToDateTime(0);
    EXPECT_EQ(t.year, 1970);
    // Stamps become local time, so second 0 reads 02:00 under the two-hour offset.
    EXPECT_EQ(t.hour, 2);
    const uint64_t midnight = TimeManager::GetBeforeDawnTime();
    // Local midnight of 2 May is 22:00 UTC on 1 May. Taking midnight from the UTC date instead
    // would give 00:00 UTC on 1 May, 22 hours too early.
    EXPECT_EQ(midnight, uint64_t(UnixSeconds(2024, 5, 1, 22, 0)));
    // The two conversions undo each other: one adds the local offset and the other takes it off
    // again.
    EXPECT_EQ(TimeManager::GetDateTime(TimeManager::StampToDateTime(midnight)), midnight);
    DateTime early;
    early.year = 1960;
    // The result is unsigned, so a date before 1970 is answered with 0; a negative count of
    // seconds would wrap to a huge stamp.
    EXPECT_EQ(TimeManager::GetDateTime(early), 0u);
    LogCapture log;
    // An oversized stamp still yields a date at the far end of the calendar, along with the one
    // error counted below.
    EXPECT_GE(TimeManager::StampToDateTime(UINT64_MAX).year, 9999);
    EXPECT_EQ(log.Count(LogType::Error, "out of range"), 1);
}

TEST_F(SharedUtilities, NonRepeatingDrawsCoverEachValueOncePerCycle) {
    // A fixed seed makes the order of draws repeatable, though the checks hold for each order.
    Random::InitState(7);
    NonRepeatRandom r(3);
    // Cycles follow one another on the same object, so this also checks that a new cycle starts
    // full after the third draw. A multiset ignores the order but still shows a repeat: 0, 0, 1
    // would not match.
    for (int cycle = 0; cycle < 4; ++cycle) {
        std::multiset<int32_t> drawn;
        for (int i = 0; i < 3; ++i) drawn.insert(r.Random());
        EXPECT_EQ(drawn, (std::multiset<int32_t>{0, 1, 2}));
    }
    // Equal entries count as separate values, so 5 comes up twice per cycle; a source that merged
    // duplicates would fail here.
    NonRepeatRandom dup(std::vector<int32_t>{5, 5, 9});
    std::multiset<int32_t> drawn;
    for (int i = 0; i < 3; ++i) drawn.insert(dup.Random());
    EXPECT_EQ(drawn, (std::multiset<int32_t>{5, 5, 9}));
}

TEST_F(SharedUtilities, ANonRepeatingSourceWithoutValuesAnswersMinusOne) {
    // Opened before the constructors because the four errors counted at the end are the total over
    // three constructions and three draws.
    LogCapture log;
    NonRepeatRandom empty(0);
    NonRepeatRandom negative(-4);
    NonRepeatRandom none(std::vector<int32_t>{});
    EXPECT_EQ(empty.Random(), -1);
    EXPECT_EQ(negative.Random(), -1);
    EXPECT_EQ(none.Random(), -1);
    EXPECT_EQ(log.Count(LogType::Error, "NonRepeatRandom"), 4);
}

// Only the low five bits of the layer count: 33 becomes 1, 32 and INT32_MIN become 0, -1 becomes
// 31 and 12345 becomes 25. The reduction has to happen before the shift, as C++ leaves a shift by
// 32 or more, or by a negative count, undefined.
TEST_F(SharedUtilities, LayerInMaskUsesTheLayerModuloThirtyTwo) {
    struct Case {
        int32_t mask, layer;
        bool in;
    };
    const Case cases[] = {
        {0b10, 1, true}, {0b10, 33, true}, {0b10, 2, false}, {int32_t(0x80000000u), 31, true},
        {int32_t(0x80000000u), -1, true}, {1, 32, true}, {1, INT32_MIN, true}, {-1, 12345, true}, {0, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionMethods::LayerInMask(c.mask, c.layer), c.in) << c.layer;
}

TEST_F(SharedUtilities, SDebugFiltersByLevelAndChannelAndColours) {
    LogCapture log;
    // With level 0 and channel 0, the Temp message, the Developer1 message and the unknown level
    // 42 are all dropped, and the three All messages that follow get through.
    SDebug::SetSHOW_LEV(0);
    SDebug::SetLOG_FLAG(0);
    SDebug::Log("temp", LogFlag::All, LogLevel::Temp, "", 20);
    SDebug::Log("other channel", LogFlag::Developer1, LogLevel::Error, "", 20);
    SDebug::Log("odd level", LogFlag::All, LogLevel(42), "", 20);
    SDebug::Log("hello", LogFlag::All, LogLevel::Info, "", 12);
    SDebug::Log("careful", LogFlag::All, LogLevel::Warning, "", 14);
    SDebug::Log("bad", LogFlag::All, LogLevel::Fatal, "blue", 16);
    // Channel 1 turns the filter round: messages for All are now hidden and those for Developer1
    // appear.
    SDebug::SetLOG_FLAG(1);
    SDebug::Log("all channel hidden", LogFlag::All, LogLevel::Error, "", 20);
    SDebug::Log("mine", LogFlag::Developer1, LogLevel::MinLevel, "", 10);
    // The channel is set through a static call and not on an object of this test, so it is put
    // back to 0.
    SDebug::SetLOG_FLAG(0);

    // The whole list is compared in order, so a message that should have been filtered fails the
    // test just like a missing one. An empty colour argument picks the colour by level, while
    // "blue" replaces it; Fatal arrives as an error.
    std::vector<std::pair<LogType, std::string>> got;
    for (const LogEntry& e : log.Entries()) got.emplace_back(e.type, e.message);
    const std::vector<std::pair<LogType, std::string>> want = {
        {LogType::Info, "<color=Black><size=12>hello</size></color>"},
        {LogType::Warning, "<color=yellow><size=14>careful</size></color>"},
        {LogType::Error, "<color=blue><size=16>bad</size></color>"},
        {LogType::Info, "<color=Black><size=10>mine</size></color>"},
    };
    EXPECT_EQ(got, want);
}

TEST_F(SharedUtilities, CopyTransformsMatchesChildrenByIndexThenName) {
    auto make = [](const char* name, Transform* parent) {
        GameObject* g = GameObject::Create(name);
        // Passing false keeps the local values when the parent changes, so each new child starts
        // at a local position of zero.
        if (parent) g->GetTransform()->SetParent(parent, false);
        return g->GetTransform();
    };
    Transform* src = make("car", nullptr);
    Transform* wheel = make("wheel", src);
    Transform* door = make("door", src);
    Transform* handle = make("handle", door);
    src->SetLocalPosition(Vector3(1, 0, 0));
    wheel->SetLocalPosition(Vector3(0, 2, 0));
    door->SetLocalScale(Vector3(2, 2, 2));
    handle->SetLocalPosition(Vector3(0, 0, 3));

    Transform* dst = make("car", nullptr);
    Transform* dDoor = make("door", dst);  // order differs from the source
    Transform* dWheel = make("wheel", dst);
    Transform* dHandle = make("handle", dDoor);
    Transform* spare = make("spare", dst);

    // At index 0 the source has the wheel and the target the door, so the names disagree and the
    // match falls back to the name. The handle, one level down, shows that the copy goes into
    // matched children.
    Utils::CopyTransforms(src, dst);
    EXPECT_TRUE(dst->LocalPosition() == Vector3(1, 0, 0));
    EXPECT_TRUE(dWheel->LocalPosition() == Vector3(0, 2, 0));
    EXPECT_TRUE(dDoor->LocalScale() == Vector3(2, 2, 2));
    EXPECT_TRUE(dHandle->LocalPosition() == Vector3(0, 0, 3));
    // A target child without a counterpart in the source is left as it was.
    EXPECT_TRUE(spare->LocalPosition() == Vector3::Zero());

    LogCapture log;
    // A missing source is reported once instead of being dereferenced.
    Utils::CopyTransforms(nullptr, dst);
    EXPECT_EQ(log.Count(LogType::Error, "missing transform"), 1);
}

TEST_F(SharedUtilities, DestroyChildrensDetachesAndDestroysEveryChild) {
    GameObject* root = GameObject::Create("root");
    std::vector<Handle<GameObject>> kids;
    for (const char* n : {"a", "b", "c"}) {
        GameObject* k = GameObject::Create(n);
        k->GetTransform()->SetParent(root->GetTransform(), false);
        // Handles are kept because they turn false when their object is destroyed; raw pointers
        // could not be tested after that.
        kids.emplace_back(k);
    }
    ExtensionMethods::DestroyChildrens(root->GetTransform());
    // No frame is run in between, so the children must be detached within the call itself.
    EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
    for (auto& k : kids) EXPECT_FALSE(k);
    EXPECT_EQ(ExtensionMethods::MyGetComponent<Transform>(root), root->GetTransform());
    EXPECT_EQ(ExtensionMethods::MyGetComponent<Transform>(nullptr), nullptr);
}

TEST_F(SharedUtilities, BezierCurvesHitTheirEndsAndMidpoints) {
    const Vector3 a(0, 0, 0), b(2, 0, 0), c(2, 2, 0), d(0, 2, 0);
    EXPECT_TRUE(Bezier::BezierCurve(a, b, 0.5f) == Vector3(1, 0, 0));
    // At 0.5 the three weights are 0.25, 0.5 and 0.25: x is 1 + 0.5 and y is 0.5.
    EXPECT_TRUE(Bezier::BezierCurve(a, b, c, 0.5f) == Vector3(1.5f, 0.5f, 0));
    // With four points the weights are 0.125, 0.375, 0.375 and 0.125: x is 0.75 + 0.75, y is 0.75
    // + 0.25.
    EXPECT_TRUE(Bezier::BezierCurve(a, b, c, d, 0.5f) == Vector3(1.5f, 1.0f, 0));
    EXPECT_TRUE(Bezier::BezierCurve(a, b, c, d, 1.0f) == d);
    EXPECT_TRUE(Bezier::BezierCurve(a, b, 2.0f) == Vector3(4, 0, 0));  // not clamped
}

}  // namespace

namespace {

// The loose-body tests need the physics world of the default modules.
class LooseBody : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UseDefaultModules();
    }
};

// A loose part two metres in front of its parent, and a main body to keep pace with.
struct LoosePart {
    GameObject* parent = nullptr;
    GameObject* part = nullptr;
    Rigidbody* body = nullptr;
    // The body whose velocity is the reference. It sits on an object of its own, separate from the
    // parent that distances are measured to.
    Rigidbody* main = nullptr;
    RigidBodySlowDown* slow = nullptr;
};

LoosePart MakeLoosePart() {
    LoosePart p;
    p.parent = GameObject::Create("Car");
    p.parent->GetTransform()->SetPosition(Vector3(0, 50, 0));
    p.part = GameObject::Create("Trailer");
    p.part->GetTransform()->SetParent(p.parent->GetTransform(), false);
    p.part->GetTransform()->SetLocalPosition(Vector3(0, 0, 2));
    p.part->AddComponent<BoxCollider>();
    p.body = p.part->AddComponent<Rigidbody>();
    // Without gravity the velocities change only through the tests and the component under test.
    p.body->SetUseGravity(false);
    GameObject* mainObject = GameObject::Create("Body");
    // A hundred metres away, so the two box colliders cannot touch and disturb the velocities.
    mainObject->GetTransform()->SetPosition(Vector3(100, 50, 0));
    mainObject->AddComponent<BoxCollider>();
    p.main = mainObject->AddComponent<Rigidbody>();
    p.main->SetUseGravity(false);
    p.slow = p.part->AddComponent<RigidBodySlowDown>();
    // Must be set before the first frame of a test, as the component works against this body from
    // then on.
    p.slow->MainRigidbody = p.main;
    return p;
}

}  // namespace

TEST_F(LooseBody, TakesTheMainVelocityOnlyWhenItStraysTooFar) {
    LoosePart p = MakeLoosePart();
    Frame();
    // Read only after a frame has run, and taken from the local offset of two metres set by the
    // builder.
    EXPECT_FLOAT_EQ(p.slow->StartDistanceToParant(), 2);
    // It is the length of the velocity difference that counts, not the speed: in the last row the
    // bodies share 1 m/s along x but differ by 4.5 along z, so the part takes over the whole
    // velocity of the main body.
    const struct {
        Vector3 main, own, after;
    } cases[] = {
        {{2, 0, 0}, {0, 0, 0}, {0, 0, 0}},        // 2 m/s apart: within the default 3
        {{0, 0, 3.5f}, {0, 0, 0}, {0, 0, 3.5f}},  // 3.5 apart: takes the main body's
        {{1, 0, 0}, {1, 0, 4.5f}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        // Puts the part back at its start distance, so the distance rule stays out of the velocity
        // check.
        p.part->GetTransform()->SetLocalPosition(Vector3(0, 0, 2));
        p.main->SetVelocity(c.main);
        p.body->SetVelocity(c.own);
        Frame(0.001);  // no physics step: the velocities are the ones set
        EXPECT_LT((p.body->Velocity() - c.after).Magnitude(), 1e-3f) << c.main.x << " " << c.main.z;
    }
}

TEST_F(LooseBody, IsPutBackAtItsStartDistanceAlongTheSameLine) {
    LoosePart p = MakeLoosePart();
    Frame();
    // Both bodies at rest keep the velocity rule quiet, so a change of position comes from the
    // distance rule.
    p.main->SetVelocity(Vector3());
    p.body->SetVelocity(Vector3());
    // Up to 1.5 times the start distance it stays where it drifted.
    p.part->GetTransform()->SetPosition(Vector3(0, 50, 2.9f));
    Frame(0.001);
    // The limit is 1.5 times 2, that is 3 metres, and 2.9 is still inside it.
    EXPECT_NEAR(p.part->GetTransform()->Position().z, 2.9f, 1e-4f);
    EXPECT_NEAR(p.slow->DistanceToParrant(), 2.9f, 1e-4f);
    // Past it, back to two metres on the line from the parent through where it was.
    p.part->GetTransform()->SetPosition(Vector3(3, 54, 0));
    Frame(0.001);
    const Vector3 at = p.part->GetTransform()->Position();
    // The offset from the parent is (3, 4, 0), 5 metres long. Scaled to 2 metres it is (1.2, 1.6,
    // 0), which added to the parent's height of 50 gives y = 51.6.
    EXPECT_LT((at - Vector3(1.2f, 51.6f, 0)).Magnitude(), 1e-3f) << at.x << " " << at.y << " " << at.z;
    // Both velocities are zero, so a moved body could otherwise count as resting.
    EXPECT_FALSE(p.body->IsSleeping());
    // The body goes on from there, not from where it had drifted.
    Frames(3);
    // Full frames let physics write its own position to the transform; if only the transform had
    // been moved, the part would jump back to where it had drifted.
    EXPECT_LT((p.part->GetTransform()->Position() - Vector3(1.2f, 51.6f, 0)).Magnitude(), 1e-2f);
    // Without a parent or a main body there is nothing to keep it to.
    p.part->GetTransform()->SetParent(nullptr, true);
    // The parent link was cut first, so destroying the parent does not take the part with it.
    p.slow->MainRigidbody = Handle<Rigidbody>();
    Destroy(p.parent);
    p.body->SetVelocity(Vector3(0, 0, 9));
    Frame(0.001);
    // 9 m/s is well over the limit of 3, so the velocity would have been replaced if a main body
    // were still set.
    EXPECT_NEAR(p.body->Velocity().z, 9, 1e-3f);
}
