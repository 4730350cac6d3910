#pragma once
// The first level entered as a new player enters it: through the loading popup, on one world every run,
// the player inside the level's ring; the HUD, the input view and the chunks around him follow.
#include "../screens/TowerFixture.h"
#include "support/LevelDriver.h"

#include "engine/core/Log.h"
#include "game/LoadingPopupUIView.h"
#include "screens/GameUIView.h"
#include "screens/InventorySlotGrid.h"

class FirstLevelTest : public TowerTest {
protected:
    explicit FirstLevelTest(float step = LevelDriver::kStep) : drive_(E(), step) {}

    // With `coins` rune coins and the archive's hands as they are; a load that gives up adds what the log
    // said to the failure.
    GameUIView* EnterLevel(int coins) {
        engine::LogCapture log;
        GameUIView* hud = TryEnterLevel(coins);
        if (hud == nullptr)
            for (const engine::LogLine& line : log.Lines())
                if (line.level != engine::LogLevel::Info) ADD_FAILURE() << "while entering the level: " << line.text;
        return hud;
    }
    // The quick bar's button of slot `index`.
    static engine::Handle<engine::Button> Slot(GameUIView* hud, int index) {
        int i = 0;
        for (engine::SceneObject* c : hud->inventorySlotParent->Children())
            if (auto* s = c->Get<InventorySlotGrid>(); s && c->IsAlive() && i++ == index) return s->button;
        return {};
    }

    LevelDriver drive_;

private:
    GameUIView* TryEnterLevel(int coins) {
        archive_->_ArchiveSeed = 20261226;
        Player()._PlayerPosition = {60, 0, 40};  // inside the level's ring
        Player()._RuneCoin = coins;
        if (!data_->SaveArchiveData(archive_)) return nullptr;
        auto* popup = UI().OpenPopupUIView<LoadingPopupUIView>();
        if (popup == nullptr) return nullptr;
        popup->LoadResWorld(archive_, Level("L0_FirstSteps"));
        if (!drive_.Until([&] { return UI().TryGetUIView<GameUIView>() != nullptr; }, 600)) return nullptr;
        if (!drive_.WaitForTerrain() || drive_.Player() == nullptr || drive_.Rig() == nullptr) return nullptr;
        return UI().TryGetUIView<GameUIView>();
    }
};
