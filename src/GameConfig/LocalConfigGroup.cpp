/*
 * Builds the keyed registry of configurations and looks for levels that block each other.
 * InitGroup goes through localConfigs and hands each entry to Registry::Add, which keeps a list
 * for order and a map from key to position. Validate works on localConfigs directly, so it does
 * not need InitGroup to have run. Registry errors are thrown, while validation findings go to the
 * context.
 */
#include "GameConfig/LocalConfigGroup.h"

#include "GameConfig/ConfigChecks.h"
#include "GameConfig/LevelConfig.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>

#include <stdexcept>

ENGINE_REGISTER_DATA_ASSET(LocalConfigGroup);

namespace {

std::string FileOf(const Config& c) { return c.Key().empty() ? std::string("(built in code)") : c.Key() + ".json"; }

}  // namespace

// The duplicate test comes before any change, so a rejected key leaves the registry as it was. The
// message names the new asset first and then the one that holds the key.
void LocalConfigGroup::Registry::Add(const std::string& key, std::shared_ptr<Config> config) {
    if (auto it = index_.find(key); it != index_.end()) {
        throw std::invalid_argument(FileOf(*config) + ": field 'configUUID': duplicate key '" + key +
                                    "' (already used by " + FileOf(*order_[it->second]) + ")");
    }
    // The size before the append is the position the new entry will get: the third asset is stored
    // under 2. Swapping these two lines would make each index one too high.
    index_.emplace(key, order_.size());
    order_.push_back(std::move(config));
}

// The returned reference points into the list, so a later Add or Clear can invalidate it; copy the
// pointer to keep it.
const std::shared_ptr<Config>& LocalConfigGroup::Registry::At(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) throw std::out_of_range("The given key '" + key + "' was not present in the dictionary.");
    return order_[it->second];
}

namespace {

std::string NameOf(const LevelConfig& level) { return "\"" + level.levelName + "\" (" + FileOf(level) + ")"; }

// Every cycle of prerequisites reachable from the listed levels, each once (depth-first, no recursion).
std::vector<std::vector<const LevelConfig*>> PrerequisiteCycles(const std::vector<std::shared_ptr<Config>>& listed) {
    // None must stay the first member, because looking up an unseen level in the map creates a
    // zero value. Open means the level is on the current path, Done that its prerequisites have
    // been followed.
    enum class Mark { None, Open, Done };
    std::map<const LevelConfig*, Mark> marks;
    std::vector<std::vector<const LevelConfig*>> cycles;
    for (const auto& c : listed) {
        // Null entries and other kinds of configuration give a null pointer here and are skipped.
        auto* start = dynamic_cast<const LevelConfig*>(c.get());
        if (start == nullptr || marks[start] != Mark::None) continue;
        std::vector<std::pair<const LevelConfig*, size_t>> path{{start, 0}};
        marks[start] = Mark::Open;
        while (!path.empty()) {
            // These are references into the last path element. The counter must advance before
            // emplace_back below, which may move the elements.
            auto& [level, next] = path.back();
            if (next == level->dependencyTasks.size()) {
                marks[level] = Mark::Done;
                path.pop_back();
                continue;
            }
            const LevelConfig* dep = level->dependencyTasks[next++].get();
            if (dep == nullptr || dep == level) continue;  // the level's own checks report these
            Mark& m = marks[dep];
            if (m == Mark::Open) {
                // The path from the open level to its end is the cycle. With A needing B, B
                // needing C and C needing B, the path is A, B, C and the result is B, C; A only
                // leads into it.
                auto from = std::find_if(path.begin(), path.end(), [dep](const auto& p) { return p.first == dep; });
                std::vector<const LevelConfig*> cycle;
                for (auto it = from; it != path.end(); ++it) cycle.push_back(it->first);
                cycles.push_back(std::move(cycle));
            } else if (m == Mark::None) {
                m = Mark::Open;
                path.emplace_back(dep, 0);
            }
        }
    }
    return cycles;
}

}  // namespace

void LocalConfigGroup::Validate(engine::FieldContext& ctx) {
    Config::Validate(ctx);
    config_checks::FieldScope list(ctx, "localConfigs");
    for (size_t i = 0; i < localConfigs.size(); ++i) {
        if (localConfigs[i].get() != this) continue;
        config_checks::FieldScope at(ctx, config_checks::Index(i));
        ctx.Fail("a group cannot list itself");
    }
    for (const auto& cycle : PrerequisiteCycles(localConfigs)) {
        std::string names;
        for (const LevelConfig* level : cycle) names += NameOf(*level) + " -> ";
        // The first level is repeated to show the loop closed, as in B -> C -> B.
        names += NameOf(*cycle.front());
        ctx.Warn("these levels wait on each other and can never open: " + names);
    }
}

void LocalConfigGroup::InitGroup() {
    // Starting from empty lets the group be initialised again without its own earlier entries
    // counting as duplicates.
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
