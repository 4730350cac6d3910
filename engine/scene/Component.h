#pragma once
// A component: behaviour or data attached to a scene object, driven by the engine's hooks.
#include "engine/core/Object.h"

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
    virtual void OnCreate() {}                 // once, when added (after template fields are set)
    virtual void OnStart() {}                  // once, after the creating call returned, before the first frame
    virtual void OnFrame() {}                  // every frame
    virtual void OnLateFrame() {}              // every frame, after every OnFrame and the continuations
    virtual void OnPhysicsStep() {}            // every fixed physics step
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
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool created_ = false;
    bool destroyedHookRun_ = false;
};

}  // namespace engine
