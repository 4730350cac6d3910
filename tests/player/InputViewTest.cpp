// The level's input view in both schemes: keyboard and mouse with the cursor lock, and the touch controls
// (joystick, attack and skill buttons, the drag area), with the user's sensitivities read every frame.
#include "screens/TowerFixture.h"
#include "tests/physics/PhysicsScene.h"
#include "PlayerWithCamera.h"

#include "GameConfig/ItemConfig.h"
#include "GameConfig/SkillConfig.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/ui/Joystick.h"
#include "player/PlayerControl.h"
#include "player/PlayerControlUIView.h"
#include "player/TouchInputController.h"
#include "world/WorldManager.h"

using namespace engine;

namespace {

class InputViewTest : public TowerTest {
protected:
    InputViewTest() {
        physics_test::Ground(E(), 200, {-100, 0, -100});
        user_ = data_->InitUserData();
        wm_ = E().CreateObject("WorldManager")->Add<WorldManager>();
        rig_ = PlacePlayerWithCamera(E(), *wm_);
        GameManager::Instance()->worldManager = wm_;
        pc_ = wm_->cameraTarget->Get<PlayerControl>();
        Frames(2);
    }
    ~InputViewTest() override { Application::SetPlatform(""); }

    PlayerControlUIView* Open() {
        PlayerControlUIView* view = UI().OpenUIView<PlayerControlUIView>();
        Frames(1);
        if (view) LayoutGroup::ForceRebuild(view->Owner());
        return view;
    }
    // One frame at a smoothed frame time of exactly 0.02 s.
    void Frame02() {
        E().Time().smoothedDelta = 0.02f;
        E().Frame(0.02f);
    }
    void MoveMouse(glm::vec2 pixels) {
        E().Input().mouseDelta = pixels;
        Frame02();
    }
    // The bow without arrows: every attack shows a refusal, which tells that the attack came through.
    void HoldBow() {
        Give(Player()._InventorySlots, "HuntingBow", 1, 7);
        pc_->SwitchHeldItem(&Player()._InventorySlots.back());
    }
    int Attacks() { return log_.Count("箭矢不足"); }

    std::shared_ptr<UserData> user_;
    WorldManager* wm_ = nullptr;
    FollowCameraRig* rig_ = nullptr;
    PlayerControl* pc_ = nullptr;
};

TEST_F(InputViewTest, KeyboardAndMouseTurnTheCameraByTheUsersSensitivitiesWhileTheCursorIsLocked) {
    PlayerControlUIView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->player.Get(), pc_);
    EXPECT_FALSE(view->mainView->IsActiveLocally());
    EXPECT_TRUE(view->isLockMouse);
    EXPECT_TRUE(Cursor::IsLocked());
    EXPECT_EQ(backend_->cursorLocks, std::vector<bool>{true});

    // +1 on "Mouse X" (10 pixels) and on "Mouse Y" at rotate speed 45 and a smoothed 0.02 s.
    const float yaw = rig_->horizontalAxisValue, height = rig_->verticalAxisValue;
    MoveMouse({10.0f, -10.0f});
    EXPECT_NEAR(rig_->horizontalAxisValue - yaw, 2.25f, 1e-4f);
    EXPECT_NEAR(rig_->verticalAxisValue - height, -0.009f, 1e-6f);

    // The settings are read every frame: twice the sensitivity turns twice as far, 0 does not turn.
    struct Case { float h, v, wantYaw, wantHeight; };
    for (const Case& c : {Case{2, 1, 4.5f, -0.009f}, Case{0, 1, 0, -0.009f}, Case{1, 0, 2.25f, 0}}) {
        user_->_Horizontal_Sensitivity = c.h;
        user_->_Vertical_Sensitivity = c.v;
        const float y0 = rig_->horizontalAxisValue, h0 = rig_->verticalAxisValue;
        MoveMouse({10.0f, -10.0f});
        EXPECT_NEAR(rig_->horizontalAxisValue - y0, c.wantYaw, 1e-4f) << c.h;
        EXPECT_NEAR(rig_->verticalAxisValue - h0, c.wantHeight, 1e-6f) << c.v;
    }
    user_->_Horizontal_Sensitivity = user_->_Vertical_Sensitivity = 1;

    // The movement keys reach the player; the left button attacks, the right one casts.
    E().Input().PressKey(Key::W);
    Frames(3);
    EXPECT_GT(pc_->inputVertical, 0.0f);
    EXPECT_FLOAT_EQ(pc_->inputHorizontal, 0.0f);
    E().Input().ReleaseKey(Key::W);
    log_.Clear();
    E().Input().PressMouse(1);
    Frame02();
    E().Input().ReleaseMouse(1);
    EXPECT_EQ(log_.Count("技能不存在"), 1);  // empty hands have no skill
    HoldBow();
    E().Input().PressMouse(0);
    Frame02();
    E().Input().ReleaseMouse(0);
    Frame02();
    EXPECT_EQ(Attacks(), 1);
}

TEST_F(InputViewTest, AFreeCursorMovesButNeitherAttacksNorTurnsAndF1LocksAgain) {
    PlayerControlUIView* view = Open();
    ASSERT_NE(view, nullptr);
    PointerScript::Press(E(), Key::Escape);
    EXPECT_FALSE(view->isLockMouse);
    EXPECT_FALSE(Cursor::IsLocked());

    HoldBow();
    const float yaw = rig_->horizontalAxisValue, height = rig_->verticalAxisValue;
    E().Input().PressMouse(0);
    MoveMouse({40.0f, 40.0f});
    E().Input().ReleaseMouse(0);
    EXPECT_EQ(Attacks(), 0);
    EXPECT_FLOAT_EQ(rig_->horizontalAxisValue, yaw);
    EXPECT_FLOAT_EQ(rig_->verticalAxisValue, height);
    E().Input().PressKey(Key::D);
    Frames(3);
    EXPECT_GT(pc_->inputHorizontal, 0.0f);
    E().Input().ReleaseKey(Key::D);

    // Escape and F1 in one frame: F1 comes second, so the cursor ends locked.
    E().Input().PressKey(Key::Escape);
    E().Input().PressKey(Key::F1);
    Frames(1);
    E().Input().ReleaseKey(Key::Escape);
    E().Input().ReleaseKey(Key::F1);
    EXPECT_TRUE(view->isLockMouse);
    EXPECT_TRUE(Cursor::IsLocked());

    // Leaving the level gives the cursor back to the screens that follow.
    UI().CloseUIView<PlayerControlUIView>();
    Frames(1);
    EXPECT_FALSE(Cursor::IsLocked());
}

TEST_F(InputViewTest, TheSkillButtonShowsExactlyForItemsWithASubSkill) {
    PlayerControlUIView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Item("StarStaff")->subSkillsConfig);
    ASSERT_FALSE(Item("StonePickaxe")->subSkillsConfig);
    SceneObject* skill = view->skill->Owner();
    Give(Player()._InventorySlots, "StarStaff", 1, 7);
    Give(Player()._InventorySlots, "StonePickaxe", 1, 7);
    Give(Player()._InventorySlots, "Stone", 1, 7);
    struct Case { int slot; bool shown; };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{0, true}, Case{2, false}, Case{0, true}, Case{-1, false}}) {
        pc_->SwitchHeldItem(c.slot < 0 ? nullptr : &Player()._InventorySlots[static_cast<size_t>(c.slot)]);
        EXPECT_EQ(skill->IsActiveLocally(), c.shown) << c.slot;
    }
}

TEST_F(InputViewTest, TouchControlsDriveThePlayerAndTheDragAreaTurnsTheCamera) {
    Application::SetPlatform("Android");
    PlayerControlUIView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->mainView->IsActiveLocally());
    EXPECT_FALSE(Cursor::IsLocked());
    EXPECT_TRUE(backend_->cursorLocks.empty());

    // The joystick pushed right and up through the mouse, as a finger would.
    SceneObject* stick = view->mainView->FindChild("PlayerJoyStick");
    ASSERT_NE(stick, nullptr);
    const UIRect* r = stick->Get<UIRect>();
    const glm::vec2 c = r->ScreenCenter();
    E().Input().mousePosition = c;
    E().Input().PressMouse(0);
    Frames(1);
    for (int i = 1; i <= 3; ++i) {
        E().Input().mousePosition = c + glm::vec2(r->ScreenSize().x, -r->ScreenSize().y) * (0.2f * static_cast<float>(i));
        Frames(1);
    }
    EXPECT_NEAR(pc_->inputHorizontal, 0.7071f, 1e-3f);
    EXPECT_NEAR(pc_->inputVertical, 0.7071f, 1e-3f);
    E().Input().ReleaseMouse(0);
    Frames(2);
    EXPECT_FLOAT_EQ(pc_->inputHorizontal, 0.0f);

    log_.Clear();
    view->skill->Click();
    EXPECT_EQ(log_.Count("技能不存在"), 1);  // empty hands have no skill
    HoldBow();
    ASSERT_TRUE(Press(view->attack));
    EXPECT_EQ(Attacks(), 1);

    // The drag area: dx and dy (upwards) scaled by its speed, the frame time and the sensitivities.
    TouchInputController* area = view->mainView->GetInChildren<TouchInputController>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->cameraFollow.Get(), rig_);
    PointerEvent e;
    e.position = {600, 300};
    area->OnDrag(e);  // no press on the area yet: nothing
    const float yaw = rig_->horizontalAxisValue, height = rig_->verticalAxisValue;
    EXPECT_FALSE(area->isTouchingArea);
    area->OnPointerDown(e);
    e.position = {630, 280};
    area->OnDrag(e);
    const float k = area->rotateSpeed * Time::Delta();
    EXPECT_NEAR(rig_->horizontalAxisValue - yaw, 30 * k, 1e-4f);
    EXPECT_NEAR(rig_->verticalAxisValue - height, 20 * k * -0.01f, 1e-6f);
    EXPECT_EQ(area->initialTouchPosition, glm::vec2(630, 280));
    user_->_Horizontal_Sensitivity = 0;
    user_->_Vertical_Sensitivity = 0;
    e.position = {700, 200};
    area->OnDrag(e);
    EXPECT_NEAR(rig_->horizontalAxisValue - yaw, 30 * k, 1e-4f);
    EXPECT_NEAR(rig_->verticalAxisValue - height, 20 * k * -0.01f, 1e-6f);
}

}  // namespace
