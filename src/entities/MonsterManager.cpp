/*
 * Keeps a small population of monsters around the player. RefreshMonsterEntity prunes the handle
 * list and, when few are left, spawns one: a free spot is drawn in a ring around the player, a
 * template is drawn by weight from those allowed at the current distance, and the new monster gets
 * a level from the Moli carried. UpdateMonsterEntity passes the periodic check on to the monsters
 * in the same list.
 */
#include "entities/MonsterManager.h"

#include "GameConfig/GameConfigUtility.h"
#include "data/GameLocalDataManager.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "entities/Monsters.h"
#include "world/WorldFrame.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

ENGINE_REGISTER_COMPONENT(MonsterManager);

namespace {
// Used for the log only: the root's name if it is a string, otherwise the template's key.
std::string TemplateName(const std::shared_ptr<engine::Template>& t) {
    if (!t) return "null";
    const auto& root = t->Root();
    return root.is_object() && root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>()
                                                                                : t->Key();
}

// The spot is taken at the player's height; hills and hollows put the ground elsewhere, so the monster is
// dropped onto it (or left where it is over no ground at all).
glm::vec3 OnGround(const glm::vec3& spot) {
    constexpr float kAbove = 64.0f;
    engine::RaycastHit hits[16];
    // The ray starts 64 above the spot and is 128 long, so it also reaches 64 below: a spot at
    // height 10 is searched from 74 down to -54. Triggers are ignored, and hits without the Ground
    // tag are passed over.
    const int n = engine::Physics::Raycast(spot + glm::vec3(0.0f, kAbove, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                           2.0f * kAbove, hits, 16, engine::kAllLayers, engine::TriggerPolicy::Ignore);
    for (int i = 0; i < n; ++i)
        if (hits[i].collider != nullptr && hits[i].collider->Owner()->CompareTag("Ground")) return hits[i].point;
    return spot;
}
}  // namespace

void MonsterManager::Reflect(engine::Fields& f) {
    f("minRadius", minRadius);
    f("maxRadius", maxRadius);
    f("maxAttempts", maxAttempts);
}

void MonsterManager::RefreshMonsterEntity() {
    // Handles that read as none go first, so that monsters already gone do not hold back a spawn.
    monsterEntities.erase(std::remove_if(monsterEntities.begin(), monsterEntities.end(),
                                         [](const engine::Handle<engine::SceneObject>& h) { return h.IsNone(); }),
                          monsterEntities.end());
    // Adds at most one monster per call. The test includes the limit itself, so the list can grow
    // to one above it.
    if (static_cast<int>(monsterEntities.size()) <= MaxMonstersBeforeSpawn) InstanateMonsterEntity();
}

void MonsterManager::UpdateMonsterEntity() {
    // A despawn check may not add or remove entries, but copy so it never walks a list that changes.
    const std::vector<engine::Handle<engine::SceneObject>> entries = monsterEntities;
    for (const auto& h : entries)
        if (engine::SceneObject* o = h.Get())
            if (Monsters* m = o->Get<Monsters>()) m->UpdateEntity();
}

int MonsterManager::LevelForMoli(float moliTotal) {
    // Each full 100 Moli is a level, with 1 as the floor: 99 gives 1, 250 gives 2.
    return std::max(1, static_cast<int>(std::floor(moliTotal / 100.0f)));
}

engine::SceneObject* MonsterManager::InstanateMonsterEntity() {
    const glm::vec3 spot = SelectEntiyPos();
    // SelectEntiyPos reports failure as the zero vector, so a spot practically at the origin also
    // counts as none.
    if (glm::dot(spot, spot) < 1e-10f) {
        engine::Log::Info("空位置");
        return nullptr;
    }
    const std::shared_ptr<engine::Template> tmpl = RandomSelectGrassEntiy(WorldFrame::GetCameraOffsetPosition());
    if (!tmpl) return nullptr;
    engine::SceneObject* o = engine::Engine::Current().Instantiate(*tmpl);
    o->SetPosition(OnGround(spot));
    o->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Stays 0 without a data manager or a current archive, which makes the monster level 1.
    float moli = 0.0f;
    if (GameLocalDataManager* data = GameLocalDataManager::Instance())
        if (const auto& archive = data->currentArchiveData)
            moli = HoldItemUtilities::GetMoliTotal(archive->_ArchivePlayerData._InventorySlots,
                                                   archive->_ArchivePlayerData._BagItem);
    if (Monsters* m = o->Get<Monsters>()) m->InitMonster(LevelForMoli(moli));
    else engine::Log::Error("怪物模板缺少 Monsters 组件: " + o->Name());
    // Recorded even when the Monsters component is missing, so such an object still counts towards
    // the limit.
    monsterEntities.emplace_back(o);
    return o;
}

glm::vec3 MonsterManager::SelectEntiyPos() {
    const engine::SceneObject* player = WorldFrame::cameraTarget();
    const glm::vec3 centre = player != nullptr ? player->Position() : glm::vec3(0.0f);
    for (int i = 0; i < maxAttempts; ++i) {
        const float radius = engine::Random::Range(minRadius, maxRadius);
        const float angle = engine::Random::Range(0.0f, 6.2831855f);
        // A point on a circle around the player, at his height; without a player the circle is
        // around the origin.
        const glm::vec3 candidate = centre + glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
        if (!IsPositionOccupied(candidate)) return candidate;
    }
    engine::Log::Info("Failed to spawn object after " + std::to_string(maxAttempts) + " attempts.");
    return glm::vec3(0.0f);
}

// Anything within 1 unit blocks the spot except colliders tagged Ground, which would otherwise
// rule out spots on level ground.
bool MonsterManager::IsPositionOccupied(const glm::vec3& position) const {
    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(position, 1.0f, found);
    return std::any_of(found.begin(), found.end(),
                       [](const engine::Collider* c) { return !c->Owner()->CompareTag("Ground"); });
}

std::shared_ptr<engine::Template> MonsterManager::RandomSelectGrassEntiy(const glm::vec3& targetPos) const {
    const float d = glm::length(targetPos);
    static constexpr float kRingOuter[] = {150.0f, 300.0f, 600.0f, 1200.0f, 2400.0f};
    int maxArea = 5;
    // Picks the first ring whose outer radius lies beyond the distance. At 200, 150 fails and 300
    // passes, so maxArea is 1 and entries of area 0 and 1 qualify. From 2400 outwards it stays 5.
    for (int i = 0; i < 5; ++i)
        if (d < kRingOuter[i]) {
            maxArea = i;
            break;
        }
    const std::shared_ptr<BiomeConfig> biome = GameConfigUtility::GetConfig<BiomeConfig>(BiomeConfig::MonsterSpawnKey);
    if (!biome) return nullptr;
    std::vector<BiomeConfig::BiomeMonsterConfig> candidates;
    for (const auto& entry : biome->biomeMonsterConfigs)
        if (static_cast<int>(entry.worldArea) <= maxArea) candidates.push_back(entry);
    std::string names;
    for (const auto& c : candidates) names += (names.empty() ? "" : "\n") + TemplateName(c.resTemplate);
    engine::Log::Info(names);
    if (candidates.empty()) return nullptr;
    return SelectObjectByWeight(candidates);
}

std::shared_ptr<engine::Template> MonsterManager::SelectObjectByWeight(
    const std::vector<BiomeConfig::BiomeMonsterConfig>& resConfigs) {
    if (resConfigs.empty()) return nullptr;
    float total = 0.0f;
    for (const auto& c : resConfigs) total += static_cast<float>(c.weight);
    if (total != 0.0f) {
        // Walks the running sum until it passes r. With weights 1 and 3, r = 0.5 picks the first
        // and r = 2.5 the second. The strict comparison means an entry of weight 0 is not picked
        // here.
        const float r = engine::Random::Range(0.0f, total);
        float running = 0.0f;
        for (const auto& c : resConfigs) {
            running += static_cast<float>(c.weight);
            if (running > r) return c.resTemplate;
        }
    }
    // Reached when the weights sum to 0, or if r equals the total; the first entry is then taken.
    return resConfigs.front().resTemplate;
}
