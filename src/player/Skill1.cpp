/*
 * Registers an empty component type and gives it no behaviour.
 */
#include "player/Skill1.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Skill1);
