#include "player/PlayerControlUIView.h"

#include "engine/core/TypeRegistry.h"
#include "ui/UIManager.h"

ENGINE_REGISTER_COMPONENT(PlayerControlUIView);

void PlayerControlUIView::CloseView() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseUIView<PlayerControlUIView>();
}
