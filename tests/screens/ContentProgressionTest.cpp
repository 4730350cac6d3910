// The shipped levels as a progression, walked through the tower's own list and claim: a fresh archive
// finishes its first level with what it gathers by hand, each claim opens what comes next, and in the end
// every level of every ring has been claimed with what the rings yield and the blueprints won so far craft.
#include "TowerFixture.h"

#include "GameConfig/BiomeConfig.h"
#include "GameConfig/EntityConfig.h"
#include "GameConfig/GameConfigUtility.h"
#include "screens/LevelGrid.h"
#include "screens/LevelRewardDescriptionGrid.h"
#include "screens/LevelUtilities.h"
#include "ui/GetRewardPopupUIView.h"

#include <algorithm>
#include <set>

namespace {

std::shared_ptr<EntityConfig> EntityOf(const std::shared_ptr<engine::Template>& t) {
    if (!t || !t->Root().contains("components")) return nullptr;
    for (const auto& c : t->Root()["components"])
        if (c.contains("fields") && c["fields"].contains("entityConfig"))
            return engine::Engine::Current().GetAssets().Load<EntityConfig>(c["fields"]["entityConfig"].get<std::string>());
    return nullptr;
}

using Items = std::set<std::string>;

void AddDrops(Items& out, const std::vector<EntityConfig::DropItemConfig>& drops) {
    for (const auto& d : drops)
        if (d.itemConfig) out.insert(d.itemConfig->configUUID);
}

bool IsPickaxe(const std::string& id) {
    auto item = GameConfigUtility::GetConfig<ItemConfig>(id);
    return item->itemType == GameEnum::ItemType::装备 && item->equipItemType == GameEnum::EquipItemType::镐;
}

// What bare hands gather in a level: the plants of its biome out to its ring (minerals yield only to a
// pickaxe).
Items GatheredByHand(const LevelConfig& level) {
    Items out;
    for (const auto& r : level.areaType.biomeConfig->biomeResConfigs)
        if (r.worldArea <= level.areaType.area)
            if (auto e = EntityOf(r.resTemplate)) AddDrops(out, e->plantsDropItems);
    return out;
}

// Everything to be had for a level: gathered, dropped by the ring's monsters, mined once a pickaxe is
// held, what earlier rewards gave, and crafted from all that with the known blueprints (a craft may feed
// another, a crafted pickaxe opens the minerals).
Items Obtainable(const LevelConfig& level, const std::vector<std::string>& blueprints, const Items& rewarded) {
    Items out = GatheredByHand(level);
    out.insert(rewarded.begin(), rewarded.end());
    auto spawn = GameConfigUtility::GetConfig<BiomeConfig>(BiomeConfig::MonsterSpawnKey);
    for (const auto& m : spawn->biomeMonsterConfigs)
        if (m.worldArea <= level.areaType.area)
            if (auto e = EntityOf(m.resTemplate)) AddDrops(out, e->monstersDropItems);
    for (bool grew = true, mined = false; grew;) {
        grew = false;
        if (!mined && std::any_of(out.begin(), out.end(), IsPickaxe)) {
            mined = grew = true;
            for (const auto& r : level.areaType.biomeConfig->biomeResConfigs)
                if (r.worldArea <= level.areaType.area)
                    if (auto e = EntityOf(r.resTemplate)) AddDrops(out, e->mineralsDropItems);
        }
        for (const auto& id : blueprints) {
            auto bp = GameConfigUtility::GetConfig<ItemConfig>(id);
            if (!bp->productionItems.itemConfig || out.count(bp->productionItems.itemConfig->configUUID)) continue;
            bool payable = !bp->requiredItems.empty();
            for (const auto& need : bp->requiredItems) payable = payable && need.itemConfig && out.count(need.itemConfig->configUUID);
            if (payable) grew = out.insert(bp->productionItems.itemConfig->configUUID).second || grew;
        }
    }
    return out;
}

bool HasAll(const Items& have, const LevelConfig& level) {
    for (const auto& t : level.levelTarget.itemTargets)
        if (!t.itemConfig || !have.count(t.itemConfig->configUUID)) return false;
    return true;
}

}  // namespace

TEST_F(TowerTest, AFreshArchiveClaimsEveryLevelInTurn) {
    std::set<std::string> visible;
    const auto levels = GameConfigUtility::GetAllConfig<LevelConfig>();
    ASSERT_TRUE(levels.has_value());
    for (const auto& [id, level] : *levels)
        if (level->isVisibleInGame) {
            visible.insert(id);
            EXPECT_LE(level->areaType.requiredMoli, World().towerMaxMoli) << level->levelName << " can never be paid";
        }
    ASSERT_TRUE(Player()._ItemBlueprint.empty()) << "a new player knows no blueprints";

    std::set<int> claimedRings;
    Items rewarded;
    for (int round = 0; round < static_cast<int>(visible.size()) + 1; ++round) {
        TowerPopupUIView* tower = OpenTower();
        std::vector<LevelGrid*> open;
        for (engine::SceneObject* o : tower->levelGridParent->Children())
            if (auto* row = o->IsAlive() ? o->Get<LevelGrid>() : nullptr; row && !LevelUtilities::IsClaimedLevel(row->levelConfig))
                open.push_back(row);
        if (round == 0) {
            ASSERT_FALSE(open.empty()) << "a fresh archive lists a level to start with";
            for (LevelGrid* row : open)
                EXPECT_TRUE(HasAll(GatheredByHand(*row->levelConfig), *row->levelConfig))
                    << row->levelConfig->levelName << " asks for more than bare hands gather";
        }
        LevelGrid* next = nullptr;
        for (LevelGrid* row : open)
            if (!next && HasAll(Obtainable(*row->levelConfig, Player()._ItemBlueprint, rewarded), *row->levelConfig)) next = row;
        if (next == nullptr) {
            UI().ClosePopupUIView<TowerPopupUIView>();
            Frames(1);
            break;
        }
        // Back from the level with its targets: the tower opens anew, and its claim does the rest.
        std::shared_ptr<LevelConfig> level = next->levelConfig;
        UI().ClosePopupUIView<TowerPopupUIView>();
        Frames(1);
        Player()._BagItem.clear();
        Player()._InventorySlots.clear();
        for (const auto& t : level->levelTarget.itemTargets)
            HoldItemUtilities::AddItemToGroup(t.itemConfig, t.number, Player()._BagItem, 1000);
        tower = OpenTower();
        next = nullptr;
        for (engine::SceneObject* o : tower->levelGridParent->Children())
            if (auto* row = o->IsAlive() ? o->Get<LevelGrid>() : nullptr; row && row->levelConfig == level) next = row;
        ASSERT_NE(next, nullptr);
        next->check->Click();  // the row may lie below the list's fold; the clicked route is tested elsewhere
        ASSERT_EQ(tower->levelInfoTitle->Text(), level->levelName);
        LevelRewardDescriptionGrid* reward = nullptr;
        for (engine::SceneObject* o : tower->levelDescriptionParent->Children())
            if (o->IsAlive() && !reward) reward = o->Get<LevelRewardDescriptionGrid>();
        ASSERT_NE(reward, nullptr) << level->levelName;
        reward->get->Click();
        Frames(1);
        auto* popup = UI().TryGetUIView<GetRewardPopupUIView>();
        ASSERT_NE(popup, nullptr) << level->levelName << " was not claimed";
        popup->confire->Click();
        Frames(1);
        EXPECT_TRUE(LevelUtilities::IsClaimedLevel(level));
        for (const auto& r : level->levelReward.itemRewards) rewarded.insert(r.itemConfig->configUUID);
        if (round == 0) {
            // The first claim teaches crafting: a blueprint it gave is paid by what was brought back and won.
            bool craftable = false;
            for (const auto& id : Player()._ItemBlueprint) {
                auto bp = GameConfigUtility::GetConfig<ItemConfig>(id);
                bool paid = !bp->requiredItems.empty();
                for (const auto& need : bp->requiredItems)
                    paid = paid && HoldItemUtilities::GetAllHoldItemNumber(Player()._BagItem, need.itemConfig->configUUID) +
                                           HoldItemUtilities::GetAllHoldItemNumber(World()._StashItem, need.itemConfig->configUUID) >=
                                       need.number;
                craftable = craftable || paid;
            }
            EXPECT_TRUE(craftable) << "nothing to craft after the first claim";
        }
        claimedRings.insert(static_cast<int>(level->areaType.area));
        UI().ClosePopupUIView<TowerPopupUIView>();
        Frames(1);
    }

    const auto& done = Player()._CompletedTasks;
    EXPECT_EQ(std::set<std::string>(done.begin(), done.end()), visible) << "levels left that nothing leads to";
    EXPECT_EQ(claimedRings, (std::set<int>{0, 1, 2, 3, 4, 5})) << "a ring without a level";
}
