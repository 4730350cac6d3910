#pragma once
// Placeholder kind for non-player characters: no behaviour yet; it has nothing to reset.
#include "entities/Entity.h"

class NPCs : public Entity {
public:
    void ResetEntity() override { NotImplemented("ResetEntity"); }
    void UpdateEntity() override {}
};
