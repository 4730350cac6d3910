/*
 * Writes a toast's line, then schedules its whole scene object for destruction.
 */
#include "ui/AutoDismiss.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

ENGINE_REGISTER_COMPONENT(AutoDismiss);

void AutoDismiss::SetView(const std::string& text) {
    if (engine::TextLabel* d = description.Get()) d->SetText(text);
    // Outside the label check, so a toast lacking one still goes away.
    CloseView();
}

void AutoDismiss::CloseView() { engine::Engine::Current().DestroyAfter(Owner(), kSeconds); }
