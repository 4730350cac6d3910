/*
 * Stores the UI manager before InitView, so overrides can use it.
 */
#include "ui/OneShotPopupUIView.h"

#include "ui/UIManager.h"

void OneShotPopupUIView::OnStart() {
    uiManager = UIManager::Instance();
    InitView();
}
