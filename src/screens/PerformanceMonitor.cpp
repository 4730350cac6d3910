/*
 * Gathers frame times and writes their averages to the label once per refresh period, then starts
 * a new period.
 */
#include "screens/PerformanceMonitor.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>

ENGINE_REGISTER_COMPONENT(PerformanceMonitor);

void PerformanceMonitor::OnFrame() {
    const float dt = engine::Engine::Current().Time().delta;
    elapsed_ += dt;
    ++frames_;
    worstFrame_ = std::max(worstFrame_, dt);
    // Tested after the current frame is added, so that frame counts in the period it ends.
    if (elapsed_ < refreshSeconds) return;
    Show();
}

void PerformanceMonitor::Show() {
    engine::TextLabel* label = text.Get();
    const engine::Engine& engine = engine::Engine::Current();
    if (label != nullptr) {
        // 30 frames in 0.5 s give 60 FPS and 16.7 ms. The zero checks cover the call from OnStart,
        // before any frame is counted.
        const float fps = elapsed_ > 0.0f ? static_cast<float>(frames_) / elapsed_ : 0.0f;
        const float average = frames_ > 0 ? elapsed_ / static_cast<float>(frames_) * 1000.0f : 0.0f;
        label->SetText(fmt::format("FPS {:.0f}  帧时 {:.1f} ms（最长 {:.1f} ms）  对象 {}", fps, average,
                                   worstFrame_ * 1000.0f, engine.LiveObjectCount()));
    }
    elapsed_ = 0.0f;
    frames_ = 0;
    worstFrame_ = 0.0f;
}
