/*
 * Registers the popup's type; its behaviour comes from the base template.
 */
#include "screens/BuildPopupUIView.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(BuildPopupUIView);
