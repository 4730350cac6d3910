// The world manager: where the player spawns under the floating origin, the strict per-axis 512 shift and
// its event, the world cycle, the terrain material's offset, drops and effects, and every world object
// keeping its world position through a shift.
#include "support/EngineFixture.h"

#include "GameConfig/ItemConfig.h"
#include "data/ArchiveData.h"
#include "data/GameLocalDataManager.h"
#include "entities/DropItems.h"
#include "entities/RandomPositionFinder.h"
#include "game/GameManager.h"
#include "world/TerrainManager.h"
#include "world/WorldFrame.h"
#include "world/WorldManager.h"
#include "world/WorldObject.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"

#include <glm/geometric.hpp>

#include <vector>

namespace {

class WorldManagerTest : public EngineTest {
protected:
    WorldManagerTest() {
        gm = E().CreateObject("GameManager")->Add<GameManager>();
        gm->localConfigGroup = E().GetAssets().Load<LocalConfigGroup>("GameConfig/LocalConfig/LocalConfigGroup");
        gm->localConfigGroup->InitGroup();
        gm->gameResourcesConfig =
            E().GetAssets().Load<GameResourcesConfig>("GameConfig/LocalConfig/GameResourcesConfig");
        archive = std::make_shared<ArchiveData>();
        GameLocalDataManager::Instance()->currentArchiveData = archive;
        wm = E().CreateObject("WorldManager")->Add<WorldManager>();
        gm->worldManager = wm;
    }

    // A manager whose player stands at a scene position, the world started.
    engine::SceneObject* Started(const glm::vec3& scenePos) {
        engine::SceneObject* player = E().CreateObject("Player");
        player->SetPosition(scenePos);
        wm->cameraTarget = player;
        wm->InitWorld();
        return player;
    }

    GameManager* gm = nullptr;
    std::shared_ptr<ArchiveData> archive;
    WorldManager* wm = nullptr;
};

TEST_F(WorldManagerTest, SpawnSetsTheOffsetFromTheSavedPositionHalvesToEven) {
    struct Case {
        glm::vec3 saved, offset;
    };
    const Case cases[] = {
        {{700, 0, -300}, {512, 0, -512}},
        {{256, 0, 0}, {0, 0, 0}},
        {{768, 0, 0}, {1024, 0, 0}},
        {{-768, 1280, -256}, {-1024, 1024, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.x << "," << c.saved.y << "," << c.saved.z);
        auto* m = E().CreateObject("WorldManager")->Add<WorldManager>();
        archive->_ArchivePlayerData._PlayerPosition = c.saved;
        m->InitCameraPos();
        EXPECT_EQ(m->worldTerrainOffset, c.offset);
        ASSERT_NE(m->cameraTarget.Get(), nullptr);
        ASSERT_NE(m->randomPositionFinder.Get(), nullptr);
        EXPECT_EQ(m->randomPositionFinder->Owner(), m->Owner());
        // The free spot keeps the height one above the saved one and lies within the first search ring.
        const glm::vec3 expected = c.saved - c.offset + glm::vec3(0, 1, 0);
        const glm::vec3 at = m->cameraTarget->Position();
        EXPECT_FLOAT_EQ(at.y, expected.y);
        EXPECT_LE(glm::length(glm::vec2(at.x - expected.x, at.z - expected.z)),
                  m->randomPositionFinder->initialSearchRadius + 1e-3f);
        EXPECT_EQ(m->cameraTarget->Rotation(), glm::quat(1, 0, 0, 0));
        E().Destroy(m->cameraTarget.Get());
        E().Destroy(m->Owner());
    }
}

TEST_F(WorldManagerTest, ShiftIsStrictPerAxisAndRaisesOncePerAxisBeforeThePlayerMoves) {
    struct Case {
        glm::vec3 start;
        glm::vec3 offsetAfter;
        glm::vec3 playerAfter;
        int events;
    };
    const Case cases[] = {
        {{512.0f, 0, 0}, {0, 0, 0}, {512.0f, 0, 0}, 0},
        {{512.01f, 0, 0}, {512, 0, 0}, {512.01f - 512.0f, 0, 0}, 1},
        {{-512.5f, 0, 0}, {-512, 0, 0}, {-0.5f, 0, 0}, 1},
        {{0, 600, 0}, {0, 512, 0}, {0, 88, 0}, 1},
        {{700, 0, -513}, {512, 0, -512}, {188, 0, -1}, 2},
        {{1100, 0, 0}, {512, 0, 0}, {588, 0, 0}, 1},  // at most one step a frame
        {{-512.0f, 3, 512.0f}, {0, 0, 0}, {-512.0f, 3, 512.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y << "," << c.start.z);
        wm->worldTerrainOffset = glm::vec3(0.0f);
        engine::SceneObject* player = E().CreateObject("Player");
        player->SetPosition(c.start);
        wm->cameraTarget = player;
        int events = 0;
        std::vector<glm::vec3> playerAtEvent;
        wm->worldOffsetEvent.RemoveAllListeners();
        wm->worldOffsetEvent.AddListener([&] {
            ++events;
            playerAtEvent.push_back(player->Position());
        });
        wm->CameraPositionLimit();
        EXPECT_EQ(wm->worldTerrainOffset, c.offsetAfter);
        EXPECT_EQ(player->Position(), c.playerAfter);
        EXPECT_EQ(events, c.events);
        for (const glm::vec3& p : playerAtEvent) EXPECT_EQ(p, c.start);
        E().Destroy(player);
    }
}

TEST_F(WorldManagerTest, NothingRunsBeforeInitWorldThenEachFrameShiftsAndWritesTheOffset) {
    engine::SceneObject* player = E().CreateObject("Player");
    player->SetPosition({600, 0, 0});
    wm->cameraTarget = player;
    Frames(3);
    EXPECT_EQ(wm->worldTerrainOffset, glm::vec3(0.0f));
    EXPECT_EQ(wm->updateEvent.ListenerCount(), 0u);

    auto* terrain = E().CreateObject("TerrainManager")->Add<TerrainManager>();
    gm->terrainManager = terrain;
    wm->InitWorld();
    wm->InitWorld();  // a second start adds nothing
    EXPECT_EQ(wm->updateEvent.ListenerCount(), 2u);
    ASSERT_NE(wm->monsterManager.Get(), nullptr);
    EXPECT_EQ(wm->monsterManager->Owner(), wm->Owner());
    EXPECT_EQ(terrain->updateChunkEvent.ListenerCount(), 1u);  // monsters check after every chunk pass
    Frames(1);
    EXPECT_EQ(wm->worldTerrainOffset, glm::vec3(512, 0, 0));
    auto material = engine::Material::Load(gm->gameResourcesConfig->terrainMaterial);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetVector("_WorldOffset"), glm::vec4(512, 0, 0, 0));

    // Whoever moves the offset by hand sees the material follow at the next frame.
    wm->worldTerrainOffset = {-1024, 512, 2048};
    Frames(1);
    EXPECT_EQ(material->GetVector("_WorldOffset"), glm::vec4(-1024, 512, 2048, 0));
    EXPECT_EQ(WorldFrame::GetCameraOffsetPosition(), player->Position() + glm::vec3(-1024, 512, 2048));
}

TEST_F(WorldManagerTest, WorldCycleRunsAtTheIntervalAndDropsTheExcess) {
    Started({0, 0, 0});
    wm->timer = 9.99f;
    wm->WorldCycleTimer(0.31f);
    EXPECT_EQ(wm->timer, 0.0f);
    EXPECT_EQ(log_.Count("世界周期性刷新"), 1);

    wm->WorldCycleTimer(9.9f);
    EXPECT_EQ(log_.Count("世界周期性刷新"), 1);
    wm->WorldCycleTimer(0.1f);  // reaching the interval exactly counts
    EXPECT_EQ(log_.Count("世界周期性刷新"), 2);

    // Through frames: 10 s of 0.25 s frames is one cycle, on the fortieth frame.
    wm->timer = 0.0f;
    Frames(39, 0.25f);
    EXPECT_EQ(log_.Count("世界周期性刷新"), 2);
    Frames(1, 0.25f);
    EXPECT_EQ(log_.Count("世界周期性刷新"), 3);
}

TEST_F(WorldManagerTest, CameraMoveToTargetPlacesThePlayerUnderAFreshOffset) {
    engine::SceneObject* player = Started({10, 0, 10});
    int events = 0;
    wm->worldOffsetEvent.AddListener([&] { ++events; });
    bool completed = false;
    wm->CameraMoveToTarget({1300, 5, -700}, [&] { completed = true; });
    EXPECT_EQ(wm->worldTerrainOffset, glm::vec3(1536, 0, -512));
    EXPECT_EQ(player->Position(), glm::vec3(1300 - 1536, 5, -700 + 512));
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(wm->GetCameraOffsetPosition(), glm::vec3(1300, 5, -700));
}

TEST_F(WorldManagerTest, WorldFrameAnswersFromTheLiveManager) {
    engine::SceneObject* player = Started({3, 0, 4});
    wm->worldTerrainOffset = {512, 0, -512};
    EXPECT_EQ(WorldFrame::worldManager(), wm);
    EXPECT_EQ(WorldFrame::cameraTarget(), player);
    EXPECT_EQ(WorldFrame::GetCameraOffsetPosition(), glm::vec3(515, 0, -508));
    WorldFrame::SetWorldTerrainOffset({1024, 0, 0});
    EXPECT_EQ(wm->worldTerrainOffset, glm::vec3(1024, 0, 0));
    int events = 0;
    wm->worldOffsetEvent.AddListener([&] { ++events; });
    WorldFrame::RaiseWorldOffset();
    EXPECT_EQ(events, 1);

    E().Destroy(wm->Owner());
    EXPECT_EQ(WorldFrame::worldManager(), nullptr);
}

TEST_F(WorldManagerTest, DropsAndEffectsArePlacedAndEffectsGoAfterTheirLifetime) {
    auto wood = E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/Wood");
    ASSERT_NE(wood, nullptr);
    engine::SceneObject* drop = wm->InstantiateDropItem(wood, {4, 2, -3});
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->Parent(), nullptr);
    EXPECT_EQ(drop->Position(), glm::vec3(4, 2, -3));
    ASSERT_NE(drop->Get<DropItems>(), nullptr);
    EXPECT_EQ(drop->Get<DropItems>()->itemConfig, wood);
    EXPECT_NE(drop->Get<WorldObject>(), nullptr);

    auto tmpl = E().GetAssets().Load<engine::Template>("GameResources/Effects/MeleeHit");
    ASSERT_NE(tmpl, nullptr);
    const engine::Handle<engine::SceneObject> effect(wm->InstantiateVFX(tmpl, {1, 2, 3}));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->Parent(), wm->Owner());
    EXPECT_EQ(effect->Position(), glm::vec3(1, 2, 3));

    // By key: a bare effect name loads on a later frame; a key that names nothing gives no effect.
    const int before = wm->Owner()->ChildCount();
    wm->InstantiateVFX("GetHit", {5, 0, 5});
    wm->InstantiateVFX("NoSuchEffect", {0, 0, 0});
    EXPECT_TRUE(log_.Contains("特效不存在：NoSuchEffect"));
    Frames(1, 0.1f);
    ASSERT_EQ(wm->Owner()->ChildCount(), before + 1);
    const engine::Handle<engine::SceneObject> byKey(wm->Owner()->Child(before));
    EXPECT_EQ(byKey->Position(), glm::vec3(5, 0, 5));

    Frames(13, 0.1f);  // 1.4 s after the first effect
    EXPECT_TRUE(effect);
    EXPECT_TRUE(byKey);
    Frames(2, 0.1f);
    EXPECT_FALSE(effect);
    Frames(2, 0.1f);
    EXPECT_FALSE(byKey);
    EXPECT_EQ(drop->Get<DropItems>()->itemConfig, wood);  // drops stay until picked up
}

// Every object that lives in the world keeps its world position through shifts on each axis: drops (also
// resting on physics ground), effects under the manager, marked monsters with marked children, popups.
TEST_F(WorldManagerTest, EveryWorldObjectFollowsEachShift) {
    engine::SceneObject* player = Started({0, 0, 0});
    auto wood = E().GetAssets().Load<ItemConfig>("GameConfig/LocalConfig/Items/Wood");

    engine::SceneObject* ground = E().CreateObject("Ground");
    ground->SetTag("Ground");
    ground->localPosition = {500, -0.5f, 0};
    ground->Add<engine::BoxCollider>()->size = {40, 1, 40};
    ground->Add<WorldObject>();  // stands in for a chunk, which re-places itself
    engine::SceneObject* drop = wm->InstantiateDropItem(wood, {505, 0.2f, 0});
    ASSERT_NE(drop->Get<engine::RigidBody>(), nullptr);
    engine::SceneObject* effect =
        wm->InstantiateVFX(E().GetAssets().Load<engine::Template>("GameResources/Effects/MeleeHit"), {498, 1, 2});
    engine::SceneObject* monster = E().CreateObject("Monster");
    monster->SetPosition({510, 0, -3});
    monster->Add<WorldObject>();
    engine::SceneObject* projectile = E().CreateObject("Arrow", monster);
    projectile->SetPosition({511, 1, -3});
    projectile->Add<WorldObject>();  // nested: carried by its parent, not moved twice
    E().RunPendingStarts();
    for (int i = 0; i < 30; ++i) E().PhysicsStep();  // the drop comes to rest

    const auto world = [&](engine::SceneObject* o) { return o->Position() + wm->worldTerrainOffset; };
    const glm::vec3 dropWorld = world(drop), effectWorld = world(effect), monsterWorld = world(monster),
                    projectileWorld = world(projectile);

    player->SetPosition({513, 0, -520});  // x and z shift in one frame
    Frames(1);
    EXPECT_EQ(wm->worldTerrainOffset, glm::vec3(512, 0, -512));
    for (int i = 0; i < 10; ++i) E().PhysicsStep();
    EXPECT_NEAR(glm::length(world(drop) - dropWorld), 0.0f, 0.02f);
    EXPECT_EQ(world(effect), effectWorld);
    EXPECT_EQ(world(monster), monsterWorld);
    EXPECT_EQ(world(projectile), projectileWorld);
    EXPECT_NEAR(drop->Position().x, -7.0f, 0.02f);  // the scene position moved with the world

    // The player itself is moved once, by the manager, even when marked.
    player->Add<WorldObject>();
    player->SetPosition({-600, 0, 0});
    Frames(1);
    EXPECT_EQ(wm->worldTerrainOffset, glm::vec3(0, 0, -512));
    EXPECT_EQ(player->Position(), glm::vec3(-88, 0, 0));
    EXPECT_EQ(world(monster), monsterWorld);

    // A jump of several steps at once (a move to a target) is followed in full.
    wm->CameraMoveToTarget({4000, 0, 4000}, {});
    EXPECT_EQ(world(monster), monsterWorld);
    EXPECT_EQ(world(effect), effectWorld);
}

TEST_F(WorldManagerTest, APlayerBelowTheGroundIsPutOnIt) {
    engine::SceneObject* ground = E().CreateObject("Ground");
    ground->SetTag("Ground");
    ground->localPosition = {0, 2.5f, 0};
    ground->Add<engine::BoxCollider>()->size = {20, 1, 20};
    engine::SceneObject* roof = E().CreateObject("Roof");  // not ground: never stood on
    roof->localPosition = {0, 8, 0};
    roof->Add<engine::BoxCollider>()->size = {20, 1, 20};
    engine::SceneObject* player = Started({1, 0.5f, 1});
    E().RunPendingStarts();
    EXPECT_TRUE(wm->PlacePlayerOnGround());
    EXPECT_NEAR(player->Position().y, 3.0f, 1e-3f);
    EXPECT_EQ(player->Position().x, 1.0f);

    player->SetPosition({1, 5, 1});  // above the ground: left where it is
    EXPECT_FALSE(wm->PlacePlayerOnGround());
    EXPECT_EQ(player->Position().y, 5.0f);
    player->SetPosition({100, -40, 0});  // no ground under it at all
    EXPECT_FALSE(wm->PlacePlayerOnGround());
    EXPECT_EQ(player->Position().y, -40.0f);
}

}  // namespace
