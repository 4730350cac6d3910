#pragma once
// A resource that turns hits into drops until it is used up: minerals and plants. Progress runs from 0;
// at 1 or more the resource goes back to the pool once and its chunk's grid is rebuilt.
#include "engine/core/Object.h"
#include "entities/Entity.h"

#include <vector>

namespace engine {
class Animator;
}

class HarvestableEntity : public Entity {
public:
    float captureProgress = 0.0f;
    // The model's animator, taken when the engine starts the component; none on a model without one.
    engine::Handle<engine::Animator> animator;

    void ResetEntity() override;
    void UpdateEntity() override {}
    void OnStart() override;
    // The trigger "Hit": the model's short reaction to a landed strike.
    void HitAnimation();
    // Used up and handed back; further hits (the rest of the same step) are ignored until reused.
    bool IsUsedUp() const { return usedUp_; }

    void Reflect(engine::Fields& f) override;

protected:
    // Drops by progress over the kind's drop list, then the used-up step.
    void YieldDrops(const std::vector<EntityConfig::DropItemConfig>& entries, float addProgress,
                    const glm::vec3& hitPos);
    static const std::vector<EntityConfig::DropItemConfig>& NoDrops();

private:
    void ReturnUsedUp();
    bool usedUp_ = false;
};
