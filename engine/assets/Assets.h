#pragma once
// The asset cache: load by key synchronously or with a completion callback; each key loads once.
#include "engine/assets/Asset.h"
#include "engine/data/Fields.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Assets {
public:
    explicit Assets(std::filesystem::path root = GAME_ASSET_DIR);

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path PathOf(const std::string& key, const char* extension) const;
    bool Exists(const std::string& key, const char* extension) const;

    // None (with one logged error naming the file and field) when missing or malformed.
    template <class A>
    std::shared_ptr<A> Load(const std::string& key) {
        FieldContext ctx;
        ctx.assets = this;
        auto asset = std::dynamic_pointer_cast<A>(LoadAny(key, AssetLoaderOf<A>(), ctx));
        if (!ctx.Ok()) ReportErrors(ctx);
        return asset;
    }
    // Same, but errors go to the caller's context (a template field naming an asset).
    std::shared_ptr<Asset> LoadAny(const std::string& key, AssetLoader loader, FieldContext& ctx);

    // Completes on a later frame through `runLater` (the engine passes its queue) or at once without one.
    template <class A>
    void LoadAsync(const std::string& key, std::function<void(std::shared_ptr<A>)> done) {
        auto self = this;
        auto run = [self, key, done] { done(self->Load<A>(key)); };
        if (runLater_) runLater_(run); else run();
    }
    void SetRunLater(std::function<void(std::function<void()>)> runLater) { runLater_ = std::move(runLater); }

    // Puts an asset made by code under a key (tests, generated textures).
    void Put(const std::string& key, std::shared_ptr<Asset> asset);
    std::shared_ptr<Asset> Cached(const std::string& key) const;
    // Drops every cached asset; references between them are let go first, so cycles are freed too.
    void Clear();
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // The data-asset kind a file names, without loading it ("" when unreadable).
    std::string DataAssetTypeOf(const std::string& key) const;
    // Every key below a folder with that extension, sorted ("GameConfig/LocalConfig", ".json").
    std::vector<std::string> KeysIn(const std::string& folder, const char* extension) const;

    static void ReportErrors(const FieldContext& ctx);

private:
    std::filesystem::path root_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
    // Keys that failed once: reported then, refused quietly after (each reference would repeat the report).
    std::unordered_map<std::string, bool> failed_;
    std::vector<std::string> loading_;
    std::function<void(std::function<void()>)> runLater_;
};

// Reads a JSON file; none with an error in ctx naming the file when it is missing, malformed, too large,
// too deep, not a regular file or (with a root) lying outside `root` through a link.
std::optional<Json> ReadJsonFile(const std::filesystem::path& path, FieldContext& ctx,
                                 const std::filesystem::path& root = {});

}  // namespace engine
