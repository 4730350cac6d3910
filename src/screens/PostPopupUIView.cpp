/*
 * Registers the popup's type with the engine; its behaviour is inherited.
 */
#include "screens/PostPopupUIView.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(PostPopupUIView);
