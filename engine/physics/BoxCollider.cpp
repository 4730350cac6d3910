/*
 * Adds the box's edge lengths to the fields Collider reflects.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/data/Fields.h"

namespace engine {

void BoxCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("size", size);
}

}  // namespace engine
