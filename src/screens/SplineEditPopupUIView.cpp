/*
 * Registers the popup type with the engine; its behaviour comes from the base template.
 */
#include "screens/SplineEditPopupUIView.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(SplineEditPopupUIView);
