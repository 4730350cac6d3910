#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis in the object's space: 0 x, 1 y, 2 z

    Shape Kind() const override { return Shape::Capsule; }
    void Reflect(Fields& fields) override;
};

}  // namespace engine
