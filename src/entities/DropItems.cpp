#include "entities/DropItems.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "screens/GameUIView.h"
#include "ui/UIManager.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(DropItems);

void DropItems::InitDropItem(const std::shared_ptr<::ItemConfig>& item) {
    itemConfig = item;
    Owner()->SetTag("DropItem");
}

void DropItems::OnContact(const engine::Contact& contact) {
    if (contact.other != nullptr && contact.other->Owner() != nullptr) TryPickUp(*contact.other->Owner());
}

// A drop made inside a trunk can be pushed out through the ground, and ground far from the player stops
// colliding: either way the item fell out of the world. A drop below the ground it lies over is put back on
// top; one over ground that does not collide waits where it is until it does.
void DropItems::OnPhysicsStep() {
    constexpr int kStepsBetweenChecks = 5;
    constexpr float kSunk = 0.5f;  // this far below the surface counts as fallen through
    constexpr float kLift = 0.3f;
    if (pickedUp_ || --stepsToCheck_ > 0) return;
    stepsToCheck_ = kStepsBetweenChecks;
    engine::RigidBody* body = Owner()->Get<engine::RigidBody>();
    if (body == nullptr || body->isKinematic) return;
    const glm::vec3 p = Owner()->Position();
    const glm::vec3 from(p.x, std::max(p.y, 0.0f) + 500.0f, p.z);
    engine::RaycastHit hits[16];
    const int n = engine::Physics::Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), from.y - p.y + 500.0f, hits, 16);
    const engine::RaycastHit* ground = nullptr;  // nearest first: the first ground hit is its surface
    for (int i = 0; i < n && ground == nullptr; ++i)
        if (hits[i].collider != nullptr && hits[i].collider->Owner()->CompareTag("Ground")) ground = &hits[i];
    if (ground == nullptr) {
        body->useGravity = false;
        body->velocity = glm::vec3(0.0f);
        return;
    }
    body->useGravity = true;
    if (ground->point.y - p.y > kSunk) {
        Owner()->SetPosition({p.x, ground->point.y + kLift, p.z});
        body->velocity = glm::vec3(0.0f);
        engine::Log::Info("掉落物落到地面以下，已放回地面");
    }
}

bool DropItems::TryPickUp(const engine::SceneObject& other) {
    if (pickedUp_ || !other.CompareTag("Player") || !itemConfig) return false;
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    if (data == nullptr || !data->currentArchiveData) return false;
    auto& player = data->currentArchiveData->_ArchivePlayerData;
    bool added = false;
    HoldItemUtilities::AddItemToGroup(itemConfig, 1, player._BagItem, player._BagCapacity, [&] { added = true; });
    if (!added) return false;
    pickedUp_ = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->Play3DSound("Popup1", Owner()->Position());
    if (UIManager* ui = UIManager::Instance())
        if (GameUIView* hud = ui->TryGetUIView<GameUIView>()) hud->AddPopupTipForGettingItemEvent(itemConfig, 1);
    engine::Engine::Current().DestroyAfter(Owner(), 0.02f);
    engine::Log::Info("玩家拾起");
    return true;
}
