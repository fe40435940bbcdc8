// The car's generated sounds: loops that close on themselves, one-shots that end quietly, an
// engine whose steps climb in pitch, and one cached set of registered clips for every car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/audio/VehicleSounds.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace {

using Content::VehicleSounds;

float Peak(const engine::AudioClip& clip) {
    float top = 0;
    for (float v : clip.Data()) top = std::max(top, std::fabs(v));
    return top;
}

// The firing rate heard in a loop: the first strong peak of its circular autocorrelation.
float PitchHz(const engine::AudioClip& clip) {
    const auto d = clip.Data();
    const size_t n = d.size();
    const size_t minLag = size_t(clip.Frequency() / 400), maxLag = size_t(clip.Frequency() / 20);
    std::vector<double> r(maxLag + 2, 0.0);
    double energy = 0;
    for (float v : d) energy += double(v) * v;
    for (size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += double(d[i]) * d[(i + lag) % n];
        r[lag] = sum / energy;
    }
    const double best = *std::max_element(r.begin() + long(minLag), r.end());
    for (size_t lag = minLag + 1; lag <= maxLag; ++lag)
        if (r[lag] >= 0.85 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return float(clip.Frequency()) / float(lag);
    return 0;
}

TEST(VehicleSounds, LoopsCloseOnThemselvesAndOneShotsEndQuietly) {
    struct Row {
        const char* name;
        bool loop;
        float minSeconds, maxSeconds;
    };
    const Row rows[] = {
        {VehicleSounds::Engine0, true, 0.5f, 3.0f},    {VehicleSounds::Engine1, true, 0.5f, 3.0f},
        {VehicleSounds::Engine2, true, 0.5f, 3.0f},    {VehicleSounds::Engine3, true, 0.5f, 3.0f},
        {VehicleSounds::Engine4, true, 0.5f, 3.0f},    {VehicleSounds::Brake, true, 0.5f, 3.0f},
        {VehicleSounds::GearShift, false, 0.1f, 0.6f}, {VehicleSounds::DoorOpen, false, 0.3f, 1.5f},
        {VehicleSounds::DoorClose, false, 0.2f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto clip = VehicleSounds::Make(row.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GE(clip->Length(), row.minSeconds);
        EXPECT_LE(clip->Length(), row.maxSeconds);
        EXPECT_GT(Peak(*clip), 0.3f);
        EXPECT_LE(Peak(*clip), 1.0f);
        const auto d = clip->Data();
        if (row.loop) {
            // The seam jumps no more than neighbouring samples inside the loop do, and the loop
            // is as loud at its end as at its start (no fade that would dip at every turn).
            float steepest = 0, head = 0, tail = 0;
            for (size_t i = 1; i < d.size(); ++i) steepest = std::max(steepest, std::fabs(d[i] - d[i - 1]));
            EXPECT_LE(std::fabs(d.back() - d.front()), steepest);
            const size_t edge = size_t(0.05f * float(clip->Frequency()));
            for (size_t i = 0; i < edge; ++i) {
                head = std::max(head, std::fabs(d[i]));
                tail = std::max(tail, std::fabs(d[d.size() - 1 - i]));
            }
            EXPECT_GT(tail, 0.5f * head);
            EXPECT_GT(head, 0.5f * tail);
        } else {
            float last = 0;
            for (size_t i = d.size() - size_t(0.005f * float(clip->Frequency())); i < d.size(); ++i)
                last = std::max(last, std::fabs(d[i]));
            EXPECT_LT(last, 0.02f);
        }
    }
    engine::LogCapture log;
    EXPECT_EQ(VehicleSounds::Make("Sounds/Vehicles/Horn"), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST(VehicleSounds, EngineStepsRiseFromIdleToHighRevs) {
    const Content::CarSounds& car = Content::GetCarSounds();
    ASSERT_EQ(car.EngineSounds.size(), VehicleSounds::EngineSteps.size());
    float previous = 0;
    for (size_t i = 0; i < car.EngineSounds.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(car.EngineSounds[i], nullptr);
        const float hz = PitchHz(*car.EngineSounds[i]);
        EXPECT_GT(hz, previous * 1.2f);
        previous = hz;
    }
    // An idling four-cylinder fires a few dozen times a second; at high revs well over a hundred.
    EXPECT_GT(PitchHz(*car.EngineSounds.front()), 15.0f);
    EXPECT_LT(PitchHz(*car.EngineSounds.front()), 45.0f);
    EXPECT_GT(previous, 100.0f);
}

TEST(VehicleSounds, EveryCarSharesOneSetOfRegisteredClips) {
    const Content::CarSounds& first = Content::GetCarSounds();
    const Content::CarSounds& again = Content::GetCarSounds();
    EXPECT_EQ(&first, &again);
    for (const auto& clip : {first.GearShiftSound, first.BrakeSound, first.DoorOpen, first.DoorClose})
        EXPECT_NE(clip, nullptr);
    for (const char* name : VehicleSounds::All) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(engine::Resources::Exists(name));
        const auto loaded = engine::AudioClip::Load(name);
        ASSERT_NE(loaded, nullptr);
        EXPECT_GT(Peak(*loaded), 0.3f);
    }
    // Registering again keeps what is there.
    VehicleSounds::Register();
    EXPECT_NE(engine::AudioClip::Load(VehicleSounds::DoorClose), nullptr);
}

}  // namespace
