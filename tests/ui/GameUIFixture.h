#pragma once
// The game's start-up objects (bootstrap scene) on the headless backend: UI manager, both UI roots, the
// configuration registry, so views open from their real templates.
#include "UIFixture.h"

#include "core/AudioManager.h"
#include "engine/ui/Controls.h"
#include "engine/scene/SceneManager.h"
#include "game/GameManager.h"
#include "game/LocalPlatformLoginProvider.h"
#include "game/PlatformLoginManager.h"
#include "support/QuietLogin.h"
#include "support/OwnSaveRoot.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

class GameUITest : public ::testing::Test {
protected:
    GameUITest() {
        engine::Log::SetConsole(false);
        auto backend = std::make_unique<RecordingBackend>();
        backend_ = backend.get();
        engine_ = std::make_unique<engine::Engine>(std::move(backend));
        InstallQuietLogin(saveRoot_.Path());
        EXPECT_TRUE(engine_->Scenes().LoadNow("Bootstrap"));
        engine_->RunFirstSceneHooks();  // the dispatcher's draining object, as the executable has it
        engine_->Frame(kDt);
        ui_ = UIManager::Instance();
    }
    ~GameUITest() override {
        engine_.reset();
        engine::Log::SetConsole(true);
    }

    static constexpr float kDt = 1.0f / 60.0f;
    engine::Engine& E() { return *engine_; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kDt);
    }
    // Runs frames until `seconds` of game time have passed since now.
    void Wait(double seconds) {
        const double until = E().Time().time + seconds - 1e-9;
        while (E().Time().time < until) engine_->Frame(kDt);
    }
    UIManager& UI() { return *ui_; }
    int ClickSounds() const {
        int n = 0;
        for (const auto& k : AudioManager::Requests()) n += k == "Popup1";
        return n;
    }
    bool Click(engine::Handle<engine::Button> b) { return b && engine::PointerScript::ClickObject(E(), b->Owner()); }

    OwnSaveRoot saveRoot_;
    engine::LogCapture log_;
    RecordingBackend* backend_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    UIManager* ui_ = nullptr;
};
