/*
 * Holds posted actions in a locked queue until a frame callback drains it; the hook registered
 * here creates the object that carries that callback.
 */
#include "core/MainThreadDispatcher.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

namespace {
const bool g_hooks = [] {
    engine::Engine::OnFirstSceneLoaded(&MainThreadDispatcher::RunOnStart);
    return true;
}();
}  // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    std::lock_guard lock(actionsLock);
    actions.push_back(std::move(action));
}

void MainThreadDispatcher::RunOnStart() {
    engine::SceneObject* o = engine::Engine::Current().CreateObject("MainThreadDispatcher");
    o->KeepAcrossLoads();
    o->Add<MainThreadDispatcherBehaviour>();
}

void MainThreadDispatcher::Drain() {
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(actionsLock);
            if (actions.empty()) return;
            action = std::move(actions.front());
            actions.pop_front();
        }
        // Called after the lock is released, so an action may call Enqueue itself; the mutex is
        // not recursive, and locking it again on this thread would be undefined.
        if (action) action();
    }
}

size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(actionsLock);
    return actions.size();
}
