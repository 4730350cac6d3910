/*
 * Creation takes the current offset as the baseline and subscribes to offset events; each event
 * subtracts the difference, so an offset rising by 512 takes scene x from 600 to 88.
 */
#include "world/WorldObject.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "world/WorldFrame.h"

ENGINE_REGISTER_COMPONENT(WorldObject);

void WorldObject::OnCreate() {
    knownOffset_ = WorldFrame::worldTerrainOffset();
    engine::Handle<WorldObject> self(this);
    WorldFrame::AddWorldOffsetListener(self, [self] {
        if (WorldObject* w = self.Get()) w->FollowOffset();
    });
}

void WorldObject::FollowOffset() {
    const glm::vec3 offset = WorldFrame::worldTerrainOffset();
    const glm::vec3 change = offset - knownOffset_;
    // Stored before the early returns, so a shift skipped below is not added to the next one.
    knownOffset_ = offset;
    engine::SceneObject* o = Owner();
    if (o == nullptr || change == glm::vec3(0.0f)) return;
    if (o == WorldFrame::cameraTarget()) return;
    // A parent that is itself a world object carries this one along.
    for (engine::SceneObject* p = o->Parent(); p != nullptr; p = p->Parent())
        if (p->Get<WorldObject>() != nullptr) return;
    o->SetPosition(o->Position() - change);
}
