/*
 * Looks up the manager first, so InitView can already use it.
 */
#include "ui/UIView.h"

#include "ui/UIManager.h"

void UIView::OnStart() {
    uiManager = UIManager::Instance();
    InitView();
}
