// The input layer the game reads: named axes, the cursor lock and the on-screen joystick.
#include "UIFixture.h"

#include "engine/input/Cursor.h"
#include "engine/input/InputAxes.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Joystick.h"

using namespace engine;

namespace {

using InputControlsTest = UITest;

// The steps use frames of 0.1 s, in which an axis moves by 0.3, a rate of 3 per second. Each stage
// starts from the value the last one left, so the order of the key events matters.
TEST_F(InputControlsTest, MovementAxesEaseTowardTheHeldKeysAndSnapBackOnReversal) {
    InputState& in = E().Input();
    const float dt = 0.1f;
    in.PressKey(Key::D);
    Frames(1, dt);
    EXPECT_NEAR(InputAxes::GetAxis("Horizontal"), 0.3f, 1e-5f);
    // Four frames at 0.3 would make 1.2; the axis stops at 1.
    Frames(3, dt);
    EXPECT_FLOAT_EQ(InputAxes::GetAxis("Horizontal"), 1.0f);  // held at full tilt
    in.ReleaseKey(Key::D);
    // Both key changes fall before the same frame. Easing from 1 would give 0.7, so the expected
    // -0.3 shows the value going to zero first and then taking one step.
    in.PressKey(Key::Left);
    Frames(1, dt);
    EXPECT_NEAR(InputAxes::GetAxis("Horizontal"), -0.3f, 1e-5f);  // a reversal starts from rest
    in.ReleaseKey(Key::Left);
    Frames(1, dt);
    EXPECT_NEAR(InputAxes::GetAxis("Horizontal"), 0.0f, 1e-5f);
    in.PressKey(Key::W);
    in.PressKey(Key::S);  // both: no direction
    Frames(2, dt);
    EXPECT_FLOAT_EQ(InputAxes::GetAxis("Vertical"), 0.0f);
    // W is still held, so letting go of S alone gives the axis a direction again.
    in.ReleaseKey(Key::S);
    Frames(1, dt);
    EXPECT_NEAR(InputAxes::GetAxis("Vertical"), 0.3f, 1e-5f);

    // The mouse axes are this frame's movement; up is positive.
    in.mouseDelta = {20.0f, 30.0f};
    // A movement of 20 reads as 2, a factor of 0.1. Screen y grows downward, so 30 becomes -3. The
    // next frame brings no new movement and both axes fall back to zero.
    Frames(1);
    EXPECT_FLOAT_EQ(InputAxes::GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(InputAxes::GetAxis("Mouse Y"), -3.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(InputAxes::GetAxis("Mouse X"), 0.0f);
    // An unknown name reads as zero and is logged instead of failing.
    EXPECT_FLOAT_EQ(InputAxes::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log_.Count("Unknown input axis: Jump"), 1);
}

TEST_F(InputControlsTest, ALockedCursorKeepsMouseClicksFromTheControlsButNotTouches) {
    SceneObject* box = Box("Button", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    Button* button = box->Add<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    Cursor::SetLocked(true);
    EXPECT_TRUE(Cursor::IsLocked());
    EXPECT_EQ(backend_->cursorLocks, std::vector<bool>{true});
    // ClickObject returns true even though the button hears nothing, so its result alone does not
    // prove that a click arrived.
    ASSERT_TRUE(PointerScript::ClickObject(E(), box));
    EXPECT_EQ(clicks, 0);

    glm::vec2 centre;
    ASSERT_TRUE(PointerScript::CenterOf(box, centre));
    E().Input().touches.push_back({1, centre, true, false});
    Frames(1);
    // The touch has to live through one frame before it ends, so that the button gets the press
    // and the release in separate frames.
    E().Input().touches.front().ended = true;
    Frames(1);
    EXPECT_EQ(clicks, 1);

    Cursor::SetLocked(false);
    ASSERT_TRUE(PointerScript::ClickObject(E(), box));
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputControlsTest, JoystickFollowsThePointerWithinItsRadiusAndSpringsBack) {
    SceneObject* area = Box("PlayerJoyStick", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 200});
    SceneObject* knob = Box("Knob", area, {0.5f, 0.5f}, {0, 0}, {60, 60}, false);
    Joystick* stick = area->Add<Joystick>();
    stick->handle = Handle<UIRect>(knob->Get<UIRect>());
    Frames(1);
    const UIRect* r = area->Get<UIRect>();
    const glm::vec2 c = r->ScreenCenter();
    // Measured on screen rather than taken as 100, so the pointer offsets below hold at whatever
    // scale the canvas has.
    const float radius = r->ScreenSize().x * 0.5f;

    InputState& in = E().Input();
    in.mousePosition = c + glm::vec2(radius * 0.5f, 0.0f);
    in.PressMouse(0);
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-3f);

    // Dragged up and far outside: clamped to the rim, up positive.
    for (int i = 1; i <= 4; ++i) {
        // The pointer goes up in steps of 0.75 radius and ends 3 radii out, while the stick reads
        // 1 and the knob stays one radius from the centre.
        in.mousePosition = c + glm::vec2(0.0f, -radius * 0.75f * static_cast<float>(i));
        Frames(1);
    }
    EXPECT_NEAR(stick->Horizontal(), 0.0f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-3f);
    EXPECT_NEAR(knob->Get<UIRect>()->ScreenCenter().y, c.y - radius, 0.5f);

    in.ReleaseMouse(0);
    Frames(1);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
    EXPECT_NEAR(knob->Get<UIRect>()->ScreenCenter().y, c.y, 0.5f);
}

TEST_F(InputControlsTest, TwoFingersWorkTwoControlsAtOnce) {
    SceneObject* area = Box("PlayerJoyStick", nullptr, {0.25f, 0.5f}, {0, 0}, {200, 200});
    // No handle is assigned here; the stick still has to report its direction without a knob to
    // move.
    Joystick* stick = area->Add<Joystick>();
    SceneObject* box = Box("Button", nullptr, {0.75f, 0.5f}, {0, 0}, {200, 100});
    int clicks = 0;
    box->Add<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    const glm::vec2 c = area->Get<UIRect>()->ScreenCenter();
    const float radius = area->Get<UIRect>()->ScreenSize().x * 0.5f;
    glm::vec2 button;
    ASSERT_TRUE(PointerScript::CenterOf(box, button));

    auto& touches = E().Input().touches;
    touches.push_back({7, c, true, false});
    Frames(1);
    touches[0].position = c + glm::vec2(radius, 0.0f);
    // The ids 7 and 8 tell the fingers apart. The first entry stays at index 0 when the second one
    // ends, so touches[0] can still be used below.
    touches.push_back({8, button, true, false});  // a second finger on the button, the first still held
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 1.0f, 1e-3f);
    touches[1].ended = true;
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(stick->Horizontal(), 1.0f, 1e-3f);  // the stick is still held
    touches[0].ended = true;
    Frames(1);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
}

}  // namespace
