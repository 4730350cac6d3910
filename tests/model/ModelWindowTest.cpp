// The game's models drawn by the real renderer under Xvfb: every resource and monster in a line-up, the
// player holding a tool with a weapon on its back, and the dropped items on their pads. The screenshots
// land in <build>/screenshots/models-*.png to be looked at.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/model/Model.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Shared by the whole suite. A start error is kept here and reported by SetUp, so each test fails
// with the reason.
XvfbServer* server = nullptr;
std::string serverError;

// Sorted, so every model keeps its place in the picture from run to run.
std::vector<std::string> Stems(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// One X server serves the suite, while each test gets a new window and engine. The engine is
// released in TearDown, before the suite deletes the server its window lives on. A test places its
// objects, calls Look to create the camera, then Shoot.
class ModelWindowTest : public ::testing::Test {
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
        // A fatal failure here skips the test body, but TearDown still runs and copes with an
        // engine that was never made.
        ASSERT_TRUE(serverError.empty()) << serverError;
        Log::SetConsole(false);
        auto backend = CreateWindowBackend();
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(backend->Init(BackendConfig{"models", 1280, 720, false}));
        engine_ = std::make_unique<Engine>(std::move(backend));
        // Selects the last, and so highest-numbered, quality level.
        RenderQuality::SetLevel(static_cast<int>(RenderQuality::Names().size()) - 1);
        // A grass field to stand on.
        auto ground = std::make_shared<Mesh>();
        ground->vertices = {{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}};
        ground->colours.assign(4, glm::vec4(0.36f, 0.55f, 0.28f, 1));
        // With this winding the cross product of each triangle's edges points to +y, so the field
        // faces up; swapping two indices would turn it over.
        ground->triangles = {0, 2, 1, 0, 3, 2};
        ground->ComputeNormals();
        SceneObject* g = engine_->CreateObject("Ground");
        g->Add<MeshFilter>()->mesh = ground;
        g->Add<MeshRenderer>()->sharedMaterial = std::make_shared<Material>();
    }
    void TearDown() override {
        engine_.reset();
        Log::SetConsole(true);
    }

    // The default yaw of 180 degrees turns a model's +z front towards -z, where the cameras stand.
    // A model that fails to load is recorded as a failure, and the object is still returned.
    SceneObject* Place(const std::string& model, glm::vec3 at, float yaw = 180.0f) {
        SceneObject* o = engine_->CreateObject(model);
        o->SetPosition(at);
        o->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        EXPECT_TRUE(o->Add<ModelInstance>()->SetModel(model)) << model;
        return o;
    }
    void Look(glm::vec3 eye, glm::vec3 target) {
        SceneObject* o = engine_->CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->SetPosition(eye);
        // The left-handed form matches a forward axis of +z. The eye must differ from the target
        // and not be straight above or below it, or the direction has no usable rotation.
        o->SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
        o->Add<Camera>();
    }
    // Saves a screenshot and answers the share of pixels that are neither grey nor black.
    float Shoot(const std::string& name) {
        for (int i = 0; i < 3; ++i) engine_->Frame(1.0f / 60.0f);
        const char* build = std::getenv("GAME_BUILD_DIR");
        const fs::path folder = build != nullptr ? fs::path(build) / "screenshots" : fs::temp_directory_path();
        std::error_code ec;
        // The error is not checked here; a folder that could not be made shows up as a failed
        // screenshot below.
        fs::create_directories(folder, ec);
        const std::string path = (folder / ("models-" + name + ".png")).string();
        EXPECT_TRUE(engine_->GetBackend().SaveScreenshot(path));
        int w = 0, h = 0, n = 0;
        // Asks for three channels whatever the file holds, which is why pixels are stepped by 3.
        uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 3);
        // A share of zero fails the callers' thresholds.
        if (data == nullptr) return 0.0f;
        int colourful = 0;
        for (int i = 0; i < w * h; ++i) {
            const uint8_t* p = data + i * 3;
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            // Adds 1 when the channels are more than 30 apart and the brightest exceeds 40. The
            // ground's own colour, about (92, 140, 71) before lighting, counts; a grey of (120,
            // 120, 120) does not.
            colourful += hi - lo > 30 && hi > 40;
        }
        stbi_image_free(data);
        return static_cast<float>(colourful) / static_cast<float>(w * h);
    }

    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(ModelWindowTest, ResourcesAndMonstersLineUp) {
    const auto stems = Stems(fs::path(GAME_ASSET_DIR) / "GameResources/Entities");
    // Two rows: resources in front, monsters behind, about 4 m apart.
    int front = 0, back = 0;
    for (const auto& s : stems) {
        // Rows are chosen by this list of names; a stem that is not in it goes to the front row.
        const bool monster = s == "Boar" || s == "Wolf" || s == "Slime" || s == "Spider" || s == "Skeleton" ||
                             s == "Golem" || s == "Wraith" || s == "YoungDragon";
        const int i = monster ? back++ : front++;
        // Each row has its own counter, so neither has gaps: the third monster stands at x = -14 +
        // 4 * 2 = -6.
        Place("Models/Entities/" + s, monster ? glm::vec3(-14.0f + 4.0f * i, 0, 7) : glm::vec3(-13.0f + 2.0f * i, 0, 0));
    }
    Look({0, 6, -14}, {0, 1.5f, 4});
    // The green field counts as colourful too, so this shows that the scene was drawn, not that
    // each model looks right.
    EXPECT_GT(Shoot("lineup"), 0.4f);
}

TEST_F(ModelWindowTest, PlayerHoldsToolsAndDropsShowTheirQuality) {
    SceneObject* player = Place("Models/Characters/Player", {0, 0, 0}, 200.0f);
    auto* mi = player->Get<ModelInstance>();
    SceneObject* hand = mi->FindNode("HandR");
    SceneObject* back = mi->FindNode("Back");
    ASSERT_TRUE(hand && back);
    // Parented to the hand node, so the axe follows the arm as the clip poses it.
    SceneObject* axe = engine_->CreateObject("Axe", hand);
    axe->Add<ModelInstance>()->SetModel("Models/Items/IronAxe");
    SceneObject* sword = engine_->CreateObject("Sword", back);
    sword->localRotation = glm::angleAxis(glm::radians(160.0f), glm::vec3(0, 0, 1));
    sword->Add<ModelInstance>()->SetModel("Models/Items/IronGreatsword");
    // Mid-swing: the attack clip posed through the animator.
    auto* anim = player->Add<Animator>();
    ASSERT_TRUE(anim->SetController("Animations/Axe"));
    anim->SetTrigger("Attack");
    // Steps the animator by hand for 18 / 60 = 0.3 seconds, without running whole engine frames.
    for (int i = 0; i < 18; ++i) anim->Update(1.0f / 60.0f);

    const auto items = Stems(fs::path(GAME_ASSET_DIR) / "GameResources/Items");
    int i = 0;
    for (const auto& s : items) {
        // The rfind call from position 0 is a prefix test: all blueprints but these two are left
        // out of the picture.
        if (s.rfind("Blueprint_", 0) == 0 && s != "Blueprint_StarStaff" && s != "Blueprint_Arrow") continue;
        // Twelve to a row. Number 13 falls in column 1 of row 1, at x = -3.45 and z = 2.4. The
        // counter moves only for placed items, so skipped ones leave no holes.
        Place("Models/Items/" + s, {-4.2f + 0.75f * (i % 12), 0, 1.5f + 0.9f * (i / 12)});
        ++i;
    }
    Look({0.5f, 2.6f, -3.2f}, {0, 0.8f, 1.8f});
    EXPECT_GT(Shoot("player-items"), 0.4f);
}
