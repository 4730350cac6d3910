#pragma once
// Views in the 3D scene under the world-space root (damage numbers, HP bars); never registered. The
// framework calls neither operation: each view is driven by its own operations and its frame step.
#include "ui/View.h"

namespace engine {
class SceneObject;
}

class WorldPopupUIView : public View {
public:
    virtual void StartInitView(engine::SceneObject* transform) = 0;
    virtual void CloseView() = 0;

protected:
    // Turns the view to look the way the main camera looks, so it is seen head-on.
    void FaceCamera();
};
