#pragma once
// Placeholder kind for buildings: no behaviour yet; it has nothing to reset.
#include "entities/Entity.h"

class Buildings : public Entity {
public:
    void ResetEntity() override { NotImplemented("ResetEntity"); }
    void UpdateEntity() override {}
};
