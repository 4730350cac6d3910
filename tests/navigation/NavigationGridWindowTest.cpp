// The debug grid in a real window under Xvfb: a chunk seen from above with a rock on it shows green cells
// where monsters may walk and red ones around the rock, and nothing of the grid until it is switched on.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Backend.h"
#include "engine/render/Quality.h"
#include "navigation/NavigationGroup.h"
#include "support/RenderDemoScene.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

XvfbServer* server = nullptr;
std::string serverError;

class NavigationGridWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new XvfbServer;
        serverError = server->Start();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(serverError.empty()) << serverError;
        engine::Log::SetConsole(false);
        auto backend = engine::CreateWindowBackend();
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(backend->Init(engine::BackendConfig{"navigation grid", kWidth, kHeight, false}));
        engine_ = std::make_unique<engine::Engine>(std::move(backend));
    }
    void TearDown() override {
        engine_.reset();
        engine::Log::SetConsole(true);
    }
    engine::Engine& E() { return *engine_; }

    // Mean colour (0..1) around a world point seen from the camera.
    struct Shot {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        glm::vec3 At(glm::vec2 p, int r = 2) const {
            glm::vec3 sum(0.0f);
            int n = 0;
            for (int y = static_cast<int>(p.y) - r; y <= static_cast<int>(p.y) + r; ++y)
                for (int x = static_cast<int>(p.x) - r; x <= static_cast<int>(p.x) + r; ++x) {
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    const uint8_t* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                    sum += glm::vec3(px[0], px[1], px[2]) / 255.0f;
                    ++n;
                }
            return n > 0 ? sum / static_cast<float>(n) : sum;
        }
    };
    Shot Capture(const std::string& name) {
        for (int i = 0; i < 3; ++i) E().Frame(1.0f / 60.0f);
        const char* build = std::getenv("GAME_BUILD_DIR");
        const std::filesystem::path folder =
            build != nullptr ? std::filesystem::path(build) / "screenshots" : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(folder);
        const std::string path = (folder / ("navigation-" + name + ".png")).string();
        Shot shot;
        EXPECT_TRUE(E().GetBackend().SaveScreenshot(path));
        int channels = 0;
        uint8_t* data = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4);
        if (data != nullptr) {
            shot.pixels.assign(data, data + static_cast<size_t>(shot.width) * shot.height * 4);
            stbi_image_free(data);
        }
        return shot;
    }
    glm::vec2 Pixel(const engine::Camera* camera, glm::vec3 world) const {
        const glm::ivec2 size = engine_->ScreenSize();
        const glm::vec4 clip = camera->ViewProjection(static_cast<float>(size.x) / size.y) * glm::vec4(world, 1);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y};
    }

    std::unique_ptr<engine::Engine> engine_;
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
