#pragma once
// The input view of a level: turns the keyboard and mouse (locked, hidden cursor; Escape frees it, F1
// locks it again) or, on a phone, the on-screen joystick and buttons into calls on the player, and the
// mouse into turns of the follow camera, scaled by the user's two sensitivities.
#include "data/UserData.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Event.h"
#include "engine/ui/Joystick.h"
#include "ui/UIView.h"

#include <memory>

class PlayerControl;

class PlayerControlUIView : public UIView {
public:
    float rotateSpeed = 45.0f;
    engine::Handle<engine::SceneObject> moveTarget;
    engine::Event<> updateEvent;
    engine::Handle<engine::SceneObject> mainView;
    engine::Handle<engine::Button> attack;
    engine::Handle<engine::Button> skill;
    engine::Handle<PlayerControl> player;
    std::shared_ptr<UserData> userData;
    bool isLockMouse = false;

    void Reflect(engine::Fields& f) override;
    void InitView() override;
    // Does nothing: the UI manager's close of this view type removes it.
    void CloseView() override {}
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void InitTouchScheme();
    void InitKeyboardScheme();
    void KeyboardFrame();
    void SetLock(bool locked);
    engine::Handle<engine::Joystick> joystick_;
    bool lockedByView_ = false;
};
