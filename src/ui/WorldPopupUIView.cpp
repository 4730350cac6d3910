/*
 * Turns a world popup along the main camera's view direction, keeping world up, and leaves it
 * unturned without a usable camera.
 */
#include "ui/WorldPopupUIView.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <glm/gtc/quaternion.hpp>

void WorldPopupUIView::FaceCamera() {
    const engine::ViewCamera& cam = engine::UISystem::GetViewCamera();
    if (!cam.valid || glm::length(cam.forward) < 1e-6f) return;
    Owner()->SetRotation(glm::quatLookAtLH(glm::normalize(cam.forward), glm::vec3(0, 1, 0)));
}
