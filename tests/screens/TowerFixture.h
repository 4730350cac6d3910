#pragma once
// The bootstrap scene on the headless backend with a real archive manager over a temporary save root (no
// time servers), a fresh archive as the current one, and helpers to open the tower and read the file back.
#include "ui/GameUIFixture.h"

#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "data/GameLocalDataManager.h"
#include "data/GameUtility.h"
#include "engine/ui/Layout.h"
#include "game/TimeUtility.h"
#include "screens/TowerPopupUIView.h"
#include "support/NewArchive.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

class TowerTest : public GameUITest {
protected:
    TowerTest() {
        TimeUtility::ntpServerAddresses.clear();
        data_ = GameLocalDataManager::Instance();
        data_->UseStoreRoot(root_.Path());
        archive_ = StartNewArchive(*data_);
    }
    ~TowerTest() override { TimeUtility::ResetSettings(); }

    std::shared_ptr<ItemConfig> Item(const std::string& file) {
        return E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/" + file);
    }
    std::shared_ptr<LevelConfig> Level(const std::string& file) {
        return E().GetAssets().Load<LevelConfig>("GameConfig/LocalConfig/Levels/" + file);
    }
    ArchiveData::PlayerData& Player() { return archive_->_ArchivePlayerData; }
    ArchiveData::WorldData& World() { return archive_->_ArchiveWorldData; }
    void Give(HoldItemGroup& group, const std::string& file, int number, int capacity = 1000) {
        HoldItemUtilities::AddItemToGroup(Item(file), number, group, capacity);
    }
    int Count(const HoldItemGroup& group, const std::string& file) {
        return HoldItemUtilities::GetAllHoldItemNumber(group, Item(file)->configUUID);
    }

    TowerPopupUIView* OpenTower() {
        TowerPopupUIView* tower = UI().OpenPopupUIView<TowerPopupUIView>();
        Frames(1);
        engine::LayoutGroup::ForceRebuild(tower->Owner());
        return tower;
    }
    // Click a button after laying the screen out, then let the frame finish.
    bool Press(const engine::Handle<engine::Button>& b) {
        if (!b) return false;
        engine::LayoutGroup::ForceRebuild(b->Owner());
        return Click(b);
    }
    // The archive as the file on disk holds it now.
    std::shared_ptr<ArchiveData> OnDisk() {
        for (const auto& a : data_->GetAllArchiveData())
            if (a->_FileName == archive_->_FileName) return a;
        return nullptr;
    }

    TempDir root_;
    GameLocalDataManager* data_ = nullptr;
    std::shared_ptr<ArchiveData> archive_;
};
