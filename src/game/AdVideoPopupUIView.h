#pragma once
// The "video" of our own advertising provider: a countdown over a dark screen; the close button works
// only once the video has played to its end. A tap on the video counts as a click on the advertisement.
#include "engine/data/Fields.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "ui/OneShotPopupUIView.h"

#include <functional>

class AdVideoPopupUIView : public OneShotPopupUIView {
public:
    engine::Handle<engine::TextLabel> countdown;
    engine::Handle<engine::Button> video;
    engine::Handle<engine::Button> close;

    void Reflect(engine::Fields& f) override {
        f("countdown", countdown);
        f("video", video);
        f("close", close);
    }
    void InitView() override;
    void CloseView() override;
    void OnFrame() override;
    // Gone without its close button (the UI root cleared): the provider still hears that it closed.
    void OnDestroyed() override;

    // Starts the countdown of `seconds` (game time).
    void Play(float seconds, std::function<void()> onEnd, std::function<void()> onClick, std::function<void()> onClose);
    bool HasEnded() const { return ended_; }
    float Remaining() const { return remaining_; }

private:
    void ShowCountdown();
    float remaining_ = 0.0f;
    bool playing_ = false;
    bool ended_ = false;
    bool closed_ = false;
    std::function<void()> onEnd_, onClick_, onClose_;
};
