#pragma once
// Makes the colliders of its object move by the physics world (dynamic) or by the object (kinematic).
// Dynamic bodies write their placement back to the object after each physics step.
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace engine {

class RigidBody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    glm::vec3 velocity{0.0f};  // read after each step; a write reaches the body at the next step

    void Reflect(Fields& fields) override;
    void OnCreate() override;
    void OnDestroyed() override;
};

}  // namespace engine
