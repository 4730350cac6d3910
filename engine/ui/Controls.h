#pragma once
// Interactive controls: buttons, toggles, sliders, progress bars and text input fields.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/Pointer.h"

#include <glm/vec4.hpp>

#include <string>

namespace engine {

class Graphic;
class Image;
class TextLabel;
class UIRect;
class SceneObject;

class Button : public Component, public PointerClickHandler, public PointerPressHandler {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;  // tinted while pressed or disabled; the object's own graphic by default
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.6f};

    Event<> onClick;

    void Reflect(Fields& f) override;
    void OnStart() override;
    void OnFrame() override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    // Runs the click as the pointer would (tests, keyboard shortcuts).
    void Click();

private:
    Graphic* Target();
    bool held_ = false;
};

class Toggle : public Component, public PointerClickHandler {
public:
    bool isOn = false;
    bool interactable = true;
    Handle<SceneObject> checkmark;  // shown while on

    Event<bool> onValueChanged;

    void Reflect(Fields& f) override;
    void OnStart() override { ShowState(); }
    void OnPointerClick(const PointerEvent& e) override;
    // Reports a change only when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

private:
    void ShowState();
};

// Left-to-right slider. The fill's right anchor and the handle's anchors follow the value.
class Slider : public Component, public PointerPressHandler, public PointerDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Handle<UIRect> fillRect;
    Handle<UIRect> handleRect;

    Event<float> onValueChanged;

    void Reflect(Fields& f) override;
    void OnStart() override { ShowValue(); }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    float Value() const { return value_; }
    float NormalizedValue() const;
    // Clamps to the range (and rounds with whole numbers); reports a change only when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

private:
    void SetFromPointer(glm::vec2 screen);
    void ShowValue();
    float Clamp(float v) const;
    float value_ = 0.0f;
};

class ProgressBar : public Component {
public:
    Handle<Image> fill;        // its fill amount shows the value
    Handle<TextLabel> label;   // optional: shows the value in percent
    void Reflect(Fields& f) override;
    void OnStart() override { SetValue(value_); }
    float Value() const { return value_; }
    void SetValue(float v);    // clamped to 0..1

private:
    float value_ = 0.0f;
};

// A one-line text field. A click gives it focus and starts the platform's text entry, so composed
// Chinese arrives through the input's typed text; Backspace deletes one character, Enter ends the edit.
class TextInput : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    int characterLimit = 0;       // characters, 0 for no limit
    Handle<TextLabel> textLabel;  // shows the text
    Handle<TextLabel> placeholder;  // shown while the text is empty

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void Reflect(Fields& f) override;
    void OnStart() override { Show(); }
    void OnFrame() override;
    void OnDestroyed() override;
    void OnPointerClick(const PointerEvent& e) override;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);  // reports a change when it differs
    bool IsFocused() const;
    void Focus();
    void EndEdit();

private:
    void Show();
    std::string text_;
    bool hadFocus_ = false;
};

}  // namespace engine
