// The 3D scene in a real window under Xvfb: light, fog, sky and shadows read back from screenshots
// (by content, not pixel for pixel), and GPU copies freed with their meshes and textures.
#include "engine/model/Model.h"
#include "engine/render/GLSceneRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "support/RenderDemoScene.h"
#include "support/WindowShot.h"

#include <filesystem>

using namespace engine;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

float Distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

bool IsWithinTree(const SceneObject* o, const SceneObject* root) {
    for (; o != nullptr; o = o->Parent())
        if (o == root) return true;
    return false;
}

class RenderWindowTest : public WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(OpenWindow("render test", kWidth, kHeight)); }

    Shot Capture(const std::string& name) { return Save("render-" + name); }
};

TEST_F(RenderWindowTest, DemoWorldIsLitFoggedAndFadesIntoTheSky) {
    RenderQuality::SetLevel(1);
    const demo::World world = demo::BuildWorld(E(), 13, 3000);
    Camera* eye = demo::LookFrom(E(), {0, 7, -30}, {0, 1, 10});
    const Shot shot = Capture("eye");
    ASSERT_EQ(shot.width, kWidth);
    EXPECT_GT(shot.ColourfulShare(), 0.5f) << "a black or grey frame is a bug";

    const RenderSettings& s = RenderSettings::Current();
    const glm::vec3 top = shot.At({kWidth / 2.0f, 3});
    EXPECT_GT(top.b, top.r + 0.15f) << "blue sky overhead";
    // Far ground is fog, and fog meets the sky's horizon without a line.
    const glm::vec2 horizon = Pixel(eye, eye->Owner()->Position() + glm::vec3(0, 0, 1000));
    const glm::vec3 above = shot.At(horizon - glm::vec2(0, 4)), below = shot.At(horizon + glm::vec2(0, 4));
    EXPECT_LT(Distance(above, s.fogColour), 0.06f);
    EXPECT_LT(Distance(below, s.fogColour), 0.06f);
    // Near terrain shows its biome colours, not fog.
    const glm::vec3 ground = shot.At(Pixel(eye, {0, 0, -20}), 6);
    EXPECT_GT(Distance(ground, s.fogColour), 0.15f);

    const RenderStats& stats = RenderStats::Last();
    EXPECT_GT(stats.culled, 0) << "the chunks behind the camera";
    EXPECT_LE(stats.batches, world.chunks + world.waterPlanes + 15) << "chunks one call each, models instanced";
    EXPECT_EQ(stats.drawCalls, stats.batches + 1) << "plus the sky, no shadows below the highest quality";

    // From above, for the eye to judge seams and the texture's crisp cells.
    eye->Owner()->SetPosition({0, 70, -45});
    eye->Owner()->SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0, -70, 45)), glm::vec3(0, 1, 0)));
    EXPECT_GT(Capture("above").ColourfulShare(), 0.5f);

    eye->Owner()->SetPosition({0, 7, -30});
    eye->Owner()->SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0, -6, 40)), glm::vec3(0, 1, 0)));
    RenderQuality::SetLevel(2);
    Capture("eye-shadows");
    EXPECT_GT(RenderStats::Last().shadowDrawCalls, 0);
    EXPECT_EQ(RenderStats::Last().resolutionScale, 1.0f);

    // The lowest level draws the scene at three quarters of the size and scales it up to the window.
    RenderQuality::SetLevel(0);
    const Shot low = Capture("eye-low");
    EXPECT_EQ(RenderStats::Last().resolutionScale, 0.75f);
    ASSERT_EQ(low.width, kWidth);
    EXPECT_GT(low.ColourfulShare(), 0.5f);
    EXPECT_GT(low.At({kWidth / 2.0f, 3}).b, low.At({kWidth / 2.0f, 3}).r + 0.15f);
    EXPECT_EQ(RenderStats::Last().shadowDrawCalls, 0);
}

TEST_F(RenderWindowTest, SunAmbientFogAndShadowsOnAKnownScene) {
    auto white = std::make_shared<Material>();
    white->SetColor("_BaseColor", {0.9f, 0.9f, 0.9f, 1});
    auto red = std::make_shared<Material>();
    red->SetColor("_BaseColor", {0.9f, 0.1f, 0.1f, 1});
    auto ground = std::make_shared<Mesh>();
    ground->vertices = {{-150, 0, -150}, {150, 0, -150}, {-150, 0, 150}, {150, 0, 150}};
    ground->triangles = {0, 2, 3, 0, 3, 1};
    demo::Renderer(E(), "Ground", nullptr, {0, 0, 0}, ground, white);
    auto cube = std::make_shared<Mesh>(demo::Prism(4, 0.7071f, 0.7071f, 0, 4, glm::vec4(1)));
    SceneObject* tower = demo::Renderer(E(), "Tower", nullptr, {0, 0, 0}, cube, white);
    tower->localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));  // faces along the axes
    auto pillar = std::make_shared<Mesh>(demo::Prism(6, 0.6f, 0.6f, 0, 3, glm::vec4(1)));
    Camera* eye = demo::LookFrom(E(), {-6, 5, -8}, {0, 1, 1.5f});
    const glm::vec3 view = glm::normalize(glm::vec3(6, -4, 9.5f));
    const glm::vec3 nearPillar{3, 0, -6};  // its shadow falls clear of the ground samples
    const glm::vec3 farPillar = eye->Owner()->Position() + glm::normalize(glm::vec3(view.x, 0, view.z)) * 93.0f;
    demo::Renderer(E(), "Near", nullptr, {nearPillar.x, 0, nearPillar.z}, pillar, red);
    demo::Renderer(E(), "Far", nullptr, {farPillar.x, 0, farPillar.z}, pillar, red);
    const RenderSettings& s = RenderSettings::Current();

    RenderQuality::SetLevel(1);
    const Shot flat = Capture("known");
    // The sun is up and to the +x, -z side: the -z face takes it, the -x face only the ambient light.
    const glm::vec3 lit = flat.At(Pixel(eye, {0, 2, -0.5f}));
    const glm::vec3 shade = flat.At(Pixel(eye, {-0.5f, 2, 0}));
    EXPECT_GT(lit.r, shade.r + 0.15f);
    EXPECT_GT(shade.r, 0.2f) << "faces away from the sun are never black";
    const glm::vec3 redNear = flat.At(Pixel(eye, {nearPillar.x, 1.5f, nearPillar.z}));
    const glm::vec3 redFar = flat.At(Pixel(eye, {farPillar.x, 1.5f, farPillar.z}), 1);
    EXPECT_GT(redNear.r, 4 * redNear.g + 0.1f) << "near: its own colour, even on its shaded side";
    EXPECT_LT(Distance(redFar, s.fogColour), 0.08f) << "past the fog's start at 60, nearly gone at 93";
    // No shadows below the highest quality: the ground behind the tower (away from the sun) is as lit
    // as the ground beside it.
    const glm::vec2 behind = Pixel(eye, {-1.5f, 0, 1.5f}), beside = Pixel(eye, {1.5f, 0, -2.0f});
    EXPECT_LT(std::abs(flat.At(behind).r - flat.At(beside).r), 0.03f);

    RenderQuality::SetLevel(2);
    const Shot shadowed = Capture("known-shadows");
    EXPECT_LT(shadowed.At(behind).r, shadowed.At(beside).r * 0.75f) << "the tower's shadow";
    EXPECT_GT(shadowed.At(behind).r, 0.15f) << "ambient light in the shadow";
    EXPECT_LT(std::abs(shadowed.At(beside).r - flat.At(beside).r), 0.03f) << "no acne on lit ground";
}

// A white biome (albedo 1) under the sun: no ground pixel clips to full white at any quality level, the
// faces of a hill turned to the sun and away from it differ clearly, and at the highest level the hill's
// shadow darkens the white ground.
TEST_F(RenderWindowTest, WhiteGroundKeepsItsSlopesAndShadowsAtEveryQuality) {
    auto white = std::make_shared<Material>();
    white->SetColor("_BaseColor", {1, 1, 1, 1});
    auto ground = std::make_shared<Mesh>();
    ground->vertices = {{-150, 0, -150}, {150, 0, -150}, {-150, 0, 150}, {150, 0, 150}};
    ground->triangles = {0, 2, 3, 0, 3, 1};
    demo::Renderer(E(), "Ground", nullptr, {0, 0, 0}, ground, white);
    constexpr int kSides = 6;
    constexpr float kRadius = 2.5f, kTall = 6.0f;
    auto hill = std::make_shared<Mesh>(demo::Prism(kSides, kRadius, 0, 0, kTall, glm::vec4(1)));
    demo::Renderer(E(), "Hill", nullptr, {0, 0, 0}, hill, white);
    // Steeply down onto the hill, so the frame holds only white ground.
    Camera* eye = demo::LookFrom(E(), {0, 14, -7}, {0, 0, 0.5f});
    const glm::vec3 sun = glm::normalize(RenderSettings::Current().sunDirection);
    // The ground on the hill's far side from the sun lies in its shadow.
    const glm::vec3 shadowed = glm::vec3(-sun.x, 0, -sun.z) / glm::length(glm::vec2(sun.x, sun.z)) * (kRadius + 0.7f);
    const glm::vec3 open = glm::vec3(sun.x, 0, sun.z) / glm::length(glm::vec2(sun.x, sun.z)) * (kRadius + 2.5f);

    for (int quality = 0; quality <= 2; ++quality) {
        RenderQuality::SetLevel(quality);
        const Shot shot = Capture("white-" + std::to_string(quality));
        ASSERT_EQ(shot.width, kWidth);
        const std::string at = "quality " + std::to_string(quality);
        const int clipped = shot.Count({0, 0}, {kWidth, kHeight},
                                       [](const unsigned char* p) { return p[0] == 255 || p[1] == 255 || p[2] == 255; });
        EXPECT_EQ(clipped, 0) << at << ": pixels at full white in a channel";
        // The hill's faces, each sampled at its middle.
        float brightest = 0, darkest = 1;
        for (int k = 0; k < kSides; ++k) {
            const float a0 = 6.2831853f * k / kSides, a1 = 6.2831853f * (k + 1) / kSides;
            const glm::vec3 middle = (glm::vec3(kRadius * std::cos(a0), 0, kRadius * std::sin(a0)) +
                                      glm::vec3(kRadius * std::cos(a1), 0, kRadius * std::sin(a1)) + glm::vec3(0, kTall, 0)) / 3.0f;
            const glm::vec2 pixel = Pixel(eye, middle);
            if (pixel.x < 0 || pixel.y < 0 || pixel.x >= kWidth || pixel.y >= kHeight) continue;
            const glm::vec3 c = shot.At(pixel, 3);
            const float grey = (c.r + c.g + c.b) / 3.0f;
            brightest = std::max(brightest, grey);
            darkest = std::min(darkest, grey);
        }
        EXPECT_GT(brightest - darkest, 0.25f) << at << ": a slope to the sun and one away from it";
        EXPECT_GT(darkest, 0.2f) << at << ": faces away from the sun are never black";
        const glm::vec3 lit = shot.At(Pixel(eye, open), 3);
        EXPECT_LT(std::max({lit.r, lit.g, lit.b}), 0.97f) << at << ": lit flat white ground below full white";
        if (quality == 2) {
            const glm::vec3 shade = shot.At(Pixel(eye, shadowed), 2);
            EXPECT_LT(shade.r, lit.r - 0.2f) << "the hill's shadow on the white ground";
        }
    }
}

TEST_F(RenderWindowTest, GpuCopiesAreFreedWithTheirMeshesAndTextures) {
    // A renderer of the test's own on the window's context, so its tables can be read.
    GLSceneRenderer renderer;
    ASSERT_TRUE(renderer.Init());
    demo::LookFrom(E(), {0, 5, -20}, {0, 0, 0});
    demo::Chunk chunk = demo::MakeChunk(3);
    std::vector<SceneObject*> objects;
    auto models = demo::Models();
    auto material = std::make_shared<Material>();
    for (int i = 0; i < 4; ++i) objects.push_back(demo::Renderer(E(), "Model", nullptr, {i * 2.0f, 0, 0}, models[i], material));
    SceneObject* ground = demo::Renderer(E(), "Chunk", nullptr, {-8, 0, -8}, chunk.mesh, Material::Load("Materials/Terrain"));
    ground->Get<MeshRenderer>()->GetOwnMaterial().SetTexture("_BaseMap", chunk.texture);
    renderer.Draw({kWidth, kHeight}, 0);
    EXPECT_EQ(renderer.MeshesOnGpu(), 5u);
    EXPECT_EQ(renderer.TexturesOnGpu(), 1u);
    EXPECT_EQ(renderer.LastList().stats.batches, 5);

    // A changed mesh is uploaded again into the same GPU copy.
    models[0]->vertices[0].y += 1;
    models[0]->MarkChanged();
    renderer.Draw({kWidth, kHeight}, 0);
    EXPECT_EQ(renderer.MeshesOnGpu(), 5u);

    // Evicted: the object is destroyed and the last owners let go; the next frame frees the copies.
    E().Destroy(ground);
    E().Destroy(objects[0]);
    E().EndOfFrame();
    models[0].reset();
    renderer.Draw({kWidth, kHeight}, 0);
    EXPECT_EQ(renderer.MeshesOnGpu(), 4u) << "the model's mesh is gone; the chunk's lives on in `chunk`";
    EXPECT_EQ(renderer.TexturesOnGpu(), 1u);
    chunk = demo::Chunk{};
    renderer.Draw({kWidth, kHeight}, 0);
    EXPECT_EQ(renderer.MeshesOnGpu(), 3u);
    EXPECT_EQ(renderer.TexturesOnGpu(), 0u);
    renderer.Shutdown();
    EXPECT_EQ(renderer.MeshesOnGpu(), 0u);
}

}  // namespace

namespace {

// Every resource and monster model the build made, in rows on flat grass: each stands on the ground
// and shows its own colours under the sun (a model with the other winding or no normals is lit alike).
TEST_F(RenderWindowTest, GeneratedModelsShowUnderTheSun) {
    const std::filesystem::path folder = std::filesystem::path(GAME_GENERATED_ASSET_DIR) / "Models/Entities";
    std::vector<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".glb") keys.push_back("Models/Entities/" + entry.path().stem().string());
    std::sort(keys.begin(), keys.end());
    ASSERT_GE(keys.size(), 10u);

    auto grass = std::make_shared<Material>();
    grass->SetColor("_BaseColor", {0.36f, 0.62f, 0.28f, 1});
    auto ground = std::make_shared<Mesh>();
    ground->vertices = {{-200, 0, -200}, {200, 0, -200}, {-200, 0, 200}, {200, 0, 200}};
    ground->triangles = {0, 2, 3, 0, 3, 1};
    demo::Renderer(E(), "Ground", nullptr, {0, 0, 0}, ground, grass);
    const int perRow = 7;
    std::vector<SceneObject*> roots;
    for (size_t i = 0; i < keys.size(); ++i) {
        auto model = LoadModel(keys[i]);
        ASSERT_NE(model, nullptr) << keys[i];
        SceneObject* root = InstantiateModel(*model, nullptr);
        root->SetPosition({(static_cast<int>(i) % perRow - perRow / 2) * 5.0f, 0, (static_cast<int>(i) / perRow) * 7.0f});
        roots.push_back(root);
    }
    Camera* eye = demo::LookFrom(E(), {0, 9, -17}, {0, 1, 6});
    RenderQuality::SetLevel(2);
    const Shot shot = Capture("models");
    EXPECT_GT(shot.ColourfulShare(), 0.5f);
    const glm::vec3 grassSeen = shot.At(Pixel(eye, {2.5f, 0, -4}), 3);
    for (size_t i = 0; i < roots.size(); ++i) {
        Aabb box;
        for (MeshRenderer* r : MeshRenderer::All()) {
            if (!IsWithinTree(r->Owner(), roots[i]) || r->DrawnMesh() == nullptr) continue;
            const Aabb b = r->DrawnMesh()->LocalBounds().Transformed(r->Owner()->WorldMatrix());
            box = box.IsEmpty() ? b : Aabb{glm::min(box.min, b.min), glm::max(box.max, b.max)};
        }
        ASSERT_FALSE(box.IsEmpty()) << keys[i];
        EXPECT_NEAR(box.min.y, 0.0f, 0.35f) << keys[i] << " stands on the ground";
        const glm::vec3 seen = shot.At(Pixel(eye, box.Centre()), 1);
        EXPECT_GT(Distance(seen, grassSeen), 0.05f) << keys[i] << " is drawn";
        EXPECT_GT(std::max({seen.r, seen.g, seen.b}), 0.12f) << keys[i] << " is not black";
    }
}

}  // namespace
