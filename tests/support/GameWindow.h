#pragma once
// A window suite over the game's start-up scene: no network time, a platform login that stays out of the
// way, and the archives in a folder of the test's own.
#include "support/WindowShot.h"

#include "GameConfig/ItemConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/scene/SceneManager.h"
#include "game/TimeUtility.h"

#include <filesystem>
#include <memory>
#include <string>

class GameWindowTest : public WindowTest {
protected:
    // The window, and the start-up scene loaded in it and settled for two frames; the login keeps what it
    // stores under `loginRoot`. False, with a failure, when any of it does not come up.
    bool OpenGame(const char* title, const std::filesystem::path& loginRoot) {
        if (!OpenWindow(title)) return false;
        TimeUtility::ntpServerAddresses.clear();
        InstallQuietLogin(loginRoot);
        const bool loaded = E().Scenes().LoadNow("Bootstrap");
        EXPECT_TRUE(loaded);
        if (!loaded) return false;
        Frames(2);
        data_ = GameLocalDataManager::Instance();
        data_->UseStoreRoot(root_.Path());
        return true;
    }
    void TearDown() override {
        engine_.reset();
        TimeUtility::ResetSettings();
    }
    // An item of the content by its file name.
    std::shared_ptr<ItemConfig> Item(const std::string& file) {
        return E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/" + file);
    }
    void Give(HoldItemGroup& group, const std::string& file, int n) {
        HoldItemUtilities::AddItemToGroup(Item(file), n, group, 1000);
    }

    TempDir root_;  // the archives
    GameLocalDataManager* data_ = nullptr;
};
