#pragma once
// A plant: gathered with anything; an axe works four times as fast as bare hands, other items half as fast.
#include "entities/HarvestableEntity.h"

class Plants : public HarvestableEntity {
public:
    void GetHit(const glm::vec3& hitPos, Damage& damage) override;
    void GetRes(float addProgress, const glm::vec3& hitPos);
};
