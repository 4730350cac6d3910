#pragma once
// Assets are addressed by key: the path under the asset folder without its extension
// ("GameConfig/LocalConfig/UIConfig", "GameResources/GameUI/StartUIView", "Sounds/Popup1").
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Assets;
class Fields;
class FieldContext;

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Key() const { return key_; }
    void SetKey(std::string key) { key_ = std::move(key); }

private:
    std::string key_;
};

using AssetLoader = std::shared_ptr<Asset> (*)(Assets& assets, const std::string& key, FieldContext& ctx);

// A data asset: a record of designer values stored as JSON {"type": "...", "fields": {...}}.
class DataAsset : public Asset {
public:
    virtual void Reflect(Fields& fields) {}
    // After the fields were read: adds errors naming the field for values the asset cannot accept.
    virtual void Validate(FieldContext& ctx) {}
    // Once, when the asset is enabled after loading (or by code that builds one).
    virtual void OnEnabled() {}
    // Lets go of other assets held outside the stored fields (the cache calls it with the fields'
    // release, so assets that refer to each other never keep each other alive).
    virtual void OnReleased() {}
    std::string TypeName() const;
};

// Drops every asset reference the asset holds.
void ReleaseReferences(DataAsset& asset);

std::shared_ptr<Asset> LoadDataAssetFile(Assets& assets, const std::string& key, FieldContext& ctx);

// Each non-data asset kind provides: static std::shared_ptr<Asset> LoadFromFile(Assets&, const std::string&, FieldContext&).
template <class A>
AssetLoader AssetLoaderOf() {
    if constexpr (std::is_base_of_v<DataAsset, A>)
        return &LoadDataAssetFile;
    else
        return &A::LoadFromFile;
}

}  // namespace engine
