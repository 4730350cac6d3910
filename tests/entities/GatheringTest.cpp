// Gathering: progress by tool kind, drops by progress windows, the used-up resource going back once and
// leaving its chunk, and drops picked up into the bag at most once.
#include "support/EngineFixture.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "core/ObjectPoolManager.h"
#include "data/GameLocalDataManager.h"
#include "entities/DropItems.h"
#include "entities/Minerals.h"
#include "entities/Plants.h"
#include "game/GameManager.h"
#include "player/Damage.h"
#include "world/WorldFrame.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace {

// A chunk as a placed resource sees it: a coordinate and a list of placed objects.
class FakeChunk : public EntityChunk {
public:
    // A fixed coordinate and, below, no navigation generator: these tests only need the chunk to
    // answer and to record removals.
    glm::ivec2 ChunkCoord() const override { return {3, -2}; }
    NavigationGenerator* ChunkNavigationGenerator() const override { return nullptr; }
    // Counts the call before looking for the object, so a second removal of the same resource
    // still shows in `removals`, though `placed` would look the same after it.
    void RemoveEntityObject(engine::SceneObject* object) override {
        ++removals;
        placed.erase(std::remove(placed.begin(), placed.end(), object), placed.end());
    }
    std::vector<engine::SceneObject*> placed;
    int removals = 0;
};

class GatheringTest : public EngineTest {
protected:
    // The pool the tests take resources from is also the one set on the game manager, so a
    // resource that goes back by itself lands where ParkedCount() can see it. The log is cleared
    // last, which keeps anything the setup logged out of the tests' log checks.
    GatheringTest() {
        gm = E().CreateObject("GameManager")->Add<GameManager>();
        gm->localConfigGroup = E().GetAssets().Load<LocalConfigGroup>("GameConfig/LocalConfig/LocalConfigGroup");
        gm->localConfigGroup->InitGroup();
        WorldFrame::SetTerrainEntityRoot(E().CreateObject("TerrainEntityRoot"));
        pool = E().CreateObject("ObjectPoolManager")->Add<ObjectPoolManager>();
        gm->objectPoolManager = pool;
        wood = Item("Wood");
        stone = Item("Stone");
        log_.Clear();
    }

    // Takes the asset's file stem, not the name the item shows: "Wood" loads the item that
    // DropsOnGround() lists as 木头.
    std::shared_ptr<ItemConfig> Item(const char* stem) {
        return E().GetAssets().Load<ItemConfig>(std::string("GameConfig/LocalConfig/Items/") + stem);
    }

    // A held stack of the item, or none for bare hands.
    Damage& Strike(float attack, const char* heldStem) {
        // One Damage component serves every strike, so each call rewrites the object that earlier
        // calls returned. Use the reference before striking again.
        if (damage == nullptr) damage = E().CreateObject("Strike")->Add<Damage>();
        GameAttribute attacker;
        attacker.Attack = {attack, attack};
        // The previous stack dies here while the component may still point at it; ReSetDamage
        // below puts in the new pointer, or null for bare hands, before anyone uses the strike.
        held.reset();
        if (heldStem != nullptr) {
            auto c = Item(heldStem);
            held = std::make_unique<HoldItem>(c->configUUID, c->itemGameAttribute.Clone(), 1, 0);
        }
        damage->ReSetDamage(Damage::HitType::实体, attacker, held.get(), 1.0f);
        return *damage;
    }

    // Takes the resource from the pool and links it both ways: the chunk lists the object and the
    // resource knows its chunk, as leaving the chunk when used up needs both. The template must
    // carry a Kind on its root, since the result of Get is used without a check.
    template <class Kind>
    Kind* Placed(const char* stem, const std::shared_ptr<FakeChunk>& chunk) {
        auto t = E().GetAssets().Load<engine::Template>(std::string("GameResources/Entities/") + stem);
        engine::SceneObject* o = pool->GetEntityInPool(t);
        chunk->placed.push_back(o);
        Kind* k = o->Get<Kind>();
        k->terrainChunk = chunk;
        return k;
    }

    // One live drop object counts as one unit, whatever hit it came from. A kind with no drops has
    // no entry at all, so expected maps must leave it out rather than list it with 0.
    static std::map<std::string, int> DropsOnGround() {
        std::map<std::string, int> out;
        for (DropItems* d : engine::Engine::Current().FindAll<DropItems>())
            if (d->Owner()->IsAlive()) out[d->ItemConfig()->itemName] += 1;
        return out;
    }

    // The resource's configuration with another drop list (same key, so the pool keeps its kind).
    static void SetDrops(Entity& e, std::vector<std::pair<std::shared_ptr<ItemConfig>, int>> entries) {
        // Works on a copy because the configuration is shared: changing it in place would change
        // the drops of other resources that use it. Both lists get the same entries, so the helper
        // fits plants and minerals alike.
        auto c = std::make_shared<EntityConfig>(*e.entityConfig);
        c->mineralsDropItems.clear();
        for (auto& [item, n] : entries) c->mineralsDropItems.push_back({item, n});
        c->plantsDropItems = c->mineralsDropItems;
        e.entityConfig = c;
    }

    GameManager* gm = nullptr;
    ObjectPoolManager* pool = nullptr;
    Damage* damage = nullptr;
    // Owns the stack that the last strike points to, and has to outlive that strike's use; tests
    // also read its durability after the hit.
    std::unique_ptr<HoldItem> held;
    std::shared_ptr<ItemConfig> wood, stone;
};

TEST_F(GatheringTest, ProgressDependsOnTheToolKind) {
    // With attack 10 on a plant, the axe gives (10 + 5) / 100 * 2 = 0.3, the pickaxe 14 / 200 =
    // 0.07 and the sword 22 / 200 = 0.11. Holding wood gives 10 / 200 = 0.05, half of what bare
    // hands do.
    const struct {
        const char* held;  // none: bare hands
        float plant;       // progress of one hit of attack 10 on a plant
        float mineral;     // ... on a mineral (0: refused)
    } cases[] = {
        {nullptr, 10.0f / 100, 0},
        {"StoneAxe", (10.0f + 5) / 100 * 2, 0},         // the axe's own attack joins the hit
        {"StonePickaxe", (10.0f + 4) / 200, (10.0f + 4) / 100},
        {"CopperSword", (10.0f + 12) / 200, 0},
        {"Wood", 10.0f / 200, 0},                        // a material adds nothing and wears nothing
    };
    auto chunk = std::make_shared<FakeChunk>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held ? c.held : "bare hands");
        // A new plant for each case: progress adds up over hits, and earlier plants are never
        // returned, so the pool cannot hand one out again.
        Plants* plant = Placed<Plants>("Oak", chunk);
        plant->GetHit({0, 0, 0}, Strike(10, c.held));
        EXPECT_FLOAT_EQ(plant->captureProgress, c.plant);

        Minerals* mineral = Placed<Minerals>("Rock", chunk);
        // Cleared after the plant's hit, so a refusal found below can only come from the mineral.
        log_.Clear();
        Damage& strike = Strike(10, c.held);
        // Read between making the strike and landing it: Strike() creates a new stack, so a value
        // taken earlier would belong to another one.
        const float durability = held ? held->gameAttribute.equipAttribute.Durability.currentValue : 0;
        mineral->GetHit({0, 0, 0}, strike);
        EXPECT_FLOAT_EQ(mineral->captureProgress, c.mineral);
        EXPECT_EQ(log_.Contains("矿物类资源需镐类工具采集"), c.mineral == 0);
        // A refused hit must not wear the tool. `held` is the fixture's stack here, not the case's
        // stem, and bare hands have none to check.
        if (c.mineral == 0 && held) {
            EXPECT_EQ(held->gameAttribute.equipAttribute.Durability.currentValue, durability);
        }
    }
}

// The world position of every vertex of a resource's model, in one list.
std::vector<glm::vec3> Vertices(engine::SceneObject* root) {
    // Children are walked in a fixed order, so as long as the hierarchy stays the same, index i
    // means the same vertex in two lists taken at different times. FarthestMove relies on that.
    std::vector<glm::vec3> out;
    std::function<void(engine::SceneObject*)> walk = [&](engine::SceneObject* o) {
        if (auto* f = o->Get<engine::MeshFilter>(); f != nullptr && f->mesh)
            for (const auto& v : f->mesh->vertices) out.push_back(glm::vec3(o->WorldMatrix() * glm::vec4(v, 1)));
        for (engine::SceneObject* c : o->Children()) walk(c);
    };
    walk(root);
    return out;
}

// The largest distance any vertex has moved, not an average, so a sway of the top alone counts in
// full. Only indices present in both lists are compared, and an empty list gives 0.
float FarthestMove(const std::vector<glm::vec3>& rest, const std::vector<glm::vec3>& now) {
    float most = 0.0f;
    for (size_t i = 0; i < std::min(rest.size(), now.size()); ++i) most = std::max(most, glm::length(now[i] - rest[i]));
    return most;
}

// A strike that lands is seen: every resource template's model sways, bends or shudders, then stands
// still again where it stood. A strike the resource refuses (a rock by hand) leaves it still.
TEST_F(GatheringTest, EveryResourceReactsToAStrikeThatLands) {
    auto chunk = std::make_shared<FakeChunk>();
    // Goes through the asset folder itself, so a new resource template is tested without being
    // added here.
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(GAME_ASSET_DIR) / "GameResources/Entities")) {
        const std::string stem = file.path().stem().string();
        auto t = E().GetAssets().Load<engine::Template>("GameResources/Entities/" + stem);
        ASSERT_NE(t, nullptr);
        bool harvestable = false;
        // A template without a "components" list falls back to an empty array and is skipped, like
        // one whose root is neither plant nor mineral.
        for (const auto& c : t->Root().value("components", engine::Json::array()))
            harvestable = harvestable || c.value("type", "") == "Plants" || c.value("type", "") == "Minerals";
        if (!harvestable) continue;
        SCOPED_TRACE(stem);
        // Asked for by the type plants and minerals share, so the rest of the loop needs no split
        // by kind.
        HarvestableEntity* resource = Placed<HarvestableEntity>(stem.c_str(), chunk);
        // Moved before the rest pose is taken; otherwise the move itself would be measured as a
        // reaction.
        resource->Owner()->SetPosition({5, 0, 5});
        Frames(2);
        ASSERT_NE(resource->animator.Get(), nullptr);
        const std::vector<glm::vec3> rest = Vertices(resource->Owner());
        ASSERT_FALSE(rest.empty());
        const bool mineral = resource->entityConfig->isMinerals;
        if (mineral) {
            resource->GetHit({5, 0.5f, 5}, Strike(10, nullptr));  // refused: no pickaxe
            float moved = 0.0f;
            // Keeps the peak over 30 frames, because a sway passes through its rest pose and a
            // single sample could miss it. The first sample comes before any frame has run.
            for (int i = 0; i < 30; ++i, Frames(1)) moved = std::max(moved, FarthestMove(rest, Vertices(resource->Owner())));
            EXPECT_LT(moved, 1e-4f) << "a refused strike moved it";
        }
        // Attack 1 keeps the resource in place: by the tool table a pickaxe hit makes (1 + 4) /
        // 100 = 0.05 progress and a bare hand 1 / 100. A used-up resource would go back to the
        // pool before its motion could be watched.
        resource->GetHit({5, 0.5f, 5}, Strike(1, mineral ? "StonePickaxe" : nullptr));
        ASSERT_FALSE(resource->IsUsedUp());
        float moved = 0.0f;
        for (int i = 0; i < 30; ++i, Frames(1)) moved = std::max(moved, FarthestMove(rest, Vertices(resource->Owner())));
        EXPECT_GE(moved, 0.05f) << "nothing shows the strike";
        Frames(60);
        EXPECT_LT(FarthestMove(rest, Vertices(resource->Owner())), 1e-3f) << "not back at rest";
        EXPECT_EQ(resource->animator->CurrentStateName(), "Idle");
        pool->ReturnEntityInPool(resource->Owner());
        chunk->placed.clear();
    }
}

TEST_F(GatheringTest, DropsFollowTheProgressWindows) {
    const struct {
        std::vector<std::pair<std::shared_ptr<ItemConfig>, int>> entries;
        std::vector<float> hits;
        // Running totals, since drops stay on the ground between hits. In the second case the
        // first hit leaves 2 stones and the second adds 1 wood and 1 stone, giving 1 and 3.
        std::vector<std::map<std::string, int>> dropsAfterEachHit;
    } cases[] = {
        {{{wood, 3}}, {0.5f, 0.5f}, {{{"木头", 1}}, {{"木头", 3}}}},
        {{{wood, 1}, {stone, 4}}, {0.5f, 0.5f}, {{{"石头", 2}}, {{"木头", 1}, {"石头", 3}}}},
        {{{wood, 4}, {stone, 4}}, {1.0f}, {{{"木头", 4}, {"石头", 2}}}},
    };
    for (const auto& c : cases) {
        auto chunk = std::make_shared<FakeChunk>();
        Minerals* m = Placed<Minerals>("Rock", chunk);
        SetDrops(*m, c.entries);
        for (size_t i = 0; i < c.hits.size(); ++i) {
            // Calls GetRes directly with a share of progress, leaving out tool and attack, so each
            // hit ends exactly at a chosen point; 0.5 + 0.5 is exactly 1 in floating point.
            m->GetRes(c.hits[i], {1, 0, 1});
            EXPECT_EQ(DropsOnGround(), c.dropsAfterEachHit[i]) << "hit " << i;
        }
        EXPECT_TRUE(m->IsUsedUp());
        EXPECT_TRUE(chunk->placed.empty());
        // DropsOnGround() counts drops in the whole engine, so this case's drops must go before
        // the next one is counted.
        for (DropItems* d : E().FindAll<DropItems>()) E().Destroy(d->Owner());
        E().EndOfFrame();
    }
}

TEST_F(GatheringTest, UsedUpResourceGoesBackOnceHoweverManyHitsReachIt) {
    auto chunk = std::make_shared<FakeChunk>();
    Minerals* m = Placed<Minerals>("Rock", chunk);
    SetDrops(*m, {{stone, 2}});
    // A second rock that is never hit: it must stay listed when the first one leaves.
    Placed<Minerals>("Rock", chunk);
    // The first hit alone makes (200 + 4) / 100 = 2.04 progress, well past full. The other two
    // reach a rock already parked and must add no removal, no second return and no drops.
    for (int i = 0; i < 3; ++i) m->GetHit({0, 0, 0}, Strike(200, "StonePickaxe"));
    // Still used up while parked; the checks at the end find it cleared once the pool has handed
    // it out again.
    EXPECT_TRUE(m->IsUsedUp());
    EXPECT_FALSE(m->Owner()->IsActiveLocally());
    EXPECT_EQ(chunk->removals, 1);
    EXPECT_EQ(chunk->placed.size(), 1u);
    EXPECT_EQ(pool->ParkedCount(), 1u);
    EXPECT_EQ(DropsOnGround(), (std::map<std::string, int>{{"石头", 2}}));
    EXPECT_TRUE(log_.Texts(engine::LogLevel::Warning).empty());
    // Reused, it is a fresh resource again.
    EXPECT_EQ(pool->GetEntityInPool(E().GetAssets().Load<engine::Template>("GameResources/Entities/Rock")), m->Owner());
    EXPECT_FALSE(m->IsUsedUp());
    EXPECT_EQ(m->captureProgress, 0.0f);
}

TEST_F(GatheringTest, EmptyDropListNeverUsesUpAndItemsWithoutModelDropNothing) {
    auto chunk = std::make_shared<FakeChunk>();
    Minerals* m = Placed<Minerals>("Rock", chunk);
    SetDrops(*m, {});
    // Far more than full progress, yet with nothing to drop it is not even recorded.
    m->GetRes(5.0f, {});
    EXPECT_EQ(m->captureProgress, 0.0f);
    EXPECT_FALSE(m->IsUsedUp());

    auto bare = std::make_shared<ItemConfig>();
    bare->itemName = "无模型";
    SetDrops(*m, {{bare, 2}, {stone, 2}});
    m->GetRes(0.5f, {});
    EXPECT_FLOAT_EQ(m->captureProgress, 0.5f);  // the model-less entry still takes its share
    EXPECT_EQ(DropsOnGround(), (std::map<std::string, int>{{"石头", 1}}));
}

class PickupTest : public GatheringTest {
protected:
    PickupTest() {
        auto archive = std::make_shared<ArchiveData>();
        // Two slots, so a test can fill the bag with two stacks.
        archive->_ArchivePlayerData._BagCapacity = 2;
        GameLocalDataManager::Instance()->currentArchiveData = archive;
        // Points at the archive's own vector, so tests see what a pickup writes and can fill the
        // bag themselves. It stays valid only while the archive does, which the manager's
        // currentArchiveData keeps alive.
        bag = &archive->_ArchivePlayerData._BagItem;
        player = E().CreateObject("Player");
        player->SetTag("Player");
    }
    std::vector<HoldItem>* bag = nullptr;
    engine::SceneObject* player = nullptr;
};

TEST_F(PickupTest, OnlyThePlayerPicksUpAndOnlyOnce) {
    engine::SceneObject* drop = WorldFrame::InstantiateDropItem(wood, {2, 0, 2});
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->Tag(), "DropItem");
    auto* item = drop->Get<DropItems>();
    engine::SceneObject* monster = E().CreateObject("Slime");
    monster->SetTag("Entity");
    EXPECT_FALSE(item->TryPickUp(*monster));
    EXPECT_TRUE(bag->empty());

    EXPECT_TRUE(item->TryPickUp(*player));
    EXPECT_FALSE(item->TryPickUp(*player));  // a second touch within the 0.02 s before it goes
    ASSERT_EQ(bag->size(), 1u);
    EXPECT_EQ((*bag)[0].itemNumber, 1);
    EXPECT_EQ(log_.Count("玩家拾起"), 1);
    EXPECT_EQ(AudioManager::Requests().back(), "Popup1");
    // A handle turns false when its object is destroyed, so it can still be asked afterwards, when
    // the raw pointer may no longer be used.
    const engine::Handle<engine::SceneObject> handle(drop);
    // 0.01 s after the pickup the drop is still there; two more frames make 0.03 s, past the 0.02
    // s wait.
    Frames(1, 0.01f);
    EXPECT_TRUE(handle);
    Frames(2, 0.01f);
    EXPECT_FALSE(handle);
}

TEST_F(PickupTest, FullBagLeavesTheDropWhereItLies) {
    // Stacks of stone, so the wood has neither a free slot nor a stack of its own kind to join.
    for (int i = 0; i < 2; ++i) bag->push_back(HoldItem(stone->configUUID, {}, 1, i));
    engine::SceneObject* drop = WorldFrame::InstantiateDropItem(wood, {});
    auto handle = engine::Handle<engine::SceneObject>(drop);
    EXPECT_FALSE(drop->Get<DropItems>()->TryPickUp(*player));
    // 0.1 s in all, five times the wait after which a drop that was taken disappears.
    Frames(5, 0.02f);
    EXPECT_TRUE(handle);
    EXPECT_EQ(bag->size(), 2u);
    bag->pop_back();
    // The refused try must not have marked the drop as taken, or it could never be picked up
    // again.
    EXPECT_TRUE(drop->Get<DropItems>()->TryPickUp(*player));  // touched again with room: taken
}

// Through the physics world: the drop falls onto the ground, and the player walking into it takes it once.
TEST_F(PickupTest, ThePlayerWalkingIntoADropPicksItUp) {
    engine::SceneObject* ground = E().CreateObject("Ground");
    ground->SetTag("Ground");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the drop should
    // come to rest.
    ground->localPosition = {0, -0.5f, 0};
    ground->Add<engine::BoxCollider>()->size = {20, 1, 20};
    engine::SceneObject* drop = WorldFrame::InstantiateDropItem(wood, {0, 1, 0});
    ASSERT_NE(drop->Get<engine::RigidBody>(), nullptr);  // the bundle falls and collides
    auto* body = player->Add<engine::RigidBody>();
    body->isKinematic = true;
    player->Add<engine::CapsuleCollider>()->center = {0, 1, 0};
    // Four units away, so the drop can settle without being touched; the empty bag below confirms
    // it.
    player->localPosition = {4, 0, 0};
    E().RunPendingStarts();
    for (int i = 0; i < 60; ++i) E().PhysicsStep();
    EXPECT_NEAR(drop->Position().y, 0.0f, 0.05f);
    EXPECT_TRUE(bag->empty());
    const engine::Handle<engine::SceneObject> handle(drop);
    // 40 steps of 0.1 cover the 4 units to the drop. The colliders meet before the centres do,
    // which leaves frames for the short wait before the drop goes; the loop stops as soon as it
    // has gone.
    for (int i = 0; i < 40 && handle; ++i) {
        player->localPosition.x -= 0.1f;
        Frames(1, 0.02f);
    }
    EXPECT_FALSE(handle);
    ASSERT_EQ(bag->size(), 1u);
    EXPECT_EQ((*bag)[0].itemNumber, 1);
    EXPECT_EQ(log_.Count("玩家拾起"), 1);
}

// Resetting a drop throws instead of quietly doing nothing, so handling one like a reusable
// resource shows up at the call.
TEST_F(GatheringTest, KindsWithNothingToResetFailHard) {
    engine::SceneObject* o = E().CreateObject("Drop");
    auto* drop = o->Add<DropItems>();
    EXPECT_THROW(drop->ResetEntity(), std::logic_error);
}

}  // namespace
