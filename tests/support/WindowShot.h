#pragma once
// Window tests: one private X server per suite, a real window on it, frames that pump the platform's
// events, and screenshots saved under build/screenshots and read back to check what was drawn (text,
// colour), never pixel by pixel.
#include "support/DisplaySuite.h"
#include "support/OwnSaveRoot.h"
#include "support/QuietLogin.h"
#include "support/TempDir.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The window backend, drawing only while `drawn` is set: the software renderer under Xvfb draws a level frame
// slowly, so a window run can step the level between its screenshots undrawn. Everything else goes through.
class SometimesDrawnBackend : public engine::Backend {
public:
    explicit SometimesDrawnBackend(std::unique_ptr<engine::Backend> window) : window_(std::move(window)) {}
    bool drawn = true;
    bool Init(const engine::BackendConfig& config) override { return window_->Init(config); }
    bool PumpEvents(engine::InputState& input) override { return window_->PumpEvents(input); }
    void RenderFrame(const glm::vec4& clear, const engine::OverlayDrawer& overlay, float dt) override {
        if (drawn) window_->RenderFrame(clear, overlay, dt);
    }
    bool SaveScreenshot(const std::string& path) override { return window_->SaveScreenshot(path); }
    glm::ivec2 ScreenSize() const override { return window_->ScreenSize(); }
    void SetScreenSize(glm::ivec2 size) override { window_->SetScreenSize(size); }
    const ImDrawData* LastOverlayDrawData() const override { return window_->LastOverlayDrawData(); }
    std::uint64_t UploadTexture(std::uint64_t id, const std::uint8_t* rgba, int w, int h, bool point) override {
        return window_->UploadTexture(id, rgba, w, h, point);
    }
    void ReleaseTexture(std::uint64_t id) override { window_->ReleaseTexture(id); }
    void SetTextEntry(bool on) override { window_->SetTextEntry(on); }
    void SetCursorLocked(bool locked) override { window_->SetCursorLocked(locked); }
    bool IsHeadless() const override { return false; }
    void Shutdown() override { window_->Shutdown(); }

private:
    std::unique_ptr<engine::Backend> window_;
};

// A saved screenshot, read back as RGB.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* d = stbi_load(path.c_str(), &width, &height, &n, 3);
        if (!d) return false;
        rgb.assign(d, d + static_cast<size_t>(width) * height * 3);
        stbi_image_free(d);
        return true;
    }
    template <class F>
    int Count(glm::vec2 min, glm::vec2 max, F&& f) const {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(height, static_cast<int>(max.y)); ++y)
            for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(width, static_cast<int>(max.x)); ++x)
                n += f(&rgb[(static_cast<size_t>(y) * width + x) * 3]) ? 1 : 0;
        return n;
    }
    // Pixels in the box brighter than `luma` (text is near white on dark panels).
    int Bright(glm::vec2 min, glm::vec2 max, int luma = 170) const {
        return Count(min, max, [&](const unsigned char* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10 > luma; });
    }
    int Bright(engine::SceneObject* o, int luma = 170) const {
        auto [min, max] = Box(o);
        return Bright(min, max, luma);
    }
    // The share of the whole frame where `f` holds.
    template <class F>
    float Share(F&& f) const {
        if (width <= 0 || height <= 0) return 0.0f;
        const int n = Count({0, 0}, {static_cast<float>(width), static_cast<float>(height)}, std::forward<F>(f));
        return static_cast<float>(n) / static_cast<float>(width * height);
    }
    // The share of the frame in colour (not grey, not black): a 3D scene drawn at all.
    float ColourfulShare() const {
        return Share([](const unsigned char* p) {
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            return hi - lo > 30 && hi > 40;
        });
    }
    // Mean colour (0..1) of the (2r+1)^2 pixels around a point, rows top first.
    glm::vec3 At(glm::vec2 p, int r = 2) const {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = static_cast<int>(p.y) - r; y <= static_cast<int>(p.y) + r; ++y)
            for (int x = static_cast<int>(p.x) - r; x <= static_cast<int>(p.x) + r; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const unsigned char* px = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                sum += glm::vec3(px[0], px[1], px[2]) / 255.0f;
                ++n;
            }
        return n > 0 ? sum / static_cast<float>(n) : sum;
    }
    // Pixels whose channels differ by more than 60: colour (icons, coloured bars), not grey panels.
    int Colourful(glm::vec2 min, glm::vec2 max) const {
        return Count(min, max, [](const unsigned char* p) {
            return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
        });
    }
    // The rectangle of a control on screen (min, max), laid out now.
    static std::pair<glm::vec2, glm::vec2> Box(engine::SceneObject* o) {
        engine::UISystem::LayoutNow();
        const engine::UIRect* r = o->Get<engine::UIRect>();
        return {r->ScreenMin(), r->ScreenMax()};
    }
};

// The platform's window at `width` x `height`, wrapped so that its drawing can be switched off; null, with a
// failure, when it does not open.
inline std::unique_ptr<SometimesDrawnBackend> OpenDrawnWindow(const char* title, int width = 1280, int height = 720) {
    auto window = engine::CreateWindowBackend();
    EXPECT_NE(window, nullptr);
    if (!window) return nullptr;
    auto backend = std::make_unique<SometimesDrawnBackend>(std::move(window));
    const bool up = backend->Init(engine::BackendConfig{title, width, height, false});
    EXPECT_TRUE(up);
    if (!up) return nullptr;
    return backend;
}

// Base of the window suites. A suite opens its window in SetUp through OpenWindow, then loads what it needs.
class WindowTest : public WithDisplay<> {
protected:
    ~WindowTest() override {
        engine_.reset();
        engine::Log::SetConsole(true);
    }

    // The window and an engine over it; false (with a failure) when there is no display.
    bool OpenWindow(const char* title, int width = 1280, int height = 720) {
        if (!DisplayUp()) return false;
        engine::Log::SetConsole(false);
        auto backend = OpenDrawnWindow(title, width, height);
        if (!backend) return false;
        drawSwitch_ = backend.get();
        engine_ = std::make_unique<engine::Engine>(std::move(backend));
        return true;
    }
    engine::Engine& E() { return *engine_; }
    const std::filesystem::path& SaveRoot() const { return saveRoot_.Path(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->GetBackend().PumpEvents(engine_->Input());
            engine_->Frame(1.0f / 60.0f);
        }
    }
    // Lets `frames` frames settle, saves build/screenshots/<file>.png and reads it back.
    Shot Save(const std::string& file, int frames = 3) {
        const bool drawn = drawSwitch_ == nullptr || drawSwitch_->drawn;
        if (drawSwitch_ != nullptr) drawSwitch_->drawn = true;  // a screenshot is always of a drawn frame
        Frames(std::max(frames, 1));
        if (drawSwitch_ != nullptr) drawSwitch_->drawn = drawn;
        return Screenshot(file);
    }
    // Saves the frame drawn last as build/screenshots/<file>.png and reads it back.
    Shot Screenshot(const std::string& file) {
        const std::string path = ScreenshotPath(file + ".png");
        Shot shot;
        EXPECT_TRUE(engine_->GetBackend().SaveScreenshot(path));
        EXPECT_TRUE(shot.Load(path)) << path;
        return shot;
    }
    // Screen pixel (rows top first) of a world point seen by `camera`.
    glm::vec2 Pixel(const engine::Camera* camera, glm::vec3 world) const {
        const glm::ivec2 size = engine_->ScreenSize();
        const glm::vec4 clip = camera->ViewProjection(static_cast<float>(size.x) / size.y) * glm::vec4(world, 1);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y};
    }
    void ExpectText(const Shot& shot, engine::SceneObject* label, int atLeast, const char* what, int luma = 170) {
        EXPECT_GE(shot.Bright(label, luma), atLeast) << what;
    }

    // Frames between screenshots go undrawn while this is on (a level in a window draws slowly).
    void DrawOnlyForScreenshots(bool on) {
        if (drawSwitch_ != nullptr) drawSwitch_->drawn = !on;
    }

    SometimesDrawnBackend* drawSwitch_ = nullptr;
    OwnSaveRoot saveRoot_;  // outlives the engine
    std::unique_ptr<engine::Engine> engine_;
};
