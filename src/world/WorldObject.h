#pragma once
// Marks an object that lives in the world (a drop, an effect, a monster, a projectile, a world-space popup)
// so it keeps its world position when the floating origin shifts: on each offset event it moves by the
// change of the offset since it last looked, at once, so the next physics step already sees it there.
// Nested world objects move with their top one only; the player is moved by the world manager itself.
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

class WorldObject : public engine::Component {
public:
    void OnCreate() override;
    // Catches up with the offset now (the event handler; also safe to call by hand).
    void FollowOffset();

    const glm::vec3& KnownOffset() const { return knownOffset_; }

private:
    glm::vec3 knownOffset_{0.0f};
};
