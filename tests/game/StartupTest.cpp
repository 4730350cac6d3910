/*
 * Checks that the Bootstrap scene brings up the game manager and the UI, that loading the main
 * scene keeps them single, and that start-up halts at a missing or duplicate configuration.
 * LoadNow only creates the objects; the manager does its checks in the first frame after it, so
 * the failure tests damage its references between the two. Those tests build their own engine,
 * save root and log capture, and silence the console until they end.
 */
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "GameConfig/GameConfigUtility.h"
#include "engine/scene/SceneManager.h"
#include "game/GameManager.h"
#include "screens/StartUIView.h"
#include "ui/UIManager.h"

#include <filesystem>

using namespace engine;

namespace {

TEST_F(EngineTest, BootstrapStartsGameManagerAndRegistersStartView) {
    ASSERT_TRUE(E().Scenes().LoadNow("Bootstrap"));
    Frames(1);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->IsStarted());
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log_.Contains("[Singleton] Using instance already created: GameManager"));
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->uiConfig, gm->uiConfig);
    ASSERT_EQ(ui->tempUIView.count("StartUIView"), 1u);
    // The view is registered under its class name and must be the object already in the scene, not
    // a second copy.
    EXPECT_EQ(ui->tempUIView["StartUIView"].Get(), E().FindFirst<StartUIView>()->Owner());
    EXPECT_GE(gm->localConfigGroup->localConfigGroup.Count(), 4u);
    EXPECT_EQ(E().Time().targetFrameRate, -1);
    ASSERT_NE(E().FindFirst<StartUIView>()->currentVersion.Get(), nullptr);
    EXPECT_EQ(E().FindFirst<StartUIView>()->currentVersion->Text(), "当前版本：1.0(Alpha)");
}

TEST_F(EngineTest, LoadingMainSceneKeepsStartupObjectsOnce) {
    ASSERT_TRUE(E().Scenes().LoadNow("Bootstrap"));
    Frames(1);
    bool done = false;
    // The callback writes to a local by reference, so the frames that complete the load have to
    // run before this test returns.
    E().Scenes().LoadAsync("MainScene", [&] { done = true; });
    Frames(3);
    ASSERT_TRUE(done);
    EXPECT_EQ(E().FindAll<GameManager>(true).size(), 1u);
    EXPECT_EQ(E().FindAll<UIManager>(true).size(), 1u);
    EXPECT_NE(E().FindObject("UIRoot"), nullptr);
    EXPECT_NE(E().FindObject("UIWorldRoot"), nullptr);
    // The refused load returns false and must also leave the number of managers unchanged.
    EXPECT_FALSE(E().Scenes().LoadNow("Bootstrap"));  // never twice
    EXPECT_EQ(E().FindAll<GameManager>(true).size(), 1u);
}

// The five checks, each reference removed in turn: exactly its own line and nothing after it.
TEST(StartupChecks, FirstMissingReferenceStopsWithItsLine) {
    // These names only label a failure. The order matters: index n here, the line at n below and
    // case n in the switch belong together.
    const char* fields[] = {"uiConfig", "gameRuntimeConfig", "gameResourcesConfig", "generalConfig", "localConfigGroup"};
    const char* lines[] = {"uiConfig is Null", "GameRuntimeConfig is Null", "GameResourcesConfig is Null",
                           "GeneralConfig is Null", "localConfigGroup is Null"};
    for (int missing = 0; missing < 5; ++missing) {
        // Declared before the engine, so the save root and the capture are still there while the
        // engine is destroyed.
        OwnSaveRoot root;
        Log::SetConsole(false);
        LogCapture log;
        Engine engine;
        ASSERT_TRUE(engine.Scenes().LoadNow("Bootstrap"));
        GameManager* gm = engine.FindFirst<GameManager>();
        ASSERT_NE(gm, nullptr);
        switch (missing) {
            case 0: gm->uiConfig.reset(); gm->localConfigGroup.reset(); break;  // both gone: only the first is named
            case 1: gm->gameRuntimeConfig.reset(); break;
            case 2: gm->gameResourcesConfig.reset(); break;
            case 3: gm->generalConfig.reset(); break;
            case 4: gm->localConfigGroup.reset(); break;
        }
        engine.Frame(1.0f / 60.0f);
        // Compares the whole list of errors, so a second line after the first fails too. In case 0
        // two references are gone, yet only "uiConfig is Null" may appear.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{lines[missing]}) << fields[missing];
        EXPECT_FALSE(gm->IsStarted());
        // No UI set-up happened.
        UIManager* ui = engine.FindFirst<UIManager>();
        // Either outcome will do: no UI manager at all, or one with no view registered.
        EXPECT_TRUE(ui == nullptr || ui->tempUIView.empty());
        Log::SetConsole(true);
    }
}

TEST(StartupChecks, DuplicateConfigKeyStopsStartupNamingTheFile) {
    OwnSaveRoot root;
    Log::SetConsole(false);
    LogCapture log;
    Engine engine;
    ASSERT_TRUE(engine.Scenes().LoadNow("Bootstrap"));
    GameManager* gm = engine.FindFirst<GameManager>();
    // Adds the first config to the list a second time, so its configUUID occurs twice. The
    // expected message shows that this entry is UIConfig.json.
    gm->localConfigGroup->localConfigs.push_back(gm->localConfigGroup->localConfigs[0]);
    engine.Frame(1.0f / 60.0f);
    auto errors = log.Texts(LogLevel::Error);
    // Must stop the test on a mismatch, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("UIConfig.json: field 'configUUID': duplicate key"), std::string::npos) << errors[0];
    EXPECT_FALSE(gm->IsStarted());
    Log::SetConsole(true);
}

}  // namespace
