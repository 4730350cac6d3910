#include "ui/View.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "ui/UIManager.h"

void View::OnDestroyed() {
    // No new manager during shutdown: only a live one is told.
    if (UIManager* ui = engine::Engine::Current().FindFirst<UIManager>(true)) ui->ForgetView(Owner());
}
