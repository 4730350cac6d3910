#pragma once
// The game from its first scene on the headless backend, on a fresh save root, with our own platform
// login provider whose outcomes a test sets before booting.
#include "support/TempDir.h"
#include "ui/UIFixture.h"

#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "engine/app/AppOptions.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Controls.h"
#include "game/GameManager.h"
#include "game/LocalPlatformLoginProvider.h"
#include "game/PlatformLoginManager.h"
#include "game/TimeUtility.h"
#include "ui/AutoDismiss.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class StartFlowTest : public ::testing::Test {
protected:
    using Provider = LocalPlatformLoginProvider;

    StartFlowTest() {
        engine::Log::SetConsole(false);
        engine::AppOptions options;
        options.saveRoot = root_.Path().string();
        engine::AppOptions::SetCurrent(options);
        // No time servers: network time falls back to the device clock at once.
        TimeUtility::ntpServerAddresses = {};
        auto backend = std::make_unique<RecordingBackend>();
        backend_ = backend.get();
        engine_ = std::make_unique<engine::Engine>(std::move(backend));
        provider_ = std::make_shared<Provider>(root_.Path());
    }
    ~StartFlowTest() override {
        engine_.reset();
        engine::AppOptions::SetCurrent(engine::AppOptions{});
        TimeUtility::ResetSettings();
        engine::Log::SetConsole(true);
    }

    // The first scene, as the executable loads it.
    void Boot() {
        PlatformLoginManager::SetProvider(provider_);
        ASSERT_TRUE(E().Scenes().LoadNow("Bootstrap"));
        E().RunFirstSceneHooks();
        Frames(1);
        ui_ = UIManager::Instance();
    }
    // Booted and through the compliance check with a signed-in account.
    void BootSignedIn() {
        provider_->outcomes.login = Provider::LoginOutcome::Success;
        Boot();
        Frames(6);
        ASSERT_TRUE(PlatformLoginManager::hasCheckedCompliance);
    }

    static constexpr float kDt = 1.0f / 60.0f;
    engine::Engine& E() { return *engine_; }
    UIManager& UI() { return *ui_; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kDt);
    }
    void Wait(double seconds) {
        const double until = E().Time().time + seconds - 1e-9;
        while (E().Time().time < until) engine_->Frame(kDt);
    }
    bool Click(engine::Handle<engine::Button> b) { return b && engine::PointerScript::ClickObject(E(), b->Owner()); }
    int ClickSounds() const {
        int n = 0;
        for (const auto& k : AudioManager::Requests()) n += k == "Popup1";
        return n;
    }
    // Texts of the toasts on screen, oldest first.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        for (AutoDismiss* t : engine_->FindAll<AutoDismiss>())
            if (t->description) out.push_back(t->description->Text());
        return out;
    }
    GameLocalDataManager& Data() { return *GameLocalDataManager::Instance(); }

    TempDir root_;
    engine::LogCapture log_;
    RecordingBackend* backend_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<Provider> provider_;
    UIManager* ui_ = nullptr;
};
