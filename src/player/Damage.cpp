/*
 * Holds what a strike needs and delivers it. ReSetDamage arms the record, a trigger contact or a
 * direct caller hands it to the receiver, and GetFinalDamage works out the amount. Calling
 * GetFinalDamage changes state, since it wears the held equipment down, so it must run once per
 * hit.
 */
#include "player/Damage.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "entities/Entity.h"
#include "player/PlayerHitReceiver.h"

ENGINE_REGISTER_COMPONENT(Damage);

// Also drops holdItemSource, so a caller that wants the lookup must set it after this call.
// Listeners of hitEvent stay.
void Damage::ReSetDamage(HitType hitType, const GameAttribute& attacker, HoldItem* holdItem, float multiplier) {
    currentHitType = hitType;
    attackerAttribute = attacker;
    currentHoldItem = holdItem;
    damageMultiplier = multiplier;
    holdItemSource = nullptr;
    blackList.clear();
}

// Replaces the earlier listener and does not add to it; an empty action just clears the event.
void Damage::AddHitEvent(const std::function<void()>& action) {
    hitEvent.RemoveAllListeners();
    if (action) hitEvent.AddListener(action);
}

std::shared_ptr<ItemConfig> Damage::HeldItemConfig() const {
    const HoldItem* held = holdItemSource ? holdItemSource() : currentHoldItem;
    if (held == nullptr) return nullptr;
    return GameConfigUtility::GetConfig<ItemConfig>(held->itemConfigID);
}

float Damage::GetFinalDamage() {
    // Brought up to date first, because durability is written through currentHoldItem below and
    // must land on the stack the configuration came from.
    if (holdItemSource) currentHoldItem = holdItemSource();
    const float attack = attackerAttribute.Attack.currentValue;
    const std::shared_ptr<ItemConfig> held = HeldItemConfig();
    if (!held || held->itemType != GameEnum::ItemType::装备) return attack;
    GameAttribute::Value& durability = currentHoldItem->gameAttribute.equipAttribute.Durability;
    // The multiplier counts only with working equipment: attack 10, weapon 5 and multiplier 1.5
    // give 22.5, a worn-out weapon gives 10. Durability 1 still gives the full hit and drops to 0.
    if (durability.currentValue > 0.0f) {
        durability.currentValue -= 1.0f;
        return (attack + held->itemGameAttribute.Attack.currentValue) * damageMultiplier;
    }
    GameLocalDataManager::ShowToast("手中武器损毁，无法正常使用");
    return attack;
}

void Damage::OnEnterTrigger(const engine::Contact& c) {
    engine::Collider* other = c.other;
    // Keyed by collider ID, not by object, so a collider that leaves and enters again is not hit
    // twice.
    if (other == nullptr || blackList.count(other->Id()) != 0) return;
    engine::SceneObject* target = other->Owner();
    const bool entities = currentHitType == HitType::实体;
    if (!entities && currentHitType != HitType::玩家) return;
    if (!target->CompareTag(entities ? "Entity" : "Player")) return;
    const glm::vec3 hitPos = other->WorldBounds().ClosestPoint(Owner()->Position());
    // Recorded before the lookup: a collider without a receiver is not tried again until re-armed.
    blackList.insert(other->Id());
    if (entities) {
        Entity* entity = target->Get<Entity>();
        if (entity == nullptr) {
            engine::Log::Warning("Entity is NULL");
            return;
        }
        entity->GetHit(hitPos, *this);
    } else {
        PlayerHitReceiver* player = target->Get<PlayerHitReceiver>();
        if (player == nullptr) {
            engine::Log::Warning("playerControl is NULL");
            return;
        }
        player->GetHit(hitPos, *this);
    }
    // Reached only after a receiver took the hit; the early returns above skip it.
    hitEvent.Invoke();
}
