/*
 * Keeps one shared list of created cameras, picks the main one from it, and turns a camera's
 * placement and lens fields into view and projection matrices. OnCreate adds a camera and
 * OnDestroyed or the destructor takes it out, with listed_ making repeated calls harmless. In its
 * late frame the main camera hands its matrices to the UI, and if it is destroyed with no
 * successor an empty view replaces them.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

namespace {

std::vector<Camera*>& List() {
    static std::vector<Camera*> list;
    return list;
}

}  // namespace

const std::vector<Camera*>& Camera::All() { return List(); }

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : List()) {
        if (!c->IsRunning()) continue;
        if (c->Owner()->CompareTag("MainCamera")) return c;
        // The list keeps the order of OnCreate calls, so the fallback is the earliest listed
        // camera still running.
        if (first == nullptr) first = c;
    }
    return first;
}

glm::mat4 Camera::View() const {
    const SceneObject* o = Owner();
    const glm::vec3 eye = o->Position();
    return glm::lookAtLH(eye, eye + o->Forward(), o->Up());
}

glm::mat4 Camera::Projection(float aspect) const {
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    const float near = std::max(nearPlane, 1e-4f);
    // With near 0.1 and far 0.05 this gives 0.1001, so the depth range cannot collapse to zero.
    const float far = std::max(farPlane, near * 1.001f);
    return glm::perspectiveLH_NO(fov, aspect > 0.0f ? aspect : 1.0f, near, far);
}

float Camera::ScreenAspect() {
    if (!Engine::HasCurrent()) return 1.0f;
    const glm::ivec2 size = Engine::Current().ScreenSize();
    return size.x > 0 && size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

void Camera::PublishToUI() const {
    ViewCamera view;
    view.view = View();
    view.projection = Projection(ScreenAspect());
    view.position = Owner()->Position();
    view.forward = Owner()->Forward();
    view.nearPlane = std::max(nearPlane, 1e-4f);
    view.valid = true;
    UISystem::SetViewCamera(view);
}

void Camera::Reflect(Fields& f) {
    f("fieldOfView", fieldOfView);
    f("nearPlane", nearPlane);
    f("farPlane", farPlane);
}

void Camera::OnCreate() {
    if (listed_) return;
    List().push_back(this);
    listed_ = true;
}

void Camera::OnLateFrame() {
    if (Main() == this) PublishToUI();
}

void Camera::OnDestroyed() {
    // Asked before Unlist, because Main() searches the list and could not return this camera
    // afterwards.
    const bool wasMain = Main() == this;
    Unlist();
    // World popups must not keep facing a camera that is gone.
    if (wasMain && Main() == nullptr) UISystem::SetViewCamera(ViewCamera{});
}

Camera::~Camera() { Unlist(); }

void Camera::Unlist() {
    if (!listed_) return;
    std::erase(List(), this);
    listed_ = false;
}

}  // namespace engine
