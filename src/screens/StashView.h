/*
 * Declares a component that draws two item lists of one archive with a shared cell template and
 * redraws them together.
 */
#pragma once
// The tower's stash beside the bag: items move between the two by dragging cells.
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"

#include <memory>

class ArchiveData;

class StashView : public engine::Component {
public:
    engine::Handle<engine::Button> close;
    std::shared_ptr<engine::Template> itemGrid;
    engine::Handle<engine::SceneObject> itemDragParent;
    engine::Handle<engine::SceneObject> stashGridsParent;
    engine::Handle<engine::SceneObject> bagItemGridsParent;
    engine::Handle<engine::Button> bagSort;
    engine::Handle<engine::Button> stashSort;

    void Reflect(engine::Fields& f) override;
    // Call once per view: a second call would add every button listener again.
    void InitView();
    void RefreshAll();
    void RefreshStashView();
    void RefreshBagView();
    void CloseView();

private:
    // Null until InitView; sharing ownership keeps the lists alive while cells point into them.
    std::shared_ptr<ArchiveData> archive_;
};
