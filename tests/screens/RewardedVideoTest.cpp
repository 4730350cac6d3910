// Rewarded video through our own provider: ids from the settings, automatic loading, the video popup's
// countdown, events on the provider's thread, one reward per show, and the tower's ten rune coins.
#include "TowerFixture.h"

#include "core/MainThreadDispatcher.h"
#include "game/ADManager.h"
#include "game/AdvertisingSettings.h"
#include "game/AdVideoPopupUIView.h"
#include "game/LocalAdvertisingSdk.h"
#include "ui/WarnPopupUIView.h"

#include <chrono>
#include <thread>

// Plays videos with the provider's outcomes set per test and checks callbacks, log lines and the
// credited coins. A placement loads first, showAd then opens the popup, game frames run its
// countdown, and the provider's events reach the main thread when frames run. Hence the usual
// order of calls: WaitReady before a show, Wait to pass the video's end, and Settle before
// counting what arrived. The tests at the end cover where the ids are read from.
class RewardedVideoTest : public TowerTest {
protected:
    RewardedVideoTest() {
        ad_ = ADManager::Instance();
        sdk_ = dynamic_cast<LocalAdvertisingSdk*>(&ad_->Sdk());
        // Loading and retrying are cut to a hundredth of a second to keep the waits short. The
        // video lasts 5 s, which the tests outlast with Wait(5.1).
        sdk_->outcomes().loadSeconds = 0.01f;
        sdk_->outcomes().retrySeconds = 0.01f;
        sdk_->outcomes().videoSeconds = 5.0f;
    }
    // Frames until the provider's thread has delivered what it raised and the dispatcher ran it.
    void Settle() {
        // Fifty sleeps of 2 ms give the provider's thread at least 100 ms of real time, which game
        // frames alone would not. Flush comes before the frame, so events it hands over can be run
        // in that same frame.
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            sdk_->Flush();
            Frames(1);
        }
    }
    // Polls for about a second at least (500 times 2 ms) and then asks once more, so the result is
    // the state at the end whether the loop stopped early or ran out.
    bool WaitReady() {
        for (int i = 0; i < 500 && !sdk_->IsAutoLoadReady(ad_->mPlacementId_rewardvideo_all); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frames(1);
        }
        return sdk_->IsAutoLoadReady(ad_->mPlacementId_rewardvideo_all);
    }
    // Log lines that contain `part` (the JSON after an event's prefix varies per show).
    int Seen(const std::string& part) const {
        int n = 0;
        // The comparison is added as 0 or 1, so a line containing the text twice still counts
        // once.
        for (const auto& line : log_.Lines()) n += line.text.find(part) != std::string::npos;
        return n;
    }
    // Null when there is no video popup, which the tests use to tell open from closed.
    AdVideoPopupUIView* Video() { return E().FindFirst<AdVideoPopupUIView>(); }

    ADManager* ad_ = nullptr;
    LocalAdvertisingSdk* sdk_ = nullptr;
};

TEST_F(RewardedVideoTest, IdsComeFromTheSettingsAndThePlacementLoadsByItself) {
    Frames(1);  // the manager starts
    EXPECT_TRUE(LocalAdvertisingSdk::IsHexId(ad_->appID, 14));
    EXPECT_TRUE(LocalAdvertisingSdk::IsHexId(ad_->appKey, 32));
    EXPECT_TRUE(LocalAdvertisingSdk::IsHexId(ad_->mPlacementId_rewardvideo_all, 14));
    ASSERT_TRUE(WaitReady());
    Settle();
    EXPECT_TRUE(log_.Contains("Developer callback onAdLoad :" + ad_->mPlacementId_rewardvideo_all));
    // The app key must not appear in the info lines, although the manager has it and logs its
    // events there.
    for (const auto& line : log_.Texts(engine::LogLevel::Info)) EXPECT_EQ(line.find(ad_->appKey), std::string::npos);
}

TEST_F(RewardedVideoTest, MalformedIdsInitialiseNothing) {
    // A provider of its own, so the manager's one keeps its state.
    LocalAdvertisingSdk sdk;
    sdk.outcomes().loadSeconds = 0.0f;
    sdk.AddAutoLoadPlacements({"228dcb65f6bc58"});
    // The placement is well formed and added before Init, which leaves the app id as the reason
    // nothing loads.
    sdk.Init("not-an-id", "73939b492cbc5f8bcb5536aabc575e8c");
    // Loading takes 0 s here, so 20 ms is enough for a load begun by mistake to show up as ready.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sdk.Flush();
    EXPECT_FALSE(sdk.IsAutoLoadReady("228dcb65f6bc58"));
    EXPECT_TRUE(log_.Contains("广告 SDK 初始化失败：应用 ID 或应用密钥格式不正确"));
}

TEST_F(RewardedVideoTest, NoReadyVideoShowsNothingAndRunsNothing) {
    // Set before the first frame, because the manager starts in that frame and the first load must
    // already fail.
    sdk_->outcomes().loadFails = true;
    Frames(1);
    Settle();
    EXPECT_TRUE(Seen("--erg.errorCode:2001--msg:no ad to fill the placement"));
    bool ran = false;
    // Clears the lines from loading, so the count below covers what showAd caused.
    log_.Clear();
    ad_->showAd([&] { ran = true; });
    Settle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(Video(), nullptr);
    EXPECT_EQ(Seen("Developer onAdVideoStart"), 0);
}

TEST_F(RewardedVideoTest, AWatchedVideoRewardsOnceOnTheMainThreadAndClosesOnlyAtItsEnd) {
    Frames(1);
    ASSERT_TRUE(WaitReady());
    int rewards = 0;
    std::thread::id rewardThread;
    ad_->showAd([&] {
        ++rewards;
        // Recorded inside the callback and compared later with the thread running the test, which
        // is the one that runs the frames.
        rewardThread = std::this_thread::get_id();
    });
    AdVideoPopupUIView* video = Video();
    ASSERT_NE(video, nullptr);
    Settle();
    EXPECT_TRUE(Seen("Developer onAdVideoStart------->"));
    EXPECT_TRUE(Seen("\"scenario\":\"1\""));
    engine::LayoutGroup::ForceRebuild(video->Owner());
    // The press lands on the button, yet the popup has to stay until the countdown is over.
    ASSERT_TRUE(Press(video->close));
    EXPECT_NE(Video(), nullptr) << "no closing before the end";
    EXPECT_EQ(rewards, 0);
    Wait(5.1);
    Settle();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(rewardThread, std::this_thread::get_id());
    EXPECT_TRUE(Seen("Developer onAdVideoEnd------->"));
    EXPECT_TRUE(Seen("Developer onReward------->"));

    ASSERT_TRUE(Press(video->close));
    Frames(1);
    EXPECT_EQ(Video(), nullptr);
    Settle();
    EXPECT_TRUE(Seen("Developer onAdVideoClosed------->"));
    EXPECT_TRUE(WaitReady()) << "the next video loads by itself";
}

TEST_F(RewardedVideoTest, SecondAndLateRewardEventsRunNothing) {
    Frames(1);
    ASSERT_TRUE(WaitReady());
    int first = 0, second = 0;
    sdk_->outcomes().rewardEvents = 2;  // a faulty SDK reports the reward twice
    ad_->showAd([&] { ++first; });
    Wait(5.1);
    Settle();
    EXPECT_EQ(first, 1);
    // Both events are logged, yet the callback ran once: the limit applies to the callback, not to
    // the events.
    EXPECT_EQ(Seen("Developer onReward------->"), 2);
    ASSERT_TRUE(Press(Video()->close));
    Settle();

    sdk_->outcomes().rewardEvents = 1;
    sdk_->outcomes().rewardAfterClose = true;  // the reward arrives after the video closed
    ASSERT_TRUE(WaitReady());
    ad_->showAd([&] { ++second; });
    Wait(5.1);
    ASSERT_TRUE(Press(Video()->close));
    Settle();
    // The log was not cleared between the shows, so the total is 2 + 1 = 3.
    EXPECT_EQ(Seen("Developer onReward------->"), 3);
    // Closing ends the claim to a reward: the late event reaches the log but runs neither this
    // callback nor the earlier one.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(first, 1);
}

TEST_F(RewardedVideoTest, PlayFailureIsOnlyLogged) {
    Frames(1);
    ASSERT_TRUE(WaitReady());
    // Set after the video is ready, so loading succeeds and the failure comes from playing.
    sdk_->outcomes().playFails = true;
    bool ran = false;
    ad_->showAd([&] { ran = true; });
    Settle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(Video(), nullptr);
    EXPECT_TRUE(log_.Contains("Developer onAdVideoPlayFail------->\"the video could not be played\""));
}

TEST_F(RewardedVideoTest, TowerCreditsTenRuneCoinsAndSavesWhenTheRewardArrives) {
    TowerPopupUIView* tower = OpenTower();
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(Press(tower->ADTest));
    ASSERT_NE(Video(), nullptr);
    Wait(5.1);
    Settle();
    EXPECT_EQ(Player()._RuneCoin, 110);
    // The balance goes from 100 to 110 in memory and on disk before the message is answered, so
    // the choice made there cannot affect it.
    EXPECT_EQ(OnDisk()->_ArchivePlayerData._RuneCoin, 110);
    auto* warn = UI().TryGetUIView<WarnPopupUIView>();
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->title->Text(), "奖励");
    EXPECT_EQ(warn->description->Text(), "获得10个符文币");
    ASSERT_TRUE(Press(warn->cancle));  // cancelling loses nothing
    EXPECT_EQ(Player()._RuneCoin, 110);
}

// The ids come from the game's file, then the user's data folder, then the environment, as the login's do.
TEST(AdvertisingSettings, UserFileOverridesTheGameFileAndTheEnvironmentOverridesBoth) {
    // Console output is off while the damaged file is tried, and is turned on again at the end for
    // the tests that follow.
    engine::Log::SetConsole(false);
    engine::LogCapture log;
    TempDir game, user;
    game.Write("Advertising.json", R"({"appID": "game-id", "appKey": "game-key", "mPlacementId_rewardvideo_all": "game-p"})");
    const auto file = game.Path() / "Advertising.json";
    auto s = AdvertisingSettings::Load(file, user.Path());
    EXPECT_TRUE(s.gameFileRead);
    EXPECT_EQ(s.appID, "game-id");
    EXPECT_EQ(s.placementId, "game-p");
    user.Write(AdvertisingSettings::File, R"({"appID": "user-id", "mPlacementId_rewardvideo_all": "user-p"})");
    s = AdvertisingSettings::Load(file, user.Path());
    EXPECT_EQ(s.appID, "user-id");
    // Settings are merged field by field: the user's file has no appKey, so the game's value
    // remains.
    EXPECT_EQ(s.appKey, "game-key");
    EXPECT_EQ(s.placementId, "user-p");
    setenv(AdvertisingSettings::AppKeyVariable, "env-key", 1);
    setenv(AdvertisingSettings::PlacementVariable, "env-p", 1);
    s = AdvertisingSettings::Load(file, user.Path());
    // The environment belongs to the whole process, so both variables are removed right after the
    // load, ahead of the checks. Left set, they would override the files in later loads too.
    unsetenv(AdvertisingSettings::AppKeyVariable);
    unsetenv(AdvertisingSettings::PlacementVariable);
    EXPECT_EQ(s.appID, "user-id");
    EXPECT_EQ(s.appKey, "env-key");
    EXPECT_EQ(s.placementId, "env-p");
    // A damaged user file is named in a warning and changes nothing.
    user.Write(AdvertisingSettings::File, "{not json");
    s = AdvertisingSettings::Load(file, user.Path());
    // Falls back to the game's id and not to the user id read earlier: each Load starts afresh
    // from its sources.
    EXPECT_EQ(s.appID, "game-id");
    EXPECT_TRUE(log.Contains("广告设置无法读取：" + (user.Path() / AdvertisingSettings::File).string()));
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    engine::Log::SetConsole(true);
}

// The manager takes the user's file from the save root it writes to.
TEST_F(TowerTest, TheAdvertisingManagerReadsTheUsersSettings) {
    // Written before the manager is first asked for in this test, so that its settings can include
    // the file. It names the app id alone; the key still comes from the game's file.
    TempDir::WriteTo(root_.Path() / AdvertisingSettings::File, R"({"appID": "0123456789abcd"})");
    ADManager* ad = ADManager::Instance();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->appID, "0123456789abcd");
    EXPECT_EQ(ad->appKey, "73939b492cbc5f8bcb5536aabc575e8c");  // the game's own
}
