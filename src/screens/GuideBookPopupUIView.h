#pragma once
// A placeholder the HUD opens; its content comes later.
#include "screens/PlaceholderPopupUIView.h"

class GuideBookPopupUIView : public PlaceholderPopupUIView<GuideBookPopupUIView> {};
