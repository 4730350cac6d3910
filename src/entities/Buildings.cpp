/*
 * Registers Buildings with the type registry; its behaviour is in the header.
 */
#include "entities/Buildings.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Buildings);
