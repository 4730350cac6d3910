#pragma once
// Draws its object's MeshFilter mesh with a material. Renderers that share one mesh and one material
// are drawn together in one instanced call; a renderer with its own material copy draws on its own.
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {

class Fields;
class Mesh;
class MeshFilter;

class MeshRenderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial;
    // Into the sun's shadow map at the highest quality. Every renderer receives shadows; terrain chunks
    // are best left out (each is its own mesh, so each would cost a shadow draw for a few river banks).
    bool castShadows = true;

    // The renderer's own copy, cloned from sharedMaterial on the first call (a plain "Lit" material
    // when there is none) and drawn from then on. Freed with the renderer.
    Material& GetOwnMaterial();
    bool HasOwnMaterial() const { return ownMaterial_ != nullptr; }
    // What the renderer draws with: its own copy once made, else the shared material.
    Material* DrawnMaterial() const { return ownMaterial_ ? ownMaterial_.get() : sharedMaterial.get(); }
    // The mesh of the object's MeshFilter, or none.
    Mesh* DrawnMesh() const;

    // Every created renderer that has not been destroyed, in no fixed order (the frame's collector reads it).
    static const std::vector<MeshRenderer*>& All();

    void Reflect(Fields& fields) override;
    void OnCreate() override;
    void OnDestroyed() override;
    ~MeshRenderer() override;

private:
    void Unlist();
    std::shared_ptr<Material> ownMaterial_;
    mutable Handle<MeshFilter> filter_;  // found once: the collector asks every frame
    size_t listIndex_ = SIZE_MAX;
};

}  // namespace engine
