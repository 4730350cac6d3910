#pragma once
// Tweens: a value moved from where it is to a target over a duration, eased, with a completion callback.
// Every tween is bound to its target: once the target (or its object) is destroyed the tween ends
// silently and never calls back. Advanced once per frame by the frame's delta, on the main thread.
#include "engine/core/Object.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>

namespace engine {

class Component;
class SceneObject;
class Image;
class Graphic;
class FadeGroup;

enum class Ease { Linear = 0, OutQuad, InQuad, InOutQuad, OutCubic, OutBack };
constexpr bool FieldEnumValid(Ease e) { return e >= Ease::Linear && e <= Ease::OutBack; }

float Evaluate(Ease ease, float t);

class Tween {
public:
    Tween() = default;

    // Fill amount of an image.
    static Tween FillAmount(Image* image, float to, float duration);
    // Opacity of a control's colour, or of a whole subtree through its fade group.
    static Tween Fade(Graphic* graphic, float to, float duration);
    static Tween Fade(FadeGroup* group, float to, float duration);
    // World height of an object.
    static Tween MoveY(SceneObject* object, float toY, float duration);
    // Local scale of an object.
    static Tween Scale(SceneObject* object, const glm::vec3& to, float duration);
    // Any value, applied through `apply`, bound to `owner`'s lifetime.
    static Tween Value(SceneObject* owner, float from, float to, float duration, std::function<void(float)> apply);

    Tween& OnComplete(std::function<void()> done);
    Tween& SetEase(Ease ease);
    // Ends now. With `complete`, jumps to the end value and runs the completion callback.
    void Kill(bool complete = false);
    bool IsActive() const;

    // Ends every running tween bound to `object` (or to a component on it), without callbacks.
    static int KillTweensOf(SceneObject* object);
    static int ActiveCount();

    struct Data;

private:
    explicit Tween(std::shared_ptr<Data> d) : d_(std::move(d)) {}
    static Tween Start(Handle<SceneObject> object, Handle<Component> component, float duration,
                       std::function<void(float)> apply);
    std::shared_ptr<Data> d_;
};

}  // namespace engine
