#pragma once
// Shows a model on its scene object: the model named by `model` is built as a child tree when the
// component is created (templates set the field), and again whenever SetModel names another one.
#include "engine/core/Object.h"
#include "engine/model/ModelAsset.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace engine {

class SceneObject;

class ModelInstance : public Component {
public:
    std::string model;  // asset key, e.g. "Models/Entities/Oak"; empty shows nothing

    void Reflect(Fields& fields) override;
    void OnCreate() override;

    // Replaces the shown tree; false (nothing shown, the error logged) when the model cannot be loaded.
    bool SetModel(const std::string& key);
    SceneObject* Root() const { return root_.Get(); }
    // A named node of the shown model (an attachment point such as "HandR"); none when absent.
    SceneObject* FindNode(const std::string& name) const;
    const std::shared_ptr<const ModelAsset>& Asset() const { return asset_; }
    // Grows each time the tree is rebuilt, so users holding node handles know to look again.
    int Version() const { return version_; }

private:
    void Build();

    std::shared_ptr<const ModelAsset> asset_;
    Handle<SceneObject> root_;
    int version_ = 0;
};

}  // namespace engine
