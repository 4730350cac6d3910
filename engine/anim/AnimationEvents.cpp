/*
 * Keeps one table from operation name to typed entries, and for an animation event runs the
 * entries that match the object's running components.
 */
#include "engine/anim/AnimationEvents.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"

#include <map>
#include <vector>

namespace engine {

namespace {
struct Entry {
    AnimationEvents::Match match;
    AnimationEvents::Call call;
};
std::map<std::string, std::vector<Entry>>& Table() {
    // Built on first use, so a registration that runs during static initialisation of another file
    // finds it ready.
    static std::map<std::string, std::vector<Entry>> table;
    return table;
}
}  // namespace

bool AnimationEvents::Add(const std::string& name, Match match, Call call) {
    Table()[name].push_back({match, std::move(call)});
    return true;
}

int AnimationEvents::Send(SceneObject& object, const std::string& name, const std::string& argument) {
    auto it = Table().find(name);
    if (it == Table().end()) return 0;
    // A copy: an operation may add or remove components.
    std::vector<Handle<Component>> targets;
    for (const auto& c : object.Components())
        if (c->IsRunning()) targets.emplace_back(c.get());
    int called = 0;
    for (const auto& h : targets) {
        for (const Entry& e : it->second) {
            // Fetched again for each entry, because an earlier call may have destroyed or stopped
            // this component.
            Component* c = h.Get();
            if (c == nullptr || !c->IsRunning() || !e.match(*c)) continue;
            ++called;
            Engine::Guard(name.c_str(), [&] { e.call(*c, argument); });
        }
    }
    return called;
}

}  // namespace engine
