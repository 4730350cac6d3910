// The game's models drawn by the real renderer under Xvfb: every resource and monster in a line-up, the
// player holding a tool with a weapon on its back, and the dropped items on their pads. The screenshots
// land in <build>/screenshots/models-*.png to be looked at.
#include "engine/anim/Animator.h"
#include "engine/model/Model.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/Quality.h"
#include "support/RenderDemoScene.h"
#include "support/WindowShot.h"

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sorted, so every model keeps its place in the picture from run to run.
std::vector<std::string> Stems(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

class ModelWindowTest : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenWindow("models"));
        RenderQuality::SetLevel(static_cast<int>(RenderQuality::Names().size()) - 1);
        demo::Field(E(), 60, {0.36f, 0.55f, 0.28f, 1});  // a grass field to stand on
    }

    SceneObject* Place(const std::string& model, glm::vec3 at, float yaw = 180.0f) {
        SceneObject* o = engine_->CreateObject(model);
        o->SetPosition(at);
        o->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        EXPECT_TRUE(o->Add<ModelInstance>()->SetModel(model)) << model;
        return o;
    }
    void Look(glm::vec3 eye, glm::vec3 target) { demo::LookFrom(E(), eye, target); }
    // Saves a screenshot and answers the share of pixels that are neither grey nor black.
    float Shoot(const std::string& name) { return Save("models-" + name).ColourfulShare(); }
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
