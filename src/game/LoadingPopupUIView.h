#pragma once
// The popup behind every change of scene: starts the load, shows its steps as a text and a percentage bar,
// closes itself once the load has succeeded and opens what comes next.
#include "engine/data/Fields.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/PopupUIView.h"

#include <functional>
#include <memory>
#include <string>

class ArchiveData;
class LevelConfig;

class LoadingPopupUIView : public PopupUIView {
public:
    struct LoadProgressInfo {
        float progress = 0.0f;  // 0..1
        std::string description;
        LoadProgressInfo(float progress, std::string description) : progress(progress), description(std::move(description)) {}
    };

    static constexpr const char* kLoadFailedText = "关卡加载失败，已返回试炼塔";

    engine::Handle<engine::ProgressBar> progressBar;
    engine::Handle<engine::TextLabel> currentTask;

    void Reflect(engine::Fields& f) override {
        f("progressBar", progressBar);
        f("currentTask", currentTask);
    }
    void StartInitView() override {}
    void CloseView() override;

    // The start screen; `onSuccess` runs after the popup has closed.
    void LoadMainScene(std::function<void()> onSuccess);
    // The tower hub; the tower popup opens after the load.
    void LoadMainWorld(const std::shared_ptr<ArchiveData>& archiveData);
    // A level's world around the archive's position; its HUD opens after the load. A load that gives up
    // closes the popup, shows kLoadFailedText and takes the player back to the hub.
    void LoadResWorld(const std::shared_ptr<ArchiveData>& archiveData, const std::shared_ptr<LevelConfig>& levelConfig);

    // One step on screen: the text, and the bar at progress x 100 percent.
    void ShowProgress(const LoadProgressInfo& info);

private:
    std::function<void(const LoadProgressInfo&)> StepDisplay();
};
