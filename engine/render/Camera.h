#pragma once
// A perspective camera at its object's placement, looking along the object's forward (+z) with +y up
// and +x to the right of the picture. The main camera is what the window draws and what world-space
// popups face.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine {

class Fields;

class Camera : public Component {
public:
    float fieldOfView = 55;   // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 200;
    // What the view is about (a follow rig sets it each frame): drawn models that come between the
    // camera and one of `subjectPoints` are drawn see-through while they do; the subject's own never are.
    Handle<SceneObject> subject;
    std::vector<glm::vec3> subjectPoints;

    // The first running camera tagged "MainCamera", else the first running camera; none without one.
    static Camera* Main();
    static const std::vector<Camera*>& All();

    glm::mat4 View() const;
    // Depth from -1 (near) to 1 (far); aspect = width / height.
    glm::mat4 Projection(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const { return Projection(aspect) * View(); }
    // Width over height of the engine's screen (1 when it has no size).
    static float ScreenAspect();

    // Tells world-space UI where this camera is now. The main camera does it after every frame's late
    // hooks; a rig that moves the camera in its own late hook calls it again after the move.
    void PublishToUI() const;

    void Reflect(Fields& fields) override;
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroyed() override;
    ~Camera() override;

private:
    void Unlist();
    bool listed_ = false;
};

}  // namespace engine
