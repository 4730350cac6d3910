/*
 * Fills one row from a level and wires its button to pass that level to the caller's checkAction.
 * A null level leaves the texts and the button untouched.
 */
#include "screens/LevelGrid.h"

#include "GameConfig/LevelConfig.h"
#include "core/AudioManager.h"
#include "engine/core/TypeRegistry.h"
#include "screens/LevelUtilities.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(LevelGrid);

void LevelGrid::InitGrid(const std::shared_ptr<LevelConfig>& level,
                         std::function<void(const std::shared_ptr<LevelConfig>&)> checkAction) {
    levelConfig = level;
    if (!level) return;
    // Claimed is tested first because IsCompleteLevel is also true for a claimed level; in the
    // other order a claimed row would read 待领取.
    if (engine::TextLabel* s = levelState.Get())
        s->SetText(LevelUtilities::IsClaimedLevel(level)    ? "（已完成）"
                   : LevelUtilities::IsCompleteLevel(level) ? "（待领取）"
                                                            : "");
    if (engine::TextLabel* n = levelName.Get())
        n->SetText(fmt::format(fmt::runtime("{0}(难度：{1})"), level->levelName,
                               LevelConfig::DifficultyName(level->difficultyLevel)));
    if (engine::Button* b = check.Get()) {
        // The click goes through a handle, so a row that no longer exists is skipped; the sound
        // plays either way.
        engine::Handle<LevelGrid> self(this);
        b->onClick.AddListener([self, checkAction] {
            if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
            if (LevelGrid* row = self.Get(); row && checkAction) checkAction(row->levelConfig);
        });
    }
}
