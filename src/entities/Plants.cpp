/*
 * Accepts a hit from any tool or none, plays the reaction and sound, then passes progress weighted
 * by the held item to the shared drop logic.
 */
#include "entities/Plants.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "engine/core/TypeRegistry.h"
#include "player/Damage.h"

ENGINE_REGISTER_COMPONENT(Plants);

void Plants::GetHit(const glm::vec3& hitPos, Damage& damage) {
    if (IsUsedUp()) return;
    HitAnimation();
    if (entityConfig && !entityConfig->plantHitAudio.empty())
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play3DSound(entityConfig->plantHitAudio, hitPos, 1.0f);
    const std::shared_ptr<ItemConfig> held = damage.HeldItemConfig();
    const float final = damage.GetFinalDamage();
    float add = final / 100.0f;
    // For a final damage of 20, bare hands add 0.2, an axe 0.4 and another held item 0.1.
    if (held) add = held->equipItemType == GameEnum::EquipItemType::斧 ? final / 100.0f * 2.0f : final / 200.0f;
    GetRes(add, hitPos);
}

void Plants::GetRes(float addProgress, const glm::vec3& hitPos) {
    YieldDrops(entityConfig ? entityConfig->plantsDropItems : NoDrops(),
               addProgress, hitPos);
}
