#include "world/WorldManager.h"

#include "GameConfig/GameResourcesConfig.h"
#include "GameConfig/ItemConfig.h"
#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "entities/MonsterManager.h"
#include "entities/RandomPositionFinder.h"
#include "game/GameManager.h"
#include "game/LoadingPopupUIView.h"
#include "player/PlayerControlUIView.h"
#include "screens/GameUIView.h"
#include "ui/UIManager.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"
#include "world/WorldObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

#include <fmt/format.h>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

ENGINE_REGISTER_COMPONENT(WorldManager);

namespace {

// Nearest whole number, halves to the even neighbour (the rounding the saved positions were made with).
float RoundHalfEven(float v) { return std::nearbyint(v); }

constexpr const char* kEffectFolder = "GameResources/Effects/";

// The highest point of the chunk's terrain mesh straight above or below a scene position.
std::optional<float> GroundHeightOf(const TerrainChunk& chunk, const glm::vec3& scenePos) {
    const engine::SceneObject* object = chunk.chunkMeshObject.Get();
    if (object == nullptr || !chunk.terrainChunkTempData) return std::nullopt;
    const MeshData& mesh = chunk.terrainChunkTempData->terrainMeshData;
    const glm::vec3 origin = object->Position();
    const glm::vec2 p(scenePos.x - origin.x, scenePos.z - origin.z);
    std::optional<float> best;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const glm::vec3& a = mesh.vertices[static_cast<size_t>(mesh.triangles[t])];
        const glm::vec3& b = mesh.vertices[static_cast<size_t>(mesh.triangles[t + 1])];
        const glm::vec3& c = mesh.vertices[static_cast<size_t>(mesh.triangles[t + 2])];
        // Barycentric weights in the ground plane.
        const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::abs(det) < 1e-9f) continue;
        const float u = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.y - c.z)) / det;
        const float v = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.y - c.z)) / det;
        const float w = 1.0f - u - v;
        if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
        const float y = origin.y + u * a.y + v * b.y + w * c.y;
        if (!best || y > *best) best = y;
    }
    return best;
}

}  // namespace

void WorldManager::OnCreate() { WorldFrame::SetWorldManager(this); }

void WorldManager::OnDestroyed() {
    if (WorldFrame::worldManager() == this) WorldFrame::SetWorldManager(nullptr);
}

void WorldManager::OnFrame() { updateEvent.Invoke(); }

glm::vec3 WorldManager::OffsetFor(const glm::vec3& p) const {
    const float limit = static_cast<float>(cameraLimit);
    // nearbyint follows the rounding mode; the default one rounds halves to even.
    return {RoundHalfEven(p.x / limit) * limit, RoundHalfEven(p.y / limit) * limit, RoundHalfEven(p.z / limit) * limit};
}

glm::vec3 WorldManager::GetCameraOffsetPosition() const {
    const engine::SceneObject* target = cameraTarget.Get();
    return (target ? target->Position() : glm::vec3(0.0f)) + worldTerrainOffset;
}

void WorldManager::InitCameraPos() {
    randomPositionFinder = Owner()->Add<RandomPositionFinder>();

    glm::vec3 p(0.0f);
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    if (data && data->currentArchiveData) p = data->currentArchiveData->_ArchivePlayerData._PlayerPosition;
    else engine::Log::Warning("没有当前存档，玩家从世界原点出发");

    worldTerrainOffset = OffsetFor(p);
    const glm::vec3 spawn = p - worldTerrainOffset + glm::vec3(0.0f, 1.0f, 0.0f);

    engine::Engine& engine = engine::Engine::Current();
    GameManager* gm = GameManager::Instance();
    const std::shared_ptr<engine::Template> playerTemplate =
        gm && gm->gameResourcesConfig ? gm->gameResourcesConfig->player : nullptr;
    engine::SceneObject* player = nullptr;
    if (playerTemplate) player = engine.Instantiate(*playerTemplate);
    if (player == nullptr) {
        // Without a player template the level still streams around a bare stand-in.
        engine::Log::Error("GameResourcesConfig.player is Null: the level starts with an empty player object");
        player = engine.CreateObject("Player");
        player->SetTag("Player");
    }
    player->SetPosition(spawn);
    player->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    cameraTarget = player;
    player->SetPosition(randomPositionFinder->FindRandomPosition(spawn));
    // No ground is built under it yet: falling now would carry it far below the terrain before the first
    // chunk collides (a slow machine loads for seconds). Held until the load stands it on the ground.
    if (auto* mover = player->Get<engine::CharacterMover>()) mover->Hold(true);
    engine::Log::Info(fmt::format(fmt::runtime("玩家出生：世界坐标 ({0:.1f}, {1:.1f}, {2:.1f})，偏移 ({3:.0f}, {4:.0f}, {5:.0f})"),
                                  p.x, p.y, p.z, worldTerrainOffset.x + 0.0f, worldTerrainOffset.y + 0.0f, worldTerrainOffset.z + 0.0f));
}

void WorldManager::InitWorld() {
    if (worldStarted_) return;  // a second start would run every step twice a frame
    worldStarted_ = true;
    ReleasePlayer();  // in case nothing has stood it on the ground
    engine::Handle<WorldManager> self(this);
    updateEvent.AddListener([self] {
        if (!self) return;
        self->CameraPositionLimit();
        self->TerrainMaterialUpdate();
    });
    updateEvent.AddListener([self] {
        if (self) self->WorldCycleTimer(engine::Time::Delta());
    });
    monsterManager = Owner()->Add<MonsterManager>();
    GameManager* gm = GameManager::Instance();
    if (TerrainManager* terrain = gm ? gm->terrainManager.Get() : nullptr) {
        terrain->AddUpdateChunkEvent([self] {
            if (self && self->monsterManager) self->monsterManager->UpdateMonsterEntity();
        });
    } else {
        engine::Log::Warning("没有地形管理器：怪物不会在地形刷新后检查消失");
    }
}

void WorldManager::CameraPositionLimit() {
    engine::SceneObject* player = cameraTarget.Get();
    if (player == nullptr) return;
    const float L = static_cast<float>(cameraLimit);
    glm::vec3 pos = player->Position();
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (pos[axis] > L) {
            worldTerrainOffset[axis] += L;
            pos[axis] -= L;
        } else if (pos[axis] < -L) {
            worldTerrainOffset[axis] -= L;
            pos[axis] += L;
        } else {
            continue;
        }
        moved = true;
        WorldFrame::RaiseWorldOffset();
    }
    if (moved) player->SetPosition(pos);
}

void WorldManager::TerrainMaterialUpdate() {
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->gameResourcesConfig || gm->gameResourcesConfig->terrainMaterial.empty()) return;
    if (auto material = engine::Material::Load(gm->gameResourcesConfig->terrainMaterial))
        material->SetVector("_WorldOffset", glm::vec4(worldTerrainOffset, 0.0f));
}

void WorldManager::WorldCycleTimer(float deltaSeconds) {
    timer += deltaSeconds;
    if (timer < worldUpdateInterval) return;
    timer = 0.0f;  // the excess is dropped
    UpdateWorldCycle();
}

void WorldManager::UpdateWorldCycle() {
    engine::Log::Info("世界周期性刷新");
    if (MonsterManager* monsters = monsterManager.Get()) monsters->RefreshMonsterEntity();
}

engine::SceneObject* WorldManager::InstantiateDropItem(const std::shared_ptr<ItemConfig>& itemConfig,
                                                       const glm::vec3& targetPos) {
    return WorldFrame::InstantiateDropItem(itemConfig, targetPos);
}

void WorldManager::InstantiateVFX(const std::string& vfxName, const glm::vec3& pos) {
    engine::Assets& assets = engine::Engine::Current().GetAssets();
    // A bare name is one of the game's effects; a path is taken as it stands.
    const auto known = [&assets](const std::string& k) { return assets.Cached(k) || assets.Exists(k, ".json"); };
    std::string key = vfxName;
    if (key.find('/') == std::string::npos && !known(key)) key = kEffectFolder + key;
    if (vfxName.empty() || !known(key)) {
        engine::Log::Warning("特效不存在：" + vfxName);
        return;
    }
    engine::Handle<WorldManager> self(this);
    assets.LoadAsync<engine::Template>(key, [self, pos](std::shared_ptr<engine::Template> vfx) {
        if (WorldManager* m = self.Get(); m && vfx) m->InstantiateVFX(vfx, pos);
    });
}

engine::SceneObject* WorldManager::InstantiateVFX(const std::shared_ptr<engine::Template>& vfx, const glm::vec3& pos) {
    if (!vfx) return nullptr;
    engine::Engine& engine = engine::Engine::Current();
    engine::SceneObject* effect = engine.Instantiate(*vfx, Owner());
    if (effect == nullptr) return nullptr;
    effect->SetPosition(pos);
    effect->GetOrAdd<WorldObject>();
    engine.DestroyAfter(effect, kVFXLifetime);
    return effect;
}

void WorldManager::ReturnTower() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    LoadingPopupUIView* loading = ui->OpenPopupUIView<LoadingPopupUIView>([ui] {
        ui->CloseUIView<GameUIView>();
        ui->CloseUIView<PlayerControlUIView>();
    });
    if (loading == nullptr) return;  // a load is under way; it goes on
    GameLocalDataManager* data = GameLocalDataManager::Instance();
    loading->LoadMainWorld(data ? data->currentArchiveData : nullptr);
}

void WorldManager::CameraMoveToTarget(const glm::vec3& targetPos, std::function<void()> OnComplete) {
    const glm::vec3 offset = OffsetFor(targetPos);
    if (engine::SceneObject* player = cameraTarget.Get()) player->SetPosition(targetPos - offset);
    worldTerrainOffset = offset;
    WorldFrame::RaiseWorldOffset();
    if (OnComplete) OnComplete();
}

bool WorldManager::PlacePlayerOnGround() {
    engine::SceneObject* player = cameraTarget.Get();
    if (player == nullptr) return false;
    const bool moved = LiftPlayerOntoGround(player);
    ReleasePlayer();
    if (moved) {
        if (auto* mover = player->Get<engine::CharacterMover>()) mover->StopFalling();
        // The chunks measured their collision and visibility from where the player was: measure again now,
        // or the ground under its new place may not collide.
        GameManager* gm = GameManager::Instance();
        if (TerrainManager* tm = gm ? gm->terrainManager.Get() : nullptr) tm->RecheckVisibleChunksNow();
    }
    return moved;
}

bool WorldManager::LiftPlayerOntoGround(engine::SceneObject* player) {
    const glm::vec3 feet = player->Position();
    engine::Physics::SyncTransforms();
    const glm::vec3 from(feet.x, feet.y + 1000.0f, feet.z);
    engine::RaycastHit hits[16];
    const int n = engine::Physics::Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), 2000.0f, hits, 16);
    // The highest ground under the player; its own colliders and anything else do not count.
    bool found = false;
    float ground = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (hits[i].collider == nullptr || !hits[i].collider->Owner()->CompareTag("Ground")) continue;
        if (!found || hits[i].point.y > ground) ground = hits[i].point.y;
        found = true;
    }
    // Chunks are shown, and collide, only near the player in three dimensions: one deep below the ground
    // has none around it. The chunk's own mesh still tells where its ground is.
    if (!found) {
        GameManager* gm = GameManager::Instance();
        // Once per load: every stored chunk is tried, since a mesh need not be centred on its coordinate.
        if (TerrainManager* tm = gm ? gm->terrainManager.Get() : nullptr)
            for (const auto& [coord, chunk] : tm->terrainChunkDictionary)
                if (const auto height = chunk ? GroundHeightOf(*chunk, feet) : std::nullopt) {
                    ground = found ? std::max(ground, *height) : *height;
                    found = true;
                }
    }
    if (!found || feet.y >= ground) return false;
    player->SetPosition({feet.x, ground, feet.z});
    engine::Physics::SyncTransforms();
    engine::Log::Info(fmt::format(fmt::runtime("玩家低于地面 {0:.2f}，已放到地面上"), ground - feet.y));
    return true;
}

void WorldManager::ReleasePlayer() {
    engine::SceneObject* player = cameraTarget.Get();
    if (auto* mover = player ? player->Get<engine::CharacterMover>() : nullptr; mover && mover->IsHeld())
        mover->Hold(false);
}
