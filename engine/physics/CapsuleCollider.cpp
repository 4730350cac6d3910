/*
 * Adds the capsule's radius, height and axis to the fields Collider reflects.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/data/Fields.h"

namespace engine {

void CapsuleCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("radius", radius);
    f("height", height);
    f("direction", direction);
}

}  // namespace engine
