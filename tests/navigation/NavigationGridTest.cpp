// The chunk grids against the real physics world, and the merged grid of the shown chunks: node keys,
// walkability by tag, rebuilds after a collider leaves, adding twice, removing the unknown, a clash that
// adds nothing, and the registration invariant over random sequences.
#include "support/EngineFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "navigation/NavigationGroup.h"
#include "navigation/NavigationPathfinding.h"
#include "world/WorldFrame.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {

std::shared_ptr<engine::Mesh> FlatChunkMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    for (int z = 0; z <= 16; ++z)
        for (int x = 0; x <= 16; ++x) mesh->vertices.emplace_back(float(x), 0.0f, float(z));
    for (uint32_t z = 0; z < 16; ++z)
        for (uint32_t x = 0; x < 16; ++x) {
            const uint32_t i = z * 17 + x;
            mesh->triangles.insert(mesh->triangles.end(), {i, i + 17, i + 1, i + 1, i + 17, i + 18});
        }
    return mesh;
}

class NavigationGridTest : public EngineTest {
protected:
    NavigationGridTest() {
        group = E().CreateObject("TerrainManager")->Add<NavigationGroup>();
        mesh = FlatChunkMesh();
    }

    // A ground chunk at a world corner, with its grid built there.
    NavigationGenerator* Chunk(const glm::ivec2& coord) {
        engine::SceneObject* o = E().CreateObject("TerrainChunk");
        o->SetTag("Ground");
        const glm::vec3 world(16.0f * coord.x, 0.0f, 16.0f * coord.y);
        o->localPosition = WorldFrame::ToScene(world);
        o->Add<engine::MeshCollider>()->SetMesh(mesh);
        engine::Physics::SyncTransforms();
        auto* generator = o->Add<NavigationGenerator>();
        generator->InitNavigationGrid(WorldFrame::ToScene(world));
        return generator;
    }

    engine::BoxCollider* Block(const glm::vec3& at, const std::string& tag, const glm::vec3& size = glm::vec3(1.0f)) {
        engine::SceneObject* o = E().CreateObject("Thing");
        o->SetTag(tag);
        o->localPosition = at;
        auto* box = o->Add<engine::BoxCollider>();
        box->size = size;
        engine::Physics::SyncTransforms();
        return box;
    }

    static int Blocked(const NavigationGenerator& g) {
        int n = 0;
        for (const NavigationNode& node : g.grids.Nodes()) n += node.walkable ? 0 : 1;
        return n;
    }

    NavigationGroup* group = nullptr;
    std::shared_ptr<engine::Mesh> mesh;
};

TEST_F(NavigationGridTest, GroundOnlyChunkKeysAndPositions) {
    NavigationGenerator* g = Chunk({2, -1});
    ASSERT_EQ(g->grids.size(), 1024u);
    EXPECT_EQ(Blocked(*g), 0);
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (const NavigationNode& node : g->grids.Nodes()) {
        const glm::ivec2 k = node.Key();
        EXPECT_EQ(node.worldPosition, glm::vec3(0.5f * k.x, 0, 0.5f * k.y));
        minX = std::min(minX, k.x), maxX = std::max(maxX, k.x), minY = std::min(minY, k.y), maxY = std::max(maxY, k.y);
    }
    EXPECT_EQ(glm::ivec4(minX, maxX, minY, maxY), glm::ivec4(64, 95, -32, -1));
    EXPECT_EQ(g->grids.at({64, -32}).worldPosition, glm::vec3(32, 0, -16));
    EXPECT_EQ(g->grids.at({95, -1}).worldPosition, glm::vec3(47.5f, 0, -0.5f));
    EXPECT_EQ(g->nodeDiameter, 0.5f);
    EXPECT_NE(g->timeConsuming.find(" ms"), std::string::npos);
}

TEST_F(NavigationGridTest, OnlyGroundPlayerDropsAndIgnoredCollidersLeaveNodesWalkable) {
    const struct {
        const char* tag;
        bool blocks;
    } cases[] = {{"Player", false}, {"DropItem", false}, {"IgnoreCollider", false}, {"Ground", false},
                 {"Entity", true},  {"Untagged", true}};
    for (const auto& c : cases) {
        engine::BoxCollider* box = Block({4.0f, 0.25f, 4.0f}, c.tag, glm::vec3(0.5f));
        NavigationGenerator* g = Chunk({0, 0});
        EXPECT_EQ(Blocked(*g) > 0, c.blocks) << c.tag;
        E().Destroy(box->Owner());
        E().Destroy(g->Owner());
        E().EndOfFrame();
    }
}

TEST_F(NavigationGridTest, HarvestedColliderFreesItsNodesOnUpdate) {
    engine::BoxCollider* rock = Block({4.0f, 0.5f, 4.0f}, "Entity");
    NavigationGenerator* g = Chunk({0, 0});
    group->AddChunkNavigationGrid({0, 0}, *g);
    // The probe of node (c, r) is a sphere of radius 0.5 around (0.5c + 0.25, 0.25, 0.5r + 0.25): the box
    // from 3.5 to 4.5 reaches it from c = 6 to c = 9.
    for (int c = 5; c <= 10; ++c) EXPECT_EQ(g->grids.at({c, 8}).walkable, c < 6 || c > 9) << c;
    const int blocked = Blocked(*g);
    EXPECT_EQ(blocked, 16);
    const NavigationNode held = group->grids->at({8, 8});
    const NavigationBlock* shared = group->grids->BlockAt({0, 0});

    rock->Owner()->SetActive(false);  // back in the pool
    group->UpdateChunkNavigationGrid({0, 0}, *g);
    EXPECT_EQ(Blocked(*g), 0);
    EXPECT_TRUE(group->grids->at({8, 8}).walkable);
    EXPECT_FALSE(held.walkable);  // what was read before stays as it was read
    EXPECT_NE(group->grids->BlockAt({0, 0}), shared);  // the rebuild made a new block, the old one never changed
    EXPECT_EQ(group->grids->NodeCount(), 1024u);
    EXPECT_TRUE(g->isAddNavigationMap);
}

TEST_F(NavigationGridTest, AddTwiceRemoveUnknownAndShowAgain) {
    NavigationGenerator* a = Chunk({0, 0});
    NavigationGenerator* b = Chunk({1, 0});
    group->AddChunkNavigationGrid({0, 0}, *a);
    group->AddChunkNavigationGrid({0, 0}, *a);
    group->AddChunkNavigationGrid({0, 0}, *b);  // the coordinate is taken: ignored, b's flag unchanged
    EXPECT_EQ(group->grids->NodeCount(), 1024u);
    EXPECT_FALSE(b->isAddNavigationMap);
    group->RemoveChunkNavigationGrid({5, 5});
    EXPECT_EQ(group->grids->NodeCount(), 1024u);

    group->AddChunkNavigationGrid({1, 0}, *b);
    const auto before = group->grids->Nodes();
    group->RemoveChunkNavigationGrid({1, 0});
    EXPECT_FALSE(b->isAddNavigationMap);
    EXPECT_EQ(group->grids->NodeCount(), 1024u);
    EXPECT_FALSE(group->grids->contains({32, 5}));
    group->AddChunkNavigationGrid({1, 0}, *b);
    EXPECT_EQ(group->grids->Nodes(), before);  // the very same nodes again
    EXPECT_EQ(group->grids->BlockAt({1, 0}), b->grids.Blocks()[0].get());  // shared, not copied
    // Linked across the chunk border: a path from (31, 5) of the first chunk to (33, 5) of the second.
    auto path = NavigationPathfinding::FindPathInWorld({15.5f, 0, 2.5f}, {16.5f, 0, 2.5f}, *group->grids);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, (NavigationPath{group->grids->at({32, 5}), group->grids->at({33, 5})}));
    EXPECT_EQ(group->GetNeighbors(group->grids->at({31, 5}))[3], group->grids->at({32, 5}));
}

TEST_F(NavigationGridTest, ClashingKeysThrowBeforeAnythingIsAdded) {
    NavigationGenerator* a = Chunk({0, 0});
    NavigationGenerator* twin = Chunk({0, 0});
    group->AddChunkNavigationGrid({0, 0}, *a);
    EXPECT_THROW(group->AddChunkNavigationGrid({7, 7}, *twin), std::logic_error);
    EXPECT_EQ(group->navigationGrids.count({7, 7}), 0u);
    EXPECT_FALSE(twin->isAddNavigationMap);
    EXPECT_EQ(group->grids->NodeCount(), 1024u);
    EXPECT_EQ(group->grids->BlockAt({0, 0}), a->grids.Blocks()[0].get());
}

// Keys and positions stay in the world frame across an origin shift, and a rebuild probes where the chunk's
// colliders are now.
TEST_F(NavigationGridTest, OriginShiftChangesNoKeyAndRebuildsProbeTheShiftedScene) {
    WorldFrame::SetWorldTerrainOffset({512, 0, 0});
    NavigationGenerator* g = Chunk({33, 0});  // world corner (528, 0, 0), scene corner (16, 0, 0)
    EXPECT_EQ(g->localOffset, glm::vec3(16, 0, 0));
    EXPECT_EQ(g->grids.at({1056, 0}).worldPosition, glm::vec3(528, 0, 0));

    WorldFrame::SetWorldTerrainOffset({1024, 0, 0});
    g->Owner()->localPosition = glm::vec3(528 - 1024, 0, 0);  // the chunk follows the shift
    engine::BoxCollider* rock = Block({528 - 1024 + 4.0f, 0.5f, 4.0f}, "Entity");
    engine::Physics::SyncTransforms();
    g->CreateGrid();
    EXPECT_EQ(g->localOffset, glm::vec3(-496, 0, 0));
    EXPECT_EQ(g->grids.size(), 1024u);
    EXPECT_FALSE(g->grids.at({1056 + 8, 8}).walkable);
    EXPECT_EQ(g->grids.at({1056 + 8, 8}).worldPosition, glm::vec3(532, 0, 4));
    (void)rock;
}

// The debug grid: nothing drawn until switched on; then one quad per node, green or red by walkability,
// drawn at the chunk's corner where the chunk is after an origin shift, redrawn after a harvest, and gone
// when switched off.
TEST_F(NavigationGridTest, DebugGridIsOffByDefaultAndShowsEveryNodeWhenSwitchedOn) {
    engine::BoxCollider* rock = Block({16 + 4.0f, 0.5f, 4.0f}, "Entity");
    NavigationGenerator* g = Chunk({1, 0});
    group->AddChunkNavigationGrid({1, 0}, *g);
    Frames(1);
    EXPECT_FALSE(g->showGrid);
    EXPECT_FALSE(g->gridMesh);
    EXPECT_EQ(g->Owner()->FindChild("NavigationGrid"), nullptr);

    auto redQuads = [&] {
        int red = 0;
        for (const glm::vec4& c : g->gridMesh->colours) red += c.r > 0.6f ? 1 : 0;
        return red / 4;
    };
    group->SetShowAllGrid(true);
    Frames(1);
    ASSERT_TRUE(g->gridMesh);
    ASSERT_TRUE(g->gridMaterial);
    EXPECT_EQ(g->gridMaterial->shader, "Unlit");
    EXPECT_EQ(g->gridMesh->vertices.size(), 4096u);
    EXPECT_EQ(g->gridMesh->triangles.size(), 6144u);
    EXPECT_EQ(redQuads(), 16);
    EXPECT_EQ(g->gridMesh->colours[0], glm::vec4(106.0f / 255.0f, 189.0f / 255.0f, 100.0f / 255.0f, 0.2f));
    engine::SceneObject* drawn = g->Owner()->FindChild("NavigationGrid");
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->IsActiveInTree());
    ASSERT_NE(drawn->Get<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(drawn->Get<engine::MeshRenderer>()->DrawnMesh(), g->gridMesh.get());
    EXPECT_EQ(drawn->Get<engine::MeshRenderer>()->DrawnMaterial(), g->gridMaterial.get());
    EXPECT_EQ(drawn->Position(), glm::vec3(16.25f, 0.05f, 0.25f));

    WorldFrame::SetWorldTerrainOffset({512, 0, 0});
    Frames(1);
    EXPECT_EQ(drawn->Position(), glm::vec3(16.25f - 512, 0.05f, 0.25f));
    WorldFrame::SetWorldTerrainOffset({0, 0, 0});

    rock->Owner()->SetActive(false);
    group->UpdateChunkNavigationGrid({1, 0}, *g);
    EXPECT_EQ(redQuads(), 0);

    group->SetShowAllGrid(false);
    Frames(1);
    EXPECT_FALSE(drawn->IsActiveInTree());
}

// Random add, remove and update sequences: a coordinate is registered exactly when its nodes are in the merged
// grid and its flag is set, and the merged grid holds nothing else.
TEST_F(NavigationGridTest, RegistrationInvariantOverRandomSequences) {
    std::vector<NavigationGenerator*> chunks;
    std::vector<glm::ivec2> coords;
    for (int i = 0; i < 6; ++i) {
        coords.push_back({i % 3, i / 3});
        chunks.push_back(Chunk(coords.back()));
    }
    std::mt19937 rng(4);
    for (int step = 0; step < 300; ++step) {
        const size_t i = rng() % chunks.size();
        switch (rng() % 3) {
            case 0: group->AddChunkNavigationGrid(coords[i], *chunks[i]); break;
            case 1: group->RemoveChunkNavigationGrid(coords[i]); break;
            default:
                if (chunks[i]->isAddNavigationMap) group->UpdateChunkNavigationGrid(coords[i], *chunks[i]);
        }
        size_t expected = 0;
        for (size_t k = 0; k < chunks.size(); ++k) {
            const bool registered = group->navigationGrids.count(coords[k]) > 0;
            ASSERT_EQ(registered, chunks[k]->isAddNavigationMap) << "step " << step;
            if (!registered) continue;
            expected += chunks[k]->grids.size();
            for (const NavigationNode& node : chunks[k]->grids.Nodes()) ASSERT_EQ(group->grids->at(node.Key()), node);
        }
        ASSERT_EQ(group->grids->NodeCount(), expected) << "step " << step;
        ASSERT_EQ(group->grids->Nodes().size(), expected) << "step " << step;
    }
}

}  // namespace
