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
    // One frame of the player's walk outwards (or up to a monster in sight, standing a few seconds while
    // one hunts it): turned aside while a trunk, a rock or a bush stands in the way, and when something
    // stopped it all the same, a step back and a turn. The travel to add to the player's position.
    glm::vec3 WalkStep(const engine::SceneObject& player, const glm::vec3& outwards, float speed, float dt);

private:
    bool Clear(const engine::SceneObject& player, const glm::vec3& direction) const;

    MonsterManager* manager_ = nullptr;
    float cycleSeconds_;
    float timer_ = 0.0f;
    // The walk: the turn off the heading (degrees) and the check that it still gets anywhere.
    float turn_ = 0.0f;
    float backing_ = 0.0f, turnedFor_ = 0.0f;
    int blocks_ = 0;
    glm::vec3 checkedFrom_{0.0f};
    float blockedAt_ = 0.0f;  // how far outwards it was when last stopped
    float meetPause_ = 0.0f, huntedFor_ = 0.0f;
    float sinceCheck_ = 0.0f;
    bool started_ = false;
};
