#pragma once
// The empty base of every screen and popup.
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

class View : public engine::Component {
public:
    // A registered view that goes away without being closed (its parent destroyed, for one) leaves the
    // manager's registry, so its type can open again.
    void OnDestroyed() override;
};
