#pragma once
// Hangs its object under a named node of the model shown above it (a hand, the back, a foot), keeping
// its own local placement there, so what is parented to it moves with that node's animation.
#include "engine/scene/Component.h"

#include <string>

namespace engine {

class AttachmentPoint : public Component {
public:
    std::string node;  // e.g. "HandR"

    void Reflect(Fields& fields) override;
    // Models are built when created, so this usually attaches at once; the start retries quietly built ones.
    void OnCreate() override { Attach(false); }
    void OnStart() override { Attach(true); }
    // True once the object hangs under the node; false (logged when `report`) when no model above has it.
    bool Attach(bool report = true);
    bool IsAttached() const { return attached_; }

private:
    bool attached_ = false;
};

}  // namespace engine
