/*
 * Stores the UI manager before StartInitView, so overrides can use it.
 */
#include "ui/PopupUIView.h"

#include "ui/UIManager.h"

void PopupUIView::OnStart() {
    uiManager = UIManager::Instance();
    StartInitView();
}
