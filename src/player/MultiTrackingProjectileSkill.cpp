/*
 * Registers the component type with the engine and adds no behaviour of its own.
 */
#include "player/MultiTrackingProjectileSkill.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(MultiTrackingProjectileSkill);
