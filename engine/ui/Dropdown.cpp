/*
 * Builds a dropdown's option list on demand as a temporary object tree under the outermost screen
 * canvas, and tears it down on closing. A full-size transparent blocker is the root of that tree,
 * with a scrolling list and one item per option inside it. Clicking an item passes its index to
 * the dropdown's Pick, while clicking the blocker hides the list. The base class owns the popup
 * and the item colours; the single and multi-select classes keep the selection and write the
 * caption. Colour refreshes do nothing while the list is closed, because the item handles are
 * cleared then.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIRect.h"

#include <algorithm>

namespace engine {

namespace {

// Closes the open list when the player clicks anywhere outside it.
class DropdownBlocker : public Component, public PointerClickHandler {
public:
    Handle<DropdownBase> owner;
    void OnPointerClick(const PointerEvent&) override {
        if (DropdownBase* d = owner.Get()) d->Hide();
        else Engine::Current().Destroy(Owner());
    }
};

// Carries the option's index back to the dropdown, which decides what a pick means. A click does
// nothing once the dropdown is gone.
class DropdownItem : public Component, public PointerClickHandler {
public:
    Handle<DropdownBase> owner;
    int index = 0;
    void OnPointerClick(const PointerEvent&) override {
        if (DropdownBase* d = owner.Get()) d->Pick(index);
    }
};

// Walks all the way up and keeps the last match, so with nested canvases the outermost one wins.
// Returns null when no ancestor, nor the object itself, has a ScreenCanvas.
SceneObject* CanvasRootOf(SceneObject* o) {
    SceneObject* root = nullptr;
    for (SceneObject* p = o; p != nullptr; p = p->Parent())
        if (p->Get<ScreenCanvas>()) root = p;
    return root;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(Dropdown);
ENGINE_REGISTER_COMPONENT(MultiSelectDropdown);

void DropdownBase::ReflectBase(Fields& f) {
    f("interactable", interactable);
    f("caption", caption);
    f("itemHeight", itemHeight);
    f("maxListHeight", maxListHeight);
    f("fontSize", fontSize);
    f("listColor", listColor);
    f("itemColor", itemColor);
    f("markedColor", markedColor);
    f("textColor", textColor);
}

void DropdownBase::OnPointerClick(const PointerEvent&) {
    if (!interactable) return;
    if (IsShown()) Hide();
    else Show();
}

SceneObject* DropdownBase::ItemObject(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)].Get();
}

// Starts by hiding, so a second call rebuilds the list from the current options instead of
// stacking another. Without a canvas root or a rectangle of its own, the dropdown stays closed.
void DropdownBase::Show() {
    Hide();
    SceneObject* root = CanvasRootOf(Owner());
    UIRect* own = Owner()->Get<UIRect>();
    if (root == nullptr || own == nullptr) return;
    Engine& engine = Engine::Current();
    // The screen rectangles read below must reflect this frame's layout, so it is brought up to
    // date first.
    UISystem::LayoutNow();
    const UIRect* rootRect = root->Get<UIRect>();
    const glm::vec2 k = rootRect ? rootRect->PixelScale() : glm::vec2(1.0f);

    SceneObject* blocker = engine.CreateObject("Dropdown Blocker", root);
    blocker->Add<UIRect>()->Stretch();
    blocker->Add<Image>()->color = glm::vec4(0.0f);
    blocker->Add<DropdownBlocker>()->owner = Handle<DropdownBase>(this);
    // The handle points at the blocker, not the visible list, because everything else in the popup
    // hangs beneath it.
    list_ = Handle<SceneObject>(blocker);

    const float count = static_cast<float>(OptionCount());
    // Screen y grows downward, so this is the control's lower left corner, where the top left of
    // the list goes.
    const glm::vec2 topLeft(own->ScreenMin().x, own->ScreenMax().y);
    const float width = own->ScreenSize().x / k.x;
    float height = std::min(count * itemHeight, maxListHeight);
    glm::vec2 at = topLeft / k;
    // Positions are in canvas units here. At 1.5 pixels per unit, a control spanning y 900 to 960
    // px puts the list at 640; a 200-unit list would reach 840 on a 720-unit canvas, so it moves
    // to 900 / 1.5 - 200 = 400, ending at the control's upper edge.
    if (rootRect && at.y + height > rootRect->RectSize().y) at.y = own->ScreenMin().y / k.y - height;  // no room below: open upward

    SceneObject* view = engine.CreateObject("Dropdown List", blocker);
    view->Add<UIRect>()->Place(glm::vec2(0.0f), glm::vec2(0.0f), at, glm::vec2(width, height));
    Image* bg = view->Add<Image>();
    bg->color = listColor;
    bg->outlineThickness = 1.0f;
    bg->outlineColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
    view->Add<ScrollArea>();

    SceneObject* content = engine.CreateObject("Content", view);
    UIRect* cr = content->Add<UIRect>();
    cr->anchorMin = glm::vec2(0.0f, 0.0f);
    cr->anchorMax = glm::vec2(1.0f, 0.0f);
    cr->pivot = glm::vec2(0.5f, 0.0f);
    // The content takes its full height even when the view is capped at maxListHeight; the
    // difference is what can be scrolled.
    cr->size = glm::vec2(0.0f, count * itemHeight);
    LayoutGroup* g = content->Add<LayoutGroup>();
    g->stretchChildren = true;
    g->fitContent = true;

    items_.clear();
    for (int i = 0; i < OptionCount(); ++i) {
        SceneObject* item = engine.CreateObject("Item " + std::to_string(i), content);
        item->Add<UIRect>()->size = glm::vec2(width, itemHeight);
        item->Add<Image>();
        DropdownItem* di = item->Add<DropdownItem>();
        di->owner = Handle<DropdownBase>(this);
        di->index = i;
        SceneObject* text = engine.CreateObject("Label", item);
        UIRect* tr = text->Add<UIRect>();
        tr->Stretch();
        // The negative width takes 24 units off the stretched label, leaving a margin beside the
        // text.
        tr->size = glm::vec2(-24.0f, 0.0f);
        TextLabel* label = text->Add<TextLabel>();
        label->alignment = TextAlign::MiddleLeft;
        label->fontSize = fontSize;
        label->color = textColor;
        label->shrinkToFit = true;
        label->SetText(OptionText(i));
        // Items are stored in option order, so a position in items_ is also the option index that
        // RefreshItems passes to IsMarked.
        items_.push_back(Handle<SceneObject>(item));
    }
    RefreshItems();
    // Lays out the new objects at once, so they have valid rectangles before the next regular
    // pass.
    UISystem::LayoutNow();
}

void DropdownBase::RefreshItems() {
    for (size_t i = 0; i < items_.size(); ++i)
        if (SceneObject* item = items_[i].Get())
            if (Image* img = item->Get<Image>()) img->color = IsMarked(static_cast<int>(i)) ? markedColor : itemColor;
}

// May be called when nothing is open; clearing the handles also turns RefreshItems into a no-op.
void DropdownBase::Hide() {
    if (SceneObject* l = list_.Get()) Engine::Current().Destroy(l);
    list_.Reset();
    items_.clear();
}

// ---------------------------------------------------------------- single

void Dropdown::Reflect(Fields& f) {
    ReflectBase(f);
    f("options", options);
    f("value", value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    // With three options, index 7 becomes 2 and -1 becomes 0. The empty case is separate because
    // std::clamp must not get an upper bound of -1.
    value_ = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshCaption();
    RefreshItems();
}

void Dropdown::SetValue(int index) {
    const int before = value_;
    SetValueWithoutNotify(index);
    // Compares the clamped result, so an out-of-range index that lands on the current option
    // raises no event.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::Pick(int index) {
    // Closing comes first, so listeners of onValueChanged run with the list already hidden and may
    // open it again.
    Hide();
    SetValue(index);
}

void Dropdown::RefreshCaption() {
    // Clamps again because Reflect binds value_ and options directly, without passing through the
    // setter.
    if (TextLabel* c = caption.Get()) c->SetText(options.empty() ? std::string() : OptionText(std::clamp(value_, 0, OptionCount() - 1)));
}

// ---------------------------------------------------------------- multi-select

void MultiSelectDropdown::Option::Reflect(Fields& f) {
    f("text", text);
    f("isOn", isOn);
}

void MultiSelectDropdown::Reflect(Fields& f) {
    ReflectBase(f);
    f("options", options);
    f("noneText", noneText);
    f("allText", allText);
}

bool MultiSelectDropdown::IsOn(int index) const {
    return index >= 0 && index < OptionCount() && options[static_cast<size_t>(index)].isOn;
}

void MultiSelectDropdown::SetOn(int index, bool on) {
    // An index out of range or an unchanged state returns early, so onOptionChanged reports real
    // changes only.
    if (index < 0 || index >= OptionCount() || options[static_cast<size_t>(index)].isOn == on) return;
    options[static_cast<size_t>(index)].isOn = on;
    RefreshCaption();
    RefreshItems();
    onOptionChanged.Invoke(index, on);
}

void MultiSelectDropdown::RefreshCaption() {
    TextLabel* c = caption.Get();
    if (c == nullptr) return;
    std::string text;
    int on = 0;
    for (const auto& o : options)
        if (o.isOn) {
            // The separator goes before every chosen option except the first, while the same
            // counter tallies how many are on.
            if (on++ > 0) text += "，";
            text += o.text;
        }
    // The joined names give way to noneText or allText at the extremes. A lone option that is on
    // keeps its own name, since "all" would say less.
    if (on == 0) text = noneText;
    else if (on == OptionCount() && OptionCount() > 1) text = allText;
    c->SetText(text);
}

}  // namespace engine
