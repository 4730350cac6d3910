#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};  // edge lengths in the object's space

    Shape Kind() const override { return Shape::Box; }
    void Reflect(Fields& fields) override;
};

}  // namespace engine
