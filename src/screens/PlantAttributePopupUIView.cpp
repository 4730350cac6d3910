/*
 * Registers the popup's type with the engine; its behaviour is inherited.
 */
#include "screens/PlantAttributePopupUIView.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(PlantAttributePopupUIView);
