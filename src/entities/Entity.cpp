/*
 * Base defaults for entities: hits do nothing, entityConfig is reflected, and NotImplemented
 * throws a logic_error.
 */
#include "entities/Entity.h"

#include <string>

void Entity::GetHit(const glm::vec3&, Damage&) {}

void Entity::Reflect(engine::Fields& f) { f("entityConfig", entityConfig); }

void Entity::NotImplemented(const char* what) const {
    throw std::logic_error(TypeName() + "." + what + " is not implemented");
}
