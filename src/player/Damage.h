#pragma once
// The damage record of one strike: the attacker's attributes, the held item, whom it may hit and with
// which multiplier. Entities and the player take hits from it; the final damage wears held equipment down.
// On a trigger collider it delivers itself to what enters it, once per collider until armed again.
#include "data/GameAttribute.h"
#include "data/HoldItem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/ui/Event.h"

#include <functional>
#include <set>

class ItemConfig;

class Damage : public engine::Component {
public:
    enum class HitType { 实体 = 0, 玩家 = 1 };

    GameAttribute attackerAttribute;
    // The striker's held stack in the archive's item list, or none. Whoever arms the record keeps it valid
    // while the record is armed; hits wear its own attribute record down.
    HoldItem* currentHoldItem = nullptr;
    // For records that outlive the moment they were armed in (projectiles): when set, each hit looks the
    // held stack up again through it, as the archive's lists may have moved or dropped it meanwhile.
    std::function<HoldItem*()> holdItemSource;
    std::set<int> blackList;
    HitType currentHitType = HitType::实体;
    engine::Event<> hitEvent;
    float damageMultiplier = 1.0f;

    void ReSetDamage(HitType hitType, const GameAttribute& attacker, HoldItem* holdItem, float multiplier);
    void AddHitEvent(const std::function<void()>& action);
    // The damage of one hit; held equipment with durability left loses one point and adds its attack.
    float GetFinalDamage();
    // The configuration of the held item, or none without one.
    std::shared_ptr<ItemConfig> HeldItemConfig() const;

    void OnEnterTrigger(const engine::Contact& c) override;
};
