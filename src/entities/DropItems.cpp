#include "entities/DropItems.h"

#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "screens/GameUIView.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(DropItems);

void DropItems::InitDropItem(const std::shared_ptr<::ItemConfig>& item) {
    itemConfig = item;
    Owner()->SetTag("DropItem");
}

void DropItems::OnContact(const engine::Contact& contact) {
    if (contact.other != nullptr && contact.other->Owner() != nullptr) TryPickUp(*contact.other->Owner());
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
