// The debug grid in a real window under Xvfb: a chunk seen from above with a rock on it shows green cells
// where monsters may walk and red ones around the rock, and nothing of the grid until it is switched on.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Quality.h"
#include "navigation/NavigationGroup.h"
#include "support/RenderDemoScene.h"
#include "support/WindowShot.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class NavigationGridWindowTest : public WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(OpenWindow("navigation grid", kWidth, kHeight)); }
    Shot Capture(const std::string& name) { return Save("navigation-" + name); }
};

TEST_F(NavigationGridWindowTest, ShowsWalkableCellsGreenAndBlockedOnesRed) {
    engine::RenderQuality::SetLevel(1);
    auto grey = std::make_shared<engine::Material>();
    grey->SetColor("_BaseColor", {0.6f, 0.6f, 0.6f, 1});
    auto ground = std::make_shared<engine::Mesh>();
    ground->vertices = {{-8, 0, -8}, {24, 0, -8}, {-8, 0, 24}, {24, 0, 24}};
    ground->triangles = {0, 2, 3, 0, 3, 1};
    engine::SceneObject* chunk = demo::Renderer(E(), "TerrainChunk 0 0", nullptr, {0, 0, 0}, ground, grey);
    chunk->SetTag("Ground");
    engine::SceneObject* rock = E().CreateObject("Rock");
    rock->SetTag("Entity");
    rock->localPosition = {4.0f, 0.5f, 4.0f};
    rock->Add<engine::BoxCollider>()->size = glm::vec3(1.0f);
    engine::Physics::SyncTransforms();
    auto* group = E().CreateObject("TerrainManager")->Add<NavigationGroup>();
    auto* grid = chunk->Add<NavigationGenerator>();
    grid->InitNavigationGrid({0, 0, 0});
    group->AddChunkNavigationGrid({0, 0}, *grid);
    engine::Camera* eye = demo::LookFrom(E(), {8, 14, -2}, {8, 0, 7});

    const glm::vec3 open(10.25f, 0.05f, 10.25f), blocked(4.25f, 0.05f, 4.25f);  // cell centres
    const Shot off = Capture("grid-off");
    const glm::vec3 plain = off.At(Pixel(eye, open));
    EXPECT_LT(std::abs(plain.g - plain.r), 0.05f) << "only the grey ground while the grid is off";

    group->SetShowAllGrid(true);
    const Shot on = Capture("grid-on");
    const glm::vec3 green = on.At(Pixel(eye, open), 1);
    const glm::vec3 red = on.At(Pixel(eye, blocked), 1);
    EXPECT_GT(green.g, green.r + 0.15f) << "a walkable cell";
    EXPECT_GT(red.r, red.g + 0.15f) << "a cell the rock blocks";
}

}  // namespace
