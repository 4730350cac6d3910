// The content's skills cast in a real window under Xvfb: every projectile in flight, and the hit effect a
// shot leaves on what it strikes. Screenshots land in <build>/screenshots/skills-*.png to be looked at.
#include "GameConfig/SkillConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "entities/Entity.h"
#include "player/Skill.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

XvfbServer* server = nullptr;
std::string serverError;

// A target that only counts its hits. It ignores the damage, so no number of hits can remove it
// during a test.
struct Dummy : Entity {
    int hits = 0;
    void ResetEntity() override {}
    void UpdateEntity() override {}
    void GetHit(const glm::vec3&, Damage&) override { ++hits; }
};

// The X server lasts for the suite, the engine and its window for one test. Casting only launches
// the shots; Run then moves time forward, and Shoot captures the moment reached.
class SkillWindowTest : public ::testing::Test {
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
        Log::SetConsole(false);
        auto backend = CreateWindowBackend();
        ASSERT_NE(backend, nullptr);
        ASSERT_TRUE(backend->Init(BackendConfig{"skills", 1280, 720, false}));
        engine_ = std::make_unique<Engine>(std::move(backend));
        RenderQuality::SetLevel(static_cast<int>(RenderQuality::Names().size()) - 1);
        auto ground = std::make_shared<Mesh>();
        ground->vertices = {{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}};
        ground->colours.assign(4, glm::vec4(0.30f, 0.42f, 0.26f, 1));
        ground->triangles = {0, 2, 1, 0, 3, 2};
        ground->ComputeNormals();
        SceneObject* g = engine_->CreateObject("Ground");
        g->Add<MeshFilter>()->mesh = ground;
        g->Add<MeshRenderer>()->sharedMaterial = std::make_shared<Material>();
        attacker.Attack = {10, 10};
    }
    void TearDown() override {
        // The engine goes while the console log is still off and the server still runs.
        engine_.reset();
        Log::SetConsole(true);
    }

    // Casts from a new object at the given place and returns UseSkill's result, which the tests
    // compare with the expected number of shots. The caster keeps its default rotation.
    int Cast(const std::string& stem, const glm::vec3& at) {
        auto config = engine_->GetAssets().Load<SkillConfig>("GameConfig/LocalConfig/Skills/" + stem);
        EXPECT_TRUE(config && config->flightEntity) << stem;
        // The expectation above does not stop the function, so a missing config has to return
        // before it is used.
        if (!config) return 0;
        SceneObject* caster = engine_->CreateObject("caster " + stem);
        caster->SetPosition(at);
        return Skill::Instance()->UseSkill(config, attacker, nullptr, caster, Damage::HitType::实体);
    }
    void Look(glm::vec3 eye, glm::vec3 target) {
        SceneObject* o = engine_->CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->SetPosition(eye);
        o->SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
        o->Add<Camera>();
    }
    void Run(float seconds) {
        // Fixed steps of 1/60 second, with any part of a frame dropped: 0.3 seconds runs 18
        // frames.
        for (int i = 0; i < int(seconds * 60.0f); ++i) engine_->Frame(1.0f / 60.0f);
    }
    // Saves a screenshot and answers the share of bright, saturated pixels (the glowing shots).
    float Shoot(const std::string& name) {
        // A frame of zero length draws the scene without moving the shots on from where Run left
        // them.
        engine_->Frame(0.0f);
        const char* build = std::getenv("GAME_BUILD_DIR");
        const fs::path folder = build != nullptr ? fs::path(build) / "screenshots" : fs::temp_directory_path();
        std::error_code ec;
        fs::create_directories(folder, ec);
        const std::string path = (folder / ("skills-" + name + ".png")).string();
        EXPECT_TRUE(engine_->GetBackend().SaveScreenshot(path));
        int w = 0, h = 0, n = 0;
        uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 3);
        if (data == nullptr) return 0.0f;
        int glowing = 0;
        for (int i = 0; i < w * h; ++i) {
            const uint8_t* p = data + i * 3;
            // Looks only at the strongest channel, so white counts as well as a vivid colour. The
            // ground's strongest is about 107 before lighting and stays below the limit.
            glowing += std::max({p[0], p[1], p[2]}) > 200;
        }
        stbi_image_free(data);
        return static_cast<float>(glowing) / static_cast<float>(w * h);
    }

    std::unique_ptr<Engine> engine_;
    GameAttribute attacker;
};

}  // namespace

TEST_F(SkillWindowTest, EverySkillInFlight) {
    const char* skills[] = {"PiercingArrow", "ShadowBolt", "DragonBreath", "SwordWave", "StarFall", "VenomSpit"};
    // Matched to the skill names by position, so both arrays must be kept in the same order and at
    // the same length as the loop.
    const int expected[] = {1, 1, 5, 3, 7, 1};
    // Casters stand 4 apart along x to keep the volleys separate; the third, DragonBreath, starts
    // at x = -2.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Cast(skills[i], {-10.0f + 4.0f * i, 0, 0}), expected[i]) << skills[i];
    Look({0, 4.5f, -6}, {0, 0.8f, 5});
    Run(0.3f);
    // The shots are small on screen: 0.002 of a 1280 by 720 picture is about 1,843 pixels.
    EXPECT_GT(Shoot("in-flight"), 0.002f);
}

TEST_F(SkillWindowTest, AHitLeavesItsEffect) {
    SceneObject* target = engine_->CreateObject("target");
    target->SetTag("Entity");
    // Five units along +z from the caster. The box is 2 high and centred at y = 1, so it reaches
    // from the ground to a height of 2.
    target->SetPosition({0, 1, 5});
    target->Add<BoxCollider>()->size = {1, 2, 1};
    auto* dummy = target->Add<Dummy>();
    // Hands the new collider's position to the physics before anything is cast at it.
    Physics::SyncTransforms();
    ASSERT_EQ(Cast("DragonBreath", {0, 0, 0}), 5);
    Look({3, 3, 0}, {0, 1, 4.5f});
    // The time has to fit both ends: long enough for a shot to cover the distance, short enough
    // for the effect to be still there when it is looked up.
    Run(0.35f);
    // At least one, because not all five shots have to strike the box.
    EXPECT_GE(dummy->hits, 1);
    EXPECT_NE(engine_->FindObject("技能命中特效"), nullptr);
    EXPECT_GT(Shoot("hit"), 0.002f);
}
