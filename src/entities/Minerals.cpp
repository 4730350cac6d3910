/*
 * Lets a hit through to the shared drop logic only when the striking tool is a pickaxe, and scales
 * its damage into progress.
 */
#include "entities/Minerals.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/TypeRegistry.h"
#include "player/Damage.h"

ENGINE_REGISTER_COMPONENT(Minerals);

void Minerals::GetHit(const glm::vec3& hitPos, Damage& damage) {
    if (IsUsedUp()) return;
    const std::shared_ptr<ItemConfig> held = damage.HeldItemConfig();
    // An empty hand is refused like a wrong tool, before any progress, sound or animation.
    if (!held || held->equipItemType != GameEnum::EquipItemType::镐) {
        GameLocalDataManager::ShowToast("矿物类资源需镐类工具采集");
        return;
    }
    // A strike that mines is seen as well as heard; the refused one only shows the toast.
    HitAnimation();
    // A final damage of 25 adds 0.25.
    GetRes(damage.GetFinalDamage() / 100.0f, hitPos);
}

// The sound plays even when the hit is too small to drop anything.
void Minerals::GetRes(float addProgress, const glm::vec3& hitPos) {
    if (entityConfig && !entityConfig->mineralsHitAudio.empty())
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play3DSound(entityConfig->mineralsHitAudio, hitPos, 1.0f);
    YieldDrops(entityConfig ? entityConfig->mineralsDropItems : NoDrops(),
               addProgress, hitPos);
}
