#pragma once
// Lists every configuration asset, and after InitGroup holds the registry by configUUID.
#include "GameConfig/Config.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class LocalConfigGroup : public Config {
public:
    std::string localConfigsPath = "GameConfig/LocalConfig";
    std::vector<std::shared_ptr<Config>> localConfigs;

    // The registry in insertion order (the designer's order of localConfigs).
    class Registry {
    public:
        void Clear() {
            order_.clear();
            index_.clear();
        }
        // Throws on a duplicate key, like a map's add.
        void Add(const std::string& key, std::shared_ptr<Config> config);
        const std::shared_ptr<Config>& At(const std::string& key) const;  // throws for an unknown key
        bool Contains(const std::string& key) const { return index_.count(key) != 0; }
        size_t Count() const { return order_.size(); }
        const std::vector<std::shared_ptr<Config>>& InOrder() const { return order_; }

    private:
        std::vector<std::shared_ptr<Config>> order_;
        std::unordered_map<std::string, size_t> index_;
    };
    Registry localConfigGroup;

    void Reflect(engine::Fields& f) override {
        Config::Reflect(f);
        f("localConfigsPath", localConfigsPath);
        f("localConfigs", localConfigs);
    }

    // A group that lists itself is an error; levels whose prerequisites wait on each other are a warning
    // naming them (they can never open).
    void Validate(engine::FieldContext& ctx) override;
    void OnReleased() override { localConfigGroup.Clear(); }

    // Registers every listed asset in list order; stops with an error at an empty entry, an empty key or a
    // duplicate key (the entries before it stay registered).
    void InitGroup();
};
