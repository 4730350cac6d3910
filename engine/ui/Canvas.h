#pragma once
// The two UI roots and the system that lays them out, draws them and routes the pointer.
//  - ScreenCanvas: the screen-space root. Its children are laid out in canvas units of a reference
//    resolution (a 16:9 phone screen by default) scaled to the window, so every screen fits any window.
//  - WorldCanvas: the world-space root. Each direct child sits at its 3D position, projected through the
//    view camera, and its subtree is laid out around that point.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

struct ImDrawList;

namespace engine {

class SceneObject;
class Backend;

class ScreenCanvas : public Component {
public:
    glm::vec2 referenceSize{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height, between blends them
    int sortOrder = 0;                 // higher draws above and takes the pointer first

    void Reflect(Fields& f) override;
    void OnCreate() override;
    void OnFrame() override;

    // Screen pixels per canvas unit for a screen of that size.
    float ScaleFactor(glm::vec2 screen) const;
};

class WorldCanvas : public Component {
public:
    // Screen pixels per canvas unit of a world popup one world unit in front of the camera, before the
    // popup's own scale; a popup's root scale of 0.01 makes 100 canvas units one world unit wide.
    // A popup within kHideMargin of the camera's near plane is not drawn, and one nearer than
    // kClosestScaleDistance keeps the size it has there, so a monster beside the camera never puts a
    // huge bar over the screen's own controls.
    static constexpr float kHideMargin = 0.5f;
    static constexpr float kClosestScaleDistance = 5.0f;
    void OnCreate() override;
};

// What the world-space root needs of the main camera; the camera sets it every frame.
struct ViewCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float nearPlane = 0.1f;
    bool valid = false;
};

class UISystem {
public:
    static void SetViewCamera(const ViewCamera& camera);
    static const ViewCamera& GetViewCamera();
    // Screen pixels of a world point; none behind the camera or without a camera.
    static std::optional<glm::vec3> WorldToScreen(const glm::vec3& world);

    // Lays out every canvas now (also done before each pointer pass and each drawing).
    static void LayoutNow();
    // The object under a screen point: the topmost control with its raycast flag on.
    static SceneObject* Raycast(glm::vec2 screenPoint);
    // The object under the pointer right now.
    static SceneObject* ObjectUnderPointer();
    static bool IsPointerOverUI() { return ObjectUnderPointer() != nullptr; }
    static glm::vec2 PointerPosition();
    static bool IsDragging();

    // The text field that takes typed text (none when no field has focus).
    static void SetFocus(Component* textField);
    static Component* Focused();

    // Reads this frame's pointer once per frame; every canvas calls it from its frame hook.
    static void Update();
    // Draws every canvas: world-space first, then screen canvases by sort order.
    static void DrawAll(ImDrawList& list, glm::vec2 screenSize);
    static void Register(Component* canvas);

    // Counters of the last drawing, for benchmarks and tests.
    static int LastDrawnControls();
};

}  // namespace engine
