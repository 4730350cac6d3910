/*
 * Loads assets by key, shares each loaded object through a map, and reads the JSON behind data
 * assets. LoadAny looks in the cache, then among the failed keys, and only then calls the loader
 * with a context of its own. LoadDataAssetFile puts its object into the cache before filling it,
 * so LoadAny has to take it out again when the reading fails. Releasing an asset runs the same
 * Reflect as reading it, only in another mode.
 */
#include "engine/assets/Assets.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/JsonFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

std::string DataAsset::TypeName() const { return TypeNameOf(typeid(*this)); }

// Reflect runs in release mode, so the fields an asset lists for reading are also the ones let go;
// the JSON stays empty because nothing is read from it. References kept outside Reflect are left
// to OnReleased.
void ReleaseReferences(DataAsset& asset) {
    Json none;
    FieldContext ctx;
    Fields f(Fields::Mode::Release, none, ctx);
    asset.Reflect(f);
    asset.OnReleased();
}

Assets::Assets(fs::path root) : root_(std::move(root)) {}

fs::path Assets::PathOf(const std::string& key, const char* extension) const {
    return root_ / (key + extension);
}

bool Assets::Exists(const std::string& key, const char* extension) const {
    std::error_code ec;
    return fs::is_regular_file(PathOf(key, extension), ec);
}

Assets::~Assets() { Clear(); }

void Assets::Clear() {
    // Moved to a local first, so the cache is already empty while references are let go; the map's
    // own hold on the assets ends when the local goes out of scope. With failed_ emptied too, a
    // key that failed before is tried again.
    auto cache = std::move(cache_);
    cache_.clear();
    failed_.clear();
    for (auto& [key, asset] : cache)
        if (auto* data = dynamic_cast<DataAsset*>(asset.get())) ReleaseReferences(*data);
}

std::shared_ptr<Asset> Assets::LoadAny(const std::string& key, AssetLoader loader, FieldContext& ctx) {
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // Adds no error, so the caller's context can still be Ok here: test the pointer, not the
    // context.
    if (failed_.count(key) != 0) return nullptr;
    if (key.empty() || key.find("..") != std::string::npos || key.front() == '/') {
        ctx.Fail("'" + key + "' is not an asset key");
        return nullptr;
    }
    // A separate context, so that errors the caller already collected do not make this load count
    // as failed.
    FieldContext inner;
    inner.assets = this;
    auto asset = loader(*this, key, inner);
    for (auto& w : inner.warnings) Log::Warning(w);
    if (!inner.Ok()) {
        if (auto it = cache_.find(key); it != cache_.end()) {
            // A half-read asset may already be referred to by itself or by what it referred to.
            if (auto* data = dynamic_cast<DataAsset*>(it->second.get())) ReleaseReferences(*data);
            cache_.erase(it);
        }
        failed_[key] = true;
        ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
        return nullptr;
    }
    // A loader that returns null without an error leaves no trace: the next request calls it
    // again.
    if (asset) {
        asset->SetKey(key);
        cache_[key] = asset;
    }
    return asset;
}

void Assets::Put(const std::string& key, std::shared_ptr<Asset> asset) {
    if (asset) asset->SetKey(key);
    // Replaces what the key held. LoadAny asks the cache before failed_, so an asset put under a
    // key that failed earlier is still found.
    cache_[key] = std::move(asset);
}

std::shared_ptr<Asset> Assets::Cached(const std::string& key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
}

std::string Assets::DataAssetTypeOf(const std::string& key) const {
    FieldContext ctx;
    auto j = ReadJsonFile(PathOf(key, ".json"), ctx, root_);
    if (!j || !j->is_object() || !j->contains("type") || !(*j)["type"].is_string()) return {};
    return (*j)["type"].get<std::string>();
}

std::vector<std::string> Assets::KeysIn(const std::string& folder, const char* extension) const {
    std::vector<std::string> keys;
    std::error_code ec;
    fs::path dir = root_ / folder;
    if (!fs::is_directory(dir, ec)) return keys;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const auto& e = *it;
        if (!e.is_regular_file(ec) || e.path().extension() != extension) continue;
        fs::path rel = fs::relative(e.path(), root_, ec);
        rel.replace_extension();
        // Forward slashes on every platform, so a file "Sounds/Popup1.wav" below the root gives
        // the key "Sounds/Popup1".
        keys.push_back(rel.generic_string());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void Assets::ReportErrors(const FieldContext& ctx) {
    for (const auto& e : ctx.errors) Log::Error(e);
}

std::optional<Json> ReadJsonFile(const fs::path& path, FieldContext& ctx, const fs::path& root) {
    ctx.file = path.generic_string();
    if (!root.empty() && !IsInside(root, path)) {
        ctx.Fail("leads out of the asset folder");
        return std::nullopt;
    }
    FileRead read = ReadRegularFile(path, JsonLimits::kMaxBytes, true);
    if (!read.Ok()) {
        ctx.Fail(read.status == FileReadStatus::Missing ? std::string("file not found") : read.error);
        return std::nullopt;
    }
    Json j;
    std::string error;
    if (!ParseJsonLimited(read.bytes, JsonLimits::kMaxDepth, j, error)) {
        ctx.Fail(error);
        return std::nullopt;
    }
    return j;
}

std::shared_ptr<Asset> LoadDataAssetFile(Assets& assets, const std::string& key, FieldContext& ctx) {
    auto j = ReadJsonFile(assets.PathOf(key, ".json"), ctx, assets.Root());
    if (!j) return nullptr;
    if (!j->is_object() || !j->contains("type") || !(*j)["type"].is_string()) {
        ctx.Fail("field 'type': a data asset names its kind");
        return nullptr;
    }
    std::string type = (*j)["type"].get<std::string>();
    auto made = TypeRegistry<DataAsset>::Create(type);
    if (!made) {
        ctx.Fail("field 'type': unknown kind '" + type + "'");
        return nullptr;
    }
    std::shared_ptr<DataAsset> asset(std::move(made));
    // Cached before its fields are read, so assets that refer to each other resolve to one object.
    assets.Put(key, asset);
    Json fields = j->contains("fields") ? std::move((*j)["fields"]) : Json::object();
    if (!fields.is_object()) {
        ctx.Fail("field 'fields': expected a record");
        return nullptr;
    }
    Fields f(Fields::Mode::Read, fields, ctx);
    asset->Reflect(f);
    f.WarnUnknown();
    // Validate sees only fields that were read without errors, and OnEnabled only an asset that
    // passed Validate.
    if (ctx.Ok()) asset->Validate(ctx);
    if (!ctx.Ok()) return nullptr;
    asset->OnEnabled();
    return asset;
}

}  // namespace engine
