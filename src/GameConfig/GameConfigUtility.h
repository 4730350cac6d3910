#pragma once
// Lookups of configuration assets by key and by kind, through the game manager's registry.
#include "GameConfig/Config.h"
#include "GameConfig/LocalConfigGroup.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A map from configUUID to asset that keeps the registry's order.
template <class T>
class ConfigMap {
public:
    void Add(std::string key, std::shared_ptr<T> value) { entries_.emplace_back(std::move(key), std::move(value)); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::shared_ptr<T> Find(const std::string& key) const {
        for (const auto& [k, v] : entries_)
            if (k == key) return v;
        return nullptr;
    }

private:
    std::vector<std::pair<std::string, std::shared_ptr<T>>> entries_;
};

class GameConfigUtility {
public:
    // True (with the error "物品配置表组为空") when there is no registry or it holds nothing.
    static bool ConfisIsNull();

    // The asset of kind T under uuid; none for another kind. An unregistered key throws.
    template <class T>
    static std::shared_ptr<T> GetConfig(const std::string& uuid) {
        const LocalConfigGroup* group = Group();
        if (ConfisIsNull()) return nullptr;
        return std::dynamic_pointer_cast<T>(group->localConfigGroup.At(uuid));
    }

    // The same without the hard failure, for keys that come from outside data (a save archive): none for
    // an unregistered key too.
    template <class T>
    static std::shared_ptr<T> FindConfig(const std::string& uuid) {
        const LocalConfigGroup* group = Group();
        if (group == nullptr || !group->localConfigGroup.Contains(uuid)) return nullptr;
        return std::dynamic_pointer_cast<T>(group->localConfigGroup.At(uuid));
    }

    // A new map of every registered asset of kind T, in registry order; none when there is no registry.
    template <class T>
    static std::optional<ConfigMap<T>> GetAllConfig() {
        const LocalConfigGroup* group = Group();
        if (ConfisIsNull()) return std::nullopt;
        ConfigMap<T> out;
        for (const auto& c : group->localConfigGroup.InOrder())
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.Add(c->configUUID, t);
        return out;
    }

private:
    static const LocalConfigGroup* Group();
};
