// Materials, renderers, cameras, culling and batching without a window: the collector builds the
// same draw list the window submits.
#include "engine/render/Camera.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuSlot.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds a unit cube centred on the origin. Bits 0, 1 and 2 of the vertex index pick the x, y and
// z side, so vertex 5 (binary 101) is (0.5, -0.5, 0.5). The 36 indices make 12 triangles, the
// number the instancing test multiplies by. Keep the winding: the cross product of a triangle's
// first two edges points out of the cube on all six faces.
std::shared_ptr<Mesh> Cube() {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i < 8; ++i) mesh->vertices.push_back(glm::vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1) - 0.5f);
    mesh->triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return mesh;
}

// Tests call Eye to place a camera, Thing to place renderers, and Collect to turn the scene into a
// draw list whose batches and counters are then compared. A test that leaves out Eye collects with
// a null camera, which is a case of its own below.
class RenderSceneTest : public EngineTest {
protected:
    // Matches a fragment anywhere in a captured line, so a test need not pin the whole message. It
    // sees all lines captured since the last log_.Clear(); clear first when an earlier step could
    // have logged the same fragment.
    bool Logged(std::string_view part) const {
        for (const LogLine& line : log_.Lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Points camera at the newest one, so Collect follows the latest call. A test that needs two
    // cameras must save the first pointer before calling again. A positive yaw turns the view from
    // +z towards +x.
    SceneObject* Eye(glm::vec3 position = {0, 0, 0}, float yawDegrees = 0) {
        SceneObject* o = E().CreateObject("Camera");
        o->SetPosition(position);
        o->SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        camera = o->Add<Camera>();
        return o;
    }
    // The position is local: with a parent it is an offset from it, without one it is the world
    // position. Mesh and material may be null, to build renderers that have nothing to draw. The
    // object is reached through the returned renderer's Owner().
    MeshRenderer* Thing(glm::vec3 position, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                        SceneObject* parent = nullptr) {
        SceneObject* o = E().CreateObject("Thing", parent);
        o->localPosition = position;
        o->Add<MeshFilter>()->mesh = std::move(mesh);
        auto* r = o->Add<MeshRenderer>();
        r->sharedMaterial = std::move(material);
        return r;
    }
    // Fills a fresh list on each call, so counters from an earlier collect cannot leak into the
    // next. Quality is an index into RenderQuality::Names(); the default 0 is a level without
    // shadows.
    DrawList Collect(int quality = 0) {
        DrawList list;
        collector.Collect(camera, 16.0f / 9.0f, quality, list);
        return list;
    }

    Camera* camera = nullptr;
    DrawCollector collector;
};

// A clone overlays its source: a property set on the clone is its own, and one it has not set is
// looked up in the source at the time of reading.
TEST_F(RenderSceneTest, MaterialPropertiesAndCopies) {
    auto shared = std::make_shared<Material>();
    EXPECT_EQ(shared->shader, "Lit");
    EXPECT_EQ(shared->GetColor("_BaseColor"), glm::vec4(1.0f));  // unset: the fallback
    EXPECT_EQ(shared->GetTexture("_BaseMap"), nullptr);
    shared->SetColor("_BaseColor", {1, 0, 0, 1});
    shared->SetFloat("_Gloss", 0.5f);
    shared->SetFloat("_Gloss", 0.25f);  // set again: replaced, not added
    EXPECT_FLOAT_EQ(shared->GetFloat("_Gloss"), 0.25f);

    auto copy = shared->Clone();
    auto texture = std::make_shared<Texture>(16, 16);
    copy->SetTexture("_BaseMap", texture);
    copy->SetColor("_BaseColor", {0, 1, 0, 1});
    EXPECT_EQ(copy->GetTexture("_BaseMap"), texture);
    EXPECT_EQ(shared->GetTexture("_BaseMap"), nullptr) << "the copy's texture stays its own";
    EXPECT_EQ(shared->GetColor("_BaseColor"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(copy->GetColor("_BaseColor"), glm::vec4(0, 1, 0, 1));
    // What the copy never set follows the source, so a per-frame offset reaches every chunk's copy.
    shared->SetVector("_WorldOffset", {512, 0, -512, 0});
    EXPECT_EQ(copy->GetVector("_WorldOffset"), glm::vec4(512, 0, -512, 0));
    EXPECT_TRUE(copy->HasProperty("_WorldOffset"));
    EXPECT_FALSE(copy->HasProperty("_Nothing"));
    // A copy outlives its source with what it has of its own.
    shared.reset();
    EXPECT_EQ(copy->GetColor("_BaseColor"), glm::vec4(0, 1, 0, 1));
    // The offset was held by the source alone. Reading zero here shows that the link does not keep
    // the source alive, and that a lookup through a dead source ends at the fallback value.
    EXPECT_EQ(copy->GetVector("_WorldOffset"), glm::vec4(0.0f));

    // This one lives on the stack with no shared owner, so a clone has nothing it could follow
    // later and must carry the values itself.
    Material plain;  // not shared: its copy is a snapshot
    plain.SetFloat("_Gloss", 2);
    EXPECT_FLOAT_EQ(plain.Clone()->GetFloat("_Gloss"), 2);
}

TEST_F(RenderSceneTest, MaterialAssets) {
    // The configuration's keys name the files under GameResources/, and both spellings are one object.
    auto terrain = Material::Load("Materials/Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->shader, "Lit");
    EXPECT_EQ(Material::Load("GameResources/Materials/Terrain"), terrain);
    auto water = Material::Load("Materials/TerrainWater");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->shader, "Water");
    EXPECT_LT(water->GetColor("_BaseColor").a, 1.0f);

    EXPECT_EQ(Material::Load("Materials/NoSuchMaterial"), nullptr);
    EXPECT_TRUE(Logged("NoSuchMaterial"));

    // Hostile or broken files: one logged error naming the file, no material.
    TempDir dir;
    // A separate asset store rooted in the temporary folder, so the broken files stay apart from
    // the materials the engine loaded above.
    Assets assets(dir.Path());
    // Each row pairs a file's text with a fragment its error must contain, mostly the path of the
    // offending field. For text that is not JSON the row asks just for the file's name, which
    // leaves the parser's own wording free.
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"[1, 2]", "a material is a JSON object"},
        {R"({"shader": "Glass"})", "unknown shader 'Glass'"},
        {R"({"shader": 3})", "shader: expected a text"},
        {R"({"colors": {"_BaseColor": [1, "red", 0]}})", "colors._BaseColor"},
        {R"({"colors": [1, 2, 3]})", "colors: expected a map"},
        {R"({"floats": {"_Gloss": "shiny"}})", "floats._Gloss: expected a number"},
        {R"({"vectors": {"_WorldOffset": [1]}})", "vectors._WorldOffset"},
        {"{not json", "GameResources/Materials/Bad"},
    };
    for (const auto& c : bad) {
        dir.Write("GameResources/Materials/Bad.json", c.text);
        // All rows reuse one file name, so both clears matter: the store must read the rewritten
        // file instead of relying on what it holds under that name, and the message found must
        // come from this row, not an earlier one.
        assets.Clear();
        log_.Clear();
        EXPECT_EQ(assets.Load<Material>("Materials/Bad"), nullptr) << c.text;
        EXPECT_TRUE(Logged(c.error)) << c.text;
    }
    // An unknown field is reported but does not reject the material, unlike the wrong types above.
    // The missing fourth colour number becomes an alpha of 1.
    dir.Write("GameResources/Materials/Good.json", R"({"shader": "Unlit", "colors": {"_BaseColor": [0.5, 0.5, 0.5]}, "extra": 1})");
    auto good = assets.Load<Material>("Materials/Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->shader, "Unlit");
    EXPECT_EQ(good->GetColor("_BaseColor"), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)) << "three numbers: opaque";
    EXPECT_TRUE(Logged("unknown field 'extra'"));
}

// GetOwnMaterial switches the renderer from the shared material to a private clone, which
// DrawnMaterial then returns. Tinting one object this way leaves the others that share the
// material unchanged.
TEST_F(RenderSceneTest, OwnMaterialIsClonedOnceAndFreedWithTheRenderer) {
    auto shared = std::make_shared<Material>();
    shared->SetColor("_BaseColor", {0.5f, 0.5f, 0.5f, 1});
    MeshRenderer* r = Thing({0, 0, 5}, Cube(), shared);
    EXPECT_FALSE(r->HasOwnMaterial());
    EXPECT_EQ(r->DrawnMaterial(), shared.get());
    Material& own = r->GetOwnMaterial();
    EXPECT_EQ(&r->GetOwnMaterial(), &own) << "cloned on the first call only";
    EXPECT_EQ(r->DrawnMaterial(), &own);
    own.SetColor("_BaseColor", {1, 0, 0, 1});
    EXPECT_EQ(shared->GetColor("_BaseColor"), glm::vec4(0.5f, 0.5f, 0.5f, 1));

    // A weak pointer observes the clone without adding an owner; a shared one would keep it alive
    // and defeat the check. Once EndOfFrame has run, the reference own is dangling and must not be
    // used.
    std::weak_ptr<Material> watch = own.shared_from_this();
    E().Destroy(r->Owner());
    E().EndOfFrame();
    EXPECT_TRUE(watch.expired()) << "an evicted chunk frees its material copy";

    // With no shared material to clone, the renderer still returns a usable material with the
    // default shader.
    MeshRenderer* bare = Thing({0, 0, 5}, Cube(), nullptr);
    EXPECT_EQ(bare->GetOwnMaterial().shader, "Lit");
}

TEST(RenderFrustum, BoxesAgainstEachPlane) {
    // A camera at the origin looking along +z with a 60 degree view, square picture, near plane 1
    // and far plane 100. At depth 10 the view reaches 10 * tan(30°), about 5.77, to each side.
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 1.0f, 100.0f) *
                         glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const Frustum f(vp);
    const struct {
        glm::vec3 centre;
        float half;
        bool inside;
        const char* what;
    } cases[] = {
        {{0, 0, 10}, 1, true, "ahead"},
        {{0, 0, -10}, 1, false, "behind"},
        {{0, 0, 0.2f}, 0.1f, false, "before the near plane"},
        {{0, 0, 0.5f}, 1, true, "across the near plane"},
        {{0, 0, 105}, 1, false, "past the far plane"},
        {{0, 0, 100}, 1, true, "across the far plane"},
        {{-20, 0, 10}, 1, false, "left"},
        {{20, 0, 10}, 1, false, "right"},
        {{0, 20, 10}, 1, false, "above"},
        {{0, -20, 10}, 1, false, "below"},
        {{6.2f, 0, 10}, 1, true, "touching the right plane"},
    };
    // Boxes that straddle a plane count as inside. The last row spans x from 5.2 to 7.2, across
    // the side plane at 5.77, while the boxes centred at 20 begin at 19 and miss even the 6.35
    // reached at their far edge.
    for (const auto& c : cases)
        EXPECT_EQ(f.Intersects(Aabb{c.centre - c.half, c.centre + c.half}), c.inside) << c.what;
    EXPECT_FALSE(f.Intersects(Aabb{})) << "an empty box";
    EXPECT_TRUE(f.Contains({0, 0, 50}));
    EXPECT_FALSE(f.Contains({0, 0, -1}));
}

// The matrix scales, then turns, then moves, so the corners leave the world axes and the new box
// has to grow around them. This checks that no corner sticks out, within a small rounding
// allowance; it does not check that the box is the tightest one.
TEST(RenderBounds, TransformedBoxHoldsEveryCorner) {
    const Aabb box = Aabb::Of({{-1, 0, -2}, {1, 3, 2}});
    const glm::mat4 m = glm::scale(glm::rotate(glm::translate(glm::mat4(1), {10, 0, 0}), 0.7f, glm::vec3(0, 1, 0)),
                                   glm::vec3(2, 1, 0.5f));
    const Aabb moved = box.Transformed(m);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z);
        const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1));
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(p[a], moved.min[a] - 1e-4f);
            EXPECT_LE(p[a], moved.max[a] + 1e-4f);
        }
    }
    EXPECT_TRUE(Aabb{}.Transformed(m).IsEmpty());
}

// Batches are keyed by the pair of mesh and material pointers, so equal contents in two objects
// still make two batches: the second Cube() and the cloned material each get their own.
TEST_F(RenderSceneTest, SharedMeshAndMaterialDrawInstanced) {
    Eye();
    auto mesh = Cube(), other = Cube();
    auto material = std::make_shared<Material>(), second = std::make_shared<Material>();
    SceneObject* chunk = E().CreateObject("Chunk");
    chunk->SetPosition({0, 0, 20});
    for (int i = 0; i < 10; ++i) Thing({i - 5.0f, 0, 0}, mesh, material, chunk);
    for (int i = 0; i < 3; ++i) Thing({i - 1.0f, 2, 0}, other, material, chunk);
    for (int i = 0; i < 2; ++i) Thing({i - 1.0f, -2, 0}, mesh, second, chunk);
    MeshRenderer* own = Thing({0, 4, 20}, mesh, material);
    own->GetOwnMaterial();  // a chunk's copy: a batch of its own
    Thing({0, 0, -20}, mesh, material);  // behind
    Thing({0, 0, 30}, mesh, material)->Owner()->SetActive(false);
    Thing({0, 0, 30}, mesh, material)->SetEnabled(false);
    Thing({0, 0, 30}, nullptr, material);
    Thing({0, 0, 30}, mesh, nullptr);

    const DrawList list = Collect();
    ASSERT_TRUE(list.hasCamera);
    // 10 + 3 + 2 in the chunk, the one with its own material and the one behind the camera make
    // 17. The inactive, the disabled, the meshless and the material-less renderer are not counted
    // at all. Culling removes the one behind, which leaves 16 instances.
    EXPECT_EQ(list.stats.renderers, 17);
    EXPECT_EQ(list.stats.culled, 1);
    EXPECT_EQ(list.stats.instances, 16);
    ASSERT_EQ(list.opaque.size(), 4u);
    EXPECT_TRUE(list.transparent.empty());
    std::map<std::pair<Mesh*, Material*>, uint32_t> counts;
    // Assignment would hide a pair that was split over two batches, but the list has exactly four
    // batches and four different pairs are expected below, so a split would leave one of them at
    // zero.
    for (const DrawBatch& b : list.opaque) counts[{b.mesh, b.material}] = b.instanceCount;
    EXPECT_EQ((counts[{mesh.get(), material.get()}]), 10u);
    EXPECT_EQ((counts[{other.get(), material.get()}]), 3u);
    EXPECT_EQ((counts[{mesh.get(), second.get()}]), 2u);
    EXPECT_EQ((counts[{mesh.get(), &own->GetOwnMaterial()}]), 1u);
    // Each batch's run of matrices holds its renderers' world placements.
    for (const DrawBatch& b : list.opaque)
        for (uint32_t k = 0; k < b.instanceCount; ++k) {
            // Column 3 of a placement matrix is its translation. Each batch owns the run starting
            // at firstInstance; a wrong offset would show up as another row's height, since the
            // first batch alone sits at y = 0.
            const glm::vec3 p(list.instances[b.firstInstance + k][3]);
            EXPECT_GT(p.z, 19.0f);
            if (b.mesh == mesh.get() && b.material == material.get()) {
                EXPECT_FLOAT_EQ(p.y, 0.0f);
            }
        }
    EXPECT_EQ(list.stats.triangles, 16 * 12);
    EXPECT_FALSE(list.shadows);
    EXPECT_TRUE(list.shadowCasters.empty());
}

TEST_F(RenderSceneTest, CullingFollowsTheCameraAndTheBoundsFollowTheMesh) {
    SceneObject* eye = Eye();
    auto mesh = Cube();
    auto material = std::make_shared<Material>();
    Thing({30, 0, 0}, mesh, material);
    EXPECT_EQ(Collect().stats.instances, 0) << "to the right, outside a 55 degree view";
    eye->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // turn right, to +x
    EXPECT_EQ(Collect().stats.instances, 1);
    // A mesh changed after it was drawn: the bounds follow the change once it is marked.
    eye->SetRotation(glm::quat(1, 0, 0, 0));
    // Moves the cube's centre from x = 30 to (0, 0, 5) in the world by editing vertices, which the
    // bounds cannot notice by themselves. Code that edits a mesh in place has to call MarkChanged,
    // or culling goes on using the old box.
    for (glm::vec3& v : mesh->vertices) v += glm::vec3(-30, 0, 5);  // in front of the camera, not around it
    EXPECT_EQ(Collect().stats.instances, 0) << "unmarked: still the old box";
    mesh->MarkChanged();
    EXPECT_EQ(Collect().stats.instances, 1);
}

// A third-person camera pushed into a bush or a tree crown would see nothing but its back faces: a model
// the camera is inside (with a near-plane margin) is left out of the view, keeps its shadow, and the ground
// (a sheet, or a box too large to be a model) never is.
TEST_F(RenderSceneTest, AModelAroundTheCameraIsNotDrawnButTheGroundAlwaysIs) {
    SceneObject* eye = Eye({0, 1, 0});
    auto material = std::make_shared<Material>();
    MeshRenderer* crown = Thing({0, 1, 0.2f}, Cube(), material);  // a unit box around the eye
    crown->Owner()->localScale = glm::vec3(2.0f);
    crown->Owner()->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    auto ground = std::make_shared<Mesh>();  // a chunk-sized sheet right under the eye
    ground->vertices = {{-8, 0, -8}, {8, 0, -8}, {-8, 0, 8}, {8, 0, 8}};
    ground->triangles = {0, 2, 1, 1, 2, 3};
    Thing({0, 0.95f, 0}, ground, material);
    auto sea = std::make_shared<Mesh>(*ground);  // a sunk chunk: a box of 16 by 2, the eye inside it
    sea->vertices[0].y = -2.0f;
    Thing({0, 1.5f, 0}, sea, material);
    // Shadows exist only at the last quality level, and the test needs the caster list to see that
    // the crown is still in it.
    const int top = static_cast<int>(RenderQuality::Names().size()) - 1;

    DrawList list = Collect(top);
    EXPECT_EQ(list.stats.aroundCamera, 1);
    EXPECT_EQ(list.stats.instances, 2) << "both grounds";
    for (const DrawBatch& b : list.opaque) EXPECT_NE(b.mesh, crown->DrawnMesh());
    bool casts = false;
    for (const DrawBatch& b : list.shadowCasters) casts = casts || b.mesh == crown->DrawnMesh();
    EXPECT_TRUE(casts) << "its shadow stays";

    // Turned by 45 degrees, the box (half-size 1) reaches 1.41 along the world axes (its corners) and 1 along
    // the diagonals (its faces), plus the margin of 0.15: the test is in the model's own frame, not its world box.
    const glm::vec3 centre(0, 1, 0.2f);
    // Worked in the crown's frame, where the limit is 1 + 0.15: an offset of 1.3 along z splits
    // into 0.92 on both axes and is inside, 1.7 gives 1.20 and is outside. The diagonal 0.88
    // measures 1.24 along one axis, outside, though a world box reaching 1.41 would hold it. The
    // margin is in world units: scaled by 2 it would reach 1.3 and flip these outside rows.
    const struct { glm::vec3 at; bool inside; } cases[] = {
        {centre, true},
        {centre + glm::vec3(0, 0, 1.3f), true},       {centre + glm::vec3(0, 0, 1.7f), false},
        {centre + glm::vec3(0.7f, 0, 0.7f), true},    {centre + glm::vec3(0.88f, 0, 0.88f), false},
        {centre + glm::vec3(0, 1.3f, 0), false},
    };
    for (const auto& c : cases) {
        eye->SetPosition(c.at);
        EXPECT_EQ(DrawCollector::Encloses(*crown->DrawnMesh(), crown->Owner()->WorldMatrix(), c.at), c.inside)
            << c.at.x << "," << c.at.y << "," << c.at.z;
    }
}

TEST_F(RenderSceneTest, WaterDrawsAfterOpaqueFarToNear) {
    Eye();
    auto mesh = Cube();
    auto water = std::make_shared<Material>();
    water->shader = "Water";
    // Two clones give each water its own material pointer, which is how the order is read back.
    // The near one is added first, so plain insertion order would fail the test.
    auto nearWater = water->Clone(), farWater = water->Clone();
    Thing({0, -1, 10}, mesh, nearWater);
    Thing({0, -1, 40}, mesh, farWater);
    Thing({0, 0, 20}, mesh, std::make_shared<Material>());
    const DrawList list = Collect();
    ASSERT_EQ(list.transparent.size(), 2u);
    EXPECT_EQ(list.transparent[0].material, farWater.get());
    EXPECT_EQ(list.transparent[1].material, nearWater.get());
    EXPECT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.stats.batches, 3);
}

TEST_F(RenderSceneTest, ShadowsOnlyAtTheHighestQuality) {
    Eye({0, 3, 0});
    auto mesh = Cube();
    auto material = std::make_shared<Material>();
    Thing({0, 0, 10}, mesh, material);
    Thing({1, 0, 10}, mesh, material);
    Thing({2, 0, 10}, mesh, material)->castShadows = false;
    Thing({0, 0, -8}, mesh, material);  // behind the camera, but its shadow may fall into view
    const int top = static_cast<int>(RenderQuality::Names().size()) - 1;
    for (int q = 0; q < top; ++q) {
        const DrawList list = Collect(q);
        EXPECT_FALSE(list.shadows) << q;
        EXPECT_TRUE(list.shadowCasters.empty()) << q;
    }
    const DrawList list = Collect(top);
    EXPECT_TRUE(list.shadows);
    ASSERT_EQ(list.shadowCasters.size(), 1u) << "one mesh, one batch: materials do not matter for depth";
    // Both counts are 3 but cover different renderers. The casters are the two plain cubes ahead
    // and the one behind the camera; the main pass draws the three ahead, including the one that
    // casts no shadow, and culls the one behind.
    EXPECT_EQ(list.shadowCasters[0].instanceCount, 3u);
    EXPECT_EQ(list.stats.instances, 3) << "the shadow pass adds nothing to the main pass";
    // The sun's box holds what the camera sees near it.
    const Frustum sun(list.lightViewProjection);
    EXPECT_TRUE(sun.Contains({0, 0, 10}));
    EXPECT_TRUE(sun.Contains({0, 0, 50}));
    EXPECT_FALSE(sun.Contains({0, 0, 200}));
}

TEST_F(RenderSceneTest, NoCameraNoDrawing) {
    Thing({0, 0, 5}, Cube(), std::make_shared<Material>());
    const DrawList list = Collect();
    EXPECT_FALSE(list.hasCamera);
    EXPECT_TRUE(list.opaque.empty());
}

TEST_F(RenderSceneTest, MainCameraAndItsView) {
    EXPECT_EQ(Camera::Main(), nullptr);
    SceneObject* a = Eye({0, 0, -5});
    // The next Eye call overwrites camera, so the first one is kept here for the fallback check
    // once the tagged camera is switched off.
    Camera* first = camera;
    EXPECT_EQ(Camera::Main(), first);
    SceneObject* b = Eye({0, 0, -5});
    b->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), camera) << "the tagged camera wins";
    b->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    (void)a;

    // +x is to the right of the picture and +y up, looking along the object's forward.
    const glm::mat4 vp = first->ViewProjection(1.0f);
    // Dividing by w turns clip coordinates into picture coordinates from -1 to 1. The camera
    // stands at z = -5, so the world origin is 5 ahead of it and lands in the middle of the
    // picture.
    const auto ndc = [&](glm::vec3 p) {
        const glm::vec4 c = vp * glm::vec4(p, 1);
        return glm::vec3(c) / c.w;
    };
    EXPECT_GT(ndc({1, 0, 0}).x, 0.0f);
    EXPECT_GT(ndc({0, 1, 0}).y, 0.0f);
    EXPECT_NEAR(ndc({0, 0, 0}).x, 0.0f, 1e-5f);
    EXPECT_LT(ndc({0, 0, 1}).z, ndc({0, 0, 50}).z) << "nearer is smaller depth";

    // After a frame the main camera tells world popups where it is.
    Frames(1);
    const ViewCamera& view = UISystem::GetViewCamera();
    ASSERT_TRUE(view.valid);
    EXPECT_EQ(view.position, first->Owner()->Position());
    EXPECT_NEAR(view.forward.z, 1.0f, 1e-5f);
    // The tagged camera is still inactive, so this removes the last usable one. The view must turn
    // invalid at once, without another frame, or popups would go on facing a camera that is gone.
    E().Destroy(first->Owner());
    EXPECT_FALSE(UISystem::GetViewCamera().valid) << "no camera left to face";
}

TEST(RenderGpuSlot, ReleasedWithTheLastOwner) {
    std::vector<uint32_t> ids;
    // The release queue is shared by the whole process, and meshes or textures from earlier tests
    // may have left ids in it. Without this the pending counts below would depend on test order.
    GpuSlot::TakeReleased(0, ids);  // start from an empty queue
    auto mesh = std::make_shared<Mesh>();
    mesh->gpu.Assign(7, 42);
    Mesh copy = *mesh;
    EXPECT_EQ(copy.gpu.Id(), 0u) << "a copy uploads its own";
    auto holder = mesh;
    mesh.reset();
    EXPECT_EQ(GpuSlot::PendingReleases(), 0u) << "still held";
    holder.reset();
    EXPECT_EQ(GpuSlot::PendingReleases(), 1u);
    {
        Texture texture(2, 2);
        texture.gpu.Assign(6, 9);  // an older renderer's
        // The move hands the id over and leaves 0 behind, so the id is queued once, when moved
        // goes out of scope, and not a second time by the emptied texture.
        Texture moved = std::move(texture);
        EXPECT_EQ(texture.gpu.Id(), 0u);
        EXPECT_EQ(moved.gpu.Id(), 9u);
    }
    // Two ids wait here: 42 from renderer 7 and 9 from renderer 6. Taking for renderer 7 returns
    // 42, discards 9 and leaves the queue empty; an id means nothing outside the renderer that
    // made it.
    GpuSlot::TakeReleased(7, ids);
    EXPECT_EQ(ids, std::vector<uint32_t>{42}) << "ids of a renderer that is gone are dropped";
    EXPECT_EQ(GpuSlot::PendingReleases(), 0u);
}

// Version numbers tell a cached copy that its source has changed. A write outside the 2 by 2
// texture changes no pixel and must not raise the number, which would suggest new contents where
// there are none.
TEST(RenderVersions, ChangesAreCounted) {
    Texture t(2, 2);
    const uint32_t v = t.Version();
    t.SetPixel(0, 0, glm::vec4(1));
    EXPECT_GT(t.Version(), v);
    const uint32_t w = t.Version();
    t.SetPixel(5, 5, glm::vec4(1));  // outside: ignored, not counted
    EXPECT_EQ(t.Version(), w);
    Mesh m;
    m.MarkChanged();
    EXPECT_EQ(m.Version(), 1u);
}

}  // namespace
