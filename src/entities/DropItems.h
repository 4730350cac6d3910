#pragma once
// An item lying on the ground: the player picks it up into the bag by touching it, at most once.
#include "entities/Entity.h"
#include "engine/ui/Event.h"

class ItemConfig;

class DropItems : public Entity {
public:
    std::shared_ptr<::ItemConfig> itemConfig;
    engine::Event<> dropEvent;  // nothing raises it

    const std::shared_ptr<::ItemConfig>& ItemConfig() const { return itemConfig; }

    // Stores the item and tags the object "DropItem".
    void InitDropItem(const std::shared_ptr<::ItemConfig>& item);

    void ResetEntity() override { NotImplemented("ResetEntity"); }
    void UpdateEntity() override {}
    void OnContact(const engine::Contact& contact) override;
    // Keeps the drop from being lost: see the definition.
    void OnPhysicsStep() override;

    // One unit into the current archive's bag when `other` is the player and the bag takes it; the drop is
    // then destroyed 0.02 s later and refuses every later touch. True when picked up now.
    bool TryPickUp(const engine::SceneObject& other);
    bool IsPickedUp() const { return pickedUp_; }

private:
    bool pickedUp_ = false;
    int stepsToCheck_ = 0;
};
