/*
 * Registers Animals with the type registry; its behaviour is in the header.
 */
#include "entities/Animals.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Animals);
