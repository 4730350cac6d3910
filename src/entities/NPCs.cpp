/*
 * Registers the NPCs component type with the engine's type registry.
 */
#include "entities/NPCs.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NPCs);
