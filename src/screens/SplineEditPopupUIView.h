#pragma once
// A placeholder nothing opens yet.
#include "screens/PlaceholderPopupUIView.h"

class SplineEditPopupUIView : public PlaceholderPopupUIView<SplineEditPopupUIView> {};
