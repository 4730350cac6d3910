#pragma once
// What a mesh is drawn with: a shader by name and named properties (textures, colours, vectors,
// floats). Shared by many renderers; a renderer's own copy (Clone) overrides what it sets and still
// follows later changes of the material it came from for everything else, so a per-frame property set
// on a shared material ("_WorldOffset") reaches every copy.
//
// Shaders: "Lit" (default; sun, ambient, vertex colours, "_BaseMap" x "_BaseColor", fog, shadows at the
// highest quality), "Water" (translucent, "_BaseColor" alpha), "Unlit" (colour x texture, fog).
// Properties the shaders read: "_BaseMap", "_BaseColor", "_WorldOffset" (floating-origin offset: world
// position = scene position + offset, keeps world-anchored patterns still across a shift).
//
// Stored form (assets/GameResources/Materials/<Name>.json):
//   {"shader": "Lit", "colors": {"_BaseColor": [r, g, b, a]}, "vectors": {...}, "floats": {...}}
#include "engine/assets/Asset.h"
#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Assets;
class FieldContext;

class Material : public Asset, public std::enable_shared_from_this<Material> {
public:
    std::string shader = "Lit";

    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    void SetColor(const std::string& name, const glm::vec4& colour);
    void SetVector(const std::string& name, const glm::vec4& value);
    void SetFloat(const std::string& name, float value);

    // This material's value, else the value of the material it was copied from, else the fallback.
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    glm::vec4 GetColor(const std::string& name, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    glm::vec4 GetVector(const std::string& name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    bool HasProperty(const std::string& name) const;

    // A new material with this one's shader and properties that follows this one where it sets nothing.
    std::shared_ptr<Material> Clone() const;
    // The material this one was cloned from, while it lives.
    std::shared_ptr<const Material> Source() const { return source_.lock(); }

    // A material asset through the current engine's cache. "Materials/Terrain" and
    // "GameResources/Materials/Terrain" name the same object. None (logged) when missing or malformed.
    static std::shared_ptr<Material> Load(const std::string& key);
    static std::shared_ptr<Asset> LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx);

private:
    template <class V>
    using Table = std::vector<std::pair<std::string, V>>;
    template <class V>
    static void Put(Table<V>& table, const std::string& name, V value);
    template <class V>
    static const V* Find(const Table<V>& table, const std::string& name);
    template <class V, class Pick>
    const V* Lookup(const std::string& name, Pick pick) const;

    Table<std::shared_ptr<Texture>> textures_;
    Table<glm::vec4> colours_;
    Table<glm::vec4> vectors_;
    Table<float> floats_;
    std::weak_ptr<const Material> source_;
};

}  // namespace engine
