/*
 * Drives the SDK manager against a desktop implementation of the native SDK and checks both
 * directions: the JSON commands that go out, and the answers that come back through named proxies
 * and end in a success or fail handler. Tests that need the real command path build the manager
 * with debug off, after the native object exists. The others take the shared instance, which
 * starts in debug mode. Play time, sent tracking points and the rating count live in PlayerPrefs,
 * so several tests read or preset those keys. The clock tests set the device time before the
 * manager starts, because it is read at that moment.
 */
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/core/CoreTestFixture.h"
#include "game/platform/ADSCheck.h"
#include "game/platform/BannerTag.h"
#include "game/platform/SDKManager.h"
#include "game/platform/ZintuSDK/DesktopSdkStandIn.h"

using namespace engine;
using Game::GlobalComponent::ADSCheck;
using Game::GlobalComponent::BannerTag;
using Game::GlobalComponent::ItemGainType;
using Game::GlobalComponent::SDKManager;
using Game::ZintuSDK::DesktopSdkStandIn;
using SDKCmd = SDKManager::SDKCmd;
using SDKPOINT_TYPE = SDKManager::SDKPOINT_TYPE;

namespace {

class SDKManagerTest : public coretest::CoreTest {
protected:
    // A manager set up on its object before it starts, as one placed in a scene.
    SDKManager* MakeManager(bool debug, bool ads = true, bool banner = true) {
        // The object stays inactive while the component is added, so the manager doesn't start
        // before the three switches are set. SetActive(true) then starts it with these values;
        // setting them on an active object would come after the start-up calls.
        GameObject* go = GameObject::Create("SDKManager");
        go->SetActive(false);
        auto* m = go->AddComponent<SDKManager>();
        m->DebugSDK = debug;
        m->ShowADS = ads;
        m->ShowBanner = banner;
        go->SetActive(true);
        return m;
    }
    // Command texts sent after the manager's own start-up calls.
    std::vector<std::string> Sent(const DesktopSdkStandIn& native) const {
        // Keeps the order of the calls and drops cmd 1030, so a test can compare the whole list
        // with just the commands it caused itself.
        std::vector<std::string> out;
        for (const auto& c : native.Calls())
            if (c.method == "nxlToSdk" && c.cmd != 1030) out.push_back(c.commandText);
        return out;
    }
    // Records which handler ran and with what text, for example "paid:ok" or "failed:skipped".
    // Both handlers capture this object by address, so an Offer has to outlive every request that
    // was given its handlers.
    struct Offer {
        std::vector<std::string> log;
        SDKManager::Action suc() {
            return [this](const std::string& t) { log.push_back("paid:" + t); };
        }
        SDKManager::Action fail() {
            return [this](const std::string& t) { log.push_back("failed:" + t); };
        }
    };
};

TEST_F(SDKManagerTest, TheManagerIsMadeOnFirstUseAndKeptAcrossScenes) {
    SDKManager& m = SDKManager::Instance();
    EXPECT_EQ(m.GetGameObject()->Name(), "SDKManager");
    // Living in the persistent scene is what keeps the manager when another scene is loaded.
    EXPECT_EQ(m.GetGameObject()->GetScene(), E().PersistentScene());
    EXPECT_EQ(&SDKManager::Instance(), &m);
    // A manager made on demand has debug on and adverts off, unlike the ones from MakeManager,
    // which turns adverts on by default.
    EXPECT_TRUE(m.DebugSDK);
    EXPECT_FALSE(m.ShowADS);
    // Debug mode: the review query was answered at once with success and an empty text.
    EXPECT_TRUE(m.UseSDKExamineVersion);
    EXPECT_FALSE(m.ToExamineVersion);
}

TEST_F(SDKManagerTest, InDebugModeAVideoPaysAtOnceAndSendsNothing) {
    SDKManager& m = SDKManager::Instance();
    Offer o;
    LogCapture log;
    // The handler runs before WatchBillboard returns, with an empty text, so no frame is needed
    // between the call and the check.
    m.WatchBillboard(o.suc(), SDKCmd::TRY_ITEM, o.fail());
    EXPECT_EQ(o.log, std::vector<std::string>{"paid:"});
    EXPECT_EQ(log.Count(LogType::Warning, "call method=NxlToSdk"), 0);
    // The success handler is null and the fail handler must not run, so the log of the offer stays
    // at its one entry.
    m.WatchBillboard(nullptr, SDKCmd::FREE_GEM, o.fail());  // no handlers is fine
    EXPECT_EQ(o.log.size(), 1u);
}

TEST_F(SDKManagerTest, TheReviewStateComesFromTheSdkAnswer) {
    struct Case {
        const char* answer;
        bool before, after;
    };
    // "check" switches the review state on and "formal" switches it off. Any other answer keeps
    // the earlier value, which is why "other" is tried from both true and false.
    const Case cases[] = {{"check", false, true}, {"formal", true, false}, {"other", true, true}, {"other", false, false}};
    for (const Case& c : cases) {
        DesktopSdkStandIn native;
        native.SetReviewAnswer(c.answer);
        Game::ZintuSDK::SDK::ResetInstance();
        LogCapture log;
        GameObject* go = GameObject::Create("SDKManager");
        go->SetActive(false);
        auto* m = go->AddComponent<SDKManager>();
        m->DebugSDK = false;
        // The starting value has to be set while the object is inactive, because the answer is
        // applied as soon as the manager starts.
        m->ToExamineVersion = c.before;
        go->SetActive(true);
        EXPECT_TRUE(m->UseSDKExamineVersion) << c.answer;
        EXPECT_EQ(m->ToExamineVersion, c.after) << c.answer;
        EXPECT_EQ(log.Count(LogType::Info, std::string("ExamineSucess  -- > ") + c.answer), 1);
        // Destruction takes a frame to finish. Without it the next round's manager would meet the
        // old one and be treated as a second copy, which removes itself.
        Destroy(go);
        Frame();
    }
}

TEST_F(SDKManagerTest, EachVideoRequestAnswersOnceAndOnlyForItself) {
    DesktopSdkStandIn native;
    // Held answers wait until the test releases them by proxy name, so the test decides the order
    // in which they arrive.
    native.SetVideoAnswer(DesktopSdkStandIn::Answer::Hold);
    SDKManager* m = MakeManager(false);
    Offer first, second;
    m->WatchBillboard(first.suc(), SDKCmd::FREE_GEM, first.fail());
    // Asking again before the first answer replaces the first request. Both commands have still
    // gone out, so two proxies are waiting.
    m->WatchBillboard(second.suc(), SDKCmd::HP_RECOVERY, second.fail());
    EXPECT_EQ(Sent(native), (std::vector<std::string>{R"({"cmd":1005,"data":null})", R"({"cmd":1024,"data":null})"}));
    const auto held = native.HeldProxies();
    ASSERT_EQ(held.size(), 2u);

    // The late answer of the replaced request pays neither offer.
    EXPECT_TRUE(native.Release(held[0], true, "late"));
    EXPECT_TRUE(first.log.empty());
    EXPECT_TRUE(second.log.empty());
    // The current request pays once; repeated answers pay nothing more.
    EXPECT_TRUE(native.Release(held[1], true, "ok"));
    // The proxy is called directly here because its held answer has already been used by Release.
    // This plays an SDK that reports the same video twice.
    NativeBridge::CallProxy(held[1], "onSuccess", {"again"});
    NativeBridge::CallProxy(held[1], "onFail", {"again"});
    EXPECT_EQ(second.log, std::vector<std::string>{"paid:ok"});

    // A later request is not paid by an earlier one's answer either.
    Offer third;
    m->WatchBillboard(third.suc(), SDKCmd::TURN_TABLE, third.fail());
    NativeBridge::CallProxy(held[1], "onSuccess", {"stale"});
    EXPECT_TRUE(third.log.empty());
    // Both earlier answers were released, so the one proxy still held belongs to the third
    // request.
    ASSERT_EQ(native.HeldProxies().size(), 1u);
    native.Release(native.HeldProxies()[0], false, "skipped");
    EXPECT_EQ(third.log, std::vector<std::string>{"failed:skipped"});
}

TEST_F(SDKManagerTest, AnAnswerFromAnotherThreadIsHandledOnTheMainThread) {
    DesktopSdkStandIn native;
    native.SetVideoAnswer(DesktopSdkStandIn::Answer::Hold);
    SDKManager* m = MakeManager(false);
    const std::thread::id mainId = std::this_thread::get_id();
    std::optional<std::thread::id> paidOn;
    m->WatchBillboard([&](const std::string&) { paidOn = std::this_thread::get_id(); }, SDKCmd::BillboardRessurect,
                      nullptr);
    const std::string proxy = native.HeldProxies().at(0);
    // The join makes sure that the answer was fully delivered before the check. The handler still
    // hasn't run, since it waits for the next frame on the main thread.
    std::thread sdkThread([&] { native.Release(proxy, true, ""); });
    sdkThread.join();
    EXPECT_FALSE(paidOn.has_value());
    Frame();
    ASSERT_TRUE(paidOn.has_value());
    EXPECT_EQ(*paidOn, mainId);
}

TEST_F(SDKManagerTest, AnImmediateNativeAnswerPaysAtOnce) {
    DesktopSdkStandIn native;
    // With a fixed answer the native side replies during the request itself, so the fail handler
    // has to be in place before the command is sent.
    native.SetVideoAnswer(DesktopSdkStandIn::Answer::Failure, "no fill");
    SDKManager* m = MakeManager(false);
    Offer o;
    m->WatchBillboard(o.suc(), SDKCmd::OFF_LINE, o.fail());
    EXPECT_EQ(o.log, std::vector<std::string>{"failed:no fill"});
}

TEST_F(SDKManagerTest, TrackingPointsGoOutOncePerInstallationExceptQuestPoints) {
    DesktopSdkStandIn native;
    SDKManager* m = MakeManager(false);
    // START_GAME is sent once although it is recorded twice, while QUEST_START goes out both
    // times. One leading '#' is cut from the text and later ones stay, so "#Big#Job" is sent as
    // "Big#Job".
    m->RecoredPoint(SDKPOINT_TYPE::START_GAME, "");
    m->RecoredPoint(SDKPOINT_TYPE::START_GAME, "");
    m->RecoredPoint(SDKPOINT_TYPE::QUEST_START, "#Big#Job");
    m->RecoredPoint(SDKPOINT_TYPE::QUEST_START, "#Big#Job");
    m->RecoredPoint(SDKPOINT_TYPE::TASKNODE_END, "plain");
    EXPECT_EQ(Sent(native), (std::vector<std::string>{
                                R"({"cmd":10001,"data":""})",
                                R"({"cmd":10100,"data":"Big#Job"})",
                                R"({"cmd":10100,"data":"Big#Job"})",
                                R"({"cmd":10103,"data":"plain"})",
                            }));
    // The key is a fixed prefix followed by the name of the point. A value of 1 marks the point as
    // sent, so renaming a point would make it go out again on an existing installation.
    EXPECT_EQ(PlayerPrefs::GetInt("QOR_SDK_RECORED_KEY_V1START_GAME"), 1);

    // With adverts off neither kind of point is sent, and no key is written either, so a point
    // isn't marked as sent when it wasn't.
    m->ShowADS = false;
    m->RecoredPoint(SDKPOINT_TYPE::NEW_GAME, "");
    m->RecoredPoint(SDKPOINT_TYPE::QUEST_END, "x");
    EXPECT_EQ(Sent(native).size(), 4u);
    EXPECT_FALSE(PlayerPrefs::HasKey("QOR_SDK_RECORED_KEY_V1NEW_GAME"));
}

TEST_F(SDKManagerTest, ItemGainReports) {
    DesktopSdkStandIn native;
    SDKManager* m = MakeManager(false);
    struct Case {
        ItemGainType type;
        int32_t id, count;
        const char* sent;  // nullptr: nothing
    };
    // What is reported depends on the id: id 1 sends the count (5 from a task gives "5"), while
    // item 1001 from the shop sends its id. The same item from a task sends nothing, and neither
    // does an unknown source.
    const Case cases[] = {
        {ItemGainType::Unknow, 1, 5, nullptr},
        {ItemGainType::Task, 1, 5, R"({"cmd":2007,"data":"5"})"},
        {ItemGainType::Task, 1001, 1, nullptr},
        {ItemGainType::Shop, 1001, 1, R"({"cmd":2001,"data":"1001"})"},
        {ItemGainType::DailyBonuses, 1, 20, R"({"cmd":2002,"data":"20"})"},
    };
    for (const Case& c : cases) {
        // The native object collects calls over all cases, so each case is judged by how much the
        // list grew.
        const size_t before = Sent(native).size();
        m->RecordItemGain(c.type, c.id, c.count);
        const auto sent = Sent(native);
        if (!c.sent) {
            EXPECT_EQ(sent.size(), before);
        } else {
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back(), c.sent);
        }
    }
}

TEST_F(SDKManagerTest, BannersFollowTheirScreensOnlyWhileBannersAreOn) {
    DesktopSdkStandIn native;
    SDKManager* m = MakeManager(false, true, false);
    GameObject* screen = GameObject::Create("Shop");
    screen->AddComponent<BannerTag>();
    GameObject* view = GameObject::Create("Game");
    view->AddComponent<BannerTag>()->useEnterGame = true;
    screen->SetActive(false);
    // So far two tags were created and one was hidden, all with banners off, so nothing may have
    // been sent.
    EXPECT_TRUE(Sent(native).empty());

    // The switch is read when a screen changes, so turning it on affects the tags that already
    // exist. A plain tag sends 1033 when shown and 1035 when hidden; with useEnterGame it is 1036
    // when hidden and 1037 when shown.
    m->ShowBanner = true;
    screen->SetActive(true);
    screen->SetActive(false);
    view->SetActive(false);
    view->SetActive(true);
    EXPECT_EQ(Sent(native), (std::vector<std::string>{
                                R"({"cmd":1033,"data":null})",
                                R"({"cmd":1035,"data":null})",
                                R"({"cmd":1036,"data":null})",
                                R"({"cmd":1037,"data":null})",
                            }));
    // Banner commands expect no answer and so carry no proxy name. Only the start-up command 1030
    // may have one.
    for (const auto& c : native.Calls()) EXPECT_TRUE(c.cmd == 1030 || c.proxy.empty());
}

TEST_F(SDKManagerTest, TheRatingPromptWaitsForPlayTimeAndStopsAfterFourAcceptances) {
    DesktopSdkStandIn native;
    SDKManager* m = MakeManager(false);
    std::vector<std::function<void()>> offers;
    std::string text;
    // Takes the place of the dialog: it keeps the text and the accept handler, so the test can
    // leave an offer unanswered or accept it later.
    SDKManager::SetDisplayOffer([&](const std::string& message, std::function<void()> yes) {
        text = message;
        offers.push_back(std::move(yes));
    });
    // The limit is 600 seconds of play time and is inclusive: 599 gives no offer, 600 does.
    m->GameLongTime = 599;
    m->OpenComment();
    EXPECT_TRUE(offers.empty());
    m->GameLongTime = 600;
    m->OpenComment();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(text, "觉得不错的话快来评价吧，\n您的支持是我们前进的动力!");
    m->OpenComment();  // declined: never counted
    EXPECT_EQ(PlayerPrefs::GetInt("OPEN_COMMENT_COUNT_KEY_QOR_V1"), 0);
    // The count goes up when an offer is accepted, not when it is shown. Four of the six rounds
    // are accepted; in the last two the count is 4 and no offer appears, so offers stays empty.
    for (int i = 0; i < 6; ++i) {
        offers.clear();
        m->OpenComment();
        if (!offers.empty()) offers.front()();
    }
    EXPECT_EQ(PlayerPrefs::GetInt("OPEN_COMMENT_COUNT_KEY_QOR_V1"), 4);
    int rated = 0;
    // Each acceptance also sends one 1021 command, so the number sent has to match the stored
    // count.
    for (const auto& s : Sent(native)) rated += s == R"({"cmd":1021,"data":null})";
    EXPECT_EQ(rated, 4);
}

TEST_F(SDKManagerTest, TheExitNoticeGoesWithoutCallback) {
    DesktopSdkStandIn native;
    SDKManager* m = MakeManager(false);
    LogCapture log;
    // The notice is the last command and has no proxy, so there is no answer to wait for and the
    // quit request is already set when the call returns.
    m->NotifySDKExit();
    EXPECT_EQ(log.Count(LogType::Info, "NotifySDKExit cmd - 1031"), 1);
    const auto calls = native.Calls();
    EXPECT_EQ(calls.back().commandText, R"({"cmd":1031,"data":null})");
    EXPECT_EQ(calls.back().proxy, "");
    // Nothing on a desktop answers the notice, so the game ends its own run.
    EXPECT_TRUE(engine::Platform::QuitRequested());
}

TEST_F(SDKManagerTest, TheClockIsRightFromTheManagersStartAndRunsInRealTime) {
    DeviceClock::SetForTest(1'700'000'000.75, 8 * 3600);
    SDKManager& m = SDKManager::Instance();
    // The start value is the whole seconds of the device time, without the 8-hour offset. The
    // fraction of 0.75 isn't carried over: three frames of 0.25 s stay on the same second, and the
    // fourth completes it.
    EXPECT_TRUE(m.beginLocalTick);
    EXPECT_EQ(m.CurTime(), 1'700'000'000u);
    Frames(3, 0.25);
    EXPECT_EQ(m.CurTime(), 1'700'000'000u);
    Frame(0.25);
    EXPECT_EQ(m.CurTime(), 1'700'000'001u);
    // Paused: real time still passes.
    Time::SetTimeScale(0);
    // Eight frames of 0.25 s are 2 s of real time, so the clock goes from 1 to 3 although the time
    // scale is zero.
    Frames(8, 0.25);
    EXPECT_EQ(m.CurTime(), 1'700'000'003u);
    Time::SetTimeScale(1);
    // Two frames a second, then sixty.
    Frames(4, 0.5);
    EXPECT_EQ(m.CurTime(), 1'700'000'005u);
    Frames(600);
    // 600 frames at the default step are about 10 s. The margin of one second allows for a whole
    // second being completed just before or after the last frame.
    EXPECT_NEAR(double(m.CurTime() - 1'700'000'005u), 10.0, 1.0);
    // No play time was stored, so it began at zero and has grown by the same seconds as the clock.
    EXPECT_EQ(m.GameLongTime, m.CurTime() - 1'700'000'000u);
}

TEST_F(SDKManagerTest, TheDeviceErrorTimeLeavesTheClockStopped) {
    // 2011-01-01 00:00:00 local at UTC+0.
    DeviceClock::SetForTest(1'293'840'000.0, 0);
    LogCapture log;
    // This exact local time counts as a failed read, which is why the offset above is zero. The
    // manager warns, never starts ticking, and CurTime stays 0 however many frames pass.
    SDKManager& m = SDKManager::Instance();
    EXPECT_EQ(log.Count(LogType::Warning, "Get Server Time Faild!"), 1);
    EXPECT_FALSE(m.beginLocalTick);
    Frames(120);
    EXPECT_EQ(m.CurTime(), 0u);
}

TEST_F(SDKManagerTest, PlayTimeIsReadAtStartAndWrittenByTheLiveManagerOnly) {
    PlayerPrefs::SetString("GAME_RUN_TIME_KEY_QOR_V1", "42");
    SDKManager& m = SDKManager::Instance();
    EXPECT_EQ(m.GameLongTime, 42u);
    Frames(8, 0.25);
    // A second copy (placed in a newly loaded scene) goes at once and writes nothing.
    GameObject::Create("Copy")->AddComponent<SDKManager>();
    Frame();
    // The live manager already counts 44 by now, so the stored "42" shows that neither the ticking
    // nor the removal of the copy writes the key.
    EXPECT_EQ(PlayerPrefs::GetString("GAME_RUN_TIME_KEY_QOR_V1"), "42");
    // Play time is written when the live manager is destroyed: 42 read at the start plus 8 frames
    // of 0.25 s gives 44.
    Destroy(m.GetGameObject());
    Frame();
    EXPECT_EQ(PlayerPrefs::GetString("GAME_RUN_TIME_KEY_QOR_V1"), "44");
}

TEST_F(SDKManagerTest, AnUnreadablePlayTimeStartsFromZero) {
    PlayerPrefs::SetString("GAME_RUN_TIME_KEY_QOR_V1", "12abc");
    LogCapture log;
    // Text with trailing letters is refused as a whole. It isn't read as 12 up to the first
    // letter.
    EXPECT_EQ(SDKManager::Instance().GameLongTime, 0u);
    EXPECT_EQ(log.Count(LogType::Warning, "unreadable play time"), 1);
}

TEST_F(SDKManagerTest, AdvertButtonsHideWhileAdvertsAreOff) {
    // The manager has to exist first, with its adverts off, because the button is hidden as soon
    // as the component is added.
    SDKManager::Instance();
    GameObject* button = GameObject::Create("FreeGems");
    button->AddComponent<ADSCheck>();
    EXPECT_FALSE(button->ActiveSelf());
    // Turning adverts on doesn't show the button by itself. It has to be activated again, and this
    // time the check leaves it active.
    SDKManager::Instance().ShowADS = true;
    button->SetActive(true);
    EXPECT_TRUE(button->ActiveSelf());
}

TEST_F(SDKManagerTest, NumbersFromText) {
    struct Case {
        const char* text;
        bool full;
        int32_t value;
    };
    // With full set, the whole text must be one number; outer spaces and a sign are allowed, and
    // anything else gives 0. Otherwise the first run of digits counts, with a minus directly
    // before it, so "x-15y3" gives -15 and "a--3" gives -3. Values beyond 32 bits give 0 in both
    // modes.
    const Case cases[] = {
        {"", true, 0},           {"  42 ", true, 42},      {"-7", true, -7},        {"+8", true, 8},
        {"4 2", true, 0},        {"abc", true, 0},         {"99999999999", true, 0}, {"hrs = 12", false, 12},
        {"x-15y3", false, -15},  {"no digits", false, 0}, {"a--3", false, -3},     {"9999999999", false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SDKManager::GetInt(c.text, c.full), c.value) << c.text;
    // The argument is seconds since the start of 1970: 86,400 is one day and 3,661 is 1 h 1 min 1
    // s, which gives 2 January, 01:01:01.
    const DateTime t = SDKManager::dtVal2Bcd(86'400 + 3661);
    EXPECT_EQ(t.year, 1970);
    EXPECT_EQ(t.day, 2);
    EXPECT_EQ(t.hour, 1);
    EXPECT_EQ(t.second, 1);
}

}  // namespace
