#pragma once
// An object template: a JSON tree of scene objects with their components' stored fields.
//   { "name": "...", "tag": "...", "layer": 0, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z, w], "scale": [x, y, z],
//     "components": [ { "type": "TypeName", "fields": { ... } } ],
//     "children": [ ... ],
//     "template": "key" }   <- instead of the body: a nested template, with name/active/transform overrides
// Object references inside a template are paths from its root: "." is the root, "Panel/btn_Ok" a descendant.
#include "engine/assets/Asset.h"
#include "engine/data/Fields.h"

namespace engine {

class Engine;
class SceneObject;
class Component;

class Template : public Asset {
public:
    Template() = default;
    explicit Template(Json root) : root_(std::move(root)) {}
    const Json& Root() const { return root_; }
    static std::shared_ptr<Asset> LoadFromFile(Assets& assets, const std::string& key, FieldContext& ctx);

private:
    Json root_;
};

// Builds object trees from specs. Fields first, then references, then every OnCreate in tree order.
class TemplateBuilder {
public:
    explicit TemplateBuilder(Engine& engine) : engine_(engine) {}

    // One template rooted at its own top object.
    SceneObject* Build(const Json& spec, SceneObject* parent, const std::string& file);
    // A scene: several top objects; paths start with a top object's name.
    std::vector<SceneObject*> BuildScene(const Json& objects, const std::string& file, int sceneId);
    // Runs OnCreate of everything built so far; returns false when any error was reported.
    bool Finish();

    // Trees nest at most this deep (a template including itself, or a runaway chain of children).
    static constexpr int kMaxDepth = 64;

    static Json Describe(const SceneObject& root);
    // Same, but refuses (false with a message) a tree deeper than kMaxDepth instead of describing it.
    static bool Describe(const SceneObject& root, Json& out, std::string& error);

private:
    SceneObject* BuildNode(const Json& spec, SceneObject* parent, FieldContext& ctx, int depth);
    void ApplyCommon(const Json& spec, SceneObject* o, FieldContext& ctx);
    void Resolve(FieldContext& ctx);

    Engine& engine_;
    std::vector<Component*> toCreate_;
    std::vector<std::unique_ptr<FieldContext>> contexts_;
    bool ok_ = true;
};

}  // namespace engine
