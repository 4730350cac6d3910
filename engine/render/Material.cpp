/*
 * Keeps named textures, colours, vectors and floats in four small tables, and lets a clone read
 * through to the material it came from. Setters go through Put and change this object alone;
 * getters go through Lookup, which follows the source_ links until a table has the name. The link
 * is weak, so values a clone inherits are gone once its source is destroyed. LoadFromFile fills a
 * new material from JSON through the same setters and returns it only if the context holds no
 * errors.
 */
#include "engine/render/Material.h"

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kFolder = "GameResources/";

// On failure out may be partly written, so callers must drop it. Three numbers set w to 1: [0.5,
// 0.2, 0.1] becomes (0.5, 0.2, 0.1, 1), for vectors as well as colours.
bool ReadVec4(const Json& j, glm::vec4& out) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<int>(i)] = j[i].get<float>();
    }
    if (j.size() == 3) out.w = 1.0f;
    return true;
}

}  // namespace

// Replaces an existing entry in place, so a name occurs once per table and Find's first hit is the
// only one.
template <class V>
void Material::Put(Table<V>& table, const std::string& name, V value) {
    for (auto& [key, v] : table)
        if (key == name) {
            v = std::move(value);
            return;
        }
    table.emplace_back(name, std::move(value));
}

// The pointer leads into the table and holds until the next Put that adds to it.
template <class V>
const V* Material::Find(const Table<V>& table, const std::string& name) {
    for (const auto& [key, v] : table)
        if (key == name) return &v;
    return nullptr;
}

// The nearest material that sets the name wins. The result points into a table that Lookup does
// not keep alive after it returns, so the getters copy the value at once.
template <class V, class Pick>
const V* Material::Lookup(const std::string& name, Pick pick) const {
    // Copies of copies stay short chains; the guard only stops a cycle nobody can build.
    const Material* m = this;
    // Owns the source being searched, since source_ alone would not keep it alive during the walk.
    std::shared_ptr<const Material> hold;
    for (int depth = 0; m != nullptr && depth < 16; ++depth) {
        if (const V* v = Find(pick(*m), name)) return v;
        // An expired or absent source gives null, which ends the loop.
        hold = m->source_.lock();
        m = hold.get();
    }
    return nullptr;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) { Put(textures_, name, std::move(texture)); }
void Material::SetColor(const std::string& name, const glm::vec4& colour) { Put(colours_, name, colour); }
void Material::SetVector(const std::string& name, const glm::vec4& value) { Put(vectors_, name, value); }
void Material::SetFloat(const std::string& name, float value) { Put(floats_, name, value); }

// A texture set to null counts as set: the clone returns null and does not ask its source.
std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    const auto* v = Lookup<std::shared_ptr<Texture>>(name, [](const Material& m) -> const auto& { return m.textures_; });
    return v ? *v : nullptr;
}

glm::vec4 Material::GetColor(const std::string& name, const glm::vec4& fallback) const {
    const auto* v = Lookup<glm::vec4>(name, [](const Material& m) -> const auto& { return m.colours_; });
    return v ? *v : fallback;
}

glm::vec4 Material::GetVector(const std::string& name, const glm::vec4& fallback) const {
    const auto* v = Lookup<glm::vec4>(name, [](const Material& m) -> const auto& { return m.vectors_; });
    return v ? *v : fallback;
}

float Material::GetFloat(const std::string& name, float fallback) const {
    const auto* v = Lookup<float>(name, [](const Material& m) -> const auto& { return m.floats_; });
    return v ? *v : fallback;
}

// Searches each kind through the whole chain; the same name may exist in more than one table.
bool Material::HasProperty(const std::string& name) const {
    return Lookup<std::shared_ptr<Texture>>(name, [](const Material& m) -> const auto& { return m.textures_; }) ||
           Lookup<glm::vec4>(name, [](const Material& m) -> const auto& { return m.colours_; }) ||
           Lookup<glm::vec4>(name, [](const Material& m) -> const auto& { return m.vectors_; }) ||
           Lookup<float>(name, [](const Material& m) -> const auto& { return m.floats_; });
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>();
    // Shader and key are copied once, so a later change of the source's shader does not reach the
    // clone.
    copy->shader = shader;
    copy->SetKey(Key());
    std::shared_ptr<const Material> self = weak_from_this().lock();
    if (self) {
        // The tables stay empty on purpose: a copied value would hide later changes of the source.
        copy->source_ = self;
    } else {
        // Not owned by a shared pointer: nothing to follow, so take a snapshot.
        copy->textures_ = textures_;
        copy->colours_ = colours_;
        copy->vectors_ = vectors_;
        copy->floats_ = floats_;
        // Passing on the link keeps values this material itself inherits visible to the copy.
        copy->source_ = source_;
    }
    return copy;
}

std::shared_ptr<Material> Material::Load(const std::string& key) {
    if (!Engine::HasCurrent()) {
        Log::ErrorF("Material {0} not loaded: no engine is running", key);
        return nullptr;
    }
    return Engine::Current().GetAssets().Load<Material>(key);
}

// "Materials/Terrain" is redirected when it has no file of its own and the one under the folder
// exists. The new key begins with the folder name, so it cannot be redirected again.
std::shared_ptr<Asset> Material::LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx) {
    // Configuration names materials from the resource folder ("Materials/Terrain"): one object per file.
    if (key.rfind(kFolder, 0) != 0 && !assets.Exists(key, ".json") && assets.Exists(kFolder + key, ".json"))
        return assets.LoadAny(kFolder + key, &Material::LoadFromFile, ctx);

    ctx.file = assets.PathOf(key, ".json").generic_string();
    const std::optional<Json> file = ReadJsonFile(assets.PathOf(key, ".json"), ctx);
    if (!file) return nullptr;
    if (!file->is_object()) {
        ctx.Fail("a material is a JSON object");
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    if (auto it = file->find("shader"); it != file->end()) {
        if (!it->is_string()) ctx.Fail("shader: expected a text");
        else material->shader = it->get<std::string>();
    }
    // A missing shader field leaves the default "Lit", which passes here.
    if (material->shader != "Lit" && material->shader != "Water" && material->shader != "Unlit")
        ctx.Fail("shader: unknown shader '" + material->shader + "'");
    // An absent table is fine. A wrong entry is noted with Fail and the rest is still read, so one
    // load can report several mistakes.
    const auto table = [&](const char* field, auto&& each) {
        auto it = file->find(field);
        if (it == file->end()) return;
        if (!it->is_object()) {
            ctx.Fail(std::string(field) + ": expected a map of property names");
            return;
        }
        for (auto p = it->begin(); p != it->end(); ++p) each(p.key(), p.value());
    };
    table("colors", [&](const std::string& name, const Json& v) {
        glm::vec4 c(1.0f);
        if (!ReadVec4(v, c)) ctx.Fail("colors." + name + ": expected [r, g, b] or [r, g, b, a]");
        else material->SetColor(name, c);
    });
    table("vectors", [&](const std::string& name, const Json& v) {
        glm::vec4 c(0.0f);
        if (!ReadVec4(v, c)) ctx.Fail("vectors." + name + ": expected three or four numbers");
        else material->SetVector(name, c);
    });
    table("floats", [&](const std::string& name, const Json& v) {
        if (!v.is_number()) ctx.Fail("floats." + name + ": expected a number");
        else material->SetFloat(name, v.get<float>());
    });
    // Unknown names go to Warn, not Fail. That includes "textures", which are set from code with
    // SetTexture.
    for (auto it = file->begin(); it != file->end(); ++it)
        if (it.key() != "shader" && it.key() != "colors" && it.key() != "vectors" && it.key() != "floats")
            ctx.Warn("unknown field '" + it.key() + "'");
    if (!ctx.Ok()) return nullptr;
    return material;
}

}  // namespace engine
