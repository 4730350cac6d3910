#pragma once
// Models as scene objects: load a glTF model by key (cached) and build its node tree under a parent.
#include "engine/model/ModelAsset.h"

#include <memory>
#include <string>

namespace engine {

class Assets;
class SceneObject;

// Cached by key ("Models/Entities/Oak"); none, with one logged error naming the file, when it is missing
// or damaged. The second form reads through a given asset cache (tools, tests without an engine).
std::shared_ptr<const ModelAsset> LoadModel(const std::string& key);
std::shared_ptr<const ModelAsset> LoadModel(Assets& assets, const std::string& key);

// Builds the model under `parent`: one root object "(model) <name>" holding one object per node, named
// and placed as in the file; each node's meshes get a MeshFilter and a MeshRenderer that share the
// model's mesh and material (a node with several meshes holds them on children "<node>#<i>").
// Returns the root.
SceneObject* InstantiateModel(const ModelAsset& model, SceneObject* parent);

// The root name InstantiateModel gives a model's tree.
std::string ModelRootName(const ModelAsset& model);
bool IsModelRootName(const std::string& name);

// The first object named `name` in the tree below `root` (depth first, `root` itself included).
SceneObject* FindInTree(SceneObject* root, const std::string& name);

}  // namespace engine
