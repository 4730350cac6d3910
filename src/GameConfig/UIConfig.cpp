/*
 * Registers UIConfig as a data asset; its methods are inline in the header.
 */
#include "GameConfig/UIConfig.h"

ENGINE_REGISTER_DATA_ASSET(UIConfig);
