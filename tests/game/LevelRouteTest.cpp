// A first level played by real input on a fresh save root: the loading popup into the level and its task
// lines, a walk by keys with the camera turned by the mouse, the bag opened and closed from the HUD, a potion
// drunk from the quick bar by the left button, and the return to the tower.
#include "../screens/TowerFixture.h"

#include "entities/DropItems.h"
#include "entities/MonsterManager.h"
#include "entities/Monsters.h"
#include "entities/Plants.h"
#include "game/LoadingPopupUIView.h"
#include "player/PlayerControl.h"
#include "player/PlayerControlUIView.h"
#include "screens/BagPopupUIView.h"
#include "screens/GameUIView.h"
#include "screens/InventorySlotGrid.h"
#include "screens/TaskGrid.h"
#include "ui/ConfirmPopup.h"
#include "ui/MultiEventSelectorPopupUIView.h"
#include "ui/WarnPopupUIView.h"
#include "world/WorldManager.h"

#include "engine/render/FollowCameraRig.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PointerScript.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;

float Wrap(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

class LevelRouteTest : public TowerTest {
protected:
    // Frames until `done` holds, at most `seconds` of game time (and 30 s of wall time: the chunk workers are
    // real threads). `each` runs before every frame.
    bool Until(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        const double until = E().Time().time + seconds;
        const auto wall = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (E().Time().time < until && std::chrono::steady_clock::now() < wall) {
            if (done()) return true;
            if (each) each();
            E().Frame(kStep);
            ++frame_;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return done();
    }
    PlayerControl* Pc() { return GameManager::Instance()->worldManager->cameraTarget->Get<PlayerControl>(); }
    engine::FollowCameraRig* Rig() { return GameManager::Instance()->worldManager->playerFollowCamera.Get(); }
    float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

    // One frame of a player walking to `target`: the mouse turns the camera towards it, W walks while farther
    // than `stop`.
    void SteerTo(const glm::vec3& target, float stop) {
        const glm::vec3 at = Pc()->Owner()->Position();
        const float want = glm::degrees(std::atan2(target.x - at.x, target.z - at.z));
        const float error = Wrap(want - Rig()->horizontalAxisValue);
        E().Input().mouseDelta = {std::clamp(error * 2.0f, -40.0f, 40.0f), 0.0f};
        const bool far = Flat(at, target) > stop;
        if (far && !E().Input().KeyDown(engine::Key::W)) E().Input().PressKey(engine::Key::W);
        if (!far && E().Input().KeyDown(engine::Key::W)) E().Input().ReleaseKey(engine::Key::W);
    }
    void Stand() {
        E().Input().mouseDelta = {0.0f, 0.0f};
        if (E().Input().KeyDown(engine::Key::W)) E().Input().ReleaseKey(engine::Key::W);
        Frames(1);
    }
    // Escape frees the cursor for the HUD's buttons, F1 locks it again for the camera and the attacks.
    void Tap(engine::Key key) {
        E().Input().PressKey(key);
        Frames(1);
        E().Input().ReleaseKey(key);
        Frames(1);
    }
    void LeftClick() {
        E().Input().PressMouse(0);
        E().Frame(kStep);
        E().Input().ReleaseMouse(0);
    }
    engine::SceneObject* NearestTree() {
        engine::SceneObject* best = nullptr;
        const glm::vec3 at = Pc()->Owner()->Position();
        for (Plants* plant : E().FindAll<Plants>()) {
            engine::SceneObject* o = plant->Owner();
            const std::string& name = o->Name();
            if (!o->IsActiveInTree() || name.size() < 3 || name.compare(name.size() - 3, 3, "树") != 0) continue;
            if (best == nullptr || Flat(o->Position(), at) < Flat(best->Position(), at)) best = o;
        }
        return best;
    }
    DropItems* NearestDrop() {
        DropItems* best = nullptr;
        const glm::vec3 at = Pc()->Owner()->Position();
        for (DropItems* d : E().FindAll<DropItems>())
            if (d->IsAlive() && d->Owner()->IsActiveInTree() &&
                (best == nullptr || Flat(d->Owner()->Position(), at) < Flat(best->Owner()->Position(), at)))
                best = d;
        return best;
    }
    std::vector<std::string> TaskTexts(GameUIView* hud) {
        std::vector<std::string> out;
        for (engine::SceneObject* c : hud->taskViewParent->Children())
            if (c->IsActiveLocally()) out.push_back(c->Get<TaskGrid>()->taskDescription->Text());
        return out;
    }
    int frame_ = 0;
    ConfirmPopup* Confirm() {
        for (ConfirmPopup* p : E().FindAll<ConfirmPopup>())
            if (p->IsAlive()) return p;
        return nullptr;
    }
};

TEST_F(LevelRouteTest, FirstLevelFromTheLoadingPopupThroughWalkBagAndPotionBackToTheTower) {
    GameManager::Instance()->gameRuntimeConfig->chunksVisibleInViewDst = 2;
    const auto level = Level("L0_FirstSteps");
    archive_->_ArchiveSeed = 20261226;       // one world every run
    Player()._PlayerPosition = {60, 0, 40};  // inside the level's ring
    Player()._RuneCoin = 10;                 // one revival
    Give(Player()._InventorySlots, "HealingPotion", 1, 7);
    ASSERT_TRUE(data_->SaveArchiveData(archive_));

    // Into the level through the loading popup; the HUD and the input view follow it.
    auto* popup = UI().OpenPopupUIView<LoadingPopupUIView>();
    ASSERT_NE(popup, nullptr);
    popup->LoadResWorld(archive_, level);
    ASSERT_TRUE(Until([&] { return UI().TryGetUIView<GameUIView>() != nullptr; }, 60));
    Frames(2);
    GameUIView* hud = UI().TryGetUIView<GameUIView>();
    ASSERT_NE(UI().TryGetUIView<PlayerControlUIView>(), nullptr);
    ASSERT_NE(Rig(), nullptr);
    EXPECT_EQ(TaskTexts(hud), (std::vector<std::string>{"需要木头 0/10", "需要植物纤维 0/6", "需要浆果 0/4"}));
    PlayerControl* pc = Pc();
    // The potion's slot is the one held first; an empty slot leaves the hands bare.
    auto slot = [&](int index) -> engine::Handle<engine::Button> {
        int i = 0;
        for (engine::SceneObject* c : hud->inventorySlotParent->Children())
            if (auto* s = c->Get<InventorySlotGrid>(); s && c->IsAlive() && i++ == index) return s->button;
        return {};
    };
    Tap(engine::Key::Escape);
    ASSERT_TRUE(Press(slot(1)));
    Tap(engine::Key::F1);

    // A walk by W, the camera turned by the mouse.
    const glm::vec3 start = pc->Owner()->Position();
    const float yaw = Rig()->horizontalAxisValue;
    E().Input().PressKey(engine::Key::W);
    E().Input().mouseDelta = {20.0f, 0.0f};
    EXPECT_TRUE(Until([&] { return Flat(pc->Owner()->Position(), start) > 1.5f; }, 5.0));
    Stand();
    EXPECT_GT(Wrap(Rig()->horizontalAxisValue - yaw), 1.0f);

    // The bag from the HUD's button, closed again.
    Tap(engine::Key::Escape);
    ASSERT_TRUE(Press(hud->btn_Bag));
    Frames(1);
    BagPopupUIView* bag = UI().TryGetUIView<BagPopupUIView>();
    ASSERT_NE(bag, nullptr);
    engine::PointerScript::Click(E(), {4.0f, 4.0f});  // the backdrop, outside the panel
    Frames(2);
    EXPECT_EQ(UI().TryGetUIView<BagPopupUIView>(), nullptr);
    EXPECT_TRUE(hud->hideUI->IsActiveLocally());

    // A potion from the quick bar, drunk by the left button.
    pc->playerAttribute.HP.currentValue = 40;
    ASSERT_TRUE(Press(slot(0)));
    Tap(engine::Key::F1);
    ASSERT_TRUE(Until([&] { return pc->playerAttribute.HP.currentValue > 40; }, 5, [&] {
        if (frame_ % 30 == 0) LeftClick();
    }));
    EXPECT_EQ(Count(Player()._InventorySlots, "HealingPotion"), 0);

    // Back to the tower, asked first.
    Tap(engine::Key::Escape);
    ASSERT_TRUE(Press(hud->btn_ReturnTower));
    Frames(1);
    auto* warn = UI().TryGetUIView<WarnPopupUIView>();
    ASSERT_NE(warn, nullptr);
    ASSERT_TRUE(Press(warn->confire));
    ASSERT_TRUE(Until([&] { return UI().TryGetUIView<TowerPopupUIView>() != nullptr; }, 30));
    EXPECT_EQ(E().Scenes().ActiveSceneName(), "MainWorld");
    EXPECT_EQ(UI().TryGetUIView<GameUIView>(), nullptr);
    EXPECT_EQ(data_->currentArchiveData, archive_);
}

}  // namespace
