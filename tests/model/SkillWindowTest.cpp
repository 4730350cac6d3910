// The content's skills cast in a real window under Xvfb: every projectile in flight, and the hit effect a
// shot leaves on what it strikes. Screenshots land in <build>/screenshots/skills-*.png to be looked at.
#include "GameConfig/SkillConfig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Quality.h"
#include "entities/Entity.h"
#include "player/Skill.h"
#include "support/RenderDemoScene.h"
#include "support/WindowShot.h"

using namespace engine;

namespace {

// A target that only counts its hits: the damage is ignored, so it stays in place however many
// shots strike it.
struct Dummy : Entity {
    int hits = 0;
    void ResetEntity() override {}
    void UpdateEntity() override {}
    void GetHit(const glm::vec3&, Damage&) override { ++hits; }
};

class SkillWindowTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenWindow("skills"));
        // Levels count from 0, so the last name's index is the highest quality.
        RenderQuality::SetLevel(static_cast<int>(RenderQuality::Names().size()) - 1);
        demo::Field(E(), 60, {0.30f, 0.42f, 0.26f, 1});
        attacker.Attack = {10, 10};
    }

    int Cast(const std::string& stem, const glm::vec3& at) {
        auto config = engine_->GetAssets().Load<SkillConfig>("GameConfig/LocalConfig/Skills/" + stem);
        EXPECT_TRUE(config && config->flightEntity) << stem;
        // A missing config has already failed the check above. Returning 0 avoids using the null
        // and also fails the caller's comparison, as each expected count is at least 1.
        if (!config) return 0;
        SceneObject* caster = engine_->CreateObject("caster " + stem);
        caster->SetPosition(at);
        return Skill::Instance()->UseSkill(config, attacker, nullptr, caster, Damage::HitType::实体);
    }
    void Look(glm::vec3 eye, glm::vec3 target) { demo::LookFrom(E(), eye, target); }
    void Run(float seconds) {
        // Whole frames only, the fraction cut off: 0.3 seconds gives 18 frames of 1/60 second.
        for (int i = 0; i < int(seconds * 60.0f); ++i) engine_->Frame(1.0f / 60.0f);
    }
    // Saves a screenshot, the shots held still, and answers the share of bright pixels (the glowing shots).
    float Shoot(const std::string& name) {
        engine_->Frame(0.0f);
        // Takes the strongest channel, not the average, so a pure red glow of (255, 0, 0) counts
        // as bright.
        return Screenshot("skills-" + name).Share([](const unsigned char* p) { return std::max({p[0], p[1], p[2]}) > 200; });
    }

    GameAttribute attacker;
};

}  // namespace

TEST_F(SkillWindowTest, EverySkillInFlight) {
    const char* skills[] = {"PiercingArrow", "ShadowBolt", "DragonBreath", "SwordWave", "StarFall", "VenomSpit"};
    // Matched to `skills` by index: DragonBreath answers 5, StarFall 7.
    const int expected[] = {1, 1, 5, 3, 7, 1};
    // The casters stand 4 apart from x = -10 to x = 10, which keeps the skills separate in the
    // picture.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Cast(skills[i], {-10.0f + 4.0f * i, 0, 0}), expected[i]) << skills[i];
    Look({0, 4.5f, -6}, {0, 0.8f, 5});
    Run(0.3f);
    EXPECT_GT(Shoot("in-flight"), 0.002f);
}

TEST_F(SkillWindowTest, AHitLeavesItsEffect) {
    SceneObject* target = engine_->CreateObject("target");
    target->SetTag("Entity");
    target->SetPosition({0, 1, 5});
    // Centred on the object at (0, 1, 5), the box stands on the ground from y = 0 to 2, its near
    // face at z = 4.5.
    target->Add<BoxCollider>()->size = {1, 2, 1};
    auto* dummy = target->Add<Dummy>();
    // The target was placed outside a frame, so physics is given its position before the shots are
    // cast.
    Physics::SyncTransforms();
    ASSERT_EQ(Cast("DragonBreath", {0, 0, 0}), 5);
    Look({3, 3, 0}, {0, 1, 4.5f});
    Run(0.35f);
    // One hit is enough, since not all five shots need to strike within the 21 frames.
    EXPECT_GE(dummy->hits, 1);
    EXPECT_NE(engine_->FindObject("技能命中特效"), nullptr);
    EXPECT_GT(Shoot("hit"), 0.002f);
}
