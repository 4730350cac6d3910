#pragma once
// The start screen: the version line and four buttons (start, notice, quit, login). Start opens the
// archive list only once the platform account passed the compliance check; otherwise it logs in again.
#include "engine/data/Fields.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/UIView.h"

#include <string>

class StartUIView : public UIView {
public:
    engine::Handle<engine::Button> btn_StartGame;
    engine::Handle<engine::Button> btn_QuitGame;
    engine::Handle<engine::Button> btn_Post;
    engine::Handle<engine::Button> btn_Login;
    engine::Handle<engine::TextLabel> currentVersion;

    void Reflect(engine::Fields& f) override {
        f("btn_StartGame", btn_StartGame);
        f("btn_QuitGame", btn_QuitGame);
        f("btn_Post", btn_Post);
        f("btn_Login", btn_Login);
        f("currentVersion", currentVersion);
    }
    void InitView() override;
    void CloseView() override {}

    static std::string VersionLine();
};
