#pragma once
// The engine runtime: owns every scene object, runs the hooks in a fixed order each frame, keeps time,
// and drives the backend. Main thread only.
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputAxes.h"
#include "engine/platform/Backend.h"
#include "engine/scene/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PhysicsSystem;
class SceneManager;
class Template;

// The per-frame hooks the engine keeps lists for.
enum class HookKind : uint8_t { Frame = 0, LateFrame = 1, PhysicsStep = 2 };

struct FrameTime {
    double time = 0.0;           // seconds since start
    float delta = 0.0f;          // this frame
    float smoothedDelta = 1.0f / 60.0f;
    float fixedStep = 0.02f;     // physics step
    float maxDelta = 0.1f;       // a long stall runs at most this much physics
    int64_t frameCount = 0;
    int targetFrameRate = -1;    // -1: the platform's own rate
    bool inPhysicsStep = false;
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Backend> backend = nullptr, std::filesystem::path assetRoot = GAME_ASSET_DIR);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // ---- scene objects ----
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Marks dead at once (handles read none, leaves queries); memory freed at the end of the frame.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void DestroyAtEndOfFrame(SceneObject* object);
    void DestroyAfter(SceneObject* object, float seconds);
    SceneObject* Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
    // A copy of a live object: stored fields copied, runtime listeners not.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

    // Live components of a type across loaded scenes, in creation order.
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && c->IsAlive() && (includeInactive || c->Owner()->IsActiveInTree()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->IsAlive() && (includeInactive || c->Owner()->IsActiveInTree()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    std::vector<SceneObject*> RootObjects() const;
    SceneObject* FindObject(std::string_view name) const;  // first live root or descendant by name
    size_t LiveObjectCount() const;

    // ---- the loop ----
    // One whole frame: starts, physics steps for the elapsed time, frame hooks, continuations, late frame,
    // drawing, end-of-frame destruction.
    void Frame(float deltaSeconds);
    // Pieces of a frame, for tests that step by hand.
    void RunPendingStarts();
    void QueueStart(Component* c) { pendingStarts_.push_back(c); }
    void PhysicsStep();
    void EndOfFrame();
    void Pause(bool paused);
    void RequestQuit() { quitRequested_ = true; }
    // True once the run should end: a quit was asked for, or a close whose hold has passed.
    bool QuitRequested() const { return quitRequested_ || (closing_ && time_.time >= closeHeldUntil_); }
    // The platform asked to close the application (the window's close button). Everything hears it as a
    // pause first, so what saves on going to the background saves now; what has something left to show
    // (a failed save's toast) may then keep the application up a while with HoldClose. True when the run
    // may end at once; a second close always ends it at once, so the player is never kept.
    bool Close();
    // While a close is under way, keeps frames running (and drawing) for `seconds` more of game time.
    // Nothing otherwise: an application that is only paused is not closing.
    void HoldClose(float seconds);
    // Quit hooks, then every object destroyed (their destroyed hooks run).
    void Shutdown();
    // Components a per-frame hook runs on now: started, running, and not yet seen to lack the hook.
    size_t HookedCount(HookKind kind) const;
    // Times every per-frame hook call, and each physics world step (reported with no component), for
    // benchmarks and profiling. None by default.
    using HookTimer = std::function<void(const Component* component, HookKind kind, double seconds)>;
    void SetHookTimer(HookTimer timer) { hookTimer_ = std::move(timer); }

    // ---- services ----
    FrameTime& Time() { return time_; }
    const FrameTime& Time() const { return time_; }
    InputState& Input() { return input_; }
    InputAxes& Axes() { return axes_; }
    Backend& GetBackend() { return *backend_; }
    Assets& GetAssets() { return assets_; }
    SceneManager& Scenes() { return *scenes_; }
    PhysicsSystem& PhysicsWorlds() { return *physics_; }
    glm::ivec2 ScreenSize() const { return backend_->ScreenSize(); }
    glm::vec4 clearColor{0.08f, 0.09f, 0.12f, 1.0f};

    // Continuations. Owned ones are dropped when their owner dies.
    void After(float seconds, std::function<void()> action, Handle<Component> owner = {});
    void AtNextPhysicsStep(std::function<void()> action, Handle<Component> owner = {});
    // Runs next frame, before the starts (asynchronous completions).
    void NextFrame(std::function<void()> action);

    // 2D drawing each frame, in order of registration, for as long as the owner lives.
    void AddOverlayDrawer(Handle<Component> owner, OverlayDrawer drawer);
    size_t OverlayDrawerCount() const { return drawers_.size(); }

    // Start-up hooks: run once, right after the first scene has loaded.
    static void OnFirstSceneLoaded(std::function<void()> hook);
    void RunFirstSceneHooks();
    // Run-wide static state (singletons, queues) resets when a new engine starts, so each test starts clean.
    static void OnNewEngine(std::function<void()> reset);

    // Runs `what` inside the safety net: an error is logged and aborts only this call.
    static bool Guard(const char* what, const std::function<void()>& action);

private:
    friend class Component;
    friend class SceneObject;
    friend class SceneManager;
    friend class TemplateBuilder;
    void Register(Component* c);
    void Create(Component* c);
    void DestroyTree(SceneObject* o);
    void FreeTree(SceneObject* o);
    void RunDueContinuations(bool physics);
    template <class F>
    void ForEachActive(F&& f);

    // One per-frame hook's components in creation order. Leaving the list leaves a hole (order kept, so the
    // list stays searchable and a running pass keeps its place); holes are squeezed out between passes.
    struct HookList {
        struct Entry {
            uint64_t order;
            Component* component;
        };
        std::vector<Entry> entries;
        size_t holes = 0;
        uint64_t version = 0;  // bumped by every insertion: a running pass finds its place again
        int passes = 0;        // passes running over it now
    };
    // Puts a component on, or takes it off, each hook list by its present state.
    void RefreshHooks(Component* c);
    template <class F>
    void RunHook(HookKind kind, F&& call);

    struct Continuation {
        double due = 0;
        Handle<Component> owner;
        bool owned = false;
        std::function<void()> action;
        Handle<SceneObject> destroyTarget;  // delayed destruction
    };

    std::unique_ptr<Backend> backend_;
    Assets assets_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<PhysicsSystem> physics_;  // outlives every object: colliders leave it when freed
    FrameTime time_;
    InputState input_;
    InputAxes axes_;
    double physicsAccumulator_ = 0;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;      // creation order; nulls compacted at end of frame
    HookList hookLists_[3];
    uint64_t nextOrder_ = 1;
    HookTimer hookTimer_;
    std::vector<Component*> pendingStarts_;
    std::vector<SceneObject*> deadRoots_;
    std::vector<SceneObject*> shedComponents_;  // live objects that lost a component this frame
    std::vector<Handle<SceneObject>> endOfFrame_;
    std::vector<Continuation> timed_;
    std::vector<Continuation> physicsNext_;
    std::vector<std::function<void()>> nextFrame_;
    std::vector<std::pair<Handle<Component>, OverlayDrawer>> drawers_;
    bool quitRequested_ = false;
    bool closing_ = false;
    double closeHeldUntil_ = 0;  // game time
    bool shutDown_ = false;
    bool paused_ = false;
    bool componentsDirty_ = false;
};

}  // namespace engine
