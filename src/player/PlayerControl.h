#pragma once
// The player character's behaviour: movement input turned into facing and the animator's speed (the walk
// clips carry the body), the satiety drain, the held item (its model under the right attachment point,
// the weapon module's controller, the weapon ray), attacks through the module's combo, item use, skills
// for Moli, hits, death and the revival choice.
#include "GameConfig/ActionModuleConfig.h"
#include "data/GameAttribute.h"
#include "data/HoldItem.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Event.h"
#include "player/PlayerHitReceiver.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Animator;
class FollowCameraRig;
class SceneObject;
}  // namespace engine
class HPWorldPopupUIView;
class ItemConfig;
class SkillConfig;
class WeaponRay;

class PlayerControl : public PlayerHitReceiver {
public:
    float moveSpeed = 1.0f;  // not read
    float rotationSpeed = 5.0f;
    float acceleration = 0.1f;  // smoothing time while the speed rises
    float deceleration = 0.2f;  // and while it falls
    engine::Handle<engine::Animator> animator;
    GameAttribute playerAttribute;
    float animatorMoveSpeed = 0.0f;
    float currentSpeedVelocity = 0.0f;
    engine::Handle<engine::SceneObject> hpPos;  // not read
    float inputHorizontal = 0.0f;
    float inputVertical = 0.0f;
    int currentComboIndex = 0;
    float attackRange = 5.0f;
    uint32_t targetLayer = engine::kAllLayers;
    engine::Handle<engine::SceneObject> lockMark;
    engine::Handle<engine::SceneObject> weaponRoot;
    engine::Handle<engine::SceneObject> itemRoot;
    // The held stack, in the current archive's quick-bar slots (found again there by its id before each
    // use, since the list may have moved it); none for empty hands.
    HoldItem* currentHoldItem = nullptr;
    engine::Handle<HPWorldPopupUIView> hpView;  // not used
    bool isDie = false;
    int reviveCount = 0;
    std::shared_ptr<ActionModuleConfig> currentActionModuleConfig;
    // The combo attack under way; none before the first attack state of a chain.
    std::optional<ActionModuleConfig::OneShotAttack> currentOneShotAttack;
    engine::Handle<WeaponRay> currentWeaponRay;
    float timer = 0.0f;
    // The follow camera's shake; the level's camera when the template leaves it unset.
    engine::Handle<engine::FollowCameraRig> impulseSource;
    // Raised after each held-item switch with the new item's configuration, none for empty hands.
    engine::Event<std::shared_ptr<ItemConfig>> switchItemEvent;
    engine::Handle<engine::SceneObject> battleHammerRoot;
    engine::Handle<engine::SceneObject> greatSwordRoot;
    engine::Handle<engine::SceneObject> axeRoot;
    engine::Handle<engine::SceneObject> pickaxeRoot;
    engine::Handle<engine::SceneObject> longSwordRoot;
    engine::Handle<engine::SceneObject> daggerRoot;
    engine::Handle<engine::SceneObject> battleAxeRoot;
    engine::Handle<engine::SceneObject> bowRoot;
    engine::Handle<engine::SceneObject> katanaRoot;

    // The revival offer while its confirmation is open.
    int needReduceRuneCoin = 0;
    int replayHP = 100;

    // Movement axes from the input view; ignored while dead.
    void GetInput(float horizontal, float vertical);
    void Move();
    void ReduceSatiety(float value);
    // Shows the attributes on the HUD when it is open.
    void RefreshAttributeState();
    void SwitchHeldItem(HoldItem* holdItem);
    void SwitchAnimatorState(HoldItem* holdItem);
    engine::SceneObject* CurrentLockMark();

    // The attack button: use a usable material, refuse the bow, or attack with the module's combo.
    void Interactor();
    // The skill button: the held item's sub-skill for Moli.
    void UseSkill();
    // Animation events of the attack and use clips.
    void AttackStart();
    void AttackEnd();
    void UseItem();
    void ComboAttack();
    engine::Collider* GetClosestTarget();
    void GetHit(const glm::vec3& hitPos, Damage& damage) override;

    // Strike-state bookkeeping (see StrikeState): an entry number for each attack or use state entered,
    // and the leaving of one, which disarms the weapon ray when that state armed it.
    int StrikeStateEntered() { return ++strikeEntries_; }
    void StrikeStateLeft(int entry);
    // Stops the held weapon's ray, whatever armed it.
    void DisarmWeaponRay();

    // The held stack as the archive holds it now, or none (updates currentHoldItem).
    HoldItem* HeldStack();

    void Reflect(engine::Fields& f) override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void OnWeaponHit(engine::Collider* collider, const glm::vec3& hitPoint);
    void InstallModule(const std::shared_ptr<ActionModuleConfig>& module);
    void ShowDeathChoice();
    void OfferRevive();
    void Revive();
    void RefreshInventory();
    void ShowHitEffect(const glm::vec3& hitPos);
    void ReturnTower();
    // Casts through the skill system; how many shots flew.
    int CastSkill(const std::shared_ptr<SkillConfig>& skill);
    Damage* MeleeDamage();

    std::string heldItemID_;  // id of the held stack, empty for empty hands
    bool switched_ = false;
    engine::Handle<Damage> meleeDamage_;
    int strikeEntries_ = 0;
    int armedIn_ = 0;  // the strike-state entry whose event armed the ray; 0 when none did
};
