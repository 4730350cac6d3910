#pragma once
// A mineral: mined with a pickaxe only; each hit adds a hundredth of its final damage to the progress.
#include "entities/HarvestableEntity.h"

class Minerals : public HarvestableEntity {
public:
    void GetHit(const glm::vec3& hitPos, Damage& damage) override;
    // Plays the hit sound, then drops by progress.
    void GetRes(float addProgress, const glm::vec3& hitPos);
};
