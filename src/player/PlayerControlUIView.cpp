/*
 * Passes player input on once per frame through updateEvent: InitView takes the player from the
 * world's camera target and subscribes either the touch or the keyboard handler, and OnFrame
 * invokes it. The touch buttons bypass that event and call the player straight from their clicks.
 * Listeners hold handles and test them on each call, so the view or the player may be gone by
 * then. The cursor lock decides whether keyboard-scheme clicks and camera turns count.
 */
#include "player/PlayerControlUIView.h"

#include "GameConfig/ItemConfig.h"
#include "data/GameLocalDataManager.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Cursor.h"
#include "engine/input/InputAxes.h"
#include "engine/render/FollowCameraRig.h"
#include "game/GameManager.h"
#include "player/PlayerControl.h"
#include "world/WorldManager.h"

#include <functional>

ENGINE_REGISTER_COMPONENT(PlayerControlUIView);

namespace {
engine::FollowCameraRig* FollowCamera() {
    GameManager* gm = GameManager::Instance();
    WorldManager* world = gm ? gm->worldManager.Get() : nullptr;
    return world ? world->playerFollowCamera.Get() : nullptr;
}

// Depth first, the object itself before its children; a matching name without a Joystick component
// does not end the search.
engine::Joystick* FindJoystick(engine::SceneObject* o) {
    if (o->Name() == "PlayerJoyStick")
        if (engine::Joystick* j = o->Get<engine::Joystick>()) return j;
    for (engine::SceneObject* child : o->Children())
        if (engine::Joystick* j = FindJoystick(child)) return j;
    return nullptr;
}
}  // namespace

void PlayerControlUIView::Reflect(engine::Fields& f) {
    f("rotateSpeed", rotateSpeed);
    f("mainView", mainView);
    f("attack", attack);
    f("skill", skill);
}

void PlayerControlUIView::InitView() {
    if (engine::SceneObject* v = mainView.Get()) v->SetActive(false);
    GameManager* gm = GameManager::Instance();
    if (WorldManager* world = gm ? gm->worldManager.Get() : nullptr) moveTarget = world->cameraTarget;
    player = moveTarget ? engine::Handle<PlayerControl>(moveTarget->Get<PlayerControl>()) : nullptr;
    if (!player) engine::Log::Warning("输入界面找不到玩家");
    // Without this, a second InitView would leave the earlier frame listener in place and deliver
    // input twice per frame.
    updateEvent.RemoveAllListeners();
    if (engine::Application::IsMobile()) InitTouchScheme();
    else InitKeyboardScheme();
    if (PlayerControl* p = player.Get()) {
        engine::Handle<PlayerControlUIView> self(this);
        p->switchItemEvent.AddListener(self, [self](std::shared_ptr<ItemConfig> item) {
            PlayerControlUIView* view = self.Get();
            if (view == nullptr) return;
            // Empty hands arrive as a null item, which hides the button just as an item without a
            // sub-skill does.
            if (engine::Button* b = view->skill.Get()) b->Owner()->SetActive(item && item->subSkillsConfig);
        });
    }
    if (GameLocalDataManager* data = GameLocalDataManager::Instance()) userData = data->currentUserData;
}

void PlayerControlUIView::InitTouchScheme() {
    if (engine::SceneObject* v = mainView.Get()) v->SetActive(true);
    engine::Handle<PlayerControlUIView> self(this);
    // Wraps a player method as a click handler that looks the player up at click time, not now.
    auto onPlayer = [self](void (PlayerControl::*call)()) {
        return [self, call] {
            PlayerControlUIView* view = self.Get();
            if (PlayerControl* p = view ? view->player.Get() : nullptr) (p->*call)();
        };
    };
    if (engine::Button* b = attack.Get()) b->onClick.AddListener(onPlayer(&PlayerControl::Interactor));
    if (engine::Button* b = skill.Get()) b->onClick.AddListener(onPlayer(&PlayerControl::UseSkill));
    joystick_ = FindJoystick(Owner());
    if (!joystick_) engine::Log::Warning("输入界面缺少摇杆 PlayerJoyStick");
    updateEvent.AddListener([self] {
        PlayerControlUIView* view = self.Get();
        if (view == nullptr) return;
        engine::Joystick* stick = view->joystick_.Get();
        if (PlayerControl* p = view->player.Get(); p && stick) p->GetInput(stick->Horizontal(), stick->Vertical());
    });
}

void PlayerControlUIView::InitKeyboardScheme() {
    SetLock(true);
    engine::Handle<PlayerControlUIView> self(this);
    updateEvent.AddListener([self] {
        if (PlayerControlUIView* view = self.Get()) view->KeyboardFrame();
    });
}

void PlayerControlUIView::SetLock(bool locked) {
    engine::Cursor::SetLocked(locked);
    isLockMouse = locked;
    lockedByView_ = locked;
}

void PlayerControlUIView::KeyboardFrame() {
    const engine::InputState& in = engine::Engine::Current().Input();
    if (in.KeyPressed(engine::Key::Escape)) SetLock(false);
    if (in.KeyPressed(engine::Key::F1)) SetLock(true);
    PlayerControl* p = player.Get();
    // Movement is sent even while the cursor is free; only the clicks and camera turns below need
    // the lock.
    if (p != nullptr) p->GetInput(engine::InputAxes::GetAxis("Horizontal"), engine::InputAxes::GetAxis("Vertical"));
    if (!isLockMouse) return;
    if (p != nullptr && in.mousePressed[0]) p->Interactor();
    // The handle is read again because Interactor has run since p was fetched.
    if ((p = player.Get()) != nullptr && in.mousePressed[1]) p->UseSkill();
    engine::FollowCameraRig* rig = FollowCamera();
    if (rig == nullptr) return;
    const float s = engine::Time::SmoothedDelta();
    const float h = userData ? userData->_Horizontal_Sensitivity : 1.0f;
    const float v = userData ? userData->_Vertical_Sensitivity : 1.0f;
    // With rotateSpeed 45, a smoothed delta of 0.02 and sensitivity 1, an axis value of 1 adds 45
    // * 0.02 * 2.5 = 2.25 here. The vertical line adds -0.009, its minus sign inverting the axis.
    rig->horizontalAxisValue += engine::InputAxes::GetAxis("Mouse X") * rotateSpeed * s * 2.5f * h;
    rig->verticalAxisValue += engine::InputAxes::GetAxis("Mouse Y") * rotateSpeed * s * (-0.01f) * v;
}

void PlayerControlUIView::OnFrame() { updateEvent.Invoke(); }

// Frees the cursor only if this view's last SetLock call locked it, so the touch scheme leaves it
// alone; the engine check covers destruction after the engine is gone.
void PlayerControlUIView::OnDestroyed() {
    // Leaving the level must not leave the tower's screens behind a locked cursor.
    if (lockedByView_ && engine::Engine::HasCurrent()) engine::Cursor::SetLocked(false);
}
