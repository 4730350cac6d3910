/*
 * Passes the shared collider fields, then the radius, to the visitor.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/data/Fields.h"

namespace engine {

void SphereCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("radius", radius);
}

}  // namespace engine
