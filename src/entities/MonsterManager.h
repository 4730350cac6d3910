#pragma once
// Keeps the level world populated: each world cycle forgets destroyed monsters and, while 20 or fewer
// remain, spawns one on a free spot 20 to 30 units from the player, of a kind weighted by the player's
// distance ring from the world origin, at a level set by the Moli the player carries. After each refresh
// of the shown chunks every monster is asked whether it should despawn.
#include "GameConfig/BiomeConfig.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

class MonsterManager : public engine::Component {
public:
    // A cycle that finds this many or fewer monsters spawns one more.
    static constexpr int MaxMonstersBeforeSpawn = 20;

    float minRadius = 20.0f;
    float maxRadius = 30.0f;
    int maxAttempts = 10;
    // In spawn order; destroyed ones linger until the next cycle.
    std::vector<engine::Handle<engine::SceneObject>> monsterEntities;

    // The world cycle (every 10 s).
    void RefreshMonsterEntity();
    // After every refresh of the shown chunks: the despawn check of each live monster.
    void UpdateMonsterEntity();
    // Spawns at most one monster; the new object, or none.
    engine::SceneObject* InstanateMonsterEntity();
    // A free spot in the ring around the player, or the zero vector when none was found.
    glm::vec3 SelectEntiyPos();
    bool IsPositionOccupied(const glm::vec3& position) const;
    // The monster template for an unshifted world position; none without candidates.
    std::shared_ptr<engine::Template> RandomSelectGrassEntiy(const glm::vec3& targetPos) const;
    static std::shared_ptr<engine::Template> SelectObjectByWeight(
        const std::vector<BiomeConfig::BiomeMonsterConfig>& resConfigs);
    // Level for a carried Moli total: its whole hundreds, at least 1.
    static int LevelForMoli(float moliTotal);

    void Reflect(engine::Fields& f) override;
};
