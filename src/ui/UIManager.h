#pragma once
// The one place where screens and popups come into being and go away. A view is opened by its type: the
// template listed under the type's name in UIConfig is copied under a UI root and its view component
// handed back. Screens and ordinary popups are registered under their type name while open, so at most
// one of each exists; toasts, confirmations and world-space popups are not registered.
#include "GameConfig/UIConfig.h"
#include "core/SingletonObject.h"
#include "data/HoldItemUtilities.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "ui/ItemGrid.h"
#include "world/WorldObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIManager : public SingletonObject<UIManager> {
public:
    engine::Handle<engine::SceneObject> UIRoot;
    engine::Handle<engine::SceneObject> UIWorldRoot;
    std::shared_ptr<UIConfig> uiConfig;
    // Type name of an open registered view -> its scene object.
    std::map<std::string, engine::Handle<engine::SceneObject>> tempUIView;

    void Reflect(engine::Fields& f) override {
        f("UIRoot", UIRoot);
        f("UIWorldRoot", UIWorldRoot);
    }

    // Enters an open view under its type name; a name already present is a hard failure.
    void AddOpenView(const std::string& name, engine::SceneObject* view);
    // Drops the registry entry of a view object that is going away without being closed.
    void ForgetView(engine::SceneObject* view);

    template <class T>
    T* OpenPopupUIView(const std::function<void()>& onComplete = {}) {
        return OpenRegistered<T>(onComplete);
    }
    template <class T>
    T* OpenUIView(const std::function<void()>& onComplete = {}) {
        return OpenRegistered<T>(onComplete);
    }
    template <class T>
    T* OpenOneShotPopupUIView() {
        engine::SceneObject* o = OpenUnregistered(engine::TypeNameOf(typeid(T)), UIRoot.Get());
        return o ? o->Get<T>() : nullptr;
    }
    template <class T>
    T* OpenWorldPopupUIView() {
        engine::SceneObject* o = OpenUnregistered(engine::TypeNameOf(typeid(T)), UIWorldRoot.Get());
        if (o == nullptr) return nullptr;
        o->GetOrAdd<WorldObject>();  // its anchor follows the floating origin like everything in the world
        return o->Get<T>();
    }
    template <class T>
    void ClosePopupUIView() {
        CloseView(engine::TypeNameOf(typeid(T)));
    }
    template <class T>
    void CloseUIView() {
        CloseView(engine::TypeNameOf(typeid(T)));
    }
    template <class T>
    T* TryGetUIView() {
        engine::SceneObject* o = OpenViewObject(engine::TypeNameOf(typeid(T)));
        return o ? o->Get<T>() : nullptr;
    }

    // Destroys every world-space popup at once.
    void ClearAllWorldUI();

    // ---- item-cell grids ----
    // `count` empty cells under `parent` (its old children destroyed at once), named "ItemGrid Index{i}".
    std::vector<ItemGrid*> InstantiateItemGrid(int count, engine::SceneObject* parent, HoldItemGroup* holdItemsGroup,
                                               const std::shared_ptr<engine::Template>& itemGrid);
    // The whole grid of one group, with the drop handling bound: a drop onto a cell runs the inventory
    // rules, then `OnSwitchSussesful`; a drop elsewhere runs `OnSwitchFailed`.
    std::vector<ItemGrid*> RefreshHoldItemGroup(int item_Capacity, HoldItemGroup* holdItemsGroup, engine::SceneObject* parent,
                                                const std::shared_ptr<engine::Template>& itemGrid,
                                                engine::SceneObject* itemDragParent,
                                                const std::function<void(const ItemGrid::ItemSwitchInfo&)>& OnSwitchSussesful,
                                                const std::function<void()>& OnSwitchFailed);

private:
    template <class T>
    T* OpenRegistered(const std::function<void()>& onComplete) {
        engine::SceneObject* o = OpenView(engine::TypeNameOf(typeid(T)));
        if (o == nullptr) return nullptr;
        T* view = o->Get<T>();
        if (onComplete) engine::Engine::Guard("open view completion", onComplete);
        return view;
    }
    engine::SceneObject* OpenView(const std::string& name);
    engine::SceneObject* OpenUnregistered(const std::string& name, engine::SceneObject* parent);
    void CloseView(const std::string& name);
    engine::SceneObject* OpenViewObject(const std::string& name);
};
