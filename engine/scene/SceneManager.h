#pragma once
// Scenes by name: assets/Scenes/<name>.json = { "objects": [ object records ] }. Loading a scene replaces
// every loaded scene's objects, except those kept across loads. The bootstrap scene loads once per run.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;

struct SceneLoad {
    std::string scene;
    float progress = 0.0f;  // 0..1
    bool done = false;
    bool failed = false;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    static constexpr const char* kBootstrapScene = "Bootstrap";

    // Loads over the next frames; `onComplete` runs once the new scene's objects exist (their starts follow
    // before their first frame). A missing or malformed scene fails with a logged error and leaves the
    // current scene in place.
    std::shared_ptr<SceneLoad> LoadAsync(const std::string& name, std::function<void()> onComplete = {});
    // Immediate load (start-up, tests).
    bool LoadNow(const std::string& name);

    const std::string& ActiveSceneName() const { return activeName_; }
    int ActiveSceneId() const { return activeId_; }
    bool IsLoading() const { return loading_ != nullptr; }

private:
    bool Swap(const std::string& name);
    void Step(std::shared_ptr<SceneLoad> load, std::function<void()> onComplete, int phase);

    Engine& engine_;
    std::string activeName_;
    int activeId_ = 1;
    int nextId_ = 2;
    bool bootstrapLoaded_ = false;
    std::shared_ptr<SceneLoad> loading_;
};

}  // namespace engine
