#pragma once
// A placeholder nothing opens yet.
#include "screens/PlaceholderPopupUIView.h"

class PlantAttributePopupUIView : public PlaceholderPopupUIView<PlantAttributePopupUIView> {};
