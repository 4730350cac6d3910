/*
 * Keeps a list of named view templates and finds one by view type or by name. GetView turns the
 * type into its engine name and passes it to GetViewByName, so an entry's name must match that
 * text exactly.
 */
#pragma once
// The view templates, by the type name of their view.
#include "GameConfig/Config.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Template.h"

#include <memory>
#include <string>
#include <vector>

class UIConfig : public Config {
public:
    struct UIViewTemplate {
        std::string name;
        std::shared_ptr<engine::Template> view;
        UIViewTemplate() = default;
        UIViewTemplate(std::string n, std::shared_ptr<engine::Template> v) : name(std::move(n)), view(std::move(v)) {}
        void Reflect(engine::Fields& f) {
            f("name", name);
            f("view", view);
        }
    };

    std::string uiTemplatesPath = "GameResources/GameUI";
    bool isDebug = false;
    std::vector<UIViewTemplate> all_View;

    void Reflect(engine::Fields& f) override {
        Config::Reflect(f);
        f("uiTemplatesPath", uiTemplatesPath);
        f("isDebug", isDebug);
        f("all_View", all_View);
    }

    // The first entry named exactly like T's type.
    template <class T>
    std::shared_ptr<engine::Template> GetView() const {
        return GetViewByName(engine::TypeNameOf(typeid(T)));
    }
    // Searches in list order, so with two entries of the same name the earlier one wins. Null
    // means either no match or a matching entry without a template, so callers must check the
    // result.
    std::shared_ptr<engine::Template> GetViewByName(const std::string& name) const {
        for (const auto& e : all_View)
            if (e.name == name) return e.view;
        return nullptr;
    }
};
