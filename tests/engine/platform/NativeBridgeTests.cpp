#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/NativeBridge.h"

using engine::LogCapture;
using engine::LogType;
using engine::NativeBridge;
using engine::NativeCallbackProxy;

namespace {

class RecordingProxy : public NativeCallbackProxy {
public:
    void OnCall(const std::string& method, const std::vector<std::string>& args) override {
        std::string line = method;
        for (const auto& a : args) line += "|" + a;
        // Takes no lock, so a test that calls from another thread must join it before reading
        // calls.
        calls.push_back(line);
    }
    std::vector<std::string> calls;
};

class NativeBridgeTest : public ::testing::Test {
protected:
    void TearDown() override { NativeBridge::Clear(); }
};

TEST_F(NativeBridgeTest, StandInAnswersForItsClass) {
    NativeBridge::RegisterStandIn("game.platform.Store",
                                  [](const std::string& method, const std::vector<std::string>& args)
                                      -> std::optional<std::string> {
                                      if (method == "GetPrice") return "price of " + args.at(0);
                                      if (method == "Join") return args.empty() ? "" : args[0] + "+" + args[1];
                                      return std::nullopt;
                                  });
    EXPECT_TRUE(NativeBridge::HasNativeClass("game.platform.Store"));
    EXPECT_EQ(NativeBridge::CallStatic("game.platform.Store", "GetPrice", {"coins_100"}), "price of coins_100");
    EXPECT_EQ(NativeBridge::CallStatic("game.platform.Store", "Join", {"a", "b"}), "a+b");
    EXPECT_EQ(NativeBridge::CallStatic("game.platform.Store", "Join"), "");
    EXPECT_EQ(NativeBridge::CallStatic("game.platform.Store", "Unknown"), std::nullopt);

    NativeBridge::UnregisterStandIn("game.platform.Store");
    LogCapture log;
    EXPECT_EQ(NativeBridge::CallStatic("game.platform.Store", "GetPrice", {"x"}), std::nullopt);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType::Warning);
    EXPECT_EQ(log.Entries()[0].message, "no native class game.platform.Store on this platform");
}

TEST_F(NativeBridgeTest, ThrowingStandInIsLoggedNotPropagated) {
    NativeBridge::RegisterStandIn("game.platform.Ads", [](const std::string&, const std::vector<std::string>& args)
                                                           -> std::optional<std::string> { return args.at(3); });
    LogCapture log;
    EXPECT_EQ(NativeBridge::CallStatic("game.platform.Ads", "Show", {}), std::nullopt);
    EXPECT_EQ(log.Count(LogType::Error, "Native call game.platform.Ads.Show failed"), 1);
}

TEST_F(NativeBridgeTest, StandInCallsBackThroughAProxyFromAnotherThread) {
    RecordingProxy proxy;
    NativeBridge::RegisterProxy("PurchaseListener", &proxy);
    EXPECT_EQ(NativeBridge::FindProxy("PurchaseListener"), &proxy);

    // Native stores answer on their own threads; the stand-in does the same.
    NativeBridge::RegisterStandIn("game.platform.Store", [](const std::string& method,
                                                             const std::vector<std::string>& args)
                                                              -> std::optional<std::string> {
        std::thread native([&] { NativeBridge::CallProxy("PurchaseListener", "On" + method + "Done", args); });
        // The lambda holds method and args by reference, so the thread must end before this
        // function returns. The join also makes the proxy's write to calls visible to the test
        // thread, which reads it without a lock.
        native.join();
        return "started";
    });
    EXPECT_EQ(NativeBridge::CallStatic("game.platform.Store", "Buy", {"coins_100", "1"}), "started");
    EXPECT_EQ(proxy.calls, std::vector<std::string>{"OnBuyDone|coins_100|1"});

    // The bridge hands back the very address it was given, and proxy is a local of this test, so
    // it has to be taken out before that object dies.
    NativeBridge::UnregisterProxy("PurchaseListener");
    EXPECT_EQ(NativeBridge::FindProxy("PurchaseListener"), nullptr);
    LogCapture log;
    EXPECT_EQ(NativeBridge::CallStatic("game.platform.Store", "Buy", {"coins_100"}), "started");
    EXPECT_EQ(log.Count(LogType::Warning, "no native callback proxy PurchaseListener"), 1);
    EXPECT_EQ(proxy.calls.size(), 1u);
}

TEST_F(NativeBridgeTest, EmptyRegistrationsAreRefused) {
    RecordingProxy proxy;
    LogCapture log;
    NativeBridge::RegisterStandIn("", [](const std::string&, const std::vector<std::string>&) {
        return std::optional<std::string>("x");
    });
    NativeBridge::RegisterStandIn("game.platform.Null", nullptr);
    NativeBridge::RegisterProxy("", &proxy);
    NativeBridge::RegisterProxy("Nobody", nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 4);
    // Refusal must also mean that nothing was stored: a null function left in the registry would
    // make the class look present and then fail when called.
    EXPECT_FALSE(NativeBridge::HasNativeClass("game.platform.Null"));
    EXPECT_EQ(NativeBridge::FindProxy("Nobody"), nullptr);
}

}  // namespace
