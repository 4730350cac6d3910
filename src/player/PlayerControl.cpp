/*
 * Turns movement axes into facing and an animator speed, drains satiety on a clock, and carries
 * the held item from selection to strike, use or skill. Buttons only set animator triggers; the
 * effects come later, when the clips call AttackStart, AttackEnd or UseItem. AttackStart arms the
 * weapon ray, whose contacts land in OnWeaponHit, and leaving the state that armed it disarms it
 * again. The held stack is kept by id, and HeldStack looks it up afresh because pointers into the
 * archive's list can go stale. GetHit sets isDie, which blocks new input, further hits and
 * controller switches until Revive clears it.
 */
#include "player/PlayerControl.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/GameResourcesConfig.h"
#include "GameConfig/GeneralConfig.h"
#include "GameConfig/ItemConfig.h"
#include "GameConfig/SkillConfig.h"
#include "core/AudioManager.h"
#include "core/Utility.h"
#include "data/ArchiveData.h"
#include "data/GameAttributeUtilies.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SmoothDamp.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/SceneObject.h"
#include "entities/Entity.h"
#include "game/GameManager.h"
#include "player/Damage.h"
#include "player/Skill.h"
#include "player/WeaponRay.h"
#include "screens/GameUIView.h"
#include "ui/ConfirmPopup.h"
#include "ui/MultiEventSelectorPopupUIView.h"
#include "ui/TextWorldPopupUIView.h"
#include "ui/UIManager.h"
#include "world/WorldManager.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

ENGINE_REGISTER_COMPONENT(PlayerControl);
ENGINE_ANIMATION_EVENT(PlayerControl, AttackStart);
ENGINE_ANIMATION_EVENT(PlayerControl, AttackEnd);
ENGINE_ANIMATION_EVENT(PlayerControl, UseItem);

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kSatietyInterval = 10.0f;

// Empty until a GameManager exists, so callers test the result before using it.
GameResourcesConfig* Resources() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->gameResourcesConfig.get() : nullptr;
}

// Empty hands give no configuration. The lookup may throw for an id that has none, which is why
// both switching methods wrap this call.
std::shared_ptr<ItemConfig> ConfigOf(const HoldItem* item) {
    if (item == nullptr) return nullptr;
    return GameConfigUtility::GetConfig<ItemConfig>(item->itemConfigID);
}

ArchiveData* CurrentArchive() {
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    return data ? data->currentArchiveData.get() : nullptr;
}

glm::quat YawRotation(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Heading in degrees about the vertical axis, 0 along +Z and 90 along +X: (1, 0, 0) gives atan2(1,
// 0) = 90. YawRotation uses the same convention, so the two can be chained.
float YawOf(const glm::vec3& forward) { return std::atan2(forward.x, forward.z) * kRadToDeg; }

// Linear blend of two rotations along the shorter way, renormalised.
glm::quat LerpRotation(const glm::quat& from, glm::quat to, float t) {
    // Callers pass frame time times a speed, which passes 1 on a slow frame: 0.25 * 5 = 1.25.
    // Clamping makes that a full turn instead of an overshoot.
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negation are the same rotation. A negative dot product means the two
    // lie on opposite sides, and blending them as they are would go the long way round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(glm::quat(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                                    from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t));
}

WorldManager* World() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->worldManager.Get() : nullptr;
}

}  // namespace

void PlayerControl::Reflect(engine::Fields& f) {
    f("moveSpeed", moveSpeed);
    f("rotationSpeed", rotationSpeed);
    f("acceleration", acceleration);
    f("deceleration", deceleration);
    f("animator", animator);
    f("hpPos", hpPos);
    f("attackRange", attackRange);
    f("targetLayer", targetLayer);
    f("weaponRoot", weaponRoot);
    f("itemRoot", itemRoot);
    f("impulseSource", impulseSource);
    f("battleHammerRoot", battleHammerRoot);
    f("greatSwordRoot", greatSwordRoot);
    f("axeRoot", axeRoot);
    f("pickaxeRoot", pickaxeRoot);
    f("longSwordRoot", longSwordRoot);
    f("daggerRoot", daggerRoot);
    f("battleAxeRoot", battleAxeRoot);
    f("bowRoot", bowRoot);
    f("katanaRoot", katanaRoot);
}

// The animator is found first because the switch at the end installs a controller through it. The
// attributes are a clone, so play changes the player's own values and not the configured defaults.
void PlayerControl::OnStart() {
    if (!animator) animator = Owner()->Get<engine::Animator>();
    if (GameResourcesConfig* res = Resources()) playerAttribute = res->playerDefaultAttribute.Clone();
    RefreshAttributeState();
    // The quick bar normally picks the held item; until it does the hands are empty, with their module.
    if (!switched_) SwitchHeldItem(nullptr);
}

void PlayerControl::OnFrame() {
    timer += engine::Engine::Current().Time().delta;
    // The clock restarts from zero, so one long frame costs a single point however far it
    // overshoots the interval.
    if (timer >= kSatietyInterval) {
        timer = 0.0f;
        ReduceSatiety(1.0f);
    }
    Move();
}

void PlayerControl::OnDestroyed() { DisarmWeaponRay(); }

// Blended states can overlap, so leaving one must not stop the next one's swing. If entry 4 armed
// the ray and entry 5 has armed it since, armedIn_ is 5 and the late exit of 4 does nothing.
// Entries count from 1, so the 0 of an unarmed ray matches none of them.
void PlayerControl::StrikeStateLeft(int entry) {
    if (entry == armedIn_) DisarmWeaponRay();
}

// May be called at any time, armed or not. Clearing armedIn_ also turns a later StrikeStateLeft
// for that swing into a no-op.
void PlayerControl::DisarmWeaponRay() {
    if (WeaponRay* ray = currentWeaponRay.Get()) ray->StopCheck();
    armedIn_ = 0;
}

void PlayerControl::GetInput(float horizontal, float vertical) {
    if (isDie) return;
    inputHorizontal = horizontal;
    inputVertical = vertical;
}

// Sets only the facing and the animator's "Speed"; the position is not touched here.
void PlayerControl::Move() {
    const float dt = engine::Engine::Current().Time().delta;
    glm::vec3 input(inputHorizontal, 0.0f, inputVertical);
    const float length = glm::length(input);
    // The input becomes a unit vector or zero, so a diagonal (1, 1) is no faster than (1, 0) and a
    // half-tilted stick counts as fully tilted. The length check avoids dividing by zero.
    input = length > 0.00001f ? input / length : glm::vec3(0.0f);
    const float moved = glm::length(input);
    const float target = moved > 0.1f ? 1.0f : 0.0f;
    // Starting from 0 towards 1 uses acceleration; letting go, with a target of 0, uses
    // deceleration.
    const float smoothTime = target > animatorMoveSpeed ? acceleration : deceleration;
    // currentSpeedVelocity is the smoothing's own state and has to survive between frames;
    // resetting it would make the speed curve jerk.
    animatorMoveSpeed = engine::SmoothDamp(animatorMoveSpeed, target, currentSpeedVelocity, smoothTime, dt);
    if (moved > 0.01f) {
        float cameraYaw = 0.0f;
        if (engine::Camera* cam = engine::Camera::Main()) cameraYaw = YawOf(cam->Owner()->Forward());
        // Input is relative to the camera: with the camera looking along +X (90), pressing right
        // adds another 90, and the player turns to 180, along -Z. Without a main camera the world
        // axes are used.
        const float yaw = std::atan2(input.x, input.z) * kRadToDeg + cameraYaw;
        engine::SceneObject* self = Owner();
        self->SetRotation(LerpRotation(self->Rotation(), YawRotation(yaw), dt * rotationSpeed));
    }
    if (animator) animator->SetFloat("Speed", animatorMoveSpeed);
}

// The exact comparison with zero holds because max returns its 0.0f argument unchanged. The drain
// that reaches 0 already costs HP: satiety 1 less 1 takes 2 HP in the same call, and so does each
// later drain while satiety stays at 0.
void PlayerControl::ReduceSatiety(float value) {
    GameAttribute::Value& satiety = playerAttribute.Satiety;
    satiety.currentValue = std::max(satiety.currentValue - value, 0.0f);
    // Starving costs HP down to 0, never below: only a hit kills.
    if (satiety.currentValue == 0.0f)
        playerAttribute.HP.currentValue = std::max(playerAttribute.HP.currentValue - 2.0f, 0.0f);
    RefreshAttributeState();
}

void PlayerControl::RefreshAttributeState() {
    if (UIManager* ui = UIManager::Instance())
        if (GameUIView* hud = ui->TryGetUIView<GameUIView>()) hud->RefreshAttribute(playerAttribute);
}

void PlayerControl::RefreshInventory() {
    if (UIManager* ui = UIManager::Instance())
        if (GameUIView* hud = ui->TryGetUIView<GameUIView>()) hud->RefreshInventory();
}

// Returns none once the stack has left the list, even though the id is still remembered. Without
// an archive the last pointer is returned as it was. Take the result fresh for each action and do
// not keep it across a change to the slots.
HoldItem* PlayerControl::HeldStack() {
    if (heldItemID_.empty()) return currentHoldItem = nullptr;
    if (ArchiveData* archive = CurrentArchive())
        currentHoldItem = HoldItemUtilities::GetHoldItem(archive->_ArchivePlayerData._InventorySlots, heldItemID_);
    return currentHoldItem;
}

// The old swing and models go first, then the item is resolved, the controller chosen and the new
// model built. Passing none means empty hands, which have a module and may have a model of their
// own.
void PlayerControl::SwitchHeldItem(HoldItem* holdItem) {
    switched_ = true;
    // The model that struck goes; its swing ends with it.
    DisarmWeaponRay();
    // Every attachment point is emptied, as the previous item's kind is not remembered and the
    // empty-hand model sits under weaponRoot.
    for (const auto* root : {&battleHammerRoot, &greatSwordRoot, &axeRoot, &pickaxeRoot, &longSwordRoot, &daggerRoot,
                             &battleAxeRoot, &bowRoot, &katanaRoot, &itemRoot, &weaponRoot})
        if (engine::SceneObject* r = root->Get()) Utility::SceneObjectRelate::ClearChildren(r);

    std::shared_ptr<ItemConfig> config;
    if (holdItem != nullptr) {
        try {
            config = ConfigOf(holdItem);
        } catch (const std::exception&) {
            config = nullptr;
        }
        // A stale save may name an item that is no longer made: hold nothing rather than fail.
        if (!config) {
            engine::Log::Error("手持物品的配置不存在，改为空手: " + holdItem->itemConfigID);
            holdItem = nullptr;
        }
    }
    currentHoldItem = holdItem;
    // The id is copied, so it stays usable after the list moves or drops the entry behind
    // holdItem.
    heldItemID_ = holdItem ? holdItem->itemID : std::string();
    SwitchAnimatorState(holdItem);

    engine::Engine& e = engine::Engine::Current();
    engine::SceneObject* held = nullptr;
    if (config) {
        // Items that are not equipment go under itemRoot. Equipment kinds without a case below,
        // such as 双刀 or 弩, fall back to weaponRoot.
        engine::SceneObject* parent = itemRoot.Get();
        if (config->itemType == GameEnum::ItemType::装备) {
            switch (config->equipItemType) {
                case GameEnum::EquipItemType::斧: parent = axeRoot.Get(); break;
                case GameEnum::EquipItemType::镐: parent = pickaxeRoot.Get(); break;
                case GameEnum::EquipItemType::长剑: parent = longSwordRoot.Get(); break;
                case GameEnum::EquipItemType::大剑: parent = greatSwordRoot.Get(); break;
                case GameEnum::EquipItemType::短剑: parent = daggerRoot.Get(); break;
                case GameEnum::EquipItemType::战锤: parent = battleHammerRoot.Get(); break;
                case GameEnum::EquipItemType::弓箭: parent = bowRoot.Get(); break;
                case GameEnum::EquipItemType::战斧: parent = battleAxeRoot.Get(); break;
                case GameEnum::EquipItemType::武士刀: parent = katanaRoot.Get(); break;
                default: parent = weaponRoot.Get(); break;
            }
        }
        // A missing model is only logged: the item still counts as held and the switch completes,
        // but no ray is found for it.
        if (config->itemTemplate) {
            held = e.Instantiate(*config->itemTemplate, parent);
        } else {
            engine::Log::Warning("物品没有模型: " + config->itemName);
        }
        if (held != nullptr) {
            // The model in the hand touches nothing and falls nowhere.
            for (engine::Collider* c : held->GetAll<engine::Collider>()) c->isTrigger = true;
            if (engine::RigidBody* body = held->Get<engine::RigidBody>()) e.Destroy(body);
            held->SetTag("DropItem");
        }
    } else if (GameResourcesConfig* res = Resources(); res && res->emptyHanded) {
        held = e.Instantiate(*res->emptyHanded, weaponRoot.Get());
    }
    // When the model carries no ray the handle is empty; AttackStart then still turns the player
    // and plays the sound but arms nothing.
    currentWeaponRay = held ? held->GetInChildren<WeaponRay>(true) : nullptr;
    // Raised last, so listeners find the held id, controller, model and ray already in place. The
    // configuration is none for empty hands and also for an item whose configuration was not
    // found.
    switchItemEvent.Invoke(config);
}

void PlayerControl::InstallModule(const std::shared_ptr<ActionModuleConfig>& module) {
    // A new module starts its combo chain from the first entry.
    if (module != currentActionModuleConfig) {
        // Dropping the current attack as well makes AttackStart ignore an event still arriving
        // from the old module's clip.
        currentComboIndex = 0;
        currentOneShotAttack.reset();
    }
    // Recorded before the early return, so the combo data is right even without an animator or a
    // controller key.
    currentActionModuleConfig = module;
    if (!module || !animator || module->runtimeAnimatorController.empty()) return;
    // The same controller again is left playing: swapping restarts it, which would cut a swing or the
    // getting up after a revival short.
    const auto& playing = animator->Controller();
    // Controllers are compared by key, not by module: two modules sharing one controller reset the
    // chain above but leave the animation running.
    if (playing && playing->Key() == module->runtimeAnimatorController) return;
    animator->SetController(module->runtimeAnimatorController);
}

// Chooses the module for an item. Most equipment brings its own, a few kinds only fire a trigger,
// a 图纸 keeps whatever is installed, and the rest, empty hands included, get the empty-handed
// module. While dead nothing changes, so the death animation keeps its controller; Revive calls
// this again.
void PlayerControl::SwitchAnimatorState(HoldItem* holdItem) {
    if (isDie) {
        engine::Log::Info("角色死亡，无法切换状态");
        return;
    }
    std::shared_ptr<ItemConfig> config;
    try {
        config = ConfigOf(holdItem);
    } catch (const std::exception&) {
        config = nullptr;
    }
    if (config && config->itemType == GameEnum::ItemType::装备) {
        switch (config->equipItemType) {
            // This kind and the next two leave currentActionModuleConfig as it was, so the check
            // after the switch then sees the earlier module.
            case GameEnum::EquipItemType::双刀:
                if (animator) animator->SetTrigger("双刀");
                break;
            case GameEnum::EquipItemType::弩:
                if (animator) animator->SetTrigger("弩");
                break;
            case GameEnum::EquipItemType::小圆盾:
                if (animator) animator->SetTrigger("小圆盾");
                break;
            default: InstallModule(config->actionModuleConfig); break;
        }
        if (!currentActionModuleConfig) engine::Log::Error("动作模组配置为空");
        return;
    }
    if (config && config->itemType == GameEnum::ItemType::图纸) return;
    InstallModule(GameConfigUtility::GetConfig<ActionModuleConfig>(ActionModuleConfig::EmptyHandedKey));
}

// Built on first request and then reused through the handle. It starts inactive, so the caller
// decides when to show it, and the result is none if no template is configured.
engine::SceneObject* PlayerControl::CurrentLockMark() {
    if (!lockMark) {
        GameResourcesConfig* res = Resources();
        if (res && res->lockMark) {
            engine::SceneObject* mark = engine::Engine::Current().Instantiate(*res->lockMark);
            if (mark != nullptr) mark->SetActive(false);
            lockMark = mark;
        }
    }
    return lockMark.Get();
}

// A usable material is tested first, so it can be used whichever module is installed. Nothing is
// consumed or struck here; that waits for the clip's event.
void PlayerControl::Interactor() {
    if (isDie) return;
    HoldItem* held = HeldStack();
    const std::shared_ptr<ItemConfig> config = ConfigOf(held);
    if (config && config->itemType == GameEnum::ItemType::材料 && config->isUse) {
        if (animator) animator->SetTrigger("Use");
        return;
    }
    if (currentActionModuleConfig && currentActionModuleConfig->configUUID == ActionModuleConfig::NoArrowKey) {
        GameLocalDataManager::ShowToast("箭矢不足");
        return;
    }
    if (animator) animator->SetTrigger("Attack");
}

void PlayerControl::UseSkill() {
    if (isDie) return;
    const std::shared_ptr<ItemConfig> config = ConfigOf(HeldStack());
    if (!config || !config->subSkillsConfig) {
        engine::Log::Info("技能不存在");
        return;
    }
    const float cost = config->subSkillsConfig->mpCost;
    // Having exactly the cost is enough: 20 Moli pays for a cost of 20 and leaves 0.
    if (playerAttribute.Moli.currentValue < cost) {
        GameLocalDataManager::ShowToast("魔力不足");
        return;
    }
    const int shots = CastSkill(config->subSkillsConfig);
    // Nothing flew, nothing is paid.
    if (shots <= 0) return;
    playerAttribute.Moli.currentValue -= cost;
    RefreshAttributeState();
}

// Without a skill system the count is 0, which UseSkill treats as a cast that never happened, so
// no Moli is taken.
int PlayerControl::CastSkill(const std::shared_ptr<SkillConfig>& skill) {
    Skill* caster = Skill::Instance();
    return caster ? caster->UseSkill(skill, playerAttribute, HeldStack(), Owner(), Damage::HitType::实体) : 0;
}

void PlayerControl::AttackStart() {
    // An event of a clip that no combo state started (a controller mid-swap) strikes nothing.
    if (!currentOneShotAttack) return;
    // Turn towards the target before the ray is armed, so the swing is checked from the new
    // facing.
    ComboAttack();
    if (WeaponRay* ray = currentWeaponRay.Get()) {
        // The callback holds a handle and not a bare pointer, so a contact reported after the
        // player is gone does nothing.
        engine::Handle<PlayerControl> self(this);
        ray->StartCheck([self](engine::Collider* collider, glm::vec3 point) {
            if (PlayerControl* p = self.Get()) p->OnWeaponHit(collider, point);
        });
        // Marks the latest strike state entered as the owner of this swing, the value
        // StrikeStateLeft compares against.
        armedIn_ = strikeEntries_;
    }
    if (!currentOneShotAttack->attackAudio.empty())
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play3DSound(currentOneShotAttack->attackAudio, Owner()->Position(), 1.0f);
}

void PlayerControl::AttackEnd() { DisarmWeaponRay(); }

void PlayerControl::ComboAttack() {
    if (engine::Collider* target = GetClosestTarget()) {
        glm::vec3 to = target->Owner()->Position() - Owner()->Position();
        // Height is dropped to get a pure heading. A target straight above or below leaves almost
        // nothing, and the player then keeps the present facing.
        to.y = 0.0f;
        // Turn to face it, staying upright.
        if (glm::length(to) > 0.0001f) Owner()->SetRotation(YawRotation(YawOf(to)));
    }
    if (const std::shared_ptr<ItemConfig> config = ConfigOf(HeldStack())) {
        attackRange = config->attackRange;
        RefreshInventory();
    }
}

// Two passes over the same overlap result: the first accepts only 怪物, the second any Entity, and
// it runs only if the first found none. A monster 4 away therefore wins over another entity 1
// away. Returns none when nothing fits.
engine::Collider* PlayerControl::GetClosestTarget() {
    const glm::vec3 self = Owner()->Position();
    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(self + glm::vec3(0, 0.5f, 0), attackRange, found, targetLayer);
    engine::Collider* best = nullptr;
    for (int pass = 0; pass < 2 && best == nullptr; ++pass) {
        float bestDistance = std::numeric_limits<float>::max();
        for (engine::Collider* c : found) {
            if (c == nullptr || !c->Owner()->CompareTag("Entity")) continue;
            const Entity* entity = c->Owner()->Get<Entity>();
            if (entity == nullptr) continue;
            if (pass == 0 && (!entity->entityConfig || entity->entityConfig->entityType != EntityType::怪物)) continue;
            // Measured to the nearest point of the collider and not its centre, so a large body
            // counts as close as its surface.
            const float d = glm::length(c->ClosestPoint(self) - self);
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    }
    return best;
}

// Runs for each contact the armed ray reports. The damage record is refilled every time, so it
// carries the present attributes, held stack and attack multiplier.
void PlayerControl::OnWeaponHit(engine::Collider* collider, const glm::vec3& hitPoint) {
    HoldItem* held = HeldStack();
    Damage* damage = MeleeDamage();
    damage->ReSetDamage(Damage::HitType::实体, playerAttribute, held,
                        currentOneShotAttack ? currentOneShotAttack->damageMultiplier : 1.0f);
    if (collider == nullptr || !collider->Owner()->CompareTag("Entity")) return;
    Entity* entity = collider->Owner()->Get<Entity>();
    if (entity == nullptr) {
        engine::Log::Warning("Entity is NULL");
        return;
    }
    const std::shared_ptr<ItemConfig> config = ConfigOf(held);
    // Camera kick by weapon weight: 0.2 for 短剑, 1.0 for 大剑, 0.5 for everything else, bare hands
    // included.
    float shake = 0.5f;
    if (config && config->itemType == GameEnum::ItemType::装备) {
        if (config->equipItemType == GameEnum::EquipItemType::短剑) shake = 0.2f;
        if (config->equipItemType == GameEnum::EquipItemType::大剑) shake = 1.0f;
    }
    // Looked up once and kept: the world's follow camera if there is one, else the first rig
    // found.
    if (!impulseSource) {
        WorldManager* world = World();
        impulseSource = world && world->playerFollowCamera ? world->playerFollowCamera
                                                           : engine::Engine::Current().FindFirst<engine::FollowCameraRig>();
    }
    if (engine::FollowCameraRig* rig = impulseSource.Get()) rig->GenerateImpulse(Owner()->Forward() * shake);
    if (config) {
        // The item's own effect wins over the attack's. Bare hands have no item configuration and
        // so show neither.
        const std::shared_ptr<engine::Template>& effect =
            config->hitEffect ? config->hitEffect : (currentOneShotAttack ? currentOneShotAttack->hitEffect : nullptr);
        if (WorldManager* world = World(); world && effect) world->InstantiateVFX(effect, hitPoint);
    }
    if (currentOneShotAttack && !currentOneShotAttack->hitAudioEffect.empty())
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play3DSound(currentOneShotAttack->hitAudioEffect, hitPoint, 1.0f);
    entity->GetHit(hitPoint, *damage);
    // After GetHit, because working out the final damage can take durability from the held item,
    // and the quick bar should show the new value.
    RefreshInventory();
}

// Created on the first hit and reused after that; if its object is gone, the handle is empty and a
// new one is made.
Damage* PlayerControl::MeleeDamage() {
    // On an object of its own without a collider: a record, never a volume that the player's capsule
    // would carry into every trigger it walks through.
    if (Damage* d = meleeDamage_.Get()) return d;
    engine::SceneObject* holder = engine::Engine::Current().CreateObject("MeleeDamage", Owner());
    meleeDamage_ = holder->Add<Damage>();
    return meleeDamage_.Get();
}

void PlayerControl::UseItem() {
    if (isDie) return;
    HoldItem* held = HeldStack();
    const std::shared_ptr<ItemConfig> config = ConfigOf(held);
    ArchiveData* archive = CurrentArchive();
    // The use clip's event may come after a switch to something that is not used up (a weapon): it must
    // not cost that item.
    if (held == nullptr || !config || archive == nullptr || config->itemType != GameEnum::ItemType::材料 ||
        !config->isUse) {
        engine::Log::Warning("没有可使用的物品");
        return;
    }
    // The unit is taken first; its effect applies only when one was there to take.
    auto& slots = archive->_ArchivePlayerData._InventorySlots;
    // Copied before the reduction, which can remove the entry and leave held pointing at nothing;
    // held is not touched after that.
    const std::string id = held->itemID;
    const int before = held->itemNumber;
    if (before <= 0) return;
    HoldItemUtilities::ReduceHoldItem(slots, id, 1);
    // With 3 units the stack is still found and stays in the hand; with 1 it is gone from the
    // slots.
    const bool usedUp = HoldItemUtilities::GetHoldItem(slots, id) == nullptr;

    playerAttribute.Add(config->useGameAttribute);
    // A copy, because the colours set next are for display only and must not end up in the shared
    // item configuration.
    GameAttribute shown = config->useGameAttribute;
    if (GameManager* gm = GameManager::Instance(); gm && gm->generalConfig)
        shown.SetValueColor(gm->generalConfig->gameAttributeColor);
    if (auto values = GameAttributeUtilies::GetNonZeroPropertiesAsValue(&shown)) {
        const glm::vec3 at = Owner()->Position() + glm::vec3(0, 1.7f, 0);
        // One popup for each attribute the item changes, all placed 1.7 above the player's origin.
        for (const GameAttribute::Value& v : *values)
            if (UIManager* ui = UIManager::Instance())
                if (auto* popup = ui->OpenWorldPopupUIView<TextWorldPopupUIView>())
                    popup->SetText(at, v.currentValue, v.valueColor);
    }
    RefreshAttributeState();
    if (currentActionModuleConfig && !currentActionModuleConfig->useAudio.empty())
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play3DSound(currentActionModuleConfig->useAudio, Owner()->Position(), 1.0f);
    engine::Log::Info("使用" + config->itemName + "1次");
    // The last unit leaves the hand empty.
    if (usedUp) SwitchHeldItem(nullptr);
    RefreshInventory();
}

// The first check also keeps a second hit from opening the death choice twice. HP is not clamped
// here: 10 HP less 25 leaves -15, which Revive allows for. A player starved to 0 HP dies at the
// next hit.
void PlayerControl::GetHit(const glm::vec3& hitPos, Damage& damage) {
    if (isDie) return;
    playerAttribute.HP.currentValue -= damage.GetFinalDamage();
    if (animator) animator->SetTrigger("Hit");
    ShowHitEffect(hitPos);
    RefreshAttributeState();
    if (playerAttribute.HP.currentValue <= 0.0f) {
        isDie = true;
        DisarmWeaponRay();
        if (animator) {
            // The fatal hit's reaction would cut the death short.
            animator->ResetTrigger("Hit");
            animator->SetTrigger("Die");
        }
        ShowDeathChoice();
    }
}

void PlayerControl::ShowHitEffect(const glm::vec3& hitPos) {
    if (WorldManager* world = World()) world->InstantiateVFX("GetHit", hitPos);
}

void PlayerControl::ShowDeathChoice() {
    UIManager* ui = UIManager::Instance();
    auto* popup = ui ? ui->OpenPopupUIView<MultiEventSelectorPopupUIView>() : nullptr;
    if (popup == nullptr) return;
    popup->SetView("遣返", "躯体损毁，将返回试炼塔");
    // Popups can outlive the player, so their callbacks go through a handle.
    engine::Handle<PlayerControl> self(this);
    popup->AddEvent("返回", [self] {
        if (PlayerControl* p = self.Get()) {
            // Going back to the tower resets the count, so the next revival costs the starting
            // price again.
            p->reviveCount = 0;
            p->ReturnTower();
        }
    });
    popup->AddEvent("复活", [self] {
        if (PlayerControl* p = self.Get()) p->OfferRevive();
    });
}

void PlayerControl::ReturnTower() {
    if (WorldManager* world = World()) {
        world->ReturnTower();
        return;
    }
    engine::Log::Warning("没有世界管理器，无法返回试炼塔");
}

void PlayerControl::OfferRevive() {
    // The price rises by 10 with each revival: 10, 20, 30. It is stored so that Revive charges the
    // amount the popup showed.
    needReduceRuneCoin = 10 * reviveCount + 10;
    replayHP = 100;
    UIManager* ui = UIManager::Instance();
    auto* confirm = ui ? ui->OpenOneShotPopupUIView<ConfirmPopup>() : nullptr;
    if (confirm == nullptr) return;
    engine::Handle<PlayerControl> self(this);
    confirm->SetView(fmt::format(fmt::runtime("消耗{0}符文币复活"), needReduceRuneCoin),
                     fmt::format(fmt::runtime("立即回复{0}的血量，原地复活"), replayHP),
                     [self] {
                         if (PlayerControl* p = self.Get()) p->Revive();
                     },
                     {});
}

void PlayerControl::Revive() {
    ArchiveData* archive = CurrentArchive();
    // A reference has to bind to something, so without an archive it binds to the price; the check
    // below returns before anything is written through it.
    int& coins = archive ? archive->_ArchivePlayerData._RuneCoin : needReduceRuneCoin;
    // Exactly enough is accepted: 30 coins pay for a price of 30 and leave 0.
    if (archive == nullptr || coins - needReduceRuneCoin < 0) {
        UIManager* ui = UIManager::Instance();
        if (auto* refused = ui ? ui->OpenOneShotPopupUIView<ConfirmPopup>() : nullptr)
            refused->SetView("回复失败", "符文币不足", {}, {});
        return;
    }
    coins -= needReduceRuneCoin;
    // A revival never leaves the player alive at 0 HP or below.
    GameAttribute::Value& hp = playerAttribute.HP;
    // The overkill is forgiven before healing, and the maximum caps the result: -15 HP with a
    // maximum of 80 becomes 0 + 100, cut to 80.
    hp.currentValue = std::min(std::max(hp.currentValue, 0.0f) + static_cast<float>(replayHP), hp.maximumValue);
    RefreshAttributeState();
    // Must come before SwitchAnimatorState at the end, which returns early while isDie is set.
    isDie = false;
    DisarmWeaponRay();
    if (animator) {
        // Presses made while dead are dropped.
        animator->ResetTrigger("Hit");
        animator->ResetTrigger("Attack");
        animator->ResetTrigger("Use");
        animator->SetTrigger("Rebirth");
    }
    // Counted only after payment, so a refused or cancelled offer does not raise the next price.
    ++reviveCount;
    // A switch made while dead changed the model only: bring the controller back in line with it.
    SwitchAnimatorState(HeldStack());
}
