#pragma once
// A collider's shape in scene units at its object's current placement, and the closest-point and
// overlap arithmetic that queries share.
#include "engine/physics/Collider.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct ShapeSpec {
    Collider::Shape kind = Collider::Shape::Box;
    glm::vec3 position{0.0f};                       // centre of the shape
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};                    // box
    float radius = 0.5f;                            // sphere, capsule
    float halfSegment = 0.0f;                       // capsule: centre to each cap's centre
    int axis = 1;                                   // capsule
    glm::vec3 scale{1.0f};                          // mesh (signed)
};

// Shape and placement from the collider's fields and its object's world placement now.
ShapeSpec SpecOf(const Collider& collider);

// The two cap centres of a capsule.
void CapsuleSegment(const ShapeSpec& s, glm::vec3& a, glm::vec3& b);

glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

// Closest point on or in the shape; for a mesh, on its surface. `mesh` is the collider's mesh shape.
glm::vec3 ClosestPointOn(const ShapeSpec& s, const Collider& collider, const glm::vec3& p);
Bounds BoundsOf(const ShapeSpec& s, const Collider& collider);

}  // namespace engine
