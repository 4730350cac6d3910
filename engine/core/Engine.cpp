/*
 * Runs the frame loop and owns the scene objects. Components hold a rising order number, and each
 * per-frame hook has a list sorted by it, which RefreshHooks keeps in step with the component's
 * state and RunHook walks. Destruction has two stages: Destroy runs the hooks and marks things
 * dead at once, and EndOfFrame later drops the raw pointers and then frees the memory. Queues that
 * callbacks may add to are moved out before they are run, so new entries wait for a later round.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

// Not owned. Null before the first engine and after the current one is destroyed.
Engine* g_current = nullptr;


// A function-local static is built on first use, so a hook can be registered during static
// initialization of another source file, whatever the order.
std::vector<std::function<void()>>& FirstSceneHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// The list is not emptied after a run, so a reset registered once runs again for each engine
// constructed later.
std::vector<std::function<void()>>& NewEngineResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

Engine::Engine(std::unique_ptr<Backend> backend, std::filesystem::path assetRoot)
    : backend_(std::move(backend)), assets_(std::move(assetRoot)) {
    if (g_current != nullptr) Log::Warning("A second engine replaces the first as current.");
    // Set before the scene manager and physics are built, so code they reach can already call
    // Current().
    g_current = this;
    // Only the fallback backend is initialised here; one passed in is used as it comes.
    if (!backend_) {
        backend_ = CreateHeadlessBackend();
        backend_->Init(BackendConfig{});
    }
    scenes_ = std::make_unique<SceneManager>(*this);
    // The active scene is looked up at each call, not fixed now, because it can change while
    // physics lives on.
    physics_ = std::make_unique<PhysicsSystem>([this] { return scenes_->ActiveSceneId(); });
    assets_.SetRunLater([this](std::function<void()> f) { NextFrame(std::move(f)); });
    for (auto& reset : NewEngineResets()) reset();
}

Engine::~Engine() {
    // Objects go before the backend shuts down, and g_current is cleared last, so quit and
    // destroyed hooks can still use both. The check keeps an older engine from clearing a newer
    // one.
    Shutdown();
    if (backend_) backend_->Shutdown();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    // Throws instead of returning null, so code that may run without an engine asks HasCurrent
    // first.
    if (g_current == nullptr) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

bool Engine::Guard(const char* what, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        Log::Error(fmt::format("{}: {}", what, e.what()));
    } catch (...) {
        Log::Error(fmt::format("{}: unknown error", what));
    }
    return false;
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    auto o = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), scenes_->ActiveSceneId()));
    SceneObject* raw = o.get();
    // The slot the object is about to take. FreeTree relies on it to remove the object without a
    // search.
    raw->storageIndex_ = objects_.size();
    objects_.push_back(std::move(o));
    if (parent != nullptr) raw->SetParent(parent, false);
    return raw;
}

void Engine::Register(Component* c) {
    // Numbers start at 1 and are not reused. The hook lists are sorted by them, and RunHook can
    // use 0 to mean "before the first".
    c->order_ = nextOrder_++;
    components_.push_back(c);
    pendingStarts_.push_back(c);
}

void Engine::Create(Component* c) {
    if (c->created_ || !c->IsAlive()) return;
    // Set before the call, so OnCreate cannot run twice. A component whose OnCreate throws still
    // counts as created: it may start, and it gets OnDestroyed.
    c->created_ = true;
    try {
        c->OnCreate();
    } catch (const std::exception& e) {
        Log::Error(fmt::format("{}.OnCreate: {}", c->TypeName(), e.what()));
    }
}

void Engine::DestroyTree(SceneObject* root) {
    // Depth first, parents before their children, without recursion: a tree may be any depth.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->IsAlive()) continue;
        // Dead before its components' hooks run, so a hook that destroys this same object again
        // returns at once.
        o->MarkDead();
        for (auto& c : o->components_) {
            if (!c->IsAlive()) continue;
            // A component that never had OnCreate gets no OnDestroyed. The flag is set before the
            // call, so a hook that destroys its own component does not run a second time.
            if (c->created_ && !c->destroyedHookRun_) {
                c->destroyedHookRun_ = true;
                Component* raw = c.get();
                try {
                    raw->OnDestroyed();
                } catch (const std::exception& e) {
                    Log::Error(fmt::format("{}.OnDestroyed: {}", raw->TypeName(), e.what()));
                }
            }
            c->MarkDead();
            // The hook lists hold raw pointers, so the component must leave them before EndOfFrame
            // frees it.
            RefreshHooks(c.get());
        }
        componentsDirty_ = true;
        // Pushed in reverse so the first child is on top: for children A and B, A and its whole
        // subtree are handled before B.
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
}

void Engine::Destroy(SceneObject* object) {
    if (object == nullptr || !object->IsAlive()) return;
    DestroyTree(object);
    // Detached only after the hooks, which can therefore still see the parent. Only the root is
    // queued; FreeTree finds the rest through the children lists.
    object->DetachFromParent();
    deadRoots_.push_back(object);
}

void Engine::Destroy(Component* c) {
    if (c == nullptr || !c->IsAlive()) return;
    if (c->created_ && !c->destroyedHookRun_) {
        c->destroyedHookRun_ = true;
        Guard("OnDestroyed", [c] { c->OnDestroyed(); });
    }
    c->MarkDead();
    RefreshHooks(c);
    componentsDirty_ = true;
    // Only this object's list needs compacting; a destroyed object's whole list goes with it.
    if (c->Owner() != nullptr) shedComponents_.push_back(c->Owner());
}

void Engine::DestroyAtEndOfFrame(SceneObject* object) {
    // Kept as a handle, since the object may be destroyed by other means before the frame ends.
    if (object != nullptr && object->IsAlive()) endOfFrame_.push_back(object->Self());
}

void Engine::DestroyAfter(SceneObject* object, float seconds) {
    if (object == nullptr || !object->IsAlive()) return;
    Continuation c;
    c.due = time_.time + std::max(0.0f, seconds);
    c.destroyTarget = object->Self();
    timed_.push_back(std::move(c));
}

void Engine::FreeTree(SceneObject* root) {
    // Every object of the tree, children after their parent; freed children first, without recursion.
    std::vector<SceneObject*> tree{root};
    for (size_t i = 0; i < tree.size(); ++i) {
        // The list is emptied because children are freed before their parent, which would
        // otherwise hold dangling pointers.
        auto children = std::move(tree[i]->children_);
        tree[i]->children_.clear();
        for (SceneObject* child : children) {
            child->parent_ = nullptr;
            tree.push_back(child);
        }
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* o = *it;
        size_t index = o->storageIndex_;
        if (index < objects_.size() && objects_[index].get() == o) {
            // Removal by swapping with the last: with 5 objects, freeing slot 1 moves the object
            // in slot 4 there, sets its index to 1 and drops the tail. Storage order is therefore
            // not creation order once something has been freed.
            if (index != objects_.size() - 1) {
                std::swap(objects_[index], objects_.back());
                objects_[index]->storageIndex_ = index;
            }
            objects_.pop_back();
        }
    }
}

SceneObject* Engine::Instantiate(const Template& tmpl, SceneObject* parent) {
    TemplateBuilder builder(*this);
    SceneObject* o = builder.Build(tmpl.Root(), parent, assets_.PathOf(tmpl.Key(), ".json").generic_string());
    builder.Finish();
    return o;
}

SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
    Json spec;
    std::string error;
    // An object that cannot be described gives null and a logged error, so callers must check the
    // result.
    if (!TemplateBuilder::Describe(original, spec, error)) {
        Log::Error(error);
        return nullptr;
    }
    TemplateBuilder builder(*this);
    SceneObject* o = builder.Build(spec, parent, "(copy of " + original.Name() + ")");
    builder.Finish();
    return o;
}

std::vector<SceneObject*> Engine::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_)
        if (o->IsAlive() && o->Parent() == nullptr) roots.push_back(o.get());
    return roots;
}

// Among objects with the same name, the one earliest in storage is returned, and that order can
// shift when objects are freed.
SceneObject* Engine::FindObject(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->IsAlive() && o->Name() == name) return o.get();
    return nullptr;
}

size_t Engine::LiveObjectCount() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsAlive(); }));
}

// ---------------------------------------------------------------- continuations

void Engine::After(float seconds, std::function<void()> action, Handle<Component> owner) {
    Continuation c;
    c.due = time_.time + std::max(0.0f, seconds);
    c.owner = owner;
    // Remembers that an owner was given. Later an empty handle alone could not tell "the owner
    // died" from "there was none".
    c.owned = !owner.IsNone();
    c.action = std::move(action);
    timed_.push_back(std::move(c));
}

void Engine::AtNextPhysicsStep(std::function<void()> action, Handle<Component> owner) {
    Continuation c;
    c.owner = owner;
    c.owned = !owner.IsNone();
    c.action = std::move(action);
    physicsNext_.push_back(std::move(c));
}

void Engine::NextFrame(std::function<void()> action) { nextFrame_.push_back(std::move(action)); }

void Engine::RunDueContinuations(bool physics) {
    std::vector<Continuation> due;
    if (physics) {
        due.swap(physicsNext_);
    } else {
        // Entries still waiting move to the front and due ones to the back, where they are cut off
        // and sorted by due time; equal times keep the order they were queued in. An action that
        // calls After(0) lands in timed_ again and runs next frame, not in this loop.
        auto split = std::stable_partition(timed_.begin(), timed_.end(),
                                           [this](const Continuation& c) { return c.due > time_.time; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(timed_.end()));
        timed_.erase(split, timed_.end());
        std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
    }
    for (auto& c : due) {
        if (c.destroyTarget.RawIndex() != 0) {
            Destroy(c.destroyTarget.Get());
            continue;
        }
        if (c.owned && c.owner.IsNone()) continue;  // its owner died first
        if (c.action) Guard("continuation", c.action);
    }
}

void Engine::AddOverlayDrawer(Handle<Component> owner, OverlayDrawer drawer) {
    drawers_.emplace_back(owner, std::move(drawer));
}

// ---------------------------------------------------------------- hooks

void Engine::OnFirstSceneLoaded(std::function<void()> hook) { FirstSceneHooks().push_back(std::move(hook)); }

void Engine::RunFirstSceneHooks() {
    // The hooks stay registered, so another call, or another engine, runs them again.
    for (auto& hook : FirstSceneHooks()) Guard("start-up hook", hook);
}

void Engine::OnNewEngine(std::function<void()> reset) { NewEngineResets().push_back(std::move(reset)); }

template <class F>
void Engine::ForEachActive(F&& f) {
    const size_t n = components_.size();  // components made during the loop wait for their start
    // Walks by index because a callback may add components and make the vector reallocate.
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c->started_ || !c->IsRunning()) continue;
        try {
            f(c);
        } catch (const std::exception& e) {
            Log::Error(fmt::format("{}: {}", c->TypeName(), e.what()));
        } catch (...) {
            Log::Error(fmt::format("{}: unknown error", c->TypeName()));
        }
    }
}

void Engine::RefreshHooks(Component* c) {
    c->OnRunningMayChange();
    // A bit mask, one bit per HookKind. With hooks_ 101 and listed_ 001 in binary, the change is
    // 100, so only the PhysicsStep list is touched.
    const uint8_t want = c->started_ && c->IsRunning() ? c->hooks_ : 0;
    const uint8_t change = want ^ c->listed_;
    if (change == 0) return;
    for (int k = 0; k < 3; ++k) {
        if ((change & (1u << k)) == 0) continue;
        HookList& list = hookLists_[k];
        auto at = std::lower_bound(list.entries.begin(), list.entries.end(), c->order_,
                                   [](const HookList::Entry& e, uint64_t order) { return e.order < order; });
        if ((want & (1u << k)) != 0) {
            if (at != list.entries.end() && at->order == c->order_) {
                at->component = c;  // back into its own hole
                --list.holes;
            } else {
                list.entries.insert(at, HookList::Entry{c->order_, c});
            }
            ++list.version;
        } else if (at != list.entries.end() && at->component == c) {
            // No version bump: a hole moves no entry, so a running pass keeps its index.
            at->component = nullptr;
            ++list.holes;
        }
    }
    c->listed_ = want;
}

size_t Engine::HookedCount(HookKind kind) const {
    const HookList& list = hookLists_[static_cast<int>(kind)];
    return list.entries.size() - list.holes;
}

// Same order and rules as a walk over every component: creation order, each one checked as its turn
// comes, components made during the pass left for the next one; only the list is shorter.
template <class F>
void Engine::RunHook(HookKind kind, F&& call) {
    HookList& list = hookLists_[static_cast<int>(kind)];
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(kind));
    // Squeezing moves entries, so it waits until no pass is running. With 40 entries it takes more
    // than 5 holes.
    if (list.passes == 0 && list.holes > list.entries.size() / 8) {
        std::erase_if(list.entries, [](const HookList::Entry& e) { return e.component == nullptr; });
        list.holes = 0;
        ++list.version;
    }
    ++list.passes;
    // Components registered from here on have an order of at least this, which ends the pass
    // before them.
    const uint64_t limit = nextOrder_;
    uint64_t version = list.version;
    uint64_t last = 0;
    size_t i = 0;
    for (;;) {
        // Example: the last turn was order 5 in 2, 5, 9, and order 3 joins. The list is now 2, 3,
        // 5, 9, and the search gives index 3, so 9 is next: 5 does not run twice and 3 waits for
        // the next pass.
        if (list.version != version) {  // something joined during a hook: find the place after the last turn
            version = list.version;
            i = static_cast<size_t>(
                std::upper_bound(list.entries.begin(), list.entries.end(), last,
                                 [](uint64_t order, const HookList::Entry& e) { return order < e.order; }) -
                list.entries.begin());
        }
        if (i >= list.entries.size()) break;
        // Copied, because the hook may insert into the list and reallocate it.
        const HookList::Entry e = list.entries[i++];
        if (e.order >= limit) break;
        last = e.order;
        Component* c = e.component;
        if (c == nullptr || !c->started_ || !c->IsRunning()) continue;
        c->baseHookRan_ = false;
        try {
            if (hookTimer_) {
                const auto start = std::chrono::steady_clock::now();
                call(c);
                hookTimer_(c, kind, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            } else {
                call(c);
            }
        } catch (const std::exception& ex) {
            Log::Error(fmt::format("{}: {}", c->TypeName(), ex.what()));
        } catch (...) {
            Log::Error(fmt::format("{}: unknown error", c->TypeName()));
        }
        if (c->baseHookRan_) {  // it does not override this hook
            // Clearing the bit keeps the component off this list for good, which saves an empty
            // call each pass.
            c->hooks_ &= static_cast<uint8_t>(~bit);
            RefreshHooks(c);
        }
    }
    --list.passes;
}

void Engine::RunPendingStarts() {
    // Starts may create components; those start in the same pass.
    for (size_t guard = 0; !pendingStarts_.empty() && guard < 64; ++guard) {
        // Each round takes the queue as it stands, and starts queued meanwhile form the next
        // round. After 64 rounds the rest wait for the next call, so components that keep creating
        // others cannot hang the frame.
        auto list = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (Component* c : list) {
            if (!c->IsAlive() || c->started_ || !c->created_ || !c->IsRunning()) continue;
            // Set before OnStart, so a component queued twice starts once, and one whose OnStart
            // throws still gets its frame hooks.
            c->started_ = true;
            RefreshHooks(c);
            try {
                c->OnStart();
            } catch (const std::exception& e) {
                Log::Error(fmt::format("{}.OnStart: {}", c->TypeName(), e.what()));
            }
        }
    }
}

void Engine::PhysicsStep() {
    time_.inPhysicsStep = true;
    if (hookTimer_) {
        const auto start = std::chrono::steady_clock::now();
        physics_->Step(time_.fixedStep);
        hookTimer_(nullptr, HookKind::PhysicsStep,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } else {
        physics_->Step(time_.fixedStep);
    }
    // Hooks see the world after it has moved, and the continuations run after them. One queued by
    // another continuation waits for the next step.
    RunHook(HookKind::PhysicsStep, [](Component* c) { c->OnPhysicsStep(); });
    RunDueContinuations(true);
    time_.inPhysicsStep = false;
}

void Engine::Pause(bool paused) {
    paused_ = paused;
    ForEachActive([paused](Component* c) { c->OnPause(paused); });
}

bool Engine::Close() {
    if (closing_) {
        quitRequested_ = true;
        return true;
    }
    closing_ = true;
    // With no hold the close is due at once. closing_ must be set before Pause, since HoldClose
    // does nothing otherwise. Closing at time 10 with an OnPause that holds 3 seconds returns
    // false, and QuitRequested turns true at 13.
    closeHeldUntil_ = time_.time;
    Pause(true);
    return QuitRequested();
}

void Engine::HoldClose(float seconds) {
    if (!closing_ || quitRequested_) return;
    // Holds do not add up; the one ending latest counts.
    closeHeldUntil_ = std::max(closeHeldUntil_, time_.time + std::max(0.0f, seconds));
}

void Engine::Frame(float deltaSeconds) {
    // A negative delta counts as 0, so game time never runs backwards.
    time_.delta = std::max(0.0f, deltaSeconds);
    time_.time += time_.delta;
    time_.smoothedDelta += (time_.delta - time_.smoothedDelta) * 0.2f;
    time_.frameCount += 1;
    axes_.Update(input_, time_.delta);

    auto next = std::move(nextFrame_);
    nextFrame_.clear();
    for (auto& f : next) Guard("next-frame action", f);

    RunPendingStarts();

    // With the defaults and an empty accumulator, a 0.05 s frame runs 2 steps and carries 0.01 s
    // over. A 3 s stall adds only 0.1 s, so 5 steps, although the clock moves the full 3 s.
    physicsAccumulator_ += std::min(time_.delta, time_.maxDelta);
    while (physicsAccumulator_ >= time_.fixedStep) {
        physicsAccumulator_ -= time_.fixedStep;
        PhysicsStep();
    }

    RunHook(HookKind::Frame, [](Component* c) { c->OnFrame(); });
    RunDueContinuations(false);
    RunHook(HookKind::LateFrame, [](Component* c) { c->OnLateFrame(); });

    std::erase_if(drawers_, [](const auto& d) { return d.first.RawIndex() != 0 && d.first.IsNone(); });
    // Drawing works on a copy, so a drawer may register another without upsetting the loop. Owners
    // are checked again there, as one may die during drawing.
    auto drawers = drawers_;
    backend_->RenderFrame(clearColor,
                          [&drawers](ImDrawList& list, glm::vec2 size) {
                              for (auto& [owner, draw] : drawers)
                                  if (owner.RawIndex() == 0 || !owner.IsNone())
                                      Guard("overlay drawing", [&] { draw(list, size); });
                          },
                          time_.delta);
    EndOfFrame();
    input_.BeginFrame();
}

void Engine::EndOfFrame() {
    auto pending = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& h : pending) Destroy(h.Get());

    if (componentsDirty_) {
        // Must come before FreeTree: these lists hold raw pointers to components that are freed
        // with their objects.
        std::erase_if(components_, [](Component* c) { return !c->IsAlive(); });
        std::erase_if(pendingStarts_, [](Component* c) { return !c->IsAlive(); });
        // Dead components of live objects leave their object now. Objects are not freed before this
        // point of the frame, so every pointer noted is still valid.
        for (SceneObject* o : shedComponents_)
            if (o->IsAlive()) std::erase_if(o->components_, [](const auto& c) { return !c->IsAlive(); });
        shedComponents_.clear();
        componentsDirty_ = false;
    }
    auto dead = std::move(deadRoots_);
    deadRoots_.clear();
    for (SceneObject* o : dead) FreeTree(o);
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Lets the destructor call this again after an explicit Shutdown without repeating the hooks.
    shutDown_ = true;
    ForEachActive([](Component* c) { c->OnQuit(); });
    // RootObjects returns its own list, so destroying while looping over it is fine. EndOfFrame
    // then frees the objects, as no further frame will.
    for (SceneObject* root : RootObjects()) Destroy(root);
    EndOfFrame();
    // Anything still pending is dropped: nothing runs after quit.
    timed_.clear();
    physicsNext_.clear();
    nextFrame_.clear();
}

}  // namespace engine
