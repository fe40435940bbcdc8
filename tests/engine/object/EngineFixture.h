/*
 * Gives each engine test a fresh engine, ways to step it by a chosen time, and a shared log of
 * callbacks. Recorder writes to that log, and tests read it whole or through Filter. SetUp and
 * TearDown both clear it, because it outlives the single test.
 */
#pragma once
// A headless engine per test, a shared call log and a recording behaviour.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"

namespace enginetest {

// The static sits in an inline function, so all test files that include this share one log.
inline std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallLog().clear();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true});
    }
    void TearDown() override {
        // The engine goes first, so anything logged while it shuts down is cleared as well.
        engine_.reset();
        CallLog().clear();
    }
    void Frame(double dt = 1.0 / 60.0) { engine_->Step(dt); }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine_->Step(dt);
    }
    engine::Engine& E() { return *engine_; }
    std::unique_ptr<engine::Engine> engine_;
};

// Logs "<tag>.<Callback>" for every callback it receives.
class Recorder : public engine::Behaviour {
public:
    explicit Recorder(std::string tag = "r") : tag(std::move(tag)) {}
    std::string tag;
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Log(const char* what) { CallLog().push_back(tag + "." + what); }
};

// Matches any part of an entry and is case-sensitive: "Update" also finds FixedUpdate and
// LateUpdate, while ".Update" does not.
inline std::vector<std::string> Filter(const std::string& contains) {
    std::vector<std::string> out;
    for (auto& s : CallLog())
        if (s.find(contains) != std::string::npos) out.push_back(s);
    return out;
}

}  // namespace enginetest
