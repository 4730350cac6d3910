/*
 * Shows the archives found on disk as cards under one parent and rebuilds them all whenever the
 * list may have changed: at opening, after a card reports a rename, and when the creation form
 * reports its closing. These listeners hold the popup by handle, so a late event after it is gone
 * does nothing.
 */
#include "screens/ArchivePopupUIView.h"

#include "core/Utility.h"
#include "data/GameLocalDataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "screens/ArchiveGrid.h"
#include "screens/CreateArchive.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(ArchivePopupUIView);

void ArchivePopupUIView::StartInitView() {
    engine::Handle<ArchivePopupUIView> self(this);
    if (engine::Button* b = returnStartView.Get())
        b->onClick.AddListener([self] {
            if (ArchivePopupUIView* p = self.Get()) p->CloseView();
        });
    if (engine::Button* b = createArchive.Get())
        b->onClick.AddListener([self] {
            if (ArchivePopupUIView* p = self.Get()) p->OpenCreateForm();
        });
    RefreshGridView();
}

void ArchivePopupUIView::CloseView() {
    if (UIManager* ui = UIManager::Instance()) ui->ClosePopupUIView<ArchivePopupUIView>();
}

void ArchivePopupUIView::RefreshGridView() {
    GameLocalDataManager* manager = GameLocalDataManager::Instance();
    engine::SceneObject* parent = archiveParent.Get();
    // Returns before anything is cleared, so the present cards stay when there is nothing to
    // rebuild from or into.
    if (manager == nullptr || parent == nullptr) return;
    std::vector<GameLocalDataManager::UnreadableArchive> unreadable;
    const auto archives = manager->GetAllArchiveData(&unreadable);
    // The old cards must go at once, since the new ones are added under the same parent just
    // below.
    Utility::SceneObjectRelate::ClearChildrenImmediate(parent);
    if (!archiveGrid) {
        engine::Log::Error("ArchivePopupUIView: no card template");
        return;
    }
    engine::Handle<ArchivePopupUIView> self(this);
    for (const auto& archive : archives) {
        engine::SceneObject* o = engine::Engine::Current().Instantiate(*archiveGrid, parent);
        ArchiveGrid* card = o ? o->Get<ArchiveGrid>() : nullptr;
        // A template without the card component is passed over here, leaving its instance in the
        // list unfilled.
        if (card == nullptr) continue;
        card->InitGrid(archive);
        card->onRenameComplete.AddListener([self] {
            if (ArchivePopupUIView* p = self.Get()) p->RefreshGridView();
        });
    }
    // Unreadable archives follow the readable ones and get no rename listener, as their buttons
    // are disabled.
    for (const auto& archive : unreadable) {
        engine::SceneObject* o = engine::Engine::Current().Instantiate(*archiveGrid, parent);
        if (ArchiveGrid* card = o ? o->Get<ArchiveGrid>() : nullptr) card->InitUnreadableGrid(archive);
    }
}

void ArchivePopupUIView::OpenCreateForm() {
    if (!createArchiveView) return;
    engine::SceneObject* o = engine::Engine::Current().Instantiate(*createArchiveView, Owner());
    CreateArchive* form = o ? o->Get<CreateArchive>() : nullptr;
    if (form == nullptr) return;
    form->InitView();
    engine::Handle<ArchivePopupUIView> self(this);
    // Refreshes on closing, without asking whether an archive was created.
    form->onCloseView.AddListener([self] {
        if (ArchivePopupUIView* p = self.Get()) p->RefreshGridView();
    });
}
