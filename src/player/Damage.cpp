#include "player/Damage.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Damage);

void Damage::ReSetDamage(HitType hitType, const GameAttribute& attacker, HoldItem* holdItem, float multiplier) {
    currentHitType = hitType;
    attackerAttribute = attacker;
    currentHoldItem = holdItem;
    damageMultiplier = multiplier;
    blackList.clear();
}

void Damage::AddHitEvent(const std::function<void()>& action) {
    hitEvent.RemoveAllListeners();
    if (action) hitEvent.AddListener(action);
}

std::shared_ptr<ItemConfig> Damage::HeldItemConfig() const {
    if (currentHoldItem == nullptr) return nullptr;
    return GameConfigUtility::GetConfig<ItemConfig>(currentHoldItem->itemConfigID);
}

float Damage::GetFinalDamage() {
    const float attack = attackerAttribute.Attack.currentValue;
    const std::shared_ptr<ItemConfig> held = HeldItemConfig();
    if (!held || held->itemType != GameEnum::ItemType::装备) return attack;
    GameAttribute::Value& durability = currentHoldItem->gameAttribute.equipAttribute.Durability;
    if (durability.currentValue > 0.0f) {
        durability.currentValue -= 1.0f;
        return (attack + held->itemGameAttribute.Attack.currentValue) * damageMultiplier;
    }
    GameLocalDataManager::ShowToast("手中武器损毁，无法正常使用");
    return attack;
}
