#include "ui/HPWorldPopupUIView.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

ENGINE_REGISTER_COMPONENT(HPWorldPopupUIView);

void HPWorldPopupUIView::OnFrame() {
    engine::SceneObject* t = target.Get();
    if (t == nullptr) return;  // the target is gone: the bar stays where it was
    Owner()->SetPosition(t->Position());
    FaceCamera();
}
