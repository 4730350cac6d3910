#pragma once
// Runs plain actions posted from any thread on the main thread, in posting order, once per frame.
#include "engine/scene/Component.h"

#include <deque>
#include <functional>
#include <mutex>

class MainThreadDispatcher : public engine::Component {
public:
    // Any thread. Never runs the action itself.
    static void Enqueue(std::function<void()> action);
    // Start-up hook, once after the first scene has loaded: makes the dispatcher's own kept object.
    static void RunOnStart();
    // The drain: every queued action, and those posted while it runs, one at a time outside the lock.
    // An action that throws ends this frame's drain; the rest stay queued for the next frame.
    static void Drain();
    static size_t PendingCount();

    class MainThreadDispatcherBehaviour : public engine::Component {
    public:
        void OnFrame() override { Drain(); }
    };

private:
    static inline std::deque<std::function<void()>> actions;
    static inline std::mutex actionsLock;
};
