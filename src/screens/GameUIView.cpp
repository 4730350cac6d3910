#include "screens/GameUIView.h"

#include "engine/core/TypeRegistry.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(GameUIView);

void GameUIView::CloseView() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseUIView<GameUIView>();
}

void GameUIView::ShowAllUI() {}
