#pragma once
// What a volume of hit type 玩家 strikes on the player's object. The player's control component takes
// hits through it, so damage delivery needs nothing else of the player.
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

class Damage;

class PlayerHitReceiver : public engine::Component {
public:
    virtual void GetHit(const glm::vec3& hitPos, Damage& damage) = 0;
};
