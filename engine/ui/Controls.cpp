/*
 * Turns pointer events and typed text into control state, and shows that state through graphics,
 * anchors and labels reached by handles. Setters on the toggle, slider and text field share one
 * pattern: store the new value, refresh the visuals, then invoke the event, so listeners see a
 * control that is already up to date. Setting an unchanged value invokes nothing. The text field
 * also shares the single focus slot in UISystem and compares it every frame with its own flag to
 * notice when focus has moved away.
 */
#include "engine/ui/Controls.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UIRect.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(Button);
ENGINE_REGISTER_COMPONENT(Toggle);
ENGINE_REGISTER_COMPONENT(Slider);
ENGINE_REGISTER_COMPONENT(ProgressBar);
ENGINE_REGISTER_COMPONENT(TextInput);

// ---------------------------------------------------------------- Button

void Button::Reflect(Fields& f) {
    f("interactable", interactable);
    f("targetGraphic", targetGraphic);
    f("pressedTint", pressedTint);
    f("disabledTint", disabledTint);
}

Graphic* Button::Target() {
    if (Graphic* g = targetGraphic.Get()) return g;
    return Owner()->Get<Graphic>();
}

void Button::OnStart() { OnFrame(); }

// Reapplies the tint every frame, so code may flip interactable directly without telling the
// button. Disabled wins over held, and held wins over plain white.
void Button::OnFrame() {
    if (Graphic* g = Target()) g->tint = !interactable ? disabledTint : held_ ? pressedTint : glm::vec4(1.0f);
}

// A press on a disabled button is not remembered, so enabling it while the pointer is still down
// does not show it pressed.
void Button::OnPointerDown(const PointerEvent&) { held_ = interactable; OnFrame(); }
void Button::OnPointerUp(const PointerEvent&) { held_ = false; OnFrame(); }

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Click() {
    if (!interactable || !IsRunning()) return;
    onClick.Invoke();
}

// ---------------------------------------------------------------- Toggle

void Toggle::Reflect(Fields& f) {
    f("isOn", isOn);
    f("interactable", interactable);
    f("checkmark", checkmark);
}

void Toggle::ShowState() {
    if (SceneObject* c = checkmark.Get()) c->SetActive(isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable) SetIsOn(!isOn);
}

// Refreshes the checkmark even when the state is unchanged, and never raises onValueChanged.
void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

// ---------------------------------------------------------------- Slider

void Slider::Reflect(Fields& f) {
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("wholeNumbers", wholeNumbers);
    f("interactable", interactable);
    f("fillRect", fillRect);
    f("handleRect", handleRect);
    f("value", value_);
}

// The bounds are sorted first because std::clamp needs low <= high, which lets a slider run
// backwards, such as from 10 down to 0. Halves round to the even neighbour in the default rounding
// mode, so 2.5 becomes 2.
float Slider::Clamp(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v);
    return v;
}

// Works for a reversed range too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75. An empty
// range returns 0 instead of dividing by zero.
float Slider::NormalizedValue() const {
    return maxValue == minValue ? 0.0f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::ShowValue() {
    const float t = NormalizedValue();
    if (UIRect* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (UIRect* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    ShowValue();
}

void Slider::SetValue(float v) {
    // Comparing after clamping means that asking for 15 on a 0 to 10 slider already at 10 raises
    // no event.
    const float next = Clamp(v);
    if (next == value_) return;
    value_ = next;
    ShowValue();
    onValueChanged.Invoke(value_);
}

void Slider::SetFromPointer(glm::vec2 screen) {
    const UIRect* r = Owner()->Get<UIRect>();
    // The width check guards the division below while the rectangle has no size.
    if (!interactable || r == nullptr || r->ScreenSize().x <= 0.0f) return;
    // With a left edge at 100 px, a width of 200 px and a range of 0 to 10, a pointer at 150 gives
    // t = 0.25 and a value of 2.5. Dragging past either end holds the end value.
    const float t = std::clamp((screen.x - r->ScreenMin().x) / r->ScreenSize().x, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEvent& e) { SetFromPointer(e.position); }
void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

// ---------------------------------------------------------------- ProgressBar

void ProgressBar::Reflect(Fields& f) {
    f("fill", fill);
    f("label", label);
    f("value", value_);
}

void ProgressBar::SetValue(float v) {
    value_ = std::clamp(v, 0.0f, 1.0f);
    if (Image* img = fill.Get()) img->SetFillAmount(value_);
    // Rounds to the nearest percent, so 0.456 shows as 46%.
    if (TextLabel* l = label.Get()) l->SetText(fmt::format("{}%", static_cast<int>(std::lround(value_ * 100.0f))));
}

// ---------------------------------------------------------------- TextInput

namespace {
// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. A Chinese
// character of three bytes counts once.
size_t CountCodepoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
// Drops trailing continuation bytes up to and including the lead byte, so no partial character is
// left. An empty string stays empty.
void PopCodepoint(std::string& s) {
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
}  // namespace

void TextInput::Reflect(Fields& f) {
    f("interactable", interactable);
    f("characterLimit", characterLimit);
    f("textLabel", textLabel);
    f("placeholder", placeholder);
    f("text", text_);
}

bool TextInput::IsFocused() const { return UISystem::Focused() == this; }

void TextInput::Focus() {
    if (!interactable) return;
    UISystem::SetFocus(this);
    hadFocus_ = true;
    Show();
}

void TextInput::EndEdit() {
    if (IsFocused()) UISystem::SetFocus(nullptr);
    // Only the first call after focus gets further, and the flag is cleared before the event, so a
    // listener that calls EndEdit again does not raise onEndEdit twice.
    if (!hadFocus_) return;
    hadFocus_ = false;
    Show();
    onEndEdit.Invoke(text_);
}

void TextInput::OnPointerClick(const PointerEvent&) { Focus(); }

// Releases the focus slot without raising onEndEdit.
void TextInput::OnDestroyed() {
    if (IsFocused()) UISystem::SetFocus(nullptr);
}

void TextInput::SetText(std::string text) {
    // Trims whole characters from the end before the comparison, so typing into a full field
    // leaves the text equal and raises no event.
    if (characterLimit > 0)
        while (CountCodepoints(text) > static_cast<size_t>(characterLimit)) PopCodepoint(text);
    if (text == text_) return;
    text_ = std::move(text);
    Show();
    onValueChanged.Invoke(text_);
}

void TextInput::OnFrame() {
    if (!IsFocused()) {
        if (hadFocus_) EndEdit();  // focus went elsewhere (a press outside the field)
        return;
    }
    const InputState& in = Engine::Current().Input();
    std::string next = text_;
    if (!in.textInput.empty()) {
        for (char c : in.textInput)
            if (c != '\n' && c != '\r') next += c;
    }
    // Backspace acts after this frame's typed characters, so it removes the last of those first.
    if (in.KeyPressed(Key::Backspace)) PopCodepoint(next);
    if (next != text_) SetText(std::move(next));
    // Enter is handled after SetText, so onEndEdit receives characters typed in the same frame.
    // Otherwise Show runs every frame to keep the caret blinking.
    if (in.KeyPressed(Key::Enter)) EndEdit();
    else Show();
}

void TextInput::Show() {
    const bool focused = IsFocused();
    if (TextLabel* l = textLabel.Get()) {
        // A blinking bar at the end while typing.
        const bool caret = focused && std::fmod(Engine::Current().Time().time, 1.0) < 0.5;
        l->SetText(caret ? text_ + "|" : text_);
    }
    if (TextLabel* p = placeholder.Get()) p->Owner()->SetActive(text_.empty() && !focused);
}

}  // namespace engine
