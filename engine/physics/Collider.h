#pragma once
// Colliders: thin front-ends holding a slot in the physics system. Their shape and placement reach the
// physics world at each physics step (or on Physics::SyncTransforms); so does a collider enabled or
// activated again. Queries see a collider leave at once when it is disabled, its object deactivated or
// destroyed.
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Collider;

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;  // SceneObject::Layer() is 0..31; masks are bit sets

// Default: triggers included.
enum class TriggerPolicy { Default, Ignore, Collide };

// One side of a contact or trigger entry, as the component on `self`'s object sees it. The normal points
// from `other` toward `self`.
struct Contact {
    Collider* self = nullptr;
    Collider* other = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// Axis-aligned box in scene space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    glm::vec3 ClosestPoint(const glm::vec3& p) const;
    bool Contains(const glm::vec3& p) const;
};

class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset of the shape in the object's space

    virtual Shape Kind() const = 0;
    // Box around the collider at its object's current placement.
    Bounds WorldBounds() const;
    // Closest point on or in the collider to `p` (p itself when inside), at its object's current placement.
    glm::vec3 ClosestPoint(const glm::vec3& p) const;
    // Stable identity for the whole run, never reused.
    int Id() const { return id_; }
    // Part of queries and events right now: enabled, alive, object active, and a shape to test.
    bool IsQueryable() const;
    // Shapes that ignore their object's rotation (the character capsule stays upright).
    virtual bool KeepsUpright() const { return false; }

    void Reflect(Fields& fields) override;
    void OnCreate() override;
    void OnDestroyed() override;

protected:
    Collider();
    virtual bool HasShape() const { return true; }

private:
    friend class PhysicsSystem;
    void OnRunningMayChange() override;
    int id_ = 0;
    int slot_ = -1;  // in the physics system; -1 while unregistered
};

}  // namespace engine
