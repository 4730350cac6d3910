#pragma once
// A component: behaviour or data attached to a scene object, driven by the engine's hooks.
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class SceneObject;
class Fields;
struct Contact;

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject* Owner() const { return owner_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, alive, and its scene object active in the tree.
    bool IsRunning() const;
    bool HasStarted() const { return started_; }

    // The class's simple name ("GameManager", "MainThreadDispatcher::MainThreadDispatcherBehaviour").
    std::string TypeName() const;

    // Stored fields, read from templates and written when copied. One table per component.
    virtual void Reflect(Fields& fields) {}

    // Hooks. Every call is wrapped by the engine: a throwing hook logs and aborts only itself.
    // The engine calls the three per-frame hooks only on components that override them: the first time a
    // base body below runs, the component leaves that hook's list for good. Overrides never call them.
    virtual void OnCreate() {}                 // once, when added (after template fields are set)
    virtual void OnStart() {}                  // once, after the creating call returned, before the first frame
    virtual void OnFrame() { baseHookRan_ = true; }        // every frame
    virtual void OnLateFrame() { baseHookRan_ = true; }    // every frame, after every OnFrame and the continuations
    virtual void OnPhysicsStep() { baseHookRan_ = true; }  // every fixed physics step
    virtual void OnContact(const Contact& c) {}        // a physical contact began
    virtual void OnEnterTrigger(const Contact& c) {}   // entered a trigger volume
    virtual void OnPause(bool paused) {}       // the application was paused or resumed
    virtual void OnQuit() {}                   // the application is about to quit
    virtual void OnDestroyed() {}              // the component or its object is being destroyed

    // Timed continuations owned by this component: dropped unrun if the component dies first.
    void After(float seconds, std::function<void()> action);
    void AtNextPhysicsStep(std::function<void()> action);

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Engine;
    // Called by the engine whenever IsRunning() may have changed (enabled, activated, started or
    // destroyed), for engine parts that keep their own lists of running components.
    virtual void OnRunningMayChange() {}
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;
    bool destroyedHookRun_ = false;
    bool baseHookRan_ = false;
    uint8_t hooks_ = 0b111;  // per-frame hooks it may override (bits of Engine::HookKind)
    uint8_t listed_ = 0;     // hook lists it is on now
    uint64_t order_ = 0;     // creation order, the order hooks run in
};

}  // namespace engine
