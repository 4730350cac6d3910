#include "game/PlatformLoginManager.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(PlatformLoginManager);
