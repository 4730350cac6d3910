#include "GameConfig/GameRuntimeConfig.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_DATA_ASSET(GameRuntimeConfig);
