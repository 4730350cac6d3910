/*
 * Looks for a ModelInstance starting at the parent, asks it for the named node and moves the owner
 * under that node. Both lifecycle hooks go through Attach, so it must tolerate repeated calls.
 */
#include "engine/model/AttachmentPoint.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Fields.h"
#include "engine/model/ModelInstance.h"
#include "engine/scene/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AttachmentPoint);

void AttachmentPoint::Reflect(Fields& fields) { fields("node", node); }

bool AttachmentPoint::Attach(bool report) {
    SceneObject* self = Owner();
    // Already under the right node, so a repeated call changes nothing. A changed parent or node
    // name starts a new search.
    if (attached_ && self->Parent() != nullptr && self->Parent()->Name() == node) return true;
    attached_ = false;
    SceneObject* start = self->Parent();
    ModelInstance* model = start ? start->GetInParent<ModelInstance>() : nullptr;
    SceneObject* target = model ? model->FindNode(node) : nullptr;
    if (target == nullptr) {
        if (report) Log::Warning("AttachmentPoint: no model node '" + node + "' above " + self->Name());
        return false;
    }
    self->SetParent(target, false);
    attached_ = true;
    return true;
}

}  // namespace engine
