#pragma once
// The notice popup of the start screen: this version's notes.
#include "screens/PlaceholderPopupUIView.h"

class PostPopupUIView : public PlaceholderPopupUIView<PostPopupUIView> {};
