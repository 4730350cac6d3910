#pragma once
// A placeholder the HUD opens; its content comes later.
#include "screens/PlaceholderPopupUIView.h"

class BuildPopupUIView : public PlaceholderPopupUIView<BuildPopupUIView> {};
