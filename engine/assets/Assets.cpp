#include "engine/assets/Assets.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

std::string DataAsset::TypeName() const { return TypeNameOf(typeid(*this)); }

Assets::Assets(fs::path root) : root_(std::move(root)) {}

fs::path Assets::PathOf(const std::string& key, const char* extension) const {
    return root_ / (key + extension);
}

bool Assets::Exists(const std::string& key, const char* extension) const {
    std::error_code ec;
    return fs::is_regular_file(PathOf(key, extension), ec);
}

std::shared_ptr<Asset> Assets::LoadAny(const std::string& key, AssetLoader loader, FieldContext& ctx) {
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (key.empty() || key.find("..") != std::string::npos || key.front() == '/') {
        ctx.Fail("'" + key + "' is not an asset key");
        return nullptr;
    }
    FieldContext inner;
    inner.assets = this;
    auto asset = loader(*this, key, inner);
    for (auto& w : inner.warnings) Log::Warning(w);
    if (!inner.Ok()) {
        cache_.erase(key);
        ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
        return nullptr;
    }
    if (asset) {
        asset->SetKey(key);
        cache_[key] = asset;
    }
    return asset;
}

void Assets::Put(const std::string& key, std::shared_ptr<Asset> asset) {
    if (asset) asset->SetKey(key);
    cache_[key] = std::move(asset);
}

std::shared_ptr<Asset> Assets::Cached(const std::string& key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
}

std::string Assets::DataAssetTypeOf(const std::string& key) const {
    FieldContext ctx;
    auto j = ReadJsonFile(PathOf(key, ".json"), ctx);
    if (!j || !j->is_object() || !j->contains("type") || !(*j)["type"].is_string()) return {};
    return (*j)["type"].get<std::string>();
}

std::vector<std::string> Assets::KeysIn(const std::string& folder, const char* extension) const {
    std::vector<std::string> keys;
    std::error_code ec;
    fs::path dir = root_ / folder;
    if (!fs::is_directory(dir, ec)) return keys;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != extension) continue;
        fs::path rel = fs::relative(e.path(), root_, ec);
        rel.replace_extension();
        keys.push_back(rel.generic_string());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void Assets::ReportErrors(const FieldContext& ctx) {
    for (const auto& e : ctx.errors) Log::Error(e);
}

std::optional<Json> ReadJsonFile(const fs::path& path, FieldContext& ctx) {
    ctx.file = path.generic_string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ctx.Fail("file not found");
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        ctx.Fail("malformed JSON");
        return std::nullopt;
    }
    return j;
}

std::shared_ptr<Asset> LoadDataAssetFile(Assets& assets, const std::string& key, FieldContext& ctx) {
    auto j = ReadJsonFile(assets.PathOf(key, ".json"), ctx);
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
    Json fields = j->contains("fields") ? (*j)["fields"] : Json::object();
    if (!fields.is_object()) {
        ctx.Fail("field 'fields': expected a record");
        return nullptr;
    }
    Fields f(Fields::Mode::Read, fields, ctx);
    asset->Reflect(f);
    f.WarnUnknown();
    if (ctx.Ok()) asset->Validate(ctx);
    if (!ctx.Ok()) return nullptr;
    asset->OnEnabled();
    return asset;
}

}  // namespace engine
