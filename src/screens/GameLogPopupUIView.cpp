/*
 * Registers GameLogPopupUIView with the engine's type registry; it adds no behaviour.
 */
#include "screens/GameLogPopupUIView.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GameLogPopupUIView);
