/*
 * Draws one stack in a quick-bar cell and, on selection, passes the matching archive stack to the
 * player. InitGrid clears the cell, rebinds its button, keeps a copy of the stack and draws it.
 * Select later uses the itemID in that copy to look up the live stack, so the copy serves for
 * identity and not as the item being used.
 */
#include "screens/InventorySlotGrid.h"

#include "engine/core/Log.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "data/GameAttributeUtilies.h"
#include "engine/core/TypeRegistry.h"
#include "data/GameLocalDataManager.h"
#include "engine/scene/SceneObject.h"
#include "game/GameManager.h"
#include "player/PlayerControl.h"
#include "screens/ClickSound.h"
#include "screens/LevelItemGrid.h"
#include "ui/ItemGrid.h"
#include "world/WorldManager.h"

ENGINE_REGISTER_COMPONENT(InventorySlotGrid);

namespace {
// The player's hands take the live stack of the archive, so wear on the tool reaches the saved items.
void PutInPlayersHands(const std::optional<HoldItem>& shown) {
    GameManager* gm = GameManager::Instance();
    WorldManager* world = gm ? gm->worldManager.Get() : nullptr;
    engine::SceneObject* target = world ? world->cameraTarget.Get() : nullptr;
    PlayerControl* player = target ? target->Get<PlayerControl>() : nullptr;
    // Before the level has a manager, world, camera target or player, selecting a slot changes no
    // hands.
    if (player == nullptr) return;
    // Stays null for an empty slot or without a current archive, and the player is then switched
    // to holding nothing.
    HoldItem* live = nullptr;
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    if (shown && data != nullptr && data->currentArchiveData)
        live = HoldItemUtilities::GetHoldItem(data->currentArchiveData->_ArchivePlayerData._InventorySlots, shown->itemID);
    player->SwitchHeldItem(live);
}
}  // namespace

void InventorySlotGrid::Reflect(engine::Fields& f) {
    f("itemIcon", itemIcon);
    f("itemIconBG", itemIconBG);
    f("itemNumber", itemNumber);
    f("itemDurability", itemDurability);
    f("heightLight", heightLight);
    f("button", button);
    f("gridIndex", gridIndex);
}

void InventorySlotGrid::InitGrid(const HoldItem* holdItem, int index, std::function<void(int)> clickEvent) {
    SetNull();
    gridIndex = index;
    if (engine::Button* b = button.Get()) {
        // InitGrid may run again on the same cell; without this, one click would fire the old
        // bindings too.
        b->onClick.RemoveAllListeners();
        engine::Handle<InventorySlotGrid> self(this);
        b->onClick.AddListener([self, clickEvent] {
            ClickSound();
            InventorySlotGrid* slot = self.Get();
            if (slot == nullptr) return;
            if (clickEvent) clickEvent(slot->gridIndex);
            // The callback may rebuild the bar and destroy this cell, so the handle is resolved
            // again before Select.
            if ((slot = self.Get()) != nullptr) slot->Select();
        });
    }
    currentHoldItem.reset();
    // A stack whose item is no longer in the game (an archive from another version) shows as an empty
    // slot instead of failing the whole quick bar.
    if (holdItem != nullptr && !GameConfigUtility::FindConfig<ItemConfig>(holdItem->itemConfigID)) {
        engine::Log::Warning("快捷栏物品的配置不存在，该格按空格显示：" + holdItem->itemConfigID);
        holdItem = nullptr;
    }
    // The copy is taken after the configuration check, so a stack of an unknown item leaves the
    // slot empty for Select as well.
    if (holdItem != nullptr) currentHoldItem = *holdItem;
    SetGridInfo(holdItem);
}

// Hides icon, highlight and durability bar; SetGridInfo turns on again only what the new stack
// needs.
void InventorySlotGrid::SetNull() {
    if (engine::Image* icon = itemIcon.Get()) {
        icon->sprite = nullptr;
        icon->Owner()->SetActive(false);
    }
    ResetHeightLight();
    if (DynamicColorProgressBar* bar = itemDurability.Get()) bar->Owner()->SetActive(false);
}

// Expects a cell just cleared by SetNull: a null stack returns at once and leaves it looking
// empty.
void InventorySlotGrid::SetGridInfo(const HoldItem* holdItem) {
    if (holdItem == nullptr) return;
    const auto config = GameConfigUtility::GetConfig<ItemConfig>(holdItem->itemConfigID);
    if (!config) return;
    if (engine::Image* icon = itemIcon.Get()) {
        icon->sprite = ItemGrid::SpriteOf(config->itemIcon);
        icon->Owner()->SetActive(true);
    }
    if (engine::Image* bg = itemIconBG.Get()) bg->sprite = ItemGrid::SpriteOf(LevelItemGrid::QualityBackgroundOf(*config));
    if (config->itemType == GameEnum::ItemType::装备)
        if (DynamicColorProgressBar* bar = itemDurability.Get()) {
            bar->Owner()->SetActive(true);
            bar->UpdateProgress(GameAttributeUtilies::GetValuePercent(holdItem->gameAttribute.equipAttribute.Durability));
        }
    // A stack of 5 writes "5"; a single item writes no count.
    if (holdItem->itemNumber > 1)
        if (engine::TextLabel* n = itemNumber.Get()) n->SetText(std::to_string(holdItem->itemNumber));
}

// Lights only this cell; the highlight of other slots is not touched here.
void InventorySlotGrid::Select() {
    if (engine::Image* h = heightLight.Get()) h->Owner()->SetActive(true);
    PutInPlayersHands(currentHoldItem);
}

void InventorySlotGrid::ResetHeightLight() {
    if (engine::Image* h = heightLight.Get()) h->Owner()->SetActive(false);
}
