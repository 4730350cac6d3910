/*
 * Registers DictionaryPopupUIView with the engine's type registry; it adds no behaviour.
 */
#include "screens/DictionaryPopupUIView.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(DictionaryPopupUIView);
