/*
 * Opens and closes views by configured name and builds the item grids. tempUIView maps a name to
 * the view open under it; views destroyed without CloseView can leave dead handles there, which
 * OpenViewObject and ForgetView remove as they meet them. For grids, InstantiateItemGrid produces
 * blank cells, and RefreshHoldItemGroup fills them from the stacks and connects the drop events.
 */
#include "ui/UIManager.h"

#include "GameConfig/GameConfigUtility.h"
#include "GameConfig/ItemConfig.h"
#include "core/Utility.h"
#include "game/GameManager.h"

#include <stdexcept>

ENGINE_REGISTER_COMPONENT(UIManager);

// An entry may be replaced only if its handle is none; a name still held throws.
void UIManager::AddOpenView(const std::string& name, engine::SceneObject* view) {
    auto it = tempUIView.find(name);
    if (it != tempUIView.end() && !it->second.IsNone())
        throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
    tempUIView[name] = view;
}

void UIManager::ForgetView(engine::SceneObject* view) {
    // erase returns the next iterator, so the loop steps on by itself only when it keeps an entry.
    for (auto it = tempUIView.begin(); it != tempUIView.end();) {
        engine::SceneObject* o = it->second.Get();
        if (o == nullptr || o == view) it = tempUIView.erase(it);
        else ++it;
    }
}

engine::SceneObject* UIManager::OpenViewObject(const std::string& name) {
    auto it = tempUIView.find(name);
    if (it == tempUIView.end()) return nullptr;
    engine::SceneObject* o = it->second.Get();
    if (o == nullptr) tempUIView.erase(it);  // destroyed without a close: no longer open
    return o;
}

engine::SceneObject* UIManager::OpenView(const std::string& name) {
    engine::Log::Info("Will Open " + name);
    if (!uiConfig) {
        // Nothing opens on this request; the next one finds the configuration.
        if (GameManager* gm = GameManager::Instance()) uiConfig = gm->uiConfig;
        return nullptr;
    }
    // An open view is not returned again: the caller gets null, as on failure, and the existing
    // object is left alone.
    if (OpenViewObject(name) != nullptr) {
        engine::Log::Info(name + " is contains");
        return nullptr;
    }
    auto tmpl = uiConfig->GetViewByName(name);
    if (!tmpl) {
        engine::Log::Info(name + "UIConfig View is NULL");
        return nullptr;
    }
    engine::SceneObject* o = engine::Engine::Current().Instantiate(*tmpl, UIRoot.Get());
    if (o != nullptr) tempUIView[name] = o;
    return o;
}

// Leaves no entry in tempUIView, so several can be open under one name and CloseView cannot find
// them. Without a configuration it gives null and, unlike OpenView, does not fetch one.
engine::SceneObject* UIManager::OpenUnregistered(const std::string& name, engine::SceneObject* parent) {
    if (!uiConfig) return nullptr;
    auto tmpl = uiConfig->GetViewByName(name);
    if (!tmpl) {
        engine::Log::Info(name + "UIConfig View is NULL");
        return nullptr;
    }
    return engine::Engine::Current().Instantiate(*tmpl, parent);
}

void UIManager::CloseView(const std::string& name) {
    engine::SceneObject* o = OpenViewObject(name);
    if (o == nullptr) {
        engine::Log::Info(name + " is NULL");
        return;
    }
    // Unregistered at once, so the same type can open again in this frame; the old object goes at the end of it.
    tempUIView.erase(name);
    engine::Engine::Current().DestroyAtEndOfFrame(o);
}

void UIManager::ClearAllWorldUI() { Utility::SceneObjectRelate::ClearChildrenImmediate(UIWorldRoot.Get()); }

// Gives blank cells in index order, fewer than count if making one fails. With 5 reusable cells
// and a count of 8, five are reset and three made; with a count of 3, three are reset and two
// destroyed at the end.
std::vector<ItemGrid*> UIManager::InstantiateItemGrid(int count, engine::SceneObject* parent, HoldItemGroup* holdItemsGroup,
                                                      const std::shared_ptr<engine::Template>& itemGrid) {
    std::vector<ItemGrid*> cells;
    if (!itemGrid || parent == nullptr) {
        Utility::SceneObjectRelate::ClearChildrenImmediate(parent);
        if (!itemGrid) engine::Log::Error("InstantiateItemGrid: no cell template");
        return cells;
    }
    engine::Engine& engine = engine::Engine::Current();
    // A screen rebuilds its grids after every drop: cells this template made for the last build are reset
    // and kept, since making a hundred cells again costs more than a frame can spare. Anything else under
    // the parent (a drag's stand-in, another template's cell) is destroyed at once as before.
    std::vector<engine::SceneObject*> old;
    // A separate list, because destroying and adding cells below changes the parent's children.
    for (engine::SceneObject* c : parent->Children())
        if (c->IsAlive()) old.push_back(c);
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = nullptr;
        ItemGrid* cell = nullptr;
        if (i < static_cast<int>(old.size())) {
            engine::SceneObject* kept = old[static_cast<size_t>(i)];
            ItemGrid* keptCell = kept->Get<ItemGrid>();
            // Only a cell made from this same template object is kept; an equal but separate
            // template does not count.
            if (keptCell != nullptr && keptCell->madeFrom == itemGrid) {
                o = kept;
                cell = keptCell;
                cell->ResetCell();
            } else {
                engine.Destroy(kept);
            }
        }
        if (o == nullptr) {
            o = engine.Instantiate(*itemGrid, parent);
            if (o == nullptr) break;
            // Puts the new cell at its grid index among the siblings; the cleanup after the loop
            // tells leftovers by sibling index and relies on that.
            o->SetSiblingIndex(i);
            cell = o->Get<ItemGrid>();
            if (cell == nullptr) {
                engine::Log::Error("InstantiateItemGrid: the cell template has no ItemGrid");
                engine.Destroy(o);
                break;
            }
            cell->madeFrom = itemGrid;
        }
        o->SetName(fmt::format(fmt::runtime("ItemGrid Index{0}"), i));
        cell->itemGridIndex = i;
        cell->itemID = kEmptyItemID;
        // Needed for kept cells too: ResetCell clears their state, but the old icon and count
        // would still show.
        cell->InitGrid(0, nullptr, "", holdItemsGroup);
        cells.push_back(cell);
    }
    // Whatever is left over beyond the new count.
    for (engine::SceneObject* c : std::vector<engine::SceneObject*>(parent->Children()))
        if (c->IsAlive() && c->SiblingIndex() >= static_cast<int>(cells.size())) engine.Destroy(c);
    return cells;
}

std::vector<ItemGrid*> UIManager::RefreshHoldItemGroup(int item_Capacity, HoldItemGroup* holdItemsGroup,
                                                       engine::SceneObject* parent,
                                                       const std::shared_ptr<engine::Template>& itemGrid,
                                                       engine::SceneObject* itemDragParent,
                                                       const std::function<void(const ItemGrid::ItemSwitchInfo&)>& OnSwitchSussesful,
                                                       const std::function<void()>& OnSwitchFailed) {
    std::vector<ItemGrid*> cells = InstantiateItemGrid(item_Capacity, parent, holdItemsGroup, itemGrid);
    if (holdItemsGroup == nullptr) return cells;
    // A copy of the list: a rebuild inside a callback must not pull the group out from under this loop.
    const HoldItemGroup stacks = *holdItemsGroup;
    for (const HoldItem& stack : stacks) {
        // Runs before the range check, so an unknown key fails even for a stack that has no cell.
        auto config = GameConfigUtility::GetConfig<ItemConfig>(stack.itemConfigID);  // an unknown key fails hard
        // With 20 cells, indices 0 to 19 are drawn; a stack at 20 stays in the group but is not
        // shown.
        if (stack.itemIndex < 0 || stack.itemIndex >= static_cast<int>(cells.size())) continue;
        ItemGrid* cell = cells[static_cast<size_t>(stack.itemIndex)];
        cell->InitGrid(stack.itemNumber, config, stack.itemID, holdItemsGroup);
        cell->itemDragParent = itemDragParent;
        // Set after InitGrid; cells without a stack keep false and cannot be dragged.
        cell->isDrag = true;
        // The callbacks are captured by value, since the listener outlives this call. Slots are
        // read at drop time, and the data is switched before the caller's callback, so a rebuild
        // there sees the new order. Listeners do not pile up over rebuilds because ResetCell
        // removes them.
        cell->OnItemSwitchSussesful.AddListener([OnSwitchSussesful](const ItemGrid::ItemSwitchInfo& info) {
            ItemGrid* myself = info.myself.Get();
            ItemGrid* other = info.other.Get();
            if (myself != nullptr && other != nullptr) HoldItemUtilities::SwitchHoldItemData(myself->Slot(), other->Slot());
            if (OnSwitchSussesful) OnSwitchSussesful(info);
        });
        cell->OnItemSwitchFailed.AddListener([OnSwitchFailed] {
            if (OnSwitchFailed) OnSwitchFailed();
        });
    }
    return cells;
}
