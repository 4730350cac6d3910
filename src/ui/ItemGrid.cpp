/*
 * Shows one inventory slot and turns a pointer drag into an event naming the dragged cell and the
 * cell it was dropped on. InitGrid fills or blanks the cell. A drag then leaves a blank copy in
 * the layout and lifts this cell out, moves it with the pointer, and at release reports the result
 * and destroys it. isDrag gates all three drag handlers, and since InitGrid does not set it to
 * true, the owner must do so for a filled cell.
 */
#include "ui/ItemGrid.h"

#include "GameConfig/GeneralConfig.h"
#include "GameConfig/ItemConfig.h"
#include "core/AudioManager.h"
#include "data/GameAttributeUtilies.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UIRect.h"
#include "game/GameManager.h"

ENGINE_REGISTER_COMPONENT(ItemGrid);

void ItemGrid::Reflect(engine::Fields& f) {
    f("item_Icon", item_Icon);
    f("item_IconBG", item_IconBG);
    f("item_Number", item_Number);
    f("item_Null_Icon", item_Null_Icon);
    f("item_Tool_Durability", item_Tool_Durability);
    f("itemGridIndex", itemGridIndex);
    f("itemID", itemID);
}

std::shared_ptr<engine::Sprite> ItemGrid::SpriteOf(const std::string& key) {
    if (key.empty()) return nullptr;
    return engine::Engine::Current().GetAssets().Load<engine::Sprite>(key);
}

HoldItemUtilities::ItemSlot ItemGrid::Slot() const {
    HoldItemUtilities::ItemSlot s;
    s.holdItemGroup = holdItemGroup;
    s.itemGridIndex = itemGridIndex;
    s.itemID = itemID;
    return s;
}

void ItemGrid::InitGrid(int number, const std::shared_ptr<ItemConfig>& config, const std::string& itemid,
                        HoldItemGroup* group) {
    // No item: the background shows the placeholder and the icon object is hidden. This path
    // returns before OnInitComplete, so listeners hear of filled cells only.
    if (!config) {
        if (engine::Image* bg = item_IconBG.Get()) bg->sprite = item_Null_Icon;
        if (engine::Image* icon = item_Icon.Get()) icon->Owner()->SetActive(false);
        if (engine::TextLabel* n = item_Number.Get()) n->SetText("");
        if (DynamicColorProgressBar* bar = item_Tool_Durability.Get()) bar->Owner()->SetActive(false);
        itemID = kEmptyItemID;
        holdItemGroup = group;
        isDrag = false;
        return;
    }
    itemConfig = config;
    itemID = itemid;
    holdItemGroup = group;
    currentNumber = number;
    if (engine::TextLabel* n = item_Number.Get()) n->SetText(std::to_string(number));
    if (engine::Image* icon = item_Icon.Get()) icon->Owner()->SetActive(true);
    SetIcon();
    // Equipment shows durability in place of a count. The value sits on the stack, not the config,
    // so the group is needed; if the id is not found there, the count written above stays.
    if (config->itemType == GameEnum::ItemType::装备 && group != nullptr) {
        if (const HoldItem* stack = HoldItemUtilities::GetHoldItem(*group, itemid)) {
            if (DynamicColorProgressBar* bar = item_Tool_Durability.Get()) {
                bar->Owner()->SetActive(true);
                bar->UpdateProgress(GameAttributeUtilies::GetValuePercent(stack->gameAttribute.equipAttribute.Durability));
            }
            if (engine::TextLabel* n = item_Number.Get()) n->SetText("");
        }
    }
    OnInitComplete.Invoke();
}

// Leaves the images, texts, itemID and itemGridIndex as they were, so a blanking InitGrid and a
// new index must follow. madeFrom also stays, which lets the next rebuild recognise the cell.
void ItemGrid::ResetCell() {
    OnInitComplete.RemoveAllListeners();
    OnItemSwitchSussesful.RemoveAllListeners();
    OnItemSwitchFailed.RemoveAllListeners();
    _OnBeginDrag.RemoveAllListeners();
    _OnClick.RemoveAllListeners();
    itemConfig.reset();
    currentNumber = 0;
    isDrag = false;
    holdItemGroup = nullptr;
    tempItemGridGO = {};
    itemDragParent = {};
}

// Puts the placeholder on the icon itself, where InitGrid puts it on the background and hides the
// icon.
void ItemGrid::InitNullGrid(HoldItemGroup* group) {
    if (engine::Image* icon = item_Icon.Get()) icon->sprite = item_Null_Icon;
    if (engine::TextLabel* n = item_Number.Get()) n->SetText("");
    itemID = kEmptyItemID;
    holdItemGroup = group;
    isDrag = false;
}

void ItemGrid::SetIcon() {
    if (!itemConfig) return;
    if (engine::Image* icon = item_Icon.Get()) icon->sprite = SpriteOf(itemConfig->itemIcon);
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->generalConfig) return;
    if (engine::Image* bg = item_IconBG.Get()) bg->sprite = SpriteOf(gm->generalConfig->QualityBackground(itemConfig->itemQuality));
}

// Walks the subtree with an explicit stack, since an image on a child could take the pointer hit
// too.
void ItemGrid::SetRaycast(bool on) {
    std::vector<engine::SceneObject*> stack{Owner()};
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        for (engine::Image* img : o->GetAll<engine::Image>()) img->raycastTarget = on;
        for (engine::SceneObject* c : o->Children()) stack.push_back(c);
    }
}

void ItemGrid::OnBeginDrag(const engine::PointerEvent& e) {
    if (!isDrag) return;
    engine::Engine& engine = engine::Engine::Current();
    engine::SceneObject* self = Owner();
    // A stand-in keeps this cell's place in the layout while it is away.
    engine::SceneObject* copy = engine.Instantiate(*self, self->Parent());
    if (copy != nullptr) {
        // Done before this cell is reparented, while its sibling index still refers to the grid:
        // for index 3 the copy goes to 3, and later cells keep their places once this one leaves.
        copy->SetSiblingIndex(self->SiblingIndex());
        tempItemGridGO = copy;
        if (ItemGrid* cell = copy->Get<ItemGrid>()) {
            // Blank and not draggable, yet it keeps the group and index, so a drop back on it
            // still names the slot.
            cell->InitGrid(0, nullptr, kEmptyItemID, holdItemGroup);
            cell->itemDragParent = itemDragParent;
            cell->itemGridIndex = itemGridIndex;
        }
    }
    engine::SceneObject* parent = itemDragParent.Get();
    // Without a drag parent the cell climbs four levels; a shorter chain ends in null.
    if (parent == nullptr) {
        parent = self;
        for (int i = 0; i < 4 && parent != nullptr; ++i) parent = parent->Parent();
    }
    engine::SetParentKeepingScreenPlace(self, parent);
    if (engine::UIRect* r = self->Get<engine::UIRect>()) r->SetScreenPosition(e.position);
    // The hit under the pointer is whatever lies beneath the dragged cell.
    SetRaycast(false);
    _OnBeginDrag.Invoke();
}

void ItemGrid::OnDrag(const engine::PointerEvent& e) {
    if (!isDrag) return;
    if (engine::UIRect* r = Owner()->Get<engine::UIRect>()) r->SetScreenPosition(e.position);
}

void ItemGrid::OnEndDrag(const engine::PointerEvent& e) {
    if (!isDrag) return;
    engine::SceneObject* hit = e.hit.Get();
    ItemGrid* other = hit != nullptr ? hit->Get<ItemGrid>() : nullptr;  // a child of a cell does not count
    if (other != nullptr) {
        ItemSwitchInfo info;
        info.myself = this;
        info.other = other;
        OnItemSwitchSussesful.Invoke(info);
    } else {
        OnItemSwitchFailed.Invoke();
    }
    SetRaycast(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->Play2DSound("Popup1");
    // Deferred to the end of the frame, because this handler is still running on the object.
    engine::Engine::Current().DestroyAtEndOfFrame(Owner());
}

void ItemGrid::OnPointerClick(const engine::PointerEvent&) { _OnClick.Invoke(); }
