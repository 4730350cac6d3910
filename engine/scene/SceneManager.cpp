/*
 * Replaces the active scene by name, at once or over two frames. Both routes end in Swap, which
 * reads the new scene before it destroys the old one. LoadAsync goes through Step twice and
 * reports through the shared SceneLoad, whose progress runs 0, 0.5, 1.
 */
#include "engine/scene/SceneManager.h"

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"

namespace engine {

bool SceneManager::Swap(const std::string& name) {
    if (name == kBootstrapScene && bootstrapLoaded_) {
        Log::Error("The bootstrap scene is loaded once per run; refusing to load it again.");
        return false;
    }
    std::string key = "Scenes/" + name;
    FieldContext ctx;
    // Read and checked before anything is destroyed, so a failure here returns with the current
    // scene still whole.
    auto spec = ReadJsonFile(engine_.GetAssets().PathOf(key, ".json"), ctx, engine_.GetAssets().Root());
    if (!spec || !spec->is_object()) {
        if (ctx.Ok()) ctx.Fail("a scene is one record with \"objects\"");
        Assets::ReportErrors(ctx);
        return false;
    }
    // Old scenes go first: every root that is not kept across loads, with its children.
    for (SceneObject* root : engine_.RootObjects())
        if (!root->IsKeptAcrossLoads()) engine_.Destroy(root);

    activeId_ = nextId_++;
    activeName_ = name;
    // Set only after a good read, so a failed bootstrap load can be tried again.
    if (name == kBootstrapScene) bootstrapLoaded_ = true;
    TemplateBuilder builder(engine_);
    Json objects = spec->contains("objects") ? (*spec)["objects"] : Json::array();
    builder.BuildScene(objects, ctx.file, activeId_);
    builder.Finish();
    Log::Info("Scene loaded: " + name);
    return true;
}

bool SceneManager::LoadNow(const std::string& name) { return Swap(name); }

std::shared_ptr<SceneLoad> SceneManager::LoadAsync(const std::string& name, std::function<void()> onComplete) {
    auto load = std::make_shared<SceneLoad>();
    load->scene = name;
    loading_ = load;
    engine_.NextFrame([this, load, onComplete] { Step(load, onComplete, 0); });
    return load;
}

void SceneManager::Step(std::shared_ptr<SceneLoad> load, std::function<void()> onComplete, int phase) {
    if (phase == 0) {
        // One frame of "reading" first, so callers see progress move before the swap.
        load->progress = 0.5f;
        engine_.NextFrame([this, load, onComplete] { Step(load, onComplete, 1); });
        return;
    }
    bool ok = Swap(load->scene);
    load->progress = 1.0f;
    load->done = true;
    load->failed = !ok;
    // A later LoadAsync may have replaced loading_; an older load finishing must not clear it, or
    // IsLoading would turn false too early.
    if (loading_ == load) loading_.reset();
    // Runs after the flags are final, so the callback sees a finished load and may start another.
    if (ok && onComplete) Engine::Guard("scene load completion", onComplete);
}

}  // namespace engine
