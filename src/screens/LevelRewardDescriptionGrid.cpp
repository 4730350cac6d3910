/*
 * Lists a level's rewards and carries out their claim. InitGrid keeps the level, callback and
 * current archive, builds the cells and decides whether the button shows. A click runs Claim,
 * which tries the item rewards on a copy of the archive, then grants them on the real one and
 * records the level's configUUID. Only after a successful claim does the reward popup open, with
 * the callback handed on to it.
 */
#include "screens/LevelRewardDescriptionGrid.h"

#include "GameConfig/ItemConfig.h"
#include "GameConfig/LevelConfig.h"
#include "core/AudioManager.h"
#include "core/Utility.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/TypeRegistry.h"
#include "screens/LevelItemGrid.h"
#include "screens/LevelUtilities.h"
#include "ui/GetRewardPopupUIView.h"
#include "ui/UIManager.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(LevelRewardDescriptionGrid);

namespace {
// An item reward goes to the bag, or to the stash when the bag cannot take it.
bool GrantItem(ArchiveData& archive, const std::shared_ptr<ItemConfig>& item, int number) {
    auto& player = archive._ArchivePlayerData;
    auto& world = archive._ArchiveWorldData;
    bool done = false;
    // The callback is the only sign of success used here; if it has not run, the stash is tried
    // with the same full number.
    HoldItemUtilities::AddItemToGroup(item, number, player._BagItem, player._BagCapacity, [&] { done = true; });
    if (!done)
        HoldItemUtilities::AddItemToGroup(item, number, world._StashItem, world._StashCapacity, [&] { done = true; });
    return done;
}
}  // namespace

void LevelRewardDescriptionGrid::InitGrid(const std::shared_ptr<LevelConfig>& level, std::function<void()> getReward) {
    level_ = level;
    getReward_ = std::move(getReward);
    // Kept for the cell's lifetime, so a claim writes to this archive and not to one made current
    // later.
    archive_ = GameLocalDataManager::CurrentArchive();
    Utility::SceneObjectRelate::ClearChildrenImmediate(rewardGridParent.Get());
    if (!level) return;
    if (rewardGrid)
        for (const auto& reward : level->levelReward.itemRewards) {
            engine::SceneObject* o = engine::Engine::Current().Instantiate(*rewardGrid, rewardGridParent.Get());
            if (o == nullptr) continue;
            if (LevelItemGrid* cell = o->Get<LevelItemGrid>()) cell->InitGrid(reward.itemConfig, reward.number, nullptr);
        }
    engine::Button* button = get.Get();
    if (button == nullptr) return;
    // Must come before the completeness test, which is also true for a claimed level and would
    // show the button again.
    if (LevelUtilities::IsClaimedLevel(level)) {
        button->Owner()->SetActive(false);
        return;
    }
    // Completion is judged here, when the cell is built; Claim itself tests only whether the level
    // was already claimed.
    button->Owner()->SetActive(LevelUtilities::IsCompleteLevel(level));
    engine::Handle<LevelRewardDescriptionGrid> self(this);
    button->onClick.AddListener([self] {
        LevelRewardDescriptionGrid* cell = self.Get();
        // A refused claim ends here, with neither sound nor popup.
        if (cell == nullptr || !cell->Claim()) return;
        if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
        UIManager* ui = UIManager::Instance();
        // The rewards are already granted at this point, so a missing UI costs only the popup.
        if (ui == nullptr) return;
        if (auto* popup = ui->OpenPopupUIView<GetRewardPopupUIView>())
            popup->SetView("获得关卡奖励", cell->level_->levelReward.itemRewards, cell->getReward_);
    });
}

// Blueprints are stored as a list of known configUUIDs, so the reward's number plays no part and a
// known one is not added twice.
void LevelRewardDescriptionGrid::AddBlueprint(const std::shared_ptr<ItemConfig>& itemConfig) {
    if (!archive_ || !itemConfig) return;
    auto& known = archive_->_ArchivePlayerData._ItemBlueprint;
    if (std::find(known.begin(), known.end(), itemConfig->configUUID) == known.end())
        known.push_back(itemConfig->configUUID);
}

// Claim has already tried the same placement on a copy, so the error marks a case that trial did
// not foresee.
void LevelRewardDescriptionGrid::AddItem(const std::shared_ptr<ItemConfig>& itemConfig, int number) {
    if (!archive_ || !GrantItem(*archive_, itemConfig, number))
        engine::Log::Error("关卡奖励未能放入背包或仓库");
}

bool LevelRewardDescriptionGrid::Claim() {
    if (!archive_ || !level_) return false;
    auto& done = archive_->_ArchivePlayerData._CompletedTasks;
    // Claimed once: the button stays until the popup is confirmed, and a second press must grant nothing.
    if (std::find(done.begin(), done.end(), level_->configUUID) != done.end()) return false;
    const auto& rewards = level_->levelReward.itemRewards;
    {
        // Every item reward must find room before anything is granted.
        ArchiveData trial = *archive_;
        // The copy fills up as the loop runs: two rewards that would each fit the last free slot
        // alone are refused together. 图纸 rewards need no room and are left out.
        for (const auto& reward : rewards)
            if (reward.itemConfig && reward.itemConfig->itemType != GameEnum::ItemType::图纸 &&
                !GrantItem(trial, reward.itemConfig, reward.number)) {
                GameLocalDataManager::ShowToast("背包和仓库已满，无法领取奖励");
                return false;
            }
    }
    for (const auto& reward : rewards) {
        if (!reward.itemConfig) continue;
        if (reward.itemConfig->itemType == GameEnum::ItemType::图纸) AddBlueprint(reward.itemConfig);
        else AddItem(reward.itemConfig, reward.number);
    }
    // This entry is what IsClaimedLevel looks for, and what makes the next Claim return false.
    done.push_back(level_->configUUID);
    return true;
}
