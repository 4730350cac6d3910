/*
 * Keeps one list of the created renderers and works out which mesh and material each one draws.
 * OnCreate appends a renderer and stores its index; OnDestroyed or the destructor, whichever runs
 * first, takes it out through Unlist. The list holds raw pointers and has no lock.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/MeshFilter.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer);

namespace {

std::vector<MeshRenderer*>& List() {
    static std::vector<MeshRenderer*> list;
    return list;
}

}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return List(); }

Material& MeshRenderer::GetOwnMaterial() {
    if (!ownMaterial_) ownMaterial_ = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
    return *ownMaterial_;
}

Mesh* MeshRenderer::DrawnMesh() const {
    MeshFilter* filter = filter_.Get();
    // Only a found filter is worth keeping: while there is none, each call searches the owner
    // again.
    if (filter == nullptr && Owner() != nullptr) {
        filter = Owner()->Get<MeshFilter>();
        filter_ = filter;
    }
    return filter != nullptr ? filter->mesh.get() : nullptr;
}

void MeshRenderer::Reflect(Fields& f) {
    f("sharedMaterial", sharedMaterial);
    f("castShadows", castShadows);
}

void MeshRenderer::OnCreate() {
    if (listIndex_ != SIZE_MAX) return;
    listIndex_ = List().size();
    List().push_back(this);
}

void MeshRenderer::OnDestroyed() {
    Unlist();
    ownMaterial_.reset();
}

MeshRenderer::~MeshRenderer() { Unlist(); }

void MeshRenderer::Unlist() {
    if (listIndex_ == SIZE_MAX) return;
    auto& list = List();
    if (listIndex_ < list.size() && list[listIndex_] == this) {
        // The last entry moves into the freed slot, so removal takes constant time but changes the
        // order: taking index 1 from A, B, C, D leaves A, D, C. A renderer that is itself last
        // just overwrites its own slot before the pop.
        list[listIndex_] = list.back();
        list[listIndex_]->listIndex_ = listIndex_;
        list.pop_back();
    }
    listIndex_ = SIZE_MAX;
}

}  // namespace engine
