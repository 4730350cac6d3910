#include "ui/UIManager.h"

#include <stdexcept>

ENGINE_REGISTER_COMPONENT(UIManager);

void UIManager::AddOpenView(const std::string& name, engine::SceneObject* view) {
    auto it = tempUIView.find(name);
    if (it != tempUIView.end() && !it->second.IsNone())
        throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
    tempUIView[name] = view;
}
