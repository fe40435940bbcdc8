#include <string>
#include <thread>
#include <vector>

#include "game/core/CoreTestFixture.h"
#include "game/platform/ZintuSDK/Android.h"
#include "game/platform/ZintuSDK/CommandText.h"
#include "game/platform/ZintuSDK/DesktopSdkStandIn.h"
#include "game/platform/ZintuSDK/Other.h"
#include "game/platform/ZintuSDK/SDK.h"

using namespace engine;
using namespace Game::ZintuSDK;

namespace {

class BridgeModule : public coretest::CoreTest {
protected:
    // Both actions write into one log, tagged by kind, so a comparison shows the order and that
    // nothing extra arrived. They capture this, so the struct must stay where it was made and
    // outlive any pending answer.
    struct Answers {
        std::vector<std::string> log;
        SdkCallBack callBack{[this](const std::string& t) { log.push_back("suc:" + t); },
                             [this](const std::string& t) { log.push_back("fail:" + t); }};
    };
};

TEST_F(BridgeModule, CommandTextsAreCompactWithEscapedData) {
    struct Case {
        int32_t cmd;
        std::optional<std::string> data;
        const char* text;
    };
    // Missing data gives a bare null, empty data a quoted empty text. Hex escapes are upper-case
    // and cover 0x7F but not the tilde after it. U+1F600 needs two units: less 0x10000 it is
    // 0xF600, which splits into D83D and DE00. Broken UTF-8 gives one FFFD per bad byte, so E2 82
    // gives two, while the bracket after C3 is kept.
    const Case cases[] = {
        {1030, std::nullopt, R"({"cmd":1030,"data":null})"},
        {2002, "20", R"({"cmd":2002,"data":"20"})"},
        {10001, "", R"({"cmd":10001,"data":""})"},
        {10100, "say \"hi\" \\ bye", R"({"cmd":10100,"data":"say \"hi\" \\ bye"})"},
        {10102, "a\nb\rc\td\be\ff", R"({"cmd":10102,"data":"a\nb\rc\td\be\ff"})"},
        {10100, "任务一", R"({"cmd":10100,"data":"\u4EFB\u52A1\u4E00"})"},
        {10101, "x\x01\x7f~", R"({"cmd":10101,"data":"x\u0001\u007F~"})"},
        {10101, "\xF0\x9F\x98\x80", R"({"cmd":10101,"data":"\uD83D\uDE00"})"},
        {10101, "bad\xC3(\xFF", R"({"cmd":10101,"data":"bad\uFFFD(\uFFFD"})"},
        {-5, "\xE2\x82", R"({"cmd":-5,"data":"\uFFFD\uFFFD"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandText::Build(c.cmd, c.data), c.text);
}

TEST_F(BridgeModule, ADebugTypeSetFirstPicksTheImmediateBackEndEvenWithTheNativeClassThere) {
    DesktopSdkStandIn native;
    SDK& sdk = SDK::Instance();
    sdk.SetDebug(SDK::Type::suc);
    Answers a;
    LogCapture log;
    sdk.NxlToSdk(1004, std::nullopt, &a.callBack, "param");
    EXPECT_NE(dynamic_cast<Other*>(sdk.isdk()), nullptr);
    EXPECT_EQ(a.log, std::vector<std::string>{"suc:param"});
    EXPECT_EQ(log.Count(LogType::Warning, "call method=NxlToSdk,cmd=1004,data="), 1);
    EXPECT_TRUE(native.Calls().empty());

    // Later the type only changes how it answers.
    sdk.SetDebug(SDK::Type::fail);
    sdk.NxlToSdk(1005, std::string("x"), &a.callBack, "p2");
    sdk.SetDebug(SDK::Type::none);
    sdk.NxlToSdk(1005, std::nullopt, &a.callBack, "p3");
    sdk.Init(&a.callBack, "p4");
    // Only the fail call adds an entry: under type none neither p3 nor Init's p4 is answered,
    // though Init still logs its warning.
    EXPECT_EQ(a.log, (std::vector<std::string>{"suc:param", "fail:p2"}));
    EXPECT_EQ(log.Count(LogType::Warning, "call method=NxlToSdk,cmd=1005,data=x"), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "call method=Init"), 1);
    EXPECT_NE(dynamic_cast<Other*>(sdk.isdk()), nullptr);
}

TEST_F(BridgeModule, WithoutASuccessActionTheImmediateBackEndAnswersNothing) {
    SDK::Instance().SetDebug(SDK::Type::fail);
    int calls = 0;
    // The type is fail and a fail action is there, yet the count stays 0: the missing success
    // action silences both. The second call below passes no callback at all.
    SdkCallBack onlyFail(nullptr, [&](const std::string&) { ++calls; });
    SDK::Instance().NxlToSdk(1001, std::nullopt, &onlyFail, "");
    SDK::Instance().NxlToSdk(1001, std::nullopt, nullptr, "");
    EXPECT_EQ(calls, 0);
}

TEST_F(BridgeModule, WithoutNativeClassOrDebugTypeADesktopGetsTheSilentImmediateBackEnd) {
    Answers a;
    SDK::Instance().NxlToSdk(1030, std::nullopt, &a.callBack, "");
    EXPECT_NE(dynamic_cast<Other*>(SDK::Instance().isdk()), nullptr);
    EXPECT_TRUE(a.log.empty());
}

TEST_F(BridgeModule, TheNativeBackEndSendsCommandTextsAndProxies) {
    // Has to exist before Init, the first call; with no native class the immediate back end would
    // be picked instead.
    DesktopSdkStandIn native;
    native.SetReviewAnswer("check");
    SDK& sdk = SDK::Instance();
    Answers a;
    sdk.Init(nullptr, "");
    sdk.NxlToSdk(1030, std::nullopt, &a.callBack, "ignored");
    sdk.NxlToSdk(1033, std::nullopt, nullptr, "");
    sdk.NxlToSdk(10100, std::string("任务"), nullptr, "");
    ASSERT_NE(dynamic_cast<Android*>(sdk.isdk()), nullptr);

    const auto calls = native.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "init");
    EXPECT_EQ(calls[0].proxy, "");  // one null argument
    EXPECT_EQ(calls[1].commandText, R"({"cmd":1030,"data":null})");
    EXPECT_FALSE(calls[1].proxy.empty());
    EXPECT_EQ(calls[2].commandText, R"({"cmd":1033,"data":null})");
    EXPECT_EQ(calls[2].proxy, "");
    EXPECT_EQ(calls[3].commandText, R"({"cmd":10100,"data":"\u4EFB\u52A1"})");
    // The review query was answered through its proxy; defaultActionParam is not used.
    EXPECT_EQ(a.log, std::vector<std::string>{"suc:check"});
}

TEST_F(BridgeModule, ANativeProxyAnswersOnceWhateverTheSdkDoes) {
    DesktopSdkStandIn native;
    // Hold leaves the video command unanswered, so its proxy stays in the held list for the test
    // to answer by hand.
    native.SetVideoAnswer(DesktopSdkStandIn::Answer::Hold);
    Answers a;
    SDK::Instance().NxlToSdk(1004, std::nullopt, &a.callBack, "");
    const auto held = native.HeldProxies();
    ASSERT_EQ(held.size(), 1u);
    std::thread sdkThread([&] {
        NativeBridge::CallProxy(held[0], "onFail", {"no fill"});
        NativeBridge::CallProxy(held[0], "onSuccess", {"late"});
    });
    // Joined before the log is read, as the actions write to it from that thread without a lock.
    sdkThread.join();
    // The module calls the actions on the SDK's thread, once.
    EXPECT_EQ(a.log, std::vector<std::string>{"fail:no fill"});
    EXPECT_EQ(NativeBridge::FindProxy(held[0]), nullptr);
}

}  // namespace
