#pragma once
// A placeholder nothing opens yet.
#include "screens/PlaceholderPopupUIView.h"

class NPCAttributePopupUIView : public PlaceholderPopupUIView<NPCAttributePopupUIView> {};
