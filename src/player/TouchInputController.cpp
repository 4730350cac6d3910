/*
 * Turns pointer drags into camera rotation. OnStart looks up the camera rig and the user's
 * settings once; a press then stores a reference point, and each drag adds the movement since that
 * point to the rig's axes.
 */
#include "player/TouchInputController.h"

#include "data/GameLocalDataManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameManager.h"
#include "world/WorldManager.h"

ENGINE_REGISTER_COMPONENT(TouchInputController);

void TouchInputController::OnStart() {
    GameManager* gm = GameManager::Instance();
    if (WorldManager* world = gm ? gm->worldManager.Get() : nullptr) cameraFollow = world->playerFollowCamera;
    if (GameLocalDataManager* data = GameLocalDataManager::Instance()) userData = data->currentUserData;
}

void TouchInputController::OnPointerDown(const engine::PointerEvent& eventData) {
    isTouchingArea = true;
    initialTouchPosition = eventData.position;
}

void TouchInputController::OnDrag(const engine::PointerEvent& eventData) {
    // Without an earlier press there is no reference point to measure from.
    if (!isTouchingArea) return;
    const glm::vec2 position = eventData.position;
    // Screen y grows downwards; a drag upwards is positive, as the mouse's vertical axis is.
    const float dx = position.x - initialTouchPosition.x;
    const float dy = initialTouchPosition.y - position.y;
    const float dt = engine::Time::Delta();
    const float h = userData ? userData->_Horizontal_Sensitivity : 1.0f;
    const float v = userData ? userData->_Vertical_Sensitivity : 1.0f;
    if (engine::FollowCameraRig* rig = cameraFollow.Get()) {
        rig->horizontalAxisValue += dx * rotateSpeed * dt * h;
        // The negative factor makes an upward drag lower the axis value, at a hundredth of the
        // horizontal scale.
        rig->verticalAxisValue += dy * rotateSpeed * dt * (-0.01f) * v;
    }
    // Moving the reference along keeps the next drag from counting this movement again.
    initialTouchPosition = position;
}
