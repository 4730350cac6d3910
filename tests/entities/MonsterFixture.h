/*
 * The constructor lays out ground, navigation, player and a reusable striker; Spawn then adds
 * monsters to that world. Path searches run in the background, so tests alternate Settle, which
 * delivers their answers, with frames or physics steps that move the game on. Outcomes are read
 * from the monster's state machine and from the hits the player's receiver has stored.
 */
#pragma once
// Monsters from their real templates on flat ground from -32 to 32 with walkable nodes from -20 to 20,
// the shared free-spot finder and a player box that counts the hits it takes.
#include "tests/ui/GameUIFixture.h"
#include "tests/physics/PhysicsScene.h"

#include "core/MainThreadDispatcher.h"
#include "core/StateMachine.h"
#include "engine/scene/Template.h"
#include "entities/Monsters.h"
#include "entities/RandomPositionFinder.h"
#include "navigation/AsyncPathfinding.h"
#include "navigation/NavigationGroup.h"
#include "navigation/PathfindingAgent.h"
#include "player/Damage.h"
#include "player/PlayerHitReceiver.h"
#include "world/WorldFrame.h"

#include <string>
#include <vector>

using MonsterState = Monsters::MonsterStateEnum;

struct HitPlayer : PlayerHitReceiver {
    std::vector<float> hits;
    // One entry per call, so a strike that landed twice would show as two hits.
    void GetHit(const glm::vec3&, Damage& damage) override { hits.push_back(damage.GetFinalDamage()); }
};

class MonsterTest : public GameUITest {
protected:
    // Flat ground from -32 to 32, walkable nodes from -20 to 20, the shared free-spot finder, a player.
    MonsterTest() {
        physics_test::Ground(E(), 64, {-32, 0, -32});
        group = E().CreateObject("TerrainManager")->Add<NavigationGroup>();
        auto* generator = E().CreateObject("TerrainChunk 0 0")->Add<NavigationGenerator>();
        // Eighty cells a side cover 40 units, so a cell is half a unit and index -40 lies at -20.
        for (int c = -40; c < 40; ++c)
            for (int r = -40; r < 40; ++r)
                generator->grids.Set({c, r}, true);
        group->AddChunkNavigationGrid({0, 0}, *generator);
        WorldFrame::SetNavigationGroup(group);
        // SpawnTest finds this object by name to add its manager.
        E().CreateObject("WorldManager")->Add<RandomPositionFinder>();
        // Starts off the ground and far beyond noticing range, until PlacePlayer brings it in.
        player = physics_test::Box(E(), "Player", {40, 0.5f, 40}, {0.6f, 1.0f, 0.6f}, "Player")->Owner();
        receiver = player->Add<HitPlayer>();
        WorldFrame::SetCameraTarget(player);
        striker = E().CreateObject("Striker")->Add<Damage>();
    }

    Monsters* Spawn(const char* stem, int level, const glm::vec3& at = {0, 0, 0}) {
        auto t = E().GetAssets().Load<engine::Template>(std::string("GameResources/Entities/") + stem);
        engine::SceneObject* o = E().Instantiate(*t);
        o->SetPosition(at);
        Monsters* m = o->Get<Monsters>();
        m->InitMonster(level);
        // The patrol's path request is still unanswered on return; call Settle before expecting
        // movement.
        E().RunPendingStarts();
        return m;
    }
    void Settle() {
        // Searches must finish first, or Drain could run before their answers are queued.
        AsyncPathfinding::WaitIdle();
        MainThreadDispatcher::Drain();
    }
    void Hit(Monsters* m, float attack) {
        GameAttribute a;
        // Equal current and maximum values: an attack of 20 takes a 50 HP boar to 30.
        a.Attack = {attack, attack};
        striker->ReSetDamage(Damage::HitType::实体, a, nullptr, 1.0f);
        m->GetHit(m->Owner()->Position() + glm::vec3(0, 1, 0), *striker);
    }
    static int StateOf(const Monsters* m) { return m->stateMachine->GetCurrentState(); }
    void PlacePlayer(const glm::vec3& at) {
        player->SetPosition(at);
        // Without this, physics queries could still see the old place.
        engine::Physics::SyncTransforms();
    }
    // Frames until the monster is in the state, at most `seconds` of game time.
    bool WaitFor(const Monsters* m, MonsterState s, double seconds) {
        const double until = E().Time().time + seconds;
        while (E().Time().time < until) {
            if (StateOf(m) == static_cast<int>(s)) return true;
            Settle();
            Frames(1);
        }
        // Catches a state reached in the very last frame.
        return StateOf(m) == static_cast<int>(s);
    }

    NavigationGroup* group = nullptr;
    engine::SceneObject* player = nullptr;
    HitPlayer* receiver = nullptr;
    Damage* striker = nullptr;
};
