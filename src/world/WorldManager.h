#pragma once
// Runs the level world around the player: spawns the player at the archive's position under the floating
// origin, shifts the world by 512 whenever the player strays past it, writes the offset into the terrain
// material every frame, runs the world cycle that tops up the monsters, spawns drops and short-lived
// effects, and takes the player back to the tower.
//
// A world position is a scene position plus worldTerrainOffset, a whole multiple of cameraLimit on each
// axis. Everything that lives at the world's top level carries a WorldObject and follows each shift; the
// chunks re-place themselves. WorldFrame answers from the live manager. Main thread only.
#include "entities/MonsterManager.h"
#include "entities/RandomPositionFinder.h"

#include "engine/core/Object.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/Component.h"
#include "engine/ui/Event.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class SceneObject;
class Template;
}  // namespace engine
class ItemConfig;

class WorldManager : public engine::Component {
public:
    engine::Handle<engine::SceneObject> cameraTarget;          // the player; every distance test measures from it
    engine::Handle<engine::FollowCameraRig> playerFollowCamera;  // made by the level-world load
    glm::vec3 worldTerrainOffset{0.0f};
    int32_t cameraLimit = 512;
    engine::Event<> worldOffsetEvent;  // once per shifted axis, before the player is moved
    float worldUpdateInterval = 10.0f;
    engine::Event<> updateEvent;  // every frame; empty until InitWorld
    engine::Handle<RandomPositionFinder> randomPositionFinder;
    float timer = 0.0f;  // seconds since the last world cycle
    engine::Handle<MonsterManager> monsterManager;

    // Spawns the player near the archive's saved position and sets the offset from it.
    void InitCameraPos();
    // Starts the per-frame work (origin check, material update, world cycle) and the monsters.
    void InitWorld();
    // The player's world position: its scene position plus the offset (the offset alone without a player).
    glm::vec3 GetCameraOffsetPosition() const;

    // A new drop of the item at a scene position, at the scene's top level; none (logged) without a model.
    engine::SceneObject* InstantiateDropItem(const std::shared_ptr<ItemConfig>& itemConfig, const glm::vec3& targetPos);
    // A short-lived effect at a scene position, gone 1.5 s later. By asset key it loads first (a bare name
    // such as "GetHit" is looked up among the game's effects); a key that loads nothing gives no effect.
    void InstantiateVFX(const std::string& vfxName, const glm::vec3& pos);
    engine::SceneObject* InstantiateVFX(const std::shared_ptr<engine::Template>& vfx, const glm::vec3& pos);

    // Back to the tower hub through the loading popup; nothing when a loading popup is already open.
    void ReturnTower();
    // Puts the player at a world position with a fresh offset, raises the offset event once, runs OnComplete.
    void CameraMoveToTarget(const glm::vec3& targetPos, std::function<void()> OnComplete);

    // The steps InitWorld puts on updateEvent, in their order.
    void CameraPositionLimit();
    void TerrainMaterialUpdate();
    void WorldCycleTimer(float deltaSeconds);
    void UpdateWorldCycle();

    // A player whose feet are below the ground under them (a stale saved height) stands on it: a downward
    // ray from high above finds the ground. True when the player was moved. Called once the terrain under
    // the player is built: it also lets go of the player, whom InitCameraPos holds still until then.
    bool PlacePlayerOnGround();

    // round(v / cameraLimit) x cameraLimit per axis, halves to the even neighbour.
    glm::vec3 OffsetFor(const glm::vec3& worldPosition) const;

    // Effects are children of this; the object "WorldManager" itself never moves.
    static constexpr float kVFXLifetime = 1.5f;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    bool LiftPlayerOntoGround(engine::SceneObject* player);
    void ReleasePlayer();
    bool worldStarted_ = false;
};
