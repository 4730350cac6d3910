#pragma once
// The archive list the start screen opens: one card per archive on disk, and the creation form.
#include "engine/scene/Template.h"
#include "engine/ui/Controls.h"
#include "ui/PopupUIView.h"

#include <memory>

class ArchivePopupUIView : public PopupUIView {
public:
    engine::Handle<engine::Button> returnStartView;
    engine::Handle<engine::Button> createArchive;
    std::shared_ptr<engine::Template> createArchiveView;
    engine::Handle<engine::SceneObject> archiveParent;
    std::shared_ptr<engine::Template> archiveGrid;

    void Reflect(engine::Fields& f) override {
        f("returnStartView", returnStartView);
        f("createArchive", createArchive);
        f("createArchiveView", createArchiveView);
        f("archiveParent", archiveParent);
        f("archiveGrid", archiveGrid);
    }
    void StartInitView() override;
    void CloseView() override;
    // Every card rebuilt from disk.
    void RefreshGridView();

private:
    void OpenCreateForm();
};
