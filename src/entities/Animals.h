#pragma once
// Placeholder kind for animals: no behaviour yet; it has nothing to reset.
#include "entities/Entity.h"

class Animals : public Entity {
public:
    void ResetEntity() override { NotImplemented("ResetEntity"); }
    void UpdateEntity() override {}
};
