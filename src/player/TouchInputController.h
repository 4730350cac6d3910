#pragma once
// The drag area of the on-screen controls: every drag after the first press on it turns the follow
// camera by the pointer's movement, scaled by the user's sensitivities.
#include "data/UserData.h"
#include "engine/render/FollowCameraRig.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

#include <glm/vec2.hpp>

#include <memory>

class TouchInputController : public engine::Component,
                             public engine::PointerPressHandler,
                             public engine::PointerDragHandler {
public:
    float rotateSpeed = 1.0f;
    glm::vec2 initialTouchPosition{0.0f};
    bool isTouchingArea = false;
    engine::Handle<engine::FollowCameraRig> cameraFollow;
    std::shared_ptr<UserData> userData;

    void Reflect(engine::Fields& f) override { f("rotateSpeed", rotateSpeed); }
    void OnStart() override;
    void OnPointerDown(const engine::PointerEvent& eventData) override;
    void OnDrag(const engine::PointerEvent& eventData) override;
};
