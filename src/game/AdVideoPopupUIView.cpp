#include "game/AdVideoPopupUIView.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>
#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT(AdVideoPopupUIView);

void AdVideoPopupUIView::Play(float seconds, std::function<void()> onEnd, std::function<void()> onClick,
                              std::function<void()> onClose) {
    // A negative length becomes 0, so the video ends on the next frame.
    remaining_ = std::max(seconds, 0.0f);
    playing_ = true;
    onEnd_ = std::move(onEnd);
    onClick_ = std::move(onClick);
    onClose_ = std::move(onClose);
    if (engine::Button* b = close.Get()) b->interactable = false;
    ShowCountdown();
}

void AdVideoPopupUIView::InitView() {
    engine::Handle<AdVideoPopupUIView> self(this);
    if (engine::Button* b = video.Get())
        b->onClick.AddListener([self] {
            if (AdVideoPopupUIView* p = self.Get(); p && p->onClick_) p->onClick_();
        });
    if (engine::Button* b = close.Get())
        b->onClick.AddListener([self] {
            // Checks ended_ itself as well, so closing early is refused whatever the button's
            // state.
            if (AdVideoPopupUIView* p = self.Get(); p && p->ended_) p->CloseView();
        });
}

void AdVideoPopupUIView::OnFrame() {
    if (!playing_ || ended_) return;
    remaining_ -= engine::Engine::Current().Time().delta;
    if (remaining_ > 0.0f) {
        ShowCountdown();
        return;
    }
    remaining_ = 0.0f;
    // Set before ShowCountdown, which chooses its text by this flag, and it stops OnFrame from
    // reporting the end again.
    ended_ = true;
    if (engine::Button* b = close.Get()) b->interactable = true;
    ShowCountdown();
    if (onEnd_) onEnd_();
}

void AdVideoPopupUIView::ShowCountdown() {
    engine::TextLabel* t = countdown.Get();
    if (t == nullptr) return;
    if (ended_) t->SetText("视频播放完毕，可以关闭");
    else t->SetText(fmt::format(fmt::runtime("视频播放中，{0}秒后可关闭"), static_cast<int>(std::ceil(remaining_))));
}

void AdVideoPopupUIView::CloseView() {
    if (closed_) return;
    // Set before the callback and Destroy, because destruction leads to OnDestroyed, which would
    // otherwise report the closing again.
    closed_ = true;
    if (onClose_) onClose_();
    engine::Engine::Current().Destroy(Owner());
}

void AdVideoPopupUIView::OnDestroyed() {
    if (closed_) return;
    closed_ = true;
    if (onClose_) onClose_();
}
