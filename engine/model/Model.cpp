/*
 * Turns a loaded model into a tree of scene objects and finds objects in such trees by name.
 * InstantiateModel makes a marked root, then BuildNode recurses through the model's node indices,
 * creating an object for each node before its children so that they have a parent. The meshes and
 * materials stay shared with the asset.
 */
#include "engine/model/Model.h"

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

constexpr const char* kRootPrefix = "(model) ";

void AddPart(SceneObject* o, const ModelAsset& model, const ModelAsset::Part& part) {
    o->Add<MeshFilter>()->mesh = part.mesh;
    auto* r = o->Add<MeshRenderer>();
    // A negative index becomes a huge size_t, so it fails the range test like one that is too
    // large and gets the first material. That needs a non-empty list, which ModelAsset::Parse
    // ensures.
    const size_t m = static_cast<size_t>(part.material);
    r->sharedMaterial = m < model.materials.size() ? model.materials[m] : model.materials.front();
}

void BuildNode(Engine& engine, const ModelAsset& model, int index, SceneObject* parent, int depth) {
    const ModelAsset::Node& node = model.nodes[static_cast<size_t>(index)];
    SceneObject* o = engine.CreateObject(node.name, parent);
    o->localPosition = node.position;
    o->localRotation = node.rotation;
    o->localScale = node.scale;
    // A node without parts takes the other branch and gets no mesh components.
    if (node.parts.size() == 1) {
        AddPart(o, model, node.parts.front());
    } else {
        for (size_t i = 0; i < node.parts.size(); ++i)
            AddPart(engine.CreateObject(node.name + "#" + std::to_string(i), o), model, node.parts[i]);
    }
    // The loader refused cycles; the depth bound is a second guard against a stack overflow.
    if (depth > 256) return;
    for (int c : node.children) BuildNode(engine, model, c, o, depth + 1);
}

}  // namespace

std::shared_ptr<const ModelAsset> LoadModel(Assets& assets, const std::string& key) {
    return assets.Load<ModelAsset>(key);
}

std::shared_ptr<const ModelAsset> LoadModel(const std::string& key) {
    return LoadModel(Engine::Current().GetAssets(), key);
}

std::string ModelRootName(const ModelAsset& model) {
    const std::string& key = model.Key();
    const size_t slash = key.find_last_of('/');
    // The key "Models/Entities/Oak" gives "(model) Oak"; a key without a slash is used whole.
    return kRootPrefix + (slash == std::string::npos ? key : key.substr(slash + 1));
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsModelRootName(const std::string& name) { return name.rfind(kRootPrefix, 0) == 0; }

SceneObject* InstantiateModel(const ModelAsset& model, SceneObject* parent) {
    Engine& engine = Engine::Current();
    SceneObject* root = engine.CreateObject(ModelRootName(model), parent);
    if (parent != nullptr) root->SetLayer(parent->Layer());
    for (int r : model.roots) BuildNode(engine, model, r, root, 0);
    return root;
}

SceneObject* FindInTree(SceneObject* root, const std::string& name) {
    // An object that is not alive ends its branch: neither it nor anything below it is returned.
    if (root == nullptr || !root->IsAlive()) return nullptr;
    if (root->Name() == name) return root;
    for (SceneObject* c : root->Children())
        if (SceneObject* found = FindInTree(c, name)) return found;
    return nullptr;
}

}  // namespace engine
