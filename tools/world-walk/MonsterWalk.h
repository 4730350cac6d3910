#pragma once
// Monsters in the walk: the level's spawner and free-spot finder on a "WorldManager" object, spawning by
// the real spawner on a world cycle of the tool's length, despawn checks after every chunk pass, and the
// player made from the game's player template so monsters can notice and strike it.
#include <glm/vec3.hpp>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
class MonsterManager;
class TerrainManager;

class MonsterWalk {
public:
    struct Counts {
        int alive = 0, patrolling = 0, chasing = 0, attacking = 0, dead = 0;
    };

    // The player from GameResourcesConfig.player at a scene position, held still (no ground yet); none
    // without the template.
    static engine::SceneObject* MakePlayer(engine::Engine& engine, const glm::vec3& at);

    MonsterWalk(engine::Engine& engine, TerrainManager& terrain, float cycleSeconds);
    // Runs a world cycle each time `cycleSeconds` of game time have passed.
    void Step(float dt);
    Counts Count() const;
    // Puts the camera behind the player, facing the nearest chasing or attacking monster; false without one.
    bool FaceFight(engine::SceneObject& camera, const engine::SceneObject& player) const;

private:
    MonsterManager* manager_ = nullptr;
    float cycleSeconds_;
    float timer_ = 0.0f;
};
