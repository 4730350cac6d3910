/*
 * Keeps one shared record of the world offset, the viewer, the offset listeners and the terrain
 * roots, and answers queries from it. For the offset and the viewer, a live WorldManager's own
 * fields take precedence, while the setters write both places. After changing the offset, the
 * caller must call RaiseWorldOffset itself, since SetWorldTerrainOffset notifies nobody.
 */
#include "world/WorldFrame.h"

#include "GameConfig/ItemConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "entities/DropItems.h"
#include "navigation/NavigationGroup.h"
#include "world/WorldManager.h"
#include "world/WorldObject.h"

#include <utility>
#include <vector>

namespace {

struct FrameState {
    glm::vec3 offset{0.0f};
    engine::Handle<engine::SceneObject> target;
    std::vector<std::pair<engine::Handle<engine::Component>, std::function<void()>>> listeners;
    engine::Handle<engine::SceneObject> entityRoot;
    engine::Handle<NavigationGroup> navigation;
    engine::Handle<WorldManager> manager;
};

// The static flag registers the engine hook on the first call only. The hook assigns a fresh value
// to the same object, so a reference to the state stays valid across the reset.
FrameState& State() {
    static FrameState state;
    static const bool reset = [] {
        engine::Engine::OnNewEngine([] { State() = FrameState{}; });
        return true;
    }();
    (void)reset;
    return state;
}

}  // namespace

WorldManager* WorldFrame::worldManager() { return State().manager.Get(); }

void WorldFrame::SetWorldManager(WorldManager* manager) { State().manager = manager; }

glm::vec3 WorldFrame::worldTerrainOffset() {
    if (const WorldManager* m = worldManager()) return m->worldTerrainOffset;
    return State().offset;
}

void WorldFrame::SetWorldTerrainOffset(const glm::vec3& offset) {
    if (WorldManager* m = worldManager()) m->worldTerrainOffset = offset;
    State().offset = offset;
}

engine::SceneObject* WorldFrame::cameraTarget() {
    if (const WorldManager* m = worldManager()) return m->cameraTarget.Get();
    return State().target.Get();
}

void WorldFrame::SetCameraTarget(engine::SceneObject* target) {
    if (WorldManager* m = worldManager()) m->cameraTarget = target;
    State().target = target;
}

// A target at scene (10, 0, 5) with offset (512, 0, 0) gives (522, 0, 5).
glm::vec3 WorldFrame::GetCameraOffsetPosition() {
    const engine::SceneObject* target = cameraTarget();
    return (target ? target->Position() : glm::vec3(0.0f)) + worldTerrainOffset();
}

void WorldFrame::AddWorldOffsetListener(engine::Handle<engine::Component> owner, std::function<void()> listener) {
    State().listeners.emplace_back(owner, std::move(listener));
}

void WorldFrame::RaiseWorldOffset() {
    auto& listeners = State().listeners;
    // Pruning happens here only, so entries of vanished owners stay in the list until the next
    // raise.
    std::erase_if(listeners, [](const auto& l) { return l.first.IsNone(); });
    // A listener may add others; run the ones present now.
    const auto now = listeners;
    // The owner is tested again because an earlier listener in this loop may have destroyed it.
    // Looping over the copy also matters for memory: an added listener can reallocate the original
    // vector.
    for (const auto& [owner, listener] : now)
        if (owner) engine::Engine::Guard("world offset", listener);
    // The manager is fetched after the listeners have run, so its event comes last.
    if (WorldManager* m = worldManager()) m->worldOffsetEvent.Invoke();
}

engine::SceneObject* WorldFrame::terrainEntityRoot() { return State().entityRoot.Get(); }
void WorldFrame::SetTerrainEntityRoot(engine::SceneObject* root) { State().entityRoot = root; }
NavigationGroup* WorldFrame::navigationGroup() { return State().navigation.Get(); }
void WorldFrame::SetNavigationGroup(NavigationGroup* group) { State().navigation = group; }

engine::SceneObject* WorldFrame::InstantiateDropItem(const std::shared_ptr<ItemConfig>& itemConfig,
                                                     const glm::vec3& targetPos) {
    // One check covers a null config and a config without a template; the message then shows
    // (none) or the item name.
    if (!itemConfig || !itemConfig->itemTemplate) {
        engine::Log::Warning("掉落物没有模型: " + (itemConfig ? itemConfig->itemName : std::string("(none)")));
        return nullptr;
    }
    engine::SceneObject* drop = engine::Engine::Current().Instantiate(*itemConfig->itemTemplate);
    if (drop == nullptr) return nullptr;
    drop->SetPosition(targetPos);
    // The quaternion takes w first, so this is the identity and replaces any rotation from the
    // template.
    drop->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    drop->Add<DropItems>()->InitDropItem(itemConfig);
    // Reuses a WorldObject that is already on the drop and adds one otherwise.
    drop->GetOrAdd<WorldObject>();
    return drop;
}
