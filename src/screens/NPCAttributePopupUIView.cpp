/*
 * Registers the popup's type with the engine; its behaviour is inherited.
 */
#include "screens/NPCAttributePopupUIView.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NPCAttributePopupUIView);
