#include "GameConfig/LocalConfigGroup.h"

#include "engine/core/TypeRegistry.h"

#include <stdexcept>

ENGINE_REGISTER_DATA_ASSET(LocalConfigGroup);

namespace {

std::string FileOf(const Config& c) { return c.Key().empty() ? std::string("(built in code)") : c.Key() + ".json"; }

}  // namespace

void LocalConfigGroup::Registry::Add(const std::string& key, std::shared_ptr<Config> config) {
    if (auto it = index_.find(key); it != index_.end()) {
        throw std::invalid_argument(FileOf(*config) + ": field 'configUUID': duplicate key '" + key +
                                    "' (already used by " + FileOf(*order_[it->second]) + ")");
    }
    index_.emplace(key, order_.size());
    order_.push_back(std::move(config));
}

const std::shared_ptr<Config>& LocalConfigGroup::Registry::At(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) throw std::out_of_range("The given key '" + key + "' was not present in the dictionary.");
    return order_[it->second];
}

void LocalConfigGroup::InitGroup() {
    localConfigGroup.Clear();
    for (size_t i = 0; i < localConfigs.size(); ++i) {
        const auto& c = localConfigs[i];
        if (!c) {
            throw std::invalid_argument(FileOf(*this) + ": field 'localConfigs[" + std::to_string(i) +
                                        "]': empty entry");
        }
        if (c->configUUID.empty())
            throw std::invalid_argument(FileOf(*c) + ": field 'configUUID': empty key");
        localConfigGroup.Add(c->configUUID, c);
    }
}
