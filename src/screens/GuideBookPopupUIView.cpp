/*
 * Registers GuideBookPopupUIView with the engine's type registry; it adds no behaviour.
 */
#include "screens/GuideBookPopupUIView.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GuideBookPopupUIView);
