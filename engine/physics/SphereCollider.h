/*
 * A collider that adds a radius and reports its kind as sphere.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    Shape Kind() const override { return Shape::Sphere; }
    void Reflect(Fields& fields) override;
};

}  // namespace engine
