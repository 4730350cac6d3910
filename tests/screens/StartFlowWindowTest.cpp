// The start flow in a real window under Xvfb, by clicks and keys, with a screenshot of every screen
// (build/screenshots/start-*.png): login, start screen, notice, settings, archive list, creation form,
// the list with the new card, loading, tower.
#include "support/TempDir.h"
#include "support/XvfbServer.h"

#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "engine/app/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/UIRect.h"
#include "game/LoadingPopupUIView.h"
#include "game/LocalPlatformLoginProvider.h"
#include "game/PlatformLoginManager.h"
#include "game/TimeUtility.h"
#include "screens/ArchiveGrid.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/CreateArchive.h"
#include "screens/PlatformLoginPopupUIView.h"
#include "screens/PostPopupUIView.h"
#include "screens/SettingPopupUIView.h"
#include "screens/StartUIView.h"
#include "screens/TowerPopupUIView.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

using namespace engine;

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* d = stbi_load(path.c_str(), &width, &height, &n, 3);
        if (!d) return false;
        rgb.assign(d, d + static_cast<size_t>(width) * height * 3);
        stbi_image_free(d);
        return true;
    }
    // Near-white pixels (text) inside a control's rectangle.
    int Bright(SceneObject* o) const {
        UISystem::LayoutNow();
        const UIRect* r = o->Get<UIRect>();
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r->ScreenMin().y)); y < std::min(height, static_cast<int>(r->ScreenMax().y)); ++y)
            for (int x = std::max(0, static_cast<int>(r->ScreenMin().x)); x < std::min(width, static_cast<int>(r->ScreenMax().x)); ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                n += (p[0] * 3 + p[1] * 6 + p[2]) / 10 > 170 ? 1 : 0;
            }
        return n;
    }
};

class StartFlowWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(error_.empty()) << error_;
        Log::SetConsole(false);
        AppOptions options;
        options.saveRoot = root_.Path().string();
        AppOptions::SetCurrent(options);
        TimeUtility::ntpServerAddresses = {};
        auto backend = CreateWindowBackend();
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(backend->Init(BackendConfig{"符文试炼塔", 1280, 720, false}));
        engine_ = std::make_unique<Engine>(std::move(backend));
        PlatformLoginManager::SetProvider(std::make_shared<LocalPlatformLoginProvider>(root_.Path()));
        ASSERT_TRUE(engine_->Scenes().LoadNow("Bootstrap"));
        engine_->RunFirstSceneHooks();
        Frames(3);
    }
    void TearDown() override {
        engine_.reset();
        TimeUtility::ResetSettings();
        AppOptions::SetCurrent(AppOptions{});
        Log::SetConsole(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->GetBackend().PumpEvents(engine_->Input());
            engine_->Frame(1.0f / 60.0f);
        }
    }
    bool Click(SceneObject* o) {
        const bool hit = o != nullptr && PointerScript::ClickObject(*engine_, o);
        Frames(1);
        return hit;
    }
    Shot Save(const std::string& name) {
        const char* build = std::getenv("GAME_BUILD_DIR");
        const std::filesystem::path folder =
            build != nullptr ? std::filesystem::path(build) / "screenshots" : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(folder);
        const std::string path = (folder / ("start-" + name + ".png")).string();
        Frames(3);
        Shot shot;
        EXPECT_TRUE(engine_->GetBackend().SaveScreenshot(path));
        EXPECT_TRUE(shot.Load(path)) << path;
        return shot;
    }
    UIManager& UI() { return *UIManager::Instance(); }

    static void SetUpTestSuite() {
        server_ = new XvfbServer;
        error_ = server_->Start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static inline XvfbServer* server_ = nullptr;
    static inline std::string error_;

    TempDir root_;
    LogCapture log_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(StartFlowWindowTest, EveryScreenFromLoginToTheTower) {
    auto* prompt = UI().TryGetUIView<PlatformLoginPopupUIView>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(Click(prompt->nickName->Owner()));
    for (int i = 0; i < 8; ++i) PointerScript::Press(*engine_, Key::Backspace);
    PointerScript::Type(*engine_, "旅人");
    Shot shot = Save("01-login");
    EXPECT_GE(shot.Bright(prompt->nickName->Owner()), 80) << "typed nickname";
    ASSERT_TRUE(Click(prompt->login->Owner()));
    Frames(8);
    ASSERT_TRUE(PlatformLoginManager::hasCheckedCompliance);

    StartUIView* start = engine_->FindFirst<StartUIView>();
    ASSERT_NE(start, nullptr);
    shot = Save("02-start-screen");
    EXPECT_GE(shot.Bright(start->currentVersion->Owner()), 60) << "version line";
    EXPECT_GE(shot.Bright(start->btn_StartGame->Owner()), 150) << "start button";

    ASSERT_TRUE(Click(start->btn_Post->Owner()));
    auto* post = UI().TryGetUIView<PostPopupUIView>();
    ASSERT_NE(post, nullptr);
    shot = Save("03-notice");
    EXPECT_GE(shot.Bright(post->close->Owner()), 60);
    ASSERT_TRUE(Click(post->close->Owner()));

    auto* settings = UI().OpenPopupUIView<SettingPopupUIView>();
    ASSERT_NE(settings, nullptr);
    Frames(1);
    shot = Save("04-settings");
    EXPECT_GE(shot.Bright(settings->quitGame->Owner()), 60);
    settings->CloseView();
    Frames(1);

    ASSERT_TRUE(Click(start->btn_StartGame->Owner()));
    auto* list = UI().TryGetUIView<ArchivePopupUIView>();
    ASSERT_NE(list, nullptr);
    shot = Save("05-archive-list-empty");
    EXPECT_GE(shot.Bright(list->createArchive->Owner()), 60);
    ASSERT_TRUE(Click(list->createArchive->Owner()));
    auto* form = engine_->FindFirst<CreateArchive>();
    ASSERT_NE(form, nullptr);
    shot = Save("06-create-form");
    EXPECT_GE(shot.Bright(form->inputArchiveName->Owner()), 150) << "proposed name";
    EXPECT_GE(shot.Bright(form->inputArchiveSeed->Owner()), 60) << "proposed seed";
    ASSERT_TRUE(Click(form->create->Owner()));
    ASSERT_EQ(list->archiveParent->Children().size(), 1u);
    auto* card = list->archiveParent->Children()[0]->Get<ArchiveGrid>();
    shot = Save("07-archive-list");
    EXPECT_GE(shot.Bright(card->archiveName->Owner()), 150) << "card name";
    EXPECT_GE(shot.Bright(card->playPos->Owner()), 60) << "card position";

    ASSERT_TRUE(Click(card->startGame->Owner()));
    ASSERT_NE(UI().TryGetUIView<LoadingPopupUIView>(), nullptr);
    Save("08-loading");
    for (int i = 0; i < 600 && UI().TryGetUIView<TowerPopupUIView>() == nullptr; ++i) Frames(1);
    ASSERT_NE(UI().TryGetUIView<TowerPopupUIView>(), nullptr);
    Save("09-tower");
}

}  // namespace
