#pragma once
// The floating-origin frame and the viewer, as the terrain, the pool and the entities read them.
// A world position (chunk coordinates, placements, navigation keys) is a scene position plus
// worldTerrainOffset, a whole multiple of 512 on each axis. While a world manager lives it owns
// both values and this answers from it (the setters write into it); without one the offset stays
// zero and whoever drives the level (a tool, a test) sets the viewer object. Main thread only;
// everything resets with a new engine.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>

namespace engine {
class SceneObject;
}
class ItemConfig;
class NavigationGroup;
class WorldManager;

class WorldFrame {
public:
    // The live world manager (it registers itself when created); none outside a level.
    static WorldManager* worldManager();
    static void SetWorldManager(WorldManager* manager);

    static glm::vec3 worldTerrainOffset();
    static void SetWorldTerrainOffset(const glm::vec3& offset);

    // The object every distance test measures from (the player); none before a level has one.
    static engine::SceneObject* cameraTarget();
    static void SetCameraTarget(engine::SceneObject* target);

    // The viewer's world position: its scene position plus the offset (the offset alone without one).
    static glm::vec3 GetCameraOffsetPosition();
    static glm::vec3 ToScene(const glm::vec3& world) { return world - worldTerrainOffset(); }
    static glm::vec3 ToWorld(const glm::vec3& scene) { return scene + worldTerrainOffset(); }

    // The world-offset event, raised once per shifted axis after the offset changed. A listener lives as
    // long as its owner. Raising it also runs the live manager's worldOffsetEvent.
    static void AddWorldOffsetListener(engine::Handle<engine::Component> owner, std::function<void()> listener);
    static void RaiseWorldOffset();

    // "TerrainEntityRoot", where idle pooled entity objects park; and the merged navigation grid of the
    // shown chunks. Both set by the terrain manager when terrain loading starts; none before.
    static engine::SceneObject* terrainEntityRoot();
    static void SetTerrainEntityRoot(engine::SceneObject* root);
    static NavigationGroup* navigationGroup();
    static void SetNavigationGroup(NavigationGroup* group);

    // A new drop of the item at a scene position with no rotation, at the scene's top level, carrying a
    // DropItems component. None (logged) when the item has no model template.
    static engine::SceneObject* InstantiateDropItem(const std::shared_ptr<ItemConfig>& itemConfig,
                                                    const glm::vec3& targetPos);
};
