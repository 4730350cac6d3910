#pragma once
// A placeholder the HUD opens; its content comes later.
#include "screens/PlaceholderPopupUIView.h"

class DictionaryPopupUIView : public PlaceholderPopupUIView<DictionaryPopupUIView> {};
