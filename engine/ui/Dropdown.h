#pragma once
// Dropdowns: a caption that opens a list of options above everything else on its canvas. The single
// dropdown picks one option and closes; the multi-select keeps an on/off state per option and stays open
// until the player clicks outside the list.
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/Pointer.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine {

class SceneObject;
class TextLabel;

class DropdownBase : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    Handle<TextLabel> caption;
    float itemHeight = 44.0f;
    float maxListHeight = 320.0f;
    float fontSize = 22.0f;
    glm::vec4 listColor{0.16f, 0.18f, 0.24f, 0.98f};
    glm::vec4 itemColor{0.22f, 0.25f, 0.32f, 1.0f};
    glm::vec4 markedColor{0.35f, 0.55f, 0.85f, 1.0f};
    glm::vec4 textColor{1.0f};

    void ReflectBase(Fields& f);
    void OnStart() override { RefreshCaption(); }
    void OnDestroyed() override { Hide(); }
    void OnPointerClick(const PointerEvent& e) override;

    void Show();
    void Hide();
    bool IsShown() const { return !list_.IsNone(); }
    // The list's item objects while it is shown (tests click them).
    SceneObject* ItemObject(int index) const;

    virtual int OptionCount() const = 0;
    virtual const std::string& OptionText(int index) const = 0;
    virtual bool IsMarked(int index) const = 0;
    // An option of the open list was clicked.
    virtual void Pick(int index) = 0;
    virtual void RefreshCaption() = 0;

protected:
    void RefreshItems();

private:
    Handle<SceneObject> list_;
    std::vector<Handle<SceneObject>> items_;
};

class Dropdown : public DropdownBase {
public:
    std::vector<std::string> options;
    Event<int> onValueChanged;

    void Reflect(Fields& f) override;
    int Value() const { return value_; }
    // Clamped to the options; reports a change only when the value changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);

    int OptionCount() const override { return static_cast<int>(options.size()); }
    const std::string& OptionText(int index) const override { return options.at(static_cast<size_t>(index)); }
    bool IsMarked(int index) const override { return index == value_; }
    void Pick(int index) override;
    void RefreshCaption() override;

private:
    int value_ = 0;
};

class MultiSelectDropdown : public DropdownBase {
public:
    struct Option {
        std::string text;
        bool isOn = true;
        void Reflect(Fields& f);
    };
    std::vector<Option> options;
    std::string noneText = "无";
    std::string allText = "全部";
    // Index of the option and its new state.
    Event<int, bool> onOptionChanged;

    void Reflect(Fields& f) override;
    bool IsOn(int index) const;
    void SetOn(int index, bool on);  // reports only a real change

    int OptionCount() const override { return static_cast<int>(options.size()); }
    const std::string& OptionText(int index) const override { return options.at(static_cast<size_t>(index)).text; }
    bool IsMarked(int index) const override { return IsOn(index); }
    void Pick(int index) override { SetOn(index, !IsOn(index)); }
    void RefreshCaption() override;
};

}  // namespace engine
