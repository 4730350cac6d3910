/*
 * Keeps the child tree under a scene object in step with a model key. Creation and SetModel both
 * go through Build, which removes old trees, loads the asset and instantiates it below the owner.
 * FindNode then searches the tree that was built.
 */
#include "engine/model/ModelInstance.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/model/Model.h"
#include "engine/scene/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ModelInstance);

void ModelInstance::Reflect(Fields& fields) { fields("model", model); }

void ModelInstance::OnCreate() { Build(); }

bool ModelInstance::SetModel(const std::string& key) {
    model = key;
    Build();
    // An empty key counts as success, since showing nothing is what was asked for.
    return model.empty() || asset_ != nullptr;
}

SceneObject* ModelInstance::FindNode(const std::string& name) const {
    SceneObject* root = root_.Get();
    if (root == nullptr) return nullptr;
    for (SceneObject* c : root->Children())
        if (SceneObject* found = FindInTree(c, name)) return found;
    return nullptr;
}

void ModelInstance::Build() {
    Engine& engine = Engine::Current();
    // A copy of a live object brings the original's tree along: only the one built here is kept.
    for (SceneObject* c : std::vector<SceneObject*>(Owner()->Children()))
        if (c->IsAlive() && IsModelRootName(c->Name())) engine.Destroy(c);
    root_.Reset();
    asset_ = model.empty() ? nullptr : LoadModel(engine.GetAssets(), model);
    // Counted before the load check, so an empty or failed model also tells holders that their old
    // nodes are gone.
    ++version_;
    if (!asset_) return;
    root_ = InstantiateModel(*asset_, Owner());
}

}  // namespace engine
