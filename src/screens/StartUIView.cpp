/*
 * Wires the start screen's buttons to the popups, the game manager and the platform login, and
 * writes the version label. The listeners capture nothing and look up each manager when clicked,
 * so they do not depend on this view staying alive.
 */
#include "screens/StartUIView.h"
#include "screens/ClickSound.h"

#include "core/AudioManager.h"
#include "data/GameLocalDataManager.h"
#include "engine/app/Application.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameManager.h"
#include "game/PlatformLoginManager.h"
#include "screens/ArchivePopupUIView.h"
#include "screens/PostPopupUIView.h"
#include "ui/UIManager.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(StartUIView);

std::string StartUIView::VersionLine() {
    // fmt::runtime moves the check of the format string to run time, so a bad placeholder would
    // throw instead of failing the build. Version 1.2 gives "当前版本：1.2(Alpha)".
    return fmt::format(fmt::runtime("当前版本：{0}(Alpha)"), engine::Application::Version());
}

void StartUIView::InitView() {
    if (engine::Button* b = btn_StartGame.Get())
        b->onClick.AddListener([] {
            // The flag is read at each click, so a check passed after this screen opened counts at
            // once.
            if (PlatformLoginManager::hasCheckedCompliance) {
                if (UIManager* ui = UIManager::Instance()) ui->OpenPopupUIView<ArchivePopupUIView>();
                ClickSound();
                return;
            }
            GameLocalDataManager::ShowToast("未认证，即将打开登录页面");
            // Logging out comes first, so the login does not start on top of the old session.
            PlatformLoginManager::loginOut();
            PlatformLoginManager::toLogin();
        });
    if (engine::Button* b = btn_Post.Get())
        b->onClick.AddListener([] {
            if (UIManager* ui = UIManager::Instance()) ui->OpenPopupUIView<PostPopupUIView>();
            ClickSound();
        });
    if (engine::Button* b = btn_QuitGame.Get())
        b->onClick.AddListener([] {
            if (GameManager* gm = GameManager::Instance()) gm->QuitGame();
            ClickSound();
        });
    if (engine::Button* b = btn_Login.Get())
        b->onClick.AddListener([] {
            ClickSound();
            PlatformLoginManager::loginOut();
            PlatformLoginManager::toLogin();
        });
    if (engine::TextLabel* label = currentVersion.Get()) label->SetText(VersionLine());
}
